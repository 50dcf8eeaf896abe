#include "font/drawing/glyph_blit.h"

#include <algorithm>

// Coverage as the platform's GRAY bitmaps have it: the level nearest to
// FreeType's 256-level coverage c. With n - 1 steps, level v stands for
// 255 * v / (n - 1), so v = round((n - 1) c / 255); since 255 is odd and
// n - 1 a power of two, no coverage falls half-way and nothing ties. Nearest
// rather than truncated keeps a pixel's ink unbiased, and drops only fringes
// under half a step, which keeps horizontal strokes crisp. Five levels keep
// the platform's own alpha, 63 a step up to 252; the finer counts reach 255,
// so that a 17- or 65-level sheet is the five-level one less rounded.
std::uint8_t GreyLevelAlpha(int v, int greyLevels) {
    const int steps = greyLevels - 1;
    if (greyLevels == 5) return std::uint8_t(63 * v);
    return std::uint8_t((255 * v + steps / 2) / steps);
}

CoverageLevels LevelsFor(std::int32_t outlineFormat, int greyLevels) {
    CoverageLevels levels{};
    const int steps = greyLevels - 1;
    for (int c = 0; c < 256; ++c) {
        if (outlineFormat == GGO_GRAY2_BITMAP) {
            levels.aGray[c] = GreyLevelAlpha((steps * c + 127) / 255, greyLevels);
        } else {
            levels.aGray[c] = c >= 128 ? 255 : 0;
        }
    }
    levels.nMonoOn = outlineFormat == GGO_GRAY2_BITMAP ? GreyLevelAlpha(steps, greyLevels) : 255;
    return levels;
}

void BlitGlyph(const GlyphImage& glyph, const CoverageLevels& levels, std::uint8_t* pixels,
               std::uint32_t width, std::uint32_t height, std::int64_t penX,
               std::int64_t baselineY) {
    BlitGlyph(glyph, levels, pixels, width, height, penX, baselineY,
              PixelRect{0, 0, std::int64_t(width), std::int64_t(height)});
}

void BlitGlyph(const GlyphImage& glyph, const CoverageLevels& levels, std::uint8_t* pixels,
               std::uint32_t width, std::uint32_t height, std::int64_t penX, std::int64_t baselineY,
               const PixelRect& clip) {
    std::int64_t clipLeft = std::max<std::int64_t>(0, clip.nLeft);
    std::int64_t clipTop = std::max<std::int64_t>(0, clip.nTop);
    std::int64_t clipRight = std::min<std::int64_t>(width, clip.nRight);
    std::int64_t clipBottom = std::min<std::int64_t>(height, clip.nBottom);
    std::int64_t left = penX + glyph.nLeft;
    std::int64_t top = baselineY - glyph.nTop;
    std::int64_t jBegin = std::max<std::int64_t>(0, clipLeft - left);
    std::int64_t jEnd = std::min<std::int64_t>(glyph.nWidth, clipRight - left);
    std::int64_t rBegin = std::max<std::int64_t>(0, clipTop - top);
    std::int64_t rEnd = std::min<std::int64_t>(glyph.nHeight, clipBottom - top);
    if (jBegin >= jEnd || rBegin >= rEnd) return;
    for (std::int64_t r = rBegin; r < rEnd; ++r) {
        const std::uint8_t* source = glyph.pTopRow + r * glyph.nPitch;
        std::uint8_t* out = pixels + ((top + r) * std::int64_t(width) + left + jBegin) * 4;
        if (glyph.bMono) {
            for (std::int64_t j = jBegin; j < jEnd; ++j, out += 4) {
                bool on = (source[j >> 3] >> (7 - (j & 7))) & 1;
                out[0] = out[1] = out[2] = 0xFF;
                out[3] = on ? levels.nMonoOn : 0;
            }
        } else {
            for (std::int64_t j = jBegin; j < jEnd; ++j, out += 4) {
                out[0] = out[1] = out[2] = 0xFF;
                out[3] = levels.aGray[source[j]];
            }
        }
    }
}
