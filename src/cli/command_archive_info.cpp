// inspect: what the archive of a game folder holds, and the font entry's form.
// It only looks: a journal of an interrupted rewrite is reported, not rolled back.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/container.h"
#include "archive/game_archive.h"
#include "archive/piece_table.h"
#include "archive/rewrite_journal.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "job/font_restore.h"
#include "support/file_io.h"

namespace {

struct InspectOptions {
    std::string strGame;
};

const char* KindName(EntryKind kind) {
    switch (kind) {
        case ENTRY_KIND_CONTAINER:
            return "container";
        case ENTRY_KIND_PIECES:
            return "piece table";
        default:
            return "plain";
    }
}

void PrintPieces(ByteSpan data, ArchiveByteOrder order) {
    PieceTable table;
    Status read = ReadPieceTable(data, order, table);
    if (!read.ok()) {
        std::printf("    piece table damaged: %s\n", read.message().c_str());
        return;
    }
    for (std::uint32_t k = 0; k < table.slots.size(); ++k) {
        const PieceTableSlot& slot = table.slots[k];
        std::uint32_t unpacked = slot.nSize;
        const char* form = "empty";
        if (slot.nSize != 0)
            form = KindName(
                ClassifyEntryData(data.subspan(slot.nOffset, slot.nSize), order, unpacked));
        std::printf("    piece %u: offset %u, stored %u, unpacked %u, %s\n", k, slot.nOffset,
                    slot.nSize, unpacked, form);
    }
}

int RunInspect(const InspectOptions& options) {
    // Shared, so that no job starts writing while we look; a journal is
    // only reported here, never rolled back.
    FolderLock lock;
    Status locked = lock.TryLock(GameFolder(options.strGame), FolderLockMode::kShared);
    if (!locked.ok()) return ReportFailure(locked);
    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(options.strGame));
    if (!opened.ok() && archive.ReadEntryCount() == 0) return ReportFailure(opened);
    std::printf("index: %s\n", archive.m_strIndexPath.c_str());
    std::printf("byte order: %s\n", archive.m_bBigEndian ? "big-endian" : "little-endian");
    std::printf("records: %u\n", archive.m_nEntryCount);
    if (!opened.ok()) std::printf("warning: %s\n", opened.message().c_str());
    std::string game = GameFolder(options.strGame);
    GameFolderState state;
    Status described = DescribeHeldGameFolder(game, state);
    if (!described.ok()) {
        std::printf("game folder: %s\n", described.message().c_str());
    } else {
        std::printf("game folder: %s\n", GameFolderStateText(state).c_str());
        std::printf("backup of the original font: %s\n",
                    state.bFontBackup ? state.strBackupFolder.c_str() : "none");
        if (state.bFontBackup) {
            std::printf("byte-exact restore: %s",
                        state.bExactRestore ? "possible" : "not possible (restore --font-only)");
            if (state.nRecordBytes)
                std::printf(", record %ju bytes", std::uintmax_t(state.nRecordBytes));
            std::printf("\n");
        }
    }
    std::printf("journal of an interrupted rewrite: %s\n",
                std::filesystem::exists(PathFromText(game + JOURNAL_FILE_NAME))
                    ? "present (the next generate, restore or window start rolls it back)"
                    : "none");
    for (int p = 0; p < archive.m_nPackageCount && p < MAX_PACKAGES; ++p) {
        std::string path = archive.GetPackagePath(p);
        std::error_code ec;
        std::uintmax_t size = std::filesystem::file_size(PathFromText(path), ec);
        std::uint64_t end = 0;
        if (!archive.m_aEntries[p].empty()) {
            const ArchiveEntry& last = archive.m_aEntries[p].back();
            end = last.m_nOffset + last.m_nStoredSize;
        }
        std::printf("package %d: %s, %d records, ", p, path.c_str(), archive.m_anEntriesInSlot[p]);
        if (ec)
            std::printf("file missing, ");
        else
            std::printf("%ju bytes, ", size);
        std::printf("entries end at 0x%" PRIx64 " (last in index order)\n", end);
    }
    if (archive.ReadEntryCount() <= FONT_ENTRY_INDEX) {
        std::printf("font entry %u: not in the index\n", FONT_ENTRY_INDEX);
        return opened.ok() ? 0 : EXIT_FAILED;
    }
    const ArchiveEntry& font = archive.m_aEntries[ALL_ENTRIES_SLOT][FONT_ENTRY_INDEX];
    std::printf("font entry %u: package %d, offset 0x%" PRIx64 ", stored %" PRIu64 ", size %" PRIu64
                "\n",
                FONT_ENTRY_INDEX, archive.PackageOfEntry(FONT_ENTRY_INDEX), font.m_nOffset,
                font.m_nStoredSize, font.m_nSize);
    Bytes data;
    Status read = archive.ExtractFontEntry(data);
    if (!read.ok()) return ReportFailure(read);
    std::uint32_t unpacked = 0;
    EntryKind kind = ClassifyEntryData(data, archive.ByteOrder(), unpacked);
    std::printf("  form: %s, unpacked %u\n", KindName(kind), unpacked);
    if (kind == ENTRY_KIND_PIECES) PrintPieces(data, archive.ByteOrder());
    return opened.ok() ? 0 : EXIT_FAILED;
}

}  // namespace

CommandRun AddInspect(CLI::App& app) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* sub = app.add_subcommand("inspect", "显示数据文件的字节序、分包和字库项");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）");
    return [options] { return RunInspect(*options); };
}
