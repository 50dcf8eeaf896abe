// generate: the whole font job on a game folder, without a window.

#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/game_option.h"
#include "cli/job_command.h"
#include "cli/parser_texts.h"
#include "cli/recipe_options.h"
#include "cli/terminal_front_end.h"
#include "font/drawing/built_in_list.h"
#include "job/font_job.h"
#include "job/recipe_file.h"
#include "platform/console.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

// The face handed to ToRenderOptions as the default, unless a recipe brings a default of its own.
constexpr const char* kDefaultFace = "楷体";

// An empty strCharset means that --charset was not given, and an empty strRecipe that there is no
// recipe. pSub is not owned; ApplyRecipe gets it along with the recipe.
struct GenerateOptions {
    std::string strGame;
    FaceOptions face;
    std::string strCharset;
    std::string strConverter;
    JobCommandOptions job;
    std::string strReport;
    std::string strRecipe;
    const CLI::App* pSub = nullptr;
};

// Settles the settings first and runs the job last: recipe, face options, game folder, automatic
// fit, then the character list. Every refusal on the way returns before RunJobCommand, so the job
// is never started with half-made settings.
int RunGenerate(const GenerateOptions& options) {
    FileOps& ops = SystemFileOps();
    SetJsonOutput(options.job.bJson);
    JobSettings settings;
    // A recipe fills in every option not given beside it.
    FaceOptions face = options.face;
    // A copy, like `face`: ApplyRecipe changes these, while `options` stays as parsed.
    std::string charset = options.strCharset;
    std::string defaultFace = kDefaultFace;
    Recipe recipe;
    if (!options.strRecipe.empty()) {
        RecipeChoices choices;
        Status read = ReadRecipeFile(options.strRecipe, recipe);
        // Must come before ToRenderOptions, which turns the merged face options into the job's
        // glyph settings.
        if (read.ok()) read = ApplyRecipe(recipe, *options.pSub, face, charset, choices);
        if (!read.ok()) return ReportFailure(read);
        if (!choices.strDefaultFace.empty()) defaultFace = choices.strDefaultFace;
        if (!choices.strWarnings.empty())
            PrintText(stderr, "警告：%s", Localize(choices.strWarnings).c_str());
    }
    Status fitting = ToRenderOptions(face, settings.glyphs, defaultFace);
    if (!fitting.ok()) return ReportFailure(fitting);
    // A face no installed face is named after is refused before anything is written.
    if (int refused = CheckFaceNames(settings.glyphs)) return refused;
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    settings.strGameFolder = GameFolder(options.strGame);
    if (face.AutoFit()) {
        // Fitted on the game's own list: the ideographs of both lists are alike in size.
        std::vector<char16_t> units;
        // The traditional list is used whatever --charset says; the question about the charset is
        // asked only further down.
        Status fitted = BuiltInListUnits(false, units);
        if (fitted.ok())
            fitted = ApplyAutoFit(face, options.strGame, units, settings.glyphs, ops,
                                  options.job.bQuiet || options.job.bJson);
        if (!fitted.ok()) return ReportFailure(fitted);
    }
    settings.strConverterPath = options.strConverter;
    // Three cases: a charset from the options or the recipe decides; otherwise the player is asked
    // when standard input is a terminal; with neither, bSimplified keeps the default of
    // JobSettings, so a script never waits for an answer.
    if (!charset.empty()) {
        settings.bSimplified = charset == "simplified";
    } else if (IsTerminal(StdStream::kIn)) {
        settings.bSimplified = AskYesNoAtTerminal(CHARSET_QUESTION, CHARSET_CAPTION, false);
    }
    const int code = RunJobCommand(settings, options.job, options.strReport, ops);
    // Only a job that succeeded and was no dry run has a result to hold against the recipe. Under
    // --json the line goes to stderr, which keeps standard output to the JSON document.
    if (code == 0 && !options.strRecipe.empty() && !options.job.bDryRun) {
        const std::string outcome = RecipeOutcomeLine(recipe, settings.strGameFolder);
        if (!outcome.empty() && !options.job.bQuiet)
            PrintText(options.job.bJson ? stderr : stdout, "%s\n", Localize(outcome).c_str());
    }
    return code;
}

}  // namespace

CommandRun AddGenerate(CLI::App& app) {
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* sub = app.add_subcommand("generate", "用所选字体生成新字库并写入游戏数据");
    AddGameOption(sub, options->strGame);
    AddFaceOptions(sub, options->face);
    sub->add_option("--charset", options->strCharset,
                    "traditional 或 simplified（不给时在终端询问，否则繁体）")
        ->type_name("字表")
        ->transform(OneOf({"traditional", "simplified"}));
    sub->add_option("--converter", options->strConverter, "外部纹理转换程序（默认：内置编码器）")
        ->type_name("程序")
        ->check(ExistingFileValue());
    sub->add_option("--recipe", options->strRecipe,
                    "按配方（recipe 命令写出的 JSON）重做字体；同时给出的其他选项优先于配方")
        ->type_name("文件")
        ->check(ExistingFileValue());
    // The parser owns the subcommand, so `app` must outlive the returned function, which reads
    // through this pointer when a recipe is given.
    options->pSub = sub;
    AddJobCommandFlags(sub, options->job);
    sub->add_option("--report", options->strReport,
                    "把缺少、由后备字体画出和被裁切的字逐个写进这个文件（有 --json 时为 JSON）")
        ->type_name("文件");
    return [options] { return RunGenerate(*options); };
}
