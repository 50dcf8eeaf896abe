// What the main window shows, as one value: every text, the picture and the
// controls' places, with rectangles in window pixels at the designed size,
// colours and the font each text is drawn in. The controller composes it
// (texts measured by the toolkit's own measure, broken into lines and
// shortened with an ellipsis where they would leave their room); a toolkit
// only turns it into its drawing calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/model/font_choice.h"
#include "app/model/progress_display.h"
#include "app/model/scene_control_ids.h"
#include "font/drawing/line_preview.h"

struct SceneRect {
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    int Right() const { return nLeft + nWidth; }
    int Bottom() const { return nTop + nHeight; }
    bool operator==(const SceneRect&) const = default;
};

struct SceneSize {
    int nWidth = 0, nHeight = 0;
};

// The fonts a scene's texts use.
enum class SceneFont {
    kDefault,  // DefaultTextFont(): the progress line, its step, quips
    kSample,   // WindowScene::sampleFont: the sample text
    kNote,     // the window's interface face at SCENE_NOTE_PIXELS: labels and notes
};
constexpr int SCENE_NOTE_PIXELS = 15;

struct SceneItem {
    enum class Kind {
        kBackground,  // the background picture, outlined
        kPicture,     // WindowScene::picture, pixel for pixel
        kText,
        kControl,  // where a toolkit puts the control nControlId; nothing is drawn
        // A frame around the row of the control nControlId, which has the
        // keyboard focus: drawn in the item's colour, one pixel wide, so
        // that the focus shows on a check box without a caption of its own.
        kFocus,
    };
    Kind kind = Kind::kText;
    SceneRect rect;
    // In the player's script, one line per "\n": a toolkit draws the lines
    // as they are and never wraps them again.
    std::string strText;
    SceneFont font = SceneFont::kNote;
    Rgb colour{255, 255, 255};
    // kControl: the control's id; kText: an id for a text that takes a
    // click (IDC_GAME_FOLDER_LINE), else 0.
    int nControlId = 0;
};

struct WindowScene {
    int nWidth = 0, nHeight = 0;
    CellFont sampleFont;
    LinePicture picture;
    std::vector<SceneItem> items;  // in drawing order
};

// The size `text` takes in `font`: wrapped at `wrapWidth` when it is above
// 0, else one line per "\n". The toolkit's own measure.
using MeasureText =
    std::function<SceneSize(SceneFont font, const std::string& text, int wrapWidth)>;

// The window's size in pixels at the designed size: the background picture.
constexpr int SCENE_WIDTH = 1024;
constexpr int SCENE_HEIGHT = 576;
// The fitting controls' parts, as both toolkits place them.
constexpr int SCENE_NUMBER_BOX_WIDTH = 70;
constexpr int SCENE_CHECK_BOX_SIDE = 18;
constexpr int SCENE_LABEL_GAP = 6;
// The line naming the game folder, at the window's top left; a click on it
// picks another folder (CWindowController::OnPickGameFolder).
constexpr int GAME_FOLDER_LINE_LEFT = 30;
constexpr int GAME_FOLDER_LINE_TOP = 6;
constexpr int GAME_FOLDER_LINE_RIGHT = 604;
constexpr const char* GAME_FOLDER_LINE_LABEL = "游戏文件夹：";
constexpr const char* GAME_FOLDER_LINE_HINT = "（点此更换）";

// The three buttons at the window's top right, right of the folder line:
// "套用字体包…" (CWindowController::OnApplyPack) and the recipe's two
// commands (recipe_choice.h).
constexpr int APPLY_PACK_LEFT = 612;
constexpr int APPLY_PACK_TOP = 4;
constexpr int APPLY_PACK_WIDTH = 130;
constexpr int APPLY_PACK_HEIGHT = 24;
constexpr int RECIPE_BUTTONS_TOP = APPLY_PACK_TOP;
constexpr int RECIPE_BUTTON_WIDTH = APPLY_PACK_WIDTH;
constexpr int RECIPE_BUTTON_HEIGHT = APPLY_PACK_HEIGHT;
constexpr int EXPORT_RECIPE_LEFT = 748;
constexpr int IMPORT_RECIPE_LEFT = 884;

// The item of the game folder's line, or null when the scene has none.
const SceneItem* GameFolderLine(const WindowScene& scene);
// Whether (x, y), in the scene's pixels, is on the game folder's line.
bool OnGameFolderLine(const WindowScene& scene, double x, double y);

// `text` as it fits into `room` (wrapped at `wrapWidth` when above 0): whole,
// or its longest start that fits with an ellipsis. `bounds` gets the size it
// takes.
std::string ShortenToFit(const MeasureText& measure, SceneFont font, const std::string& text,
                         SceneSize room, int wrapWidth, SceneSize& bounds);

// The line that says what the game folder holds (see
// CWindowModel::FolderStateLine), under the button column: broken into
// lines, and, too long for its room, cut in its middle so that what the
// folder holds and what can be done about it stay whole.
SceneItem FolderStateItem(const std::string& line, const MeasureText& measure);

class CWindowModel;

// The scene for the model's state.
WindowScene ComposeScene(const CWindowModel& model, const MeasureText& measure);
