// The window's "套用字体包…" through its controller with a fake port: a pack
// made on one copy of the sample game is applied to another by the save's
// own job; a cancelled chooser, a damaged pack and a pack for another
// version of the game leave the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/model/window_controller.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "fake_window_port.h"
#include "job/demo_game.h"
#include "job/font_pack_maker.h"
#include "model_test_support.h"
#include "support/file_io.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJobLimitMs = 600000;

WindowSettings SettingsFor(const TempDir& game) {
    WindowSettings settings;
    settings.strGameFolder = game.folder();
    settings.bGameFolderGiven = true;
    return settings;
}

class NoProgress final : public JobFrontEnd {
  public:
    void OnStep(JobStep) override {}
    void OnSheets(std::uint32_t, std::uint32_t) override {}
};

// The sample game with the test face's font, and its pack in `packPath`.
void MakeKaiPack(const TempDir& game, const std::string& packPath) {
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    JobSettings settings;
    settings.strGameFolder = game.folder();
    settings.glyphs.strFaceName = TEST_FACE;
    NoProgress progress;
    JobResult result = RunFontJob(settings, progress, SystemFileOps());
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    FontPack pack;
    Status made = MakeFontPack(game.folder(), SystemFileOps(), pack);
    ASSERT_TRUE(made.ok()) << made.message();
    Bytes bytes;
    ASSERT_TRUE(EncodeFontPack(pack, bytes).ok());
    WriteFileBytes(packPath, bytes);
}

}  // namespace

TEST(ControllerPack, APackIsAppliedByTheSavesJobAndACancelOrADamagedPackChangesNothing) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir source, target, work;
    const std::string packPath = work / "kai.tkpack";
    MakeKaiPack(source, packPath);
    ASSERT_TRUE(WriteDemoGame(target.folder(), ArchiveByteOrder::Little()).ok());
    const std::map<std::string, Bytes> before = Snapshot(target.path());

    CFakeWindowPort port;
    CWindowController controller(SettingsFor(target), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    // No face is chosen: the pack brings its textures.
    EXPECT_FALSE(controller.Model().FontChosen());

    controller.OnApplyPack();  // the chooser cancelled
    ASSERT_EQ(port.packTitles.size(), 1u);
    EXPECT_EQ(port.packTitles[0], CHOOSE_PACK_TITLE);
    EXPECT_FALSE(controller.JobRunning());
    EXPECT_TRUE(port.shown.empty());

    const std::string damaged = work / "damaged.tkpack";
    Bytes cut = ReadFileBytes(packPath);
    cut.resize(cut.size() / 2);
    WriteFileBytes(damaged, cut);
    port.packAnswer = damaged;
    controller.OnApplyPack();
    EXPECT_FALSE(controller.JobRunning());
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kError);
    EXPECT_NE(port.shown[0].strText.find("字体包已损坏"), std::string::npos)
        << port.shown[0].strText;
    EXPECT_EQ(Snapshot(target.path()), before);

    port.shown.clear();
    port.packAnswer = packPath;
    controller.OnApplyPack();
    EXPECT_TRUE(controller.JobRunning());
    EXPECT_FALSE(controller.Controls().bButtonsEnabled);
    // A second apply while the first runs is refused.
    controller.OnApplyPack();
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].strText, JOB_RUNNING_NO_PACK);
    port.shown.clear();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kSuccess) << port.shown[0].strText;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW"})
        EXPECT_EQ(ReadFileBytes(target.path() / name), ReadFileBytes(source.path() / name)) << name;
    EXPECT_TRUE(fs::exists(target.path() / "TypekilnBackup" / "00001050.bin"));
}

TEST(ControllerPack, APackForAnotherVersionIsRefusedWithTheFolderUnchanged) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir source, other, work;
    const std::string packPath = work / "kai.tkpack";
    MakeKaiPack(source, packPath);
    ASSERT_TRUE(WriteDemoGame(other.folder(), ArchiveByteOrder::Big()).ok());
    const std::map<std::string, Bytes> before = Snapshot(other.path());

    CFakeWindowPort port;
    CWindowController controller(SettingsFor(other), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    port.packAnswer = packPath;
    controller.OnApplyPack();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    // Told as a failure (a box, or the offer's question), never as a success.
    std::string told;
    for (const WindowMessage& m : port.shown) {
        EXPECT_NE(m.kind, MessageKind::kSuccess);
        told += m.strText;
    }
    for (const AskedQuestion& q : port.asked) told += q.strText;
    EXPECT_NE(told.find(PACK_FOR_ANOTHER_VERSION_MESSAGE), std::string::npos) << told;
    EXPECT_TRUE(controller.Controls().bButtonsEnabled);
    EXPECT_EQ(port.nEndedWith, -1);
    EXPECT_EQ(Snapshot(other.path()), before);
}
