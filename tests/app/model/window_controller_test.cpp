// Every flow of the window, once, through its controller with a fake port:
// start-up in and out of a game folder, the save with its question asked
// before the job, the job's end in success and in failure, restore, cancel,
// a close during a job and a window torn down during one.
#include "app/model/window_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/model/face_advice.h"
#include "app/model/failure_offer.h"
#include "app/model/forum_target.h"
#include "archive/rewrite_journal.h"
#include "common/archive_fixture.h"
#include "common/folder_snapshot.h"
#include "common/job_steps.h"
#include "common/test_faces.h"
#include "fake_window_port.h"
#include "font/typeface/face_lookup.h"
#include "job/demo_game.h"
#include "model_test_support.h"
#include "support/file_io.h"
#include "support/path_text.h"
#include "support/resources.h"
#include "support/texts.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJobLimitMs = 600000;

FaceChoice TestFaceChoice() {
    FaceChoice choice;
    choice.font = FontDescription{TEST_FACE, 240, 400, false};
    return choice;
}

// The sample game, and its settings as the command line gives them.
class SampleGame {
  public:
    SampleGame() { m_status = WriteDemoGame(m_dir.folder(), ArchiveByteOrder::Little()); }
    const Status& status() const { return m_status; }
    WindowSettings Settings() const {
        WindowSettings settings;
        settings.strGameFolder = m_dir.folder();
        settings.bGameFolderGiven = true;
        return settings;
    }
    const TempDir& dir() const { return m_dir; }

  private:
    TempDir m_dir;
    Status m_status;
};

}  // namespace

TEST(ControllerStart, InAGameFolderOpensWithoutAQuestion) {
    ModelGameFolder game;
    const std::map<std::string, Bytes> before = Snapshot(game.dir().path());
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    WindowSettings settings = game.Settings();
    settings.strFaceName = TEST_FACE;
    CWindowController controller(settings, port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    EXPECT_TRUE(port.shown.empty());
    EXPECT_TRUE(port.folderStarts.empty());
    EXPECT_FALSE(fs::exists(game.dir() / "TEMPFONT")) << "nothing is made before a save";
    EXPECT_EQ(RecallGameFolder(port.store), game.folder());
    // A face given on the command line is chosen at once.
    EXPECT_TRUE(controller.Model().FontChosen());
    EXPECT_EQ(controller.Model().FaceName(), TEST_FACE);
    controller.OnOpenForum();
    EXPECT_EQ(port.opened, std::vector<std::string>{"https://forum.example.org/test"});
    // Nothing to restore in a folder without a backup.
    EXPECT_FALSE(controller.Controls().bFourthEnabled);
    // The folder worked on is named in the window as the system spells it
    // (backslashes on Windows), and takes a click.
    WindowScene scene = controller.Scene([](SceneFont, const std::string& text, int) {
        return SceneSize{int(text.size()) * 4, 16};
    });
    const SceneItem* line = GameFolderLine(scene);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->strText.find(InSystemSpelling(game.folder())), std::string::npos)
        << line->strText;
    // Opened and closed without a save: the game folder is as it was.
    EXPECT_TRUE(controller.OnClose());
    controller.Shutdown();
    EXPECT_EQ(Snapshot(game.dir().path()), before);
}

// Where the window opens through the port's view of this process and its
// store; the rule's whole table is the start folder's own test.
TEST(ControllerStart, OutOfAGameFolderAsksForOneAndRemembersIt) {
    TempDir elsewhere;
    ModelGameFolder game;
    WindowSettings settings;
    settings.strGameFolder = elsewhere.folder();

    // An installed program, cancelled: it ends without a word.
    {
        CFakeWindowPort port;
        port.view.strProgramFolder = "/usr/bin/";
        port.view.aSystemFolders = {"/usr/"};
        port.view.strCurrentFolder = elsewhere.folder();
        port.view.strHomeFolder = "/home/player/";
        CWindowController controller(settings, port, SystemFileOps());
        EXPECT_FALSE(controller.Start());
        EXPECT_EQ(port.folderStarts, std::vector<std::string>{"/home/player/"});
        EXPECT_TRUE(port.shown.empty());
        EXPECT_FALSE(fs::exists(elsewhere.path() / "TEMPFONT"));
    }
    // A program copied into a folder of its own and started there: told to move.
    {
        CFakeWindowPort port;
        port.view.strProgramFolder = elsewhere.folder();
        port.view.strCurrentFolder = elsewhere.folder();
        CWindowController controller(settings, port, SystemFileOps());
        EXPECT_FALSE(controller.Start());
        ASSERT_EQ(port.shown.size(), 1u);
        EXPECT_EQ(InSystemSpelling(port.shown[0].strText),
                  "找不到" + PathInSystemSpelling(elsewhere.folder() + "DATA0.TRW") +
                      "，请将我移动到游戏根目录！");
        EXPECT_EQ(port.shown[0].strCaption, "出错啦！");
    }
    // A folder without the index is said so and asked again; a game folder
    // is taken, and the next start opens on it without asking.
    CFakeWindowPort port;
    port.folderAnswers = {elsewhere.folder(), game.folder()};
    CWindowController controller(settings, port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    EXPECT_EQ(port.folderStarts.size(), 2u);
    EXPECT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(controller.Model().Settings().strGameFolder, game.folder());
    EXPECT_FALSE(fs::exists(game.dir() / "TEMPFONT")) << "nothing is made before a save";
    CFakeWindowPort next;
    next.store = port.store;
    CWindowController again(settings, next, SystemFileOps());
    ASSERT_TRUE(again.Start());
    EXPECT_TRUE(next.folderStarts.empty());
    EXPECT_EQ(again.Model().Settings().strGameFolder, game.folder());

    // --game naming a folder without the index is not asked about: it is told, and ends.
    CFakeWindowPort given;
    settings.bGameFolderGiven = true;
    CWindowController refused(settings, given, SystemFileOps());
    EXPECT_FALSE(refused.Start());
    EXPECT_TRUE(given.folderStarts.empty());
    ASSERT_EQ(given.shown.size(), 1u);
    EXPECT_EQ(given.shown[0].kind, MessageKind::kError);
}

// Another folder picked while the window is open goes through the same start
// steps; a cancel, or a folder that cannot be opened, keeps the one in use.
TEST(ControllerStart, AnotherGameFolderIsPickedWithoutRestarting) {
    ModelGameFolder first, second;
    TempDir broken;
    // A damaged journal: the recovery refuses the folder.
    std::ofstream(broken / JOURNAL_FILE_NAME) << "a journal with a bit flipped";
    CFakeWindowPort port;
    port.view.strCurrentFolder = first.folder();
    CWindowController controller(first.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());

    controller.OnPickGameFolder();  // cancelled
    EXPECT_EQ(controller.Model().Settings().strGameFolder, first.folder());
    port.folderAnswers = {broken.folder()};
    controller.OnPickGameFolder();
    EXPECT_EQ(controller.Model().Settings().strGameFolder, first.folder());
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kError);

    port.folderAnswers = {second.folder()};
    controller.OnPickGameFolder();
    EXPECT_EQ(controller.Model().Settings().strGameFolder, second.folder());
    EXPECT_FALSE(fs::exists(second.dir() / "TEMPFONT"));
    EXPECT_EQ(RecallGameFolder(port.store), second.folder());
    EXPECT_EQ(port.nEndedWith, -1);
}

// Leftovers of a rewrite cut short are put away before anything else, even
// before the index is looked for.
// A game whose own update replaced the archive Typekiln wrote (another
// game's archive copied over): the window says so at its start, in the
// words of its folder line, and the restore it offers writes nothing.
TEST(ControllerStart, AGameUpdatesNewFontIsToldAtTheStart) {
    TempDir other;
    ModelGameFolder game;
    const Bytes fontA = SweepFont(300000, 77);
    const Bytes fontB = SweepFont(320000, 88);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &fontA), game.folder());
    WriteFixtureArchive(SimpleArchive({1100, 45, 20}, &fontB), other.folder());
    ASSERT_TRUE(GenerateFileSteps(game.folder(), SystemFileOps(), SweepFont(200000, 1), "T").ok());
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW"})
        WriteFileBytes(game.dir().path() / name, ReadFileBytes(other.path() / name));
    CFakeWindowPort port;
    WindowSettings settings = game.Settings();
    settings.bGameFolderGiven = true;
    CWindowController controller(settings, port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].strText, controller.Model().FolderStateLine());
    EXPECT_EQ(port.shown[0].strText.rfind("游戏更新了字库", 0), 0u) << port.shown[0].strText;
}

// Only a save that wrote the font is remembered as the last save: a failed
// one leaves the settings offered at the next start as they were.
TEST(ControllerFailure, AFailedSaveIsNotRememberedAsTheLastSave) {
    ModelGameFolder game;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.TakeFontChoice(TestFaceChoice());
    controller.ReplaceSaveWork(
        [&](JobSettings&, JobFrontEnd&) { return Status::Fail(ErrorKind::kIo, "无法写入文件"); });
    controller.OnSaveFont();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    ASSERT_FALSE(port.shown.empty());
    EXPECT_FALSE(RecallLastSave(port.store, game.folder()));
    // The same save succeeding is.
    controller.ReplaceSaveWork([&](JobSettings&, JobFrontEnd&) { return Status::Success(); });
    controller.OnSaveFont();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    EXPECT_TRUE(RecallLastSave(port.store, game.folder()));
}

TEST(ControllerStart, LeftoversOfAnInterruptedRewriteGoFirst) {
    TempDir dir;
    // A journal is written under another name and renamed when whole.
    std::ofstream(dir / (std::string(JOURNAL_FILE_NAME) + INDEX_TEMP_SUFFIX)) << "half a journal";
    fs::create_directory(dir / STAGING_FOLDER_NAME);
    std::ofstream(dir.path() / STAGING_FOLDER_NAME / "00001050.bin") << "staged";
    std::ofstream(dir / (std::string("DATA0.TRW") + INDEX_TEMP_SUFFIX)) << "new index";
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    settings.bGameFolderGiven = true;
    CFakeWindowPort port;
    CWindowController controller(settings, port, SystemFileOps());
    EXPECT_FALSE(controller.Start());
    EXPECT_TRUE(fs::is_empty(dir.path()));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].strCaption, "出错啦！");
}

// A damaged journal under its own name is never dropped: it is kept aside,
// the player is told the game data may be damaged, and the window ends.
TEST(ControllerStart, ADamagedJournalIsKeptAsideAndEndsTheWindow) {
    TempDir dir;
    std::ofstream(dir / JOURNAL_FILE_NAME) << "a journal with a bit flipped";
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    settings.bGameFolderGiven = true;
    CFakeWindowPort port;
    CWindowController controller(settings, port, SystemFileOps());
    EXPECT_FALSE(controller.Start());
    EXPECT_FALSE(fs::exists(dir / JOURNAL_FILE_NAME));
    EXPECT_TRUE(fs::exists(dir / JOURNAL_SET_ASIDE_NAME));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_NE(port.shown[0].strText.find("可能已损坏"), std::string::npos);
    // The way back is the window's own button, not the command line's command.
    EXPECT_NE(port.shown[0].strText.find("点“还原字体”"), std::string::npos)
        << port.shown[0].strText;
    EXPECT_EQ(port.shown[0].strText.find("restore"), std::string::npos) << port.shown[0].strText;
}

TEST(ControllerFontChoice, ThePickerOpensOverTheRankedListAndACancelChangesNothing) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.OnChooseFont();
    EXPECT_GT(port.pickerRows, 0u);
    EXPECT_FALSE(controller.Model().FontChosen());
    port.face = TestFaceChoice();
    controller.OnChooseFont();
    EXPECT_TRUE(controller.Model().FontChosen());
    EXPECT_FALSE(controller.Model().CoverageNote().empty());
    // The fitting controls go to the model; a value out of range only shows the one in force.
    controller.OnFaceSize(28);
    EXPECT_EQ(controller.Controls().fit.nFaceSize, 28);
    controller.OnFaceSize(1000);
    EXPECT_EQ(controller.Controls().fit.nFaceSize, 28);
    controller.OnPlacement(GlyphPlacement::PenAtLeft);
    EXPECT_EQ(controller.Controls().fit.ePlacement, GlyphPlacement::PenAtLeft);
    // The fit report's line arrives from its own thread.
    ASSERT_TRUE(port.RunUntil([&] { return !controller.Model().FitNote().empty(); }, 60000));
}

std::uint64_t Ink(const LinePicture& picture) {
    std::uint64_t ink = 0;
    for (std::uint8_t value : picture.rgb)
        ink += value > LINE_BACKGROUND ? value - LINE_BACKGROUND : 0;
    return ink;
}

// Bold and the picker's size are fitting settings: the sample shows them at
// once, and the picker opens at them.
TEST(ControllerFontChoice, BoldAndThePickersSizeSetTheFittingAndTheSample) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.TakeFontChoice(TestFaceChoice());
    EXPECT_FALSE(controller.Controls().fit.bBold) << "a choice without a bold keeps the fitting's";
    const LinePicture regular = controller.Model().SamplePicture();
    const int repaints = port.nRepaints;

    controller.OnBold(true);
    EXPECT_TRUE(controller.Controls().fit.bBold);
    EXPECT_GT(port.nRepaints, repaints);
    const LinePicture bold = controller.Model().SamplePicture();
    ASSERT_EQ(bold.rgb.size(), regular.rgb.size());
    EXPECT_GT(Ink(bold), Ink(regular) * 21 / 20) << "bold draws more ink";
    EXPECT_NE(controller.Model().FaceLine().find("粗体"), std::string::npos);

    // The picker opens at the fitting and its answer sets it.
    FaceChoice picked = TestFaceChoice();
    picked.nFaceSize = 40;
    picked.bBold = false;
    port.face = picked;
    controller.OnChooseFont();
    EXPECT_EQ(port.pickerStartPoints, 32);
    EXPECT_TRUE(port.pickerStartBold);
    EXPECT_EQ(controller.Controls().fit.nFaceSize, 40);
    EXPECT_FALSE(controller.Controls().fit.bBold);
    EXPECT_NE(controller.Model().SamplePicture().rgb, regular.rgb);
    EXPECT_NE(controller.Model().SamplePicture().rgb, bold.rgb);

    controller.OnBold(false);
    EXPECT_EQ(controller.Model().FaceLine().find("粗体"), std::string::npos);
}

// The settings beside the fitting through the controller: each shown in
// the controls and the sample at once, the player's own text too, and all
// of them go with the player to another game folder.
TEST(ControllerFontChoice, GreyLevelsPunctuationHintingStandInAndOwnTextShowAtOnce) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game, other;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    // Before a face: the defaults, automatic stand-in and none listed first.
    ControlsState state = controller.Controls();
    EXPECT_EQ(state.fit.nGreyLevels, 5);
    EXPECT_EQ(state.fit.ePunctuation, PunctuationPlacement::AsDrawn);
    EXPECT_EQ(state.eHinting, DEFAULT_HINTING);
    EXPECT_EQ(state.bHintingEnabled, HINTING_TAKES_EFFECT);
    ASSERT_GE(state.aStandIns.size(), 3u) << "automatic, none and the installed faces";
    EXPECT_EQ(state.nStandIn, 0u);
    controller.TakeFontChoice(TestFaceChoice());

    const LinePicture sentence = controller.Model().SamplePicture();
    int repaints = port.nRepaints;
    controller.OnSampleText("永和九年");
    EXPECT_GT(port.nRepaints, repaints);
    EXPECT_EQ(controller.Controls().strSampleText, "永和九年");
    EXPECT_EQ(controller.Model().SamplePicture().nWidth, 4u * 32 + 2 * SAMPLE_LINE_MARGIN);

    controller.OnGreyLevels(65);
    controller.OnPunctuation(PunctuationPlacement::Centred);
    controller.OnHinting(HintingMode::None);
    controller.OnStandIn(StandInFace{true, ""});
    state = controller.Controls();
    EXPECT_EQ(state.fit.nGreyLevels, 65);
    EXPECT_EQ(state.fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(state.eHinting, HintingMode::None);
    ASSERT_LT(state.nStandIn, state.aStandIns.size());
    EXPECT_EQ(state.aStandIns[state.nStandIn].face, (StandInFace{true, ""}));
    EXPECT_NE(controller.Model().CoverageNote().find("不用后备字体"), std::string::npos);
    // A count the drawing does not offer changes nothing.
    controller.OnGreyLevels(16);
    EXPECT_EQ(controller.Controls().fit.nGreyLevels, 65);

    const StandInFace ming{false, "AR PL UMing TW"};
    controller.OnStandIn(ming);
    state = controller.Controls();
    ASSERT_LT(state.nStandIn, state.aStandIns.size());
    EXPECT_EQ(state.aStandIns[state.nStandIn].face, ming);
    EXPECT_NE(controller.Model().FaceLine().find("AR PL UMing TW"), std::string::npos)
        << controller.Model().FaceLine();

    // To another folder without a save of its own: everything goes along.
    port.folderAnswers = {other.folder()};
    controller.OnPickGameFolder();
    ASSERT_EQ(controller.Model().Settings().strGameFolder, other.folder());
    state = controller.Controls();
    EXPECT_EQ(state.fit.nGreyLevels, 65);
    EXPECT_EQ(state.fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(state.eHinting, HintingMode::None);
    EXPECT_EQ(controller.Model().StandIn(), ming);
    EXPECT_EQ(state.strSampleText, "永和九年");
    EXPECT_EQ(controller.Model().SamplePicture().nWidth, 4u * 32 + 2 * SAMPLE_LINE_MARGIN);
    EXPECT_NE(controller.Model().SamplePicture().rgb, sentence.rgb);
}

// What the last save in a folder kept comes back at the next start there,
// and only there.
TEST(ControllerStart, TheLastSavesSettingsComeBackPerGameFolder) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder kept, fresh;
    RememberedFace face;
    face.strFaceName = TEST_FACE;
    face.fit.nFaceSize = 30;
    face.fit.nGreyLevels = 17;
    face.fit.ePunctuation = PunctuationPlacement::Centred;
    face.eHinting = HintingMode::Light;
    face.strFallbackFamily = "AR PL UMing TW";
    CMemorySettingsStore store;
    RememberLastSave(store, kept.folder(), face);

    CFakeWindowPort port;
    port.store = store;
    port.view.strCurrentFolder = kept.folder();
    CWindowController controller(kept.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    ASSERT_TRUE(controller.Model().FontChosen());
    ControlsState state = controller.Controls();
    EXPECT_EQ(state.fit.nFaceSize, 30);
    EXPECT_EQ(state.fit.nGreyLevels, 17);
    EXPECT_EQ(state.fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(state.eHinting, HintingMode::Light);
    ASSERT_LT(state.nStandIn, state.aStandIns.size());
    EXPECT_EQ(state.aStandIns[state.nStandIn].face, (StandInFace{false, "AR PL UMing TW"}));

    CFakeWindowPort freshPort;
    freshPort.store = store;
    freshPort.view.strCurrentFolder = fresh.folder();
    CWindowController other(fresh.Settings(), freshPort, SystemFileOps());
    ASSERT_TRUE(other.Start());
    EXPECT_FALSE(other.Model().FontChosen());
    EXPECT_EQ(other.Controls().fit.nGreyLevels, DEFAULT_GREY_LEVELS);
    EXPECT_EQ(other.Controls().nStandIn, 0u);
}

// The coverage note's button writes the lacking characters, one a line with
// list, position and code point, outside the game folder, and opens that list.
TEST(ControllerFontChoice, TheLackingCharactersOpenAsAPlainList) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    EXPECT_FALSE(controller.Controls().bShowLacking);
    controller.TakeFontChoice(TestFaceChoice());
    const std::vector<LackingCharacter>& lacking = controller.Model().LackingCharacters();
    ASSERT_FALSE(lacking.empty()) << TEST_FACE << " lacks a few simplified characters";
    EXPECT_TRUE(controller.Controls().bShowLacking);
    controller.OnShowLacking();
    ASSERT_EQ(port.opened.size(), 1u);
    const std::string path = controller.LackingListPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.find(game.folder()), std::string::npos);
    EXPECT_NE(port.opened[0].find(path), std::string::npos);
    Bytes bytes = ReadFileBytes(PathFromText(path));
    std::filesystem::remove(PathFromText(path));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')), lacking.size() + 1);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(lacking.back().cUnit));
    EXPECT_NE(text.find(std::to_string(lacking.back().nPosition) + "\t"), std::string::npos);
    EXPECT_NE(text.find(code), std::string::npos);
}

namespace {

// Sets an environment variable for as long as it lives (unset: `value` null).
class CScopedEnvironment {
  public:
    CScopedEnvironment(const char* name, const char* value) : m_strName(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        Set(value);
    }
    ~CScopedEnvironment() { Set(m_old ? m_old->c_str() : nullptr); }

  private:
    void Set(const char* value) {
#ifdef _WIN32
        _putenv_s(m_strName.c_str(), value ? value : "");
#else
        if (value) {
            setenv(m_strName.c_str(), value, 1);
        } else {
            unsetenv(m_strName.c_str());
        }
#endif
    }
    std::string m_strName;
    std::optional<std::string> m_old;
};

}  // namespace

// The list takes a name of the user's own: in the user's runtime folder
// where there is one, else in the temporary folder under a name with a
// random part, never the one another user may have taken first (whose file
// stays as it was); a second list of the same window goes where the first did.
TEST(ControllerFontChoice, TheLackingListTakesANameOfTheUsersOwn) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Case {
        const char* what;
        bool bRuntimeFolder;
    };
    std::vector<Case> cases = {{"the temporary folder", false}};
#ifndef _WIN32
    cases.push_back({"the runtime folder", true});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temporary, runtime;
        ModelGameFolder game;
        // Someone else's file at the name a shared list would have.
        const fs::path planted = temporary.path() / PathFromText("Typekiln 缺少的字.txt");
        WriteFileBytes(planted, Bytes(10, 'x'));
        CScopedEnvironment tmpdir(
#ifdef _WIN32
            "TMP",
#else
            "TMPDIR",
#endif
            temporary.folder().c_str());
        CScopedEnvironment xdg("XDG_RUNTIME_DIR",
                               c.bRuntimeFolder ? runtime.folder().c_str() : nullptr);
        CFakeWindowPort port;
        port.view.strCurrentFolder = game.folder();
        CWindowController controller(game.Settings(), port, SystemFileOps());
        ASSERT_TRUE(controller.Start());
        controller.TakeFontChoice(TestFaceChoice());
        ASSERT_FALSE(controller.Model().LackingCharacters().empty());
        controller.OnShowLacking();
        ASSERT_TRUE(port.shown.empty()) << port.shown[0].strText;
        const fs::path list = PathFromText(controller.LackingListPath());
        EXPECT_TRUE(fs::equivalent(list.parent_path(),
                                   c.bRuntimeFolder ? runtime.path() : temporary.path()));
        EXPECT_NE(list.filename(), planted.filename());
        EXPECT_TRUE(fs::is_regular_file(list));
        EXPECT_EQ(ReadFileBytes(planted), Bytes(10, 'x'));
        controller.OnShowLacking();
        EXPECT_EQ(PathFromText(controller.LackingListPath()), list);
        EXPECT_EQ(port.opened.size(), 2u);
        fs::remove(list);
    }
}

TEST(ControllerSave, RefusedBeforeAFaceIsChosen) {
    ModelGameFolder game;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.OnSaveFont();
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].strText, "请先选择字体！");
    EXPECT_EQ(port.shown[0].strCaption, "提示");
    EXPECT_TRUE(port.questions.empty());
    EXPECT_FALSE(controller.JobRunning());
    EXPECT_TRUE(controller.Controls().bButtonsEnabled);
}

// The sample game saved with the question answered "yes" (simplified), then
// put back by the restore button.
TEST(ControllerSave, WholeSaveThenRestoreOnTheSampleGame) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SampleGame game;
    ASSERT_TRUE(game.status().ok()) << game.status().message();
    // The marker keeps the working files: chars.txt tells which list was drawn.
    fs::create_directory(game.dir() / "vorlan.txt");
    const std::map<std::string, Bytes> before = Snapshot(game.dir().path());

    CFakeWindowPort port;
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.TakeFontChoice(TestFaceChoice());
    // Kept with the save and offered again below.
    controller.OnGreyLevels(17);
    controller.OnPunctuation(PunctuationPlacement::Centred);
    controller.OnHinting(HintingMode::Light);
    controller.OnStandIn(StandInFace{false, "AR PL UMing TW"});
    port.questionAnswers = {QuestionAnswer::kYes};
    port.onAsk = [&] {
        // Asked before anything starts.
        EXPECT_FALSE(controller.JobRunning());
        EXPECT_TRUE(controller.Controls().bButtonsEnabled);
        EXPECT_EQ(port.nTickerInterval, 0);
    };
    controller.OnSaveFont();
    port.onAsk = nullptr;
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0].strText, "选择\"是\"生成简体字。选择\"否\"生成繁体字");
    EXPECT_EQ(port.questions[0].strCaption, "繁体简体转换");
    EXPECT_TRUE(controller.JobRunning());
    EXPECT_EQ(port.nTickerInterval, 200);
    EXPECT_FALSE(controller.Controls().bFitEnabled);
    EXPECT_EQ(controller.Controls().strFourthCaption, Localize("取消") + "(&C)");
    bool sawStep = false;
    ASSERT_TRUE(port.RunUntil(
        [&] {
            sawStep = sawStep || controller.Model().JobStepNumber() >= 0;
            return !controller.JobRunning();
        },
        kJobLimitMs));
    EXPECT_TRUE(sawStep);
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kSuccess);
    EXPECT_EQ(port.shown[0].strCaption, "恭喜");
    EXPECT_EQ(port.shown[0].strText.rfind(
                  "新字体制作成功！\r\n赶快进游戏体验一下吧！\r\n\r\n原字体备份在 ", 0),
              0u);
    EXPECT_EQ(port.nEndedWith, 0) << "a save's success ends the program";
    EXPECT_EQ(port.nTickerInterval, 0);
    std::optional<ByteSpan> simplified = FindEmbeddedResource(IDR_CHARS_SIMPLIFIED);
    ASSERT_TRUE(simplified.has_value());
    EXPECT_EQ(ReadFileBytes(game.dir().path() / "TEMPFONT" / "chars.txt"),
              Bytes(simplified->begin(), simplified->end()));
    EXPECT_NE(Snapshot(game.dir().path()), before);
    // The face and fitting of this save are kept for the folder.
    std::optional<RememberedFace> kept = RecallLastSave(port.store, game.dir().folder());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->strFaceName, TEST_FACE);
    EXPECT_EQ(kept->fit.nGreyLevels, 17);
    EXPECT_EQ(kept->fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(kept->eHinting, HintingMode::Light);
    EXPECT_TRUE(kept->bFallback);
    EXPECT_EQ(kept->strFallbackFamily, "AR PL UMing TW");

    // The window opened again restores after asking, and stays open.
    CFakeWindowPort again;
    again.store = port.store;
    CWindowController second(game.Settings(), again, SystemFileOps());
    ASSERT_TRUE(second.Start());
    // The last save's face is offered at once; there is a backup to restore from.
    EXPECT_TRUE(second.Model().FontChosen());
    EXPECT_EQ(second.Model().FaceName(), TEST_FACE);
    EXPECT_EQ(second.Controls().fit.nGreyLevels, 17);
    EXPECT_EQ(second.Controls().fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(second.Controls().eHinting, HintingMode::Light);
    EXPECT_EQ(second.Model().StandIn(), (StandInFace{false, "AR PL UMing TW"}));
    EXPECT_TRUE(second.Controls().bFourthEnabled);
    again.answers = {true};
    second.OnFourthButton();
    ASSERT_EQ(again.asked.size(), 1u);
    EXPECT_EQ(again.asked[0].strCaption, "还原字体");
    ASSERT_TRUE(again.RunUntil([&] { return !second.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(again.shown.size(), 1u);
    EXPECT_EQ(again.shown[0].strText, "原字体已还原！");
    EXPECT_EQ(again.nEndedWith, -1);
    EXPECT_TRUE(second.Controls().bButtonsEnabled);
    std::map<std::string, Bytes> after = Snapshot(game.dir().path());
    // The save's recipe stays, to make the font again after the undo.
    EXPECT_EQ(after.erase(RECIPE_FILE), 1u);
    EXPECT_EQ(after.erase(BACKUP_FOLDER), 1u);
    EXPECT_EQ(after, before) << "the game folder is as it was, byte for byte";
}

// A save made with a face from a font file is offered again by that face's
// own family, as the picker named it, not by the file's name.
TEST(ControllerStart, ARememberedFontFileIsOfferedByItsFacesFamily) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SampleGame game;
    ASSERT_TRUE(game.status().ok()) << game.status().message();
    FaceLocation kai;
#ifdef _WIN32
    // GDI knows installed faces by family alone: the host's file, as Wine
    // shows the host's root (Z:).
    kai.strFile = "Z:\\usr\\share\\fonts\\truetype\\arphic\\ukai.ttc";
    kai.nIndex = 2;
    std::error_code ec;
    if (!fs::exists(kai.strFile, ec)) GTEST_SKIP() << "the host has no " << kai.strFile;
#else
    ASSERT_TRUE(FindFaceByName(TEST_FACE, kai).ok());
#endif
    CFakeWindowPort port;
    RememberedFace file;
    file.strFontFile = kai.strFile;
    file.nFaceIndex = kai.nIndex;
    RememberLastSave(port.store, game.dir().folder(), file);
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    EXPECT_TRUE(controller.Model().FontChosen());
    EXPECT_EQ(controller.Model().FaceName(), TEST_FACE);
    fs::remove_all(game.dir() / "TEMPFONT");
    fs::remove_all(game.dir() / "FontPlugins");
}

// The one-byte index has no font entry: the job fails, says which step,
// gives the buttons back and keeps the window open.
TEST(ControllerSave, AFailedJobIsToldAndGivesTheButtonsBack) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game;
    const Bytes indexBefore = ReadFileBytes(game.dir() / "DATA0.TRW");
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.TakeFontChoice(TestFaceChoice());
    controller.OnSaveFont();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kError);
    EXPECT_EQ(port.shown[0].strCaption, "出错啦！");
    EXPECT_NE(port.shown[0].strText.find("失败："), std::string::npos) << port.shown[0].strText;
    EXPECT_EQ(port.nEndedWith, -1);
    EXPECT_TRUE(controller.Controls().bButtonsEnabled);
    EXPECT_EQ(controller.Model().Tick(), 0u);
    EXPECT_EQ(ReadFileBytes(game.dir() / "DATA0.TRW"), indexBefore);
}

namespace {

// A fit measurement that lasts until the job has ended (one cannot be cut
// short), and a save that goes on only once it has been asked to stop (or,
// when no stop comes, after a long wait, and then saves): a stop reaches the
// job in time only when it is asked for before anything waits for the
// measurement.
class CMeasureOutlastingTheJob {
  public:
    CFitScheduler::Measure Measure() {
        return [this](const FitRequest& request) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_bMeasuring = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_bJobEnded; });
            lock.unlock();
            return MeasureFit(request, SystemFileOps());
        };
    }
    CWindowController::SaveWork Save() {
        return [this](JobSettings& settings, JobFrontEnd& progress) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!settings.pCancel->CancelRequested() &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Status status = RunFontJob(settings, progress, SystemFileOps()).status;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bJobEnded = true;
            m_changed.notify_all();
            return status;
        };
    }
    bool WaitUntilMeasuring() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kJobLimitMs),
                                  [this] { return m_bMeasuring; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bMeasuring = false;
    bool m_bJobEnded = false;
};

}  // namespace

// Cancel, a close, and a window torn down during a job on the sample game,
// while a fit measurement is under way: each stops the job before the game
// folder changes, and its end is told.
TEST(ControllerSave, CancelCloseAndTeardownStopTheJobBeforeTheFolderChanges) {
    TK_SKIP_WITHOUT_TEST_FACES();
    enum class Stop { kCancel, kClose, kTeardown };
    for (Stop stop : {Stop::kCancel, Stop::kClose, Stop::kTeardown}) {
        SCOPED_TRACE(int(stop));
        SampleGame game;
        ASSERT_TRUE(game.status().ok());
        const std::map<std::string, Bytes> before = Snapshot(game.dir().path());
        CFakeWindowPort port;
        CMeasureOutlastingTheJob slow;
        auto controller =
            std::make_unique<CWindowController>(game.Settings(), port, SystemFileOps());
        controller->ReplaceFitMeasure(slow.Measure());
        controller->ReplaceSaveWork(slow.Save());
        ASSERT_TRUE(controller->Start());
        controller->TakeFontChoice(TestFaceChoice());
        ASSERT_TRUE(slow.WaitUntilMeasuring());
        controller->OnSaveFont();
        ASSERT_TRUE(controller->JobRunning());
        if (stop == Stop::kCancel) {
            controller->OnFourthButton();
            EXPECT_FALSE(controller->Controls().bFourthEnabled) << "one cancel is enough";
        } else if (stop == Stop::kClose) {
            EXPECT_FALSE(controller->OnClose()) << "the window waits for the job's end";
            // It says what happens: the job stops, the folder stays as it was.
            EXPECT_EQ(controller->Model().Progress().strWaitNote,
                      "正在停下，游戏文件夹不会改动，之后窗口自动关闭……");
        } else {
            controller.reset();
        }
        if (controller) {
            ASSERT_TRUE(port.RunUntil([&] { return !controller->JobRunning(); }, kJobLimitMs));
        }
        ASSERT_EQ(port.shown.size(), 1u);
        EXPECT_EQ(port.shown[0].strText, JOB_CANCELLED_MESSAGE);
        EXPECT_EQ(port.shown[0].kind, MessageKind::kNotice);
        EXPECT_EQ(port.nEndedWith, stop == Stop::kClose ? 0 : -1);
        if (controller) {
            EXPECT_TRUE(controller->Controls().bButtonsEnabled);
        }
        // Nothing of the job is left.
        EXPECT_EQ(Snapshot(game.dir().path()), before);
    }
}

// The character-set question: Enter takes 否 (traditional); a cancel (the
// close box, Esc) starts nothing and changes nothing.
TEST(ControllerSave, TheCharsetQuestionDefaultsToTraditionalAndItsCancelChangesNothing) {
    ModelGameFolder game;
    const std::map<std::string, Bytes> before = Snapshot(game.dir().path());
    for (QuestionAnswer answer : {QuestionAnswer::kCancel, QuestionAnswer::kNo}) {
        CFakeWindowPort port;
        port.view.strCurrentFolder = game.folder();
        CWindowController controller(game.Settings(), port, SystemFileOps());
        ASSERT_TRUE(controller.Start());
        controller.TakeFontChoice(TestFaceChoice());
        std::optional<bool> simplified;
        controller.ReplaceSaveWork([&](JobSettings& settings, JobFrontEnd&) {
            simplified = settings.bSimplified;
            return Status::Fail(ErrorKind::kCancelled, JOB_CANCELLED_MESSAGE);
        });
        if (answer == QuestionAnswer::kCancel) port.questionAnswers = {answer};
        controller.OnSaveFont();
        ASSERT_EQ(port.questions.size(), 1u);
        EXPECT_EQ(port.questions[0].eDefault, QuestionAnswer::kNo);
        if (answer == QuestionAnswer::kCancel) {
            EXPECT_FALSE(controller.JobRunning());
            EXPECT_TRUE(controller.Controls().bButtonsEnabled);
            EXPECT_EQ(port.nTickerInterval, 0);
            EXPECT_TRUE(port.shown.empty());
            EXPECT_FALSE(simplified.has_value());
        } else {
            // Unanswered but for Enter: the default button.
            ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
            ASSERT_TRUE(simplified.has_value());
            EXPECT_FALSE(*simplified);
        }
    }
    EXPECT_EQ(Snapshot(game.dir().path()), before);
}

// A save that fails where the system denies access or the game holds a file:
// the message with its offer, and what each answer does. The failures are
// the kinds the job's own code returns for them (its tests show that).
TEST(ControllerFailure, TheOfferAfterAFailedSaveAndWhatEachAnswerDoes) {
    const std::string folder = "D:\\游戏 文件夹\\Tarrow\\";
    struct Case {
        const char* name;
        Status failure;
        bool canElevate;
        std::deque<bool> answers;  // to the offer
        ElevatedRestart restart;
        FailureOfferKind offer;
        int runs;              // the save's runs in all
        bool ended;            // an elevated copy took over
        std::string strAfter;  // the last message shown, "" for none
    };
    const Status lock = Status::Fail(ErrorKind::kDenied, "无法创建 " + folder + "typekiln.lock");
    const Status working =
        Status::Fail(ErrorKind::kDenied, "无法创建文件夹 " + folder + "TypekilnBackup\\");
    const Status rewrite = Status::Fail(ErrorKind::kDenied, "无法写入 " + folder + "DATA0.TRW");
    const Status package = Status::Fail(
        ErrorKind::kInUse, "文件 " + folder + "DATA3.TRW 正被其他程序使用，请先关闭游戏。");
    const Status index = Status::Fail(
        ErrorKind::kInUse, "文件 " + folder + "DATA0.TRW 正被其他程序使用，请先关闭游戏。");
    const Case cases[] = {
        {"lock, restarted",
         lock,
         true,
         {true},
         ElevatedRestart::kStarted,
         FailureOfferKind::kRestartAsAdministrator,
         1,
         true,
         ""},
        {"working file, prompt refused",
         working,
         true,
         {true},
         ElevatedRestart::kRefused,
         FailureOfferKind::kRestartAsAdministrator,
         1,
         false,
         ELEVATION_REFUSED_TEXT},
        {"rewrite, no thanks",
         rewrite,
         true,
         {false},
         ElevatedRestart::kStarted,
         FailureOfferKind::kRestartAsAdministrator,
         1,
         false,
         ""},
        {"rewrite, elevated already",
         rewrite,
         false,
         {},
         ElevatedRestart::kStarted,
         FailureOfferKind::kNone,
         1,
         false,
         rewrite.message()},
        {"package held, tried again",
         package,
         true,
         {true, false},
         ElevatedRestart::kStarted,
         FailureOfferKind::kTryAgain,
         2,
         false,
         ""},
        {"index held, given up",
         index,
         false,
         {false},
         ElevatedRestart::kStarted,
         FailureOfferKind::kTryAgain,
         1,
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelGameFolder game;
        const std::map<std::string, Bytes> before = Snapshot(game.dir().path());
        CFakeWindowPort port;
        WindowSettings settings = game.Settings();
        settings.strGameFolder = game.folder();
        settings.bGameFolderGiven = true;
        CWindowController controller(settings, port, SystemFileOps());
        ASSERT_TRUE(controller.Start());
        controller.TakeFontChoice(TestFaceChoice());
        port.bCanRestartElevated = c.canElevate;
        port.restartOutcome.result = c.restart;
        port.answers = c.answers;
        int runs = 0;
        controller.ReplaceSaveWork([&](JobSettings&, JobFrontEnd&) {
            ++runs;
            return c.failure;
        });
        controller.OnSaveFont();
        ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
        EXPECT_EQ(runs, c.runs);
        // The failure's words first; with an offer, its question.
        if (c.offer == FailureOfferKind::kNone) {
            EXPECT_TRUE(port.asked.empty());
        } else {
            ASSERT_EQ(port.asked.size(), std::size_t(c.runs));
            EXPECT_EQ(port.asked[0].strText.rfind(c.failure.message(), 0), 0u);
            EXPECT_NE(port.asked[0].strText.find(c.offer == FailureOfferKind::kTryAgain
                                                     ? TRY_AGAIN_QUESTION
                                                     : RESTART_AS_ADMINISTRATOR_QUESTION),
                      std::string::npos);
            // The path as the player typed it, backslashes and all.
            EXPECT_NE(port.asked[0].strText.find(folder), std::string::npos);
        }
        if (c.offer == FailureOfferKind::kRestartAsAdministrator && c.answers.front()) {
            ASSERT_EQ(port.restartArguments.size(), 1u);
            EXPECT_EQ(
                port.restartArguments[0],
                (std::vector<std::string>{"--game", game.folder(), "--forum",
                                          "https://forum.example.org/test", "--face", TEST_FACE}));
        } else {
            EXPECT_TRUE(port.restartArguments.empty());
        }
        EXPECT_EQ(port.nEndedWith, c.ended ? 0 : -1);
        if (c.strAfter.empty()) {
            EXPECT_TRUE(port.shown.empty());
        } else {
            ASSERT_FALSE(port.shown.empty());
            EXPECT_EQ(port.shown.back().strText, c.strAfter);
        }
        if (!c.ended) {
            EXPECT_TRUE(controller.Controls().bButtonsEnabled);
        }
        EXPECT_EQ(Snapshot(game.dir().path()), before) << "nothing changed";
    }
}

// A face that is not installed is told with how to get one.
TEST(ControllerFailure, AMissingFaceIsToldWithHowToGetOne) {
    ModelGameFolder game;
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.TakeFontChoice(TestFaceChoice());
    const Status missing = Status::Fail(ErrorKind::kNotFound, "找不到字体：没有这种字体");
    controller.ReplaceSaveWork([&](JobSettings&, JobFrontEnd&) { return missing; });
    controller.OnSaveFont();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].strText, WithInstallAdvice(missing, FrontEnd::kWindow));
    EXPECT_NE(port.shown[0].strText, missing.message());
}

// While the forum address is the placeholder, the button opens the guide
// that ships with the program.
TEST(ControllerForum, ThePlaceholderOpensThePlayersGuide) {
    ModelGameFolder game;
    TempDir program;
    fs::create_directories(program / "guide");
    std::ofstream(program.path() / "guide" / PLAYER_GUIDE_SIMPLIFIED) << "guide";
    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    port.view.strProgramFolder = program.folder();
    WindowSettings settings = game.Settings();
    settings.strForumUrl = DEFAULT_FORUM_URL;
    CWindowController controller(settings, port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    controller.OnOpenForum();
    EXPECT_TRUE(port.opened.empty());
    EXPECT_EQ(port.openedFiles,
              std::vector<std::string>{program.folder() + "guide/" + PLAYER_GUIDE_SIMPLIFIED});
}
