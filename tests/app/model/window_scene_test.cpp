// The scene the controller composes, for a table of the window's states:
// every item inside the window, no two overlapping, every text inside its
// rectangle as the toolkit's measure sees it. The measure is a plain one
// (each character as wide as the font is high, half for ASCII, lines 6/5 of
// that apart, wrapped by characters), and for the texts that are broken
// into lines, the faces a zh_TW and a zh_CN system write their dialogs in
// (system_face_measure.h).
#include "app/model/window_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/model/access_keys.h"
#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/model/window_model.h"
#include "common/test_faces.h"
#include "job/font_restore.h"
#include "model_test_support.h"
#include "support/path_text.h"
#include "support/texts.h"
#include "system_face_measure.h"

namespace {

std::vector<std::u32string> Lines(const std::string& text) {
    std::vector<std::u32string> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t point = c < 0x80 ? c : 0x4E00;  // only wide or not matters here
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(point);
        }
        i += std::size_t(length);
    }
    return lines;
}

MeasureText PlainMeasure(int samplePixels) {
    return [samplePixels](SceneFont font, const std::string& text, int wrapWidth) {
        const int pixels = font == SceneFont::kSample ? samplePixels
                           : font == SceneFont::kNote ? SCENE_NOTE_PIXELS
                                                      : DEFAULT_TEXT_HEIGHT;
        int lines = 0, widest = 0;
        for (const std::u32string& line : Lines(text)) {
            int x = 0, rows = 1;
            for (char32_t c : line) {
                int w = c < 0x80 ? pixels / 2 : pixels;
                if (wrapWidth > 0 && x + w > wrapWidth && x > 0) {
                    ++rows;
                    x = 0;
                }
                x += w;
                widest = std::max(widest, x);
            }
            lines += rows;
        }
        return SceneSize{widest, lines * pixels * 6 / 5};
    };
}

bool Overlap(const SceneRect& a, const SceneRect& b) {
    return a.nLeft < b.Right() && b.nLeft < a.Right() && a.nTop < b.Bottom() && b.nTop < a.Bottom();
}

void ExpectSound(const CWindowModel& model, const std::string& state) {
    SCOPED_TRACE(state);
    const MeasureText measure = PlainMeasure(model.SampleFont().nCellHeight);
    WindowScene scene = ComposeScene(model, measure);
    EXPECT_EQ(scene.nWidth, 1024);
    EXPECT_EQ(scene.nHeight, 576);
    std::vector<const SceneItem*> placed;
    for (const SceneItem& item : scene.items) {
        if (item.kind == SceneItem::Kind::kBackground) continue;
        const SceneRect& r = item.rect;
        std::string what =
            item.strText.empty() ? "control " + std::to_string(item.nControlId) : item.strText;
        EXPECT_TRUE(r.nLeft >= 0 && r.nTop >= 0 && r.Right() <= scene.nWidth &&
                    r.Bottom() <= scene.nHeight)
            << what << " at " << r.nLeft << "," << r.nTop << " " << r.nWidth << "x" << r.nHeight;
        if (item.kind == SceneItem::Kind::kText) {
            SceneSize size = measure(item.font, item.strText, 0);
            EXPECT_LE(size.nWidth, r.nWidth) << what;
            EXPECT_LE(size.nHeight, r.nHeight) << what;
        }
        // The focus frame goes round its row.
        if (item.kind == SceneItem::Kind::kFocus) continue;
        for (const SceneItem* other : placed)
            EXPECT_FALSE(Overlap(other->rect, r))
                << what << " overlaps " << (other->strText.empty() ? "a control" : other->strText);
        placed.push_back(&item);
    }
}

// The measure of a toolkit drawing the scene scaled by `scale`: each
// character's width rounded up to whole pixels at that scale, so that a
// line measured at the designed size grows a little, as hinting does.
MeasureText ScaledMeasure(double scale) {
    return [scale](SceneFont font, const std::string& text, int) {
        const int pixels = font == SceneFont::kNote ? SCENE_NOTE_PIXELS : DEFAULT_TEXT_HEIGHT;
        int lines = 0, widest = 0;
        for (const std::u32string& line : Lines(text)) {
            int x = 0;
            for (char32_t c : line) x += int(std::ceil((c < 0x80 ? pixels / 2 : pixels) * scale));
            widest = std::max(widest, int(std::ceil(x / scale)));
            ++lines;
        }
        return SceneSize{widest, lines * pixels * 6 / 5};
    };
}

const SceneItem* TextContaining(const WindowScene& scene, const std::string& part) {
    for (const SceneItem& item : scene.items)
        if (item.kind == SceneItem::Kind::kText && item.strText.find(part) != std::string::npos)
            return &item;
    return nullptr;
}

// Quips: light grey in the default font, below the progress line.
std::size_t CountQuips(const WindowScene& scene) {
    std::size_t n = 0;
    for (const SceneItem& item : scene.items)
        n += item.kind == SceneItem::Kind::kText && item.font == SceneFont::kDefault &&
             item.colour == QUIP_COLOUR && item.rect.nTop >= 100;
    return n;
}

}  // namespace

TEST(WindowScene, EveryStateFitsTheWindow) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game;
    CWindowModel model(game.Settings(), SystemFileOps());
    ASSERT_FALSE(model.Start().has_value());
    ExpectSound(model, "idle");
    WindowScene idle = ComposeScene(model, PlainMeasure(24));
    EXPECT_EQ(CountQuips(idle), 0u);

    model.ChooseFont({TEST_FACE, 240, 400, false});
    ExpectSound(model, "font chosen");
    WindowScene chosen = ComposeScene(model, PlainMeasure(24));
    EXPECT_EQ(chosen.picture.nWidth, model.SamplePicture().nWidth);
    // The sentence once, as the game's cells; the face named beside them.
    EXPECT_EQ(TextContaining(chosen, "甄岳"), nullptr) << "no second, toolkit-drawn sentence";
    const SceneItem* name = TextContaining(chosen, TEST_FACE);
    ASSERT_NE(name, nullptr) << "the chosen face is named";
    EXPECT_GE(name->rect.nTop, SAMPLE_PICTURE_TOP + int(chosen.picture.nHeight));
    model.SetBold(true);
    ExpectSound(model, "bold");
    // The player's own text, longer than the sample's room, with characters
    // the list lacks: its note stays in its rectangle under the face line.
    std::string own;
    for (int i = 0; i < 30; ++i) own += "Ωabc😀永";
    model.SetSampleText(own);
    ASSERT_FALSE(model.SampleNote().empty());
    ExpectSound(model, "own sample text with a long note");
    const WindowScene withNote = ComposeScene(model, PlainMeasure(24));
    const SceneItem* note = TextContaining(withNote, "画成空格");
    ASSERT_NE(note, nullptr) << "the sample's note is shown";
    EXPECT_GE(note->rect.nTop, SAMPLE_NOTE_TOP);
    // Every fitting control and the sample's line are placed.
    std::vector<int> placed;
    for (const SceneItem& item : ComposeScene(model, PlainMeasure(24)).items)
        if (item.kind == SceneItem::Kind::kControl) placed.push_back(item.nControlId);
    for (const FitControlTemplate& control : FIT_CONTROLS)
        EXPECT_NE(std::find(placed.begin(), placed.end(), control.nId), placed.end())
            << control.pszName;
    EXPECT_NE(std::find(placed.begin(), placed.end(), IDC_SAMPLETEXT), placed.end());
    // The focus on a check box shows as a frame round its row, box and label.
    model.SetFocusedControl(IDC_BOLD);
    ExpectSound(model, "focus on the bold box");
    const WindowScene focused = ComposeScene(model, PlainMeasure(24));
    const SceneItem* frame = nullptr;
    const SceneItem* box = nullptr;
    for (const SceneItem& item : focused.items) {
        if (item.kind == SceneItem::Kind::kFocus) frame = &item;
        if (item.kind == SceneItem::Kind::kControl && item.nControlId == IDC_BOLD) box = &item;
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(frame->nControlId, IDC_BOLD);
    EXPECT_LT(frame->rect.nLeft, box->rect.nLeft);
    EXPECT_GT(frame->rect.Bottom(), box->rect.Bottom());
    const SceneItem* label = TextContaining(focused, "粗体(B)");
    ASSERT_NE(label, nullptr) << "the label shows its access key";
    EXPECT_LE(label->rect.Right(), frame->rect.Right());
    model.SetFocusedControl(0);

    ASSERT_FALSE(model.RequestSave().refusal.has_value());
    model.OnJobStep(JobStep::kRender);
    model.OnJobSheets(3, 27);
    std::size_t mostQuips = 0;
    for (int tick = 0; tick < 150; ++tick) {
        ASSERT_TRUE(model.OnTick());
        WindowScene scene = ComposeScene(model, PlainMeasure(24));
        mostQuips = std::max(mostQuips, CountQuips(scene));
        if (tick % 5 == 0) ExpectSound(model, "job running, tick " + std::to_string(tick));
    }
    EXPECT_GE(mostQuips, 1u);
    EXPECT_FALSE(model.RequestClose());
    ExpectSound(model, "job running, close waiting");
    // What the close does is said whole, whichever way the job goes.
    for (bool stops : {true, false}) {
        model.OnCloseStopAnswer(stops);
        const std::string note = model.Progress().strWaitNote;
        ASSERT_FALSE(note.empty());
        EXPECT_NE(TextContaining(ComposeScene(model, PlainMeasure(24)), note), nullptr) << note;
    }
    model.OnCloseStopAnswer(true);

    (void)model.OnJobFinished(Status::Fail(ErrorKind::kCorrupt, "坏"));
    ExpectSound(model, "job ended");

    // The largest preview the picker offers, with long notes.
    model.ChooseFont({TEST_FACE, 720, 700, false});
    std::optional<FitRequest> request = model.TakeFitRequest();
    ASSERT_TRUE(request.has_value());
    FitResult result;
    result.nGeneration = request->nGeneration;
    result.fit = model.Fit();
    for (int i = 0; i < 20; ++i) result.strSummary += "字形中位数大小与游戏原字库相比偏大，";
    model.OnFitMeasured(result);
    ExpectSound(model, "long notes at a large face size");
    WindowScene large = ComposeScene(model, PlainMeasure(72));
    bool shortened = false;
    for (const SceneItem& item : large.items)
        shortened = shortened || item.strText.ends_with("\xE2\x80\xA6");
    EXPECT_TRUE(shortened) << "what does not fit is shortened, not drawn outside";
}

TEST(WindowScene, ShortenedTextKeepsWholeCharacters) {
    const MeasureText measure = PlainMeasure(20);
    SceneSize bounds;
    std::string text = ShortenToFit(measure, SceneFont::kSample, "一二三四五六七八九十",
                                    SceneSize{100, 24}, 0, bounds);
    EXPECT_EQ(text, "一二三四\xE2\x80\xA6");
    EXPECT_EQ(bounds.nWidth, 100);
    EXPECT_EQ(ShortenToFit(measure, SceneFont::kSample, "一二", SceneSize{100, 24}, 0, bounds),
              "一二");
}

// The notes are broken into lines by the scene, short of their rectangle's
// edge, so that a toolkit drawing them at 100 to 200 % keeps every line
// inside: no line grows past the right edge, none is added below (a lone
// "上。" over the artwork), and no line starts with closing punctuation.
// How a toolkit measures at a scale: the plain measure, or a system's face.
struct ToolkitMeasure {
    std::string strName;
    std::function<MeasureText(double scale)> at;
};

std::vector<ToolkitMeasure> ToolkitMeasures(
    std::vector<std::unique_ptr<CSystemFaceMeasure>>& keep) {
    std::vector<ToolkitMeasure> measures{
        {"plain", [](double scale) { return ScaledMeasure(scale); }}};
    for (const SystemFace& system : SYSTEM_FACES) {
        measures.push_back({std::string(system.pszLocale) + "'s " + system.pszFamily,
                            [&keep, family = std::string(system.pszFamily)](double scale) {
                                keep.push_back(std::make_unique<CSystemFaceMeasure>(family, scale));
                                return keep.back()->ForScene();
                            }});
    }
    return measures;
}

TEST(WindowScene, NotesStayInsideTheirRectanglesAtEveryScale) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const TextLanguage before = CurrentTextLanguage();
    std::vector<std::unique_ptr<CSystemFaceMeasure>> faces;
    for (const ToolkitMeasure& toolkit : ToolkitMeasures(faces)) {
        for (TextLanguage language : {TextLanguage::kSimplified, TextLanguage::kTraditional}) {
            SetTextLanguage(language);
            ModelGameFolder game;
            CWindowModel model(game.Settings(), SystemFileOps());
            ASSERT_FALSE(model.Start().has_value());
            model.ChooseFont({TEST_FACE, 240, 400, false});
            // A note under the face line too: characters the list lacks.
            model.SetSampleText("永ABCDEFGHIJKLMNOPQRSTUVWXYZ😀");
            std::optional<FitRequest> request = model.TakeFitRequest();
            ASSERT_TRUE(request.has_value());
            FitResult result;
            result.nGeneration = request->nGeneration;
            result.fit = model.Fit();
            // Two lines and a bit at the designed size: the last word falls at the edge.
            result.strSummary =
                "汉字墨迹中位数 25×25 像素（字格 32），没有字被裁切，字形在字格里偏上。";
            model.OnFitMeasured(result);
            const WindowScene scene = ComposeScene(model, toolkit.at(1.0));
            const std::string script =
                toolkit.strName + ", " +
                (language == TextLanguage::kSimplified ? "simplified" : "traditional");
            ASSERT_NE(TextContaining(scene, "25×25"), nullptr) << script;
            for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
                const MeasureText measure = toolkit.at(scale);
                for (const SceneItem& item : scene.items) {
                    if (item.kind != SceneItem::Kind::kText) continue;
                    SCOPED_TRACE(script + " at " + std::to_string(int(scale * 100)) +
                                 " %: " + item.strText);
                    const SceneSize size = measure(item.font, item.strText, 0);
                    // The one-line labels at the left (with their access
                    // keys) whole, on one line, inside their rows.
                    if (item.rect.nLeft < FACE_LINE_LEFT) {
                        EXPECT_EQ(item.strText.find("\xE2\x80\xA6"), std::string::npos);
                        EXPECT_EQ(item.strText.find('\n'), std::string::npos);
                        if (item.rect.nLeft == FIT_LABEL_LEFT &&
                            item.rect.nTop >= FIT_ROW_TOP - 4) {
                            EXPECT_LE(item.rect.nLeft + size.nWidth, FIT_CONTROL_LEFT);
                        }
                        continue;
                    }
                    // The face line, the folder line and the notes.
                    EXPECT_LE(size.nWidth, item.rect.nWidth);
                    EXPECT_LE(size.nHeight, item.rect.nHeight);
                    for (const char* closing : {"\n，", "\n。", "\n、", "\n；"})
                        EXPECT_EQ(item.strText.find(closing), std::string::npos);
                    EXPECT_GE(item.rect.nLeft, 0);
                    EXPECT_LE(item.rect.Right(), SCENE_WIDTH);
                    EXPECT_LE(item.rect.Bottom(), SCENE_HEIGHT);
                }
            }
        }
    }
    SetTextLanguage(before);
}

// The line under the buttons after a save names the face and the time and
// says what the backup allows in the restore button's word; whatever the
// face's name, it stays inside its room at every scale, and what can be
// done is never what is cut.
TEST(WindowScene, FolderStateLineKeepsWhatCanBeDoneAtEveryScale) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const TextLanguage before = CurrentTextLanguage();
    std::vector<std::unique_ptr<CSystemFaceMeasure>> faces;
    for (const ToolkitMeasure& toolkit : ToolkitMeasures(faces)) {
        for (TextLanguage language : {TextLanguage::kSimplified, TextLanguage::kTraditional}) {
            SetTextLanguage(language);
            const bool traditional = language == TextLanguage::kTraditional;
            const std::string restoreWord = traditional ? "還原" : "还原";
            ASSERT_NE(Localize(MAIN_BUTTONS[3].pszCaption).find(restoreWord), std::string::npos);
            for (const char* face :
                 {"AR PL UKai TW", "Noto Serif CJK TC SemiBold", "WenQuanYi Zen Hei Sharp",
                  "思源宋體 TW Heavy Extra Long Name"}) {
                for (bool exact : {true, false}) {
                    GameFolderState state;
                    state.state = GameFontState::kMadeByTypekiln;
                    state.strFace = face;
                    state.nWrittenAt = 1798000000;
                    state.bFontBackup = true;
                    state.bExactRestore = exact;
                    state.nRecordBytes = 100;
                    const std::string line = GameFolderStateText(state);
                    const std::string end =
                        exact ? (traditional ? "可以完整還原" : "可以完整还原")
                              : (traditional ? "可以還原原字庫" : "可以还原原字库");
                    const SceneItem item = FolderStateItem(line, toolkit.at(1.0));
                    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
                        SCOPED_TRACE(toolkit.strName + " at " + std::to_string(int(scale * 100)) +
                                     " %: " + item.strText);
                        const SceneSize size = toolkit.at(scale)(item.font, item.strText, 0);
                        EXPECT_LE(size.nWidth, item.rect.nWidth);
                        EXPECT_LE(size.nHeight, item.rect.nHeight);
                        EXPECT_LE(item.rect.Bottom(), FIT_NOTE_TOP);
                        std::string joined = item.strText;
                        std::erase(joined, '\n');
                        EXPECT_TRUE(joined.ends_with(end)) << joined;
                        EXPECT_NE(joined.find(restoreWord), std::string::npos);
                        EXPECT_EQ(joined.find(traditional ? "恢復" : "恢复"), std::string::npos);
                        EXPECT_TRUE(joined.starts_with("Typekiln")) << joined;
                    }
                }
            }
        }
    }
    SetTextLanguage(before);
}

// The game folder's line: none before there is a folder; a folder too long
// for the line shortened in its middle, its start, its end and the hint
// "（点此更换）" whole, in either script, at the designed size and scaled.
TEST(WindowScene, GameFolderLineShowsNoFolderUntilThereIsOneAndKeepsItsHint) {
    const std::string longFolder =
        "/home/player/.local/share/Steam/steamapps/compatdata/1234567/pfx/drive_c/"
        "Program Files (x86)/Wrenfold Entertainment/繁體中文版 典藏合集 第二輯/Tarrow 繁體中文版/";
    struct Case {
        const char* what;
        std::string folder;
        bool shortened;
    } cases[] = {
        {"no folder yet", "", false},
        {"a short folder", "/games/tarrow/", false},
        {"a long Steam folder", longFolder, true},
    };
    const TextLanguage before = CurrentTextLanguage();
    for (TextLanguage language : {TextLanguage::kSimplified, TextLanguage::kTraditional}) {
        SetTextLanguage(language);
        const std::string label =
            WithShownKey(Localize(GAME_FOLDER_LINE_LABEL), AccessKeyOf(IDC_GAME_FOLDER_LINE));
        const std::string hint = Localize(GAME_FOLDER_LINE_HINT);
        for (const Case& c : cases) {
            for (double scale : {1.0, 1.5, 2.0}) {
                SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(scale));
                WindowSettings settings;
                settings.strGameFolder = c.folder;
                CWindowModel model(settings, SystemFileOps());
                const MeasureText measure = ScaledMeasure(scale);
                const WindowScene scene = ComposeScene(model, measure);
                const SceneItem* line = GameFolderLine(scene);
                if (c.folder.empty()) {
                    EXPECT_EQ(line, nullptr);
                    EXPECT_EQ(TextContaining(scene, label), nullptr);
                    continue;
                }
                ASSERT_NE(line, nullptr);
                const std::string& text = line->strText;
                EXPECT_LE(measure(SceneFont::kNote, text, 0).nWidth, line->rect.nWidth);
                EXPECT_LE(line->rect.Right(), GAME_FOLDER_LINE_RIGHT);
                if (!c.shortened) {
                    EXPECT_EQ(text, label + PathInSystemSpelling(c.folder) + hint);
                    continue;
                }
                // The ellipsis stands in the folder's middle: its start, the
                // game's own folder and the hint stay whole.
                const std::size_t ellipsis = text.find("…");
                ASSERT_NE(ellipsis, std::string::npos) << text;
                EXPECT_EQ(text.rfind(label + PathInSystemSpelling("/home/"), 0), 0u) << text;
                EXPECT_GT(text.size(), ellipsis + hint.size());
                EXPECT_EQ(text.substr(text.size() - hint.size()), hint) << text;
                EXPECT_NE(text.find("版" + PathInSystemSpelling("/") + hint), std::string::npos)
                    << text;
                EXPECT_LT(text.size(), (label + c.folder + hint).size());
            }
        }
    }
    SetTextLanguage(before);
}
