// typekiln-cli: the font job and its tools, without a window.
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Typekiln：用任意 TrueType/OpenType 字体替换游戏的繁体中文字库", "typekiln-cli"};
    app.require_subcommand(1);
    using CommandAdder = CommandRun (*)(CLI::App&);
    const CommandAdder adders[] = {&AddGenerate, &AddRestore, &AddPreview, &AddInspect,
                                   &AddExtract,  &AddRender,  &AddFonts,   &AddDemo};
    std::vector<std::pair<CLI::App*, CommandRun>> commands;
    for (CommandAdder add : adders) {
        CommandRun run = add(app);
        commands.emplace_back(app.get_subcommands({}).back(), std::move(run));
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    for (auto& [sub, run] : commands) {
        if (sub->parsed()) return run();
    }
    return EXIT_FAILED;
}
