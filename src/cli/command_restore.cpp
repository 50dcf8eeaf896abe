// restore: puts the game's original font entry back from the backup.
#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "job/font_backup.h"

namespace {

struct RestoreOptions {
    std::string strGame;
};

int RunRestore(const RestoreOptions& options) {
    if (int failed = PrepareGameFolder(options.strGame)) return failed;
    Status status = RestoreOriginalFont(GameFolder(options.strGame));
    if (!status.ok()) return ReportFailure(status);
    std::printf("已恢复游戏原来的字库。\n");
    return 0;
}

}  // namespace

CommandRun AddRestore(CLI::App& app) {
    auto options = std::make_shared<RestoreOptions>();
    CLI::App* sub = app.add_subcommand("restore", "从备份恢复游戏原来的字库");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）");
    return [options] { return RunRestore(*options); };
}
