#include "cli/cli_common.h"

#include <cstdio>

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "archive/file_ops.h"
#include "archive/rewrite_recovery.h"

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

int PrepareGameFolder(const std::string& gameDir) {
    RecoveryOutcome outcome;
    Status status = RecoverInterruptedRewrite(GameFolder(gameDir), SystemFileOps(), outcome);
    std::string message = RecoveryMessage(outcome);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status.ok() ? 0 : ReportFailure(status);
}
