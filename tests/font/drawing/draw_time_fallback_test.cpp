// Glyphs that load but fail when drawn: the next face that has the character
// draws them, as it would a missing one, and the report counts them where
// they were drawn (or as empty when no face could), whatever the thread
// count. The face is a damaged copy of an installed one (common/damaged_face.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

#include "common/damaged_face.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/face_plan.h"
#include "font/drawing/glyph_sheets.h"
#include "support/resources.h"

namespace {

std::vector<char16_t> TraditionalList() {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    EXPECT_TRUE(list && ReadCharacterList(*list, units).ok());
    return units;
}

GlyphRenderOptions DamagedFace(const std::string& file, bool fallback, unsigned threads = 0) {
    GlyphRenderOptions options;
    options.strFontFile = file;
    options.bFallback = fallback;
    options.nThreads = threads;
    return options;
}

bool HasInk(const Bytes& cell) {
    for (std::size_t i = 3; i < cell.size(); i += 4)
        if (cell[i] != 0) return true;
    return false;
}

bool Holds(const std::vector<std::uint32_t>& positions, std::uint32_t p) {
    return std::binary_search(positions.begin(), positions.end(), p);
}

std::uint32_t DrawnByFaces(const GlyphCoverageReport& report) {
    std::uint32_t drawn = 0;
    for (const FaceCoverage& face : report.aFaces) drawn += face.nPositions;
    return drawn;
}

// The positions of the list whose glyph fails when drawn, found by drawing.
std::vector<std::uint32_t> FailingPositions(const std::string& face,
                                            const std::vector<char16_t>& units) {
    GlyphCoverageReport report;
    EXPECT_TRUE(MeasureGlyphFit(DamagedFace(face, true), units, GAME_SHEET_GEOMETRY, report).ok());
    return report.aRenderFailedPositions;
}

}  // namespace

TEST(DrawTimeFallback, AGlyphThatFailsWhenDrawnIsDrawnByAStandInOrCountedEmpty) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());
    const std::vector<char16_t> units = TraditionalList();
    const std::vector<std::uint32_t> failing = FailingPositions(face, units);
    ASSERT_FALSE(failing.empty()) << "the damaged copy no longer has glyphs that fail when drawn";
    ASSERT_TRUE(std::is_sorted(failing.begin(), failing.end()));

    struct Case {
        const char* szName;
        bool bFallback;
    };
    for (const Case& c : {Case{"with stand-ins", true}, Case{"without", false}}) {
        SCOPED_TRACE(c.szName);
        std::vector<Bytes> cells;
        GlyphCoverageReport report;
        ASSERT_TRUE(RenderListCells(DamagedFace(face, c.bFallback), units, GAME_SHEET_GEOMETRY,
                                    failing, cells, report)
                        .ok());
        EXPECT_EQ(report.aRenderFailedPositions, failing);
        EXPECT_EQ(report.nRenderFailures, failing.size());
        for (std::size_t i = 0; i < failing.size(); ++i) {
            const std::uint32_t p = failing[i];
            SCOPED_TRACE("position " + std::to_string(p));
            EXPECT_EQ(HasInk(cells[i]), c.bFallback);
            EXPECT_TRUE(Holds(report.aLackingPositions, p));
            EXPECT_EQ(Holds(report.aFallbackPositions, p), c.bFallback);
            EXPECT_EQ(Holds(report.aEmptyPositions, p), !c.bFallback);
        }
        // Only the positions drawn are planned, and each is told once:
        // drawn by one face, or empty.
        EXPECT_EQ(DrawnByFaces(report) + report.nEmpty, failing.size());
        EXPECT_EQ(report.nChosenLacks, report.aLackingPositions.size());
        EXPECT_EQ(report.nEmpty, report.aEmptyPositions.size());
        // What the chosen face lacks but draws from an equivalent is its own.
        EXPECT_EQ(report.aEquivalents.size() + report.aFallbackPositions.size() + report.nEmpty,
                  report.nChosenLacks);
        EXPECT_EQ(report.aFaces[0].nPositions + report.nChosenLacks,
                  failing.size() + report.aEquivalents.size());
        if (!c.bFallback) {
            EXPECT_EQ(report.aFaces.size(), 1u);
        }
    }
}

// A list of only the characters whose glyphs fail when drawn: the plan finds
// them all in the chosen face and needs no stand-in, yet one must be at hand
// when they are drawn.
TEST(DrawTimeFallback, AStandInIsAtHandWhenThePlanNeededNone) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());
    const std::vector<char16_t> all = TraditionalList();
    std::vector<char16_t> units;
    for (std::uint32_t p : FailingPositions(face, all)) units.push_back(all[p]);
    ASSERT_FALSE(units.empty());

    GlyphRenderOptions options = DamagedFace(face, true);
    CGlyphSource planner;
    ASSERT_TRUE(planner.Open(options.fit.nFaceSize, options.eHinting, false).ok());
    FaceLocation chosen;
    ASSERT_TRUE(OpenChosenFace(options, planner, chosen).ok());
    std::vector<PositionPlan> plan;
    GlyphCoverageReport planned;
    ASSERT_TRUE(PlanPositions(options, chosen, units, planner, plan, planned).ok());
    ASSERT_EQ(planned.nChosenLacks, 0u);
    ASSERT_EQ(planned.aFaces.size(), 1u);

    std::vector<std::uint32_t> positions(units.size());
    std::iota(positions.begin(), positions.end(), 0u);
    std::vector<Bytes> cells;
    GlyphCoverageReport report;
    ASSERT_TRUE(
        RenderListCells(options, units, GAME_SHEET_GEOMETRY, positions, cells, report).ok());
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_TRUE(HasInk(cells[i])) << "position " << i;
    EXPECT_EQ(report.nChosenLacks, units.size());
    EXPECT_EQ(report.nEmpty, 0u);
    EXPECT_EQ(report.nRenderFailures, units.size());
    ASSERT_EQ(report.aFaces.size(), 2u);
    EXPECT_EQ(report.aFaces[0].nPositions, 0u);
    EXPECT_EQ(report.aFaces[1].nPositions, units.size());
    EXPECT_FALSE(report.aFaces[1].face.SameFace(chosen));
}

TEST(DrawTimeFallback, SheetsAndCountsAreTheSameWhateverTheThreadCount) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    ASSERT_TRUE(list);
    struct Drawn {
        std::vector<Bytes> sheets;
        GlyphCoverageReport report;
    };
    auto draw = [&](unsigned threads) {
        Drawn drawn;
        auto keep = [&](const DrawnSheet& sheet) {
            // Sheets come from several threads; each index is its own slot.
            drawn.sheets[sheet.nIndex].assign(sheet.pixels.begin(), sheet.pixels.end());
            return Status::Success();
        };
        drawn.sheets.resize(SheetLayout::SheetCount(std::uint32_t(list->size() / 2)));
        EXPECT_TRUE(DrawGlyphSheets(DamagedFace(face, true, threads), *list, GAME_SHEET_GEOMETRY,
                                    keep, drawn.report)
                        .ok());
        return drawn;
    };
    const Drawn one = draw(1), many = draw(5);
    ASSERT_GT(one.report.nRenderFailures, 0u);
    EXPECT_TRUE(one.sheets == many.sheets);
    EXPECT_EQ(one.report.aRenderFailedPositions, many.report.aRenderFailedPositions);
    EXPECT_EQ(one.report.aFallbackPositions, many.report.aFallbackPositions);
    EXPECT_EQ(one.report.aEmptyPositions, many.report.aEmptyPositions);
    ASSERT_EQ(one.report.aFaces.size(), many.report.aFaces.size());
    for (std::size_t f = 0; f < one.report.aFaces.size(); ++f)
        EXPECT_EQ(one.report.aFaces[f].nPositions, many.report.aFaces[f].nPositions);
}

// A stand-in that has none of the characters the chosen face lacks fills no
// gap: the plan does not keep it, so the faces it opened are the faces it
// reports, in that order.
TEST(FacePlan, AStandInThatFillsNoGapIsNotKept) {
    FaceLocation latin;
    if (!FindTestFace("DejaVu Sans", latin) || !FindTestFace("DejaVu Serif", latin))
        GTEST_SKIP() << "the DejaVu faces are not installed here";
    GlyphRenderOptions options;
    options.strFaceName = "DejaVu Sans";
    options.strFallbackFamily = "DejaVu Serif";  // no ideographs either
    const std::vector<char16_t> units = {u'A', u'字', u'形', u'b'};
    CGlyphSource planner;
    ASSERT_TRUE(planner.Open(options.fit.nFaceSize, options.eHinting, false).ok());
    FaceLocation chosen;
    ASSERT_TRUE(OpenChosenFace(options, planner, chosen).ok());
    std::vector<PositionPlan> plan;
    GlyphCoverageReport report;
    ASSERT_TRUE(PlanPositions(options, chosen, units, planner, plan, report).ok());
    EXPECT_EQ(report.nEmpty, 2u);
    ASSERT_EQ(report.aFaces.size(), 1u);
    EXPECT_EQ(planner.FaceCount(), report.aFaces.size());
}

// A glyph that fails when drawn falls to the faces after its own only where
// they have the character: a stand-in without it draws nothing there (not
// its box for a missing glyph), and the position counts as empty.
TEST(DrawTimeFallback, AStandInWithoutTheCharacterDrawsNothingForIt) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation latin;
    if (!FindTestFace("DejaVu Sans", latin)) GTEST_SKIP() << "DejaVu Sans is not installed here";
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());
    const std::vector<char16_t> units = TraditionalList();
    const std::vector<std::uint32_t> failing = FailingPositions(face, units);
    ASSERT_FALSE(failing.empty());
    GlyphRenderOptions options = DamagedFace(face, true);
    options.strFallbackFamily = "DejaVu Sans";  // no ideographs
    std::vector<Bytes> cells;
    GlyphCoverageReport report;
    ASSERT_TRUE(RenderListCells(options, units, GAME_SHEET_GEOMETRY, failing, cells, report).ok());
    for (std::size_t i = 0; i < failing.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(failing[i]));
        EXPECT_FALSE(HasInk(cells[i]));
        EXPECT_TRUE(Holds(report.aEmptyPositions, failing[i]));
    }
}

// The drawing plans by glyph index alone; a glyph that then cannot be loaded
// at all is found when drawn and ends where a plan that loads every glyph
// puts it: with the chosen face's equivalent or a stand-in, counted as
// lacking from the face, not as failing when drawn.
TEST(DrawTimeFallback, AnUnreadableGlyphEndsWhereALoadingPlanPutsIt) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());
    const std::vector<char16_t> units = TraditionalList();
    GlyphRenderOptions options = DamagedFace(face, true);

    CGlyphSource planner;
    ASSERT_TRUE(planner.Open(options.fit.nFaceSize, options.eHinting, false).ok());
    FaceLocation chosen;
    ASSERT_TRUE(OpenChosenFace(options, planner, chosen).ok());
    std::vector<PositionPlan> plan;
    GlyphCoverageReport loading;
    ASSERT_TRUE(PlanPositions(options, chosen, units, planner, plan, loading).ok());
    ASSERT_GT(loading.nChosenLacks, 1000u) << "the damaged copy no longer has unreadable glyphs";

    GlyphCoverageReport drawn;
    ASSERT_TRUE(MeasureGlyphFit(options, units, GAME_SHEET_GEOMETRY, drawn).ok());
    auto without = [&](const std::vector<std::uint32_t>& positions) {
        std::vector<std::uint32_t> left;
        std::set_difference(positions.begin(), positions.end(),
                            drawn.aRenderFailedPositions.begin(),
                            drawn.aRenderFailedPositions.end(), std::back_inserter(left));
        return left;
    };
    EXPECT_EQ(without(drawn.aLackingPositions), loading.aLackingPositions);
    EXPECT_EQ(without(drawn.aFallbackPositions), loading.aFallbackPositions);
    EXPECT_EQ(without(drawn.aEmptyPositions), loading.aEmptyPositions);
    ASSERT_EQ(drawn.aEquivalents.size(), loading.aEquivalents.size());
    for (std::size_t i = 0; i < drawn.aEquivalents.size(); ++i) {
        EXPECT_EQ(drawn.aEquivalents[i].nPosition, loading.aEquivalents[i].nPosition);
        EXPECT_EQ(drawn.aEquivalents[i].pEquivalent, loading.aEquivalents[i].pEquivalent);
    }
}
