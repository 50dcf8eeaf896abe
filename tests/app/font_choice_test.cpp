// Font choice in the window: the chooser's start font as a Qt font, the
// preview font's cell, one preview at a time, and the coverage note.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "app/window/font_preview.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"
#include "font/typeface/face_lookup.h"

TEST(PreviewRules, CellHeightIsAscentPlusDescent) {
    // The height asked for is the whole cell, not a point size; the metrics may differ from it by
    // up to 1 because a face's ascent and descent need not add up exactly.
    for (int height : {12, 24, 40}) {
        QFont font = MakeCellHeightFont(QString::fromUtf8(TEST_FACE), height, 400);
        QFontMetricsF metrics(font);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1.0) << height;
    }
}

TEST(PreviewRules, DefaultFaceNameFindsAnInstalledKaiFace) {
    QString family = ResolveQtFamily(DEFAULT_FACE_NAME);
    // Only the start of the name is compared, so any regional variant of the face will do, whereas
    // a family that is installed under its own name must come back unchanged.
    EXPECT_TRUE(family.startsWith("AR PL UKai")) << family.toStdString();
    EXPECT_EQ(ResolveQtFamily(TEST_FACE).toStdString(), TEST_FACE);
}

// Replaces the font dialog with a function that notes the font it was offered and returns
// m_nextChoice at once. A test sets m_nextChoice, calls OnChooseFont and can check the result
// straight away, without running events.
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

    // The window is built with m_boxes, so it is declared after it and is destroyed first.
    GameFolder m_game;
    CScriptedBoxes m_boxes;
    std::unique_ptr<CTypekilnDlg> m_pDialog;
    std::optional<QFont> m_nextChoice;
    std::vector<QFont> m_aOffered;
};

TEST_F(FontChoice, CancelChangesNothing) {
    m_nextChoice.reset();
    m_pDialog->OnChooseFont();
    EXPECT_FALSE(m_pDialog->Model().FontChosen());
    EXPECT_EQ(m_pDialog->SampleFont(), m_pDialog->DefaultFont());
    EXPECT_TRUE(m_pDialog->Model().FaceName().empty());
    EXPECT_TRUE(m_pDialog->CoverageText().empty());
}

// The style carries over from one choice to the next, but the face and size do not: after
// WenQuanYi Zen Hei at 12 points the second offer is again the default face at 24. The second
// choice is made only to record that offer.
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

// The expected cell is the chosen size, 9 for 9 and 11 for 11, except that 10 gives 24. Weight 700
// is previewed at 550 and 300 at 400. All cases run in one window, so each preview must also
// replace the one before it.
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
        EXPECT_TRUE(m_pDialog->Model().FontChosen());
        EXPECT_EQ(m_pDialog->Model().FaceName(), c.family);
        const QFont& preview = m_pDialog->SampleFont();
        EXPECT_EQ(preview.family().toStdString(), c.family);
        EXPECT_EQ(preview.weight(), c.previewWeight);
        EXPECT_FALSE(preview.italic()) << "only the face, size and weight carry over";
        QFontMetricsF metrics(preview);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), c.cellHeight, 1.0) << c.family;
        EXPECT_FALSE(m_pDialog->CoverageText().empty());
    }
}
