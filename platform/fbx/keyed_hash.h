#pragma once
// A hash that no file can steer into collisions, for tables keyed by what a
// file writes (object ids, names, connections). It is the polynomial of the
// hashed words at a point drawn at random once per process, modulo the prime
// 2^61 - 1, without a constant term: two different inputs of at most n words
// share a value, or values a given distance apart, with a chance of at most
// (n + 1) / 2^61, whatever the file holds, so such tables keep their
// constant time per entry however they reduce the value to a slot.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fbx {

class KeyedHash {
 public:
  // A 64-bit word, as two words of 32 bits.
  KeyedHash& Add(uint64_t word) {
    Step(word >> 32);
    Step(word & 0xffffffffu);
    return *this;
  }
  // Text: its length, then seven bytes a word.
  KeyedHash& Add(std::string_view text);
  // The polynomial times the point once more. Without that factor the last
  // word would only be added, so inputs a multiple of a table's size apart
  // in it, which a file can write, would share a slot; with it, two inputs'
  // difference is a multiple of the unknown point, and falls on any slot
  // about equally often.
  uint64_t Value() const {
    KeyedHash last = *this;
    last.Step(0);
    return last.value_;
  }

 private:
  static constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;
  static uint64_t Point();
  // value = value * point + word, for words below 2^61.
  void Step(uint64_t word) {
    const unsigned __int128 product = static_cast<unsigned __int128>(value_) * point_;
    uint64_t v = static_cast<uint64_t>(product & kPrime) + static_cast<uint64_t>(product >> 61);
    if (v >= kPrime) v -= kPrime;
    v += word;
    if (v >= kPrime) v -= kPrime;
    value_ = v;
  }

  uint64_t point_ = Point();
  // Starting at one rather than zero keeps inputs of different lengths
  // apart (leading zero words would otherwise vanish).
  uint64_t value_ = 1;
};

// Hash functors for the standard containers.
struct KeyedIdHash {
  size_t operator()(int64_t id) const { return KeyedHash().Add(static_cast<uint64_t>(id)).Value(); }
};
struct KeyedTextHash {
  size_t operator()(std::string_view text) const { return KeyedHash().Add(text).Value(); }
};

}  // namespace fbx
