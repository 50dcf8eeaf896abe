#include "platform/memory_advice.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>

void AdviseLargePages(void* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || bytes == 0) return;
    // madvise takes whole pages: the pages wholly inside the buffer.
    const std::uintptr_t first =
        (reinterpret_cast<std::uintptr_t>(start) + std::uintptr_t(page) - 1) /
        std::uintptr_t(page) * std::uintptr_t(page);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) /
                               std::uintptr_t(page) * std::uintptr_t(page);
    if (end <= first) return;
    // A refusal (no transparent huge pages) leaves the memory as it was.
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

void KeepLargeBuffersReturnable() {
#if defined(__GLIBC__)
    // The library's own starting values; set by hand, they stay.
    constexpr int kBound = 128 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, kBound);
    (void)mallopt(M_TRIM_THRESHOLD, kBound);
#endif
}
