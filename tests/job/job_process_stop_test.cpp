// The whole-job sweep once more on the real disk, through the system's own
// file operations (POSIX calls on Linux, Win32 calls on Windows): each
// writing command runs in a process of its own that is ended at its k-th
// changing operation, or meets a full disk there, for every k. The next
// start must then leave the archive byte for byte as before or as after,
// the exit must tell the truth, and a restore must bring back the original.
// Before that start the game itself must read every entry its index names.
// The in-memory sweep (job_crash_test.cpp) adds the stops that lose
// unflushed writes, which a real disk cannot be made to do on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/game_view.h"
#include "common/job_steps.h"
#include "common/temp_dir.h"
#include "job/font_restore.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, Bytes>;

Files ArchiveFiles(const TempDir& game) {
    Files out;
    for (const fs::directory_entry& item : fs::directory_iterator(game.path())) {
        std::string name = item.path().filename().string();
        if (item.is_regular_file() && name.size() == 9 && name.rfind("DATA", 0) == 0 &&
            name.compare(5, 4, ".TRW") == 0)
            out[name] = ReadFileBytes(item.path());
    }
    return out;
}

// Item by item: the Windows library refuses to copy a folder onto one that exists.
void CopyGame(const TempDir& from, const TempDir& to) {
    for (const fs::directory_entry& item : fs::directory_iterator(from.path()))
        fs::copy(item.path(), to.path() / item.path().filename(), fs::copy_options::recursive);
}

CliResult RunChild(const std::string& command, const TempDir& game, const std::string& mode,
                   int k) {
    return RunCliAt(TYPEKILN_JOB_STOP_CHILD, {command, game.folder(), mode, std::to_string(k)});
}

// Runs `command` to its end on a copy of `from` kept in `to`; the number of
// changing operations it made.
int RunWhole(const std::string& command, const TempDir& from, const TempDir& to) {
    CopyGame(from, to);
    CliResult ran = RunChild(command, to, "count", 0);
    EXPECT_EQ(ran.nExitCode, 0) << command << ": " << ran.strErr;
    return std::atoi(ran.strOut.c_str());
}

bool RecordInStep(const TempDir& game, std::string& said) {
    GameFolderState state;
    Status described = DescribeHeldGameFolder(game.folder(), state, SystemFileOps());
    said = described.ok() ? GameFolderStateText(state) : described.message();
    return described.ok() && state.state != GameFontState::kChangedElsewhere;
}

}  // namespace

TEST(JobProcessStops, EveryStopOnTheRealDiskLeavesBeforeOrAfterAndTheOriginalComesBack) {
    TempDir s0;
    const Bytes gameFont = SweepFont(300000, 77);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &gameFont), s0.folder());
    const Files original = ArchiveFiles(s0);
    TempDir s1, s2;
    ASSERT_GT(RunWhole("generate-first", s0, s1), 0);
    ASSERT_GT(RunWhole("generate-second", s1, s2), 0);

    struct Command {
        const char* name;
        const TempDir* from;
    };
    const Command commands[] = {
        {"generate-first", &s0}, {"generate-second", &s1}, {"restore", &s2}, {"font-only", &s2}};
    int stops = 0;
    int failures = 0;
    int unreadable = 0;
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const int stopsBefore = stops;
        const int unreadableBefore = unreadable;
        const Files before = ArchiveFiles(*command.from);
        TempDir finished;
        const int calls = RunWhole(command.name, *command.from, finished);
        const Files after = ArchiveFiles(finished);
        ASSERT_NE(before, after);
        std::vector<std::vector<Bytes>> known(2);
        ASSERT_TRUE(ReadGameEntries(command.from->folder(), SystemFileOps(), known[0]));
        ASSERT_TRUE(ReadGameEntries(finished.folder(), SystemFileOps(), known[1]));
        for (const char* mode : {"stop", "full-once", "full-for-good"}) {
            for (int k = 1; k <= calls; ++k) {
                ++stops;
                std::vector<std::string> faults;
                TempDir game;
                CopyGame(*command.from, game);
                CliResult ran = RunChild(command.name, game, mode, k);
                std::string said;
                if (std::string(mode) == "stop" && ran.nExitCode != 0)
                    faults.push_back("not stopped at the call (exit " +
                                     std::to_string(ran.nExitCode) + ") " + ran.strErr);
                if (std::string(mode) != "stop" && ran.nExitCode == 0) {
                    if (ArchiveFiles(game) != after)
                        faults.push_back("reported success without the new state");
                    else if (!RecordInStep(game, said))
                        faults.push_back("reported success with the record out of step: " + said);
                }
                if (ran.nExitCode != 0 && ran.nExitCode != 1)
                    faults.push_back("exit " + std::to_string(ran.nExitCode) + " " + ran.strErr);
                std::string unread = GameViewFault(game.folder(), SystemFileOps(), known);
                if (!unread.empty()) {
                    faults.push_back("before the next start the game cannot read its archive: " +
                                     unread);
                    ++unreadable;
                }
                Status started = NextStart(game.folder(), SystemFileOps());
                if (!started.ok()) faults.push_back("next start failed: " + started.message());
                Files now = ArchiveFiles(game);
                if (now != before && now != after) faults.push_back("mixed archive after start");
                if (!RecordInStep(game, said)) faults.push_back("record out of step: " + said);
                Status restored = RestoreSteps(game.folder(), SystemFileOps(), RestoreMode::kExact);
                CheckOriginalBack(ArchiveFiles(game) == original, restored, faults);
                ReportFaults(
                    std::string(command.name) + ", " + mode + " at call " + std::to_string(k),
                    faults, failures);
            }
        }
        std::cout << "  " << command.name << ": " << stops - stopsBefore << " stop points, "
                  << unreadable - unreadableBefore
                  << " where the game could not read its archive\n";
    }
    std::cout << "job process stop sweep on disk: " << stops << " stop points, " << failures
              << " failures, " << unreadable << " where the game could not read its archive\n";
    EXPECT_EQ(failures, 0);
    EXPECT_GT(stops, 100);
}
