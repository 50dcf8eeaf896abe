/*
 * Reports results on the command line and gets a game folder ready for a command to read.
 * Functions that return int give 0 to go on, or an exit code whose failure has already been
 * printed, so callers just pass it up. The JSON switch is shared by the whole process and must be
 * set before anything can fail, or that failure appears as text alone.
 */
#include "cli/cli_common.h"

#include <cstdio>
#include <filesystem>

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "archive/rewrite_recovery.h"
#include "cli/cli_text.h"
#include "cli/json_writer.h"
#include "cli/parser_texts.h"
#include "job/failure_remedy.h"
#include "job/game_folder_access.h"
#include "support/file_io.h"
#include "support/texts.h"

namespace {

bool g_bJsonOutput = false;

}  // namespace

void SetJsonOutput(bool json) {
    g_bJsonOutput = json;
}

int ReportFailure(const Status& status) {
    PrintText(stderr, "错误：%s\n",
              Localize(WithInstallAdvice(status, FrontEnd::kCommandLine)).c_str());
#ifdef _WIN32
    const bool windows = true;
#else
    const bool windows = false;
#endif
    std::string remedy = CommandLineRemedyText(RemedyFor(status), windows);
    if (!remedy.empty()) PrintText(stderr, "%s\n", Localize(remedy).c_str());
    // Comes in addition to the text above, and carries the status's bare message, without install
    // advice or localization.
    if (g_bJsonOutput)
        PrintJsonError(JsonErrorKindName(status.kind()), status.message(), EXIT_FAILED);
    return EXIT_FAILED;
}

int FinishStandardOutput(int exitCode, bool changesGame) {
    // Buffered output may fail only when flushed, and ferror also catches a write that failed
    // earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
    // A finished change to the game must not look failed because its output was lost: 0 stays 0
    // here, but becomes EXIT_FAILED below.
    if (changesGame) {
        PrintText(stderr, "错误：无法写入标准输出，输出的结果已丢失；任务本身的结果以退出码为准\n");
        return exitCode;
    }
    PrintText(stderr, "错误：无法写入标准输出，输出不完整\n");
    return exitCode == 0 ? EXIT_FAILED : exitCode;
}

void ReportJsonUsageError(const std::string& message) {
    if (g_bJsonOutput) PrintJsonError("usage", message, EXIT_USAGE);
}

std::string GameFolder(const std::string& gameDir) {
    return WithTrailingSlash(gameDir.empty() ? std::string(".") : gameDir);
}

std::string IndexPathIn(const std::string& gameDir) {
    return IndexPathOf(GameFolder(gameDir));
}

int CheckGameFolder(const std::string& gameDir) {
    std::error_code ec;
    // An empty `gameDir` means the current folder and skips this test. Errors land in `ec` and
    // read as "not there" instead of throwing.
    if (!gameDir.empty() && !std::filesystem::is_directory(PathFromText(gameDir), ec))
        return ReportFailure(Status::Fail(ErrorKind::kNotFound, "找不到游戏文件夹：" + gameDir));
    if (std::filesystem::exists(PathFromText(IndexPathIn(gameDir)), ec)) return 0;
    if (!gameDir.empty()) {
        return ReportFailure(Status::Fail(
            ErrorKind::kNotFound,
            "游戏文件夹 " + GameFolder(gameDir) + " 里没有 DATA0.TRW，请检查 --game 给的文件夹"));
    }
    std::string here = PathText(std::filesystem::current_path(ec));
    return ReportFailure(
        Status::Fail(ErrorKind::kNotFound,
                     "当前文件夹 " + here +
                         " 里没有 DATA0.TRW。请在游戏文件夹里运行，或用 --game 指定游戏文件夹"));
}

void PrintRecoveryNote(RecoveryOutcome outcome) {
    std::string message = RecoveryMessage(outcome);
    if (outcome == RecoveryOutcome::kJournalSetAside)
        message += SetAsideJournalAdvice(FrontEnd::kCommandLine);
    if (!message.empty()) PrintText(stderr, "%s\n", Localize(message).c_str());
}

int OpenGameFolderToRead(const std::string& gameDir, FolderLock& lock, FileOps& ops) {
    if (int missing = CheckGameFolder(gameDir)) return missing;
    RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
    Status status = OpenGameFolderForReading(GameFolder(gameDir), lock, outcome, ops);
    // Printed before the status is looked at, because recovery can set an outcome and still fail,
    // as with a journal set aside.
    PrintRecoveryNote(outcome);
    return status.ok() ? 0 : ReportFailure(status);
}
