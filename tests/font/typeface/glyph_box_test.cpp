// Damaged glyph data can load as an outline whose points land far away: the
// glyph source refuses such a glyph, so that nothing the damaged copy of a
// face draws reaches further from the pen and the baseline than the sound
// face's own glyphs do.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "common/damaged_face.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/glyph_source.h"
#include "support/resources.h"

namespace {

struct Box {
    int nLeft = INT_MAX, nTop = INT_MIN, nRight = INT_MIN, nBottom = INT_MAX;
};

// The glyph image's box, in pixels from the pen (x, right) and the
// baseline (y, up).
Box ImageBox(const GlyphImage& glyph) {
    return {glyph.nLeft, glyph.nTop, glyph.nLeft + int(glyph.nWidth),
            glyph.nTop - int(glyph.nHeight)};
}

int Big16(const Bytes& b, std::size_t at) {
    return at + 2 <= b.size() ? std::int16_t(std::uint16_t(b[at] << 8 | b[at + 1])) : 0;
}
std::uint32_t Big32(const Bytes& b, std::size_t at) {
    return at + 4 <= b.size()
               ? std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]
               : 0;
}

// The bounding box of face `index` of a collection, from its head table,
// in pixels at a cell of `cell` pixels (ascent plus descent, from OS/2),
// rounded outwards.
bool HeadBox(const Bytes& file, int index, int cell, Box& box) {
    if (Big32(file, 0) != 0x74746366) return false;  // 'ttcf'
    const std::size_t font = Big32(file, 12 + 4 * std::size_t(index));
    std::size_t head = 0, os2 = 0;
    for (int t = 0; t < std::uint16_t(Big16(file, font + 4)); ++t) {
        const std::size_t record = font + 12 + 16 * std::size_t(t);
        if (Big32(file, record) == 0x68656164) head = Big32(file, record + 8);  // 'head'
        if (Big32(file, record) == 0x4F532F32) os2 = Big32(file, record + 8);   // 'OS/2'
    }
    if (head == 0 || os2 == 0) return false;
    const double units =
        std::uint16_t(Big16(file, os2 + 74)) + std::uint16_t(Big16(file, os2 + 76));
    const double scale = cell / units;
    box.nLeft = int(std::floor(Big16(file, head + 36) * scale));
    box.nBottom = int(std::floor(Big16(file, head + 38) * scale));
    box.nRight = int(std::ceil(Big16(file, head + 40) * scale));
    box.nTop = int(std::ceil(Big16(file, head + 42) * scale));
    return true;
}

}  // namespace

TEST(GlyphSource, RefusesGlyphsThatReachOutOfTheirFacesBox) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation sound;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, sound));
    TempDir dir;
    FaceLocation damaged = sound;
    damaged.strFile = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(damaged.strFile.empty());
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    ASSERT_TRUE(list && ReadCharacterList(*list, units).ok());

    Box face;
    ASSERT_TRUE(HeadBox(ReadFileBytes(sound.strFile), sound.nIndex, 32, face));
    for (HintingMode mode : {DEFAULT_HINTING, HintingMode::None}) {
        SCOPED_TRACE(HintingModeName(mode));
        CGlyphSource source;
        ASSERT_TRUE(source.Open(32, mode, false).ok());
        ASSERT_TRUE(source.AddFace(sound).ok());
        ASSERT_TRUE(source.AddFace(damaged).ok());
        std::uint32_t refused = 0;
        for (char16_t u : units) {
            const std::uint32_t index = source.GlyphIndex(0, u);
            GlyphImage glyph;
            if (index == 0 || !source.CanLoad(1, index)) continue;
            // Every glyph the sound face has draws; the damaged copy's too
            // unless it reaches out of the box, and then nothing of it
            // lies outside the box (a pixel for hinting, one for the
            // bitmap's rounding).
            ASSERT_TRUE(source.Render(0, index, glyph)) << std::hex << unsigned(u);
            if (!source.Render(1, index, glyph)) {
                ++refused;
                continue;
            }
            if (glyph.nWidth == 0 || glyph.nHeight == 0) continue;
            const Box drawn = ImageBox(glyph);
            EXPECT_GE(drawn.nLeft, face.nLeft - 2) << std::hex << unsigned(u);
            EXPECT_LE(drawn.nRight, face.nRight + 2) << std::hex << unsigned(u);
            EXPECT_LE(drawn.nTop, face.nTop + 2) << std::hex << unsigned(u);
            EXPECT_GE(drawn.nBottom, face.nBottom - 2) << std::hex << unsigned(u);
        }
        // The damage leaves outlines that load but land far off.
        EXPECT_GT(refused, 100u);
    }
}
