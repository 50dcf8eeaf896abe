// typekiln-cli: the font job and its tools, without a window.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/parser_texts.h"
#include "job/font_job.h"
#include "platform/console.h"
#include "support/texts.h"

int main(int argc, char** argv) {
    SetTextLanguage(SystemTextLanguage());
    CLI::App app{"Typekiln：用任意 TrueType/OpenType 字体替换游戏的繁体中文字库", "typekiln-cli"};
    PrepareParser(app, std::string("typekiln-cli 版本 ") + TYPEKILN_VERSION);
    using CommandAdder = CommandRun (*)(CLI::App&);
    const CommandAdder adders[] = {&AddGenerate, &AddImport, &AddApply,   &AddPack,
                                   &AddRestore,  &AddRecipe, &AddPreview, &AddInspect,
                                   &AddExtract,  &AddRender, &AddFonts,   &AddDemo};
    std::vector<std::pair<CLI::App*, CommandRun>> commands;
    for (CommandAdder add : adders) {
        CommandRun run = add(app);
        commands.emplace_back(app.get_subcommands({}).back(), std::move(run));
    }
    PrepareConsoleForUtf8();
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> utf8Argv;
    for (std::string& a : arguments) utf8Argv.push_back(a.data());
    int parsed = ParseCommandLine(app, int(utf8Argv.size()), utf8Argv.data());
    // A script that asked for JSON gets its error object, with the reason,
    // even for arguments the parser refused.
    if (parsed == EXIT_USAGE &&
        std::find(arguments.begin(), arguments.end(), "--json") != arguments.end())
        PrintJsonError(
            "usage",
            LastUsageMessage().empty() ? std::string("命令行参数有误") : LastUsageMessage(),
            EXIT_USAGE);
    if (parsed >= 0) return parsed;
    for (auto& [sub, run] : commands) {
        if (!sub->parsed()) continue;
        // Memory that runs out is said as such; the locks and files of the
        // command are let go on the way out, as on any failure.
        const std::string name = sub->get_name();
        const bool changesGame =
            name == "generate" || name == "import" || name == "apply" || name == "restore";
        int code = EXIT_FAILED;
        try {
            code = run();
        } catch (const std::bad_alloc&) {
            code = ReportFailure(Status::Fail(OUT_OF_MEMORY_MESSAGE));
        }
        return FinishStandardOutput(code, changesGame);
    }
    return EXIT_FAILED;
}
