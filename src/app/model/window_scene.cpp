#include "app/model/window_scene.h"

#include <algorithm>
#include <cctype>

#include "app/model/access_keys.h"
#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/model/window_model.h"
#include "support/path_text.h"
#include "support/texts.h"

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNoteColour{220, 220, 220};
constexpr Rgb kWaitColour{255, 224, 128};
constexpr Rgb kFocusColour{255, 224, 128};
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

// Every text reaches the screen in the player's script, with "\n" breaks
// and its paths as the system spells them.
std::string Shown(const std::string& text) {
    std::string shown = InSystemSpelling(Localize(DisplayText(text)));
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    return shown;
}

bool Fits(SceneSize size, SceneSize room) {
    return size.nWidth <= room.nWidth && size.nHeight <= room.nHeight;
}

// Lines are broken short of the room's right edge: drawn at another scale,
// a line's hinted width grows by a pixel or so every few characters.
int WrapWidth(int roomWidth) {
    return roomWidth - std::max(4, roomWidth / 25);
}

// Punctuation that never starts a line.
bool ClosesLine(const std::string& token) {
    static const char* const kClosing[] = {"，", "。", "、", "；", "：", "？", "！", "）", "」",
                                           "』", "…",  ",",  ".",  ";",  ":",  "?",  "!",  ")"};
    for (const char* closing : kClosing)
        if (token == closing) return true;
    return false;
}

// A paragraph's pieces that stay together: a run of Latin letters and
// digits, one space, or one other character.
std::vector<std::string> Tokens(const std::string& paragraph) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < paragraph.size();) {
        unsigned char c = static_cast<unsigned char>(paragraph[i]);
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        bool word = c > ' ' && c < 0x80 && std::isalnum(c);
        if (word) {
            length = 0;
            while (i + length < paragraph.size() &&
                   std::isalnum(static_cast<unsigned char>(paragraph[i + length])))
                ++length;
            // Trailing ASCII punctuation stays with its word.
            while (i + length < paragraph.size() &&
                   std::ispunct(static_cast<unsigned char>(paragraph[i + length])))
                ++length;
        }
        length = std::min(length, paragraph.size() - i);
        tokens.push_back(paragraph.substr(i, length));
        i += length;
    }
    return tokens;
}

std::string Joined(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens) text += token;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// One paragraph in lines no wider than `width`.
void BreakParagraph(const MeasureText& measure, SceneFont font, const std::string& paragraph,
                    int width, std::vector<std::string>& lines) {
    auto fits = [&](const std::vector<std::string>& tokens) {
        return measure(font, Joined(tokens), 0).nWidth <= width;
    };
    std::vector<std::string> line;
    for (const std::string& token : Tokens(paragraph)) {
        if (line.empty() && token == " ") continue;
        line.push_back(token);
        if (fits(line) || line.size() == 1) continue;
        line.pop_back();
        std::vector<std::string> next;
        // Closing punctuation takes the character before it along.
        if (ClosesLine(token) && line.size() >= 2) {
            next.push_back(line.back());
            line.pop_back();
        }
        lines.push_back(Joined(line));
        line = std::move(next);
        if (token != " ") line.push_back(token);
    }
    if (!line.empty() || lines.empty()) lines.push_back(Joined(line));
}

// `text` with a "\n" wherever a line would pass `width`.
std::string BreakIntoLines(const MeasureText& measure, SceneFont font, const std::string& text,
                           int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        BreakParagraph(measure, font, text.substr(start, end - start), width, lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string broken;
    for (std::size_t i = 0; i < lines.size(); ++i) broken += (i ? "\n" : "") + lines[i];
    return broken;
}

std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// A fitting control's label with the key that reaches the control.
std::string FitControlLabel(int id) {
    for (const FitControlTemplate& control : FIT_CONTROLS)
        if (control.nId == id) return WithShownKey(control.pszLabel, AccessKeyOf(id));
    return std::string();
}

std::string FolderLineLabel() {
    return WithShownKey(GAME_FOLDER_LINE_LABEL, AccessKeyOf(IDC_GAME_FOLDER_LINE));
}

// A text broken into lines that, too long for its room, loses characters
// from its middle: its start and its end (what the folder holds, and
// what can be done about it) stay whole.
SceneItem TextCutInMiddle(const MeasureText& measure, const std::string& text, int left, int top,
                          SceneSize room, SceneFont font, Rgb colour) {
    SceneItem item;
    if (text.empty()) return item;
    const std::string shown = Shown(text);
    const int width = WrapWidth(room.nWidth);
    SceneSize bounds;
    auto broken = [&](const std::string& candidate) {
        std::string lines = BreakIntoLines(measure, font, candidate, width);
        bounds = measure(font, lines, 0);
        return lines;
    };
    std::string lines = broken(shown);
    if (!Fits(bounds, room)) {
        const std::vector<std::size_t> starts = CharacterStarts(shown);
        const std::size_t count = starts.size() - 1;
        auto cut = [&](std::size_t dropped) {
            const std::size_t kept = count - std::min(dropped, count);
            const std::size_t head = kept - kept / 2;
            return shown.substr(0, starts[head]) + kEllipsis +
                   shown.substr(starts[count - kept / 2]);
        };
        // The fewest characters dropped that let it fit.
        std::size_t fits = count, tooFew = 0;
        while (fits - tooFew > 1) {
            const std::size_t middle = (fits + tooFew) / 2;
            (void)broken(cut(middle));
            if (Fits(bounds, room)) {
                fits = middle;
            } else {
                tooFew = middle;
            }
        }
        lines = broken(cut(fits));
    }
    item.kind = SceneItem::Kind::kText;
    item.font = font;
    item.colour = colour;
    item.strText = lines;
    item.rect = SceneRect{left, top, room.nWidth, std::min(bounds.nHeight, room.nHeight)};
    return item;
}

class CSceneBuilder {
  public:
    CSceneBuilder(WindowScene& scene, const MeasureText& measure)
        : m_scene(scene), m_measure(measure) {}

    // A text at (left, top) in a room of `room`, one line per "\n" or, with
    // `wrap`, broken into lines here, shortened to stay inside; returns the
    // item's bottom. A toolkit never wraps: its wrapping at another scale or
    // with other hinting would differ from the measured one and could add a
    // line that runs out of the room.
    int Text(const std::string& text, int left, int top, SceneSize room, SceneFont font, Rgb colour,
             bool wrap) {
        if (text.empty()) return top;
        SceneItem item;
        item.kind = SceneItem::Kind::kText;
        item.font = font;
        item.colour = colour;
        std::string shown = Shown(text);
        if (wrap) shown = BreakIntoLines(m_measure, font, shown, WrapWidth(room.nWidth));
        SceneSize bounds;
        item.strText = ShortenToFit(m_measure, font, shown, room, 0, bounds);
        // A wrapped text keeps its room's width.
        item.rect = SceneRect{left, top, wrap ? room.nWidth : bounds.nWidth, bounds.nHeight};
        m_scene.items.push_back(std::move(item));
        return top + bounds.nHeight;
    }

    // The game folder's line: label, folder and hint on one line, the
    // folder as the system spells it. A folder too long for the line loses
    // characters in its middle, so that its start (the drive), its end (the
    // game's own folder) and the hint, which says the line takes a click,
    // stay whole.
    void FolderLine(int id, const std::string& folder, int left, int top, SceneSize room,
                    Rgb colour) {
        const std::string label = Shown(FolderLineLabel());
        const std::string hint = Shown(GAME_FOLDER_LINE_HINT);
        const std::string path = PathInSystemSpelling(folder);
        auto fits = [&](const std::string& text) {
            return Fits(m_measure(SceneFont::kNote, text, 0), room);
        };
        std::string text = label + path + hint;
        if (!fits(text)) {
            const std::vector<std::size_t> starts = CharacterStarts(path);
            const std::size_t count = starts.size() - 1;
            auto kept = [&](std::size_t keep) {
                const std::size_t head = (keep + 1) / 2;
                return path.substr(0, starts[head]) + kEllipsis +
                       path.substr(starts[count - (keep - head)]);
            };
            std::size_t fitting = 0, tooLong = count;
            while (tooLong - fitting > 1) {
                const std::size_t middle = (fitting + tooLong) / 2;
                if (fits(label + kept(middle) + hint)) {
                    fitting = middle;
                } else {
                    tooLong = middle;
                }
            }
            text = label + kept(fitting) + hint;
        }
        SceneItem item;
        item.kind = SceneItem::Kind::kText;
        item.font = SceneFont::kNote;
        item.colour = colour;
        item.nControlId = id;
        SceneSize bounds;
        item.strText = ShortenToFit(m_measure, SceneFont::kNote, text, room, 0, bounds);
        item.rect = SceneRect{left, top, bounds.nWidth, bounds.nHeight};
        m_scene.items.push_back(std::move(item));
    }

    void Add(SceneItem item) {
        if (!item.strText.empty()) m_scene.items.push_back(std::move(item));
    }

    // A one-line label centred in a row's height.
    void RowLabel(const std::string& text, int left, int rowTop, int right) {
        SceneSize size = m_measure(SceneFont::kNote, Shown(text), 0);
        int top = rowTop + std::max(0, (FIT_ROW_HEIGHT - size.nHeight) / 2);
        Text(text, left, top, SceneSize{right - left, FIT_ROW_HEIGHT}, SceneFont::kNote,
             kNoteColour, false);
    }

    void Control(int id, SceneRect rect) {
        SceneItem item;
        item.kind = SceneItem::Kind::kControl;
        item.nControlId = id;
        item.rect = rect;
        m_scene.items.push_back(item);
    }

    // One line's height: an ideograph's (U+5B57), measured, not shown.
    int LineHeight(SceneFont font) { return m_measure(font, "\xE5\xAD\x97", 0).nHeight; }

  private:
    WindowScene& m_scene;
    const MeasureText& m_measure;
};

}  // namespace

std::string ShortenToFit(const MeasureText& measure, SceneFont font, const std::string& text,
                         SceneSize room, int wrapWidth, SceneSize& bounds) {
    bounds = measure(font, text, wrapWidth);
    if (Fits(bounds, room)) return text;
    // The longest start of the text that still fits with the ellipsis.
    const std::vector<std::size_t> starts = CharacterStarts(text);
    std::size_t fits = 0, tooLong = starts.size() - 1;
    while (tooLong - fits > 1) {
        std::size_t middle = (fits + tooLong) / 2;
        if (Fits(measure(font, text.substr(0, starts[middle]) + kEllipsis, wrapWidth), room)) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    std::string shortened = text.substr(0, starts[fits]) + kEllipsis;
    bounds = measure(font, shortened, wrapWidth);
    return shortened;
}

SceneItem FolderStateItem(const std::string& line, const MeasureText& measure) {
    return TextCutInMiddle(
        measure, line, STATE_LINE_LEFT, STATE_LINE_TOP,
        SceneSize{STATE_LINE_RIGHT - STATE_LINE_LEFT, FIT_NOTE_TOP - STATE_LINE_TOP},
        SceneFont::kNote, kNoteColour);
}

bool OnGameFolderLine(const WindowScene& scene, double x, double y) {
    const SceneItem* line = GameFolderLine(scene);
    return line != nullptr && x >= line->rect.nLeft && x < line->rect.Right() &&
           y >= line->rect.nTop && y < line->rect.Bottom();
}

const SceneItem* GameFolderLine(const WindowScene& scene) {
    for (const SceneItem& item : scene.items)
        if (item.kind == SceneItem::Kind::kText && item.nControlId == IDC_GAME_FOLDER_LINE)
            return &item;
    return nullptr;
}

WindowScene ComposeScene(const CWindowModel& model, const MeasureText& measure) {
    WindowScene scene;
    scene.nWidth = SCENE_WIDTH;
    scene.nHeight = SCENE_HEIGHT;
    scene.sampleFont = model.SampleFont();
    CSceneBuilder build(scene, measure);

    SceneItem background;
    background.kind = SceneItem::Kind::kBackground;
    background.rect = SceneRect{0, 0, SCENE_WIDTH, SCENE_HEIGHT};
    scene.items.push_back(background);

    // The sample as the game will show it, the face's name under it.
    const LinePicture& picture = model.SamplePicture();
    if (picture.nWidth > 0 &&
        picture.rgb.size() >= std::size_t(picture.nWidth) * picture.nHeight * 3) {
        scene.picture = picture;
        SceneItem item;
        item.kind = SceneItem::Kind::kPicture;
        item.rect = SceneRect{SAMPLE_PICTURE_LEFT, SAMPLE_PICTURE_TOP, int(picture.nWidth),
                              int(picture.nHeight)};
        scene.items.push_back(std::move(item));
    }
    build.Text(model.FaceLine(), FACE_LINE_LEFT, FACE_LINE_TOP,
               SceneSize{FACE_LINE_RIGHT - FACE_LINE_LEFT, FACE_LINE_HEIGHT}, SceneFont::kNote,
               kWhite, true);

    for (const ButtonTemplate& button : MAIN_BUTTONS) {
        DialogPixelRect r =
            DialogRectToPixels(button.nLeft, button.nTop, button.nWidth, button.nHeight);
        build.Control(button.nId, SceneRect{r.nLeft, r.nTop, r.nWidth, r.nHeight});
    }
    // The fitting controls, each row with its label; the numbers' unit after their boxes.
    for (std::size_t row = 0; row < FIT_CONTROLS.size(); ++row) {
        const int id = FIT_CONTROLS[row].nId;
        const int top = FIT_ROW_TOP + int(row) * FIT_ROW_PITCH;
        if (IsFitCheckBox(id)) {
            build.Control(
                id, SceneRect{FIT_LABEL_LEFT, top + (FIT_ROW_HEIGHT - SCENE_CHECK_BOX_SIDE) / 2,
                              SCENE_CHECK_BOX_SIDE, SCENE_CHECK_BOX_SIDE});
            build.RowLabel(FitControlLabel(id),
                           FIT_LABEL_LEFT + SCENE_CHECK_BOX_SIDE + SCENE_LABEL_GAP, top,
                           FIT_CONTROL_LEFT + FIT_WIDE_CONTROL_WIDTH);
            continue;
        }
        build.RowLabel(FitControlLabel(id), FIT_LABEL_LEFT, top, FIT_CONTROL_LEFT);
        if (IsFitDropDown(id)) {
            build.Control(id,
                          SceneRect{FIT_CONTROL_LEFT, top, FitControlWidth(id), FIT_ROW_HEIGHT});
        } else {
            build.Control(id,
                          SceneRect{FIT_CONTROL_LEFT, top, SCENE_NUMBER_BOX_WIDTH, FIT_ROW_HEIGHT});
            build.RowLabel(FIT_PIXELS_SUFFIX, FIT_CONTROL_LEFT + SCENE_NUMBER_BOX_WIDTH, top,
                           FIT_CONTROL_LEFT + FIT_CONTROL_WIDTH);
        }
    }
    // The row of the fitting control with the focus, framed.
    for (std::size_t row = 0; row < FIT_CONTROLS.size(); ++row) {
        const int id = FIT_CONTROLS[row].nId;
        if (id != model.FocusedControl()) continue;
        const int top = FIT_ROW_TOP + int(row) * FIT_ROW_PITCH;
        const int right = IsFitCheckBox(id)   ? FIT_CONTROL_LEFT + FIT_WIDE_CONTROL_WIDTH
                          : IsFitDropDown(id) ? FIT_CONTROL_LEFT + FitControlWidth(id)
                                              : FIT_CONTROL_LEFT + FIT_CONTROL_WIDTH;
        SceneItem focus;
        focus.kind = SceneItem::Kind::kFocus;
        focus.nControlId = id;
        focus.colour = kFocusColour;
        focus.rect = SceneRect{FIT_LABEL_LEFT - 4, top - 2, right + 4 - (FIT_LABEL_LEFT - 4),
                               FIT_ROW_HEIGHT + 4};
        scene.items.push_back(focus);
    }
    // The player's own sample text under the sample; its notes under the face line.
    build.Control(IDC_SAMPLETEXT,
                  SceneRect{OWN_TEXT_LEFT, OWN_TEXT_TOP, OWN_TEXT_WIDTH, OWN_TEXT_HEIGHT});
    std::string sampleNote = model.GreyLevelsNote();
    if (!model.SampleNote().empty())
        sampleNote += (sampleNote.empty() ? "" : "\n") + model.SampleNote();
    build.Text(sampleNote, FACE_LINE_LEFT, SAMPLE_NOTE_TOP,
               SceneSize{FACE_LINE_RIGHT - FACE_LINE_LEFT, SAMPLE_NOTE_BOTTOM - SAMPLE_NOTE_TOP},
               SceneFont::kNote, kNoteColour, true);

    // What the game folder holds, under the button column, then the notes.
    const int notesWidth = NOTES_RIGHT - NOTES_LEFT;
    build.Add(FolderStateItem(model.FolderStateLine(), measure));
    if (model.FontChosen()) {
        const std::string& note = model.AutoFitPending()    ? AUTO_FIT_MEASURING
                                  : model.FitNote().empty() ? FIT_MEASURING
                                                            : model.FitNote();
        build.Text(note, NOTES_LEFT, FIT_NOTE_TOP, SceneSize{notesWidth, FIT_NOTE_HEIGHT},
                   SceneFont::kNote, kNoteColour, true);
    }
    // The button that lists the characters the face lacks follows the coverage note.
    const bool lacking = !model.LackingCharacters().empty();
    const int coverageBottom =
        lacking ? COVERAGE_NOTE_BOTTOM - SHOW_LACKING_HEIGHT - 1 : COVERAGE_NOTE_BOTTOM;
    const int noteEnd = build.Text(model.CoverageNote(), NOTES_LEFT, COVERAGE_NOTE_TOP,
                                   SceneSize{notesWidth, coverageBottom - COVERAGE_NOTE_TOP},
                                   SceneFont::kNote, kNoteColour, true);
    if (lacking)
        build.Control(IDC_SHOWLACKING,
                      SceneRect{NOTES_LEFT, noteEnd + 1, SHOW_LACKING_WIDTH, SHOW_LACKING_HEIGHT});

    build.Control(IDC_EXPORTRECIPE, SceneRect{EXPORT_RECIPE_LEFT, RECIPE_BUTTONS_TOP,
                                              RECIPE_BUTTON_WIDTH, RECIPE_BUTTON_HEIGHT});
    build.Control(IDC_IMPORTRECIPE, SceneRect{IMPORT_RECIPE_LEFT, RECIPE_BUTTONS_TOP,
                                              RECIPE_BUTTON_WIDTH, RECIPE_BUTTON_HEIGHT});

    // The game folder worked on, one line; a click picks another.
    if (!model.Settings().strGameFolder.empty())
        build.FolderLine(IDC_GAME_FOLDER_LINE, model.Settings().strGameFolder,
                         GAME_FOLDER_LINE_LEFT, GAME_FOLDER_LINE_TOP,
                         SceneSize{GAME_FOLDER_LINE_RIGHT - GAME_FOLDER_LINE_LEFT,
                                   build.LineHeight(SceneFont::kNote) * 3 / 2},
                         kNoteColour);

    build.Control(IDC_APPLYPACK,
                  SceneRect{APPLY_PACK_LEFT, APPLY_PACK_TOP, APPLY_PACK_WIDTH, APPLY_PACK_HEIGHT});

    // The progress line, the job's step under it (or the close's waiting
    // note), and the quips.
    ProgressView progress = model.Progress();
    const int lineHeight = build.LineHeight(SceneFont::kDefault);
    const SceneSize lineRoom{TEXT_RIGHT_EDGE - PROGRESS_TEXT_LEFT, lineHeight * 2};
    if (progress.bShown) {
        build.Text(progress.strLine, PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP, lineRoom,
                   SceneFont::kDefault, progress.colour, false);
        build.Text(progress.strStep, PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight, lineRoom,
                   SceneFont::kDefault, kNoteColour, false);
        for (const ProgressView::Quip& quip : progress.quips)
            build.Text(quip.strText, quip.nX, quip.nY,
                       SceneSize{TEXT_RIGHT_EDGE - quip.nX, lineHeight * 2}, SceneFont::kDefault,
                       QUIP_COLOUR, false);
    }
    build.Text(progress.strWaitNote, PROGRESS_TEXT_LEFT, PROGRESS_TEXT_TOP + lineHeight, lineRoom,
               SceneFont::kDefault, kWaitColour, false);
    return scene;
}
