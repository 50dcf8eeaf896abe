// The automatic fit against the sample game's font, which stands in for the
// game's original: each test face comes out at the original's ideograph
// size, with no ideograph clipped by more than a pixel.
#include "font/drawing/auto_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "common/test_faces.h"
#include "font/drawing/glyph_sheets.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_decode.h"
#include "job/demo_font.h"
#include "support/resources.h"

namespace {

// The ink of the sample font's cells, read back from its DXT textures.
FitReport SampleFontInk(const std::vector<char16_t>& units) {
    Bytes file;
    Status built = BuildDemoFontFile(file, ArchiveByteOrder::Little(), 0);
    EXPECT_TRUE(built.ok()) << built.message();
    PieceTextures piece;
    piece.m_pData = file;
    EXPECT_TRUE(ListPieceTextures(piece).ok());
    const SheetLayout layout = SheetLayout::For(GAME_SHEET_GEOMETRY);
    FitTally tally(GAME_SHEET_GEOMETRY.nFontHeight);
    for (std::uint32_t s = 0; s < piece.m_anTextureOffsets.size(); ++s) {
        TextureRecord record;
        Bytes bgra;
        EXPECT_TRUE(
            GetTextureLayout(file, piece.m_anTextureOffsets[s], ArchiveByteOrder::Little(), record)
                .ok());
        EXPECT_TRUE(DecodeTexture(file, record, bgra).ok());
        TallySheetInk(bgra.data(), record.nWidth, record.nHeight, s, layout, units, tally);
    }
    return tally.Finish();
}

TEST(AutoFit, EachTestFaceMatchesTheSampleFont) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    ASSERT_TRUE(list.has_value());
    std::vector<char16_t> units;
    ASSERT_TRUE(ReadCharacterList(*list, units).ok());
    const FitReport original = SampleFontInk(units);
    ASSERT_GT(original.nIdeographs, 13000u);
    // WenQuanYi Zen Hei at 32 pixels: about 24 pixels of ink.
    EXPECT_NEAR(double(original.nMedianIdeographHeight), 24.0, 2.0);

    for (const char* face : {"AR PL UKai TW", "AR PL UMing TW", "WenQuanYi Zen Hei"}) {
        GlyphRenderOptions options;
        options.strFaceName = face;
        GlyphFit fit;
        GlyphCoverageReport report;
        Status fitted = AutoFitGlyphs(options, units, GAME_SHEET_GEOMETRY, original, fit, report);
        ASSERT_TRUE(fitted.ok()) << face << ": " << fitted.message();
        EXPECT_TRUE(CheckGlyphFit(fit, GAME_SHEET_GEOMETRY.nFontHeight).ok()) << face;
        EXPECT_LE(
            std::abs(int(report.fit.nMedianIdeographHeight) - int(original.nMedianIdeographHeight)),
            1)
            << face << " size " << fit.nFaceSize;
        EXPECT_LE(report.fit.nMaxIdeographClip, AUTO_FIT_MAX_CLIP) << face;
        // The ink sits at the original's height too.
        EXPECT_LE(std::abs(report.fit.nMedianIdeographMiddle2 - original.nMedianIdeographMiddle2),
                  2)
            << face;
    }
}

void ExpectSameFit(const FitReport& a, const FitReport& b) {
    EXPECT_EQ(a.nGlyphs, b.nGlyphs);
    EXPECT_EQ(a.nIdeographs, b.nIdeographs);
    EXPECT_EQ(a.nMedianInkWidth, b.nMedianInkWidth);
    EXPECT_EQ(a.nMedianInkHeight, b.nMedianInkHeight);
    EXPECT_EQ(a.nMedianIdeographHeight, b.nMedianIdeographHeight);
    EXPECT_EQ(a.nMedianIdeographMiddle2, b.nMedianIdeographMiddle2);
    EXPECT_EQ(a.nTouchTop, b.nTouchTop);
    EXPECT_EQ(a.nTouchBottom, b.nTouchBottom);
    EXPECT_EQ(a.nIdeographOverTop, b.nIdeographOverTop);
    EXPECT_EQ(a.nIdeographOverBottom, b.nIdeographOverBottom);
    EXPECT_EQ(a.nIdeographOverLeft, b.nIdeographOverLeft);
    EXPECT_EQ(a.nIdeographOverRight, b.nIdeographOverRight);
    EXPECT_EQ(a.aClippedPositions, b.aClippedPositions);
}

// The trials share one plan, and the fit's report is the last trial's: each
// must be what measuring the list afresh at that fitting gives.
TEST(AutoFit, TrialsMeasureAsAFreshMeasureDoes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    ASSERT_TRUE(list.has_value());
    std::vector<char16_t> units;
    ASSERT_TRUE(ReadCharacterList(*list, units).ok());
    GlyphRenderOptions options;
    options.strFaceName = "AR PL UMing TW";
    // Both edges of the cell crossed, so that the fit takes a few rounds.
    FitReport original = SampleFontInk(units);
    original.nMedianIdeographHeight += 4;
    GlyphFit fit;
    GlyphCoverageReport report;
    ASSERT_TRUE(AutoFitGlyphs(options, units, GAME_SHEET_GEOMETRY, original, fit, report).ok());
    GlyphRenderOptions fitted = options;
    fitted.fit = fit;
    GlyphCoverageReport fresh;
    ASSERT_TRUE(MeasureGlyphFit(fitted, units, GAME_SHEET_GEOMETRY, fresh).ok());
    ExpectSameFit(report.fit, fresh.fit);
    EXPECT_EQ(report.nChosenLacks, fresh.nChosenLacks);

    // A trial of some positions at another size and offset is that list
    // measured with the other positions left out.
    CGlyphFitTrials trials;
    ASSERT_TRUE(trials.Plan(options, units, GAME_SHEET_GEOMETRY).ok());
    GlyphFit other = options.fit;
    other.nFaceSize = 34;
    other.nBaselineOffset = 2;
    std::vector<std::uint32_t> some;
    std::vector<char16_t> onlySome(units.size(), u' ');
    for (std::uint32_t p = 5; p < units.size(); p += 7) {
        some.push_back(p);
        onlySome[p] = units[p];
    }
    GlyphCoverageReport trial;
    ASSERT_TRUE(trials.Measure(other, &some, trial).ok());
    GlyphRenderOptions otherOptions = options;
    otherOptions.fit = other;
    ASSERT_TRUE(MeasureGlyphFit(otherOptions, onlySome, GAME_SHEET_GEOMETRY, fresh).ok());
    ExpectSameFit(trial.fit, fresh.fit);
}

TEST(AutoFit, RefusesAnOriginalWithoutIdeographs) {
    GlyphRenderOptions options;
    options.strFaceName = "AR PL UKai TW";
    GlyphFit fit;
    GlyphCoverageReport report;
    EXPECT_EQ(AutoFitGlyphs(options, {u'國'}, GAME_SHEET_GEOMETRY, FitReport(), fit, report).kind(),
              ErrorKind::kRefused);
}

}  // namespace
