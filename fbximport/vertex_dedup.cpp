#include "fbximport/vertex_dedup.h"

#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include "scene/populate.h"

namespace {

struct Words {
  uint64_t w[8];
};

Words WordsOf(const MeshVertex& vertex) {
  Words words;
  std::memcpy(words.w, &vertex, sizeof(MeshVertex));
  return words;
}

// The hash is keyed by random words drawn once per process, so that a file
// cannot pick vertices that all fall on one slot, as it could while the
// hash was fixed (a fixed mix can be undone round by round). The vertices
// kept and their order do not depend on it.
struct HashKey {
  uint64_t words[10];
};

const HashKey& ProcessKey() {
  static const HashKey key = [] {
    std::random_device device;
    HashKey drawn;
    for (uint64_t& word : drawn.words) word = uint64_t{device()} << 32 | device();
    return drawn;
  }();
  return key;
}

// The two halves of the 128-bit product, folded.
uint64_t Fold(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

uint64_t Hash(const Words& words) {
  const HashKey& key = ProcessKey();
  uint64_t h = 0;
  for (int i = 0; i < 8; i += 2) h ^= Fold(words.w[i] ^ key.words[i], words.w[i + 1] ^ key.words[i + 1]);
  return Fold(h ^ key.words[8], key.words[9]);
}

bool SameBytes(const Words& a, const Words& b) {
  for (int i = 0; i < 8; ++i) {
    if (a.w[i] != b.w[i]) return false;
  }
  return true;
}

constexpr uint64_t kEmpty = std::numeric_limits<uint64_t>::max();

uint32_t PositionIn(uint64_t slot) { return static_cast<uint32_t>(slot); }
uint32_t HashIn(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
uint64_t SlotOf(uint32_t hash, uint32_t position) { return uint64_t{hash} << 32 | position; }

}  // namespace

VertexDeduplicator::VertexDeduplicator(std::vector<MeshVertex>& vertices, size_t expectedVertices)
    : vertices_(vertices) {
  // Kept at most half full; grows as vertices come.
  const size_t capacity = std::bit_ceil(expectedVertices * 2 + 16);
  ReservePopulated(slots_, capacity);
  slots_.assign(capacity, kEmpty);
  mask_ = capacity - 1;
}

void VertexDeduplicator::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  const size_t capacity = old.size() * 2;
  slots_.assign(capacity, kEmpty);
  mask_ = capacity - 1;
  for (uint64_t entry : old) {
    if (entry == kEmpty) continue;
    size_t slot = HashIn(entry) & mask_;
    while (slots_[slot] != kEmpty) slot = (slot + 1) & mask_;
    slots_[slot] = entry;
  }
}

void VertexDeduplicator::Prefetch(const MeshVertex& vertex) const {
  __builtin_prefetch(&slots_[static_cast<uint32_t>(Hash(WordsOf(vertex))) & mask_]);
}

uint32_t VertexDeduplicator::Add(const MeshVertex& vertex) {
  const Words words = WordsOf(vertex);
  const uint32_t hash = static_cast<uint32_t>(Hash(words));
  size_t slot = hash & mask_;
  while (slots_[slot] != kEmpty) {
    ++probes_;
    const uint64_t entry = slots_[slot];
    if (HashIn(entry) == hash && SameBytes(WordsOf(vertices_[PositionIn(entry)]), words)) return PositionIn(entry);
    slot = (slot + 1) & mask_;
  }
  const uint32_t added = static_cast<uint32_t>(vertices_.size());
  slots_[slot] = SlotOf(hash, added);
  vertices_.push_back(vertex);
  if (vertices_.size() * 2 > slots_.size()) Grow();
  return added;
}

void RemoveDuplicateVertices(std::span<const MeshVertex> corners, std::vector<MeshVertex>& vertices,
                             std::vector<uint32_t>& indices) {
  vertices.clear();
  indices.clear();
  indices.reserve(corners.size());
  VertexDeduplicator deduplicator(vertices);
  for (const MeshVertex& corner : corners) indices.push_back(deduplicator.Add(corner));
}
