/*
 * Reference-counted face lists packed into shared allocations: MakeTogether lays a Block counter
 * at the start, then for each nonzero size a Head holding its own word offset and count, followed
 * by the numbers. Copies raise the block's counter and Release lowers it, freeing the whole
 * allocation at zero, so one surviving copy of any list keeps every list of its allocation in
 * memory. Lists of size zero take no space and stay null.
 */
#include "scene/face_list.h"

#include <algorithm>
#include <new>

#include "scene/populate.h"

// An allocation starts with the count of lists that refer to it; each list
// in it is a head followed by its numbers.
namespace {

struct Block {
  uint32_t references;
};

// Every part of an allocation is measured in these 4-byte words: the Block is one word, a Head
// two.
constexpr size_t kWord = sizeof(uint32_t);

// A head stores how many words lie before it, so stepping back that many words lands on the
// allocation's Block.
Block* OwnerOf(void* head, uint32_t offset) { return reinterpret_cast<Block*>(static_cast<uint32_t*>(head) - offset); }

}  // namespace

std::vector<FaceList> FaceList::MakeTogether(std::span<const uint32_t> sizes, std::vector<int*>& numbers) {
  std::vector<FaceList> lists;
  ReservePopulated(lists, sizes.size());
  lists.resize(sizes.size());
  ReservePopulated(numbers, sizes.size());
  numbers.assign(sizes.size(), nullptr);
  // For sizes {3, 0, 2}: one word of Block, then 2 + 3, then 2 + 2, ten words in all, with heads
  // at words 1 and 6 and a count of 2.
  size_t words = sizeof(Block) / kWord;
  uint32_t references = 0;
  for (uint32_t size : sizes) {
    if (size == 0) continue;
    words += sizeof(Head) / kWord + size;
    ++references;
  }
  if (references == 0) return lists;
  uint32_t* memory = static_cast<uint32_t*>(::operator new(words * kWord));
  PopulateForWriting(memory, words * kWord);
  Block* block = new (memory) Block{references};
  (void)block;
  size_t at = sizeof(Block) / kWord;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i] == 0) continue;
    Head* head = new (memory + at) Head{static_cast<uint32_t>(at), sizes[i]};
    std::fill_n(head->Faces(), sizes[i], 0);
    lists[i].Set(head);
    numbers[i] = head->Faces();
    at += sizeof(Head) / kWord + sizes[i];
  }
  return lists;
}

FaceList::FaceList(std::span<const int> faces) {
  if (faces.empty()) return;
  std::vector<int*> numbers;
  const uint32_t size = static_cast<uint32_t>(faces.size());
  *this = std::move(MakeTogether({&size, 1}, numbers)[0]);
  std::copy(faces.begin(), faces.end(), numbers[0]);
}

FaceList::FaceList(const FaceList& other) {
  Head* head = other.Get();
  if (head) ++OwnerOf(head, head->offset)->references;
  Set(head);
}

FaceList::FaceList(FaceList&& other) noexcept {
  Set(other.Get());
  other.Set(nullptr);
}

FaceList& FaceList::operator=(const FaceList& other) {
  Head* head = other.Get();
  // The count rises before Release lowers it, so assigning a list to itself or to another list of
  // its allocation never frees the block in between.
  if (head) ++OwnerOf(head, head->offset)->references;
  Release();
  Set(head);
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

void FaceList::clear() {
  Release();
  Set(nullptr);
}

void FaceList::Release() {
  Head* head = Get();
  if (!head) return;
  Block* block = OwnerOf(head, head->offset);
  if (--block->references == 0) ::operator delete(block);
}

bool operator==(const FaceList& a, const FaceList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const FaceList& a, const std::vector<int>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
