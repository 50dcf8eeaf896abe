// Taiwan's full-width punctuation: which marks are centred (taken from the
// lists by Unicode's properties), and that each of them, in each test face,
// comes out with its ink in the middle of its cell when asked, and as the
// face draws it otherwise.
#include "font/drawing/centred_punctuation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/test_faces.h"
#include "font/drawing/glyph_sheets.h"
#include "support/resources.h"

namespace {

std::vector<char16_t> BuiltInList(int id) {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(id);
    EXPECT_TRUE(list && ReadCharacterList(*list, units).ok());
    return units;
}

std::uint32_t PositionOf(const std::vector<char16_t>& units, char16_t unit) {
    return std::uint32_t(std::find(units.begin(), units.end(), unit) - units.begin());
}

// The ink (alpha above 0) of a cell: its box.
struct CellInk {
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    bool bInk = false;
    double BoxCentreX() const { return (nLeft + nRight) / 2.0; }
    double BoxCentreY() const { return (nTop + nBottom) / 2.0; }
};

CellInk InkOf(const Bytes& cell, int side) {
    CellInk ink;
    ink.nLeft = ink.nTop = side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (cell[(std::size_t(y) * side + x) * 4 + 3] == 0) continue;
            ink.bInk = true;
            ink.nLeft = std::min(ink.nLeft, x);
            ink.nTop = std::min(ink.nTop, y);
            ink.nRight = std::max(ink.nRight, x + 1);
            ink.nBottom = std::max(ink.nBottom, y + 1);
        }
    return ink;
}

std::vector<CellInk> DrawMarks(const char* face, PunctuationPlacement punctuation,
                               const std::vector<char16_t>& units,
                               const std::vector<std::uint32_t>& positions) {
    GlyphRenderOptions options;
    options.strFaceName = face;
    options.fit.ePunctuation = punctuation;
    options.nThreads = 1;
    std::vector<Bytes> cells;
    GlyphCoverageReport report;
    EXPECT_TRUE(
        RenderListCells(options, units, GAME_SHEET_GEOMETRY, positions, cells, report).ok());
    std::vector<CellInk> inks;
    for (const Bytes& cell : cells) inks.push_back(InkOf(cell, GAME_SHEET_GEOMETRY.nFontHeight));
    return inks;
}

}  // namespace

// Terminal punctuation, full-width, not a small or vertical form, and not
// the full stop that also writes decimals: exactly the seven marks Taiwan
// centres, each in both lists.
TEST(CentredPunctuation, TheListsMarksByTheirProperties) {
    const std::u16string expected = u"、。！，：；？";
    std::span<const char16_t> marks = CentredPunctuationMarks();
    EXPECT_EQ(std::u16string(marks.begin(), marks.end()), expected);
    for (int id : {IDR_CHARS_TRADITIONAL, IDR_CHARS_SIMPLIFIED}) {
        const std::vector<char16_t> units = BuiltInList(id);
        for (char16_t mark : expected) {
            EXPECT_TRUE(IsCentredPunctuation(mark));
            EXPECT_LT(PositionOf(units, mark), units.size()) << "U+" << std::hex << int(mark);
        }
    }
    // Close neighbours that stay as drawn: the full-width full stop, the
    // small and vertical forms, the middle dot, the half-width ideographic comma.
    for (char32_t other : {U'．', U'﹐', U'﹒', U'︰', U'‧', U'､', U'「', U'…', U','})
        EXPECT_FALSE(IsCentredPunctuation(other)) << "U+" << std::hex << unsigned(other);
}

// Faces x marks: centred, every mark's ink box lies in the middle of its
// cell, to the half pixel its rounding leaves, the same ink as drawn; as
// drawn, each face keeps its own place, which for the faces made for the
// mainland puts some mark far from the middle (UMing TW's comma low at the
// left, WenQuanYi Zen Hei's full stop in the corner).
TEST(CentredPunctuation, EveryMarkOfEveryFaceInTheMiddleOfItsCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::vector<char16_t> units = BuiltInList(IDR_CHARS_TRADITIONAL);
    std::vector<std::uint32_t> positions;
    for (char16_t mark : CentredPunctuationMarks()) positions.push_back(PositionOf(units, mark));
    const double middle = GAME_SHEET_GEOMETRY.nFontHeight / 2.0;
    struct Case {
        const char* szFace;
        bool bOffCentreAsDrawn;
    };
    for (const Case& c :
         {Case{kFaceUMingTW, true}, Case{kFaceUKaiTW, false}, Case{kFaceWenQuanYi, true}}) {
        const std::vector<CellInk> centred =
            DrawMarks(c.szFace, PunctuationPlacement::Centred, units, positions);
        const std::vector<CellInk> asDrawn =
            DrawMarks(c.szFace, PunctuationPlacement::AsDrawn, units, positions);
        ASSERT_EQ(centred.size(), positions.size());
        ASSERT_EQ(asDrawn.size(), positions.size());
        double farthestAsDrawn = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const CellInk& ink = centred[i];
            char name[64];
            std::snprintf(name, sizeof name, "%s U+%04X", c.szFace, unsigned(units[positions[i]]));
            ASSERT_TRUE(ink.bInk) << name;
            EXPECT_LE(std::abs(ink.BoxCentreX() - middle), 0.5) << name;
            EXPECT_LE(std::abs(ink.BoxCentreY() - middle), 0.5) << name;
            // Moved, not redrawn: the same ink box.
            EXPECT_EQ(ink.nRight - ink.nLeft, asDrawn[i].nRight - asDrawn[i].nLeft) << name;
            EXPECT_EQ(ink.nBottom - ink.nTop, asDrawn[i].nBottom - asDrawn[i].nTop) << name;
            farthestAsDrawn = std::max({farthestAsDrawn, std::abs(asDrawn[i].BoxCentreX() - middle),
                                        std::abs(asDrawn[i].BoxCentreY() - middle)});
        }
        if (c.bOffCentreAsDrawn) {
            EXPECT_GT(farthestAsDrawn, 4.0) << c.szFace;
        }
    }
}
