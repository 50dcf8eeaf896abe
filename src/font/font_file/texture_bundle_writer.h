// Writing a texture bundle: the inverse of ReadTextureBundle and
// GetTextureLayout (see texture_bundle.h for the layout). Every integer and
// both nibble bytes are written in the byte order the caller names, so a
// bundle built here reads back through the same functions in that order.
//
// Contract:
// - The caller owns the textures (read only) and `out` (replaced here).
// - Nothing is written on failure; nothing throws.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/byte_order.h"
#include "support/bytes.h"
#include "support/status.h"

struct BundleTexture {
    std::uint8_t nFormatCode = 8;  // DXT5
    std::uint32_t nWidth = 0;      // powers of two, 1 .. 32768
    std::uint32_t nHeight = 0;
    std::uint8_t nLevels = 1;  // 0 .. 15, stored in the high nibble of byte 0
    bool bLongHeader = false;  // 20-byte header: the word 12 at offset 8, then 8 bytes
    // Fields a reader does not interpret, carried as given: the low nibble of
    // byte 0, bytes 3..7, the 8 bytes of a long header's extension and the
    // texture's word in the bundle's first table.
    std::uint8_t nLowNibble = 0;
    std::array<std::uint8_t, 5> aHeaderBytes{};
    std::array<std::uint8_t, 8> aExtension{};
    std::uint32_t nTableWord = 0;
    // Pixel data of all levels, exactly TextureDataSize() bytes of the record.
    Bytes data;
};

struct BundleLayout {
    // The header words a reader does not interpret (offsets 4, 12, 20, 24).
    std::uint32_t nWord4 = 0;
    std::uint32_t nWord12 = 0;
    std::uint32_t nWord20 = 0;
    std::uint32_t nWord24 = 0;
    std::vector<BundleTexture> textures;
    // Bytes after the last record that still belong to the bundle (counted
    // in its size field), as a real bundle may carry.
    Bytes trailer;
};

// Records start on this boundary inside the bundle; the gap is zero bytes.
constexpr std::uint32_t BUNDLE_RECORD_ALIGN = 16;

// Builds the bundle into `out` (its magic at byte 0; a piece must place it
// on a 4-byte boundary for the scan to find it). `recordOffsets`, when
// given, receives each record's offset from the bundle's first byte.
// Fails for a dimension that is not a power of two up to 32768, a level
// count above 15, data of another length than the record declares, a short
// header whose first data word would read as the long-header mark, and a
// bundle longer than its 32-bit size field can tell.
Status BuildTextureBundle(const BundleLayout& layout, ArchiveByteOrder order, Bytes& out,
                          std::vector<std::uint64_t>* recordOffsets = nullptr);
