// Builds pieces of the game's font file for tests: texture bundles with their
// records, in the byte order asked for, plus glyph sheet files to replace
// them from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "archive/byte_order.h"
#include "support/bytes.h"

struct FixtureTexture {
    std::uint8_t nFormatCode = 0x59;  // DXT1
    std::uint8_t nWidthLog2 = 11;     // 2048
    std::uint8_t nHeightLog2 = 8;     // 256
    std::uint8_t nLevels = 1;
    bool bLongHeader = false;  // 20-byte header (word 12 at offset 8)
    std::uint8_t nLowNibbles =
        0x5;  // the uninterpreted low nibble of byte 0 and the bytes 3..7 seed
};

// A texture of format `code`, 2^widthLog2 x 2^heightLog2, with `levels` levels.
FixtureTexture MakeTexture(std::uint8_t code, std::uint8_t widthLog2, std::uint8_t heightLog2,
                           std::uint8_t levels = 1);

struct FixtureBundle {
    std::vector<FixtureTexture> textures;
    std::uint32_t nTrailer = 12;  // bytes after the last record that still belong to the bundle
};

struct FixturePiece {
    Bytes bytes;
    std::vector<std::uint32_t> recordOffsets;  // every record, in file order
    std::vector<std::uint32_t> bundleOffsets;
};

// Record data are pattern bytes of the size the record declares.
// `gap` filler bytes (a multiple of 4, never containing the magic) precede
// every bundle and follow the last.
FixturePiece BuildFontPiece(const std::vector<FixtureBundle>& bundles, std::uint32_t gap = 16,
                            ArchiveByteOrder order = ArchiveByteOrder::Little());

// A bundle of `count` textures of one kind.
FixtureBundle UniformBundle(std::size_t count, const FixtureTexture& texture = FixtureTexture());

// Sheet pixels (BGRA, rows top to bottom) with a pattern that differs per row and column.
Bytes SheetPixels(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

// Writes a sheet file as the rasteriser does; `bottomUp` stores the rows
// from the bottom with a positive height, as other bitmap writers do.
void WriteSheetFile(const std::filesystem::path& path, ByteSpan pixels, std::uint32_t width,
                    std::uint32_t height, bool bottomUp = false);

// Bytes of pixel data a record with this header declares (worked out here
// on its own, not by the code under test).
std::uint32_t FixtureDataSize(const FixtureTexture& texture);
