#pragma once
// A global operator new that fails on request, linked only into the tests
// of running out of memory: FailAllocationAfter(n) makes the allocation
// after the next n throw std::bad_alloc, once; later ones succeed again.

#include <cstddef>

namespace fbxtest {

void FailAllocationAfter(long n);
// Disarms; true when the armed failure was thrown.
bool StopFailingAllocations();

}  // namespace fbxtest
