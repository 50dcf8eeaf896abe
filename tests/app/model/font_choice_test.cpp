// Font choice in the model: the chooser's start font, the preview's size and
// weight, the face name, and the coverage note.
#include "app/model/font_choice.h"

#include <gtest/gtest.h>

#include "app/model/face_coverage.h"
#include "app/model/window_model.h"
#include "font/typeface/face_lookup.h"
#include "model_test_support.h"
#include "support/path_text.h"
#include "support/texts.h"

// The expected pixels are the size in tenths divided by ten, rounded down, except that a result of
// 10 becomes 24. So 99 gives 9 and 110 gives 11, while 100, 105 and 109 all give 24; the cases sit
// on both sides of that step.
TEST(PreviewRules, HeightFromTheChosenSize) {
    struct Case {
        int tenths, pixels;
    } cases[] = {{90, 9},   {95, 9},   {99, 9},   {100, 24}, {105, 24},
                 {109, 24}, {110, 11}, {120, 12}, {240, 24}, {725, 72}};
    for (const Case& c : cases) EXPECT_EQ(PreviewPixelHeight(c.tenths), c.pixels) << c.tenths;
}

// Two weights come out: anything up to 400 is raised or kept at 400, anything above becomes 550.
// The pair 400 and 401 pins the boundary.
TEST(PreviewRules, WeightAboveRegularBecomes550) {
    struct Case {
        int weight, preview;
    } cases[] = {{0, 400}, {100, 400}, {400, 400}, {401, 550}, {500, 550}, {700, 550}, {900, 550}};
    for (const Case& c : cases) EXPECT_EQ(PreviewWeight(c.weight), c.preview) << c.weight;
}

// A bracketed part is cut only at the end of the name, together with the space before it; one in
// the middle stays. Surrounding blanks are trimmed, and an empty name stays empty.
TEST(PreviewRules, FaceNameDropsTheFoundry) {
    struct Case {
        const char* family;
        const char* face;
    } cases[] = {{"AR PL UKai TW", "AR PL UKai TW"},
                 {"AR PL UKai TW [arphic]", "AR PL UKai TW"},
                 {"  楷体 ", "楷体"},
                 {"Name [with] inside", "Name [with] inside"},
                 {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(FaceNameOf(c.family), c.face) << c.family;
}

class ModelFontChoice : public ::testing::Test {
  protected:
    // Start returns a value when something went wrong; the fatal assertion here then keeps the
    // test body from running on a model that did not start.
    void SetUp() override { ASSERT_FALSE(m_model.Start().has_value()); }

    // Declared before the model because members are built in this order and the model's
    // initializer calls Settings() on it; it also outlives the model on destruction.
    ModelGameFolder m_game;
    CWindowModel m_model{m_game.Settings(), SystemFileOps()};
};

TEST_F(ModelFontChoice, NothingChosenAtFirst) {
    EXPECT_FALSE(m_model.FontChosen());
    EXPECT_TRUE(m_model.FaceName().empty());
    EXPECT_TRUE(m_model.CoverageNote().empty());
    // The sample font is usable before any choice: it falls back to the default face at 24 pixels
    // and regular weight.
    EXPECT_EQ(m_model.SampleFont(), (CellFont{"楷体", 24, 400}));
}

TEST_F(ModelFontChoice, ChooserOpensAtTheDefaultFaceAnd24PointsKeepingTheStyle) {
    FontDescription first = m_model.ChooserStart();
    EXPECT_EQ(first, (FontDescription{"楷体", 240, 400, false}));
    // The sizes 120, 110 and 90 all differ from the expected 240, so a remembered size would show.
    // The plain choice in the middle makes the style change between calls, so the final bold
    // italic must come from the last one.
    m_model.ChooseFont({"WenQuanYi Zen Hei", 120, 700, true});
    m_model.ChooseFont({TEST_FACE, 110, 400, false});
    m_model.ChooseFont({"WenQuanYi Zen Hei", 90, 700, true});
    // The last choice's bold italic is preselected; face and size are not.
    EXPECT_EQ(m_model.ChooserStart(), (FontDescription{"楷体", 240, 700, true}));
}

TEST_F(ModelFontChoice, PreviewFollowsTheLatestChoice) {
    // All cases run on one model, so each choice must fully replace the one before. The last case
    // combines three rules: the bracketed foundry is dropped, 110 tenths become 11 pixels, and
    // weight 300 is raised to 400.
    struct Case {
        FontDescription chosen;
        CellFont preview;
    } cases[] = {
        {{TEST_FACE, 100, 700, true}, {TEST_FACE, 24, 550}},
        {{"WenQuanYi Zen Hei", 90, 400, true}, {"WenQuanYi Zen Hei", 9, 400}},
        {{std::string(TEST_FACE) + " [arphic]", 110, 300, false}, {TEST_FACE, 11, 400}},
    };
    for (const Case& c : cases) {
        m_model.ChooseFont(c.chosen);
        EXPECT_TRUE(m_model.FontChosen());
        EXPECT_EQ(m_model.FaceName(), c.preview.strFamily);
        EXPECT_EQ(m_model.SampleFont(), c.preview);
        EXPECT_FALSE(m_model.CoverageNote().empty());
    }
}

TEST(FaceCoverage, NotesSayWhatIsLackingFromBothListsAndWhoFillsIt) {
    // Left at its defaults, with bFaceFound false, this yields the note about a missing file. The
    // summaries below are copies of earlier ones with a few fields changed, so their order
    // matters.
    FaceCoverageSummary missing;
    FaceCoverageSummary unreadable;
    unreadable.bFaceFound = true;
    FaceCoverageSummary full = unreadable;
    full.bReadable = true;
    FaceCoverageSummary filled = full;
    // Lacking characters with nEmpty at 0 count as wholly filled, so the note names the fillers
    // and mentions no gaps.
    filled.traditional.nLacking = 12;
    filled.simplified.nLacking = 7;
    filled.aFillers = {{"A Face", 10}, {"B Face", 2}};
    FaceCoverageSummary partly = filled;
    partly.aFillers = {{"A Face", 9}};
    // Of the 12 lacking traditional characters the filler draws 9 and 3 stay empty. The note then
    // gives both lists' empty counts, even the simplified 0.
    partly.traditional.nEmpty = 3;
    FaceCoverageSummary simplifiedOnly = full;
    simplifiedOnly.simplified.nLacking = 2;
    simplifiedOnly.simplified.nEmpty = 2;
    FaceCoverageSummary none = full;
    none.traditional.nLacking = 5;
    none.traditional.nEmpty = 5;
    // Drawn from the face's own equivalents: never named as a stand-in's.
    FaceCoverageSummary own = full;
    // One equivalent in each list makes the 2 in the note; the other 46 of the 47 simplified
    // characters stay empty, as there is no filler.
    own.traditional.nLacking = own.traditional.nEquivalent = 1;
    own.simplified.nLacking = 47;
    own.simplified.nEquivalent = 1;
    own.simplified.nEmpty = 46;
    FaceCoverageSummary ownOnly = own;
    // Lacking now equals equivalent in both lists, so nothing is left for another face and the
    // note says none is used.
    ownOnly.simplified.nLacking = 1;
    ownOnly.simplified.nEmpty = 0;
    FaceCoverageSummary ownAndFilled = own;
    // A filler is named even with a position count of 0; here it is the simplified gaps that it
    // closes.
    ownAndFilled.aFillers = {{"A Face", 0}};
    ownAndFilled.simplified.nEmpty = 0;
    FaceCoverageSummary ownAndPartly = ownAndFilled;
    ownAndPartly.simplified.nEmpty = 6;
    struct Case {
        const FaceCoverageSummary& summary;
        std::string note;
    } cases[] = {
        {missing, "找不到这个字体的文件，不能用它生成字库，请换一个字体。"},
        {unreadable, "读不了这个字体的文件，不能用它生成字库，请换一个字体。"},
        {full, "这个字体包含繁体和简体字表里的全部字。"},
        {filled,
         "这个字体缺少繁体字表里的 12 个字、简体字表里的 7 个字，将用 A Face、B Face "
         "补上。"},
        {partly,
         "这个字体缺少繁体字表里的 12 个字、简体字表里的 7 个字，将用 A Face "
         "补上一部分，其余繁体 3 个、简体 0 个留空。"},
        {simplifiedOnly,
         "这个字体缺少繁体字表里的 0 个字、简体字表里的 2 "
         "个字，没有别的字体能补上，这些字将留空。"},
        {none,
         "这个字体缺少繁体字表里的 5 个字、简体字表里的 0 "
         "个字，没有别的字体能补上，这些字将留空。"},
        {ownOnly,
         "这个字体缺少繁体字表里的 1 个字、简体字表里的 1 "
         "个字，都用这个字体里的等同字形画，不用别的字体。"},
        {own,
         "这个字体缺少繁体字表里的 1 个字、简体字表里的 47 个字，2 "
         "个用本字体的等同字形画，其余没有别的字体能补上，将留空。"},
        {ownAndFilled,
         "这个字体缺少繁体字表里的 1 个字、简体字表里的 47 个字，2 "
         "个用本字体的等同字形画，其余将用 A Face 补上。"},
        {ownAndPartly,
         "这个字体缺少繁体字表里的 1 个字、简体字表里的 47 个字，2 "
         "个用本字体的等同字形画，其余将用 A Face 补上一部分，还有繁体 0 个、简体 6 "
         "个留空。"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutValueMarks(CoverageNote(c.summary)), c.note);
}

// The faces' names in the window's lines are the faces' own: a traditional
// window shows "文件简体宋" as it is, not as 檔案簡體宋.
TEST(FaceLines, FaceNamesAreShownAsTheyAreInEitherScript) {
    // One line is localized both ways: the words around the names change script, the names must
    // not.
    const std::string line = FaceLine("文件简体宋", true, {"简体文件黑", "Sans"});
    EXPECT_EQ(InSystemSpelling(LocalizeTo(TextLanguage::kTraditional, line)),
              "字型：文件简体宋（粗體）\n缺字由 简体文件黑、Sans 補上");
    EXPECT_EQ(InSystemSpelling(LocalizeTo(TextLanguage::kSimplified, line)),
              "字体：文件简体宋（粗体）\n缺字由 简体文件黑、Sans 补上");
    FaceCoverageSummary summary;
    summary.bFaceFound = summary.bReadable = true;
    summary.traditional.nLacking = 2;
    // Only the family is given, since the note names the filler without its count.
    summary.aFillers.push_back({"文件简体宋"});
    EXPECT_NE(InSystemSpelling(LocalizeTo(TextLanguage::kTraditional, CoverageNote(summary)))
                  .find("將用 文件简体宋 補上"),
              std::string::npos)
        << InSystemSpelling(LocalizeTo(TextLanguage::kTraditional, CoverageNote(summary)));
}

TEST(FaceCoverage, MeasuredAgainstBothLists) {
    FaceCoverageSummary summary = MeasureFaceCoverage(TEST_FACE);
    EXPECT_TRUE(summary.bFaceFound);
    EXPECT_TRUE(summary.bReadable);
    EXPECT_EQ(summary.traditional.nListPositions, 13824u);
    EXPECT_EQ(summary.simplified.nListPositions, 13824u);
    // A traditional Kai face lacks more of the simplified list than of its own.
    EXPECT_GT(summary.simplified.nLacking, summary.traditional.nLacking);
    std::uint32_t filled = 0;
    for (const auto& filler : summary.aFillers) {
        EXPECT_NE(filler.strFamily, TEST_FACE);
        filled += filler.nPositions;
    }
    // Each lacking traditional position is filled, drawn from an equivalent or empty. The fillers'
    // counts add up against the traditional list alone.
    EXPECT_EQ(filled + summary.traditional.nEquivalent + summary.traditional.nEmpty,
              summary.traditional.nLacking);
    // It draws the whole traditional list itself, the full-width macron from its own macron.
    EXPECT_EQ(summary.traditional.nEquivalent, summary.traditional.nLacking);
    EXPECT_EQ(filled, 0u);
    const auto macron = std::find_if(summary.aLacking.begin(), summary.aLacking.end(),
                                     [](const LackingCharacter& c) { return c.cUnit == 0xFFE3; });
    // Both assertions must be fatal: the lines after them dereference the iterator and then its
    // pEquivalent pointer.
    ASSERT_NE(macron, summary.aLacking.end());
    ASSERT_NE(macron->pEquivalent, nullptr);
    EXPECT_EQ(macron->pEquivalent->cStandIn, 0x00AF);
    EXPECT_NE(LackingCharactersText({*macron}).find("\t→ U+00AF ¯"), std::string::npos);

    EXPECT_FALSE(MeasureFaceCoverage("No Such Face Anywhere").bFaceFound);
}

// A face from a font file (not looked up by name): the job gets the file and
// face, the coverage note measures that face, and the chooser opens at the
// default installed face again.
TEST_F(ModelFontChoice, AFontFileFaceReachesTheJobAsTheFile) {
    FaceLocation installed;
    ASSERT_TRUE(FindFaceByName(TEST_FACE, installed).ok());
    // The family name is deliberately one that a lookup would not find, while the file is that of
    // the installed test face. A note without 找不到 therefore shows that the file was measured, not
    // the name.
    m_model.ChooseFont({"Face Only In A File", 240, 400, false},
                       FontFileFace{installed.strFile, installed.nIndex});
    EXPECT_EQ(m_model.FaceName(), "Face Only In A File");
    EXPECT_EQ(m_model.CoverageNote().find("找不到"), std::string::npos) << m_model.CoverageNote();
    CWindowModel::SaveStart start = m_model.RequestSave();
    ASSERT_FALSE(start.refusal.has_value());
    EXPECT_EQ(start.settings.glyphs.strFontFile, installed.strFile);
    // A font file can hold several faces, so the index has to travel with the path.
    EXPECT_EQ(start.settings.glyphs.nFaceIndex, installed.nIndex);
    EXPECT_EQ(m_model.ChooserStart(), (FontDescription{"楷体", 240, 400, false}));
    // An installed face chosen afterwards is looked up by its family again.
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    EXPECT_TRUE(m_model.RequestSave().settings.glyphs.strFontFile.empty());
}
