// restore: puts the game folder back as it was before Typekiln changed it
// (byte for byte), or only the game's own font entry (--font-only).
#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/game_option.h"
#include "cli/interrupt_signals.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "support/texts.h"

namespace {

struct RestoreOptions {
    std::string strGame;
    bool bFontOnly = false;
    bool bQuiet = false;
};

// The result is the process exit code: CheckGameFolder's own non-zero code, the signal's code
// after a cancelled restore, ReportFailure's code, or 0.
int RunRestore(const RestoreOptions& options) {
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    std::string game = GameFolder(options.strGame);
    CancelToken cancel;
    // Declared after the token, so it is destroyed first and cannot outlive it.
    InterruptSignals signals(cancel);
    RestoreReport report;
    Status status =
        RestoreGame(game, options.bFontOnly ? RestoreMode::kFontOnly : RestoreMode::kExact, report,
                    &cancel, SystemFileOps());
    // Comes before the outcome is examined, so a recovery is reported after a failed or cancelled
    // restore too, and even with --quiet.
    PrintRecoveryNote(report.recovery);
    // A signal alone does not make this a cancellation: if the restore still succeeded, success is
    // reported, and a failure past the point of no return goes to ReportFailure like any other.
    if (signals.Received() && !status.ok() && !cancel.PastPointOfNoReturn()) {
        PrintText(stderr, "%s\n", Localize(JOB_CANCELLED_MESSAGE).c_str());
        return signals.ExitCode();
    }
    if (!status.ok()) return ReportFailure(status);
    if (options.bQuiet) return 0;
    if (options.bFontOnly) {
        PrintText(stdout, "已恢复游戏原来的字库（只恢复字库项），备份仍在 %s%s\n", game.c_str(),
                  BACKUP_FOLDER);
    } else {
        PrintText(stdout,
                  "已将 Typekiln 改动过的部分（索引，以及各数据文件从第一处改动到末尾的字节）"
                  "恢复成第一次改动之前的样子；备份已删除。\n");
    }
    return 0;
}

}  // namespace

CommandRun AddRestore(CLI::App& app) {
    // The parser writes into these fields after this function has returned, so the returned
    // command holds a share that keeps them alive.
    auto options = std::make_shared<RestoreOptions>();
    CLI::App* sub = app.add_subcommand(
        "restore", "把游戏数据逐字节恢复到 Typekiln 第一次改动之前（--font-only：只恢复原字库）");
    AddGameOption(sub, options->strGame);
    sub->add_flag("--font-only", options->bFontOnly,
                  "只把原字库写回，保留备份（游戏数据被别的程序改动过时用）");
    sub->add_flag("--quiet", options->bQuiet, "只显示错误");
    return [options] { return RunRestore(*options); };
}
