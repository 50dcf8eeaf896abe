// The face picker on the screens players have: at every display scale from
// 100 to 200 % on the common screen sizes, the picker fits the free area
// with every control inside it, the buttons on screen and the list at least
// one row high; its labels as wide as their text in the faces a Taiwanese
// and a mainland system write their dialogs in, so none wraps or is cut.
#include "app/model/face_picker_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/model/face_picker.h"
#include "support/texts.h"
#include "system_face_measure.h"

namespace {

struct Screen {
    int nWidth, nHeight;
};
constexpr Screen kScreens[] = {{1280, 800}, {1366, 768}, {1024, 768}, {1920, 1080}, {1280, 720}};
constexpr int kPercents[] = {100, 125, 150, 175, 200};

// The picker's note face at its designed 14 pixels.
constexpr int kNotePixels = 14;

// The free area of a screen with a 40-pixel task bar at the bottom, and a
// window frame of Windows 10's size, both at `scale`.
FacePickerScreen ScreenAt(Screen screen, double scale) {
    const int bar = int(std::lround(40 * scale));
    return FacePickerScreen{SceneRect{0, 0, screen.nWidth, screen.nHeight - bar},
                            SceneSize{int(std::lround(16 * scale)), int(std::lround(39 * scale))}};
}

FacePickerMeasures MeasuresIn(CSystemFaceMeasure& face, double scale) {
    const int em = int(std::lround(kNotePixels * scale));
    auto caption = [&](PickerPart part) { return face.Measure(em, FacePickerCaption(part), 0); };
    FacePickerMeasures m;
    m.dScale = scale;
    m.nLineHeight = face.Measure(em, "字", 0).nHeight;
    m.heading = caption(PickerPart::kHeading);
    m.sizeLabel = caption(PickerPart::kSizeLabel);
    m.boldCaption = caption(PickerPart::kBold);
    m.fileCaption = caption(PickerPart::kFileButton);
    m.okCaption = caption(PickerPart::kOk);
    m.cancelCaption = caption(PickerPart::kCancel);
    // A font file's row: the sample, the note and the file's path.
    m.nListRowHeight = int(std::lround((22 + 14 + 12 + 14) * scale));
    return m;
}

bool Inside(const SceneRect& inner, const SceneRect& outer) {
    return inner.nLeft >= outer.nLeft && inner.nTop >= outer.nTop &&
           inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

bool Overlap(const SceneRect& a, const SceneRect& b) {
    return a.nLeft < b.Right() && b.nLeft < a.Right() && a.nTop < b.Bottom() && b.nTop < a.Bottom();
}

}  // namespace

TEST(FacePickerLayout, FitsTheFreeAreaAtEveryScaleOnEveryScreen) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const TextLanguage before = CurrentTextLanguage();
    for (const SystemFace& system : SYSTEM_FACES) {
        SetTextLanguage(std::string(system.pszLocale) == "zh_TW" ? TextLanguage::kTraditional
                                                                 : TextLanguage::kSimplified);
        for (int percent : kPercents) {
            const double scale = percent / 100.0;
            CSystemFaceMeasure face(system.pszFamily, 1.0);
            ASSERT_TRUE(face.Found()) << system.pszFamily;
            const FacePickerMeasures measures = MeasuresIn(face, scale);
            for (const Screen& size : kScreens) {
                SCOPED_TRACE(std::string(system.pszLocale) + " " + std::to_string(size.nWidth) +
                             "x" + std::to_string(size.nHeight) + " at " + std::to_string(percent) +
                             " %");
                const FacePickerScreen screen = ScreenAt(size, scale);
                const FacePickerLayout layout = LayOutFacePicker(measures, screen);
                EXPECT_TRUE(layout.bFits);
                EXPECT_TRUE(Inside(layout.window, screen.workArea))
                    << layout.window.nLeft << "," << layout.window.nTop << " "
                    << layout.window.nWidth << "x" << layout.window.nHeight;
                EXPECT_EQ(layout.window.nWidth, layout.client.nWidth + screen.frame.nWidth);
                EXPECT_EQ(layout.window.nHeight, layout.client.nHeight + screen.frame.nHeight);
                const SceneRect client{0, 0, layout.client.nWidth, layout.client.nHeight};
                for (std::size_t i = 0; i < PICKER_PART_COUNT; ++i) {
                    const SceneRect& part = layout.parts[i];
                    EXPECT_TRUE(Inside(part, client)) << "part " << i;
                    EXPECT_GT(part.nWidth, 0) << "part " << i;
                    EXPECT_GT(part.nHeight, 0) << "part " << i;
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(Overlap(part, layout.parts[j])) << i << " over " << j;
                }
                // One row of the list at least; it scrolls for the rest.
                EXPECT_GE(layout.Part(PickerPart::kList).nHeight, measures.nListRowHeight);
                // The labels and captions whole, on one line.
                EXPECT_GE(layout.Part(PickerPart::kSizeLabel).nWidth, measures.sizeLabel.nWidth);
                EXPECT_EQ(layout.Part(PickerPart::kSizeLabel).nHeight, measures.sizeLabel.nHeight);
                EXPECT_LE(measures.sizeLabel.nHeight, measures.nLineHeight);
                for (PickerPart button :
                     {PickerPart::kFileButton, PickerPart::kOk, PickerPart::kCancel}) {
                    const SceneSize caption = face.Measure(int(std::lround(kNotePixels * scale)),
                                                           FacePickerCaption(button), 0);
                    EXPECT_GT(layout.Part(button).nWidth, caption.nWidth);
                }
                EXPECT_GE(layout.Part(PickerPart::kBold).nWidth, measures.boldCaption.nWidth);
            }
        }
    }
    SetTextLanguage(before);
}

// Where there is room, the picker has its designed size at the display's
// scale, and the list gets what the other parts leave.
TEST(FacePickerLayout, HasItsDesignedSizeWhereThereIsRoom) {
    TK_SKIP_WITHOUT_TEST_FACES();
    CSystemFaceMeasure face(kFaceUMingTW, 1.0);
    for (double scale : {1.0, 1.5}) {
        const FacePickerMeasures measures = MeasuresIn(face, scale);
        const FacePickerLayout layout =
            LayOutFacePicker(measures, ScreenAt(Screen{3840, 2160}, scale));
        EXPECT_EQ(layout.client.nWidth, int(std::lround(FACE_PICKER_WIDTH * scale)));
        EXPECT_EQ(layout.client.nHeight, int(std::lround(FACE_PICKER_HEIGHT * scale)));
        // Centred.
        EXPECT_NEAR(layout.window.nLeft * 2 + layout.window.nWidth, 3840, 1);
        EXPECT_GE(layout.Part(PickerPart::kPreview).nHeight,
                  int(std::lround((FACE_PICKER_MAX_POINTS + 8) * scale)));
    }
    // 144 dpi on a 1280 x 800 screen: shorter than designed, buttons on screen.
    const FacePickerScreen small = ScreenAt(Screen{1280, 800}, 1.5);
    const FacePickerLayout layout = LayOutFacePicker(MeasuresIn(face, 1.5), small);
    EXPECT_LT(layout.client.nHeight, int(std::lround(FACE_PICKER_HEIGHT * 1.5)));
    EXPECT_LE(layout.window.Bottom(), small.workArea.Bottom());
}
