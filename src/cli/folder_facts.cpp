/*
 * Collects the figures of a game folder's index, packages and font entry into one InspectFacts.
 * GatherInspectFacts opens the index first, because the later steps ask the archive for paths,
 * offsets and entries. Later failures are stored in the facts beside the figures they concern
 * while the call still succeeds, so a damaged folder yields a partial report. GatherPieces runs
 * only when the font entry turns out to be a piece table.
 */
#include "cli/folder_facts.h"

#include <filesystem>

#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/rewrite_journal.h"
#include "support/file_io.h"

// Kinds without a case of their own read as uncompressed, so a new kind needs a case both here and
// in EntryFormKey.
const char* EntryFormName(EntryKind kind) {
    switch (kind) {
        case ENTRY_KIND_CONTAINER:
            return "单个压缩包";
        case ENTRY_KIND_PIECES:
            return "分块表";
        default:
            return "未压缩";
    }
}

const char* EntryFormKey(EntryKind kind) {
    switch (kind) {
        case ENTRY_KIND_CONTAINER:
            return "container";
        case ENTRY_KIND_PIECES:
            return "pieces";
        default:
            return "plain";
    }
}

namespace {

// When the table cannot be read, piecesRead holds the reason and pieces stays empty.
void GatherPieces(ByteSpan data, ArchiveByteOrder order, InspectFacts& facts) {
    PieceTable table;
    facts.piecesRead = ReadPieceTable(data, order, table);
    if (!facts.piecesRead.ok()) return;
    for (std::uint32_t k = 0; k < table.slots.size(); ++k) {
        const PieceTableSlot& slot = table.slots[k];
        InspectPiece piece;
        piece.nSlot = k;
        piece.nOffset = slot.nOffset;
        piece.nStoredSize = slot.nSize;
        // The stored size is the starting value; it stands for an empty slot, which is never
        // classified.
        piece.nUnpackedSize = slot.nSize;
        piece.szForm = "空";
        // The slot has to lie inside data for subspan; this relies on ReadPieceTable having
        // accepted the table.
        if (slot.nSize != 0)
            piece.szForm = EntryFormName(ClassifyEntryData(data.subspan(slot.nOffset, slot.nSize),
                                                           order, piece.nUnpackedSize));
        facts.pieces.push_back(piece);
    }
}

}  // namespace

Status GatherInspectFacts(const std::string& game, InspectFacts& facts, FileOps& ops) {
    facts = InspectFacts();
    CGameArchive archive;
    facts.opened = archive.OpenIndex(IndexPathOf(game), ops);
    // An index with a complaint is still described if some entries were read; the complaint stays
    // in facts.opened. Only with no entries at all does the call give up.
    if (!facts.opened.ok() && archive.ReadEntryCount() == 0) return facts.opened;
    facts.strIndexPath = archive.IndexPath();
    facts.bBigEndian = archive.ByteOrder().IsBigEndian();
    facts.nEntryCount = archive.EntryCount();
    facts.stateStatus = DescribeHeldGameFolder(game, facts.state, ops);
    // With an error code, exists() does not throw, and a path that cannot be examined counts as
    // absent.
    std::error_code ec;
    facts.bJournal = std::filesystem::exists(PathFromText(game + JOURNAL_FILE_NAME), ec);
    if (std::filesystem::exists(PathFromText(game + JOURNAL_SET_ASIDE_NAME), ec))
        facts.strSetAsideJournal = game + JOURNAL_SET_ASIDE_NAME;
    for (int p = 0; p < archive.PackageCount() && p < MAX_PACKAGES; ++p) {
        InspectPackage package;
        package.nPackage = p;
        package.strPath = archive.GetPackagePath(p);
        package.nEntries = int(archive.EntriesInPackage(p));
        // Each package has its own error code, so one missing file does not affect the next.
        std::error_code sizeError;
        package.nSize = std::filesystem::file_size(PathFromText(package.strPath), sizeError);
        package.bPresent = !sizeError;
        // On failure file_size returns the largest possible value, which would otherwise be
        // printed as a length.
        if (sizeError) package.nSize = 0;
        // The last entry is first + count - 1: a package starting at entry 100 with 20 entries
        // ends with entry 119. A package without entries has no such entry and keeps a data end of
        // 0.
        if (archive.EntriesInPackage(p) != 0) {
            const ArchiveEntry last =
                archive.Entry(archive.FirstEntryOf(p) + archive.EntriesInPackage(p) - 1);
            package.nDataEnd = last.m_nOffset + last.m_nStoredSize;
        }
        facts.packages.push_back(package);
    }
    // Compares with the entries actually read, so an index cut short before the font entry is
    // reported as having none.
    if (archive.ReadEntryCount() <= FONT_ENTRY_INDEX) return Status::Success();
    facts.bFontEntry = true;
    const ArchiveEntry font = archive.Entry(FONT_ENTRY_INDEX);
    facts.nFontPackage = archive.PackageOfEntry(FONT_ENTRY_INDEX);
    facts.nFontOffset = font.m_nOffset;
    facts.nFontStoredSize = font.m_nStoredSize;
    facts.nFontSize = font.m_nSize;
    Bytes data;
    facts.fontRead = archive.ExtractFontEntry(data);
    // The kind keeps its default of plain here, so fontRead must be checked before eFontKind is
    // believed.
    if (!facts.fontRead.ok()) return Status::Success();
    facts.eFontKind = ClassifyEntryData(data, archive.ByteOrder(), facts.nFontUnpacked);
    if (facts.eFontKind == ENTRY_KIND_PIECES) GatherPieces(data, archive.ByteOrder(), facts);
    return Status::Success();
}
