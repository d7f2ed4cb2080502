#include "engine/threads/page_prefetch.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PrefetchPages(const void* data, std::size_t bytes) {
  if (!data || bytes == 0) return;
  const long pageSize = sysconf(_SC_PAGESIZE);
  const std::uintptr_t page = pageSize > 0 ? static_cast<std::uintptr_t>(pageSize) : 4096;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + bytes;
#ifdef MADV_POPULATE_READ
  // One call maps them all where the kernel can (Linux 5.14 and later).
  if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ) == 0) return;
#endif
  // Else a read of each page.
  volatile unsigned char sink = 0;
  for (std::uintptr_t p = reinterpret_cast<std::uintptr_t>(data); p < end; p += page)
    sink = sink + *reinterpret_cast<const unsigned char*>(p);
}
