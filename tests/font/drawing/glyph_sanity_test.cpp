// A glyph that draws nothing for a character with ink, or that reaches out
// of its face's bounding box, counts as failed: the next face that has the
// character draws it, and the report says so. Shown on a damaged copy of AR
// PL UKai TW (common/damaged_face.h) and on the sound test faces.
#include "font/drawing/glyph_sanity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "common/damaged_face.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_sheets.h"
#include "support/resources.h"

namespace {

std::vector<char16_t> ListUnits(int id) {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(id);
    EXPECT_TRUE(list && ReadCharacterList(*list, units).ok());
    return units;
}

bool HasInk(const Bytes& cell) {
    for (std::size_t i = 3; i < cell.size(); i += 4)
        if (cell[i] != 0) return true;
    return false;
}

// The damaged copy's Taiwan face, by its family name.
bool DamagedTaiwanFace(const TempDir& dir, GlyphRenderOptions& options) {
    const std::string path = WriteDamagedFaceCopy(dir);
    std::vector<FaceLocation> faces;
    if (path.empty() || !OutlineFacesInFile(path, faces).ok()) return false;
    for (const FaceLocation& face : faces) {
        if (face.strFamily != kFaceUKaiTW) continue;
        options.strFontFile = face.strFile;
        options.nFaceIndex = face.nIndex;
        return true;
    }
    return false;
}

}  // namespace

TEST(GlyphSanity, OnlySpacesAndBlanksMayDrawNothing) {
    for (char32_t c : {U' ', U'\t', U'\u00A0', U'\u3000', U'\u200B', U'\uFEFF', U'\u2028'})
        EXPECT_TRUE(MayBeBlank(c)) << std::hex << unsigned(c);
    for (char32_t c : {U'國', U'一', U'，', U'。', U'A', U'\uFFE3', U'\u2027', U'\u02CD', U'_'})
        EXPECT_FALSE(MayBeBlank(c)) << std::hex << unsigned(c);
    // Of the game's lists, the ideographic space alone may stay blank.
    for (int id : {IDR_CHARS_TRADITIONAL, IDR_CHARS_SIMPLIFIED}) {
        std::set<char16_t> blanks;
        for (char16_t u : ListUnits(id))
            if (MayBeBlank(u)) blanks.insert(u);
        EXPECT_EQ(blanks, std::set<char16_t>{u'\u3000'}) << id;
    }
}

// With stand-in faces no inked character stays blank; without, every blank
// cell of an inked character is one the report counts as empty.
TEST(GlyphSanity, NoInkedCharacterIsBlankOnADamagedFaceAndTheCountsAreTrue) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    GlyphRenderOptions options;
    ASSERT_TRUE(DamagedTaiwanFace(dir, options));
    const std::vector<char16_t> units = ListUnits(IDR_CHARS_TRADITIONAL);
    std::vector<std::uint32_t> all(units.size());
    std::iota(all.begin(), all.end(), 0u);
    for (bool fallback : {true, false}) {
        SCOPED_TRACE(fallback ? "with stand-ins" : "without");
        options.bFallback = fallback;
        std::vector<Bytes> cells;
        GlyphCoverageReport report;
        ASSERT_TRUE(RenderListCells(options, units, GAME_SHEET_GEOMETRY, all, cells, report).ok());
        std::vector<std::uint32_t> blank;
        std::string blankIdeographs;
        for (std::uint32_t p = 0; p < units.size(); ++p) {
            if (MayBeBlank(units[p]) || HasInk(cells[p])) continue;
            blank.push_back(p);
            if (IsIdeograph(units[p])) blankIdeographs += CodeUnitText(units[p]);
        }
        EXPECT_EQ(blank, report.aEmptyPositions);
        if (fallback) {
            EXPECT_EQ(blankIdeographs, "");
            EXPECT_EQ(report.nEmpty, 0u);
        }
        // The damage reaches glyphs that load but draw nothing or far away.
        EXPECT_GT(report.nRenderFailures, 100u);
        std::uint32_t drawn = report.nEmpty;
        for (const FaceCoverage& face : report.aFaces) drawn += face.nPositions;
        EXPECT_EQ(drawn, units.size());
    }
}

// No glyph of the sound faces fails: they are drawn as they always were.
TEST(GlyphSanity, SoundFacesLoseNoGlyph) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const std::vector<char16_t> units = ListUnits(IDR_CHARS_TRADITIONAL);
    for (const char* family : {kFaceUKaiTW, kFaceUMingTW, kFaceWenQuanYi}) {
        for (bool bold : {false, true}) {
            GlyphRenderOptions options;
            options.strFaceName = family;
            options.fit.bBold = bold;
            GlyphCoverageReport report;
            ASSERT_TRUE(MeasureGlyphFit(options, units, GAME_SHEET_GEOMETRY, report).ok());
            EXPECT_EQ(report.nRenderFailures, 0u) << family << (bold ? " bold" : "");
        }
    }
}
