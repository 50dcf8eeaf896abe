// The Qt window on its real toolkit, clicked through a whole save on the
// sample game and a restore; every flow's rules are the controller's and
// are tested there.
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
#include "support/path_text.h"

namespace fs = std::filesystem;

namespace {

// True only if all three buttons are in the asked state. A mixed state gives false for either
// value of `enabled`, so a false result for one does not mean true for the other. The restore
// button is not looked at.
bool AllButtonsEnabled(const CTypekilnDlg& dialog, bool enabled) {
    for (int id : {IDC_CHOOSEFONT, IDC_SAVEFONT, IDC_FORUM}) {
        if (dialog.Button(id)->isEnabled() != enabled) return false;
    }
    return true;
}

// Every file of the archive, by name.
std::vector<std::pair<std::string, Bytes>> ArchiveFiles(const TempDir& dir) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW", "DATA4.TRW",
                             "DATA5.TRW", "DATA6.TRW", "DATA7.TRW"}) {
        // A missing file is skipped, so it shows up as a shorter list. The fixed order of names
        // lets two lists be compared entry by entry.
        if (fs::exists(dir / name)) files.emplace_back(name, ReadFileBytes(dir / name));
    }
    return files;
}

// Five minutes, as an upper bound only: the waits end as soon as their condition holds.
constexpr int kJobLimitMs = 300000;

}  // namespace

TEST(WindowSmoke, SaveThenRestoreOnTheSampleGame) {
    TempDir dir;
    Status demo = WriteDemoGame(dir.folder(), ArchiveByteOrder::Little());
    ASSERT_TRUE(demo.ok()) << demo.message();
    auto before = ArchiveFiles(dir);
    ASSERT_FALSE(before.empty());

    WindowSettings settings;
    settings.strGameFolder = dir.folder();
    settings.bGameFolderGiven = true;
    CScriptedBoxes boxes;
    boxes.bAnswerYes = false;  // traditional characters
    CTypekilnDlg dialog(settings, boxes);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.SetFacePicker([](CFacePicker& picker, QWidget*) {
        EXPECT_FALSE(picker.Rows().empty());
        return std::optional<FaceChoice>(TestFaceChoice());
    });
    QTest::mouseClick(dialog.Button(IDC_CHOOSEFONT), Qt::LeftButton);
    ASSERT_TRUE(dialog.Model().FontChosen());

    bool finished = false;
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) {
        finished = true;
        result = r;
    });
    // The job's end reaches the window through its event queue, so the
    // ticker is seen running after the click however quickly the job goes
    // (on the sample game it may end before the first tick is due).
    QTest::mouseClick(dialog.Button(IDC_SAVEFONT), Qt::LeftButton);
    const bool tickerStarted = dialog.Model().TickerRunning();
    ASSERT_TRUE(RunEventsUntil([&] { return finished; }, kJobLimitMs));

    ASSERT_EQ(boxes.aShown.size(), 2u);
    EXPECT_TRUE(boxes.aShown[0].bQuestion);
    EXPECT_EQ(boxes.aShown[1].strText,
              "新字体制作成功！\r\n赶快进游戏体验一下吧！\r\n\r\n原字体备份在 " + dir.folder() +
                  "TypekilnBackup/。以后想换回原字体，可以再打开本工具点“还原字体”，或运行命令 "
                  "typekiln-cli restore --game \"" +
                  WithoutFinalSeparators(dir.folder()) + "\"。");
    EXPECT_EQ(boxes.aShown[1].strCaption, "恭喜");
    EXPECT_TRUE(boxes.aShown[1].bOwned);
    EXPECT_TRUE(tickerStarted);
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
    EXPECT_TRUE(line.ends_with("），有备份，可以完整还原")) << line;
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
    // Nothing of Typekiln is left but the save's recipe, to make the font again.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / BACKUP_FOLDER))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"recipe.json"});
}
