// Buffers of many megabytes (the unpacked font piece, sheets, the packed
// container), allocated so that the system may back them with large pages.
#pragma once

#include <cstddef>

#include "support/bytes.h"

// Makes `buffer` hold `size` zero bytes, in a new allocation advised for
// large pages before anything is written to it.
void AssignLargeZeroed(Bytes& buffer, std::size_t size);

// Makes room for `capacity` bytes in `buffer` (emptied first) the same way,
// for a caller that appends.
void ReserveLarge(Bytes& buffer, std::size_t capacity);
