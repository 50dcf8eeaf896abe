/*
 * Serialises a BundleLayout into one block of bytes in two passes. The first checks each texture
 * and adds up the exact size, which the header needs before any record exists; the second appends
 * header, tables, records and trailer, filling in each table entry once its record's position is
 * known. Both passes must apply the same alignment and header lengths, or the size field would no
 * longer match the bytes written.
 */
#include "font/font_file/texture_bundle_writer.h"

#include <algorithm>
#include <limits>

#include "archive/container.h"
#include "font/font_file/texture_bundle.h"

namespace {

constexpr const char* kMsgDimension = "纹理的宽和高必须是 2 的幂，最大 32768";
constexpr const char* kMsgLevels = "纹理的层数最多 15";
constexpr const char* kMsgDataSize = "纹理数据的长度与纹理记录不符";
constexpr const char* kMsgReadsAsLong =
    "纹理数据的第一个字会被读成 20 字节头部的标记，请改用 20 字节头部";
constexpr const char* kMsgTooLarge = "纹理包超过 4 GiB";

bool IsPowerOfTwoDimension(std::uint32_t v) {
    // v & (v - 1) clears the lowest set bit, so only a single-bit value leaves 0: 96 leaves 64 and
    // is refused. Zero would pass that test and is excluded first.
    return v != 0 && v <= 32768 && (v & (v - 1)) == 0;
}

void Append32(Bytes& out, std::uint32_t v, ArchiveByteOrder order) {
    std::size_t at = out.size();
    out.resize(at + 4);
    // The address is taken after the resize, which may move the storage.
    order.Write32(out.data() + at, v);
}

// Fills just the fields TextureDataSize uses, so that writer and reader share one size rule.
// Offset and header length keep their defaults.
TextureRecord DeclaredRecord(const BundleTexture& t) {
    TextureRecord record;
    record.nWidth = t.nWidth;
    record.nHeight = t.nHeight;
    record.nLevels = t.nLevels;
    record.nFormatCode = t.nFormatCode;
    record.kind = TextureKindFromFormat(t.nFormatCode);
    return record;
}

Status CheckTexture(const BundleTexture& t, ArchiveByteOrder order) {
    if (!IsPowerOfTwoDimension(t.nWidth) || !IsPowerOfTwoDimension(t.nHeight))
        return Status::Fail(ErrorKind::kRefused, kMsgDimension);
    // The count has four bits in byte 0; 16 shifted left by 4 would be cut to 0.
    if (t.nLevels > 15) return Status::Fail(ErrorKind::kRefused, kMsgLevels);
    if (t.data.size() != TextureDataSize(DeclaredRecord(t)))
        return Status::Fail(ErrorKind::kRefused, kMsgDataSize);
    // A reader takes the word at record offset 8 as the header-length mark;
    // in a short header that word is the start of the pixel data.
    if (!t.bLongHeader && t.data.size() >= 4 &&
        order.Read32(t.data.data()) == TEXTURE_RECORD_EXTENSION_MARK)
        return Status::Fail(ErrorKind::kRefused, kMsgReadsAsLong);
    return Status::Success();
}

}  // namespace

Status BuildTextureBundle(const BundleLayout& layout, ArchiveByteOrder order, Bytes& out,
                          std::vector<std::uint64_t>* recordOffsets) {
    const std::uint64_t n = layout.textures.size();
    // One short-header texture with 16 data bytes: 28 + 8 = 36, rounded up to 48, plus 8 + 16
    // gives 72.
    std::uint64_t total = TEXTURE_BUNDLE_HEADER_SIZE + 8 * n;
    for (const BundleTexture& t : layout.textures) {
        TK_RETURN_IF_ERROR(CheckTexture(t, order));
        total = RoundUp(total, BUNDLE_RECORD_ALIGN);
        total += (t.bLongHeader ? TEXTURE_RECORD_LONG_HEADER : TEXTURE_RECORD_SHORT_HEADER) +
                 t.data.size();
    }
    total += layout.trailer.size();
    // Past this test the 32-bit casts below lose nothing, since the count and each offset are
    // smaller than the total.
    if (total > std::numeric_limits<std::uint32_t>::max())
        return Status::Fail(ErrorKind::kRefused, kMsgTooLarge);

    Bytes bundle;
    bundle.reserve(total);
    Append32(bundle, TEXTURE_BUNDLE_MAGIC, order);
    Append32(bundle, layout.nWord4, order);
    Append32(bundle, std::uint32_t(total), order);
    Append32(bundle, layout.nWord12, order);
    Append32(bundle, std::uint32_t(n), order);
    Append32(bundle, layout.nWord20, order);
    Append32(bundle, layout.nWord24, order);
    for (const BundleTexture& t : layout.textures) Append32(bundle, t.nTableWord, order);
    const std::size_t table = bundle.size();
    // Reserves the offset table; its entries are written as the records are placed.
    bundle.resize(table + 4 * n);

    std::vector<std::uint64_t> offsets;
    offsets.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const BundleTexture& t = layout.textures[i];
        bundle.resize(RoundUp(bundle.size(), BUNDLE_RECORD_ALIGN), 0);
        const std::size_t at = bundle.size();
        offsets.push_back(at);
        // Table entries count from the table, while recordOffsets counts from the magic: with one
        // texture the table is at 32 and the record at 48, so 16 is stored.
        order.Write32(bundle.data() + table + 4 * i, std::uint32_t(at - table));
        // Nibbles turns the natural reading into the stored byte and back.
        bundle.push_back(order.Nibbles(std::uint8_t(t.nLevels << 4 | (t.nLowNibble & 0x0F))));
        bundle.push_back(t.nFormatCode);
        bundle.push_back(EncodeDimensionByte(t.nWidth, t.nHeight, order));
        // These five bytes complete the 8-byte header, so the mark or the pixel data starts at
        // record offset 8.
        bundle.insert(bundle.end(), t.aHeaderBytes.begin(), t.aHeaderBytes.end());
        if (t.bLongHeader) {
            Append32(bundle, TEXTURE_RECORD_EXTENSION_MARK, order);
            bundle.insert(bundle.end(), t.aExtension.begin(), t.aExtension.end());
        }
        bundle.insert(bundle.end(), t.data.begin(), t.data.end());
    }
    bundle.insert(bundle.end(), layout.trailer.begin(), layout.trailer.end());

    // `out` is replaced only after all checks have passed, so a refused layout leaves its old
    // contents.
    out = std::move(bundle);
    if (recordOffsets) *recordOffsets = std::move(offsets);
    return Status::Success();
}
