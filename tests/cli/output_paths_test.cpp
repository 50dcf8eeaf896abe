// What the commands write where the player tells them to: never over the
// game's data, and never a wait on a font file that is no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "archive/rewrite_journal.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"
#include "job/font_job.h"
#include "support/folder_lock.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A sample game after one generate, so that it has a backup folder, and a
// journal file planted beside it (no command here gets as far as reading it).
const TempDir& GameWithBackup() {
    static TempDir* game = [] {
        auto* dir = new TempDir();
        Status s = WriteDemoGame(dir->folder(), ArchiveByteOrder::Little());
        EXPECT_TRUE(s.ok()) << s.message();
        CliResult run = RunCli({"generate", "--game", dir->folder(), "--charset", "traditional",
                                "--font", kFaceUMingTW, "--quiet"});
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        WriteFileBytes(dir->path() / JOURNAL_FILE_NAME, Bytes(64, 0x4A));
        return dir;
    }();
    return *game;
}

}  // namespace

// {each archive file, each backup file, the journal} x {direct, ./, ..,
// symlink, hard link} x {preview, extract}: refused, with the reason, and
// the game folder byte for byte as before.
TEST(OutputPaths, NoSpellingOfAGameDataFileIsWrittenOver) {
    TK_SKIP_WITHOUT_TEST_FACES();
    const TempDir& game = GameWithBackup();
    const fs::path backup = game.path() / "TypekilnBackup";
    ASSERT_TRUE(fs::is_directory(backup));
    std::vector<fs::path> targets;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW", JOURNAL_FILE_NAME})
        targets.push_back(fs::path(name));
    for (const auto& entry : fs::directory_iterator(backup))
        targets.push_back(fs::path("TypekilnBackup") / entry.path().filename());
    ASSERT_GE(targets.size(), 7u);  // the backup holds at least the font and its record
    const std::map<std::string, Bytes> before = Snapshot(game.path());

    TempDir outside;
    int row = 0;
    for (const fs::path& target : targets) {
        const fs::path file = game.path() / target;
        ASSERT_TRUE(fs::exists(file)) << target;
        const std::string link = outside / ("link" + std::to_string(row));
        const std::string hard = outside / ("hard" + std::to_string(row));
        ++row;
        fs::create_symlink(file, link);
        fs::create_hard_link(file, hard);
        const std::map<std::string, std::string> spellings = {
            {"direct", file.string()},
            {"./", (file.parent_path() / "." / file.filename()).string()},
            {"..", (backup / ".." / target).string()},
            {"symlink", link},
            {"hard link", hard},
        };
        for (const auto& [how, out] : spellings) {
            for (const std::vector<std::string>& args :
                 {std::vector<std::string>{"preview", "--game", game.folder(), "--out", out},
                  std::vector<std::string>{"extract", "--game", game.folder(), "--entry", "5",
                                           "--out", out}}) {
                SCOPED_TRACE(args[0] + " " + target.string() + " " + how);
                CliResult run = RunCli(args);
                EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
                EXPECT_TRUE(Contains(run.strErr, "不能作为输出文件")) << run.strErr;
            }
        }
        ASSERT_EQ(ReadFileBytes(hard), before.at(target.string())) << target;
    }
    EXPECT_EQ(Snapshot(game.path()), before);

    // The planted journal goes before the folder is opened for real.
    fs::remove(game.path() / JOURNAL_FILE_NAME);
    const std::map<std::string, Bytes> without = Snapshot(game.path());
    // Somewhere else, the same commands write as ever.
    CliResult extracted = RunCli(
        {"extract", "--game", game.folder(), "--entry", "5", "--out", outside / "entry5.bin"});
    EXPECT_EQ(extracted.nExitCode, 0) << extracted.strErr;
    // render fills a folder with its own names: the backup folder is refused.
    CliResult rendered = RunCli({"render", "--font", kFaceUMingTW, "--out", backup.string()});
    EXPECT_EQ(rendered.nExitCode, 1) << rendered.strOut;
    EXPECT_TRUE(Contains(rendered.strErr, "不能作为输出文件夹")) << rendered.strErr;
    EXPECT_EQ(Snapshot(game.path()), without);
}

// The names the tool writes for itself in a game folder, given directly or
// through a link that leads there and nowhere yet: refused, and nothing of
// that name appears.
TEST(OutputPaths, TheToolsOwnNamesInAGameFolderAreRefused) {
    TempDir game, outside;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    const std::map<std::string, Bytes> before = Snapshot(game.path());
    int row = 0;
    for (const std::string& name :
         {std::string(INDEX_FILE_NAME) + INDEX_TEMP_SUFFIX,
          std::string(JOURNAL_FILE_NAME) + INDEX_TEMP_SUFFIX, std::string(JOURNAL_SET_ASIDE_NAME),
          std::string(LOCK_FILE_NAME), std::string("temp.bmp"), std::string("temp.dds")}) {
        const std::string dangling = outside / ("dangling" + std::to_string(row++));
        fs::create_symlink(game.path() / name, dangling);
        for (const std::string& out : {game / name, dangling}) {
            SCOPED_TRACE(out);
            CliResult run =
                RunCli({"extract", "--game", game.folder(), "--entry", "5", "--out", out});
            EXPECT_EQ(run.nExitCode, 1) << run.strErr;
            EXPECT_TRUE(Contains(run.strErr, "自己要用的文件名")) << run.strErr;
            EXPECT_FALSE(fs::exists(game.path() / name));
        }
    }
    EXPECT_EQ(Snapshot(game.path()), before);
    // Any other new name in the game folder is the player's to choose.
    EXPECT_EQ(
        RunCli({"extract", "--game", game.folder(), "--entry", "5", "--out", game / "entry5.bin"})
            .nExitCode,
        0);
}

// A FIFO (or anything else that is not a regular file) named as the font
// file is refused at once: no command waits on it, none keeps the game
// folder locked or changes it.
TEST(OutputPaths, AFifoAsTheFontFileIsRefusedWithoutWaiting) {
    TempDir dir;
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    const std::map<std::string, Bytes> before = Snapshot(game.path());
    const std::string fifo = dir / "face.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"generate", "--game", game.folder(), "--charset", "traditional",
                                   "--font-file", fifo, "--quiet"},
          std::vector<std::string>{"render", "--font-file", fifo, "--out", dir / "sheets"}}) {
        SCOPED_TRACE(args[0]);
        auto running = StartCli(args);
        // A command blocked in open() on the FIFO would never end by itself.
        std::atomic<bool> ended{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 600 && !ended; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!ended) running->Signal(SIGKILL);
        });
        CliResult run = running->Wait();
        ended = true;
        watchdog.join();
        EXPECT_EQ(run.nExitCode, 1) << "blocked on the FIFO, or " << run.strErr;
        EXPECT_TRUE(Contains(run.strErr, "不是普通文件")) << run.strErr;
    }
    EXPECT_EQ(Snapshot(game.path()), before);
}
