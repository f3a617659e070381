#include "fbximport/tests/colliding_vertices.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kStart = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kFactor = 0xbf58476d1ce4e5b9ull;

// One round after the word is mixed in: multiply, then x ^= x >> 31.
uint64_t Mix(uint64_t h) {
  h *= kFactor;
  return h ^ (h >> 31);
}

uint64_t Unmix(uint64_t h) {
  h ^= (h >> 31) ^ (h >> 62);
  // The inverse of an odd factor modulo 2^64, by Newton's iteration.
  uint64_t inverse = kFactor;
  for (int i = 0; i < 6; ++i) inverse *= 2 - kFactor * inverse;
  return h * inverse;
}

void Words(const MeshVertex& vertex, uint64_t* words) { std::memcpy(words, &vertex, sizeof(MeshVertex)); }

}  // namespace

std::vector<MeshVertex> CollidingVertices(const MeshVertex& base, size_t count) {
  constexpr uint64_t kTarget = 0x0123456789abcdefull;
  uint64_t words[8];
  Words(base, words);
  // Undo the rounds of words 4 to 7 (bones and weights, the same in every
  // vertex): the state after word 3 that every vertex must reach.
  uint64_t after3 = kTarget;
  for (int k = 7; k >= 4; --k) after3 = Unmix(after3) ^ words[k];
  std::vector<MeshVertex> vertices;
  vertices.reserve(count);
  for (uint32_t i = 0; vertices.size() < count; ++i) {
    MeshVertex vertex = base;
    vertex.position = {static_cast<float>(i), static_cast<float>(i % 3 == 1), 0.0f};
    Words(vertex, words);
    uint64_t h = kStart;
    for (int k = 0; k < 3; ++k) h = Mix(h ^ words[k]);
    const uint64_t texcoord = Unmix(after3) ^ h;
    std::memcpy(&vertex.texcoord, &texcoord, sizeof texcoord);
    if (std::isfinite(vertex.texcoord.x) && std::isfinite(vertex.texcoord.y)) vertices.push_back(vertex);
  }
  return vertices;
}
