/*
 * Draws one evaluation point per process and hashes text as its length followed by seven-byte
 * words, each below 2^56 and so within Step's bound.
 */
#include "platform/fbx/keyed_hash.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace fbx {

uint64_t KeyedHash::Point() {
  static const uint64_t point = [] {
    std::random_device random;
    const uint64_t drawn = (static_cast<uint64_t>(random()) << 32) | random();
    // The point lies in [2, 2^61 - 2].
    return 2 + drawn % (kPrime - 2);
  }();
  return point;
}

KeyedHash& KeyedHash::Add(std::string_view text) {
  Step(text.size());
  constexpr size_t kBytes = 7;
  for (size_t at = 0; at < text.size(); at += kBytes) {
    uint64_t word = 0;
    // A short last word is zero-padded; the length stepped in first keeps such text apart from
    // text ending in zero bytes.
    std::memcpy(&word, text.data() + at, std::min(kBytes, text.size() - at));
    Step(word);
  }
  return *this;
}

}  // namespace fbx
