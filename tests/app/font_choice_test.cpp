// Font choice: the dialog's start font, the preview's size and weight, one
// preview at a time, and the coverage note.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "app/window/face_coverage.h"
#include "app/window/font_preview.h"
#include "app/window/main_state.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"
#include "font/face_lookup.h"

TEST(PreviewRules, HeightFromTheChosenSize) {
    struct Case {
        int tenths, pixels;
    } cases[] = {{90, 9},   {95, 9},   {99, 9},   {100, 24}, {105, 24},
                 {109, 24}, {110, 11}, {120, 12}, {240, 24}, {725, 72}};
    for (const Case& c : cases) EXPECT_EQ(PreviewPixelHeight(c.tenths), c.pixels) << c.tenths;
}

TEST(PreviewRules, WeightAboveRegularBecomes550) {
    struct Case {
        int weight, preview;
    } cases[] = {{0, 400}, {100, 400}, {400, 400}, {401, 550}, {500, 550}, {700, 550}, {900, 550}};
    for (const Case& c : cases) EXPECT_EQ(PreviewWeight(c.weight), c.preview) << c.weight;
}

TEST(PreviewRules, CellHeightIsAscentPlusDescent) {
    for (int height : {12, 24, 40}) {
        QFont font = MakeCellHeightFont(QString::fromUtf8(TEST_FACE), height, 400);
        QFontMetricsF metrics(font);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1.0) << height;
    }
}

TEST(PreviewRules, DefaultFaceNameFindsAnInstalledKaiFace) {
    QString family = ResolveQtFamily(DEFAULT_FACE_NAME);
    EXPECT_TRUE(family.startsWith("AR PL UKai")) << family.toStdString();
    EXPECT_EQ(ResolveQtFamily(TEST_FACE).toStdString(), TEST_FACE);
}

class FontChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        m_pDialog = std::make_unique<CTypekilnDlg>(m_game.Settings(), m_boxes);
        ASSERT_TRUE(m_pDialog->OnInitDialog());
        m_pDialog->SetFontPicker(
            [this](const QFont& initial, QWidget* owner) -> std::optional<QFont> {
                m_aOffered.push_back(initial);
                EXPECT_EQ(owner, m_pDialog.get());
                return m_nextChoice;
            });
    }

    static QFont Chosen(const char* family, double points, int weight, bool italic = false) {
        QFont font(QString::fromUtf8(family));
        font.setPointSizeF(points);
        font.setWeight(static_cast<QFont::Weight>(weight));
        font.setItalic(italic);
        return font;
    }

    GameFolder m_game;
    CScriptedBoxes m_boxes;
    std::unique_ptr<CTypekilnDlg> m_pDialog;
    std::optional<QFont> m_nextChoice;
    std::vector<QFont> m_aOffered;
};

TEST_F(FontChoice, CancelChangesNothing) {
    m_nextChoice.reset();
    m_pDialog->OnChooseFont();
    EXPECT_FALSE(g_bFontChosen);
    EXPECT_FALSE(g_fontPreview.has_value());
    EXPECT_TRUE(g_strFaceName.empty());
    EXPECT_TRUE(m_pDialog->CoverageText().empty());
}

TEST_F(FontChoice, DialogOpensAtTheDefaultFaceAnd24PointsKeepingTheStyle) {
    m_nextChoice = Chosen("WenQuanYi Zen Hei", 12, 700, true);
    m_pDialog->OnChooseFont();
    m_nextChoice = Chosen(TEST_FACE, 11, 400);
    m_pDialog->OnChooseFont();
    ASSERT_EQ(m_aOffered.size(), 2u);
    for (const QFont& offered : m_aOffered) {
        EXPECT_EQ(offered.family(), ResolveQtFamily(DEFAULT_FACE_NAME));
        EXPECT_EQ(offered.pointSize(), 24);
    }
    EXPECT_EQ(m_aOffered[0].weight(), QFont::Normal);
    EXPECT_FALSE(m_aOffered[0].italic());
    // The first choice's bold italic is preselected the second time.
    EXPECT_EQ(m_aOffered[1].weight(), 700);
    EXPECT_TRUE(m_aOffered[1].italic());
}

TEST_F(FontChoice, PreviewFollowsTheLatestChoice) {
    struct Case {
        const char* family;
        double points;
        int weight;
        int cellHeight;
        int previewWeight;
    } cases[] = {
        {TEST_FACE, 10, 700, 24, 550},
        {"WenQuanYi Zen Hei", 9, 400, 9, 400},
        {TEST_FACE, 11, 300, 11, 400},
    };
    for (const Case& c : cases) {
        m_nextChoice = Chosen(c.family, c.points, c.weight, true);
        m_pDialog->OnChooseFont();
        EXPECT_TRUE(g_bFontChosen);
        EXPECT_EQ(g_strFaceName, c.family);
        ASSERT_TRUE(g_fontPreview.has_value());
        EXPECT_EQ(g_fontPreview->family().toStdString(), c.family);
        EXPECT_EQ(g_fontPreview->weight(), c.previewWeight);
        EXPECT_FALSE(g_fontPreview->italic()) << "only the face, size and weight carry over";
        QFontMetricsF metrics(*g_fontPreview);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), c.cellHeight, 1.0) << c.family;
        EXPECT_FALSE(m_pDialog->CoverageText().empty());
    }
}

TEST(FaceCoverage, NotesSayWhatIsLackingAndWhoFillsIt) {
    FaceCoverageSummary missing;
    FaceCoverageSummary unreadable;
    unreadable.bFaceFound = true;
    FaceCoverageSummary full = unreadable;
    full.bReadable = true;
    FaceCoverageSummary filled = full;
    filled.nLacking = 12;
    filled.aFillers = {{"A Face", 10}, {"B Face", 2}};
    FaceCoverageSummary partly = filled;
    partly.aFillers = {{"A Face", 9}};
    partly.nEmpty = 3;
    FaceCoverageSummary none = full;
    none.nLacking = 5;
    none.nEmpty = 5;
    struct Case {
        const FaceCoverageSummary& summary;
        std::string note;
    } cases[] = {
        {missing, "找不到这个字体的文件，不能用它生成字库，请换一个字体。"},
        {unreadable, "读不了这个字体的文件，不能用它生成字库，请换一个字体。"},
        {full, "这个字体包含字表里的全部字。"},
        {filled, "这个字体缺少字表里的 12 个字，将用 A Face、B Face 补上。"},
        {partly, "这个字体缺少字表里的 12 个字，其中 9 个将用 A Face 补上，其余 3 个留空。"},
        {none, "这个字体缺少字表里的 5 个字，没有别的字体能补上，这些字将留空。"},
    };
    for (const Case& c : cases) EXPECT_EQ(CoverageNote(c.summary), c.note);
}

TEST(FaceCoverage, MeasuredAgainstTheTraditionalList) {
    FaceCoverageSummary summary = MeasureFaceCoverage(TEST_FACE);
    EXPECT_TRUE(summary.bFaceFound);
    EXPECT_TRUE(summary.bReadable);
    EXPECT_EQ(summary.nListPositions, 13824u);
    std::uint32_t filled = 0;
    for (const auto& filler : summary.aFillers) {
        EXPECT_NE(filler.strFamily, TEST_FACE);
        filled += filler.nPositions;
    }
    EXPECT_EQ(filled + summary.nEmpty, summary.nLacking);

    EXPECT_FALSE(MeasureFaceCoverage("No Such Face Anywhere").bFaceFound);
}
