// zlib-format streams for the container's blocks.
//
// Linux builds compress with libdeflate, Windows builds with zlib; both write
// valid zlib streams at the default level that any inflater reads, but not the
// same bytes, so an archive is the same bytes whatever the threads within one
// build, not across the two.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DeflateResult {
    kWritten,  // the stream is in dest, `length` bytes
    kNoRoom,   // it would not fit in `room` bytes
    kFailed,
};

// Compresses `len` bytes of `src` into at most `room` bytes at `dest`.
DeflateResult DeflateToStream(const std::uint8_t* src, std::size_t len, std::uint8_t* dest,
                              std::size_t room, std::size_t& length);

// Room that always holds the stream of `len` bytes.
std::size_t DeflateStreamBound(std::size_t len);
