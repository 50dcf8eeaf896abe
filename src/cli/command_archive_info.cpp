// inspect: what the archive of a game folder holds, and the font entry's form.
// It only looks: a journal of an interrupted rewrite is reported, not rolled back.
// Every other command that opens the game folder rolls it back first.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/folder_facts.h"
#include "cli/game_option.h"
#include "cli/json_reports.h"
#include "cli/json_writer.h"
#include "job/font_job.h"
#include "support/texts.h"

namespace {

// Filled in when the command line is parsed. An empty strGame means the current directory.
struct InspectOptions {
    std::string strGame;
    bool bJson = false;
};

// A damaged piece table is told in place of the rows and does not change the exit code: the caller
// goes by facts.opened alone after this.
void PrintPieces(const InspectFacts& facts) {
    if (!facts.piecesRead.ok()) {
        PrintText(stdout, "    分块表损坏：%s\n", Localize(facts.piecesRead.message()).c_str());
        return;
    }
    for (const InspectPiece& piece : facts.pieces)
        PrintText(stdout, "    分块 %u：位置 %u，存储 %u 字节，解压后 %u 字节，%s\n", piece.nSlot,
                  piece.nOffset, piece.nStoredSize, piece.nUnpackedSize,
                  Localize(piece.szForm).c_str());
}

// Prints the facts section by section and returns the exit code. Most problems are told in their
// own section and the printing goes on; only a font entry that could not be read ends it early. An
// index opened with an error gives EXIT_FAILED even though the whole text was printed.
int PrintInspectProse(const InspectFacts& facts) {
    PrintText(stdout, "索引文件：%s\n", facts.strIndexPath.c_str());
    PrintText(stdout, "字节序：%s\n", Localize(facts.bBigEndian ? "大端" : "小端").c_str());
    PrintText(stdout, "记录数：%u\n", facts.nEntryCount);
    // Only a note at this point: what could still be read from the index follows, and the exit
    // code at the end carries the failure.
    if (!facts.opened.ok())
        PrintText(stdout, "注意：%s\n", Localize(facts.opened.message()).c_str());
    const GameFolderState& state = facts.state;
    // `state` is consulted only when its status is good; otherwise the status message stands in
    // for the state and the backup lines.
    if (!facts.stateStatus.ok()) {
        PrintText(stdout, "游戏文件夹：%s\n", Localize(facts.stateStatus.message()).c_str());
    } else {
        PrintText(stdout, "游戏文件夹：%s\n", Localize(GameFolderStateText(state)).c_str());
        PrintText(stdout, "原字库的备份：%s\n",
                  state.bFontBackup ? state.strBackupFolder.c_str() : Localize("没有").c_str());
        if (state.bFontBackup) {
            // The line is left open so that the record's size can follow on it; the bare line
            // break further down closes it. A size of 0 is left out.
            PrintText(stdout, "逐字节恢复：%s",
                      Localize(state.bExactRestore ? "可以" : "不可以（请用 restore --font-only）")
                          .c_str());
            if (state.nRecordBytes)
                PrintText(stdout, "，记录 %ju 字节", std::uintmax_t(state.nRecordBytes));
            std::printf("\n");
        }
    }
    PrintText(stdout, "被中断的写入记录：%s\n",
              Localize(facts.bJournal ? "有（下次运行 generate、restore、extract、preview "
                                        "或打开窗口时自动恢复）"
                                      : "没有")
                  .c_str());
    // The path goes in as an argument for %s and not as part of the format, so a % in a file name
    // is printed as it is.
    if (!facts.strSetAsideJournal.empty())
        PrintText(stdout, "%s\n",
                  Localize("放在一边的恢复记录：" + facts.strSetAsideJournal +
                           "（游戏数据可能已损坏：请用游戏自带的文件校验功能或 restore "
                           "修复，然后删除这个文件）")
                      .c_str());
    // Each package's line is put together from three calls. A package file that is absent still
    // gets its data end printed.
    for (const InspectPackage& package : facts.packages) {
        PrintText(stdout, "分包 %d：%s，%d 项，", package.nPackage, package.strPath.c_str(),
                  package.nEntries);
        if (!package.bPresent)
            PrintText(stdout, "文件不存在，");
        else
            PrintText(stdout, "%ju 字节，", std::uintmax_t(package.nSize));
        PrintText(stdout, "数据结束于 0x%llx（按索引顺序的最后一项）\n",
                  static_cast<unsigned long long>(package.nDataEnd));
    }
    // An index without the font entry is no failure in itself: the result still depends on
    // facts.opened. The font fields are not used past this point in that case.
    if (!facts.bFontEntry) {
        PrintText(stdout, "字库项（第 %u 项）：索引中没有\n", FONT_ENTRY_INDEX);
        return facts.opened.ok() ? 0 : EXIT_FAILED;
    }
    PrintText(
        stdout, "字库项（第 %u 项）：分包 %d，位置 0x%llx，存储 %llu 字节，原大小 %llu 字节\n",
        FONT_ENTRY_INDEX, facts.nFontPackage, static_cast<unsigned long long>(facts.nFontOffset),
        static_cast<unsigned long long>(facts.nFontStoredSize),
        static_cast<unsigned long long>(facts.nFontSize));
    // Comes after the entry's place and sizes are printed, so these are known even when the data
    // itself cannot be read.
    if (!facts.fontRead.ok()) return ReportFailure(facts.fontRead);
    PrintText(stdout, "  形式：%s，解压后 %u 字节\n",
              Localize(EntryFormName(facts.eFontKind)).c_str(), facts.nFontUnpacked);
    if (facts.eFontKind == ENTRY_KIND_PIECES) PrintPieces(facts);
    return facts.opened.ok() ? 0 : EXIT_FAILED;
}

// Checks the folder, takes the shared lock, gathers all facts, and only then prints, as prose or
// JSON. The JSON switch is set first because every failure after it must already know whether to
// print the error object. The lock is held until the function returns, so through the printing
// too.
int RunInspect(const InspectOptions& options) {
    SetJsonOutput(options.bJson);
    // A non-zero result is the exit code of a failure already printed, so it is returned without
    // another message.
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    // Shared, so that no job starts writing while we look; a journal is
    // only reported here, never rolled back.
    FolderLock lock;
    Status locked = lock.TryLock(GameFolder(options.strGame), FolderLockMode::kShared);
    if (!locked.ok()) return ReportFailure(locked);
    InspectFacts facts;
    Status gathered = GatherInspectFacts(GameFolder(options.strGame), facts, SystemFileOps());
    // This status means nothing could be gathered; problems found in a readable folder are kept
    // inside `facts` and handled below.
    if (!gathered.ok()) return ReportFailure(gathered);
    if (!options.bJson) return PrintInspectProse(facts);
    // The same failures as the prose, told on stderr and as the error object.
    if (facts.bFontEntry && !facts.fontRead.ok()) return ReportFailure(facts.fontRead);
    // An index the rest could still be read from: the document, with its error in it.
    if (!facts.opened.ok())
        PrintText(stderr, "错误：%s\n", Localize(facts.opened.message()).c_str());
    PrintJsonDocument(InspectJson(facts));
    return facts.opened.ok() ? 0 : EXIT_FAILED;
}

}  // namespace

// Parsing writes into the options after this function has returned, so they live in a shared_ptr
// that the returned function holds as well. That function must run only after parsing.
CommandRun AddInspect(CLI::App& app) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* sub = app.add_subcommand("inspect", "显示数据文件的字节序、分包和字库项");
    AddGameOption(sub, options->strGame);
    sub->add_flag("--json", options->bJson, "以 JSON 格式输出到标准输出");
    return [options] { return RunInspect(*options); };
}
