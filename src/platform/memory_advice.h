// Advice to the system about how memory will be used.
#pragma once

#include <cstddef>

// Asks for [start, start + bytes) to be backed by large pages where the
// system offers them. A buffer of many megabytes otherwise costs one page
// fault per 4 KiB the first time it is written, which on some machines is
// most of the cost of filling it. Only a hint: nothing changes where large
// pages are not to be had, and the memory reads and writes as before.
void AdviseLargePages(void* start, std::size_t bytes);
