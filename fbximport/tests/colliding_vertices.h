#pragma once
// Vertices crafted against the deduplicator's former hash, a fixed
// multiply-xorshift over the vertex's eight 64-bit words, which a file
// could steer: each round can be undone, so texture coordinates can be
// solved for that give any vertex the same hash.

#include <cstddef>
#include <vector>

#include "scene/mesh_vertex.h"

// `count` distinct vertices that all have one hash under the former hash:
// `base` with position (i, 0 or 1, 0) for rising i and the texture
// coordinates solved for (finite floats; a position that gives none is
// passed over).
std::vector<MeshVertex> CollidingVertices(const MeshVertex& base, size_t count);
