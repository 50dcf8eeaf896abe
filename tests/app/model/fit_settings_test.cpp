// The fitting settings in the model: defaults and ranges as on the command
// line, carried into the job; the sample drawn from the job's own cells; the
// fit note measured off the window's thread; the automatic fit's failure.
#include <gtest/gtest.h>

#include "app/model/window_model.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/sheet_geometry.h"
#include "job/demo_game.h"
#include "model_test_support.h"
#include "support/texts.h"

namespace {

constexpr int kCell = GAME_SHEET_GEOMETRY.nFontHeight;

// Runs the measurement the model asks for, as a window would.
void MeasureNow(CWindowModel& model) {
    std::optional<FitRequest> request = model.TakeFitRequest();
    ASSERT_TRUE(request.has_value());
    model.OnFitMeasured(MeasureFit(*request, SystemFileOps()));
}

// Pixels of the picture that lie outside every cell of its lines yet are
// not the background: ink that left its cell.
std::uint32_t InkOutsideCells(const LinePicture& picture) {
    const std::uint32_t m = SAMPLE_LINE_MARGIN, lineHeight = kCell + 2 * m;
    std::uint32_t stray = 0;
    for (std::uint32_t y = 0; y < picture.nHeight; ++y) {
        const std::uint32_t inLine = y % lineHeight;
        const bool cellRow = inLine >= m && inLine < m + kCell;
        for (std::uint32_t x = 0; x < picture.nWidth; ++x) {
            if (cellRow && x >= m && x < picture.nWidth - m) continue;
            const std::uint8_t* p = picture.rgb.data() + (std::size_t(y) * picture.nWidth + x) * 3;
            if (p[0] != LINE_BACKGROUND || p[1] != LINE_BACKGROUND || p[2] != LINE_BACKGROUND)
                ++stray;
        }
    }
    return stray;
}

// Pixels brighter than the background: a cell's ink.
std::uint32_t InkPixels(const LinePicture& picture) {
    std::uint32_t ink = 0;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        ink += picture.rgb[i] > LINE_BACKGROUND + 8;
    return ink;
}

class ModelFit : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_model.Start().has_value()); }

    ModelGameFolder m_game;
    CWindowModel m_model{m_game.Settings(), SystemFileOps()};
};

}  // namespace

TEST_F(ModelFit, DefaultsAreTheCommandLines) {
    EXPECT_EQ(m_model.Fit().nFaceSize, DEFAULT_FACE_SIZE);
    EXPECT_EQ(m_model.Fit().nBaselineOffset, 0);
    EXPECT_EQ(m_model.Fit().ePlacement, DEFAULT_PLACEMENT);
    EXPECT_FALSE(m_model.AutoFit());
    // Nothing to draw or measure before a face is chosen.
    EXPECT_EQ(m_model.SamplePicture().nWidth, 0u);
    EXPECT_FALSE(m_model.TakeFitRequest().has_value());
}

TEST_F(ModelFit, OutOfRangeValuesAreRefusedAndChangeNothing) {
    const int maxSize = MaxFaceSize(kCell), maxOffset = MaxBaselineOffset(kCell);
    struct Case {
        bool bSize;
        int value;
        bool accepted;
    } cases[] = {
        {true, MIN_FACE_SIZE - 1, false}, {true, MIN_FACE_SIZE, true},    {true, maxSize, true},
        {true, maxSize + 1, false},       {false, -maxOffset - 1, false}, {false, -maxOffset, true},
        {false, maxOffset, true},         {false, maxOffset + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GlyphFit before = m_model.Fit();
        Status set = c.bSize ? m_model.SetFaceSize(c.value) : m_model.SetBaselineOffset(c.value);
        EXPECT_EQ(set.ok(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(c.bSize ? m_model.Fit().nFaceSize : m_model.Fit().nBaselineOffset, c.value);
        } else {
            EXPECT_EQ(set.kind(), ErrorKind::kRefused);
            EXPECT_FALSE(set.message().empty());
            EXPECT_EQ(m_model.Fit().nFaceSize, before.nFaceSize);
            EXPECT_EQ(m_model.Fit().nBaselineOffset, before.nBaselineOffset);
        }
    }
}

TEST_F(ModelFit, TheJobGetsTheFitting) {
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    ASSERT_TRUE(m_model.SetFaceSize(28).ok());
    ASSERT_TRUE(m_model.SetBaselineOffset(-3).ok());
    m_model.SetPlacement(GlyphPlacement::PenAtLeft);
    m_model.SetBold(true);
    CWindowModel::SaveStart start = m_model.RequestSave();
    ASSERT_FALSE(start.refusal.has_value());
    EXPECT_EQ(start.settings.glyphs.strFaceName, TEST_FACE);
    EXPECT_EQ(start.settings.glyphs.fit.nFaceSize, 28);
    EXPECT_EQ(start.settings.glyphs.fit.nBaselineOffset, -3);
    EXPECT_EQ(start.settings.glyphs.fit.ePlacement, GlyphPlacement::PenAtLeft);
    EXPECT_TRUE(start.settings.glyphs.fit.bBold);
}

// The sample is the job's cells in the game's rows: every setting moves ink,
// and at the extremes no ink leaves its cell.
TEST_F(ModelFit, SampleFollowsTheFittingAndStaysInItsCells) {
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    const LinePicture first = m_model.SamplePicture();
    // Three lines; the longest has 14 characters.
    EXPECT_EQ(first.nWidth, 14u * kCell + 2 * SAMPLE_LINE_MARGIN);
    EXPECT_EQ(first.nHeight, 3u * (kCell + 2 * SAMPLE_LINE_MARGIN));
    EXPECT_EQ(InkOutsideCells(first), 0u);

    LinePicture previous = first;
    auto changed = [&](const char* what) {
        const LinePicture& now = m_model.SamplePicture();
        ASSERT_EQ(now.rgb.size(), previous.rgb.size()) << what;
        EXPECT_NE(now.rgb, previous.rgb) << what;
        EXPECT_EQ(InkOutsideCells(now), 0u) << what;
        previous = now;
    };
    ASSERT_TRUE(m_model.SetFaceSize(MaxFaceSize(kCell)).ok());
    changed("largest size");
    ASSERT_TRUE(m_model.SetBaselineOffset(MaxBaselineOffset(kCell)).ok());
    changed("lowest baseline");
    ASSERT_TRUE(m_model.SetBaselineOffset(-MaxBaselineOffset(kCell)).ok());
    changed("highest baseline");
    m_model.SetPlacement(GlyphPlacement::PenAtLeft);
    changed("pen at the left edge");
    m_model.SetBold(true);
    changed("bold at the largest size");
}

TEST_F(ModelFit, FitNoteIsMeasuredAndOldAnswersAreDropped) {
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    std::optional<FitRequest> old = m_model.TakeFitRequest();
    ASSERT_TRUE(old.has_value());
    EXPECT_FALSE(m_model.TakeFitRequest().has_value()) << "asked once per change";
    ASSERT_TRUE(m_model.SetFaceSize(24).ok());
    m_model.OnFitMeasured(MeasureFit(*old, SystemFileOps()));
    EXPECT_TRUE(m_model.FitNote().empty()) << "an answer for the old size";
    MeasureNow(m_model);
    EXPECT_FALSE(m_model.FitNote().empty());
}

// The test folder holds no game font to match: the automatic fit says so,
// turns itself off and leaves the fitting as it was; meanwhile no save starts.
TEST_F(ModelFit, AutomaticFitWithoutTheGamesFontSaysWhy) {
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    ASSERT_TRUE(m_model.SetFaceSize(30).ok());
    ASSERT_TRUE(m_model.TakeFitRequest().has_value());
    m_model.SetAutoFit(true);
    EXPECT_TRUE(m_model.AutoFitPending());
    CWindowModel::SaveStart refused = m_model.RequestSave();
    ASSERT_TRUE(refused.refusal.has_value());
    EXPECT_EQ(refused.refusal->strText, AUTO_FIT_NOT_READY);
    EXPECT_TRUE(m_model.ButtonsEnabled());

    std::optional<FitRequest> request = m_model.TakeFitRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->bAuto);
    FitResult result = MeasureFit(*request, SystemFileOps());
    EXPECT_FALSE(result.status.ok());
    m_model.OnFitMeasured(result);
    EXPECT_FALSE(m_model.AutoFit());
    EXPECT_FALSE(m_model.AutoFitPending());
    EXPECT_NE(m_model.FitNote().find("自动适配"), std::string::npos) << m_model.FitNote();
    EXPECT_EQ(m_model.Fit().nFaceSize, 30);
    EXPECT_GT(m_model.SamplePicture().nWidth, 0u);
    EXPECT_FALSE(m_model.RequestSave().refusal.has_value());
}

// On the sample game the automatic fit matches its font: the size and offset
// it picks reach the sample and the job.
TEST(ModelAutoFit, PicksTheSizeAndOffsetTheJobGets) {
    ModelGameFolder game;
    WindowSettings settings = game.Settings();
    settings.strGameFolder = game.folder() + "demo/";
    Status demo = WriteDemoGame(settings.strGameFolder, ArchiveByteOrder::Little());
    ASSERT_TRUE(demo.ok()) << demo.message();
    CWindowModel model(settings, SystemFileOps());
    ASSERT_FALSE(model.Start().has_value());
    model.ChooseFont({TEST_FACE, 240, 400, false});
    ASSERT_TRUE(model.SetFaceSize(MIN_FACE_SIZE).ok());
    ASSERT_TRUE(model.TakeFitRequest().has_value());
    const LinePicture manual = model.SamplePicture();
    model.SetAutoFit(true);
    MeasureNow(model);
    ASSERT_TRUE(model.AutoFit()) << model.FitNote();
    EXPECT_FALSE(model.AutoFitPending());
    EXPECT_GT(model.Fit().nFaceSize, MIN_FACE_SIZE);
    EXPECT_TRUE(CheckGlyphFit(model.Fit(), kCell).ok());
    EXPECT_NE(model.SamplePicture().rgb, manual.rgb);
    CWindowModel::SaveStart start = model.RequestSave();
    ASSERT_FALSE(start.refusal.has_value());
    EXPECT_EQ(start.settings.glyphs.fit.nFaceSize, model.Fit().nFaceSize);
    EXPECT_EQ(start.settings.glyphs.fit.nBaselineOffset, model.Fit().nBaselineOffset);
}

// The settings beside the fitting: refused out of their range, carried into
// the job, and the stand-in face and the hinting shown in the sample at once.
TEST_F(ModelFit, GreyLevelsPunctuationHintingAndStandInReachTheJob) {
    EXPECT_EQ(m_model.Fit().nGreyLevels, DEFAULT_GREY_LEVELS);
    EXPECT_EQ(m_model.Fit().ePunctuation, DEFAULT_PUNCTUATION);
    EXPECT_EQ(m_model.Hinting(), DEFAULT_HINTING);
    EXPECT_EQ(m_model.StandIn(), StandInFace{});
    for (int levels : {0, 4, 6, 16, 64, 256}) {
        Status set = m_model.SetGreyLevels(levels);
        EXPECT_EQ(set.kind(), ErrorKind::kRefused) << levels;
        EXPECT_EQ(m_model.Fit().nGreyLevels, DEFAULT_GREY_LEVELS);
    }
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    ASSERT_TRUE(m_model.SetGreyLevels(65).ok());
    m_model.SetPunctuation(PunctuationPlacement::Centred);
    m_model.SetHinting(HintingMode::Light);
    m_model.SetStandIn(StandInFace{false, "WenQuanYi Zen Hei"});
    CWindowModel::SaveStart start = m_model.RequestSave();
    ASSERT_FALSE(start.refusal.has_value());
    EXPECT_EQ(start.settings.glyphs.fit.nGreyLevels, 65);
    EXPECT_EQ(start.settings.glyphs.fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(start.settings.glyphs.eHinting, HintingMode::Light);
    EXPECT_TRUE(start.settings.glyphs.bFallback);
    EXPECT_EQ(start.settings.glyphs.strFallbackFamily, "WenQuanYi Zen Hei");
}

TEST_F(ModelFit, NoStandInFaceLeavesTheFacesGapsEmptyInTheSampleAndSaysSo) {
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    ASSERT_FALSE(m_model.LackingCharacters().empty()) << "the test face lacks a character";
    // The sample is drawn from the list of the player's script; take a lack of
    // that list that the face cannot draw from an equivalent of its own.
    std::string text;
    for (const LackingCharacter& c : m_model.LackingCharacters())
        if (c.bTraditional == (CurrentTextLanguage() == TextLanguage::kTraditional) &&
            c.pEquivalent == nullptr) {
            text = CodeUnitText(c.cUnit);
            break;
        }
    ASSERT_FALSE(text.empty());
    m_model.SetSampleText(text);
    EXPECT_EQ(m_model.SampleNote(), "") << "the list has it; the face does not";
    const LinePicture filled = m_model.SamplePicture();
    EXPECT_EQ(filled.nWidth, kCell + 2 * SAMPLE_LINE_MARGIN);
    EXPECT_GT(InkPixels(filled), 0u) << "a stand-in face draws it";
    const std::string automaticNote = m_model.CoverageNote();

    m_model.SetStandIn(StandInFace{true, "ignored"});
    EXPECT_EQ(m_model.StandIn(), (StandInFace{true, ""}));
    EXPECT_EQ(InkPixels(m_model.SamplePicture()), 0u) << "the game's cell stays empty";
    EXPECT_NE(m_model.CoverageNote(), automaticNote);
    EXPECT_NE(m_model.CoverageNote().find("不用后备字体"), std::string::npos)
        << m_model.CoverageNote();
    EXPECT_EQ(m_model.FaceLine().find("补上"), std::string::npos) << m_model.FaceLine();
    CWindowModel::SaveStart start = m_model.RequestSave();
    ASSERT_FALSE(start.refusal.has_value());
    EXPECT_FALSE(start.settings.glyphs.bFallback);
}

// A stand-in face kept from an earlier save and removed since is named in
// the coverage note, not passed over in silence.
TEST_F(ModelFit, AStandInFaceNoLongerInstalledIsNamed) {
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    m_model.SetStandIn(StandInFace{false, "Typekiln Test Removed Face"});
    EXPECT_EQ(m_model.CoverageNote(),
              "找不到后备字体：Typekiln Test Removed Face，请换一个后备字体。");
    m_model.SetStandIn(StandInFace{});
    EXPECT_EQ(m_model.CoverageNote().find("找不到后备字体"), std::string::npos);
}

TEST_F(ModelFit, HintingShowsInTheSampleWhereThePlatformFollowsIt) {
    if (!HINTING_TAKES_EFFECT) GTEST_SKIP() << "GDI fits outlines its own way";
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    const LinePicture hinted = m_model.SamplePicture();
    m_model.SetHinting(HintingMode::None);
    EXPECT_NE(m_model.SamplePicture().rgb, hinted.rgb);
}

// The player's own text in the game's cells: one cell per character, a
// character the list lacks an empty cell and named in the note.
TEST_F(ModelFit, ThePlayersOwnTextIsDrawnInTheGamesCells) {
    // Typed before a face is chosen: the note already tells about it.
    m_model.SetSampleText("永\xF0\x9F\x98\x80");
    EXPECT_EQ(m_model.SampleNote(), "字表里没有这些字，画成空格：\xF0\x9F\x98\x80");
    EXPECT_EQ(m_model.SamplePicture().nWidth, 0u);
    m_model.ChooseFont({TEST_FACE, 240, 400, false});
    ASSERT_TRUE(m_model.TakeFitRequest().has_value());
    const LinePicture own = m_model.SamplePicture();
    // 永, then the other character as an empty cell.
    EXPECT_EQ(own.nWidth, 2 * kCell + 2 * SAMPLE_LINE_MARGIN);
    EXPECT_EQ(own.nHeight, kCell + 2 * SAMPLE_LINE_MARGIN);
    EXPECT_GT(InkPixels(own), 0u);
    EXPECT_EQ(InkOutsideCells(own), 0u);
    m_model.SetSampleText("永");
    EXPECT_FALSE(m_model.TakeFitRequest().has_value()) << "the fit is measured on the list";
    EXPECT_EQ(m_model.SampleNote(), "");
    EXPECT_EQ(m_model.SamplePicture().nWidth, kCell + 2 * SAMPLE_LINE_MARGIN);
    // Emptied, the sentence is back.
    m_model.SetSampleText("");
    EXPECT_EQ(m_model.SamplePicture().nWidth, 14u * kCell + 2 * SAMPLE_LINE_MARGIN);
    EXPECT_EQ(m_model.SampleNote(), "");
}
