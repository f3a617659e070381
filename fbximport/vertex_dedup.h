#pragma once
// Duplicate-vertex removal over the assembled corner vertices.

#include <cstdint>
#include <span>
#include <vector>

#include "scene/mesh_vertex.h"

// Finds duplicates one vertex at a time: Add gives the position of the
// vertex's first occurrence in `vertices`, appending it when it is new. Two
// vertices are the same when all their 64 bytes are (0.0 and -0.0 differ;
// equal NaN patterns match). The search runs through a hash of the bytes,
// keyed at random for each process: no file can make its vertices
// collide, and the cost grows with the number of vertices added alone.
class VertexDeduplicator {
 public:
  // `vertices` (expected empty) receives the distinct vertices and must
  // outlive the deduplicator.
  explicit VertexDeduplicator(std::vector<MeshVertex>& vertices, size_t expectedVertices = 0);
  uint32_t Add(const MeshVertex& vertex);
  // Starts loading the memory that adding `vertex` will search, so that a
  // caller that knows its next vertices ahead can overlap their searches.
  void Prefetch(const MeshVertex& vertex) const;
  // The slots of earlier vertices that the calls of Add have passed or
  // matched: about 1.5 per call on average while the table is at most half
  // full, as the hash spreads any vertices.
  size_t Probes() const { return probes_; }

 private:
  void Grow();

  std::vector<MeshVertex>& vertices_;
  // Open addressing: per slot the low 32 bits of the vertex's hash above
  // its position in vertices_, so that a search compares hashes without
  // reading the vertex list; kEmpty when free.
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  size_t probes_ = 0;
};

// Fills `vertices` with every distinct vertex of `corners` in the order of
// the corner that first uses it, and `indices` with one entry per corner: the
// position of its vertex in `vertices` (both lists are replaced); the same
// result as a scan of the distinct vertices from the start for every
// corner.
void RemoveDuplicateVertices(std::span<const MeshVertex> corners, std::vector<MeshVertex>& vertices,
                             std::vector<uint32_t>& indices);
