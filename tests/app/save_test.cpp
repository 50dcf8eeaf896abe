// The save command: the refusal, the job on its own thread with its boxes on
// the window's thread, a failed job, closing during a job, and a whole save
// on the sample game.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/window/dialog_layout.h"
#include "app/window/typekiln_dlg.h"
#include "app_test_support.h"
#include "job/demo_game.h"
#include "job/font_job.h"

namespace fs = std::filesystem;

namespace {

bool AllButtonsEnabled(const CTypekilnDlg& dialog, bool enabled) {
    for (int id : {IDC_CHOOSEFONT, IDC_SAVEFONT, IDC_FORUM}) {
        if (dialog.Button(id)->isEnabled() != enabled) return false;
    }
    return true;
}

QFont TestFace() {
    QFont font(QString::fromUtf8(TEST_FACE));
    font.setPointSize(24);
    return font;
}

// Every file of the archive, by name.
std::vector<std::pair<std::string, Bytes>> ArchiveFiles(const TempDir& dir) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW", "DATA4.TRW",
                             "DATA5.TRW", "DATA6.TRW", "DATA7.TRW"}) {
        if (fs::exists(dir / name)) files.emplace_back(name, ReadFileBytes(dir / name));
    }
    return files;
}

constexpr int kJobLimitMs = 300000;

}  // namespace

TEST(SaveFont, RefusedBeforeAFaceIsChosen) {
    GameFolder game;
    CScriptedBoxes boxes;
    CTypekilnDlg dialog(game.Settings(), boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    QTest::mouseClick(dialog.Button(IDC_SAVEFONT), Qt::LeftButton);
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_EQ(boxes.aShown[0].strText, "请先选择字体！");
    EXPECT_EQ(boxes.aShown[0].strCaption, "提示");
    EXPECT_TRUE(boxes.aShown[0].bOwned);
    EXPECT_FALSE(dialog.JobRunning());
    EXPECT_TRUE(AllButtonsEnabled(dialog, true));
    EXPECT_EQ(dialog.Model().Tick(), 0u);
}

// The sample index is one byte, without the font entry: the job fails. While its question
// is open the job is known to be running, so the window's rules during a job
// are tried there.
TEST(SaveFont, FailedJobIsToldAndGivesTheButtonsBack) {
    for (bool closeDuringJob : {false, true}) {
        GameFolder game;
        Bytes indexBefore = ReadFileBytes(game.dir() / "DATA0.TRW");
        CScriptedBoxes boxes;
        CTypekilnDlg dialog(game.Settings(), boxes);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.ApplyFontChoice(TestFace());
        bool finished = false;
        QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });

        boxes.onQuestion = [&] {
            EXPECT_TRUE(dialog.JobRunning());
            EXPECT_TRUE(AllButtonsEnabled(dialog, false)) << "disabled before the question";
            // Giving the buttons back works even now; a second save is
            // still refused while the job runs.
            dialog.OnEnableButtons();
            EXPECT_TRUE(AllButtonsEnabled(dialog, true));
            dialog.OnSaveFont();
            EXPECT_EQ(boxes.aShown.back().strText, "字体正在生成，请等它完成后再保存。");
            if (closeDuringJob) {
                EXPECT_FALSE(dialog.close());
                EXPECT_TRUE(dialog.isVisible()) << "a close waits for the job";
            }
        };
        dialog.OnSaveFont();
        ASSERT_TRUE(RunEventsUntil([&] { return !dialog.JobRunning(); }, kJobLimitMs));
        QCoreApplication::processEvents();

        ASSERT_EQ(boxes.aShown.size(), 3u);
        EXPECT_TRUE(boxes.aShown[0].bQuestion);
        EXPECT_EQ(boxes.aShown[0].strText, "选择\"是\"生成简体字。选择\"否\"生成繁体字");
        EXPECT_EQ(boxes.aShown[0].strCaption, "繁体简体转换");
        EXPECT_FALSE(boxes.aShown[0].bOwned);
        const ShownBox& failure = boxes.aShown[2];
        EXPECT_EQ(failure.strCaption, "出错啦！");
        // The failed step is named.
        EXPECT_NE(failure.strText.find("失败："), std::string::npos) << failure.strText;
        EXPECT_EQ(dialog.Model().Tick(), 0u);
        EXPECT_FALSE(dialog.Model().TickerRunning());
        EXPECT_TRUE(AllButtonsEnabled(dialog, true));
        EXPECT_EQ(ReadFileBytes(game.dir() / "DATA0.TRW"), indexBefore);
        EXPECT_EQ(finished, closeDuringJob);
        EXPECT_EQ(dialog.isVisible(), !closeDuringJob);
    }
}

TEST(SaveFont, WholeSaveOnTheSampleGame) {
    TempDir dir;
    Status demo = WriteDemoGame(dir.folder(), ArchiveByteOrder::Little());
    ASSERT_TRUE(demo.ok()) << demo.message();
    auto before = ArchiveFiles(dir);
    ASSERT_FALSE(before.empty());

    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    CScriptedBoxes boxes;
    boxes.bAnswerYes = false;  // traditional characters
    CTypekilnDlg dialog(settings, boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.SetFontPicker([](const QFont&, QWidget*) { return std::optional<QFont>(TestFace()); });
    QTest::mouseClick(dialog.Button(IDC_CHOOSEFONT), Qt::LeftButton);
    ASSERT_TRUE(dialog.Model().FontChosen());

    bool finished = false;
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        finished = true;
        result = r;
    });
    bool sawProgress = false;
    QTest::mouseClick(dialog.Button(IDC_SAVEFONT), Qt::LeftButton);
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            sawProgress = sawProgress || dialog.Model().Tick() != 0;
            return finished;
        },
        kJobLimitMs));

    ASSERT_EQ(boxes.aShown.size(), 2u);
    EXPECT_TRUE(boxes.aShown[0].bQuestion);
    EXPECT_EQ(boxes.aShown[1].strText,
              "新字体制作成功！\r\n赶快进游戏体验一下吧！\r\n\r\n原字体备份在 " + dir.folder() +
                  "TypekilnBackup/，可以用本窗口的“还原字体”或命令 "
                  "typekiln-cli restore 换回原字体。");
    EXPECT_EQ(boxes.aShown[1].strCaption, "恭喜");
    EXPECT_TRUE(boxes.aShown[1].bOwned);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(dialog.Model().Tick(), 0u);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.ExitCode(), 0);
    // No marker file: the working folders are gone.
    EXPECT_FALSE(fs::exists(dir / "TEMPFONT"));
    EXPECT_FALSE(fs::exists(dir / "FontPlugins"));

    auto after = ArchiveFiles(dir);
    ASSERT_EQ(after.size(), before.size());
    bool changed = false;
    for (std::size_t i = 0; i < after.size(); ++i) changed = changed || after[i] != before[i];
    EXPECT_TRUE(changed) << "the archive holds the new font";

    // The window opened again says so, and its restore button puts the
    // original font back after asking.
    CScriptedBoxes again;
    again.bAnswerYes = true;
    CTypekilnDlg second(settings, again);
    ASSERT_TRUE(second.OnInitDialog());
    const std::string line = second.Model().FolderStateLine();
    EXPECT_EQ(line.rfind("Typekiln 制作的字库：" + std::string(TEST_FACE) + "（", 0), 0u) << line;
    EXPECT_TRUE(line.ends_with("），有备份，可以完整恢复")) << line;
    EXPECT_EQ(second.Model().RestoreModeToUse(), RestoreMode::kExact);
    QTest::mouseClick(second.Button(IDC_RESTOREFONT), Qt::LeftButton);
    ASSERT_TRUE(RunEventsUntil([&] { return !second.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(again.aShown.size(), 2u);
    EXPECT_TRUE(again.aShown[0].bQuestion);
    EXPECT_EQ(again.aShown[0].strCaption, "还原字体");
    EXPECT_EQ(again.aShown[1].strText, "原字体已还原！");
    EXPECT_TRUE(second.isVisible()) << "a restore leaves the window open";
    EXPECT_TRUE(AllButtonsEnabled(second, true));
    EXPECT_EQ(ArchiveFiles(dir), before) << "the archive is the original again, byte for byte";
    EXPECT_FALSE(fs::exists(dir / BACKUP_FOLDER)) << "nothing of Typekiln is left";
}

TEST(SaveFont, WindowTornDownDuringAJobWaitsForIt) {
    GameFolder game;
    Bytes indexBefore = ReadFileBytes(game.dir() / "DATA0.TRW");
    CScriptedBoxes boxes;
    auto dialog = std::make_unique<CTypekilnDlg>(game.Settings(), boxes);
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->ApplyFontChoice(TestFace());
    dialog->OnSaveFont();
    ASSERT_TRUE(dialog->JobRunning());
    // The question is still to come and no event loop runs: the teardown
    // must not leave the job waiting for a window that is gone. The job is
    // cancelled before its question is answered "no" without asking, so
    // whenever the job's thread gets there it stops at its next step, before
    // the game folder changes, and that is what is told: one notice.
    dialog.reset();
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_FALSE(boxes.aShown[0].bQuestion);
    EXPECT_EQ(boxes.aShown[0].strText, JOB_CANCELLED_MESSAGE);
    EXPECT_EQ(boxes.aShown[0].strCaption, "提示");
    EXPECT_EQ(boxes.aShown[0].kind, MessageKind::kNotice);
    EXPECT_FALSE(boxes.aShown[0].bOwned);
    EXPECT_EQ(ReadFileBytes(game.dir() / "DATA0.TRW"), indexBefore);
    // The cancelled job leaves nothing of its own behind.
    EXPECT_FALSE(fs::exists(game.dir() / "TEMPFONT"));
    EXPECT_FALSE(fs::exists(game.dir() / "FontPlugins"));
}

TEST(SaveFont, WindowTornDownDuringAJobStillTellsItsFailure) {
    GameFolder game;
    CScriptedBoxes boxes;
    auto dialog = std::make_unique<CTypekilnDlg>(game.Settings(), boxes);
    ASSERT_TRUE(dialog->OnInitDialog());
    dialog->ApplyFontChoice(TestFace());
    // A file where the backup folder belongs: the job refuses the folder
    // before its first step, where no cancel can reach it.
    std::string backup = BACKUP_FOLDER;
    backup.pop_back();  // the folder's name without its separator
    std::ofstream(game.dir() / backup).put('x');
    dialog->OnSaveFont();
    ASSERT_TRUE(dialog->JobRunning());
    dialog.reset();
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_FALSE(boxes.aShown[0].bQuestion);
    EXPECT_EQ(boxes.aShown[0].strCaption, "出错啦！");
    EXPECT_EQ(boxes.aShown[0].kind, MessageKind::kError);
    EXPECT_NE(boxes.aShown[0].strText.find("不是文件夹"), std::string::npos)
        << boxes.aShown[0].strText;
    EXPECT_FALSE(boxes.aShown[0].bOwned);
}
