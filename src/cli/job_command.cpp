/*
 * Turns one font job into console output and a process exit code. RunJobCommand settles clean-up
 * and dry run, prepares the optional report file, ties the signals to a cancel token and runs the
 * job; what it tells afterwards comes from the JobReport that the job returns. Failure and
 * cancellation leave early, so the code below those returns may take a successful job for granted.
 * From there either one JSON document or the prose helpers describe the outcome. FilesChanged
 * takes its packages from the rewrite plan, which serves a dry run and a real one alike.
 */
#include "cli/job_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "archive/archive_format.h"
#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/interrupt_signals.h"
#include "cli/json_reports.h"
#include "cli/json_writer.h"
#include "cli/named_output_file.h"
#include "cli/terminal_front_end.h"
#include "font/drawing/built_in_list.h"
#include "job/font_backup.h"
#include "job/output_guard.h"
#include "job/restore_record.h"
#include "platform/console.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

// Everything here goes to standard error, so --timings can be combined with --json without
// spoiling the document on standard output.
void PrintTimings(const JobReport& report) {
    std::chrono::nanoseconds total{0};
    for (const auto& [step, time] : report.timings) total += time;
    // Step names are Chinese: columns line up by display width, not by bytes.
    std::size_t width = DisplayWidth(Localize("合计"));
    // The localized names are measured because those are what the rows print. The width starts
    // from the label of the total, so that row fits even when it is the longest.
    for (const auto& [step, time] : report.timings)
        width = std::max(width, DisplayWidth(Localize(JobStepName(step))));
    // A floating-point duration keeps the fraction: 1,500,000 ns prints as 1.5 ms, where an
    // integer cast to milliseconds would give 1.
    auto row = [&](const std::string& name, std::chrono::nanoseconds time) {
        PrintText(stderr, "  %s  %8.1f ms\n", PadToWidth(name, width).c_str(),
                  std::chrono::duration<double, std::milli>(time).count());
    };
    PrintText(stderr, "各步用时：\n");
    for (const auto& [step, time] : report.timings) row(Localize(JobStepName(step)), time);
    row(Localize("合计"), total);
}

// Builds one sentence from optional clauses, each bringing its own leading punctuation, and ends
// the line only after the last. A report without faces prints nothing at all, which also keeps the
// use of aFaces[0] below valid.
void PrintCoverage(const JobReport& report) {
    const GlyphCoverageReport& c = report.coverage;
    if (c.aFaces.empty()) return;
    PrintText(stdout, "字体：%s，缺少 %u 个字", c.aFaces[0].face.strFamily.c_str(), c.nChosenLacks);
    // Glyphs that failed when drawn are among those lacking, and drawn by a
    // stand-in or counted as empty below.
    if (c.nRenderFailures) PrintText(stdout, "（其中 %u 个字形绘制时出错）", c.nRenderFailures);
    if (!c.aEquivalents.empty())
        PrintText(stdout, "；%zu 个用这个字体里的等同字形画", c.aEquivalents.size());
    // Entry 0 is the chosen face, so the fallbacks start at 1. The first is set off by a semicolon
    // and later ones by commas: three faces give two clauses, "；" then "，".
    for (std::size_t i = 1; i < c.aFaces.size(); ++i)
        PrintText(stdout, "%s%s 补了 %u 个", i == 1 ? "；" : "，",
                  c.aFaces[i].face.strFamily.c_str(), c.aFaces[i].nPositions);
    if (c.nEmpty) PrintText(stdout, "；%u 个字没有字体能画，留空", c.nEmpty);
    PrintText(stdout, "\n");
    PrintText(stdout, "%s\n", Localize(FitReportSummary(c.fit)).c_str());
}

// An empty note means there is nothing to tell, and then not even a blank line is printed.
void PrintOneBitAlphaNote(const JobSettings& settings, const JobReport& report) {
    const std::string note = OneBitAlphaNote(settings, report);
    if (!note.empty()) PrintText(stdout, "%s\n", Localize(note).c_str());
}

void PrintPlan(const JobSettings& settings, const JobReport& report) {
    const RewritePlan& plan = report.plan;
    PrintText(stdout, "试运行：游戏文件夹没有任何改动。真正运行时将会：\n");
    for (const RewritePlan::Entry& e : plan.entries) {
        // Both format strings take the same six arguments in the same order, so a change to one
        // must be matched in the other. The casts are needed because %llu and %llx expect unsigned
        // long long, which a 64-bit integer type need not be on every platform.
        PrintText(stdout,
                  e.bReplaced ? "  写入第 %u 项（分包 %d）：存储 %llu 字节 → %llu 字节，位置 "
                                "0x%llx → 0x%llx\n"
                              : "  移动第 %u 项（分包 %d，给新数据让位）：%llu 字节 → %llu 字节，"
                                "位置 0x%llx → 0x%llx\n",
                  e.nEntry, e.nPackage, static_cast<unsigned long long>(e.nOldStoredSize),
                  static_cast<unsigned long long>(e.nNewStoredSize),
                  static_cast<unsigned long long>(e.nOldOffset),
                  static_cast<unsigned long long>(e.nNewOffset));
    }
    for (const RewritePlan::Package& p : plan.packages)
        PrintText(stdout, "  改动分包 %s：%llu 字节 → %llu 字节\n", p.strPath.c_str(),
                  static_cast<unsigned long long>(p.nOldLength),
                  static_cast<unsigned long long>(p.nNewLength));
    PrintText(
        stdout,
        "  共写入 %llu 字节（其中索引 %llu 字节），需要可用空间 %llu 字节（现有 %llu 字节）\n",
        static_cast<unsigned long long>(plan.nBytesToWrite),
        static_cast<unsigned long long>(plan.nIndexBytes),
        static_cast<unsigned long long>(plan.nSpaceNeeded),
        static_cast<unsigned long long>(plan.nFreeSpace));
    if (report.bBackupWanted)
        PrintText(stdout, "  先把原字库备份到 %s%s（%llu 字节）\n", settings.strGameFolder.c_str(),
                  BACKUP_FOLDER, static_cast<unsigned long long>(report.nBackupBytes));
}

// Which members appear depends on the source of the sheets and on the dry run, so a reader of the
// document should look at "sheet_source" and "dry_run" first.
void PrintJobJson(const JobSettings& settings, const JobReport& report) {
    JsonWriter json;
    json.BeginObject();
    json.PathField("game", settings.strGameFolder).Field("dry_run", settings.bDryRun);
    json.Field("sheet_source", settings.eSheetSource == JobSheetSource::kImport ? "import"
                               : settings.eSheetSource == JobSheetSource::kPack ? "pack"
                                                                                : "drawn");
    // WriteCoverageJson adds its members straight to the object opened above, beside "charset",
    // and leaves that object open.
    if (settings.eSheetSource == JobSheetSource::kDraw) {
        json.Field("charset", settings.bSimplified ? "simplified" : "traditional");
        WriteCoverageJson(json, report.coverage, settings.glyphs);
    } else if (settings.eSheetSource == JobSheetSource::kPack && settings.pPack) {
        json.Field("face", settings.pPack->strFace);
        json.Key("pack_textures").BeginArray();
        for (const PackTexture& texture : settings.pPack->textures) json.Unsigned(texture.nNumber);
        json.EndArray();
    } else {
        json.Key("imported_sheets").BeginArray();
        for (const ImportedSheet& sheet : settings.importedSheets)
            json.BeginObject()
                .Field("number", sheet.nNumber)
                .Field("file", sheet.strName)
                .EndObject();
        json.EndArray();
    }
    json.Field("textures_replaced", report.nTexturesReplaced);
    json.Field("one_bit_alpha_textures", report.nOneBitAlphaTextures);
    // A dry run makes no backup, so the wish for one takes the place of the fact. The same value
    // picks the files listed under "files_changed" below, which keeps the two members in
    // agreement.
    const bool backup = settings.bDryRun ? report.bBackupWanted : report.bBackupMade;
    json.Field(settings.bDryRun ? "backup_needed" : "backup_made", backup);
    if (settings.bDryRun) json.Field("backup_bytes", report.nBackupBytes);
    if (!settings.bDryRun) json.Field("new_original_kept", report.bNewOriginalKept);
    if (!settings.bDryRun && !report.strRecipeWarning.empty())
        json.Field("recipe_warning", Localize(report.strRecipeWarning));
    WritePlanJson(json, report.plan);
    json.Key("files_changed").BeginArray();
    for (const std::string& file : FilesChanged(settings.strGameFolder, report, backup))
        json.Path(file);
    json.EndArray();
    json.EndObject();
    PrintJsonDocument(json);
}

}  // namespace

// A plan without entries rewrites nothing, so not even the index is listed. Otherwise the index
// comes first: two changed packages with a backup give 1 + 2 + 2 + 1 + 1 = 7 paths.
std::vector<std::string> FilesChanged(const std::string& gameFolder, const JobReport& report,
                                      bool backup) {
    std::vector<std::string> files;
    if (report.plan.entries.empty()) return files;
    files.push_back(IndexPathOf(gameFolder));
    for (const RewritePlan::Package& p : report.plan.packages) files.push_back(p.strPath);
    // The parts are joined with no separator between them, so one has to come from the folder or
    // the constant.
    const std::string folder = gameFolder + BACKUP_FOLDER;
    if (backup) {
        files.push_back(folder + BACKUP_ENTRY_FILE);
        files.push_back(folder + BACKUP_RECORD_FILE);
    }
    files.push_back(folder + RESTORE_RECORD_FILE);
    // Written after the commit (or, for imported sheets, removed).
    files.push_back(gameFolder + RECIPE_FILE);
    return files;
}

// CLI11 binds the flags to these fields and sets them while parsing, so `options` must outlive the
// parse.
void AddJobCommandFlags(CLI::App* sub, JobCommandOptions& options) {
    sub->add_flag("--keep-work", options.bKeepWork, "保留 TEMPFONT/ 和 FontPlugins/");
    sub->add_flag("--quiet", options.bQuiet, "只显示错误");
    sub->add_flag("--timings", options.bTimings, "显示各步用时");
    sub->add_flag("--json", options.bJson, "以 JSON 格式输出到标准输出");
    sub->add_flag("--dry-run", options.bDryRun,
                  "试运行：做完写入游戏数据之前的每一步和检查，说明将改动什么，游戏文件夹不变");
}

// Returns 0 on success, the signal's exit code for a cancelled job, and what ReportFailure gives
// for other failures. `settings` is modified on the way.
int RunJobCommand(JobSettings& settings, const JobCommandOptions& options,
                  const std::string& reportPath, FileOps& ops) {
    // Either --keep-work or the marker file in the game folder is enough to keep the working
    // folders.
    settings.bCleanUp = !options.bKeepWork && !MarkerFilePresent(settings.strGameFolder, ops);
    settings.bDryRun = options.bDryRun;
    // The report is made before the job starts: a path that cannot be
    // written is refused while nothing has changed.
    CNamedOutputFile reportFile;
    if (!reportPath.empty()) {
        // The guard runs first, so Prepare is not called for a path that it refuses.
        Status outside = RefuseGameDataAsOutput(reportPath, settings.strGameFolder);
        if (outside.ok()) outside = reportFile.Prepare(reportPath);
        if (!outside.ok()) return ReportFailure(outside);
    }
    CancelToken cancel;
    // The token lives only as long as this call, so pCancel must be set anew before `settings` is
    // used for another job.
    settings.pCancel = &cancel;
    // Declared after the token it sends to and therefore destroyed before it: no signal can be
    // passed to a token that is gone.
    InterruptSignals signals(cancel);
    TerminalFrontEnd frontEnd(options.bQuiet, options.bDryRun);
    JobResult result = RunFontJob(settings, frontEnd, ops);
    const Status& status = result.status;
    const JobReport& report = result.report;
    frontEnd.Finish(status.ok());
    PrintRecoveryNote(report.recovery);
    if (options.bTimings) PrintTimings(report);
    // A signal before the archive write stops the job, whatever step it
    // broke off (the converter, sharing the terminal, may have died of it).
    if (!status.ok()) reportFile.Discard();
    // All three conditions matter. A job that finished despite the signal counts as a success, and
    // a failure past the point of no return is reported as what it is, since calling it cancelled
    // would suggest that the write never began.
    if (signals.Received() && !status.ok() && !cancel.PastPointOfNoReturn()) {
        PrintText(stderr, "%s\n", Localize(JOB_CANCELLED_MESSAGE).c_str());
        if (options.bJson)
            PrintJsonError(JsonErrorKindName(ErrorKind::kCancelled), JOB_CANCELLED_MESSAGE,
                           signals.ExitCode());
        // SIGTERM, number 15, gives 128 + 15 = 143.
        return signals.ExitCode();
    }
    if (!status.ok()) return ReportFailure(status);
    if (!reportPath.empty()) {
        // The list the job drew, for the report's code points.
        std::vector<char16_t> units;
        Status written = BuiltInListUnits(settings.bSimplified, units);
        // By now a real run has changed the game, and a report failure must say so. Write is told
        // this through its last argument; a failure to build the list gets the context added here.
        // In a dry run nothing was committed, so the plain error is enough.
        if (written.ok())
            written = reportFile.Write(CharacterReportText(report.coverage, units, options.bJson),
                                       !settings.bDryRun);
        else if (!settings.bDryRun)
            written = written.WithContext(OUTPUT_AFTER_COMMIT_FAILED);
        // A report that cannot be written makes the exit code a failure even though the job itself
        // succeeded.
        if (!written.ok()) return ReportFailure(written);
    }
    // The JSON document keeps standard output to itself: the prose goes to
    // standard error then.
    std::FILE* prose = options.bJson ? stderr : stdout;
    // A dry run gets no success line, because nothing was written; PrintPlan speaks for it below.
    if (!options.bQuiet && !settings.bDryRun)
        PrintText(prose, "%s：%s\n", Localize(SUCCESS_CAPTION).c_str(),
                  Localize(TerminalText(SUCCESS_MESSAGE)).c_str());
    // Said even with --quiet: the save stands, but cannot be made again.
    if (!report.strRecipeWarning.empty())
        PrintText(stderr, "警告：%s\n", Localize(report.strRecipeWarning).c_str());
    // Tested before --quiet, so --json --quiet still prints the document.
    if (options.bJson) {
        PrintJobJson(settings, report);
        return 0;
    }
    if (options.bQuiet) return 0;
    PrintCoverage(report);
    PrintOneBitAlphaNote(settings, report);
    // At most one of these closing notes is printed, and a newly kept original takes precedence
    // over the plain backup note.
    if (settings.bDryRun) {
        PrintPlan(settings, report);
    } else if (report.bNewOriginalKept) {
        PrintText(stdout, "%s（%s%s）\n", Localize(NEW_ORIGINAL_KEPT_MESSAGE).c_str(),
                  settings.strGameFolder.c_str(), BACKUP_FOLDER);
    } else if (report.bBackupMade) {
        PrintText(stdout, "原字库已备份到 %s%s，可用 restore 恢复\n",
                  settings.strGameFolder.c_str(), BACKUP_FOLDER);
    }
    return 0;
}
