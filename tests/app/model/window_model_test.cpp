// The window model's rules: start-up in the game folder, the save command and
// the buttons, the job's progress and end, the ticker, and the close rule
// while a job runs.
#include "app/model/window_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model_test_support.h"
#include "support/path_text.h"

namespace fs = std::filesystem;

// Start on an empty folder must hand back a message and leave the folder as it found it. The
// emptiness check at the end ties the failure to having no side effects on disk.
TEST(ModelStart, MissingIndexIsAFailureWithoutFolders) {
    TempDir dir;
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    CWindowModel model(settings, SystemFileOps());
    std::optional<WindowMessage> failure = model.Start();
    // A fatal check, because the lines after it read through the optional, and reading an empty
    // one is undefined behaviour.
    ASSERT_TRUE(failure.has_value());
    // The path whole, as the system spells it, the one separator throughout.
    EXPECT_EQ(
        InSystemSpelling(failure->strText),
        "找不到" + PathInSystemSpelling(dir.folder() + "DATA0.TRW") + "，请将我移动到游戏根目录！");
    EXPECT_EQ(failure->strCaption, "出错啦！");
    EXPECT_EQ(failure->kind, MessageKind::kError);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Three starts, each over its own game folder: no marker, a marker file, and a folder of the
// marker's name. Either kind of entry turns clean-up off, so what counts is that the name exists,
// not what it is.
TEST(ModelStart, MakesWorkingFoldersAndHonoursTheMarker) {
    struct Case {
        bool bMarker;
        bool bMarkerIsFolder;
        // The expected result, not an input to the model.
        bool bCleanUp;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        ModelGameFolder game;
        // The folder case has to be tested first. The third row sets both flags, so with the
        // branches swapped it would make a plain file and only repeat the second row.
        if (c.bMarkerIsFolder) {
            fs::create_directory(game.dir() / "vorlan.txt");
        } else if (c.bMarker) {
            // The temporary stream creates an empty file and closes it at the end of the
            // statement, so it exists before Start and no handle is left open when it is removed
            // below.
            std::ofstream(game.dir() / "vorlan.txt");
        }
        CWindowModel model(game.Settings(), SystemFileOps());
        EXPECT_FALSE(model.Start().has_value());
        EXPECT_EQ(model.CleanUp(), c.bCleanUp);
        // Named, not made: nothing is made in the game folder before a save.
        EXPECT_FALSE(fs::exists(game.dir() / "TEMPFONT"));
        EXPECT_FALSE(fs::exists(game.dir() / "FontPlugins"));
        EXPECT_EQ(model.IndexPath(), game.folder() + "DATA0.TRW");
        // The marker is looked for once: removing it later changes nothing.
        fs::remove_all(game.dir() / "vorlan.txt");
        // A face is needed here, since a save without one is refused.
        model.ChooseFont({TEST_FACE, 240, 400, false});
        // In the second row the marker is gone by now, so a fresh look would give true; the
        // expected false shows that the value found by Start is the one handed to the job.
        EXPECT_EQ(model.RequestSave().settings.bCleanUp, c.bCleanUp);
    }
}

// Start accepts any entry of the index's name, even a folder. A successful Start therefore does
// not prove that the index can be read.
TEST(ModelStart, AFolderNamedAsTheIndexPasses) {
    TempDir dir;
    fs::create_directory(dir / "DATA0.TRW");
    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    CWindowModel model(settings, SystemFileOps());
    EXPECT_FALSE(model.Start().has_value());
}

// Each test gets a new fixture object, hence its own folder and a model that has already started.
class ModelJob : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running on a model that did not start.
    void SetUp() override { ASSERT_FALSE(m_model.Start().has_value()); }

    // A save started with a face chosen.
    JobSettings StartSave() {
        // From here the tests play the job themselves, reporting its steps, sheets and end through
        // the OnJob calls.
        m_model.ChooseFont({TEST_FACE, 240, 400, false});
        CWindowModel::SaveStart start = m_model.RequestSave();
        // Not an ASSERT: those return without a value, so they compile only in functions returning
        // void.
        EXPECT_FALSE(start.refusal.has_value());
        return start.settings;
    }

    // Must stay declared before the model. Members are initialised in declaration order and the
    // model's initialiser calls Settings() on this one; in reverse, the model is destroyed before
    // the folder.
    ModelGameFolder m_game;
    CWindowModel m_model{m_game.Settings(), SystemFileOps()};
};

// A refusal has to leave the model idle: no job, buttons on, ticker off.
TEST_F(ModelJob, SaveRefusedBeforeAFaceIsChosen) {
    CWindowModel::SaveStart start = m_model.RequestSave();
    ASSERT_TRUE(start.refusal.has_value());
    EXPECT_EQ(start.refusal->strText, "请先选择字体！");
    EXPECT_EQ(start.refusal->strCaption, "提示");
    EXPECT_EQ(start.refusal->kind, MessageKind::kNotice);
    EXPECT_FALSE(m_model.JobRunning());
    EXPECT_TRUE(m_model.ButtonsEnabled());
    EXPECT_FALSE(m_model.TickerRunning());
    EXPECT_FALSE(m_model.OnTick()) << "a ticker started without the flag never ticks";
    EXPECT_EQ(m_model.Tick(), 0u);
}

TEST_F(ModelJob, SaveHandsTheJobItsOwnCopyAndDisablesTheButtons) {
    JobSettings settings = StartSave();
    EXPECT_EQ(settings.strGameFolder, m_game.folder());
    EXPECT_EQ(settings.glyphs.strFaceName, TEST_FACE);
    EXPECT_TRUE(settings.bCleanUp);
    EXPECT_TRUE(m_model.JobRunning());
    EXPECT_FALSE(m_model.ButtonsEnabled());
    EXPECT_TRUE(m_model.TickerRunning());
    // Nothing shows before the first tick.
    EXPECT_FALSE(m_model.Progress().bShown);
    // The call matters as much as its result: this tick is what brings the progress into view.
    ASSERT_TRUE(m_model.OnTick());
    ProgressView view = m_model.Progress();
    EXPECT_TRUE(view.bShown);
    EXPECT_EQ(view.strLine, "请等待字体生成程序完成工作.   \r\n");
    EXPECT_EQ(view.colour, (Rgb{250, 36, 10}));
    // Empty because no step has been reported yet.
    EXPECT_EQ(view.strStep, "");
}

// Button state and job state are separate. Turning the buttons on does not end the job, so
// RequestSave has to refuse on the job state itself.
TEST_F(ModelJob, EnableButtonsDuringAJobDoesNotAllowASecondJob) {
    StartSave();
    m_model.EnableButtons();
    EXPECT_TRUE(m_model.ButtonsEnabled());
    EXPECT_TRUE(m_model.JobRunning()) << "the job goes on";
    CWindowModel::SaveStart second = m_model.RequestSave();
    ASSERT_TRUE(second.refusal.has_value());
    // A face is already chosen, so the text shows that the running job caused this refusal.
    EXPECT_EQ(second.refusal->strText, "字体正在生成，请等它完成后再保存。");
    EXPECT_TRUE(m_model.TickerRunning());
}

TEST_F(ModelJob, StepsAndSheetsReachTheProgressView) {
    StartSave();
    ASSERT_TRUE(m_model.OnTick());
    m_model.OnJobStep(JobStep::kRender);
    // The counts go into the render step's line: 12 and 27 give "第 12 / 27 张".
    m_model.OnJobSheets(12, 27);
    EXPECT_EQ(m_model.Progress().strStep, "正在绘制字形（第 12 / 27 张）……");
    // Quips come with the ticks, not with paints: reading the view twice
    // shows the same.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(m_model.OnTick());
    // With the tick above the loop this is after 21 ticks, when exactly one quip is due.
    ProgressView first = m_model.Progress();
    ProgressView again = m_model.Progress();
    ASSERT_EQ(first.quips.size(), 1u);
    EXPECT_EQ(again.quips.size(), 1u);
    EXPECT_EQ(first.quips[0].strText, again.quips[0].strText);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(m_model.OnTick());
    // After 51 ticks the count may be 0 or 1, so the check holds whether or not another quip has
    // come; 2 would mean that the first was kept.
    EXPECT_LE(m_model.Progress().quips.size(), 1u) << "the first has gone by now";
}

// OnJobFinished stops the ticker and hides the progress before it returns, so the caller can show
// the message with no progress left on view.
TEST_F(ModelJob, SuccessIsToldAfterTheProgressHasGoneAndEndsTheWindow) {
    StartSave();
    ASSERT_TRUE(m_model.OnTick());
    m_model.OnJobStep(JobStep::kRewrite);
    JobEnd end = m_model.OnJobFinished(Status::Success());
    ASSERT_TRUE(end.message.has_value());
    EXPECT_EQ(end.message->kind, MessageKind::kSuccess);
    EXPECT_EQ(end.message->strText, SUCCESS_MESSAGE) << "no backup, no note of it";
    EXPECT_EQ(end.message->strCaption, "恭喜");
    EXPECT_FALSE(m_model.TickerRunning());
    EXPECT_FALSE(m_model.Progress().bShown);
    EXPECT_TRUE(end.bEndWindow);
    EXPECT_EQ(m_model.ExitCode(), 0);
    EXPECT_FALSE(m_model.JobRunning());
}

TEST_F(ModelJob, FailureIsToldAndGivesTheButtonsBack) {
    // Both passes use the same model. The second StartSave shows that neither a failed job nor the
    // allowed close at the end of the first pass blocks a new save.
    for (bool closeDuringJob : {false, true}) {
        StartSave();
        ASSERT_TRUE(m_model.OnTick());
        // Gives the step line some text, so that finding it empty below proves the waiting note
        // replaced it.
        m_model.OnJobStep(JobStep::kOpenIndex);
        if (closeDuringJob) {
            EXPECT_FALSE(m_model.RequestClose()) << "a close waits for the job";
            ProgressView view = m_model.Progress();
            EXPECT_EQ(view.strWaitNote, "正在停下，游戏文件夹不会改动，之后窗口自动关闭……");
            EXPECT_EQ(view.strStep, "") << "the waiting note takes the step's place";
            // Once the job writes the game's data it no longer stops: the
            // note says that the write lands or is put back first.
            m_model.OnCloseStopAnswer(false);
            EXPECT_EQ(m_model.Progress().strWaitNote,
                      "正在写入游戏数据，写完或完整退回后窗口自动关闭……");
        }
        JobEnd end =
            m_model.OnJobFinished(Status::Fail(ErrorKind::kCorrupt, "读取数据文件索引失败：坏"));
        ASSERT_TRUE(end.message.has_value());
        EXPECT_EQ(end.message->strText, "读取数据文件索引失败：坏");
        EXPECT_EQ(end.message->strCaption, "出错啦！");
        EXPECT_EQ(end.message->kind, MessageKind::kError);
        EXPECT_FALSE(end.bEndWindow);
        // The refused close is remembered until the job ends: only the pass that asked for it gets
        // bCloseWindow, while bEndWindow stays false in both.
        EXPECT_EQ(end.bCloseWindow, closeDuringJob);
        EXPECT_TRUE(m_model.ButtonsEnabled());
        EXPECT_FALSE(m_model.JobRunning());
        EXPECT_FALSE(m_model.TickerRunning());
        EXPECT_EQ(m_model.Tick(), 0u);
        EXPECT_EQ(m_model.Progress().strWaitNote, "") << "the waiting note goes with the job";
        EXPECT_TRUE(m_model.RequestClose());
    }
}

TEST_F(ModelJob, CloseWithoutAJobIsAllowedAtOnce) {
    EXPECT_TRUE(m_model.RequestClose());
    EXPECT_EQ(m_model.Progress().strWaitNote, "");
}

// One sequence on one model: refused without a backup, refused during a job, then accepted, with a
// restore that fails and one that succeeds.
TEST_F(ModelJob, RestoreNeedsABackupAndNoJob) {
    EXPECT_EQ(std::string(m_model.FolderStateLine()), "游戏原来的字库");
    CWindowModel::RestoreStart start = m_model.RequestRestore();
    ASSERT_TRUE(start.refusal.has_value());
    EXPECT_EQ(start.refusal->strText, "这个游戏文件夹里没有原字体的备份，无需还原。");

    // A backup as a job leaves it.
    fs::create_directory(m_game.dir() / BACKUP_FOLDER);
    // The backup appears after Start has run, and the model must still notice it. The file name is
    // appended directly, so BACKUP_FOLDER has to end in a separator for the files to land inside
    // it.
    std::ofstream(m_game.dir() / (std::string(BACKUP_FOLDER) + "00001050.bin")) << "entry";
    std::ofstream(m_game.dir() / (std::string(BACKUP_FOLDER) + "00001050.record")) << "record";
    StartSave();
    // The backup is in place by now, so only the running job can be the reason.
    EXPECT_TRUE(m_model.RequestRestore().refusal.has_value()) << "not while a job runs";
    ASSERT_TRUE(m_model.OnTick());
    m_model.OnJobStep(JobStep::kRewrite);
    JobEnd saved = m_model.OnJobFinished(Status::Success());
    ASSERT_TRUE(saved.message.has_value());
    // The window closes on OK: the way back is to open it again, or the
    // command with the folder, whatever folder it is run in.
    EXPECT_EQ(saved.message->strText,
              std::string(SUCCESS_MESSAGE) + "\r\n\r\n原字体备份在 " + m_game.folder() +
                  BACKUP_FOLDER +
                  "。以后想换回原字体，可以再打开本工具点“还原字体”，或运行命令 typekiln-cli "
                  "restore --game \"" +
                  WithoutFinalSeparators(m_game.folder()) + "\"。");
    // A backup without its record: made by Typekiln, face unknown, the
    // saved font entry can go back.
    EXPECT_EQ(std::string(m_model.FolderStateLine()),
              "Typekiln 制作的字库，有备份，可以还原原字库");
    EXPECT_EQ(m_model.RestoreModeToUse(), RestoreMode::kFontOnly);

    start = m_model.RequestRestore();
    EXPECT_FALSE(start.refusal.has_value());
    EXPECT_EQ(start.strQuestion, "要把游戏的字体还原成第一次生成新字体之前的原字体吗？");
    // The question comes from RequestRestore, but it is BeginRestore that puts the model into the
    // running state.
    m_model.BeginRestore();
    EXPECT_FALSE(m_model.ButtonsEnabled());
    EXPECT_TRUE(m_model.TickerRunning());
    // A restore's end keeps the window open and gives the buttons back.
    JobEnd end = m_model.OnJobFinished(Status::Fail(ErrorKind::kCorrupt, "坏"));
    EXPECT_FALSE(end.bEndWindow);
    ASSERT_TRUE(end.message.has_value());
    EXPECT_EQ(end.message->kind, MessageKind::kError);
    EXPECT_TRUE(m_model.ButtonsEnabled());
    m_model.BeginRestore();
    end = m_model.OnJobFinished(Status::Success());
    // The same successful status after a save sets bEndWindow, so the model has to remember which
    // kind of job was running.
    EXPECT_FALSE(end.bEndWindow);
    ASSERT_TRUE(end.message.has_value());
    EXPECT_EQ(end.message->strText, "原字体已还原！");
    EXPECT_TRUE(m_model.ButtonsEnabled());
}

// The button's caption follows the job state, and its enabled state is kept apart from that of the
// other buttons: it stays usable while they are off.
TEST_F(ModelJob, TheFourthButtonCancelsAJobUntilTheArchiveIsBeingWritten) {
    EXPECT_EQ(std::string(m_model.FourthButtonCaption()), "还原字体");
    StartSave();
    EXPECT_EQ(std::string(m_model.FourthButtonCaption()), "取消");
    EXPECT_TRUE(m_model.FourthButtonEnabled());
    EXPECT_FALSE(m_model.ButtonsEnabled());

    // The job no longer takes a cancel: the player is told why, and may try again.
    std::optional<WindowMessage> note = m_model.OnCancelAnswer(false);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->strText,
              "已经开始写入游戏数据，不能取消了。写入会完整完成或完整退回，请稍候。");
    EXPECT_TRUE(m_model.FourthButtonEnabled());

    // An accepted cancel gives no message at once; the player is told when the job reports its
    // end. Until then the button is off, so the request cannot be repeated.
    EXPECT_FALSE(m_model.OnCancelAnswer(true).has_value());
    EXPECT_FALSE(m_model.FourthButtonEnabled()) << "one cancel is enough";
    JobEnd end = m_model.OnJobFinished(Status::Fail(ErrorKind::kCancelled, JOB_CANCELLED_MESSAGE));
    EXPECT_FALSE(end.bEndWindow);
    ASSERT_TRUE(end.message.has_value());
    // A cancelled job arrives as a failed status, but its kind makes the message a notice instead
    // of an error.
    EXPECT_EQ(end.message->kind, MessageKind::kNotice);
    EXPECT_EQ(end.message->strText, "已取消，游戏文件夹没有改动。");
    EXPECT_TRUE(m_model.ButtonsEnabled());
    EXPECT_EQ(std::string(m_model.FourthButtonCaption()), "还原字体");
    EXPECT_FALSE(m_model.FourthButtonEnabled()) << "no backup here: nothing to restore";
}
