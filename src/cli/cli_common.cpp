#include "cli/cli_common.h"

#include <cstdio>

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "job/game_folder_access.h"

int ReportFailure(const Status& status) {
    std::fprintf(stderr, "错误：%s\n", status.message().c_str());
    return EXIT_FAILED;
}

std::string GameFolder(const std::string& gameDir) {
    return WithTrailingSlash(gameDir.empty() ? std::string(".") : gameDir);
}

std::string IndexPathIn(const std::string& gameDir) {
    return IndexPathOf(GameFolder(gameDir));
}

void PrintRecoveryNote(RecoveryOutcome outcome) {
    std::string message = RecoveryMessage(outcome);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
}

int OpenGameFolderToRead(const std::string& gameDir, FolderLock& lock) {
    RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
    Status status = OpenGameFolderForReading(GameFolder(gameDir), lock, outcome);
    PrintRecoveryNote(outcome);
    return status.ok() ? 0 : ReportFailure(status);
}
