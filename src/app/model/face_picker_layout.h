// Where the face picker puts its controls, for every toolkit: as large as
// designed when the screen's free area has room, else as large as that area
// allows, the list giving up rows first (it scrolls) and the preview after
// it, so that the buttons are always on screen. The labels get the width
// their text takes in the toolkit's own face, so none is wrapped or cut.
//
// Everything is in the toolkit's pixels: device pixels where the toolkit
// scales nothing itself (Win32, `dScale` the resolution over 96 dpi), the
// toolkit's own where it does (Qt, `dScale` 1 and a free area that a display
// scale of 200 % halves).
#pragma once

#include <array>
#include <string>

#include "app/model/window_scene.h"

// The picker's parts, in tab order.
enum class PickerPart {
    kHeading,
    kList,
    kSizeLabel,
    kSizeBox,  // the number with its arrows
    kBold,     // the check box with its caption
    kPreview,
    kFileButton,
    kOk,
    kCancel,
    kCount
};
constexpr std::size_t PICKER_PART_COUNT = std::size_t(PickerPart::kCount);

// What the toolkit measured, in its pixels.
struct FacePickerMeasures {
    double dScale = 1.0;
    int nLineHeight = 0;  // one line of the picker's interface face
    // One line of each caption in the interface face (as shown, access key included).
    SceneSize heading, sizeLabel, boldCaption, fileCaption, okCaption, cancelCaption;
    int nListRowHeight = 0;  // the list's tallest row
};

// The screen the picker opens on: its free area (without the task bar)
// and the frame (title bar and borders) the system puts around a window.
struct FacePickerScreen {
    SceneRect workArea;
    SceneSize frame;
};

struct FacePickerLayout {
    SceneRect window;  // the outer window, frame included, on the screen
    SceneSize client;
    std::array<SceneRect, PICKER_PART_COUNT> parts{};  // in the client area
    // False only on a screen too small for one row of the list with the
    // buttons under it; the window then starts at the free area's top left.
    bool bFits = true;

    const SceneRect& Part(PickerPart part) const { return parts[std::size_t(part)]; }
};

// The designed client size at scale 1, and the preview's height there: the
// largest face size the picker offers, with a little room.
constexpr int FACE_PICKER_WIDTH = 560;
constexpr int FACE_PICKER_HEIGHT = 540;

// A part's caption in the player's script with its access key (see
// access_keys.h): the heading's is the list's. "" for a part without one.
std::string FacePickerCaption(PickerPart part);

FacePickerLayout LayOutFacePicker(const FacePickerMeasures& measures,
                                  const FacePickerScreen& screen);
