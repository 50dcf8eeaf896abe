/*
 * Expands the top level of one texture record into a plain pixel buffer; smaller levels are
 * ignored. DecodeTexture limits the pixel count, checks the record's ranges, then either copies
 * RGBA32 bytes or decodes DXT blocks, one block row per parallel task.
 */
#include "font/font_file/texture_decode.h"

#include <algorithm>
#include <cstring>

#include "font/dxt/dxt_decode.h"
#include "support/parallel.h"

namespace {

constexpr const char* kMsgDataOutside = "纹理数据超出分块范围";
constexpr const char* kMsgTooLarge = "纹理太大，无法解码";

// Far more than any texture a byte-sized log2 can declare is worth drawing,
// and small enough that the pixel count times 4 fits everywhere.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

// RGBA32 would fall to 5 here, but DecodeTexture returns before asking for its variant.
int VariantOf(TextureKind kind) {
    switch (kind) {
        case TEXTURE_KIND_DXT1:
            return 1;
        case TEXTURE_KIND_DXT3:
            return 3;
        default:
            return 5;
    }
}

std::uint64_t BlockBytes(TextureKind kind) {
    return kind == TEXTURE_KIND_DXT1 ? 8 : 16;
}

}  // namespace

std::uint64_t TopLevelDataSize(const TextureRecord& record) {
    const std::uint64_t w = record.nWidth;
    const std::uint64_t h = record.nHeight;
    if (record.kind == TEXTURE_KIND_RGBA32) return w * h * 4;
    // Rounds up to whole blocks: a 2x8 DXT5 level takes 1 x 2 blocks, 32 bytes, where
    // TextureDataSize counts 16 for the same level.
    return ((w + 3) / 4) * ((h + 3) / 4) * BlockBytes(record.kind);
}

Status DecodeTexture(ByteSpan piece, const TextureRecord& record, Bytes& bgra, unsigned threads) {
    bgra.clear();
    const std::uint64_t w = record.nWidth;
    const std::uint64_t h = record.nHeight;
    // 16384 x 16384 is exactly the limit and passes; 32768 x 16384 is refused before any
    // allocation.
    if (w * h > kMaxPixels) return Status::Fail(kMsgTooLarge);
    // The header first: with a hostile offset, offset + header length could wrap around.
    if (!RangeInside(record.nOffset, record.nHeaderLength, piece.size()) ||
        !RangeInside(record.DataOffset(), TopLevelDataSize(record), piece.size()))
        return Status::Fail(kMsgDataOutside);
    const std::uint8_t* data = piece.data() + record.DataOffset();

    if (record.kind == TEXTURE_KIND_RGBA32) {
        bgra.assign(data, data + w * h * 4);
        return Status::Success();
    }

    Bytes out(w * h * 4);
    const std::uint64_t blocksX = (w + 3) / 4;
    const std::uint64_t blocksY = (h + 3) / 4;
    const std::uint64_t blockBytes = BlockBytes(record.kind);
    const int variant = VariantOf(record.kind);
    // Each task writes only the pixel rows of its own block row and has its own block buffer, so
    // tasks need no locking.
    ParallelFor(
        blocksY,
        [&](std::size_t by) {
            std::uint8_t block[64];
            for (std::uint64_t bx = 0; bx < blocksX; ++bx) {
                // Blocks are stored row by row: in an 8-pixel-wide DXT5 texture, bx = 1 and by = 1
                // select block 3, at byte 48.
                DecodeDxtBlock(data + (by * blocksX + bx) * blockBytes, variant, block);
                // Textures narrower or lower than a block keep only their own pixels.
                for (std::uint64_t py = 0; py < 4 && by * 4 + py < h; ++py) {
                    for (std::uint64_t px = 0; px < 4 && bx * 4 + px < w; ++px) {
                        const std::uint8_t* s = block + (py * 4 + px) * 4;
                        // The block has rows of 4 pixels, the output rows of w, hence the two
                        // different strides.
                        std::uint8_t* d = out.data() + ((by * 4 + py) * w + bx * 4 + px) * 4;
                        std::copy_n(s, 4, d);
                    }
                }
            }
        },
        threads);
    bgra = std::move(out);
    return Status::Success();
}
