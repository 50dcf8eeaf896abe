// recipe: the recipe of the last successful save in a game folder, for
// `generate --recipe` to make the same font again.
#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "job/output_guard.h"
#include "job/recipe_file.h"
#include "support/file_io.h"

namespace {

struct RecipeOptions {
    std::string strGame;
    std::string strOut;
};

int RunRecipe(const RecipeOptions& options) {
    // Refused before the folder is even opened: nothing of it is touched.
    if (!options.strOut.empty()) {
        Status outside = RefuseGameDataAsOutput(options.strOut, GameFolder(options.strGame));
        if (!outside.ok()) return ReportFailure(outside);
    }
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    FolderLock lock;
    if (int failed = OpenGameFolderToRead(options.strGame, lock, SystemFileOps())) return failed;
    Recipe recipe;
    Status read = ReadGameRecipe(GameFolder(options.strGame), recipe, SystemFileOps());
    if (!read.ok()) return ReportFailure(read);
    // Written anew from what was read: only a recipe that reads whole goes out.
    const std::string text = RecipeToJson(recipe);
    if (options.strOut.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    Status written = WriteWholeFile(
        options.strOut, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written.ok()) return ReportFailure(written.WithContext("无法写入配方"));
    PrintText(stderr, "配方已写入 %s\n", options.strOut.c_str());
    return 0;
}

}  // namespace

CommandRun AddRecipe(CLI::App& app) {
    auto options = std::make_shared<RecipeOptions>();
    CLI::App* sub = app.add_subcommand(
        "recipe", "写出游戏文件夹里最近一次成功保存的配方（JSON），generate 可按配方重做字体");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）")
        ->type_name("文件夹");
    sub->add_option("--out", options->strOut, "输出文件（默认：标准输出）")->type_name("文件");
    return [options] { return RunRecipe(*options); };
}
