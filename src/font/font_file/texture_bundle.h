// Texture bundles and texture records inside a piece of the game's font file.
//
// Bundle (every integer in archive byte order):
//   0   TEXTURE_BUNDLE_MAGIC ("GT1G" in a little-endian file)
//   8   bundle size, counted from the magic; the next bundle is searched after it
//   16  texture count N
//   28  N words not interpreted, then the offset table: for texture i the
//       offset of its record counted from the table's first byte (28 + 4N)
// Record:
//   0   high nibble: mip level count      (nibbles exchanged in big-endian files)
//   1   format code
//   2   low nibble: log2 width, high nibble: log2 height (exchanged likewise)
//   8   uint32: 12 means a 20-byte header, anything else an 8-byte one
//   then the pixel data, largest level first.
//
// Every function here checks its ranges against the piece it is given: a
// bundle or record that does not fit is a failure, never a read outside.
// Integers are read in the byte order of the archive the piece came from,
// which the structures read here carry with them.
#pragma once

#include <cstdint>

#include "archive/byte_order.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr std::uint32_t TEXTURE_BUNDLE_MAGIC = 0x47315447;
constexpr std::uint32_t MAX_PIECE_TEXTURES = 8192;
constexpr std::uint32_t TEXTURE_BUNDLE_HEADER_SIZE = 28;
constexpr std::uint32_t TEXTURE_RECORD_SHORT_HEADER = 8;
constexpr std::uint32_t TEXTURE_RECORD_LONG_HEADER = 20;
// The word at offset 8 that announces the 12-byte header extension.
constexpr std::uint32_t TEXTURE_RECORD_EXTENSION_MARK = 12;

enum TextureKind : int {
    TEXTURE_KIND_RGBA32 = 0,
    TEXTURE_KIND_DXT5 = 1,
    TEXTURE_KIND_DXT1 = 2,
    TEXTURE_KIND_DXT3 = 3,
};

struct TextureBundle {
    ArchiveByteOrder order;
    std::uint64_t nStart = 0;  // offset of the magic in the piece
    std::uint32_t nSize = 0;   // size field: the bundle's length from its magic
    std::uint32_t nTextureCount = 0;
    std::uint64_t nOffsetTable = 0;  // offset of the record offset table in the piece

    // First byte after the two tables.
    std::uint64_t TablesEnd() const { return nOffsetTable + 4 * std::uint64_t(nTextureCount); }
    // Offset of texture i's record, from its entry in the offset table.
    std::uint64_t RecordOffset(ByteSpan piece, std::uint32_t i) const {
        return nOffsetTable + order.Read32(piece.data() + nOffsetTable + 4 * std::uint64_t(i));
    }
};

struct TextureRecord {
    ArchiveByteOrder order;
    std::uint64_t nOffset = 0;        // first byte of the record in the piece
    std::uint32_t nHeaderLength = 0;  // 8 or 20
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    std::uint32_t nLevels = 0;  // mip level count as stored (may be 0)
    std::uint8_t nFormatCode = 0;
    TextureKind kind = TEXTURE_KIND_DXT5;

    std::uint64_t DataOffset() const { return nOffset + nHeaderLength; }
};

// The offset of the first bundle magic among the 32-bit words at 0, 4, 8, ...
// of `data`, read in `order`; -1 when there is none.
std::int64_t FindBundleMagic(ByteSpan data, ArchiveByteOrder order);

// Reads the bundle whose magic is at `start`. Fails when its header or its
// two tables of N words lie outside `piece`.
Status ReadTextureBundle(ByteSpan piece, std::uint64_t start, ArchiveByteOrder order,
                         TextureBundle& bundle);

// Reads the header of the record at `recordOffset`. Fails when the header
// lies outside `piece`; the pixel data are not checked here.
Status GetTextureLayout(ByteSpan piece, std::uint64_t recordOffset, ArchiveByteOrder order,
                        TextureRecord& record);

TextureKind TextureKindFromFormat(std::uint8_t formatCode);

// Bytes of pixel data the record declares: width x height x 4 for RGBA32;
// for DXT the sum of (w >> k) x (h >> k) over its levels (the top level
// counted even when the level count is 0), halved for DXT1.
std::uint64_t TextureDataSize(const TextureRecord& record);

// log2 of a dimension as byte 2 stores it: 0 for v <= 1, else the smallest
// k >= 1 with 2^k >= v, at most 15.
std::uint8_t DimensionLog2(std::uint32_t v);

// Byte 2 as stored for a texture of width x height, in `order`.
std::uint8_t EncodeDimensionByte(std::uint32_t width, std::uint32_t height, ArchiveByteOrder order);
