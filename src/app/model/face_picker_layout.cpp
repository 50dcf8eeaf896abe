/*
 * Computes the picker's window size and the rectangles of its parts from the text sizes a toolkit
 * measured. It first adds up the heights that cannot shrink and the least width the captions need,
 * then settles the client size against the screen's free area less the window frame, and shares
 * the remaining height between list and preview. The parts are then placed from top to bottom with
 * a running y. Part rectangles are relative to the client area, while the window rectangle lies on
 * the screen and includes the frame.
 */
#include "app/model/face_picker_layout.h"

#include <algorithm>
#include <cmath>

#include "app/model/access_keys.h"
#include "app/model/face_picker.h"
#include "app/model/window_placement.h"
#include "support/texts.h"

namespace {

// The designed distances, at scale 1.
constexpr int kMargin = 10;
constexpr int kGap = 8;
constexpr int kSmallGap = 4;
constexpr int kNumberBoxWidth = 70;  // "64" with the arrows beside it
constexpr int kCheckSide = 16;
constexpr int kButtonPadding = 24;
constexpr int kButtonMinWidth = 80;
constexpr int kMinListWidth = 260;
// Under this a large face is cut at the preview's bottom, but still shown.
constexpr int kMinPreviewHeight = 36;

// Scales one designed distance at a time and rounds it to whole pixels: at 1.25 the gap of 8
// becomes 10 and the margin of 10 becomes 13. Sums must therefore be built from scaled parts, not
// scaled as a whole, or they would miss the placed parts by a pixel. A scale of zero or less
// counts as 1.
class CScaled {
  public:
    explicit CScaled(double scale) : m_dScale(scale > 0 ? scale : 1.0) {}
    int operator()(int designed) const { return int(std::lround(designed * m_dScale)); }

  private:
    double m_dScale;
};

}  // namespace

// The access key is added after Localize, so the lookup gets the plain caption. The list, the size
// box and the preview fall to the default and have no caption.
std::string FacePickerCaption(PickerPart part) {
    auto keyed = [](const char* caption, char key) {
        return WithAccessKey(Localize(caption), key);
    };
    switch (part) {
        case PickerPart::kHeading:
            return keyed(FACE_PICKER_HEADING, 'L');
        case PickerPart::kSizeLabel:
            return keyed(FACE_PICKER_SIZE_LABEL, 'S');
        case PickerPart::kBold:
            return keyed(FACE_PICKER_BOLD_LABEL, 'B');
        case PickerPart::kFileButton:
            return keyed(FACE_PICKER_FILE_BUTTON, 'U');
        case PickerPart::kOk:
            return keyed(FACE_PICKER_OK_BUTTON, 'O');
        case PickerPart::kCancel:
            return keyed(FACE_PICKER_CANCEL_BUTTON, 'C');
        default:
            return std::string();
    }
}

FacePickerLayout LayOutFacePicker(const FacePickerMeasures& m, const FacePickerScreen& screen) {
    const CScaled s(m.dScale);
    const int margin = s(kMargin), gap = s(kGap), small = s(kSmallGap);
    // A toolkit that reports no line height still gets rows of at least one pixel plus padding.
    const int line = std::max(m.nLineHeight, 1);
    const int editHeight = line + s(8);
    const int buttonHeight = line + s(12);
    const int checkSide = s(kCheckSide);
    const int headingHeight = std::max(m.heading.nHeight, line);
    const int rowHeight =
        std::max({editHeight, m.sizeLabel.nHeight, m.boldCaption.nHeight, checkSide});
    auto buttonWidth = [&](SceneSize caption) {
        return std::max(caption.nWidth + s(kButtonPadding), s(kButtonMinWidth));
    };
    const int fileWidth = buttonWidth(m.fileCaption);
    const int okWidth = buttonWidth(m.okCaption);
    const int cancelWidth = buttonWidth(m.cancelCaption);
    const int boldWidth = checkSide + small + m.boldCaption.nWidth;

    // This sum and the next repeat the horizontal steps used when placing the parts below; a
    // change to a gap there has to be made here too, or parts may overlap at the least width.
    const int optionsWidth = m.sizeLabel.nWidth + small + s(kNumberBoxWidth) + 2 * gap + boldWidth;
    const int buttonsWidth = fileWidth + 2 * gap + okWidth + gap + cancelWidth;
    const int minWidth = 2 * margin + std::max({optionsWidth, buttonsWidth, s(kMinListWidth)});
    // Everything but the list and the preview.
    const int fixedHeight =
        2 * margin + headingHeight + small + gap + rowHeight + gap + gap + buttonHeight;
    const int minList = std::max(m.nListRowHeight, line) + s(4);
    const int maxPreview = s(FACE_PICKER_MAX_POINTS + 8);
    const int minPreview = s(kMinPreviewHeight);

    FacePickerLayout layout;
    const int roomWidth = screen.workArea.nWidth - screen.frame.nWidth;
    const int roomHeight = screen.workArea.nHeight - screen.frame.nHeight;
    int width = std::max(s(FACE_PICKER_WIDTH), minWidth);
    // A narrow screen shrinks the window only down to minWidth; beyond that the window stays wider
    // than the room and bFits turns false.
    if (width > roomWidth) width = std::max(roomWidth, minWidth);
    int height = std::max(s(FACE_PICKER_HEIGHT), fixedHeight + minList + maxPreview);
    int preview = maxPreview;
    if (height > roomHeight) {
        // The list gives up rows first, down to one; then the preview its room.
        const int room = roomHeight - fixedHeight;
        // Example at scale 1 with fixedHeight 128 and minList 44: a roomHeight of 400 leaves 272,
        // so the preview keeps its full 72 and the list gets 200. With 220 there are 92 left: the
        // list is down to 44 and the preview to 48. With 200 both stop at their minimum, 44 and
        // 36, and the height of 208 exceeds the room.
        preview = std::clamp(room - minList, minPreview, maxPreview);
        height = fixedHeight + std::max(room - preview, minList) + preview;
    }
    // The list takes what is left over, so the parts, gaps and margins add up to exactly `height`.
    const int list = height - fixedHeight - preview;
    layout.bFits = width <= roomWidth && height <= roomHeight;
    layout.client = SceneSize{width, height};

    auto place = [&](PickerPart part, SceneRect rect) { layout.parts[std::size_t(part)] = rect; };
    const int inner = width - 2 * margin;
    int y = margin;
    place(PickerPart::kHeading, SceneRect{margin, y, inner, headingHeight});
    y += headingHeight + small;
    place(PickerPart::kList, SceneRect{margin, y, inner, list});
    y += list + gap;
    // Label, box and check box differ in height, so each is centred within rowHeight, the tallest
    // of them.
    place(PickerPart::kSizeLabel, SceneRect{margin, y + (rowHeight - m.sizeLabel.nHeight) / 2,
                                            m.sizeLabel.nWidth, m.sizeLabel.nHeight});
    const int boxLeft = margin + m.sizeLabel.nWidth + small;
    place(PickerPart::kSizeBox,
          SceneRect{boxLeft, y + (rowHeight - editHeight) / 2, s(kNumberBoxWidth), editHeight});
    const int boldHeight = std::max(checkSide, m.boldCaption.nHeight);
    place(PickerPart::kBold, SceneRect{boxLeft + s(kNumberBoxWidth) + 2 * gap,
                                       y + (rowHeight - boldHeight) / 2, boldWidth, boldHeight});
    y += rowHeight + gap;
    place(PickerPart::kPreview, SceneRect{margin, y, inner, preview});
    y += preview + gap;
    place(PickerPart::kFileButton, SceneRect{margin, y, fileWidth, buttonHeight});
    // Cancel and OK are placed from the right edge and the file button from the left, so extra
    // width opens up between the file button and OK.
    const int cancelLeft = width - margin - cancelWidth;
    place(PickerPart::kCancel, SceneRect{cancelLeft, y, cancelWidth, buttonHeight});
    place(PickerPart::kOk, SceneRect{cancelLeft - gap - okWidth, y, okWidth, buttonHeight});

    layout.window = CentredInArea(
        SceneSize{width + screen.frame.nWidth, height + screen.frame.nHeight}, screen.workArea);
    return layout;
}
