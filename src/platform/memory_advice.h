// Advice to the system about how memory will be used.
#pragma once

#include <cstddef>

// Asks for [start, start + bytes) to be backed by large pages where the
// system offers them. A buffer of many megabytes otherwise costs one page
// fault per 4 KiB the first time it is written, which on some machines is
// most of the cost of filling it. Only a hint: nothing changes where large
// pages are not to be had, and the memory reads and writes as before.
void AdviseLargePages(void* start, std::size_t bytes);

// From now on every buffer of 128 KiB or more gets a mapping of its own,
// given back to the system when it is freed. The C library otherwise raises
// that bound (as far as 32 MiB) once such a buffer is freed, and the
// drawing's worker threads then leave megabytes each in pools of their own,
// resident and not given back, while the rewrite that follows needs room
// for a second image of an index of hundreds of megabytes.
void KeepLargeBuffersReturnable();
