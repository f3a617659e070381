#include "fbximport/vertex_dedup.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

struct Words {
  uint64_t w[8];
};

Words WordsOf(const MeshVertex& vertex) {
  Words words;
  std::memcpy(words.w, &vertex, sizeof(MeshVertex));
  return words;
}

uint64_t Hash(const Words& words) {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  for (uint64_t word : words.w) {
    h ^= word;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  return h;
}

bool SameBytes(const Words& a, const Words& b) {
  for (int i = 0; i < 8; ++i) {
    if (a.w[i] != b.w[i]) return false;
  }
  return true;
}

}  // namespace

void RemoveDuplicateVertices(std::span<const MeshVertex> corners, std::vector<MeshVertex>& vertices,
                             std::vector<uint32_t>& indices) {
  vertices.clear();
  indices.clear();
  vertices.reserve(corners.size());
  indices.reserve(corners.size());

  // Open addressing over positions in `vertices`; at most half full.
  constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
  const size_t capacity = std::bit_ceil(corners.size() * 2 + 16);
  const size_t mask = capacity - 1;
  std::vector<uint32_t> slots(capacity, kEmpty);
  std::vector<uint64_t> hashes;  // per vertex, to skip most byte comparisons
  hashes.reserve(corners.size());

  for (const MeshVertex& corner : corners) {
    const Words words = WordsOf(corner);
    const uint64_t hash = Hash(words);
    size_t slot = hash & mask;
    uint32_t found = kEmpty;
    while (slots[slot] != kEmpty) {
      const uint32_t candidate = slots[slot];
      if (hashes[candidate] == hash && SameBytes(WordsOf(vertices[candidate]), words)) {
        found = candidate;
        break;
      }
      slot = (slot + 1) & mask;
    }
    if (found == kEmpty) {
      found = static_cast<uint32_t>(hashes.size());
      slots[slot] = found;
      hashes.push_back(hash);
      vertices.push_back(corner);
    }
    indices.push_back(found);
  }
}
