/*
 * Assembles font pieces byte by byte from texture descriptions, and makes sheet bitmaps to go with
 * them. BuildFontPiece lays out bundles one after another and calls RecordBytes for each texture,
 * which takes its data length from FixtureDataSize. While writing, it notes where each bundle and
 * record begins, so a test can compare those offsets with what a parser finds. Multi-byte words go
 * through the given byte order, and packed half-byte fields are swapped to match. Contents derive
 * from running seeds, so the same arguments give the same bytes.
 */
#include "common/font_fixture.h"

#include <algorithm>

#include "common/archive_fixture.h"
#include "common/temp_dir.h"
#include "font/drawing/sheet_bitmap.h"
#include "support/file_io.h"

namespace {

constexpr std::uint32_t kMagic = 0x47315447;
constexpr std::uint8_t kFiller = 0xEE;

// Big-endian files hold the two halves of such a byte swapped: 0x15 is stored as 0x51.
std::uint8_t StoredNibbles(std::uint8_t natural, ArchiveByteOrder order) {
    return order.IsBigEndian() ? std::uint8_t(natural >> 4 | natural << 4) : natural;
}

void Append32(Bytes& out, std::uint32_t v, ArchiveByteOrder order) {
    // The position is kept as an index because resize may move the buffer.
    std::size_t at = out.size();
    out.resize(at + 4);
    order.Write32(out.data() + at, v);
}

Bytes RecordBytes(const FixtureTexture& t, std::uint32_t seed, ArchiveByteOrder order) {
    Bytes record;
    // The default texture has one level and low nibble 5, giving 0x15. Its dimension byte below is
    // 8 << 4 | 11 = 0x8B, so each exponent must fit in four bits.
    record.push_back(StoredNibbles(std::uint8_t(t.nLevels << 4 | (t.nLowNibbles & 0x0F)), order));
    record.push_back(t.nFormatCode);
    record.push_back(StoredNibbles(std::uint8_t(t.nHeightLog2 << 4 | t.nWidthLog2), order));
    // These five bytes complete the 8-byte short header. The long form adds the word 12 and 8 more
    // bytes, 20 in all.
    Bytes header = PatternBytes(5, seed);
    record.insert(record.end(), header.begin(), header.end());
    if (t.bLongHeader) {
        Append32(record, 12, order);
        Bytes extension = PatternBytes(8, seed + 1);
        record.insert(record.end(), extension.begin(), extension.end());
    }
    Bytes data = PatternBytes(FixtureDataSize(t), seed + 2);
    // In a short header the first data word is the one that tells the header
    // length; it must not read as the extension mark by chance.
    if (!t.bLongHeader && data.size() >= 4 && order.Read32(data.data()) == 12) data[0] ^= 0xFF;
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

}  // namespace

// The header form and low nibble keep their defaults, so a test that needs a long header sets
// bLongHeader on the result.
FixtureTexture MakeTexture(std::uint8_t code, std::uint8_t widthLog2, std::uint8_t heightLog2,
                           std::uint8_t levels) {
    FixtureTexture t;
    t.nFormatCode = code;
    t.nWidthLog2 = widthLog2;
    t.nHeightLog2 = heightLog2;
    t.nLevels = levels;
    return t;
}

std::uint32_t FixtureDataSize(const FixtureTexture& t) {
    std::uint64_t w = std::uint64_t(1) << t.nWidthLog2;
    std::uint64_t h = std::uint64_t(1) << t.nHeightLog2;
    // Formats 0 and 1 take four bytes per pixel, and the level count is not considered for them.
    if (t.nFormatCode == 0 || t.nFormatCode == 1) return std::uint32_t(w * h * 4);
    std::uint64_t size = 0;
    // Other formats start from one byte per pixel, with both sides halved at each level, and 0
    // levels counts as 1. For 2048 x 256 with two levels this is 524288 + 131072 = 655360, which
    // formats 6 and 0x59 halve to 327680.
    for (unsigned k = 0; k < std::max<unsigned>(t.nLevels, 1); ++k) size += (w >> k) * (h >> k);
    bool dxt1 = t.nFormatCode == 6 || t.nFormatCode == 0x59;
    return std::uint32_t(dxt1 ? size / 2 : size);
}

FixtureBundle UniformBundle(std::size_t count, const FixtureTexture& texture) {
    FixtureBundle bundle;
    bundle.textures.assign(count, texture);
    return bundle;
}

FixturePiece BuildFontPiece(const std::vector<FixtureBundle>& bundles, std::uint32_t gap,
                            ArchiveByteOrder order) {
    FixturePiece piece;
    Bytes& out = piece.bytes;
    std::uint32_t seed = 100;
    for (const FixtureBundle& b : bundles) {
        out.insert(out.end(), gap, kFiller);
        // Taken after the gap, so the recorded bundle offset points at the magic word.
        std::uint32_t start = std::uint32_t(out.size());
        piece.bundleOffsets.push_back(start);
        std::uint32_t n = std::uint32_t(b.textures.size());
        Append32(out, kMagic, order);
        Append32(out, 0x01010101, order);
        // The size is known only once the records and trailer are in place, so a zero holds its
        // position at byte 8 of the bundle.
        Append32(out, 0, order);  // size, filled in below
        Append32(out, 0x02020202, order);
        Append32(out, n, order);
        Append32(out, 0x03030303, order);
        Append32(out, 0x04040404, order);
        for (std::uint32_t i = 0; i < n; ++i) Append32(out, 0x05050505 + i, order);
        // Seven header words and one word per texture come before the table. With a gap of 16 and
        // one texture, the bundle starts at 16, the table at 48 and the record at 52.
        std::uint32_t table = std::uint32_t(out.size());
        out.resize(out.size() + 4 * std::size_t(n));
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t at = std::uint32_t(out.size());
            // The table holds offsets relative to its own start, 4 in that example, while
            // recordOffsets holds positions in the whole piece.
            order.Write32(out.data() + table + 4 * i, at - table);
            piece.recordOffsets.push_back(at);
            Bytes record = RecordBytes(b.textures[i], seed, order);
            // A record uses up to three consecutive seeds, so a step of 7 keeps those of
            // neighbouring records apart.
            seed += 7;
            out.insert(out.end(), record.begin(), record.end());
        }
        out.insert(out.end(), b.nTrailer, 0x77);
        // The size counts from the magic word through the trailer and leaves out the gaps.
        order.Write32(out.data() + start + 8, std::uint32_t(out.size()) - start);
    }
    out.insert(out.end(), gap, kFiller);
    return piece;
}

Bytes SheetPixels(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    Bytes pixels(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
            // White glyph-like pixels with an alpha that varies in blocks, so
            // that a DXT round trip can be told from a flipped or shifted one.
            p[0] = 0xFF;
            p[1] = 0xFF;
            p[2] = 0xFF;
            // Alpha is constant within each 4 x 4 block, the block size of DXT. With seed 0, the
            // pixel at x = 5, y = 9 gets 1 * 37 + 2 * 91 = 219. Larger sums wrap at 256.
            p[3] = std::uint8_t(((x / 4) * 37 + (y / 4) * 91 + seed * 13) & 0xFF);
        }
    }
    return pixels;
}

void WriteSheetFile(const std::filesystem::path& path, ByteSpan pixels, std::uint32_t width,
                    std::uint32_t height, bool bottomUp) {
    Bytes file(SHEET_BMP_HEADER_SIZE);
    FillSheetBitmapHeader(file.data(), width, height);
    std::size_t row = std::size_t(width) * 4;
    if (bottomUp) {
        // Offset 22 is the height field of a BMP file, where a positive value means that the
        // bottom row comes first. The header must be filled before this, or the value would be
        // overwritten.
        StoreLE32(file.data() + 22, height);
        // The test decrements after comparing, so the unsigned counter runs from height - 1 down
        // to 0 and stops there.
        for (std::uint32_t y = height; y-- > 0;)
            file.insert(file.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
    } else {
        file.insert(file.end(), pixels.begin(), pixels.begin() + std::ptrdiff_t(row * height));
    }
    // Brings the file to the full size that SheetBitmapFileSize gives, with zeros for any bytes
    // after the pixels.
    file.resize(SheetBitmapFileSize(width, height), 0);
    WriteFileBytes(path, file);
}
