// The whole-job sweep once more on the real program, at the level of the
// system's calls: typekiln-cli itself (drawing, clean-up, exit code and all)
// runs under strace, which ends it at its k-th call of one changing system
// call, or makes that call fail as a full disk does, for every changing call
// each writing command makes. Then the next start runs (a dry run of
// generate: the start of every writing command, and nothing else that
// changes the folder). Before it the game must be able to read every entry
// its index names. After it the archive must be byte for byte the state
// before or the state after, the exit must have told the truth, a restore
// must bring back the original archive, nothing outside the game folder may
// have changed, and no file of the tool may be left but its backup.
//
// The two sweeps through the file seam (tests/job) reach the stops this one
// cannot: lost unflushed writes, links swapped in between two calls.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/game_view.h"
#include "common/job_steps.h"
#include "common/syscall_trace.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kUnreadable = "before the next start the game cannot read its archive: ";

// Relative path -> bytes; a folder is there with a '/' at its end and no bytes.
using Tree = std::map<std::string, Bytes>;
using Files = std::map<std::string, Bytes>;

bool IsArchiveFile(const std::string& name) {
    return name.size() == 9 && name.rfind("DATA", 0) == 0 && name.compare(5, 4, ".TRW") == 0;
}

Files ArchiveFiles(const Tree& tree) {
    Files out;
    for (const auto& [name, bytes] : tree)
        if (IsArchiveFile(name)) out[name] = bytes;
    return out;
}

std::string LeftBehind(const Tree& tree) {
    static const std::set<std::string> kept = {
        "TypekilnBackup/", "TypekilnBackup/00001050.bin", "TypekilnBackup/00001050.record",
        "TypekilnBackup/archive.restore", "TypekilnBackup/recipe.json"};
    std::string out;
    for (const auto& item : tree)
        if (!IsArchiveFile(item.first) && !kept.count(item.first)) out += " " + item.first;
    return out;
}

std::string Tail(const CliResult& run) {
    return "exit " + std::to_string(run.nExitCode) + (run.strErr.empty() ? "" : ": ") +
           run.strErr.substr(0, 400);
}

CliResult Run(const std::string& program, const std::vector<std::string>& args) {
    return RunningCli(program, args).Wait();
}

bool Inside(const std::string& folder, const std::string& path) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Every changing call of the run named only the game folder and what is in
// it; writing to its own output (descriptors 1 and 2) is the exception.
void CheckOnlyTheGameChanged(const SyscallTrace& trace, const std::string& game,
                             std::vector<std::string>& faults) {
    for (const TracedCall& call : trace.calls) {
        if (!ChangesDisk(call)) continue;
        for (const TouchedPath& touched : TouchedPaths(call)) {
            bool output =
                WritesData(call.strName) && (touched.strFd == "1" || touched.strFd == "2");
            bool relative = !touched.strPath.empty() && touched.strPath[0] != '/';
            if (output) continue;
            if (relative ? touched.strFd.empty() || touched.strPath.find("..") != std::string::npos
                         : !Inside(game, touched.strPath))
                faults.push_back("changed outside the game folder: " + call.strName + "(" +
                                 call.strArgs.substr(0, 200) + ")");
        }
    }
}

enum class StopMode { kKill, kFullOnce, kFullForGood };

const char* ModeName(StopMode mode) {
    switch (mode) {
        case StopMode::kKill:
            return "killed at";
        case StopMode::kFullOnce:
            return "disk full once at";
        case StopMode::kFullForGood:
            return "disk full from";
    }
    return "";
}

// The calls a full disk can fail: those that need room for bytes or names.
bool FullDiskFails(const TracedCall& call) {
    static const std::set<std::string> names = {
        "write",     "writev", "pwrite64",  "pwritev", "pwritev2",  "truncate",        "ftruncate",
        "fallocate", "fsync",  "fdatasync", "mkdir",   "mkdirat",   "rename",          "renameat",
        "renameat2", "link",   "linkat",    "symlink", "symlinkat", "copy_file_range", "sendfile"};
    return names.count(call.strName) || CreatesFile(call);
}

// ... and of those, the ones that keep failing once the disk is full (a
// name that found no room once may find it later, when a file went away).
bool StaysFull(const TracedCall& call) {
    return FullDiskFails(call) && call.strName.find("link") == std::string::npos &&
           call.strName.find("rename") == std::string::npos &&
           call.strName.find("mkdir") == std::string::npos && !CreatesFile(call);
}

struct Command {
    Command(std::string what, int state, std::vector<std::string> args)
        : name(std::move(what)), from(state), extra(std::move(args)) {}
    std::string name;
    int from = 0;                    // the sample state it runs on
    std::vector<std::string> extra;  // the command and its options, but for --game
    Files before, after;
    std::vector<std::vector<Bytes>> known;  // each entry's bytes before and after
    std::vector<TracedCall> calls;          // the changing calls of a whole run, in order
    std::string folder;                     // where the game was in that run
};

struct StopPoint {
    int command = 0;
    std::string name;  // the system call
    int k = 0;         // its number among the calls of that name
    StopMode mode = StopMode::kKill;
    std::string shape;  // as the whole run made it
};

class Sweep {
  public:
    explicit Sweep(const FaceLocation& face, const FaceLocation& quickFace)
        : m_face(face), m_quickFace(quickFace) {}

    // The sample game, once generated and twice; false (with a failure) when one could not be made.
    bool MakeStates() {
        if (!Check(Run(TYPEKILN_CLI_PATH, {"demo", Game(m_states[0])}), "demo")) return false;
        m_original = ArchiveFiles(Snapshot(Game(m_states[0])));
        fs::copy(Game(m_states[0]), Game(m_states[1]), fs::copy_options::recursive);
        if (!Check(Run(TYPEKILN_CLI_PATH, With(Generate(), Game(m_states[1]))), "generate"))
            return false;
        fs::copy(Game(m_states[1]), Game(m_states[2]), fs::copy_options::recursive);
        return Check(Run(TYPEKILN_CLI_PATH, With(Generate("28"), Game(m_states[2]))),
                     "second generate");
    }

    std::vector<Command> Commands() const {
        return {{"generate (first run)", 0, Generate()},
                {"generate --face-size 28 (second run)", 1, Generate("28")},
                {"restore", 2, {"restore"}},
                {"restore --font-only", 2, {"restore", "--font-only"}}};
    }

    // Runs the command whole, twice, under strace: its changing calls (the
    // same both times, or the sweep could not stop it at the same place)
    // and the archive before and after.
    bool Count(Command& command) {
        std::vector<std::string> shapes[2];
        for (int round = 0; round < 2; ++round) {
            TempDir box, scratch;
            fs::copy(Game(m_states[command.from]), box.path() / "game",
                     fs::copy_options::recursive);
            const std::string game = Canonical(box.path() / "game");
            command.before = ArchiveFiles(Snapshot(game));
            command.known.assign(2, {});
            EXPECT_TRUE(ReadGameEntries(game + "/", SystemFileOps(), command.known[0]));
            CliResult ran =
                Run(kStrace, StraceArgs(scratch.path() / "trace", "", With(command.extra, game)));
            if (!Check(ran, command.name + " under strace")) return false;
            SyscallTrace trace = ReadSyscallTrace(scratch.path() / "trace");
            EXPECT_EQ(trace.nTracees, 1)
                << command.name << ": the changing calls came from more than one thread, so "
                << "their numbers need not be the same from run to run";
            std::vector<std::string> faults;
            CheckOnlyTheGameChanged(trace, game, faults);
            for (const std::string& fault : faults) ADD_FAILURE() << command.name << ": " << fault;
            command.calls.clear();
            for (const TracedCall& call : trace.calls)
                if (ChangesDisk(call)) {
                    command.calls.push_back(call);
                    shapes[round].push_back(CallShape(call, game));
                }
            command.after = ArchiveFiles(Snapshot(game));
            EXPECT_TRUE(ReadGameEntries(game + "/", SystemFileOps(), command.known[1]));
            command.folder = game;
        }
        EXPECT_EQ(shapes[0], shapes[1]) << command.name << ": two whole runs made other calls";
        EXPECT_NE(command.before, command.after) << command.name << " changed nothing";
        return shapes[0] == shapes[1] && !command.calls.empty();
    }

    static std::vector<StopPoint> StopPoints(const Command& command, int index) {
        std::vector<StopPoint> out;
        for (StopMode mode : {StopMode::kKill, StopMode::kFullOnce, StopMode::kFullForGood})
            for (const TracedCall& call : command.calls) {
                if (mode == StopMode::kFullOnce && !FullDiskFails(call)) continue;
                if (mode == StopMode::kFullForGood && !StaysFull(call)) continue;
                out.push_back(
                    {index, call.strName, call.nNumber, mode, CallShape(call, command.folder)});
            }
        return out;
    }

    // One stop: the faults found there, none when all went well.
    std::vector<std::string> RunStop(const Command& command, const StopPoint& point) const {
        std::vector<std::string> faults;
        TempDir box, scratch;
        fs::copy(Game(m_states[command.from]), box.path() / "game", fs::copy_options::recursive);
        const std::string game = Canonical(box.path() / "game");
        const fs::path traceFile = scratch.path() / "trace";
        const std::vector<std::string> args =
            StraceArgs(traceFile, Inject(point), With(command.extra, game));
        const CliResult ran = point.mode == StopMode::kKill
                                  ? RunKilledAt(args, traceFile, point.name, point.k)
                                  : Run(kStrace, args);
        const SyscallTrace trace = ReadSyscallTrace(traceFile);
        CheckStopped(point, ran, trace, game, faults);
        CheckOnlyTheGameChanged(trace, game, faults);
        CheckBoxHoldsOnlyTheGame(box, faults);

        // A command that said it succeeded has left the new state.
        const bool full = point.mode != StopMode::kKill;
        if (full && ran.nExitCode == 0 && ArchiveFiles(Snapshot(game)) != command.after)
            faults.push_back("said it succeeded without the new state on disk");
        if (full && ran.nExitCode != 0 && ran.nExitCode != 1)
            faults.push_back("exit " + Tail(ran) + " (0 or 1 expected)");

        // A failure that left the archive as it was leaves the folder as it
        // was: no temporary or pending record of the tool's (unless the
        // journal is still there for the next start to finish the rollback).
        if (full && ran.nExitCode == 1) {
            const Tree failed = Snapshot(game);
            if (ArchiveFiles(failed) == command.before && !failed.count("typekiln-journal.bin"))
                for (const char* name : {"TypekilnBackup/archive.restore.tmp",
                                         "TypekilnBackup/archive.restore.new.tmp",
                                         "TypekilnBackup/archive.restore.new"})
                    if (failed.count(name))
                        faults.push_back(std::string("left after the failure: ") + name);
        }
        const std::string unread = GameViewFault(game + "/", SystemFileOps(), command.known);
        if (!unread.empty()) faults.push_back(kUnreadable + unread);
        const CliResult started = Run(TYPEKILN_CLI_PATH, With(DryRun(), game));
        if (started.nExitCode != 0) faults.push_back("the next start failed: " + Tail(started));
        const Tree start = Snapshot(game);
        const Files archive = ArchiveFiles(start);
        if (archive != command.before && archive != command.after)
            faults.push_back("after the next start the archive is neither as before nor as after");
        // Past the archive's last step a failure to finish says that the new
        // data are in and that the next start finishes the rest.
        if (full && ran.nExitCode == 1 && archive != command.before &&
            ran.strErr.find("下次启动本工具时会自动完成") == std::string::npos)
            faults.push_back(
                "said it failed, yet after the next start the archive is the new one (" +
                Tail(ran) + ")");
        std::string left = LeftBehind(start);
        if (!left.empty()) faults.push_back("left after the next start:" + left);

        const CliResult restored = Run(TYPEKILN_CLI_PATH, {"restore", "--game", game});
        const Tree end = Snapshot(game);
        if (ArchiveFiles(end) != m_original)
            faults.push_back("a following restore did not bring back the original (" +
                             Tail(restored) + ")");
        else if (restored.nExitCode != 0 && end != start)
            faults.push_back("a restore that refused changed the folder (" + Tail(restored) + ")");
        // Only the last save's recipe stays, to make the font again.
        std::string kept;
        for (const auto& item : end)
            if (!IsArchiveFile(item.first) && item.first != "TypekilnBackup/" &&
                item.first != "TypekilnBackup/recipe.json")
                kept += " " + item.first;
        if (!kept.empty())
            faults.push_back("left after the restore (" + Tail(restored) + "):" + kept);
        CheckBoxHoldsOnlyTheGame(box, faults);
        return faults;
    }

  private:
    static std::string Game(const TempDir& dir) { return dir / "game"; }
    static std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

    static bool Check(const CliResult& ran, const std::string& what) {
        EXPECT_EQ(ran.nExitCode, 0) << what << ": " << ran.strErr;
        return ran.nExitCode == 0;
    }

    static std::vector<std::string> With(std::vector<std::string> extra, const std::string& game) {
        extra.insert(extra.begin() + 1, {"--game", game});
        return extra;
    }

    // A face file rather than a name, no fallback faces and one thread:
    // the same calls in the same order on every run and every machine.
    std::vector<std::string> Generate(const std::string& size = "") const {
        std::vector<std::string> args = {"generate",
                                         "--quiet",
                                         "--font-file",
                                         m_face.strFile,
                                         "--face-index",
                                         std::to_string(m_face.nIndex),
                                         "--no-fallback",
                                         "--charset",
                                         "traditional",
                                         "--threads",
                                         "1"};
        if (!size.empty()) args.insert(args.end(), {"--face-size", size});
        return args;
    }

    // The next start: a dry run opens the folder for writing (recovery, the
    // record settled, the working folders cleared) and then changes nothing.
    // A face without the ideographs draws in no time.
    std::vector<std::string> DryRun() const {
        return {"generate",
                "--quiet",
                "--dry-run",
                "--font-file",
                m_quickFace.strFile,
                "--face-index",
                std::to_string(m_quickFace.nIndex),
                "--no-fallback",
                "--charset",
                "traditional"};
    }

    static std::vector<std::string> StraceArgs(const fs::path& trace, const std::string& inject,
                                               const std::vector<std::string>& cli) {
        // Injecting needs the call traced: with trace=none strace never stops
        // at it. --seccomp-bpf stops the program at the traced calls only (a
        // generate makes some 170,000 reads of its face).
        std::vector<std::string> args = {"-f",
                                         "-qq",
                                         "--seccomp-bpf",
                                         "-y",
                                         "-o",
                                         trace.string(),
                                         "-e",
                                         std::string("trace=") + kChangingSyscalls};
        if (!inject.empty()) args.insert(args.end(), {"-e", "inject=" + inject});
        args.push_back(TYPEKILN_CLI_PATH);
        args.insert(args.end(), cli.begin(), cli.end());
        return args;
    }

    static std::string Inject(const StopPoint& point) {
        // strace counts the calls of each name on its own: when=k is the k-th of that name.
        std::string k = std::to_string(point.k);
        switch (point.mode) {
            case StopMode::kKill:
                return point.name + ":delay_enter=" + std::to_string(kHoldAtCall.count()) +
                       "s:when=" + k;
            case StopMode::kFullOnce:
                return point.name + ":error=ENOSPC:when=" + k;
            case StopMode::kFullForGood:
                return point.name + ":error=ENOSPC:when=" + k + "+";
        }
        return "";
    }

    // The run reached the call it was counted to make there, and strace
    // stopped it or made it fail there.
    static void CheckStopped(const StopPoint& point, const CliResult& ran,
                             const SyscallTrace& trace, const std::string& game,
                             std::vector<std::string>& faults) {
        if (!trace.bRead) {
            faults.push_back("strace wrote no trace (" + Tail(ran) + ")");
            return;
        }
        const TracedCall* hit = nullptr;
        for (const TracedCall& call : trace.calls)
            if (call.strName == point.name && call.nNumber == point.k) hit = &call;
        if (!hit) {
            faults.push_back("the run never made that call (" + Tail(ran) + ")");
            return;
        }
        if (CallShape(*hit, game) != point.shape)
            faults.push_back("the run's call there was " + CallShape(*hit, game) +
                             ", the whole run's " + point.shape);
        if (point.mode == StopMode::kKill) {
            if (ran.nExitCode != -1 || hit != &trace.calls.back() || hit->strResult != "?")
                faults.push_back("not ended at that call (" + Tail(ran) + ")");
        } else if (!hit->bInjected) {
            faults.push_back("that call did not fail");
        }
    }

    static void CheckBoxHoldsOnlyTheGame(const TempDir& box, std::vector<std::string>& faults) {
        for (const fs::directory_entry& item : fs::directory_iterator(box.path()))
            if (item.path().filename() != "game")
                faults.push_back("made beside the game folder: " + item.path().string());
    }

    FaceLocation m_face, m_quickFace;
    TempDir m_states[3];
    Files m_original;
};

// Whether strace can stop a program here: missing, or ptrace not allowed
// (a container without the right), it cannot.
std::string StraceMissing() {
    if (!fs::exists(kStrace)) return "strace is not installed (make deps installs it)";
    CliResult probe = Run(kStrace, {"-f", "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                                    "inject=write:signal=SIGKILL:when=1", "/bin/echo", "probe"});
    if (probe.nExitCode != -1)
        return "strace cannot stop a program here (" + probe.strErr.substr(0, 300) + ")";
    return "";
}

}  // namespace

TEST(SyscallStops, EveryChangingCallOfTheRealProgramStoppedOrFailedLeavesBeforeOrAfter) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "takes three minutes natively; the sanitized program is many times slower";
#endif
    TK_SKIP_WITHOUT_TEST_FACES();
    std::string missing = StraceMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    FaceLocation face, quickFace;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, face));
    // Any face works for the dry run; one with no ideographs is the quickest.
    if (!FindTestFace("DejaVu Sans", quickFace)) quickFace = face;

    Sweep sweep(face, quickFace);
    ASSERT_TRUE(sweep.MakeStates());
    std::vector<Command> commands = sweep.Commands();
    std::vector<StopPoint> points;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        ASSERT_TRUE(sweep.Count(commands[c])) << commands[c].name;
        std::vector<StopPoint> more = Sweep::StopPoints(commands[c], int(c));
        // Per command and call: changing calls / stop points.
        std::map<std::string, std::pair<int, int>> table;
        for (const TracedCall& call : commands[c].calls) ++table[call.strName].first;
        for (const StopPoint& point : more) ++table[point.name].second;
        std::cout << "  " << commands[c].name << ":";
        for (const auto& [name, counts] : table)
            std::cout << " " << name << " " << counts.first << "/" << counts.second;
        std::cout << " (calls/stops)\n";
        points.insert(points.end(), more.begin(), more.end());
    }
    const int floor = 2000;

    // The stops are independent of each other: a few at once.
    std::vector<std::vector<std::string>> found(points.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < points.size();) {
            try {
                found[i] = sweep.RunStop(commands[points[i].command], points[i]);
            } catch (const std::exception& e) {
                found[i] = {std::string("the check itself failed: ") + e.what()};
            }
        }
    };
    std::vector<std::thread> workers;
    unsigned count = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned n = 0; n < count; ++n) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();

    int failures = 0;
    int unreadable = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const StopPoint& point = points[i];
        for (const std::string& fault : found[i])
            if (fault.rfind(kUnreadable, 0) == 0) ++unreadable;
        ReportFaults(commands[point.command].name + ", " + ModeName(point.mode) + " " + point.name +
                         " #" + std::to_string(point.k) + " " + point.shape,
                     found[i], failures);
    }
    std::cout << "syscall stop sweep: " << points.size() << " stop points, " << failures
              << " failures, " << unreadable << " where the game could not read its archive\n";
    EXPECT_EQ(failures, 0);
    EXPECT_GT(int(points.size()), floor);
}
