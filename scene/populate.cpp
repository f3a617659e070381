/*
 * Rounds the block inward to whole pages, then asks for large pages and for backing.
 */
#include "scene/populate.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PopulateForWriting(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kSmallest = size_t{1} << 20;
  if (bytes < kSmallest) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // start rounds up and end rounds down: with 4096-byte pages, data at 100 and 2^20 bytes give
  // 4096 to 1048576.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  if (end <= start) return;
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}
