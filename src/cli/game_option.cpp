/*
 * Registers --game for two groups of commands, which differ only in help text; the parser writes
 * into the caller's string.
 */
#include "cli/game_option.h"

namespace {

void AddFolderOption(CLI::App* sub, std::string& game, const char* help) {
    sub->add_option("--game", game, help)->type_name("文件夹");
}

}  // namespace

void AddGameOption(CLI::App* sub, std::string& game) {
    AddFolderOption(sub, game, "游戏文件夹（默认：当前文件夹）");
}

void AddFitGameOption(CLI::App* sub, std::string& game) {
    AddFolderOption(sub, game, "--fit auto 量原字库用的游戏文件夹（默认：当前文件夹）");
}
