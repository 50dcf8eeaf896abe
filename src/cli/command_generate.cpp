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
#include "cli/terminal_front_end.h"
#include "font/drawing/built_in_list.h"
#include "job/font_job.h"
#include "platform/console.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

constexpr const char* kDefaultFace = "楷体";

struct GenerateOptions {
    std::string strGame;
    FaceOptions face;
    std::string strCharset;
    std::string strConverter;
    JobCommandOptions job;
    std::string strReport;
};

int RunGenerate(const GenerateOptions& options) {
    FileOps& ops = SystemFileOps();
    SetJsonOutput(options.job.bJson);
    JobSettings settings;
    Status fitting = ToRenderOptions(options.face, settings.glyphs, kDefaultFace);
    if (!fitting.ok()) return ReportFailure(fitting);
    // A face no installed face is named after is refused before anything is written.
    if (int refused = CheckFaceNames(settings.glyphs)) return refused;
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    settings.strGameFolder = GameFolder(options.strGame);
    if (options.face.AutoFit()) {
        // Fitted on the game's own list: the ideographs of both lists are alike in size.
        std::vector<char16_t> units;
        Status fitted = BuiltInListUnits(false, units);
        if (fitted.ok())
            fitted = ApplyAutoFit(options.face, options.strGame, units, settings.glyphs, ops,
                                  options.job.bQuiet || options.job.bJson);
        if (!fitted.ok()) return ReportFailure(fitted);
    }
    settings.strConverterPath = options.strConverter;
    if (!options.strCharset.empty()) {
        settings.bSimplified = options.strCharset == "simplified";
    } else if (IsTerminal(StdStream::kIn)) {
        settings.bSimplified = AskYesNoAtTerminal(CHARSET_QUESTION, CHARSET_CAPTION, false);
    }
    return RunJobCommand(settings, options.job, options.strReport, ops);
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
    AddJobCommandFlags(sub, options->job);
    sub->add_option("--report", options->strReport,
                    "把缺少、由后备字体画出和被裁切的字逐个写进这个文件（有 --json 时为 JSON）")
        ->type_name("文件");
    return [options] { return RunGenerate(*options); };
}
