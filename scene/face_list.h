#pragma once
// A list of face numbers that copies share: copying it counts a reference
// instead of copying the numbers. Smoothing gives many corners the same
// list (every corner of a smooth surface lists exactly its vertex's faces),
// so shared lists keep its memory linear in the mesh. Lists made together
// lie in one allocation. The numbers of a list never change once it is
// copied; assigning gives the list other numbers.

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
  FaceList(const FaceList& other);
  FaceList(FaceList&& other) noexcept;
  FaceList& operator=(const FaceList& other);
  FaceList& operator=(FaceList&& other) noexcept;
  ~FaceList();

  // One list per entry of `sizes`, each that many zeros, all in one
  // allocation; `numbers` receives where to write each list's numbers,
  // which is done before the list is copied.
  static std::vector<FaceList> MakeTogether(std::span<const uint32_t> sizes, std::vector<int*>& numbers);

  size_t size() const {
    const Head* head = Get();
    return head ? head->size : 0;
  }
  bool empty() const { return size() == 0; }
  const int* data() const {
    Head* head = Get();
    return head ? head->Faces() : nullptr;
  }
  const int* begin() const { return data(); }
  const int* end() const { return data() + size(); }
  int operator[](size_t i) const { return data()[i]; }

  void clear();

 private:
  // A list in its allocation: where the allocation starts and the numbers'
  // count, then the numbers.
  struct Head {
    uint32_t offset;  // of the head from the allocation's start, in 4-byte words
    uint32_t size;
    int* Faces() { return reinterpret_cast<int*>(this + 1); }
  };
  Head* Get() const {
    Head* head;
    std::memcpy(&head, head_, sizeof head);
    return head;
  }
  void Set(Head* head) { std::memcpy(head_, &head, sizeof head); }
  void Release();

  // The list's head, kept in bytes so that a corner record packs to 4-byte
  // alignment: a million faces hold three of them each.
  unsigned char head_[sizeof(void*)] = {};
};

bool operator==(const FaceList& a, const FaceList& b);
bool operator==(const FaceList& a, const std::vector<int>& b);
