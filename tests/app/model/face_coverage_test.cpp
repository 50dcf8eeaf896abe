// The window's coverage note and its list of lacking characters, against
// what the job finds: on a damaged face, before anything is drawn, the note,
// the window's list and `fonts --missing`'s list name the same positions as
// the job's plan; only glyphs that fail when drawn are left for the job to
// find (and it counts them as lacking too).
#include "app/model/face_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "common/damaged_face.h"
#include "common/missing_characters.h"
#include "common/test_faces.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/face_plan.h"
#include "font/drawing/glyph_sheets.h"
#include "support/resources.h"

TEST(FaceCoverageNote, CountsWhatTheJobFindsBeforeDrawingOnADamagedFace) {
    TK_SKIP_WITHOUT_TEST_FACES();
#if defined(_WIN32)
    GTEST_SKIP() << "GDI names an installed face by its family, not by a damaged file to draw";
#endif
    TempDir dir;
    GlyphRenderOptions options;
    options.strFontFile = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(options.strFontFile.empty());
    CGlyphSource source;
    ASSERT_TRUE(source.Open(GAME_SHEET_GEOMETRY.nFontHeight, HintingMode::None, false).ok());
    FaceLocation face;
    ASSERT_TRUE(OpenChosenFace(options, source, face).ok());
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    ASSERT_TRUE(list && ReadCharacterList(*list, units).ok());

    GlyphCoverageReport job;
    ASSERT_TRUE(MeasureGlyphFit(options, units, GAME_SHEET_GEOMETRY, job).ok());
    ASSERT_GT(job.nChosenLacks, 1000u);
    // What the job found before drawing: lacking, less what failed when drawn.
    std::vector<std::uint32_t> planned;
    std::set_difference(job.aLackingPositions.begin(), job.aLackingPositions.end(),
                        job.aRenderFailedPositions.begin(), job.aRenderFailedPositions.end(),
                        std::back_inserter(planned));
    ASSERT_EQ(planned.size() + job.nRenderFailures, job.nChosenLacks);

    const FaceCoverageSummary summary = MeasureFaceCoverage(face);
    ASSERT_TRUE(summary.bReadable);
    EXPECT_EQ(summary.traditional.nLacking, planned.size());
    EXPECT_EQ(summary.traditional.nEmpty, job.nEmpty);
    std::vector<std::uint32_t> windowList;
    for (const LackingCharacter& c : summary.aLacking)
        if (c.bTraditional) windowList.push_back(c.nPosition);
    EXPECT_EQ(windowList, planned);

    std::vector<FaceGap> gaps;
    ASSERT_TRUE(ListLackingCharacters(face, units, gaps).ok());
    std::vector<std::uint32_t> cliList;
    for (const FaceGap& gap : gaps) cliList.push_back(gap.nPosition);
    EXPECT_EQ(cliList, planned);
    std::vector<std::string> lines;
    ASSERT_TRUE(MissingCharacterList(face, false, lines).ok());
    EXPECT_EQ(lines.size(), planned.size() + 1);
}
