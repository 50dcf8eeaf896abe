// inspect: what the archive of a game folder holds, and the font entry's form.
// It only looks: a journal of an interrupted rewrite is reported, not rolled back.
// Every other command that opens the game folder rolls it back first.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/container.h"
#include "archive/game_archive.h"
#include "archive/piece_table.h"
#include "archive/rewrite_journal.h"
#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "support/file_io.h"
#include "support/texts.h"

namespace {

struct InspectOptions {
    std::string strGame;
};

const char* KindName(EntryKind kind) {
    switch (kind) {
        case ENTRY_KIND_CONTAINER:
            return "单个压缩包";
        case ENTRY_KIND_PIECES:
            return "分块表";
        default:
            return "未压缩";
    }
}

void PrintPieces(ByteSpan data, ArchiveByteOrder order) {
    PieceTable table;
    Status read = ReadPieceTable(data, order, table);
    if (!read.ok()) {
        PrintText(stdout, "    分块表损坏：%s\n", Localize(read.message()).c_str());
        return;
    }
    for (std::uint32_t k = 0; k < table.slots.size(); ++k) {
        const PieceTableSlot& slot = table.slots[k];
        std::uint32_t unpacked = slot.nSize;
        const char* form = "空";
        if (slot.nSize != 0)
            form = KindName(
                ClassifyEntryData(data.subspan(slot.nOffset, slot.nSize), order, unpacked));
        PrintText(stdout, "    分块 %u：位置 %u，存储 %u 字节，解压后 %u 字节，%s\n", k,
                  slot.nOffset, slot.nSize, unpacked, Localize(form).c_str());
    }
}

int RunInspect(const InspectOptions& options) {
    if (int missing = CheckGameFolder(options.strGame)) return missing;
    // Shared, so that no job starts writing while we look; a journal is
    // only reported here, never rolled back.
    FolderLock lock;
    Status locked = lock.TryLock(GameFolder(options.strGame), FolderLockMode::kShared);
    if (!locked.ok()) return ReportFailure(locked);
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(options.strGame));
    if (!opened.ok() && archive.ReadEntryCount() == 0) return ReportFailure(opened);
    PrintText(stdout, "索引文件：%s\n", archive.IndexPath().c_str());
    PrintText(stdout, "字节序：%s\n",
              Localize(archive.ByteOrder().IsBigEndian() ? "大端" : "小端").c_str());
    PrintText(stdout, "记录数：%u\n", archive.EntryCount());
    if (!opened.ok()) PrintText(stdout, "注意：%s\n", Localize(opened.message()).c_str());
    std::string game = GameFolder(options.strGame);
    GameFolderState state;
    Status described = DescribeHeldGameFolder(game, state, SystemFileOps());
    if (!described.ok()) {
        PrintText(stdout, "游戏文件夹：%s\n", Localize(described.message()).c_str());
    } else {
        PrintText(stdout, "游戏文件夹：%s\n", Localize(GameFolderStateText(state)).c_str());
        PrintText(stdout, "原字库的备份：%s\n",
                  state.bFontBackup ? state.strBackupFolder.c_str() : Localize("没有").c_str());
        if (state.bFontBackup) {
            PrintText(stdout, "逐字节恢复：%s",
                      Localize(state.bExactRestore ? "可以" : "不可以（请用 restore --font-only）")
                          .c_str());
            if (state.nRecordBytes)
                PrintText(stdout, "，记录 %ju 字节", std::uintmax_t(state.nRecordBytes));
            std::printf("\n");
        }
    }
    PrintText(
        stdout, "被中断的写入记录：%s\n",
        Localize(std::filesystem::exists(PathFromText(game + JOURNAL_FILE_NAME))
                     ? "有（下次运行 generate、restore、extract、preview 或打开窗口时自动恢复）"
                     : "没有")
            .c_str());
    if (std::filesystem::exists(PathFromText(game + JOURNAL_SET_ASIDE_NAME)))
        PrintText(stdout, "%s\n",
                  Localize("放在一边的恢复记录：" + game + JOURNAL_SET_ASIDE_NAME +
                           "（游戏数据可能已损坏：请用游戏自带的文件校验功能或 restore "
                           "修复，然后删除这个文件）")
                      .c_str());
    for (int p = 0; p < archive.PackageCount() && p < MAX_PACKAGES; ++p) {
        std::string path = archive.GetPackagePath(p);
        std::error_code ec;
        std::uintmax_t size = std::filesystem::file_size(PathFromText(path), ec);
        std::uint64_t end = 0;
        if (archive.EntriesInPackage(p) != 0) {
            const ArchiveEntry last =
                archive.Entry(archive.FirstEntryOf(p) + archive.EntriesInPackage(p) - 1);
            end = last.m_nOffset + last.m_nStoredSize;
        }
        PrintText(stdout, "分包 %d：%s，%d 项，", p, path.c_str(),
                  int(archive.EntriesInPackage(p)));
        if (ec)
            PrintText(stdout, "文件不存在，");
        else
            PrintText(stdout, "%ju 字节，", size);
        PrintText(stdout, "数据结束于 0x%llx（按索引顺序的最后一项）\n",
                  static_cast<unsigned long long>(end));
    }
    if (archive.ReadEntryCount() <= FONT_ENTRY_INDEX) {
        PrintText(stdout, "字库项（第 %u 项）：索引中没有\n", FONT_ENTRY_INDEX);
        return opened.ok() ? 0 : EXIT_FAILED;
    }
    const ArchiveEntry font = archive.Entry(FONT_ENTRY_INDEX);
    PrintText(stdout,
              "字库项（第 %u 项）：分包 %d，位置 0x%llx，存储 %llu 字节，原大小 %llu 字节\n",
              FONT_ENTRY_INDEX, archive.PackageOfEntry(FONT_ENTRY_INDEX),
              static_cast<unsigned long long>(font.m_nOffset),
              static_cast<unsigned long long>(font.m_nStoredSize),
              static_cast<unsigned long long>(font.m_nSize));
    Bytes data;
    Status read = archive.ExtractFontEntry(data);
    if (!read.ok()) return ReportFailure(read);
    std::uint32_t unpacked = 0;
    EntryKind kind = ClassifyEntryData(data, archive.ByteOrder(), unpacked);
    PrintText(stdout, "  形式：%s，解压后 %u 字节\n", Localize(KindName(kind)).c_str(), unpacked);
    if (kind == ENTRY_KIND_PIECES) PrintPieces(data, archive.ByteOrder());
    return opened.ok() ? 0 : EXIT_FAILED;
}

}  // namespace

CommandRun AddInspect(CLI::App& app) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* sub = app.add_subcommand("inspect", "显示数据文件的字节序、分包和字库项");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）")
        ->type_name("文件夹");
    return [options] { return RunInspect(*options); };
}
