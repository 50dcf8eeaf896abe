// A game folder under attack from the command line: commands started
// together, Ctrl-C and kills in the middle, links and stale files planted in
// the folder. Whatever happens, the archive ends old or new, one job at a
// time changes it, and nothing outside the folder is touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "archive/archive_format.h"
#include "archive/container.h"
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
#include "job/font_restore.h"
#include "job/working_files_record.h"
#include "support/cancel_token.h"
#include "support/folder_lock.h"

namespace fs = std::filesystem;

namespace {

// Two faces let two jobs on one folder ask for different fonts. GenerateArgs takes the first
// unless told otherwise.
constexpr const char* kFace = "AR PL UMing TW";
constexpr const char* kOtherFace = "AR PL UKai TW";
// The repetition number also sets the gap between the two starts, rep * 20 ms, so four repetitions
// try 0, 20, 40 and 60 ms.
constexpr int kLockRepetitions = 4;

// Merges into a target folder that already exists. Files of the same name are overwritten and
// files found only in the target stay. Links are copied as links, so a copy never pulls in what
// they point to.
void CopyGame(const TempDir& from, const TempDir& to) {
    fs::copy(from.path(), to.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks);
}

// The face goes in as a single argument, so the spaces in its name need no quoting.
std::vector<std::string> GenerateArgs(const TempDir& game, const char* face = kFace) {
    return {"generate",    "--game", game.folder(), "--charset",
            "traditional", "--font", face,          "--quiet"};
}

// The sample after one generate: a font of Typekiln's with a backup.
const TempDir& GeneratedGame() {
    // Made once by running the real command, since drawing the glyphs is slow. Tests that need a
    // generated font and its backup copy this folder instead of running generate again.
    static TempDir* game = [] {
        auto* dir = new TempDir();
        CopyGame(SampleGame(), *dir);
        CliResult run = RunCli(GenerateArgs(*dir));
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        return dir;
    }();
    return *game;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Old or new: every entry but the font as in the sample, the font entry a
// whole container, nothing of a job left behind.
void ExpectWholeArchive(const TempDir& game) {
    // The ASSERTs here leave only this function, so a caller goes on after a failure. The size is
    // compared first because the loop indexes both vectors with the same n.
    std::vector<Bytes> sample = ReadAllEntries(SampleGame().folder());
    std::vector<Bytes> now = ReadAllEntries(game.folder());
    ASSERT_EQ(now.size(), sample.size());
    for (std::size_t n = 0; n < now.size(); ++n)
        if (n != FONT_ENTRY_INDEX) {
            ASSERT_EQ(now[n], sample[n]) << n;
        }
    Bytes font;
    // Unpacking shows that the font entry is complete but not which font it is. A test that needs
    // the old or the new one has to compare the entry itself.
    EXPECT_TRUE(UnpackContainer(now[FONT_ENTRY_INDEX], ArchiveByteOrder::Little(), font).ok());
    // symlink_status looks at the name itself, so a leftover link counts even when its target is
    // gone. A plain exists would follow the link and miss it.
    for (const char* left :
         {JOURNAL_FILE_NAME, LOCK_FILE_NAME, STAGING_FOLDER_NAME, "TEMPFONT", "FontPlugins"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(game.path() / left))) << left;
}

// Polls every 5 ms and gives up after 6000 rounds, about 30 seconds. It returns in silence either
// way, so the caller's later checks must notice that the condition never came true.
void WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 6000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

TEST(OneJobAtATime, TwoGeneratesStartedTogetherRunOneAtATime) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The sample's entries, kept to show further down that the font entry really changed.
    std::vector<Bytes> before = ReadAllEntries(SampleGame().folder());
    for (int rep = 0; rep < kLockRepetitions; ++rep) {
        SCOPED_TRACE("repetition " + std::to_string(rep));
        TempDir game;
        CopyGame(SampleGame(), game);
        // Both processes are started before either is waited for, otherwise they would run one
        // after the other and never meet at the lock.
        auto first = StartCli(GenerateArgs(game, kFace));
        std::this_thread::sleep_for(std::chrono::milliseconds(rep * 20));
        auto second = StartCli(GenerateArgs(game, kOtherFace));
        CliResult a = first->Wait();
        CliResult b = second->Wait();
        // Adds two bools: exit codes 0 and 1 give 1, two successes give 2 and two failures give 0.
        // Only 1 means that one job ran and the other was turned away.
        EXPECT_EQ((a.nExitCode == 0) + (b.nExitCode == 0), 1) << a.strErr << b.strErr;
        // If both failed this picks the first, so the checks below still print an error text.
        const CliResult& loser = a.nExitCode == 0 ? b : a;
        EXPECT_EQ(loser.nExitCode, 1);
        EXPECT_TRUE(Contains(loser.strErr, FOLDER_BUSY_MESSAGE)) << loser.strErr;
        ExpectWholeArchive(game);
        // ExpectWholeArchive also accepts the old font, so this makes sure the winner did write a
        // new one.
        EXPECT_NE(ReadAllEntries(game.folder())[FONT_ENTRY_INDEX], before[FONT_ENTRY_INDEX]);
    }
}

// Every pair of the commands that take a game folder, the second started a
// moment after the first: each either runs or stops at once saying the
// folder is busy, and the archive ends old, new or restored, never mixed.
TEST(OneJobAtATime, EveryPairOfCommandsStartedTogetherEndsWhole) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir outside;
    auto command = [&](const std::string& name, const TempDir& game, int n) {
        std::string out = outside.folder() + name + std::to_string(n);
        if (name == "generate") return GenerateArgs(game);
        if (name == "restore") return std::vector<std::string>{"restore", "--game", game.folder()};
        if (name == "extract")
            return std::vector<std::string>{"extract", "--game", game.folder(), "--entry", "1050",
                                            "--out",   out};
        if (name == "preview")
            return std::vector<std::string>{
                "preview", "--game", game.folder(), "--out", out + ".png", "--sheet", "1"};
        return std::vector<std::string>{"inspect", "--game", game.folder()};
    };
    const std::vector<std::string> names = {"generate", "restore", "extract", "preview", "inspect"};
    std::map<std::string, Bytes> sampleFiles = Snapshot(SampleGame().path());
    int n = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i; j < names.size(); ++j) {
            for (int offsetMs : {0, 60}) {
                SCOPED_TRACE(names[i] + " + " + names[j] + " after " + std::to_string(offsetMs) +
                             " ms");
                TempDir game;
                CopyGame(GeneratedGame(), game);
                auto first = StartCli(command(names[i], game, ++n));
                std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
                auto second = StartCli(command(names[j], game, ++n));
                CliResult results[2] = {first->Wait(), second->Wait()};
                int writersDone = 0;
                for (int k = 0; k < 2; ++k) {
                    const std::string& name = k == 0 ? names[i] : names[j];
                    const CliResult& r = results[k];
                    if (r.nExitCode == 0) {
                        writersDone += name == "generate" || name == "restore";
                        continue;
                    }
                    EXPECT_EQ(r.nExitCode, 1) << name;
                    // Busy, or a second restore that found the backup already used.
                    bool expected =
                        Contains(r.strErr, FOLDER_BUSY_MESSAGE) ||
                        (name == "restore" && Contains(r.strErr, RESTORE_NO_BACKUP_MESSAGE));
                    EXPECT_TRUE(expected) << name << ": " << r.strErr;
                }
                if (names[i] == "generate" && names[j] == "generate") {
                    EXPECT_EQ(writersDone, 1);
                }
                ExpectWholeArchive(game);
                // A restore that ran last leaves the sample as it was made.
                bool restoredLast = (names[j] == "restore" && results[1].nExitCode == 0) ||
                                    (names[i] == "restore" && results[0].nExitCode == 0 &&
                                     !(names[j] == "generate" && results[1].nExitCode == 0));
                if (restoredLast) {
                    // The save's recipe stays, to make the font again.
                    std::map<std::string, Bytes> files = Snapshot(game.path());
                    EXPECT_EQ(files.erase(RECIPE_FILE), 1u);
                    files.erase(BACKUP_FOLDER);
                    EXPECT_EQ(files, sampleFiles);
                }
            }
        }
    }
}

// A journal is a crashed job's only while no one holds the folder; a reader
// that finds the folder held must not roll it back under the writer's feet.
TEST(OneJobAtATime, ReadersNeverRollBackALiveJournal) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopyGame(SampleGame(), game);
    std::vector<Bytes> before = ReadAllEntries(game.folder());
    // One replacement file in the working folder gives RewriteFromFolder something to write,
    // without the cost of a full font job.
    fs::create_directory(game.path() / "TEMPFONT");
    WriteFileBytes(game.folder() + "TEMPFONT/00001050.bin", PatternBytes(5000, 1));
    {
        // A trial rewrite on a copy, with no fault set, counts the calls that change files. The
        // crash point below is derived from that count, so it moves along when the rewrite needs
        // more or fewer calls.
        TempDir probe;
        CopyGame(game, probe);
        CGameArchive probeArchive;
        ASSERT_TRUE(probeArchive.OpenIndex(probe.folder() + "DATA0.TRW").ok());
        FaultyFileOps counter(SystemFileOps(), FaultyFileOps::Mode::kNone, 0);
        ASSERT_TRUE(RewriteFromFolder(probeArchive, probe.folder() + "TEMPFONT/", counter).ok());
        CGameArchive archive;
        ASSERT_TRUE(archive.OpenIndex(game.folder() + "DATA0.TRW").ok());
        // Stops three changing calls short of the full count: if the trial counted 40, the crash
        // is set at 37. That is late enough for the archive to be partly rewritten, with the
        // journal still in place.
        FaultyFileOps crash(SystemFileOps(), FaultyFileOps::Mode::kCrash,
                            counter.ChangingCalls() - 3);
        EXPECT_FALSE(RewriteFromFolder(archive, game.folder() + "TEMPFONT/", crash).ok());
    }
    // Removes the replacement folder, so that the journal and the half-done archive are what the
    // crash leaves behind.
    fs::remove_all(game.path() / "TEMPFONT");
    // Without a journal on disk the rest of the test would prove nothing, so it stops here.
    ASSERT_TRUE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    TempDir outside;
    {
        // A job at work: it holds the folder.
        FolderLock writer;
        // The lock is held by the test process, and the commands started below run as processes of
        // their own, so they meet it as a stranger's.
        ASSERT_TRUE(writer.TryLock(game.folder(), FolderLockMode::kExclusive).ok());
        // Taken after the lock, so the snapshot matches the folder as the readers find it, with
        // the lock held and the journal present.
        std::map<std::string, Bytes> live = Snapshot(game.path());
        const std::vector<std::vector<std::string>> readers = {
            {"extract", "--game", game.folder(), "--entry", "3", "--out", outside / "e3"},
            {"preview", "--game", game.folder(), "--out", outside / "p.png"},
            {"inspect", "--game", game.folder()},
        };
        for (const auto& args : readers) {
            CliResult r = RunCli(args);
            EXPECT_EQ(r.nExitCode, 1) << args[0];
            EXPECT_TRUE(Contains(r.strErr, FOLDER_BUSY_MESSAGE)) << args[0] << r.strErr;
            // Checked after each reader, so a rollback or any other change is pinned on the
            // command that made it.
            EXPECT_EQ(Snapshot(game.path()), live) << args[0];
        }
        // Another reader holds it: the journal waits for the folder to be free.
        writer.Unlock();
        FolderLock reader;
        // Readers could normally share this lock, but a rollback writes to the archive and needs
        // the folder alone. The command therefore has to fail and leave the journal.
        ASSERT_TRUE(reader.TryLock(game.folder(), FolderLockMode::kShared).ok());
        CliResult r = RunCli(readers[0]);
        EXPECT_EQ(r.nExitCode, 1);
        EXPECT_TRUE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    }
    // No one holds it: the journal is a crashed job's and is rolled back.
    CliResult r =
        RunCli({"extract", "--game", game.folder(), "--entry", "3", "--out", outside / "e3"});
    EXPECT_EQ(r.nExitCode, 0) << r.strErr;
    EXPECT_FALSE(fs::exists(game.path() / JOURNAL_FILE_NAME));
    // The rollback must give back the entries as they were before the crash, not merely remove the
    // journal.
    EXPECT_EQ(ReadAllEntries(game.folder()), before);
}

TEST(Interruptions, ASignalBeforeTheRewriteCancelsAndLeavesNothing) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The exit codes follow the shell's rule of 128 plus the signal number: SIGINT is 2 and gives
    // 130, SIGTERM is 15 and gives 143, SIGHUP is 1 and gives 129.
    struct Case {
        const char* name;
        int signo;
        int times;
        int exitCode;
    };
    const Case cases[] = {
        {"Ctrl-C", SIGINT, 1, 130},
        {"Ctrl-C twice", SIGINT, 2, 130},
        {"SIGTERM", SIGTERM, 1, 143},
        {"SIGHUP", SIGHUP, 1, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game;
        CopyGame(SampleGame(), game);
        std::map<std::string, Bytes> before = Snapshot(game.path());
        auto run = StartCli(GenerateArgs(game));
        // The folder's lock is taken at the start and the glyphs take a
        // second or more to draw: the signal comes well before the rewrite.
        WaitUntil([&] { return fs::exists(game.path() / LOCK_FILE_NAME); });
        // Repeated signals go out without a pause, so the second Ctrl-C may arrive while the first
        // is still being handled. The result must be the same as for one.
        for (int i = 0; i < c.times; ++i) run->Signal(c.signo);
        CliResult r = run->Wait();
        EXPECT_EQ(r.nExitCode, c.exitCode) << r.strErr;
        EXPECT_TRUE(Contains(r.strErr, JOB_CANCELLED_MESSAGE)) << r.strErr;
        // The whole folder is compared, so the lock file seen at the start must be gone again too.
        EXPECT_EQ(Snapshot(game.path()), before);
    }
}

TEST(Interruptions, LeftoversOfAKilledJobGoAtTheNextStart) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopyGame(SampleGame(), game);
    std::map<std::string, Bytes> before = Snapshot(game.path());
    // Only a job asked to keep its working files makes the working folders.
    std::vector<std::string> args = GenerateArgs(game);
    // Makes the job create TEMPFONT, whose appearance tells the test that the job is under way.
    args.push_back("--keep-work");
    auto run = StartCli(args);
    WaitUntil([&] { return fs::exists(game.path() / "TEMPFONT"); });
    // SIGKILL cannot be caught, so the job gets no chance to clean up. The system drops its flock
    // when the process ends, so the next command does not find the folder busy.
    run->Signal(SIGKILL);
    run->Wait();
    // Fails if the wait ran out before the folder appeared, as there would then be no leftovers to
    // test.
    ASSERT_TRUE(fs::exists(game.path() / "TEMPFONT"));
    // Any job's start clears them, even one that then has nothing to do.
    CliResult r = RunCli({"restore", "--game", game.folder()});
    EXPECT_EQ(r.nExitCode, 1);
    EXPECT_TRUE(Contains(r.strErr, RESTORE_NO_BACKUP_MESSAGE)) << r.strErr;
    // The restore fails for want of a backup, yet the folder matches its first state, so the
    // clearing does not depend on the command's success.
    EXPECT_EQ(Snapshot(game.path()), before);
}

// Damage planted in the game folder, one row each: the message, the exit
// code, and every byte in and outside the game folder afterwards.
TEST(DamagedGameFolder, EachDamageGetsItsAnswerAndTouchesNothingElse) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Row {
        const char* name;
        std::function<void(const TempDir& game, const TempDir& outside)> damage;
        std::vector<std::string> (*command)(const TempDir& game);
        int exitCode;
        const char* message;  // in stderr; "" when it succeeds
        // Files of the player's, relative to the game folder, that stay as they were.
        std::vector<std::string> kept = {};
    };
    auto generate = +[](const TempDir& g) { return GenerateArgs(g); };
    auto generateKeepingWork = +[](const TempDir& g) {
        std::vector<std::string> args = GenerateArgs(g);
        args.push_back("--keep-work");
        return args;
    };
    auto restore = +[](const TempDir& g) {
        return std::vector<std::string>{"restore", "--game", g.folder()};
    };
    auto plantEntry5 = [](const fs::path& folder) {
        fs::create_directories(folder);
        WriteFileBytes(folder / "00000005.bin", PatternBytes(777, 5));
    };
    // What a player may keep in the tool's folders: never removed, and the
    // folders holding them stay.
    const std::vector<std::string> playersFiles = {"TEMPFONT/notes.txt", "FontPlugins/my.ttc",
                                                   "tempfolder/saves/slot1.sav",
                                                   "TypekilnBackup/readme.txt"};
    auto plantPlayersFiles = [&](const TempDir& g) {
        for (const std::string& file : playersFiles) {
            fs::create_directories((g.path() / file).parent_path());
            WriteFileBytes(g.path() / file, PatternBytes(300, 9));
        }
    };
    auto generateWithFontInPlugins = +[](const TempDir& g) {
        FaceLocation face;
        EXPECT_TRUE(FindTestFace(kFace, face));
        fs::create_directories(g.path() / "FontPlugins");
        fs::copy_file(face.strFile, g.path() / "FontPlugins" / "my.ttc",
                      fs::copy_options::overwrite_existing);
        return std::vector<std::string>{"generate",
                                        "--game",
                                        g.folder(),
                                        "--charset",
                                        "traditional",
                                        "--font-file",
                                        g.folder() + "FontPlugins/../FontPlugins/my.ttc",
                                        "--quiet"};
    };
    const Row rows[] = {
        {"a player's files in the tool's folders, with a stale working file",
         [&](const TempDir& g, const TempDir&) {
             plantPlayersFiles(g);
             plantEntry5(g.path() / "TEMPFONT");
             WriteFileBytes(g.path() / "TEMPFONT" / "00001050.bin", PatternBytes(50, 3));
             ASSERT_TRUE(
                 RecordWorkingFiles(g.folder() + "TEMPFONT/", {"00001050.bin"}, SystemFileOps())
                     .ok());
         },
         generate, 0, "", playersFiles},
        // A modder's sheet under the name the job gives its own, with no
        // record of the tool's: kept, and a job that keeps its work will not
        // write over it.
        {"a modder's sheet under the job's own name",
         [&](const TempDir& g, const TempDir&) {
             plantPlayersFiles(g);
             WriteFileBytes(g.path() / "TEMPFONT" / "00001050.data_1.bmp", PatternBytes(900, 4));
         },
         generate,
         0,
         "",
         {"TEMPFONT/00001050.data_1.bmp", "TEMPFONT/notes.txt", "FontPlugins/my.ttc"}},
        {"a modder's sheet under the job's own name, work kept",
         [&](const TempDir& g, const TempDir&) {
             fs::create_directories(g.path() / "TEMPFONT");
             WriteFileBytes(g.path() / "TEMPFONT" / "00001050.data_1.bmp", PatternBytes(900, 4));
         },
         generateKeepingWork, 1, "不是 Typekiln 留下的文件"},
        {"a player's files in the tool's folders, a restore that fails",
         [&](const TempDir& g, const TempDir&) { plantPlayersFiles(g); }, restore, 1,
         RESTORE_NO_BACKUP_MESSAGE},
        {"a font file in a working folder", [](const TempDir&, const TempDir&) {},
         generateWithFontInPlugins, 1, "工作文件夹"},
        {"stale working file",
         [&](const TempDir& g, const TempDir&) { plantEntry5(g.path() / "TEMPFONT"); }, generate, 0,
         ""},
        {"stale working file kept by the marker file",
         [&](const TempDir& g, const TempDir&) {
             plantEntry5(g.path() / "TEMPFONT");
             WriteFileBytes(g.path() / MARKER_FILE_NAME, Bytes());
         },
         generate, 0, ""},
        {"linked working folder",
         [&](const TempDir& g, const TempDir& o) {
             plantEntry5(o.path() / "work");
             fs::create_directory_symlink(o.path() / "work", g.path() / "TEMPFONT");
         },
         generate, 0, ""},
        {"linked plug-in folder",
         [&](const TempDir& g, const TempDir& o) {
             fs::create_directory(o.path() / "plugins");
             fs::create_directory_symlink(o.path() / "plugins", g.path() / "FontPlugins");
         },
         generate, 0, ""},
        {"linked staging folder",
         [&](const TempDir& g, const TempDir& o) {
             plantEntry5(o.path() / "staging");
             fs::create_directory_symlink(o.path() / "staging", g.path() / STAGING_FOLDER_NAME);
         },
         generate, 0, ""},
        {"linked backup folder",
         [&](const TempDir& g, const TempDir& o) {
             fs::create_directory(o.path() / "backup");
             fs::create_directory_symlink(o.path() / "backup", g.path() / "TypekilnBackup");
         },
         generate, 1, "是一个链接"},
        {"linked backup folder, restore",
         [&](const TempDir& g, const TempDir& o) {
             fs::create_directory(o.path() / "backup");
             WriteFileBytes(o.path() / "backup" / "00001050.bin", PatternBytes(100, 1));
             fs::create_directory_symlink(o.path() / "backup", g.path() / "TypekilnBackup");
         },
         restore, 1, "是一个链接"},
        {"a job of another process at work", [](const TempDir&, const TempDir&) {}, generate, 1,
         FOLDER_BUSY_MESSAGE},
    };
    std::vector<Bytes> sample = ReadAllEntries(SampleGame().folder());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir game;
        TempDir outside;
        CopyGame(SampleGame(), game);
        row.damage(game, outside);
        if (row.command == generateWithFontInPlugins) (void)row.command(game);
        std::map<std::string, Bytes> before = Snapshot(game.path());
        std::map<std::string, Bytes> outsideBefore = Snapshot(outside.path());
        // The lock as another Typekiln holds it (flock belongs to the open
        // file, so this process counts as another one).
        FolderLock other;
        if (std::string(row.message) == FOLDER_BUSY_MESSAGE) {
            ASSERT_TRUE(other.TryLock(game.folder(), FolderLockMode::kExclusive).ok());
        }
        CliResult r = RunCli(row.command(game));
        other.Unlock();
        EXPECT_EQ(r.nExitCode, row.exitCode) << r.strErr;
        EXPECT_EQ(Snapshot(outside.path()), outsideBefore);
        if (row.exitCode != 0) {
            EXPECT_TRUE(Contains(r.strErr, row.message)) << r.strErr;
            EXPECT_EQ(Snapshot(game.path()), before);
            continue;
        }
        // A success took nothing but its own font into the archive.
        std::vector<Bytes> now = ReadAllEntries(game.folder());
        for (std::size_t n = 0; n < now.size(); ++n)
            if (n != FONT_ENTRY_INDEX) {
                ASSERT_EQ(now[n], sample[n]) << n;
            }
        EXPECT_NE(now[FONT_ENTRY_INDEX], sample[FONT_ENTRY_INDEX]);
        // The player's own files and links stay; the tool's stale ones go.
        for (const std::string& file : row.kept)
            EXPECT_EQ(ReadFileBytes(game.path() / file), before.at(file)) << file;
        if (!row.kept.empty()) {
            EXPECT_FALSE(fs::exists(game.path() / "TEMPFONT" / "00001050.bin"));
            EXPECT_FALSE(fs::exists(game.path() / "TEMPFONT" / WORKING_FILES_RECORD_NAME));
        }
    }
}

// A link planted at each temporary name the tool writes, leading out of the
// game folder, for each command: none writes through it.
TEST(PlantedLinks, NoCommandWritesThroughALinkAtATemporaryName) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The names in the backup folder can be planted only where that folder already exists, which
    // is why this test copies the generated game.
    const std::vector<std::string> temporaryNames = {
        std::string("TypekilnBackup/") + "archive.restore.tmp",
        std::string("TypekilnBackup/") + "archive.restore.new.tmp",
        std::string("TypekilnBackup/") + "00001050.record.tmp",
        std::string("TypekilnBackup/") + "00001050.bin.tmp",
        std::string(INDEX_FILE_NAME) + INDEX_TEMP_SUFFIX,
        std::string(JOURNAL_FILE_NAME) + INDEX_TEMP_SUFFIX,
    };
    using Command = std::vector<std::string> (*)(const TempDir&);
    // Generate uses the other face here, since the copied game already holds a font made with the
    // first.
    const std::pair<const char*, Command> commands[] = {
        {"generate", +[](const TempDir& g) { return GenerateArgs(g, kOtherFace); }},
        {"restore",
         +[](const TempDir& g) {
             return std::vector<std::string>{"restore", "--game", g.folder()};
         }},
        {"restore --font-only",
         +[](const TempDir& g) {
             return std::vector<std::string>{"restore", "--game", g.folder(), "--font-only"};
         }},
        {"inspect",
         +[](const TempDir& g) {
             return std::vector<std::string>{"inspect", "--game", g.folder()};
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        TempDir game;
        TempDir outside;
        CopyGame(GeneratedGame(), game);
        for (std::size_t i = 0; i < temporaryNames.size(); ++i) {
            const fs::path target = outside.path() / ("target" + std::to_string(i));
            // Each target gets its own pattern, so the snapshot shows which one was written
            // through.
            WriteFileBytes(target, PatternBytes(64, int(i)));
            fs::create_symlink(target, game.path() / temporaryNames[i]);
        }
        const std::map<std::string, Bytes> outsideBefore = Snapshot(outside.path());
        CliResult r = RunCli(command(game));
        // The links must not stop the commands either: each has to succeed with all six names
        // taken.
        EXPECT_EQ(r.nExitCode, 0) << r.strErr;
        EXPECT_EQ(Snapshot(outside.path()), outsideBefore);
        for (const std::string& temporary : temporaryNames) {
            const fs::path path = game.path() / temporary;
            // The name may be gone or still be the planted link. Only something other than a link
            // fails, such as a temporary file left behind.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)) && !fs::is_symlink(path))
                << temporary << " written as a file";
        }
    }
}

// A link swapped in while the job runs, at a name the job created in the
// game folder and goes on writing (the real disk, in this process): after
// each such creation or write in turn, the file is replaced by a link
// leading out of the game folder. The job refuses to write through it and
// says so, the file the link leads to is unchanged, and the archive is the
// one before the job.
TEST(PlantedLinks, ALinkSwappedInAfterTheFileWasMadeIsNotWrittenThrough) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Swap {
        int nCall = 0;
        std::string strPath;
    };
    auto settingsFor = [](const TempDir& game) {
        JobSettings settings;
        settings.strGameFolder = game.folder();
        settings.glyphs.strFaceName = kFace;
        settings.bSimplified = false;
        return settings;
    };
    struct QuietFrontEnd final : JobFrontEnd {
        void OnStep(JobStep) override {}
        void OnSheets(std::uint32_t, std::uint32_t) override {}
    } frontEnd;

    // A run without a swap lists the calls after which one is made: the
    // creation of a name the game folder did not hold, or a write to it,
    // with a later write, length change or flush of that name (each opens
    // the file again by its name).
    std::vector<Swap> swaps;
    {
        TempDir game;
        CopyGame(SampleGame(), game);
        const std::map<std::string, Bytes> before = Snapshot(game.path());
        struct Call {
            int nCall;
            std::string strOperation;
            std::string strName;
        };
        std::vector<Call> calls;
        FaultyFileOps recorder(SystemFileOps(), FaultyFileOps::Mode::kAfterCall, 0);
        recorder.m_afterCall = [&](int call, const std::string& operation,
                                   const std::string& path) {
            calls.push_back({call, operation, path.substr(game.folder().size())});
        };
        ASSERT_TRUE(RunFontJob(settingsFor(game), frontEnd, recorder).status.ok());
        for (std::size_t a = 0; a < calls.size(); ++a) {
            const Call& made = calls[a];
            if (made.strOperation != "WriteFile" && made.strOperation != "WriteAt") continue;
            if (before.count(made.strName)) continue;
            for (std::size_t b = a + 1; b < calls.size(); ++b) {
                const Call& later = calls[b];
                if (later.strName != made.strName) continue;
                if (later.strOperation == "WriteFile" || later.strOperation == "Rename" ||
                    later.strOperation == "Remove")
                    break;  // the name is made anew or goes: no write through it
                if (later.strOperation == "WriteAt" || later.strOperation == "Truncate" ||
                    later.strOperation == "SyncFile") {
                    swaps.push_back({made.nCall, made.strName});
                    break;
                }
            }
        }
    }
    ASSERT_FALSE(swaps.empty());
    RecordProperty("swaps", int(swaps.size()));

    for (const Swap& swap : swaps) {
        SCOPED_TRACE(swap.strPath + " after call " + std::to_string(swap.nCall));
        TempDir game;
        TempDir outside;
        CopyGame(SampleGame(), game);
        const fs::path target = outside.path() / "target";
        WriteFileBytes(target, PatternBytes(64, 3));
        const std::map<std::string, Bytes> outsideBefore = Snapshot(outside.path());
        const std::vector<Bytes> entriesBefore = ReadAllEntries(game.folder());
        FaultyFileOps swapping(SystemFileOps(), FaultyFileOps::Mode::kAfterCall, 0);
        bool swapped = false;
        swapping.m_afterCall = [&](int call, const std::string&, const std::string& path) {
            if (call != swap.nCall) return;
            fs::remove(PathFromText(path));
            std::error_code made;
            fs::create_symlink(target, PathFromText(path), made);
            swapped = !made;
        };
        const JobResult result = RunFontJob(settingsFor(game), frontEnd, swapping);
        const Status& s = result.status;
        ASSERT_TRUE(swapped);
        if (swap.strPath.rfind(RECIPE_FILE, 0) == 0) {
            // Written after the commit: the save stands, and its recipe is
            // not kept, for the same reason.
            EXPECT_TRUE(s.ok()) << s.message();
            EXPECT_NE(result.report.strRecipeWarning.find(
                          "是一个链接，Typekiln 不会通过链接写入它指向的文件"),
                      std::string::npos)
                << result.report.strRecipeWarning;
            EXPECT_EQ(Snapshot(outside.path()), outsideBefore);
            EXPECT_FALSE(fs::exists(game.path() / RECIPE_FILE));
            continue;
        }
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find("是一个链接，Typekiln 不会通过链接写入它指向的文件"),
                  std::string::npos)
            << s.message();
        EXPECT_EQ(Snapshot(outside.path()), outsideBefore);
        EXPECT_EQ(ReadAllEntries(game.folder()), entriesBefore);
    }
}

// Cancel from the window's side, in the same process: refused once the
// archive is being written, which then completes whole.
TEST(Interruptions, ACancelDuringTheRewriteIsRefusedAndTheJobCompletes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    CopyGame(SampleGame(), game);
    struct CancellingFrontEnd final : JobFrontEnd {
        CancelToken* pToken = nullptr;
        bool bRefused = false;
        void OnStep(JobStep step) override {
            if (step == JobStep::kRewrite)
                bRefused = !pToken->RequestCancel() && !pToken->RequestCancel();
        }
        void OnSheets(std::uint32_t, std::uint32_t) override {}
    } frontEnd;
    CancelToken token;
    frontEnd.pToken = &token;
    JobSettings settings;
    settings.strGameFolder = game.folder();
    settings.glyphs.strFaceName = kFace;
    settings.bSimplified = false;
    settings.pCancel = &token;
    Status s = RunFontJob(settings, frontEnd, SystemFileOps()).status;
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_TRUE(frontEnd.bRefused);
    ExpectWholeArchive(game);

    // Before that point a cancel stops the job with nothing changed.
    TempDir second;
    CopyGame(SampleGame(), second);
    std::map<std::string, Bytes> before = Snapshot(second.path());
    struct EarlyCancel final : JobFrontEnd {
        CancelToken* pToken = nullptr;
        void OnStep(JobStep step) override {
            if (step == JobStep::kRender) {
                EXPECT_TRUE(pToken->RequestCancel());
            }
        }
        void OnSheets(std::uint32_t, std::uint32_t) override {}
    } early;
    CancelToken token2;
    early.pToken = &token2;
    settings.strGameFolder = second.folder();
    settings.pCancel = &token2;
    settings.bCleanUp = false;  // a cancel cleans up all the same
    s = RunFontJob(settings, early, SystemFileOps()).status;
    EXPECT_EQ(s.kind(), ErrorKind::kCancelled);
    EXPECT_EQ(Snapshot(second.path()), before);
}
