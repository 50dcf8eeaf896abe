// The whole job under one seam: every changing file operation of generate
// (a first run and a second one), of restore and of restore --font-only is
// made to fail or to stop the process, in every way the in-memory disk
// knows; then the next command starts. After each stop the archive is byte
// for byte the state before or the state after, a command that said it
// succeeded left the new state with its record in step, and a following
// restore brings back the original archive byte for byte. Before that start
// the game itself must be able to read every entry its index names. A link swapped in
// at the name a call has just created or written, before the next call,
// counts as one more way to stop: the write through it is refused.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>

#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/game_view.h"
#include "common/job_steps.h"
#include "common/memory_file_ops.h"
#include "common/temp_dir.h"
#include "job/font_backup.h"
#include "job/font_install.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "job/game_folder_access.h"
#include "job/restore_record.h"

namespace {

using Files = std::map<std::string, Bytes>;

// The lock lives in a real folder; every byte of the game lives on the in-memory disk.
struct Game {
    TempDir dir;
    std::string Folder() const { return dir.folder(); }
};

Files ArchiveFiles(const MemoryFileOps& disk, const std::string& game) {
    Files out;
    for (const auto& [path, bytes] : disk.Files()) {
        std::string name = path.substr(game.size());
        if (path.rfind(game, 0) == 0 && name.size() == 9 && name.rfind("DATA", 0) == 0 &&
            name.compare(5, 4, ".TRW") == 0)
            out[name] = bytes;
    }
    return out;
}

struct Command {
    const char* name;
    MemoryFileOps before;
    std::function<Status(FileOps&)> run;
    // Whether a stop may leave what a later run would take for an archive
    // changed elsewhere (a first backup, a committed restore): a generate
    // and a restore after the start then check that the exact restore lived.
    bool bCheckALaterRun;
    std::string game;  // the folder it runs in
    Files original;    // the archive before Typekiln's first run there
};

enum class Stop {
    kDiskFullOnce,
    kDiskFullForGood,
    kCrash,
    kCrashLosingUnflushed,
    kLostWrite,
    kLinkSwappedIn,
};

const char* StopName(Stop stop) {
    switch (stop) {
        case Stop::kDiskFullOnce:
            return "disk full once";
        case Stop::kDiskFullForGood:
            return "disk full for good";
        case Stop::kCrash:
            return "stopped";
        case Stop::kCrashLosingUnflushed:
            return "stopped losing unflushed writes";
        case Stop::kLostWrite:
            return "stopped with renames durable before their data";
        case Stop::kLinkSwappedIn:
            return "a link swapped in after the call";
    }
    return "";
}

}  // namespace

TEST(JobCrashSweep, EveryStopOfEveryCommandLeavesBeforeOrAfterAndTheOriginalComesBack) {
    Game game;
    const std::string g = game.Folder();
    const Bytes gameFont = SweepFont(300000, 77);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &gameFont), g);
    MemoryFileOps s0;
    s0.LoadFolder(g);
    const Files original = ArchiveFiles(s0, g);

    // The states the commands lead through, each made without a fault.
    MemoryFileOps s1 = s0.AfterCrash(false);
    ASSERT_TRUE(GenerateFileSteps(g, s1, SweepFont(600000, 5), "A").ok());
    MemoryFileOps s2 = s1.AfterCrash(false);
    ASSERT_TRUE(GenerateFileSteps(g, s2, SweepFont(1000, 6), "B").ok());
    // Entries stored out of index order: the first run moves those that lie
    // past the last one in index order.
    Game unordered;
    const std::string u = unordered.Folder();
    FixtureArchive shuffled = SimpleArchive({1045, 8}, &gameFont);
    shuffled.packages[1].bReversed = true;
    WriteFixtureArchive(shuffled, u);
    MemoryFileOps u0;
    u0.LoadFolder(u);
    MemoryFileOps u1 = u0.AfterCrash(false);
    ASSERT_TRUE(GenerateFileSteps(u, u1, SweepFont(600000, 5), "A").ok());

    std::vector<Command> commands = {
        {"generate, first run", s0.AfterCrash(false),
         [&](FileOps& ops) { return GenerateFileSteps(g, ops, SweepFont(600000, 5), "A"); }, true,
         g, original},
        {"generate, first run, entries stored out of index order", u0.AfterCrash(false),
         [&](FileOps& ops) { return GenerateFileSteps(u, ops, SweepFont(600000, 5), "A"); }, true,
         u, ArchiveFiles(u0, u)},
        {"generate, second run", s1.AfterCrash(false),
         [&](FileOps& ops) { return GenerateFileSteps(g, ops, SweepFont(1000, 6), "B"); }, false, g,
         original},
        {"restore", s2.AfterCrash(false),
         [&](FileOps& ops) { return RestoreSteps(g, ops, RestoreMode::kExact); }, true, g,
         original},
        {"restore, entries stored out of index order", u1.AfterCrash(false),
         [&](FileOps& ops) { return RestoreSteps(u, ops, RestoreMode::kExact); }, true, u,
         ArchiveFiles(u0, u)},
        {"restore --font-only", s2.AfterCrash(false),
         [&](FileOps& ops) { return RestoreSteps(g, ops, RestoreMode::kFontOnly); }, false, g,
         original},
    };

    int stops = 0;
    int failures = 0;
    int refusedLinks = 0;  // stops where the job met its swapped-in link and said so
    int unreadable = 0;    // stops where the game meets an entry it cannot read
    for (Command& command : commands) {
        SCOPED_TRACE(command.name);
        const int stopsBefore = stops;
        const int unreadableBefore = unreadable;
        const Files before = ArchiveFiles(command.before, command.game);
        MemoryFileOps clean = command.before.AfterCrash(false);
        FaultyFileOps counter(clean, FaultyFileOps::Mode::kNone, 0);
        Status ran = command.run(counter);
        ASSERT_TRUE(ran.ok()) << ran.message();
        const Files after = ArchiveFiles(clean, command.game);
        ASSERT_NE(before, after);
        std::vector<std::vector<Bytes>> known(2);
        MemoryFileOps beforeDisk = command.before.AfterCrash(false);
        ASSERT_TRUE(ReadGameEntries(command.game, beforeDisk, known[0]));
        ASSERT_TRUE(ReadGameEntries(command.game, clean, known[1]));
        for (int k = 1; k <= counter.ChangingCalls(); ++k) {
            for (Stop stop :
                 {Stop::kDiskFullOnce, Stop::kDiskFullForGood, Stop::kCrash,
                  Stop::kCrashLosingUnflushed, Stop::kLostWrite, Stop::kLinkSwappedIn}) {
                std::string at = std::string(command.name) + ", call " + std::to_string(k) + ", " +
                                 StopName(stop);
                std::vector<std::string> faults;
                MemoryFileOps disk = command.before.AfterCrash(false);
                FaultyFileOps::Mode mode =
                    stop == Stop::kDiskFullOnce      ? FaultyFileOps::Mode::kDiskFull
                    : stop == Stop::kDiskFullForGood ? FaultyFileOps::Mode::kDiskFullForGood
                    : stop == Stop::kLinkSwappedIn   ? FaultyFileOps::Mode::kAfterCall
                                                     : FaultyFileOps::Mode::kCrash;
                FaultyFileOps faulty(disk, mode, k);
                bool planted = false;
                faulty.m_afterCall = [&](int call, const std::string& operation,
                                         const std::string& path) {
                    // Between the creation of a file of the tool's own and
                    // the next write to it. (Swapping out the game's own
                    // package would take its bytes away whatever the tool did.)
                    if (call != k || (operation != "WriteFile" && operation != "WriteAt")) return;
                    if (command.before.Exists(path)) return;
                    disk.PlantLink(path);
                    planted = true;
                };
                Status s = command.run(faulty);
                if (stop == Stop::kLinkSwappedIn && !planted) continue;
                ++stops;
                if (planted && !s.ok() && s.message().find("是一个链接") != std::string::npos)
                    ++refusedLinks;
                MemoryFileOps next =
                    stop == Stop::kCrash                  ? disk.AfterCrash(CrashLoss::kNothing)
                    : stop == Stop::kCrashLosingUnflushed ? disk.AfterCrash(CrashLoss::kUnflushed)
                    : stop == Stop::kLostWrite ? disk.AfterCrash(CrashLoss::kUnflushedDataOfRenames)
                                               : disk.AfterCrash(CrashLoss::kNothing);
                const bool exited = !faulty.Crashed();
                // The exit tells the truth: success only with the new state
                // on disk and its record in step.
                if (exited && s.ok()) {
                    GameFolderState state;
                    if (ArchiveFiles(next, command.game) != after)
                        faults.push_back("reported success without the new state");
                    else if (!DescribeHeldGameFolder(command.game, state, next).ok() ||
                             state.state == GameFontState::kChangedElsewhere)
                        faults.push_back("reported success with the record out of step");
                }
                // A failure that left the archive as it was leaves the folder
                // as it was: no temporary or pending record of the tool's.
                // (With the journal still there the next start finishes the
                // rollback, and the message says so; a disk that fails every
                // later call, removals too, leaves what it cannot remove.)
                if (exited && !s.ok() && stop != Stop::kDiskFullForGood &&
                    ArchiveFiles(disk, command.game) == before &&
                    !disk.Exists(command.game + JOURNAL_FILE_NAME))
                    for (const std::string name :
                         {"archive.restore.tmp", "archive.restore.new.tmp", "archive.restore.new"})
                        if (disk.Exists(command.game + BACKUP_FOLDER + name) &&
                            !command.before.Exists(command.game + BACKUP_FOLDER + name))
                            faults.push_back("left after the failure: " + name);
                // The game started first, with no journal to go by.
                std::string unread = GameViewFault(command.game, next, known);
                if (!unread.empty()) {
                    faults.push_back("before the next start the game cannot read its archive: " +
                                     unread);
                    ++unreadable;
                }
                Status started = NextStart(command.game, next);
                Files now = ArchiveFiles(next, command.game);
                if (!started.ok()) faults.push_back("next start failed: " + started.message());
                if (now != before && now != after) faults.push_back("mixed archive after start");
                GameFolderState state;
                Status described = DescribeHeldGameFolder(command.game, state, next);
                if (!described.ok() || state.state == GameFontState::kChangedElsewhere)
                    faults.push_back("record out of step: " + (described.ok()
                                                                   ? GameFolderStateText(state)
                                                                   : described.message()));
                if (command.bCheckALaterRun) {
                    // The exact restore survives one more run.
                    MemoryFileOps later = next.AfterCrash(CrashLoss::kNothing);
                    Status again = GenerateFileSteps(command.game, later, SweepFont(5000, 9), "C");
                    Status back = RestoreSteps(command.game, later, RestoreMode::kExact);
                    if (!again.ok() || ArchiveFiles(later, command.game) != command.original)
                        faults.push_back("a generate and a restore after the start: " +
                                         (again.ok() ? back.message() : again.message()));
                }
                Status restored = RestoreSteps(command.game, next, RestoreMode::kExact);
                CheckOriginalBack(ArchiveFiles(next, command.game) == command.original, restored,
                                  faults);
                ReportFaults(at, faults, failures);
            }
        }
        std::cout << "  " << command.name << ": " << stops - stopsBefore << " stop points, "
                  << unreadable - unreadableBefore
                  << " where the game could not read its archive\n";
    }
    std::cout << "job crash sweep: " << stops << " stop points, " << failures << " failures, "
              << refusedLinks << " writes through a swapped-in link refused, " << unreadable
              << " where the game could not read its archive\n";
    RecordProperty("stops", stops);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(stops, 200);
    EXPECT_GT(refusedLinks, 0);
}

// A backup folder that lost a file is never taken for a new "original":
// generate and restore refuse with the folder unchanged, inspect says what
// is missing. A lost restore record only loses the exact restore.
TEST(IncompleteBackup, NoCommandTakesItForANewOriginal) {
    Game game;
    const std::string g = game.Folder();
    const Bytes gameFont = SweepFont(300000, 77);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &gameFont), g);
    MemoryFileOps generated;
    generated.LoadFolder(g);
    ASSERT_TRUE(GenerateFileSteps(g, generated, SweepFont(600000, 5), "A").ok());
    const std::string backup = g + BACKUP_FOLDER;
    Bytes keptFont;
    ASSERT_TRUE(generated.ReadFile(backup + BACKUP_ENTRY_FILE, keptFont).ok());
    ASSERT_EQ(keptFont, gameFont);

    enum class Cmd { kGenerate, kRestore, kFontOnly, kInspect };
    struct Row {
        const char* lost;
        Cmd command;
        bool bRefused;
    };
    const Row rows[] = {
        {BACKUP_ENTRY_FILE, Cmd::kGenerate, true},    {BACKUP_ENTRY_FILE, Cmd::kRestore, true},
        {BACKUP_ENTRY_FILE, Cmd::kFontOnly, true},    {BACKUP_ENTRY_FILE, Cmd::kInspect, true},
        {BACKUP_RECORD_FILE, Cmd::kGenerate, true},   {BACKUP_RECORD_FILE, Cmd::kRestore, true},
        {BACKUP_RECORD_FILE, Cmd::kFontOnly, true},   {BACKUP_RECORD_FILE, Cmd::kInspect, true},
        {RESTORE_RECORD_FILE, Cmd::kGenerate, false}, {RESTORE_RECORD_FILE, Cmd::kRestore, true},
        {RESTORE_RECORD_FILE, Cmd::kFontOnly, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.lost) + ", command " + std::to_string(int(row.command)));
        MemoryFileOps disk = generated.AfterCrash(CrashLoss::kNothing);
        ASSERT_TRUE(disk.Remove(backup + row.lost).ok());
        const Files before = disk.Files();
        Status s;
        std::string said;
        switch (row.command) {
            case Cmd::kGenerate:
                s = GenerateFileSteps(g, disk, SweepFont(2000, 6), "B");
                break;
            case Cmd::kRestore:
                s = RestoreSteps(g, disk, RestoreMode::kExact);
                break;
            case Cmd::kFontOnly:
                s = RestoreSteps(g, disk, RestoreMode::kFontOnly);
                break;
            case Cmd::kInspect: {
                GameFolderState state;
                ASSERT_TRUE(DescribeHeldGameFolder(g, state, disk).ok());
                said = GameFolderStateText(state);
                EXPECT_NE(said.find(row.lost), std::string::npos) << said;
                EXPECT_NE(said.find("不完整"), std::string::npos) << said;
                continue;
            }
        }
        if (row.bRefused) {
            EXPECT_FALSE(s.ok());
            EXPECT_EQ(disk.Files(), before) << s.message();
            if (std::string(row.lost) != RESTORE_RECORD_FILE) {
                EXPECT_NE(s.message().find(row.lost), std::string::npos) << s.message();
            }
        } else {
            EXPECT_TRUE(s.ok()) << s.message();
        }
        // Whatever happened, the original font is still the one kept, or back in the archive.
        Bytes kept;
        if (disk.ReadFile(backup + BACKUP_ENTRY_FILE, kept).ok()) {
            EXPECT_EQ(kept, gameFont);
        }
    }
}
