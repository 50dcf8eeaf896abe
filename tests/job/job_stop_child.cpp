// Runs one writing command's file part on a real game folder through the
// system's file operations, and at its k-th changing operation ends the
// process there (as a kill or a power cut that loses nothing flushed would)
// or fails that operation as a full disk does, for the sweep in
// job_process_stop_test.cpp.
//
//   job_stop_child COMMAND GAME_FOLDER MODE K
//   COMMAND: generate-first | generate-second | restore | font-only
//   MODE:    count (runs to the end and prints how many changing operations
//            it made) | stop | full-once | full-for-good
//
// Exit: 0 when it succeeded (or was stopped at k), 1 when the command
// failed (its message on stderr), 2 for bad arguments, 3 when a stop at k
// was asked for and the command ended first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/file_ops.h"
#include "common/job_steps.h"
#include "common/memory_file_ops.h"

namespace {

bool ParseMode(const std::string& text, FaultyFileOps::Mode& mode) {
    if (text == "count")
        mode = FaultyFileOps::Mode::kNone;
    else if (text == "stop")
        mode = FaultyFileOps::Mode::kExitProcess;
    else if (text == "full-once")
        mode = FaultyFileOps::Mode::kDiskFull;
    else if (text == "full-for-good")
        mode = FaultyFileOps::Mode::kDiskFullForGood;
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string command = argv[1];
    const std::string game = argv[2];
    FaultyFileOps::Mode mode{};
    if (!ParseMode(argv[3], mode)) return 2;
    const int k = std::atoi(argv[4]);
    FaultyFileOps ops(SystemFileOps(), mode, mode == FaultyFileOps::Mode::kNone ? 0 : k);
    Status s;
    if (command == "generate-first")
        s = GenerateFileSteps(game, ops, SweepFont(600000, 5), "A");
    else if (command == "generate-second")
        s = GenerateFileSteps(game, ops, SweepFont(1000, 6), "B");
    else if (command == "restore")
        s = RestoreSteps(game, ops, RestoreMode::kExact);
    else if (command == "font-only")
        s = RestoreSteps(game, ops, RestoreMode::kFontOnly);
    else
        return 2;
    if (!s.ok()) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 1;
    }
    if (mode == FaultyFileOps::Mode::kExitProcess) return 3;
    if (mode == FaultyFileOps::Mode::kNone) std::printf("%d\n", ops.ChangingCalls());
    return 0;
}
