/*
 * Turns the raw bytes of a piece into offsets, dimensions and pixel formats without copying pixel
 * data. A caller finds a magic with FindBundleMagic, reads the header there with
 * ReadTextureBundle, and hands a record offset from the bundle's table to GetTextureLayout, whose
 * record then feeds TextureDataSize. No state is kept between calls; DimensionLog2 and
 * EncodeDimensionByte go the other way, from pixels to the stored byte.
 */
#include "font/font_file/texture_bundle.h"

#include <algorithm>

namespace {

constexpr const char* kMsgBundleOutside = "字体文件损坏：纹理包头部超出分块范围";
constexpr const char* kMsgTableOutside = "字体文件损坏：纹理偏移表超出分块范围";
constexpr const char* kMsgRecordOutside = "字体文件损坏：纹理记录超出分块范围";

}  // namespace

std::int64_t FindBundleMagic(ByteSpan data, ArchiveByteOrder order) {
    // The size test must come first: size() - 4 is unsigned and would wrap for fewer than 4 bytes.
    for (std::size_t at = 0; data.size() >= 4 && at <= data.size() - 4; at += 4) {
        if (order.Read32(data.data() + at) == TEXTURE_BUNDLE_MAGIC) return std::int64_t(at);
    }
    return -1;
}

Status ReadTextureBundle(ByteSpan piece, std::uint64_t start, ArchiveByteOrder order,
                         TextureBundle& bundle) {
    bundle = TextureBundle();
    bundle.order = order;
    if (!RangeInside(start, TEXTURE_BUNDLE_HEADER_SIZE, piece.size()))
        return Status::Fail(ErrorKind::kCorrupt, kMsgBundleOutside);
    const std::uint8_t* p = piece.data() + start;
    bundle.nStart = start;
    // Stored as read: the size is not compared with the piece here.
    bundle.nSize = order.Read32(p + 8);
    bundle.nTextureCount = order.Read32(p + 16);
    // N words not interpreted, then N record offsets.
    std::uint64_t tables = 8 * std::uint64_t(bundle.nTextureCount);
    if (!RangeInside(start + TEXTURE_BUNDLE_HEADER_SIZE, tables, piece.size()))
        return Status::Fail(ErrorKind::kCorrupt, kMsgTableOutside);
    // With start 0 and N = 3 the tables fill bytes 28 to 52, and the offset table begins at 40.
    bundle.nOffsetTable =
        start + TEXTURE_BUNDLE_HEADER_SIZE + 4 * std::uint64_t(bundle.nTextureCount);
    return Status::Success();
}

TextureKind TextureKindFromFormat(std::uint8_t formatCode) {
    switch (formatCode) {
        case 0:
        case 1:
            return TEXTURE_KIND_RGBA32;
        case 6:
        case 0x59:
            return TEXTURE_KIND_DXT1;
        case 7:
            return TEXTURE_KIND_DXT3;
        // An unknown code is no error; it is treated as DXT5, as code 8 is.
        default:
            return TEXTURE_KIND_DXT5;
    }
}

Status GetTextureLayout(ByteSpan piece, std::uint64_t recordOffset, ArchiveByteOrder order,
                        TextureRecord& record) {
    record = TextureRecord();
    record.order = order;
    // The word at offset 8 decides the header's length, so 12 bytes are needed to tell.
    if (!RangeInside(recordOffset, 12, piece.size()))
        return Status::Fail(ErrorKind::kCorrupt, kMsgRecordOutside);
    const std::uint8_t* p = piece.data() + recordOffset;
    bool extended = order.Read32(p + 8) == TEXTURE_RECORD_EXTENSION_MARK;
    record.nHeaderLength = extended ? TEXTURE_RECORD_LONG_HEADER : TEXTURE_RECORD_SHORT_HEADER;
    if (!RangeInside(recordOffset, record.nHeaderLength, piece.size()))
        return Status::Fail(ErrorKind::kCorrupt, kMsgRecordOutside);
    record.nOffset = recordOffset;
    record.nLevels = order.Nibbles(p[0]) >> 4;
    record.nFormatCode = p[1];
    record.kind = TextureKindFromFormat(p[1]);
    std::uint8_t dims = order.Nibbles(p[2]);
    // In natural order 0xA9 gives width 1 << 9 = 512 and height 1 << 10 = 1024.
    record.nWidth = 1u << (dims & 0x0F);
    record.nHeight = 1u << (dims >> 4);
    return Status::Success();
}

std::uint64_t TextureDataSize(const TextureRecord& record) {
    std::uint64_t w = record.nWidth;
    std::uint64_t h = record.nHeight;
    if (record.kind == TEXTURE_KIND_RGBA32) return w * h * 4;
    std::uint32_t levels = std::max<std::uint32_t>(record.nLevels, 1);
    std::uint64_t size = 0;
    // Once a side shifts down to 0 the level adds nothing: 8x2 with 3 levels gives 16 + 4 + 0 = 20
    // bytes, or 10 for DXT1.
    for (std::uint32_t k = 0; k < levels; ++k) size += (w >> k) * (h >> k);
    if (record.kind == TEXTURE_KIND_DXT1) size /= 2;
    return size;
}

// Rounds up between powers of two: 1000 and 1024 both give 10.
std::uint8_t DimensionLog2(std::uint32_t v) {
    if (v <= 1) return 0;
    std::uint8_t k = 1;
    while (k < 15 && (std::uint64_t(1) << k) < v) ++k;
    return k;
}

std::uint8_t EncodeDimensionByte(std::uint32_t width, std::uint32_t height,
                                 ArchiveByteOrder order) {
    std::uint8_t natural = std::uint8_t(DimensionLog2(height) << 4 | DimensionLog2(width));
    return order.Nibbles(natural);
}
