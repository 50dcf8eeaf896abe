// Byte order of the game's archive. Every integer of an archive structure
// (index records, container headers, block tables, piece tables, font
// bundles) passes through SwapArchive32/SwapArchive64, which read the flag at
// the moment of the conversion.
#pragma once

#include <atomic>
#include <cstdint>

#include "support/bytes.h"

// False at start; set once an index proves to be big-endian and never
// cleared afterwards. Tests set it directly to work in either order.
extern std::atomic<bool> g_bBigEndian;

inline bool ArchiveIsBigEndian() {
    return g_bBigEndian.load(std::memory_order_relaxed);
}

inline std::uint32_t SwapArchive32(std::uint32_t v) {
    return ArchiveIsBigEndian() ? __builtin_bswap32(v) : v;
}

inline std::uint64_t SwapArchive64(std::uint64_t v) {
    return ArchiveIsBigEndian() ? __builtin_bswap64(v) : v;
}

// Archive integers at arbitrary (unaligned) places in a byte buffer.
inline std::uint32_t ReadArchive32(const std::uint8_t* p) {
    return SwapArchive32(LoadLE32(p));
}
inline std::uint64_t ReadArchive64(const std::uint8_t* p) {
    return SwapArchive64(LoadLE64(p));
}
inline void WriteArchive32(std::uint8_t* p, std::uint32_t v) {
    StoreLE32(p, SwapArchive32(v));
}
inline void WriteArchive64(std::uint8_t* p, std::uint64_t v) {
    StoreLE64(p, SwapArchive64(v));
}

// Looks at the index image (record 0's size field, bytes 40..47, read
// little-endian) and sets g_bBigEndian when it exceeds 2^32. Never clears it.
void DetectArchiveByteOrder(ByteSpan indexImage);
