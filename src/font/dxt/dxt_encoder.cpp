/*
 * Compresses a sheet and its smaller levels into one run of DXT blocks. Both public functions
 * check the sheet, compute the byte total with DxtDataSize and hand over to EncodeChain, which
 * alternates between encoding a level and halving it until the total is reached. Within a level,
 * rows of blocks are spread over threads; each row writes its own byte range, and the alpha memo
 * is the only changing state the rows share. The total may end inside a level or even inside a
 * block, so lengths are clipped at each stage.
 */
#include "font/dxt/dxt_encoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "font/dxt/internal/dxt_alpha.h"
#include "font/dxt/internal/dxt_colour.h"
#include "support/parallel.h"

namespace {

int NormaliseVariant(int variant) {
    return variant == 1 || variant == 3 ? variant : 5;
}

std::size_t BlockBytes(int variant) {
    return variant == 1 ? 8 : 16;
}

// One level of the mip chain, 4 bytes per pixel as in the sheet.
struct LevelView {
    const std::uint8_t* pixels;
    std::uint32_t width;
    std::uint32_t height;
};

// The 16 pixels of block (bx, by). Blocks reaching past the level's edge
// (levels narrower or lower than 4 pixels) repeat the last column and row,
// so the padding adds no value the level does not hold and pulls no endpoint.
void GatherBlock(const LevelView& level, std::uint32_t bx, std::uint32_t by, std::uint8_t out[64]) {
    // Blocks wholly inside the level are copied a row at a time; the slower path below clamps each
    // coordinate.
    if (bx * 4 + 4 <= level.width && by * 4 + 4 <= level.height) {
        const std::uint8_t* row = level.pixels + (std::size_t(by) * 4 * level.width + bx * 4) * 4;
        for (std::uint32_t y = 0; y < 4; ++y, row += std::size_t(level.width) * 4)
            std::memcpy(out + y * 16, row, 16);
        return;
    }
    for (std::uint32_t y = 0; y < 4; ++y) {
        std::uint32_t sy = std::min(by * 4 + y, level.height - 1);
        const std::uint8_t* row = level.pixels + std::size_t(sy) * level.width * 4;
        for (std::uint32_t x = 0; x < 4; ++x) {
            std::uint32_t sx = std::min(bx * 4 + x, level.width - 1);
            std::memcpy(out + (y * 4 + x) * 4, row + std::size_t(sx) * 4, 4);
        }
    }
}

bool AllZero(const std::uint8_t bgra[64]) {
    std::uint64_t acc = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word;
        // memcpy because the byte buffer need not be aligned for 64-bit reads.
        std::memcpy(&word, bgra + 8 * i, 8);
        acc |= word;
    }
    return acc == 0;
}

void EncodeBlock(const std::uint8_t bgra[64], int variant, std::uint8_t* out, DxtAlphaMemo& memo) {
    // Empty glyph cells are most of a sheet: transparent black has a fixed
    // block that decodes to all zero (DXT1: three-colour mode, index 3).
    if (AllZero(bgra)) {
        static constexpr std::uint8_t kEmptyDxt1[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        if (variant == 1) {
            std::memcpy(out, kEmptyDxt1, 8);
        } else {
            // Zero bytes also decode to zero alpha here: DXT3 nibbles are 0, and in DXT5 both
            // endpoints and all indices are 0, which picks endpoint 0.
            std::memset(out, 0, 16);
        }
        return;
    }
    if (variant == 1) {
        EncodeDxt1ColourBlock(bgra, out);
        return;
    }
    std::uint8_t alpha[16];
    for (int i = 0; i < 16; ++i) alpha[i] = bgra[4 * i + 3];
    if (variant == 3) {
        EncodeDxt3AlphaBlock(alpha, out);
    } else {
        EncodeDxt5AlphaBlock(alpha, out, &memo);
    }
    // Alpha fills the first 8 bytes and colour the last 8, the order DecodeDxtBlock reads them in.
    EncodeDxt5ColourBlock(bgra, out + 8);
}

// Encodes the first `limit` bytes of a level's blocks into dest, one row of
// blocks per work item.
void EncodeLevel(const LevelView& level, int variant, std::uint8_t* dest, std::size_t limit,
                 unsigned threads, DxtAlphaMemo& memo) {
    const std::uint32_t blocksWide = (level.width + 3) / 4;
    const std::uint32_t blocksHigh = (level.height + 3) / 4;
    const std::size_t rowBytes = std::size_t(blocksWide) * BlockBytes(variant);
    // Rounded up so that a row cut short by the limit is still encoded. It also keeps by *
    // rowBytes below limit for each row, so the unsigned subtraction below cannot wrap.
    const std::size_t rows = std::min<std::size_t>(blocksHigh, (limit + rowBytes - 1) / rowBytes);
    ParallelFor(
        rows,
        [&](std::size_t by) {
            const std::size_t offset = by * rowBytes;
            const std::size_t keep = std::min(rowBytes, limit - offset);
            std::uint8_t pixels[64];
            std::uint8_t block[16];
            for (std::uint32_t bx = 0; bx < blocksWide; ++bx) {
                const std::size_t at = std::size_t(bx) * BlockBytes(variant);
                if (at >= keep) break;
                GatherBlock(level, bx, std::uint32_t(by), pixels);
                EncodeBlock(pixels, variant, block, memo);
                // Encoded into a local block first, since the encoders write whole blocks while
                // the last one may be cut. With a limit of 20 and 16-byte blocks, the second block
                // contributes only 4 bytes.
                std::memcpy(dest + offset + at, block, std::min(BlockBytes(variant), keep - at));
            }
        },
        threads);
}

// Next level by 2x2 box filtering. Colour is averaged weighted by alpha, so
// the black of transparent texels does not bleed into visible ones; where all
// four are transparent the plain average is kept.
Bytes HalveLevel(const LevelView& level, std::uint32_t& width, std::uint32_t& height) {
    // Sides halve rounding down but stop at 1, so a long thin level keeps shrinking along its
    // other side.
    width = std::max<std::uint32_t>(1, level.width / 2);
    height = std::max<std::uint32_t>(1, level.height / 2);
    Bytes out(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The clamp matters when a side is 1: both samples then fall on the same row or column,
        // which is counted twice.
        std::uint32_t y0 = std::min(2 * y, level.height - 1),
                      y1 = std::min(2 * y + 1, level.height - 1);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t x0 = std::min(2 * x, level.width - 1),
                          x1 = std::min(2 * x + 1, level.width - 1);
            const std::uint8_t* p[4] = {
                level.pixels + (std::size_t(y0) * level.width + x0) * 4,
                level.pixels + (std::size_t(y0) * level.width + x1) * 4,
                level.pixels + (std::size_t(y1) * level.width + x0) * 4,
                level.pixels + (std::size_t(y1) * level.width + x1) * 4,
            };
            std::uint8_t* q = out.data() + (std::size_t(y) * width + x) * 4;
            std::uint32_t alphaSum = p[0][3] + p[1][3] + p[2][3] + p[3][3];
            for (int c = 0; c < 3; ++c) {
                if (alphaSum > 0) {
                    std::uint32_t sum = 0;
                    for (const std::uint8_t* s : p) sum += std::uint32_t(s[c]) * s[3];
                    // Adding half the divisor rounds to nearest. One texel of colour 200 and alpha
                    // 255 beside three transparent ones gives (51000 + 127) / 255 = 200, where a
                    // plain average would give 50. The sum is at most 4 * 255 * 255, well within
                    // 32 bits.
                    q[c] = std::uint8_t((sum + alphaSum / 2) / alphaSum);
                } else {
                    q[c] = std::uint8_t((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
                }
            }
            // Alpha itself is a plain rounded average: 255 beside three zeros gives 257 / 4 = 64.
            q[3] = std::uint8_t((alphaSum + 2) / 4);
        }
    }
    return out;
}

}  // namespace

std::size_t DxtDataSize(std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                        int variant) {
    // Widened before multiplying, as the product of two 32-bit sides can exceed 32 bits.
    const std::uint64_t base =
        std::uint64_t(width) * height / (NormaliseVariant(variant) == 1 ? 2 : 1);
    std::uint64_t total = 0;
    // width >> k drops below 4 by k = 31, so the shifts stay in range.
    for (std::uint64_t k = 0; k <= extraLevels && (width >> k) >= 4; ++k) total += base >> (2 * k);
    return std::size_t(total);
}

namespace {

Status CheckSheet(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width % 4 != 0 || height % 4 != 0) {
        return Status::Fail("纹理的宽和高必须是 4 的正整数倍");
    }
    // The division by 8 leaves headroom for the 4 bytes per pixel that later offsets are computed
    // with.
    if (std::uint64_t(width) * height > std::numeric_limits<std::size_t>::max() / 8) {
        return Status::Fail("纹理太大，无法压缩");
    }
    if (pixels == nullptr) return Status::Fail("没有可压缩的像素数据");
    return Status::Success();
}

// Every byte of dest (DxtDataSize bytes) is written: each level's blocks in turn.
void EncodeChain(std::uint8_t* dest, std::size_t total, const std::uint8_t* pixels,
                 std::uint32_t width, std::uint32_t height, int variant, unsigned threads,
                 DxtAlphaMemo* memo) {
    // Declared outside the loop so that a memo made here serves all levels of the chain; a
    // caller's memo is used as it is and never freed.
    std::unique_ptr<DxtAlphaMemo> ownMemo;
    if (memo == nullptr) {
        ownMemo = std::make_unique<DxtAlphaMemo>();
        memo = ownMemo.get();
    }
    LevelView level{pixels, width, height};
    Bytes smaller;
    std::size_t offset = 0;
    while (offset < total) {
        const std::size_t levelBytes =
            std::size_t((level.width + 3) / 4) * ((level.height + 3) / 4) * BlockBytes(variant);
        // For the 16x4 example the first level takes 64 bytes and the second min(32, 84 - 64) =
        // 20, which ends the chain.
        const std::size_t take = std::min(levelBytes, total - offset);
        EncodeLevel(level, variant, dest + offset, take, threads, *memo);
        offset += take;
        if (offset >= total || (level.width == 1 && level.height == 1)) break;
        std::uint32_t w = 0, h = 0;
        // Halving needs a separate buffer because level may still point into smaller. The view is
        // replaced right after the swap, before next releases the old pixels at the end of the
        // pass.
        Bytes next = HalveLevel(level, w, h);
        smaller.swap(next);
        level = LevelView{smaller.data(), w, h};
    }
}

}  // namespace

Status ConvertSheetToDxt(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width,
                         std::uint32_t height, std::uint32_t extraLevels, int variant,
                         unsigned threads, DxtAlphaMemo* memo) {
    // Checked before dest is touched, so a refused sheet leaves its old contents in place.
    TK_RETURN_IF_ERROR(CheckSheet(pixels, width, height));
    variant = NormaliseVariant(variant);
    const std::size_t total = DxtDataSize(width, height, extraLevels, variant);
    dest.assign(total, 0);
    EncodeChain(dest.data(), total, pixels, width, height, variant, threads, memo);
    return Status::Success();
}

Status ConvertSheetToDxtInto(std::span<std::uint8_t> dest, const std::uint8_t* pixels,
                             std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                             int variant, unsigned threads, DxtAlphaMemo* memo) {
    TK_RETURN_IF_ERROR(CheckSheet(pixels, width, height));
    variant = NormaliseVariant(variant);
    const std::size_t total = DxtDataSize(width, height, extraLevels, variant);
    // EncodeChain gets a bare pointer and writes total bytes, so the length has to be settled
    // here. A longer span is refused too, as its tail would stay unwritten.
    if (dest.size() != total)
        return Status::Fail(ErrorKind::kRefused, "纹理数据的大小与压缩结果不符");
    EncodeChain(dest.data(), total, pixels, width, height, variant, threads, memo);
    return Status::Success();
}
