#pragma once
// Asking the kernel for a large block's pages before the block is written.

#include <cstddef>
#include <vector>

// Has the whole pages inside [data, data + bytes) backed now, in one call,
// rather than one page fault at a time as they are first written, and by
// large pages where the kernel has them: for a block of many megabytes that
// is about to be written through, this costs far less (on a virtual machine
// every small page traps to the hypervisor). Blocks below a megabyte, and
// kernels that cannot do it, are left alone; nothing is written, and
// failure changes nothing.
void PopulateForWriting(void* data, size_t bytes);

// Reserves room for `count` elements in `list` (expected empty) and has its
// pages backed at once, for a list that is about to be filled.
template <class T>
void ReservePopulated(std::vector<T>& list, size_t count) {
  list.reserve(count);
  PopulateForWriting(list.data(), list.capacity() * sizeof(T));
}
