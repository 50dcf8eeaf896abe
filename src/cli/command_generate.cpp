// generate: the whole font job on a game folder, without a window.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/interrupt_signals.h"
#include "cli/parser_texts.h"
#include "cli/terminal_front_end.h"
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
    bool bKeepWork = false;
    bool bQuiet = false;
    bool bTimings = false;
};

void PrintTimings(const JobReport& report) {
    std::chrono::nanoseconds total{0};
    for (const auto& [step, time] : report.timings) total += time;
    // Step names are Chinese: columns line up by display width, not by bytes.
    std::size_t width = DisplayWidth(Localize("合计"));
    for (const auto& [step, time] : report.timings)
        width = std::max(width, DisplayWidth(Localize(JobStepName(step))));
    auto row = [&](const std::string& name, std::chrono::nanoseconds time) {
        PrintText(stderr, "  %s  %8.1f ms\n", PadToWidth(name, width).c_str(),
                  std::chrono::duration<double, std::milli>(time).count());
    };
    PrintText(stderr, "各步用时：\n");
    for (const auto& [step, time] : report.timings) row(Localize(JobStepName(step)), time);
    row(Localize("合计"), total);
}

void PrintCoverage(const JobReport& report) {
    const GlyphCoverageReport& c = report.coverage;
    if (c.aFaces.empty()) return;
    PrintText(stdout, "字体：%s，缺少 %u 个字", c.aFaces[0].face.strFamily.c_str(), c.nChosenLacks);
    for (std::size_t i = 1; i < c.aFaces.size(); ++i)
        PrintText(stdout, "%s%s 补了 %u 个", i == 1 ? "；" : "，",
                  c.aFaces[i].face.strFamily.c_str(), c.aFaces[i].nPositions);
    if (c.nEmpty) PrintText(stdout, "；%u 个字没有字体能画，留空", c.nEmpty);
    if (c.nRenderFailures) PrintText(stdout, "；%u 个字字形无法绘制，留空", c.nRenderFailures);
    PrintText(stdout, "\n");
    PrintText(stdout, "%s\n", Localize(FitReportSummary(c.fit)).c_str());
}

int RunGenerate(const GenerateOptions& options) {
    JobSettings settings;
    Status fitting = ToRenderOptions(options.face, settings.glyphs, kDefaultFace);
    if (!fitting.ok()) return ReportFailure(fitting);
    // A face no installed face is named after is refused before anything is written.
    if (int refused = CheckFaceNames(settings.glyphs)) return refused;
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    settings.strGameFolder = GameFolder(options.strGame);
    if (options.face.AutoFit()) {
        // Fitted on the game's own list: the ideographs of both lists are alike in size.
        std::optional<ByteSpan> builtIn = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
        std::vector<char16_t> units;
        Status fitted =
            builtIn ? ReadCharacterList(*builtIn, units) : Status::Fail("程序缺少内置字表");
        if (fitted.ok())
            fitted =
                ApplyAutoFit(options.face, options.strGame, units, settings.glyphs, options.bQuiet);
        if (!fitted.ok()) return ReportFailure(fitted);
    }
    settings.strConverterPath = options.strConverter;
    settings.bCleanUp =
        !options.bKeepWork && !MarkerFilePresent(settings.strGameFolder, SystemFileOps());
    if (!options.strCharset.empty()) {
        settings.bSimplified = options.strCharset == "simplified";
    } else if (IsTerminal(StdStream::kIn)) {
        settings.bSimplified = AskYesNoAtTerminal(CHARSET_QUESTION, CHARSET_CAPTION);
    }
    // Nobody to ask: the game's own traditional characters.
    CancelToken cancel;
    settings.pCancel = &cancel;
    InterruptSignals signals(cancel);
    TerminalFrontEnd frontEnd(options.bQuiet);
    JobResult result = RunFontJob(settings, frontEnd);
    const Status& status = result.status;
    const JobReport& report = result.report;
    frontEnd.Finish(status.ok());
    PrintRecoveryNote(report.recovery);
    if (options.bTimings) PrintTimings(report);
    // A signal before the archive write stops the job, whatever step it
    // broke off (the converter, sharing the terminal, may have died of it).
    if (signals.Received() && !status.ok() && !cancel.PastPointOfNoReturn()) {
        PrintText(stderr, "%s\n", Localize(JOB_CANCELLED_MESSAGE).c_str());
        return signals.ExitCode();
    }
    if (!status.ok()) return ReportFailure(status);
    if (!options.bQuiet) {
        PrintText(stdout, "%s：%s\n", Localize(SUCCESS_CAPTION).c_str(),
                  Localize(TerminalText(SUCCESS_MESSAGE)).c_str());
        PrintCoverage(report);
        if (report.bBackupMade)
            PrintText(stdout, "原字库已备份到 %s%s，可用 restore 恢复\n",
                      settings.strGameFolder.c_str(), BACKUP_FOLDER);
    }
    return 0;
}

}  // namespace

CommandRun AddGenerate(CLI::App& app) {
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* sub = app.add_subcommand("generate", "用所选字体生成新字库并写入游戏数据");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）")
        ->type_name("文件夹");
    AddFaceOptions(sub, options->face);
    sub->add_option("--charset", options->strCharset,
                    "traditional 或 simplified（不给时在终端询问，否则繁体）")
        ->type_name("字表")
        ->check(OneOf({"traditional", "simplified"}));
    sub->add_option("--converter", options->strConverter, "外部纹理转换程序（默认：内置编码器）")
        ->type_name("程序")
        ->check(ExistingFileValue());
    sub->add_flag("--keep-work", options->bKeepWork, "保留 TEMPFONT/ 和 FontPlugins/");
    sub->add_flag("--quiet", options->bQuiet, "只显示错误");
    sub->add_flag("--timings", options->bTimings, "显示各步用时");
    return [options] { return RunGenerate(*options); };
}
