// import: edited glyph sheets (the BMPs `render` writes, or PNGs of the same
// size and names) put into the game through the same job as generate.
#include <cstdio>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/game_option.h"
#include "cli/import_sheets.h"
#include "cli/job_command.h"
#include "cli/parser_texts.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "job/font_job.h"
#include "support/resources.h"

namespace {

struct ImportOptions {
    std::string strGame;
    std::string strSheets;
    std::vector<std::uint32_t> aOnly;
    unsigned nThreads = 0;
    JobCommandOptions job;
};

int RunImport(const ImportOptions& options) {
    SetJsonOutput(options.job.bJson);
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    // The game's list sets how many sheets its font has.
    std::vector<char16_t> units;
    Status read = BuiltInListUnits(false, units);
    if (!read.ok()) return ReportFailure(read);
    JobSettings settings;
    settings.eSheetSource = JobSheetSource::kImport;
    // Every sheet is read and checked before the job takes the game folder.
    Status sheets = ReadImportSheets(
        options.strSheets, options.aOnly, SheetLayout::SheetCount(std::uint32_t(units.size())),
        GAME_SHEET_GEOMETRY.nSheetWidth, GAME_SHEET_GEOMETRY.nSheetHeight, settings.importedSheets);
    if (!sheets.ok()) return ReportFailure(sheets);
    settings.strGameFolder = GameFolder(options.strGame);
    settings.bSimplified = false;
    settings.glyphs.nThreads = options.nThreads;
    if (!options.job.bQuiet && !options.job.bJson)
        PrintText(stderr, "导入 %zu 张字形表，其余纹理保持游戏现在的字形\n",
                  settings.importedSheets.size());
    return RunJobCommand(settings, options.job, "", SystemFileOps());
}

}  // namespace

CommandRun AddImport(CLI::App& app) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* sub = app.add_subcommand(
        "import", "把编辑过的字形表（render 写出的 BMP，或同样尺寸和名字的 PNG）写入游戏数据");
    AddGameOption(sub, options->strGame);
    sub->add_option("--sheets", options->strSheets,
                    "字形表所在的文件夹（00001050.data_<编号>.bmp 或 .png）")
        ->type_name("文件夹")
        ->required();
    sub->add_option("--sheet", options->aOnly,
                    "只导入这一张字形表（可多次给出；默认：文件夹里的全部）")
        ->type_name("编号");
    sub->add_option("--threads", options->nThreads, "用几个线程（默认：全部核心）")
        ->type_name("数目")
        ->check(NonNegativeInteger());
    AddJobCommandFlags(sub, options->job);
    return [options] { return RunImport(*options); };
}
