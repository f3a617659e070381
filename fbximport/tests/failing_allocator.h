#pragma once
// A global operator new that fails on request, linked only into the tests
// of running out of memory: FailAllocationAfter(n) makes the allocation
// after the next n throw std::bad_alloc, once; later ones succeed again.
// FailAllocationsFrom(bytes) makes every allocation of that size or more
// fail, as when a large file meets the memory left.

#include <cstddef>

namespace fbxtest {

void FailAllocationAfter(long n);
void FailAllocationsFrom(std::size_t bytes);
// Allocations made so far (through operator new).
long AllocationCount();
// Disarms both; true when an armed failure was thrown.
bool StopFailingAllocations();

}  // namespace fbxtest
