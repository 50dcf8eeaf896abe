// Byte order of one game archive. The index tells it (record 0's size
// field); the archive object keeps it, and every structure read from that
// archive or written for it (container headers, block tables, piece tables,
// font bundles and records) is read and written with it. Nothing about the
// order is kept for the process: two archives of different orders can be
// open at once.
#pragma once

#include <cstdint>

#include "support/bytes.h"

class ArchiveByteOrder {
  public:
    constexpr ArchiveByteOrder() = default;  // little-endian
    constexpr explicit ArchiveByteOrder(bool bigEndian) : m_bBigEndian(bigEndian) {}
    static constexpr ArchiveByteOrder Little() { return ArchiveByteOrder(false); }
    static constexpr ArchiveByteOrder Big() { return ArchiveByteOrder(true); }

    constexpr bool IsBigEndian() const { return m_bBigEndian; }
    constexpr bool operator==(const ArchiveByteOrder&) const = default;

    // Archive order to host order and back (the same conversion both ways).
    std::uint32_t Swap32(std::uint32_t v) const { return m_bBigEndian ? __builtin_bswap32(v) : v; }
    std::uint64_t Swap64(std::uint64_t v) const { return m_bBigEndian ? __builtin_bswap64(v) : v; }

    // Archive integers at arbitrary (unaligned) places in a byte buffer.
    std::uint32_t Read32(const std::uint8_t* p) const { return Swap32(LoadLE32(p)); }
    std::uint64_t Read64(const std::uint8_t* p) const { return Swap64(LoadLE64(p)); }
    void Write32(std::uint8_t* p, std::uint32_t v) const { StoreLE32(p, Swap32(v)); }
    void Write64(std::uint8_t* p, std::uint64_t v) const { StoreLE64(p, Swap64(v)); }

    // Texture record bytes 0 and 2 hold two nibbles that big-endian files
    // store the other way round: the stored byte to the little-endian
    // reading and back (the exchange is its own inverse).
    std::uint8_t Nibbles(std::uint8_t stored) const {
        return m_bBigEndian ? std::uint8_t((stored >> 4) | (stored << 4)) : stored;
    }

  private:
    bool m_bBigEndian = false;
};

// Whether an index image proves to be big-endian: record 0's size field
// (bytes 40..47) read little-endian exceeds 2^32. An image too short to
// hold record 0 proves nothing.
bool IndexProvesBigEndian(ByteSpan indexImage);
