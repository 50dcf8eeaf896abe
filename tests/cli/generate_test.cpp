// The job from the command line, as a player runs it: exit codes, messages,
// and a game folder that is either changed whole or left exactly as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "archive/archive_format.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/memory_file_ops.h"
#include "common/temp_dir.h"
#include "job/demo_game.h"
#include "job/font_job.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, Bytes> Snapshot(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path());
    return files;
}

// One sample game for the whole program, copied for each test that changes it.
const TempDir& SampleGame() {
    static TempDir* game = [] {
        auto* dir = new TempDir();
        Status s = WriteDemoGame(dir->folder(), ArchiveByteOrder::Little());
        EXPECT_TRUE(s.ok()) << s.message();
        return dir;
    }();
    return *game;
}

void CopySample(const TempDir& to) {
    fs::copy(SampleGame().path(), to.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::vector<std::string> Generate(const TempDir& game, std::vector<std::string> extra = {},
                                  const std::string& face = "AR PL UMing TW") {
    std::vector<std::string> args = {"generate",    "--game", game.folder(), "--charset",
                                     "traditional", "--font", face};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

TEST(GenerateCommand, ChangesTheFontAndRestoreUndoesIt) {
    TempDir game;
    CopySample(game);
    std::vector<Bytes> before = ReadAllEntries(game.folder());

    CliResult run = RunCli(Generate(game, {"--quiet"}));
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_TRUE(run.strOut.empty()) << run.strOut;
    std::vector<Bytes> after = ReadAllEntries(game.folder());
    for (std::size_t n = 0; n < before.size(); ++n) {
        if (n == FONT_ENTRY_INDEX) {
            EXPECT_NE(after[n], before[n]);
        } else {
            ASSERT_EQ(after[n], before[n]) << n;
        }
    }
    EXPECT_FALSE(fs::exists(game.path() / TEMP_FONT_FOLDER));
    EXPECT_NE(RunCli({"inspect", "--game", game.folder()}).strOut.find(BACKUP_FOLDER),
              std::string::npos);

    CliResult restored = RunCli({"restore", "--game", game.folder()});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    EXPECT_EQ(ReadAllEntries(game.folder()), before);
}

TEST(GenerateCommand, KeepWorkAndTheMarkerFileKeepTheWorkingFolders) {
    for (bool marker : {false, true}) {
        TempDir game;
        CopySample(game);
        if (marker) WriteFileBytes(game.path() / MARKER_FILE_NAME, Bytes());
        CliResult run = RunCli(Generate(
            game, marker ? std::vector<std::string>{} : std::vector<std::string>{"--keep-work"}));
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_NE(run.strOut.find("新字体制作成功！"), std::string::npos);
        EXPECT_TRUE(fs::exists(game.path() / TEMP_FONT_FOLDER / "chars.txt"));
        EXPECT_TRUE(fs::exists(game.path() / PLUGIN_FOLDER));
    }
}

TEST(GenerateCommand, FailuresExitNonZeroAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> damage;
        std::string face;
        const char* message;
        int exitCode = 1;
    };
    const Case cases[] = {
        // A face name is an argument: refused as a usage error, before any work.
        {"unknown face", [](const TempDir&) {}, "No Such Face", "找不到字体", 2},
        {"missing package file", [](const TempDir& g) { fs::remove(g.path() / "DATA2.TRW"); },
         "AR PL UMing TW", "数据文件逻辑错误，无法找到文件！"},
        {"cut package file",
         [](const TempDir& g) { fs::resize_file(g.path() / "DATA2.TRW", 4096); }, "AR PL UMing TW",
         "超出数据文件范围"},
        // --game was given: the message names that folder and does not ask
        // the player to move the program.
        {"no index", [](const TempDir& g) { fs::remove(g.path() / "DATA0.TRW"); }, "AR PL UMing TW",
         "里没有 DATA0.TRW，请检查 --game 给的文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game;
        CopySample(game);
        c.damage(game);
        std::map<std::string, Bytes> before = Snapshot(game.path());
        CliResult run = RunCli(Generate(game, {}, c.face));
        EXPECT_EQ(run.nExitCode, c.exitCode);
        EXPECT_NE(run.strErr.find(c.message), std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find("请将我移动到游戏根目录"), std::string::npos) << run.strErr;
        EXPECT_EQ(Snapshot(game.path()), before);
    }
}

TEST(GenerateCommand, AFullDiskLeavesTheGameAsItWas) {
    TempDir mountPoint;
    // The sample needs about 10 MB; the job's working files need far more.
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=24m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    TempDir& game = mountPoint;
    CopySample(game);
    std::map<std::string, Bytes> before = Snapshot(game.path());
    CliResult run = RunCli(Generate(game));
    std::map<std::string, Bytes> after = Snapshot(game.path());
    ::umount(mountPoint.path().c_str());
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_NE(run.strErr.find("失败"), std::string::npos) << run.strErr;
    EXPECT_EQ(after, before);
}

TEST(GenerateCommand, AnInterruptedRewriteIsRolledBackBeforeAnythingElse) {
    TempDir game;
    CopySample(game);
    std::vector<Bytes> before = ReadAllEntries(game.folder());
    fs::create_directory(game.path() / "TEMPFONT");
    WriteFileBytes(game.folder() + "TEMPFONT/00001050.bin", PatternBytes(5000, 1));
    {
        // Count the rewrite's changing calls on a copy, then stop the real
        // one for good just after the new index took the old one's place.
        TempDir probe;
        fs::copy(game.path(), probe.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        CGameArchive probeArchive;
        ASSERT_TRUE(probeArchive.OpenIndex(probe.folder() + "DATA0.TRW").ok());
        FaultyFileOps counter(SystemFileOps(), FaultyFileOps::Mode::kNone, 0);
        ASSERT_TRUE(probeArchive.RewriteArchive(probe.folder() + "TEMPFONT/", counter).ok());

        CGameArchive archive;
        ASSERT_TRUE(archive.OpenIndex(game.folder() + "DATA0.TRW").ok());
        FaultyFileOps crash(SystemFileOps(), FaultyFileOps::Mode::kCrash,
                            counter.ChangingCalls() - 3);
        EXPECT_FALSE(archive.RewriteArchive(game.folder() + "TEMPFONT/", crash).ok());
    }
    ASSERT_TRUE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    EXPECT_NE(RunCli({"inspect", "--game", game.folder()}).strOut.find("被中断的写入记录：有"),
              std::string::npos);
    EXPECT_NE(ReadAllEntries(game.folder()),
              before);  // half written: the index already points at new bytes

    CliResult run =
        RunCli({"extract", "--game", game.folder(), "--entry", "3", "--out", game.folder() + "e3"});
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("已将数据文件恢复到写入前的状态"), std::string::npos) << run.strErr;
    EXPECT_FALSE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    EXPECT_EQ(ReadAllEntries(game.folder()), before);
}
