#include "scene/face_list.h"

#include <algorithm>
#include <new>

struct FaceList::Block {
  uint32_t references;
  uint32_t size;
  int* Faces() { return reinterpret_cast<int*>(this + 1); }
};

FaceList::FaceList(size_t count) {
  if (count == 0) return;
  Block* block = static_cast<Block*>(::operator new(sizeof(Block) + count * sizeof(int)));
  block->references = 1;
  block->size = static_cast<uint32_t>(count);
  std::fill_n(block->Faces(), count, 0);
  Set(block);
}

FaceList::FaceList(std::span<const int> faces) : FaceList(faces.size()) {
  if (!faces.empty()) std::copy(faces.begin(), faces.end(), Get()->Faces());
}

int* FaceList::Fill() {
  Block* block = Get();
  return block && block->references == 1 ? block->Faces() : nullptr;
}

FaceList::FaceList(const FaceList& other) {
  Block* block = other.Get();
  if (block) ++block->references;
  Set(block);
}

FaceList::FaceList(FaceList&& other) noexcept {
  Set(other.Get());
  other.Set(nullptr);
}

FaceList& FaceList::operator=(const FaceList& other) {
  Block* block = other.Get();
  if (block) ++block->references;
  Release();
  Set(block);
  return *this;
}

FaceList& FaceList::operator=(FaceList&& other) noexcept {
  if (this != &other) {
    Release();
    Set(other.Get());
    other.Set(nullptr);
  }
  return *this;
}

FaceList::~FaceList() { Release(); }

size_t FaceList::size() const {
  const Block* block = Get();
  return block ? block->size : 0;
}

const int* FaceList::data() const {
  Block* block = Get();
  return block ? block->Faces() : nullptr;
}

void FaceList::clear() {
  Release();
  Set(nullptr);
}

void FaceList::Release() {
  Block* block = Get();
  if (block && --block->references == 0) ::operator delete(block);
}

bool operator==(const FaceList& a, const FaceList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const FaceList& a, const std::vector<int>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
