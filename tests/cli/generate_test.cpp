// The job from the command line, as a player runs it: exit codes, messages,
// and a game folder that is either changed whole or left exactly as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "archive/archive_format.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/memory_file_ops.h"
#include "common/replacement_folder.h"
#include "common/sample_game.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"
#include "job/font_job.h"

namespace fs = std::filesystem;

namespace {

// Runs the command line program against temporary copies of a sample game and compares exit codes,
// message text and file contents. Generate builds the argument list the tests share: the game
// folder, the traditional charset and one face, with anything in extra appended after them. The
// path through a test is to copy the sample, prepare or damage it, record its state, run commands
// and read the state again. ReadAllEntries compares what the archive's entries hold, while
// Snapshot compares the files of the folder. The tests that mount a small file system skip
// themselves when mounting is not permitted.
std::vector<std::string> Generate(const TempDir& game, std::vector<std::string> extra = {},
                                  const std::string& face = "AR PL UMing TW") {
    std::vector<std::string> args = {"generate",    "--game", game.folder(), "--charset",
                                     "traditional", "--font", face};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

// Entries are compared one by one rather than file by file, because a successful run may store the
// archive differently and leaves a backup behind. Only the entry at FONT_ENTRY_INDEX may differ
// after generate, and none may differ after restore.
TEST(GenerateCommand, ChangesTheFontAndRestoreUndoesIt) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopySample(game);
    std::vector<Bytes> before = ReadAllEntries(game.folder());

    CliResult run = RunCli(Generate(game, {"--quiet"}));
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // With --quiet even the success text is held back, so standard output has to be completely
    // empty.
    EXPECT_TRUE(run.strOut.empty()) << run.strOut;
    std::vector<Bytes> after = ReadAllEntries(game.folder());
    for (std::size_t n = 0; n < before.size(); ++n) {
        if (n == FONT_ENTRY_INDEX) {
            EXPECT_NE(after[n], before[n]);
        } else {
            // ASSERT stops at the first entry wrongly changed, and n in the output tells which one
            // it was.
            ASSERT_EQ(after[n], before[n]) << n;
        }
    }
    // Neither --keep-work nor the marker file is in play here, so the working folder must be gone
    // once the job succeeds.
    EXPECT_FALSE(fs::exists(game.path() / TEMP_FONT_FOLDER));
    EXPECT_NE(RunCli({"inspect", "--game", game.folder()}).strOut.find(BACKUP_FOLDER),
              std::string::npos);

    CliResult restored = RunCli({"restore", "--game", game.folder()});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    EXPECT_EQ(ReadAllEntries(game.folder()), before);
}

// Two rounds for two ways to ask for the same thing: the first passes --keep-work with no marker
// file, the second creates the marker and passes no extra argument.
TEST(GenerateCommand, KeepWorkAndTheMarkerFileKeepTheWorkingFolders) {
    TK_SKIP_WITHOUT_TEST_FACES();
    for (bool marker : {false, true}) {
        TempDir game;
        CopySample(game);
        // The marker is written with no content, so its presence alone has to be enough.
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
    TK_SKIP_WITHOUT_TEST_FACES();
    // One way to spoil a fresh copy of the game, with the face to ask for, a piece of the expected
    // error text and the exit code. A case that names no exit code expects 1; the unknown face
    // overrides it with 2.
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
         "请先用游戏的校验功能修复"},
        {"index cut inside a record",
         [](const TempDir& g) {
             // Taking three bytes off the end leaves the last record of the index incomplete,
             // while the records before it are still whole.
             fs::resize_file(g.path() / "DATA0.TRW", fs::file_size(g.path() / "DATA0.TRW") - 3);
         },
         "AR PL UMing TW", "请先用游戏的校验功能修复"},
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
        // The snapshot is taken after the damage, so the final comparison asks that the failed job
        // neither repairs nor worsens the folder it was given.
        std::map<std::string, Bytes> before = Snapshot(game.path());
        CliResult run = RunCli(Generate(game, {}, c.face));
        EXPECT_EQ(run.nExitCode, c.exitCode);
        EXPECT_NE(run.strErr.find(c.message), std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find("请将我移动到游戏根目录"), std::string::npos) << run.strErr;
        EXPECT_EQ(Snapshot(game.path()), before);
    }
}

// A tmpfs of fixed size stands in for a full disk. With about 6 MB taken by the sample, size=8m
// leaves roughly 2 MB for the job and size=10m roughly 4 MB, so the two rounds run out at
// different stages.
TEST(GenerateCommand, AFullDiskLeavesTheGameAsItWas) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The sample takes about 6 MB. The job needs room besides for the new
    // font entry, the backup of the original and the rewrite: the disk runs
    // full at the first of these, or at the second.
    for (const char* size : {"size=8m", "size=10m"}) {
        SCOPED_TRACE(size);
        TempDir mountPoint;
        if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, size) != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        TempDir& game = mountPoint;
        // The sample has to be copied after the mount; files put there earlier would be hidden
        // beneath the mounted file system.
        CopySample(game);
        std::map<std::string, Bytes> before = Snapshot(game.path());
        CliResult run = RunCli(Generate(game));
        // Read before the unmount, since afterwards the path shows only the empty folder
        // underneath. The checks wait until after the unmount and work on these copies in memory.
        std::map<std::string, Bytes> after = Snapshot(game.path());
        ::umount(mountPoint.path().c_str());
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_NE(run.strErr.find("失败"), std::string::npos) << run.strErr;
        EXPECT_EQ(after, before);
    }
}

TEST(GenerateCommand, AnInterruptedRewriteIsRolledBackBeforeAnythingElse) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopySample(game);
    std::vector<Bytes> before = ReadAllEntries(game.folder());
    // This folder is the input given to RewriteFromFolder directly, which brings about the
    // interruption without going through the generate command.
    fs::create_directory(game.path() / "TEMPFONT");
    WriteFileBytes(game.folder() + "TEMPFONT/00001050.bin", PatternBytes(5000, 1));
    {
        // Stop the rewrite for good at the last call before its commit (the
        // journal's removal), when the new index has taken the old one's
        // place: found on copies, counting back from the end.
        TempDir probe;
        // The trial run works on a copy because it completes the rewrite, and the game folder must
        // still be untouched when the real interruption is staged.
        fs::copy(game.path(), probe.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        CGameArchive probeArchive;
        ASSERT_TRUE(probeArchive.OpenIndex(probe.folder() + "DATA0.TRW").ok());
        // In mode kNone nothing is made to fail; the wrapper only counts the calls that change
        // files, which gives the upper end for the search below.
        FaultyFileOps counter(SystemFileOps(), FaultyFileOps::Mode::kNone, 0);
        ASSERT_TRUE(RewriteFromFolder(probeArchive, probe.folder() + "TEMPFONT/", counter).ok());
        int stopAt = 0;
        // Tries the last changing call first and moves towards the start: with a count of 20 it
        // would try 20, 19, 18 and so on, ending at the first k that fits. Each try gets a fresh
        // copy, since a stopped rewrite leaves its folder half written.
        for (int k = counter.ChangingCalls(); k > 0 && stopAt == 0; --k) {
            TempDir copy;
            fs::copy(game.path(), copy.path(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            CGameArchive a;
            ASSERT_TRUE(a.OpenIndex(copy.folder() + "DATA0.TRW").ok());
            FaultyFileOps crash(SystemFileOps(), FaultyFileOps::Mode::kCrash, k);
            (void)RewriteFromFolder(a, copy.folder() + "TEMPFONT/", crash);
            // Both conditions are needed. A journal still present means the rewrite has not
            // committed, and an index that differs from the untouched game's means the new one is
            // already in place.
            if (fs::exists(copy.path() / JOURNAL_FILE_NAME) &&
                ReadFileBytes(copy.path() / "DATA0.TRW") !=
                    ReadFileBytes(game.path() / "DATA0.TRW"))
                stopAt = k;
        }
        ASSERT_GT(stopAt, 0);

        CGameArchive archive;
        ASSERT_TRUE(archive.OpenIndex(game.folder() + "DATA0.TRW").ok());
        // The game folder has the same content as the copies used in the search, so stopping at
        // the same call number leaves it in the same half-written state.
        FaultyFileOps crash(SystemFileOps(), FaultyFileOps::Mode::kCrash, stopAt);
        EXPECT_FALSE(RewriteFromFolder(archive, game.folder() + "TEMPFONT/", crash).ok());
    }
    ASSERT_TRUE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    // inspect has to run before extract. It reports the pending journal without acting on it, as
    // the comparison after it shows: the entries are still the half-written ones.
    std::string inspected = RunCli({"inspect", "--game", game.folder()}).strOut;
    EXPECT_NE(inspected.find("被中断的写入记录：有"), std::string::npos) << inspected;
    EXPECT_NE(inspected.find("extract、preview"), std::string::npos) << inspected;
    EXPECT_NE(ReadAllEntries(game.folder()),
              before);  // half written: the index already points at new bytes

    // A command that only reads is enough to trigger the rollback, which is reported on the error
    // stream while the exit code stays 0. The output file e3 lands in the game folder but does not
    // disturb the check, which looks at archive entries only.
    CliResult run =
        RunCli({"extract", "--game", game.folder(), "--entry", "3", "--out", game.folder() + "e3"});
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("已将数据文件恢复到写入前的状态"), std::string::npos) << run.strErr;
    EXPECT_FALSE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    EXPECT_EQ(ReadAllEntries(game.folder()), before);
}

// Small faults of the commands around the game folder, each with the folder
// left exactly as it was.
TEST(GameFolderCommands, RefuseWhatWouldHangOrOverwrite) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // {a FIFO, a link to a device} named DATA0.TRW x {inspect, generate,
    // extract}: refused, not waited on, and every command says what it is.
    for (const char* kind : {"a FIFO", "a link to a device"}) {
        SCOPED_TRACE(kind);
        TempDir game;
        CopySample(game);
        fs::remove(game.path() / "DATA0.TRW");
        // Converting one side to std::string compares the text; two plain char pointers would be
        // compared by address.
        if (kind == std::string("a FIFO")) {
            // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero
            // never reaches an end, so a program that simply read the index would hang on either.
            ASSERT_EQ(::mkfifo((game.path() / "DATA0.TRW").c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/zero", game.path() / "DATA0.TRW");
        }
        const std::vector<std::string> commands[] = {
            {"inspect", "--game", game.folder()},
            Generate(game),
            {"extract", "--game", game.folder(), "--entry", "3", "--out", game / "e3"},
        };
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0]);
            CliResult run = RunCli(command);
            EXPECT_EQ(run.nExitCode, 1);
            EXPECT_NE(run.strErr.find("DATA0.TRW 不是普通文件"), std::string::npos) << run.strErr;
            // The name does exist, so a message that the file cannot be found would mislead the
            // player.
            EXPECT_EQ(run.strErr.find("找不到"), std::string::npos) << run.strErr;
            EXPECT_FALSE(fs::exists(game.path() / TEMP_FONT_FOLDER));
        }
    }
    {
        SCOPED_TRACE("--game naming a missing folder creates nothing");
        TempDir parent;
        std::string missing = parent.folder() + "no/such/game/";
        CliResult run = RunCli({"generate", "--game", missing, "--charset", "traditional", "--font",
                                "AR PL UMing TW"});
        EXPECT_EQ(run.nExitCode, 1);
        // Looking at the topmost missing level is enough: creating any deeper part of the path
        // would have needed this folder first.
        EXPECT_FALSE(fs::exists(parent.path() / "no"));
    }
    {
        SCOPED_TRACE("extract --out naming one of the archive's files");
        TempDir game;
        CopySample(game);
        std::map<std::string, Bytes> before = Snapshot(game.path());
        // The folder must exist for sub/../DATA0.TRW to resolve on disk. That spelling reaches the
        // index by a detour, so comparing the plain text of the paths would not catch it.
        fs::create_directory(game.path() / "sub");
        for (const std::string& out :
             {game.folder() + "DATA1.TRW", game.folder() + "sub/../DATA0.TRW",
              game.folder() + "DATA7.TRW"}) {
            CliResult run =
                RunCli({"extract", "--game", game.folder(), "--entry", "3", "--out", out});
            EXPECT_EQ(run.nExitCode, 1) << out;
            EXPECT_NE(run.strErr.find("不能作为输出文件"), std::string::npos) << run.strErr;
        }
        // fs::remove deletes a folder only when it is empty and throws otherwise, so this also
        // shows that nothing was left in sub. It has to go before the comparison because the
        // snapshot was taken without it.
        fs::remove(game.path() / "sub");
        EXPECT_EQ(Snapshot(game.path()), before);
    }
}

TEST(GameFolderCommands, IndexModeAndLinks) {
    TK_SKIP_WITHOUT_TEST_FACES();
    {
        SCOPED_TRACE("a read-only index stays read-only after a job, failed or not");
        TempDir game;
        CopySample(game);
        fs::permissions(game.path() / "DATA0.TRW",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Reads the permissions afresh at each call, so the same expression serves after the
        // failed job and after the successful one.
        auto mode = [&] { return fs::status(game.path() / "DATA0.TRW").permissions(); };
        auto readOnly = mode();
        // A job that fails after it has opened the archive: a package is cut.
        fs::resize_file(game.path() / "DATA2.TRW", fs::file_size(game.path() / "DATA2.TRW") - 1);
        EXPECT_EQ(RunCli(Generate(game)).nExitCode, 1);
        EXPECT_EQ(mode(), readOnly);
        // Owner write permission is given back so that the sample can be copied over the read-only
        // index; the copy also replaces the shortened package.
        fs::permissions(game.path() / "DATA0.TRW", fs::perms::owner_write, fs::perm_options::add);
        CopySample(game);
        fs::permissions(game.path() / "DATA0.TRW",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        CliResult run = RunCli(Generate(game));
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;
        // A successful rewrite puts a new index in the old one's place, so the mode survives only
        // if it is carried over to the new file.
        EXPECT_EQ(mode(), readOnly);
    }
    {
        SCOPED_TRACE("a linked index is refused plainly");
        TempDir game, elsewhere;
        CopySample(game);
        fs::rename(game.path() / "DATA0.TRW", elsewhere.path() / "DATA0.TRW");
        fs::create_symlink(elsewhere.path() / "DATA0.TRW", game.path() / "DATA0.TRW");
        // The link's target lies outside the game folder, so its bytes are recorded separately
        // from the snapshot.
        Bytes index = ReadFileBytes(elsewhere.path() / "DATA0.TRW");
        std::map<std::string, Bytes> before = Snapshot(game.path());
        CliResult run = RunCli(Generate(game));
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_NE(run.strErr.find("链接"), std::string::npos) << run.strErr;
        // Replacing the index by renaming a new file over it would turn the link into a plain
        // file, even with the target left unchanged.
        EXPECT_TRUE(fs::is_symlink(game.path() / "DATA0.TRW"));
        EXPECT_EQ(ReadFileBytes(elsewhere.path() / "DATA0.TRW"), index);
        EXPECT_EQ(Snapshot(game.path()), before);
    }
    {
        SCOPED_TRACE("a linked package the rewrite writes is refused alike");
        TempDir game, elsewhere;
        CopySample(game);
        // Names are collected first and the files moved afterwards, so the folder does not change
        // while it is being listed. DATA0.TRW stays a plain file, which makes the packages the
        // only possible reason for the refusal.
        std::vector<std::string> packages;
        for (const auto& entry : fs::directory_iterator(game.path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind("DATA", 0) == 0 && name != "DATA0.TRW") packages.push_back(name);
        }
        // With no package found, nothing would be linked and the refusal would not be tested.
        ASSERT_FALSE(packages.empty());
        for (const std::string& package : packages) {
            fs::rename(game.path() / package, elsewhere.path() / package);
            fs::create_symlink(elsewhere.path() / package, game.path() / package);
        }
        std::map<std::string, Bytes> outside = Snapshot(elsewhere.path());
        std::map<std::string, Bytes> before = Snapshot(game.path());
        CliResult run = RunCli(Generate(game));
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_NE(run.strErr.find("链接"), std::string::npos) << run.strErr;
        EXPECT_EQ(Snapshot(elsewhere.path()), outside);
        EXPECT_EQ(Snapshot(game.path()), before);
    }
}

TEST(GameFolderCommands, ReadOnlyMediaCanStillBeRead) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir mountPoint;
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=24m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    CopySample(mountPoint);
    // The file system is mounted writable, filled, and only then switched to read-only. The result
    // is kept and asserted after the unmount, because a failed ASSERT returns at once and would
    // leave the mount behind.
    bool remounted = ::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                             "size=24m") == 0;
    // The extracted entry needs somewhere writable, so it goes to a folder outside the read-only
    // mount.
    TempDir out;
    CliResult extract = RunCli(
        {"extract", "--game", mountPoint.folder(), "--entry", "3", "--out", out.folder() + "e3"});
    CliResult inspect = RunCli({"inspect", "--game", mountPoint.folder()});
    ::umount(mountPoint.path().c_str());
    ASSERT_TRUE(remounted);
    EXPECT_EQ(extract.nExitCode, 0) << extract.strErr;
    EXPECT_EQ(inspect.nExitCode, 0) << inspect.strErr;
}

// A journal that does not belong to the folder is kept aside: writing a new
// font is refused until the player deals with it; reading still works.
TEST(GameFolderCommands, AForeignJournalStopsWritingOnly) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopySample(game);
    std::map<std::string, Bytes> before = Snapshot(game.path());
    // Builds a well-formed journal that does not describe this game: its index image is 32 + 32 *
    // 4 = 160 bytes, all of value 7, and the length given for the new index is the same 160.
    RewriteJournal foreign;
    foreign.strIndexFile = "DATA0.TRW";
    foreign.indexImage = Bytes(32 + 32 * 4, 7);
    foreign.nNewIndexLength = foreign.indexImage.size();
    JournalPackage p;
    p.nPackage = 1;
    p.strFile = "DATA2.TRW";
    p.nOriginalLength = 64;
    p.nFinalLength = 64;
    foreign.packages.push_back(p);
    Bytes journal = EncodeJournalToBytes(foreign, nullptr);
    WriteFileBytes(game.path() / JOURNAL_FILE_NAME, journal);

    CliResult generate = RunCli(Generate(game));
    EXPECT_EQ(generate.nExitCode, 1);
    EXPECT_NE(generate.strErr.find("游戏数据可能已损坏"), std::string::npos) << generate.strErr;
    // The way back is the command line's own command, not the window's button.
    EXPECT_NE(generate.strErr.find("typekiln-cli restore"), std::string::npos) << generate.strErr;
    EXPECT_EQ(generate.strErr.find("还原字体"), std::string::npos) << generate.strErr;
    // The journal is moved to the set-aside name with its bytes unchanged, so its content is still
    // there for the player to deal with.
    EXPECT_FALSE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    EXPECT_EQ(ReadFileBytes(game.path() / JOURNAL_SET_ASIDE_NAME), journal);
    EXPECT_NE(RunCli({"inspect", "--game", game.folder()}).strOut.find("放在一边的恢复记录"),
              std::string::npos);
    TempDir out;
    CliResult extract =
        RunCli({"extract", "--game", game.folder(), "--entry", "3", "--out", out.folder() + "e3"});
    EXPECT_EQ(extract.nExitCode, 0) << extract.strErr;
    EXPECT_NE(extract.strErr.find("警告"), std::string::npos) << extract.strErr;
    // By now the journal's normal name is free and only the set-aside file remains; its presence
    // alone must keep generate from writing.
    EXPECT_EQ(RunCli(Generate(game)).nExitCode, 1);  // still, until the player removes it
    fs::remove(game.path() / JOURNAL_SET_ASIDE_NAME);
    // The first snapshot predates the journal, so equality here shows that neither the refused
    // generates nor the extract left anything else in the folder.
    EXPECT_EQ(Snapshot(game.path()), before);
}

// A copy of the game whose files carry their names in lower case: the
// recovery journal and the restore record name them as they are, whatever
// the folder the program runs from holds.
TEST(GenerateCommand, LowerCaseFileNamesAreWrittenAndRestored) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopySample(game);
    for (const auto& entry : fs::directory_iterator(game.path())) {
        std::string name = entry.path().filename().string();
        // Nine characters is the length of DATA0.TRW, so a name with a two-digit number is passed
        // over. Names already in lower case fail the DATA test, so a renamed file that the listing
        // meets again is skipped.
        if (name.size() != 9 || name.rfind("DATA", 0) != 0) continue;
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the cast.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        fs::rename(entry.path(), game.path() / name);
    }
    std::vector<Bytes> before = ReadAllEntries(game.folder());
    std::map<std::string, Bytes> files = Snapshot(game.path());
    // The second run starts from a folder that already holds a generated font and its backup. The
    // restore below must still give back the files from before the first run, not the result of
    // that run.
    for (int run = 0; run < 2; ++run) {
        CliResult generated = RunCli(Generate(game, {"--quiet"}));
        ASSERT_EQ(generated.nExitCode, 0) << run << generated.strErr;
        EXPECT_TRUE(generated.strErr.empty()) << run << generated.strErr;
    }
    EXPECT_NE(ReadAllEntries(game.folder())[FONT_ENTRY_INDEX], before[FONT_ENTRY_INDEX]);
    CliResult restored = RunCli({"restore", "--game", game.folder()});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    // Goes through the files recorded at the start, under their lower-case names, instead of
    // comparing whole snapshots, so other files in the folder after the restore do not matter.
    for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(ReadFileBytes(game.path() / name) == bytes) << name;
    }
}
