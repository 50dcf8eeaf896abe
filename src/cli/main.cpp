// typekiln-cli: the font job and its tools, without a window.
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "cli/command_registry.h"

std::vector<RegisteredCommand>& RegisteredCommands() {
    static std::vector<RegisteredCommand> commands;
    return commands;
}

CommandRegistration::CommandRegistration(const char* name, CommandAdder adder) {
    RegisteredCommands().push_back({name, adder});
}

int main(int argc, char** argv) {
    CLI::App app{"Typekiln：用任意 TrueType/OpenType 字体替换游戏的繁体中文字库", "typekiln-cli"};
    app.require_subcommand(1);
    std::vector<std::pair<CLI::App*, CommandRun>> commands;
    for (const RegisteredCommand& command : RegisteredCommands()) {
        std::size_t before = app.get_subcommands({}).size();
        CommandRun run = command.adder(app);
        std::vector<CLI::App*> subs = app.get_subcommands({});
        if (subs.size() > before) commands.emplace_back(subs.back(), std::move(run));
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
