#pragma once
// A list of face numbers that copies share: copying it counts a reference
// instead of copying the numbers. Smoothing gives many corners the same
// list (every corner of a smooth surface lists exactly its vertex's faces),
// so shared lists keep its memory linear in the mesh. The numbers of a
// shared list never change; assigning gives the list other numbers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

class FaceList {
 public:
  using value_type = int;
  using iterator = const int*;
  using const_iterator = const int*;

  FaceList() = default;
  FaceList(std::initializer_list<int> faces) : FaceList(std::span<const int>(faces.begin(), faces.size())) {}
  explicit FaceList(std::span<const int> faces);
  // `count` zeros, to be written through Fill before the list is copied.
  explicit FaceList(size_t count);
  FaceList(const FaceList& other);
  FaceList(FaceList&& other) noexcept;
  FaceList& operator=(const FaceList& other);
  FaceList& operator=(FaceList&& other) noexcept;
  ~FaceList();

  size_t size() const;
  bool empty() const { return size() == 0; }
  const int* data() const;
  const int* begin() const { return data(); }
  const int* end() const { return data() + size(); }
  int operator[](size_t i) const { return data()[i]; }

  void clear();
  // The numbers to write; null once the list is shared.
  int* Fill();

 private:
  struct Block;
  Block* Get() const {
    Block* block;
    std::memcpy(&block, block_, sizeof block);
    return block;
  }
  void Set(Block* block) { std::memcpy(block_, &block, sizeof block); }
  void Release();

  // The block pointer, kept in bytes so that a corner record packs to 4-byte
  // alignment: a million faces hold three of them each.
  unsigned char block_[sizeof(void*)] = {};
};

bool operator==(const FaceList& a, const FaceList& b);
bool operator==(const FaceList& a, const std::vector<int>& b);
