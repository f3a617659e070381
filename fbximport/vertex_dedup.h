#pragma once
// Duplicate-vertex removal over the assembled corner vertices.

#include <cstdint>
#include <span>
#include <vector>

#include "scene/mesh_vertex.h"

// Fills `vertices` with every distinct vertex of `corners` in the order of
// the corner that first uses it, and `indices` with one entry per corner: the
// position of its vertex in `vertices` (both lists are replaced). Two
// vertices are the same when all their 64 bytes are (0.0 and -0.0 differ;
// equal NaN patterns match). The search runs through a hash of the bytes,
// so its cost grows with the corner count alone.
void RemoveDuplicateVertices(std::span<const MeshVertex> corners, std::vector<MeshVertex>& vertices,
                             std::vector<uint32_t>& indices);
