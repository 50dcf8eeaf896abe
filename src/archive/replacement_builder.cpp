// Turns edited working files back into complete stored entries: for every
// entry with files named after it in the working folder, its pieces are
// packed into containers and assembled into "%.8d.bin", which the rewriter
// then writes into the archive.
#include <set>

#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/piece_table.h"

namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Entries below `count` whose "%.8d" number the name begins with. A name with
// more leading digits can begin with several (00001050 and 000010501 both
// begin "000010501.data"), as a prefix search finds them.
void EntriesNamedBy(const std::string& name, std::uint32_t count, std::set<std::uint32_t>& out) {
    std::size_t digits = 0;
    while (digits < name.size() && digits < 10 && IsAsciiDigit(name[digits])) ++digits;
    for (std::size_t length = 8; length <= digits; ++length) {
        std::string prefix = name.substr(0, length);
        std::uint64_t n = std::stoull(prefix);
        if (n < count && EntryNumberText(std::uint32_t(n)) == prefix) out.insert(std::uint32_t(n));
    }
}

// An edited working file: a regular file with something in it.
Status ReadWorkingFile(FileOps& ops, const std::string& path, Bytes& out) {
    std::uint64_t size = 0;
    Status isFile = ops.FileSize(path, size);
    if (!isFile.ok()) return Status::Fail(path + " 不是可读的文件");
    TK_RETURN_IF_ERROR(ops.ReadFile(path, out));
    if (out.empty()) return Status::Fail(path + " 是空文件，无法打包");
    return Status::Success();
}

Status PackWorkingFile(FileOps& ops, const std::string& path, ArchiveByteOrder order,
                       Bytes& container) {
    Bytes data;
    TK_RETURN_IF_ERROR(ReadWorkingFile(ops, path, data));
    return PackContainer(data, order, container).WithContext(path);
}

// The entry's piece table again, with every piece that has a working file
// packed anew and every other piece carried over as it is stored.
Status RebuildPieces(FileOps& ops, std::uint32_t nEntry, ByteSpan present, ArchiveByteOrder order,
                     const std::string& folder, const std::string& output) {
    PieceTable table;
    TK_RETURN_IF_ERROR(
        ReadPieceTable(present, order, table).WithContext("第" + std::to_string(nEntry) + "项"));
    std::vector<Bytes> pieces(table.slots.size());
    for (std::uint32_t k = 0; k < table.slots.size(); ++k) {
        const PieceTableSlot& slot = table.slots[k];
        std::string piece = EntryPiecePath(folder, nEntry, k);
        if (ops.Exists(piece)) {
            TK_RETURN_IF_ERROR(PackWorkingFile(ops, piece, order, pieces[k]));
        } else if (slot.nSize != 0) {
            ByteSpan stored = present.subspan(slot.nOffset, slot.nSize);
            pieces[k].assign(stored.begin(), stored.end());
        }
    }
    Bytes out;
    TK_RETURN_IF_ERROR(
        BuildPieceTable(pieces, order, out).WithContext("第" + std::to_string(nEntry) + "项"));
    return ops.WriteFile(output, out);
}

}  // namespace

Status CGameArchive::CollectReplacements(const std::string& strFolder, FileOps& ops) {
    std::string folder = WithTrailingSlash(strFolder);
    // One listing of the folder serves every entry.
    std::vector<FolderItem> items;
    TK_RETURN_IF_ERROR(ops.ListFolder(folder, items));
    std::set<std::uint32_t> entries;
    for (const FolderItem& item : items) {
        if (item.strName == "." || item.strName == "..") continue;
        EntriesNamedBy(item.strName, ReadEntryCount(), entries);
    }
    for (std::uint32_t n : entries) {
        int p = PackageOfEntry(n);
        if (p < 0) continue;
        const ArchiveEntry e = Entry(n);
        TK_RETURN_IF_ERROR(
            RebuildEntryFile(n, GetPackagePath(p), e.m_nOffset, e.m_nStoredSize, folder, ops));
    }
    return Status::Success();
}

Status CGameArchive::RebuildEntryFile(std::uint32_t nEntry, const std::string& strPackagePath,
                                      std::uint64_t nOffset, std::uint64_t nStoredSize,
                                      const std::string& strFolder, FileOps& ops) {
    std::string folder = WithTrailingSlash(strFolder);
    std::uint64_t packageSize = 0;
    if (!ops.FileSize(strPackagePath, packageSize).ok())
        return Status::Fail(ErrorKind::kNotFound,
                            "数据文件逻辑错误，无法找到文件！（" + strPackagePath + "）");
    std::uint32_t stored = std::uint32_t(nStoredSize);
    if (!RangeInside(nOffset, stored, packageSize))
        return Status::Fail(
            ErrorKind::kCorrupt,
            "第" + std::to_string(nEntry) + "项超出数据文件范围（" + strPackagePath + "）");
    Bytes present(stored);
    if (stored != 0) TK_RETURN_IF_ERROR(ops.ReadAt(strPackagePath, nOffset, present));

    std::uint32_t size = 0;
    std::string output = EntryBinPath(folder, nEntry);
    const ArchiveByteOrder order = ByteOrder();
    switch (ClassifyEntryData(present, order, size)) {
        case ENTRY_KIND_CONTAINER: {
            std::string data = EntryDataPath(folder, nEntry);
            if (!ops.Exists(data)) return Status::Success();
            Bytes container;
            TK_RETURN_IF_ERROR(PackWorkingFile(ops, data, order, container));
            return ops.WriteFile(output, container);
        }
        case ENTRY_KIND_PIECES:
            return RebuildPieces(ops, nEntry, present, order, folder, output);
        default:
            return Status::Success();  // plain data: a .bin already in the folder serves as it is
    }
}
