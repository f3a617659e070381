#pragma once
// A list that keeps up to N elements inside itself and moves to the heap
// only beyond that: a face's corners, texture coordinates and corner normals
// then cost no allocation of their own. Where the elements live follows
// from the size alone (inline up to N, else a heap block of the next power
// of two, or larger after shrinking), so the list is a count and its
// storage, with no further fields.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

template <class T, uint32_t N>
class SmallList {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  SmallList() = default;
  SmallList(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
  SmallList(const std::vector<T>& values) { Assign(values.data(), values.size()); }
  SmallList(const SmallList& other) { Assign(other.data(), other.size()); }
  SmallList(SmallList&& other) noexcept { Take(other); }
  ~SmallList() { Free(); }

  SmallList& operator=(const SmallList& other) {
    if (this != &other) {
      SmallList copy(other);
      Free();
      Take(copy);
    }
    return *this;
  }
  SmallList& operator=(SmallList&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  SmallList& operator=(std::initializer_list<T> values) { return *this = SmallList(values); }
  SmallList& operator=(const std::vector<T>& values) { return *this = SmallList(values); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return OnHeap(size_) ? Heap() : Inline(); }
  const T* data() const { return OnHeap(size_) ? Heap() : Inline(); }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  void clear() { resize(0); }

  // New elements are value-initialised.
  void resize(size_t count) {
    const uint32_t n = static_cast<uint32_t>(count);
    if (n < size_) std::destroy(data() + n, data() + size_);
    T* base = Move(n);
    for (uint32_t i = size_; i < n; ++i) new (base + i) T();
    size_ = n;
  }

  void push_back(const T& value) {
    T copy(value);
    push_back(std::move(copy));
  }
  void push_back(T&& value) {
    T* base = Move(size_ + 1);
    new (base + size_) T(std::move(value));
    ++size_;
  }

 private:
  static bool OnHeap(uint32_t count) { return count > N; }
  static size_t Capacity(uint32_t count) { return OnHeap(count) ? std::bit_ceil(count) : N; }

  T* Inline() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* Inline() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
  T* Heap() const {
    T* p;
    std::memcpy(&p, storage_, sizeof p);
    return p;
  }
  void SetHeap(T* p) { std::memcpy(storage_, &p, sizeof p); }

  // Moves the first min(size_, count) elements to where a list of `count`
  // elements keeps them, when that place differs, and gives that place. The
  // caller destroys the elements beyond `count` first and sets the count
  // afterwards.
  T* Move(uint32_t count) {
    const bool fromHeap = OnHeap(size_), toHeap = OnHeap(count);
    // A heap block that is large enough stays, so that shrinking never
    // allocates (and so never fails half-way).
    if (fromHeap == toHeap && (!toHeap || Capacity(count) <= Capacity(size_))) return data();
    const uint32_t kept = size_ < count ? size_ : count;
    T* from = data();
    T* block = toHeap ? static_cast<T*>(::operator new(Capacity(count) * sizeof(T))) : nullptr;
    if (toHeap) {
      std::uninitialized_move(from, from + kept, block);
      std::destroy(from, from + kept);
      if (fromHeap) ::operator delete(from);
      SetHeap(block);
      return block;
    }
    // Heap to inline: the heap pointer shares the inline bytes.
    std::uninitialized_move(from, from + kept, Inline());
    std::destroy(from, from + kept);
    ::operator delete(from);
    return Inline();
  }

  void Assign(const T* values, size_t count) {
    const uint32_t n = static_cast<uint32_t>(count);
    if (OnHeap(n)) SetHeap(static_cast<T*>(::operator new(Capacity(n) * sizeof(T))));
    std::uninitialized_copy(values, values + n, OnHeap(n) ? Heap() : Inline());
    size_ = n;
  }

  void Take(SmallList& other) {
    if (OnHeap(other.size_)) {
      SetHeap(other.Heap());
    } else {
      std::uninitialized_move(other.Inline(), other.Inline() + other.size_, Inline());
      std::destroy(other.Inline(), other.Inline() + other.size_);
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  void Free() {
    std::destroy(data(), data() + size_);
    if (OnHeap(size_)) ::operator delete(Heap());
    size_ = 0;
  }

  static constexpr size_t kBytes = N * sizeof(T) > sizeof(T*) ? N * sizeof(T) : sizeof(T*);
  uint32_t size_ = 0;
  alignas(T) unsigned char storage_[kBytes] = {};
};

template <class T, uint32_t N>
bool operator==(const SmallList<T, N>& a, const SmallList<T, N>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

template <class T, uint32_t N>
bool operator==(const SmallList<T, N>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
