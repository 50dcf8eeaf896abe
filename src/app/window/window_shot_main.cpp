// typekiln-window-shot: pictures of the window for the documentation. First
// the folder chooser of a first start from the menu (an installed program, a
// fresh home folder, nothing remembered; the game folders it offers are
// printed), then: writes
// the sample game into a folder, opens the window on it with a face chosen,
// saves a picture of it, of it drawing bold, with the settings beside the
// fitting changed and a text of the player's own (window-settings.png), and
// of the font picker, starts the save (answering its
// question with "no": traditional characters), saves a picture while the progress line shows, and
// waits for the job to end.
//
//   typekiln-window-shot OUT_DIR GAME_DIR [FACE]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/model/drawing_choices.h"
#include "app/model/game_folder_question.h"
#include "app/model/game_folder_search.h"
#include "app/model/start_folder.h"
#include "app/model/window_texts.h"
#include "app/window/face_picker_dialog.h"
#include "app/window/game_folder_chooser.h"
#include "app/window/message_boxes.h"
#include "app/window/qt_translations.h"
#include "app/window/typekiln_dlg.h"
#include "job/demo_game.h"
#include "job/font_job.h"
#include "support/texts.h"

namespace {

// Traditional: the pictures are taken in the traditional window; 这 is of
// the simplified list only.
constexpr const char* WINDOW_SHOT_OWN_TEXT =
    "標點置中：逗號，頓號、句號。問號？驚嘆號！分號；冒號：这";
constexpr const char* WINDOW_SHOT_STAND_IN = "AR PL UMing TW";

class CAnsweringBoxes : public CMessageBoxes {
  public:
    void Show(QWidget*, const WindowMessage& message) override {
        std::printf("[%s] %s\n", message.strCaption.c_str(), message.strText.c_str());
    }
    bool AskYesNo(QWidget*, const std::string& text, const std::string& caption) override {
        std::printf("[%s] %s -> 否\n", caption.c_str(), text.c_str());
        return false;
    }
    // Enter on every question: its default button.
    QuestionAnswer Ask(QWidget*, const QuestionBox& question) override {
        std::printf("[%s] %s -> %s\n", question.strCaption.c_str(), question.strText.c_str(),
                    question.eDefault == QuestionAnswer::kYes  ? "是"
                    : question.eDefault == QuestionAnswer::kNo ? "否"
                                                               : "取消");
        return question.eDefault;
    }
};

// Lets the window run until `done` says so or `limitMs` has passed.
template <typename Done>
bool RunUntil(Done done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool Save(CTypekilnDlg& dialog, const std::string& path) {
    bool ok = dialog.grab().save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// The first start from the menu: the program installed in a system folder,
// started in the home folder with nothing remembered. The rule opens the
// chooser at home; its picture is taken and the chooser cancelled, which
// must end the program quietly.
bool FirstStartChooser(const std::string& outFolder) {
    StartFolderView view = SystemStartFolderView(std::nullopt);
    view.strHomeFolder = QDir::homePath().toStdString();
    view.strCurrentFolder = view.strHomeFolder;
    view.strProgramFolder = "/usr/bin";
    CMemorySettingsStore store;
    bool saved = false;
    std::string opened;
    StartFolderOutcome outcome = SettleStartFolder(
        view, store,
        [&](const std::string& start) -> std::optional<std::string> {
            opened = start;
            QFileDialog chooser(nullptr, QString::fromStdString(Localize(CHOOSE_GAME_FOLDER_TITLE)),
                                QString::fromStdString(start));
            const std::vector<std::string> games = FindInstalledGameFolders();
            for (const std::string& game : games) std::printf("game offered: %s\n", game.c_str());
            PrepareGameFolderChooser(chooser, games);
            chooser.resize(760, 480);
            chooser.show();
            RunUntil([] { return false; }, 500);
            const std::string path = outFolder + "first-start.png";
            saved = chooser.grab().save(QString::fromStdString(path));
            std::printf("%s %s (chooser at %s)\n", saved ? "wrote" : "could not write",
                        path.c_str(), start.c_str());
            return std::nullopt;
        },
        [](const WindowMessage& message) {
            std::printf("[%s] %s\n", message.strCaption.c_str(), message.strText.c_str());
        });
    const bool quiet = !outcome.folder && !outcome.endMessage;
    std::printf("first start: chooser at %s, cancelled: %s\n", opened.c_str(),
                quiet ? "ended quietly" : "NOT QUIET");
    return saved && quiet;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Pictures in the script of the locale they are taken in (LANG=zh_TW.UTF-8 or zh_CN.UTF-8).
    SetTextLanguage(SystemTextLanguage());
    InstallQtTranslations(CurrentTextLanguage());
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR GAME_DIR [FACE]\n", argv[0]);
        return 2;
    }
    std::string outFolder = WithFinalSlash(argv[1]);
    if (!FirstStartChooser(outFolder)) return 1;
    WindowSettings settings;
    settings.strGameFolder = WithFinalSlash(argv[2]);
    settings.bGameFolderGiven = true;
    settings.strFaceName = argc > 3 ? argv[3] : "AR PL UKai TW";
    Status demo = WriteDemoGame(settings.strGameFolder, ArchiveByteOrder::Little());
    if (!demo.ok()) {
        std::fprintf(stderr, "%s\n", demo.message().c_str());
        return 1;
    }

    CAnsweringBoxes boxes;
    CTypekilnDlg dialog(settings, boxes);
    if (!dialog.OnInitDialog()) return 1;
    bool ended = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { ended = true; });
    // With the fit report's line measured.
    RunUntil([&] { return !dialog.FitMeasuring(); }, 60000);
    RunUntil([] { return false; }, 500);
    if (!Save(dialog, outFolder + "window.png")) return 1;
    dialog.Controller().OnBold(true);
    RunUntil([&] { return !dialog.FitMeasuring(); }, 60000);
    RunUntil([] { return false; }, 300);
    if (!Save(dialog, outFolder + "window-bold.png")) return 1;
    dialog.Controller().OnBold(false);
    RunUntil([&] { return !dialog.FitMeasuring(); }, 60000);
    // The settings beside the fitting, and a text of the player's own with
    // the marks Taiwan centres and a character the game's list lacks.
    dialog.Controller().OnGreyLevels(65);
    dialog.Controller().OnPunctuation(PunctuationPlacement::Centred);
    dialog.Controller().OnStandIn(StandInFace{false, WINDOW_SHOT_STAND_IN});
    dialog.Controller().OnSampleText(WINDOW_SHOT_OWN_TEXT);
    RunUntil([&] { return !dialog.FitMeasuring(); }, 60000);
    RunUntil([] { return false; }, 300);
    if (!Save(dialog, outFolder + "window-settings.png")) return 1;
    dialog.Controller().OnSampleText("");
    dialog.Controller().OnStandIn(StandInFace{});
    dialog.Controller().OnPunctuation(PunctuationPlacement::AsDrawn);
    dialog.Controller().OnGreyLevels(DEFAULT_GREY_LEVELS);
    RunUntil([&] { return !dialog.FitMeasuring(); }, 60000);
    {
        CFacePicker faces(ListPickableFaces(), dialog.Model().ChooserStart());
        CFacePickerDlg picker(faces, &dialog);
        picker.show();
        RunUntil([] { return false; }, 300);
        bool saved = picker.grab().save(QString::fromStdString(outFolder + "font-picker.png"));
        std::printf("%s %sfont-picker.png\n", saved ? "wrote" : "could not write",
                    outFolder.c_str());
        if (!saved) return 1;
    }

    dialog.Controller().OnSaveFont();
    // A moment in the drawing step when the line has two dots and its
    // brightest colour.
    bool shown = RunUntil(
        [&] {
            std::uint32_t tick = dialog.Model().Tick();
            return dialog.Model().JobStepNumber() >= static_cast<int>(JobStep::kRender) &&
                   tick >= 3 && tick % 6 == 3;
        },
        120000);
    if (shown && !Save(dialog, outFolder + "window-progress.png")) return 1;
    RunUntil([&] { return ended; }, 600000);
    std::printf("job %s, exit status %d\n", ended ? "ended" : "still running", dialog.ExitCode());
    return ended ? 0 : 1;
}
