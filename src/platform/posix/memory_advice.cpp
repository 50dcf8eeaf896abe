#include "platform/memory_advice.h"

#include <sys/mman.h>
#include <unistd.h>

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
