// The characters a face lacks but draws from another of its own code points:
// the table against the lists it was made from, the Big5 codes of the
// positions, the plan's counts, and the test faces drawing the whole
// traditional list without a stand-in face.
#include "font/drawing/glyph_equivalents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/test_faces.h"
#include "font/drawing/face_plan.h"
#include "font/drawing/glyph_sheets.h"
#include "support/resources.h"

namespace {

std::vector<char16_t> BuiltInList(int id) {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(id);
    EXPECT_TRUE(list && ReadCharacterList(*list, units).ok());
    return units;
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// The Big5 codes of the positions that hold `unit` in either list.
std::vector<std::uint16_t> Big5CodesOf(char16_t unit, const std::vector<char16_t>& a,
                                       const std::vector<char16_t>& b) {
    std::vector<std::uint16_t> codes;
    for (const std::vector<char16_t>* list : {&a, &b})
        for (std::uint32_t p = 0; p < list->size(); ++p)
            if ((*list)[p] == unit) codes.push_back(Big5CodeOfPosition(p));
    return codes;
}

bool Has(const std::vector<std::uint16_t>& codes, std::uint16_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool HasInk(const Bytes& cell) {
    for (std::size_t i = 3; i < cell.size(); i += 4)
        if (cell[i] != 0) return true;
    return false;
}

// Ink columns of a cell: [first, last).
std::pair<int, int> InkColumns(const Bytes& cell, int side) {
    int first = side, last = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (cell[(std::size_t(y) * side + x) * 4 + 3] != 0) {
                first = std::min(first, x);
                last = std::max(last, x + 1);
            }
    return {first, last};
}

}  // namespace

TEST(GlyphEquivalents, Big5CodesOfTheGamesPositions) {
    struct Case {
        std::uint32_t nPosition;
        std::uint16_t nBig5;
    };
    for (const Case& c : {Case{0, 0xA140}, Case{5, 0xA145}, Case{63, 0xA17F}, Case{64, 0xA1A0},
                          Case{99, 0xA1C3}, Case{159, 0xA1FF}, Case{160, 0xA240}, Case{480, 0xA440},
                          Case{5983, 0xC67F}, Case{5984, 0xC940}, Case{5994, 0xC94A},
                          Case{9340, 0xDDFC}, Case{13823, 0xF9FF}, Case{13824, 0}})
        EXPECT_EQ(Big5CodeOfPosition(c.nPosition), c.nBig5) << c.nPosition;
}

// Each row's character is in a list at the row's Big5 code. Its stand-in is
// no other character of the lists (which would then be drawn twice), unless
// it is the same character by Unicode's decompositions, or the row says it
// is a look-alike from the same Big5 row. Look-alikes are tried last.
TEST(GlyphEquivalents, TableAgainstTheLists) {
    const std::vector<char16_t> traditional = BuiltInList(IDR_CHARS_TRADITIONAL);
    const std::vector<char16_t> simplified = BuiltInList(IDR_CHARS_SIMPLIFIED);
    std::span<const GlyphEquivalent> table = GlyphEquivalentTable();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const GlyphEquivalent& row = table[i];
        const std::string name = "U+" + Hex(row.cListed) + " -> U+" + Hex(row.cStandIn);
        EXPECT_TRUE(Has(Big5CodesOf(row.cListed, traditional, simplified), row.nBig5))
            << name << " is not in a list at Big5 " << Hex(row.nBig5);
        EXPECT_NE(row.cStandIn, row.cListed) << name;
        EXPECT_GT(row.cStandIn, 0x20) << name;
        const std::vector<std::uint16_t> standInCodes =
            Big5CodesOf(row.cStandIn, traditional, simplified);
        switch (row.eReason) {
            case EquivalentReason::Canonical:
            case EquivalentReason::Compatibility:
                break;  // the same character
            case EquivalentReason::OtherBig5Mapping:
                EXPECT_TRUE(standInCodes.empty()) << name << " is another character of a list";
                break;
            case EquivalentReason::LookAlike:
                for (std::uint16_t code : standInCodes)
                    EXPECT_EQ(code >> 8, row.nBig5 >> 8) << name << " is of another Big5 row";
                break;
        }
        if (i > 0) {
            const GlyphEquivalent& before = table[i - 1];
            ASSERT_LE(before.cListed, row.cListed) << name << ": the table is not in order";
            if (before.cListed == row.cListed) {
                EXPECT_LE(int(before.eReason), int(row.eReason)) << name;
            }
        }
    }
    struct Expected {
        char16_t cListed, cStandIn;
        std::uint16_t nBig5;
        EquivalentReason eReason;
        bool bFullWidth;
    };
    for (const Expected& e : {
             Expected{0xFA0C, 0x5140, 0xC94A, EquivalentReason::Canonical, false},
             Expected{0xFA0D, 0x55C0, 0xDDFC, EquivalentReason::Canonical, false},
             Expected{0x2027, 0x2022, 0xA145, EquivalentReason::OtherBig5Mapping, false},
             Expected{0xFFE3, 0x00AF, 0xA1C3, EquivalentReason::Compatibility, true},
             Expected{0x02CD, 0xFF3F, 0xA1C5, EquivalentReason::LookAlike, false},
         }) {
        std::span<const GlyphEquivalent> rows = GlyphEquivalentsOf(e.cListed);
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const GlyphEquivalent& r) { return r.cStandIn == e.cStandIn; });
        ASSERT_NE(row, rows.end()) << "U+" << Hex(e.cListed);
        EXPECT_EQ(row->nBig5, e.nBig5) << "U+" << Hex(e.cListed);
        EXPECT_EQ(row->eReason, e.eReason) << "U+" << Hex(e.cListed);
        EXPECT_EQ(row->bFullWidth, e.bFullWidth) << "U+" << Hex(e.cListed);
    }
    EXPECT_TRUE(GlyphEquivalentsOf(u'國').empty());
}

// The counts of a plan: a position drawn from an equivalent is lacking in
// the chosen face, drawn by it, and no stand-in's.
TEST(GlyphEquivalents, CountedApartFromTheStandInFaces) {
    const GlyphEquivalent* macron = &GlyphEquivalentsOf(0xFFE3)[0];
    const std::vector<char16_t> units = {u'國', 0xFFE3, u'龘', u'〇', u' '};
    const std::vector<PositionPlan> plan = {
        {0, 10}, {0, 11, macron}, {1, 12}, {NO_FACE, 0}, {NO_FACE, 0}};
    const std::vector<FaceLocation> faces = {{"chosen.ttf", 0, "Chosen"},
                                             {"standin.ttf", 0, "Stand-in"}};
    GlyphCoverageReport report;
    CountPositionFaces(units, plan, faces, report);
    EXPECT_EQ(report.nChosenLacks, 3u);
    EXPECT_EQ(report.aLackingPositions, (std::vector<std::uint32_t>{1, 2, 3}));
    ASSERT_EQ(report.aEquivalents.size(), 1u);
    EXPECT_EQ(report.aEquivalents[0].nPosition, 1u);
    EXPECT_EQ(report.aEquivalents[0].pEquivalent, macron);
    EXPECT_EQ(report.aFallbackPositions, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(report.aEmptyPositions, (std::vector<std::uint32_t>{3}));
    ASSERT_EQ(report.aFaces.size(), 2u);
    EXPECT_EQ(report.aFaces[0].nPositions, 2u);
    EXPECT_EQ(report.aFaces[1].nPositions, 1u);
}

// Goal: each test face draws the whole traditional list itself, with and
// without stand-in faces allowed, and says which positions it drew from an
// equivalent.
TEST(GlyphEquivalents, TheTestFacesDrawTheWholeTraditionalList) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::vector<char16_t> units = BuiltInList(IDR_CHARS_TRADITIONAL);
    struct Case {
        const char* szFace;
        std::vector<std::pair<char16_t, char16_t>> drawnAs;  // list character, stand-in
    };
    const Case cases[] = {
        {kFaceUKaiTW, {{0xFFE3, 0x00AF}}},
        {kFaceUMingTW, {{0xFFE3, 0x00AF}}},
        {kFaceWenQuanYi, {{0x2027, 0x00B7}, {0x02CD, 0xFF3F}}},
    };
    for (const Case& c : cases) {
        for (bool fallback : {true, false}) {
            SCOPED_TRACE(std::string(c.szFace) + (fallback ? " with stand-ins" : " without"));
            GlyphRenderOptions options;
            options.strFaceName = c.szFace;
            options.bFallback = fallback;
            GlyphCoverageReport report;
            ASSERT_TRUE(MeasureGlyphFit(options, units, GAME_SHEET_GEOMETRY, report).ok());
            ASSERT_EQ(report.aFaces.size(), 1u) << report.aFaces.back().face.strFamily;
            EXPECT_EQ(report.nEmpty, 0u);
            EXPECT_TRUE(report.aFallbackPositions.empty());
            EXPECT_EQ(report.nChosenLacks, report.aEquivalents.size());
            std::vector<std::pair<char16_t, char16_t>> drawnAs;
            for (const EquivalentDrawn& e : report.aEquivalents) {
                EXPECT_EQ(units[e.nPosition], e.pEquivalent->cListed);
                drawnAs.push_back({e.pEquivalent->cListed, e.pEquivalent->cStandIn});
            }
            EXPECT_EQ(drawnAs, c.drawnAs);
            std::uint32_t drawn = 0;
            for (char16_t u : units) drawn += u > 0x20;
            EXPECT_EQ(report.aFaces[0].nPositions, drawn);
        }
    }
}

// A narrow stand-in for a full-width mark sits in the middle of the cell, as
// the mark would, even with the pen at the cell's left edge.
TEST(GlyphEquivalents, ANarrowStandInIsPlacedLikeTheFullWidthMark) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::vector<char16_t> units = {0xFFE3, 0x00AF};
    const int side = GAME_SHEET_GEOMETRY.nFontHeight;
    for (const char* face : {kFaceUKaiTW, kFaceUMingTW}) {
        SCOPED_TRACE(face);
        GlyphRenderOptions options;
        options.strFaceName = face;
        options.bFallback = false;
        options.fit.ePlacement = GlyphPlacement::PenAtLeft;
        options.nThreads = 1;
        std::vector<Bytes> cells;
        GlyphCoverageReport report;
        ASSERT_TRUE(
            RenderListCells(options, units, GAME_SHEET_GEOMETRY, {0, 1}, cells, report).ok());
        ASSERT_EQ(report.aEquivalents.size(), 1u);
        ASSERT_TRUE(HasInk(cells[0]));
        auto [first, last] = InkColumns(cells[0], side);
        auto [ownFirst, ownLast] = InkColumns(cells[1], side);
        EXPECT_EQ(last - first, ownLast - ownFirst);  // the macron's own glyph
        EXPECT_LE(std::abs((first + last) - side), 2) << first << ".." << last;
        EXPECT_LT(ownFirst + ownLast, first + last);  // the macron itself stays at the pen
    }
}
