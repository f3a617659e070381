/*
 * Replaces every global operator new and delete so that tests can make allocations throw
 * std::bad_alloc on demand. FailAllocationAfter and FailAllocationsFrom arm state at file scope,
 * each throwing allocation checks it, and StopFailingAllocations disarms it and reports whether an
 * armed failure fired. The nothrow forms also count toward AllocationCount, but they neither use
 * up the countdown nor ever fail. Every block comes from malloc or aligned_alloc, so every delete
 * form frees it with free.
 */
#include "fbximport/tests/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// -1 disarms. With n, n allocations pass and the next one throws: n = 2 passes two, throws on the
// third and leaves -1, so the failure fires once.
long g_countdown = -1;
std::size_t g_failFrom = 0;  // 0: no size fails
// Set only by an armed failure, not when malloc returns null; arming either failure clears it.
bool g_failed = false;
long g_count = 0;

void* Allocate(std::size_t size, std::size_t alignment) {
  ++g_count;
  if ((g_countdown >= 0 && g_countdown-- == 0) || (g_failFrom != 0 && size >= g_failFrom)) {
    g_failed = true;
    throw std::bad_alloc();
  }
  // A zero request becomes one byte, so a null result can only mean that memory ran out.
  if (size == 0) size = 1;
  // Plain new passes alignment 0 and goes to malloc. Over-aligned requests go to aligned_alloc,
  // whose size must be a multiple of the alignment: 100 bytes at alignment 64 becomes 128.
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Never made to fail: a caller asking without exceptions has a way on
// without the memory (std::stable_sort sorts in place), so its failure
// would not be one of the import's.
void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept {
  ++g_count;
  if (size == 0) size = 1;
  return alignment <= alignof(std::max_align_t)
             ? std::malloc(size)
             : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

}  // namespace

namespace fbxtest {

void FailAllocationAfter(long n) {
  g_failed = false;
  g_countdown = n;
}

void FailAllocationsFrom(std::size_t bytes) {
  g_failed = false;
  g_failFrom = bytes;
}

long AllocationCount() { return g_count; }

bool StopFailingAllocations() {
  g_countdown = -1;
  g_failFrom = 0;
  return g_failed;
}

}  // namespace fbxtest

// Every form, so that each allocation and its release meet in malloc/free.
void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
