#include "job/font_backup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "archive/archive_format.h"
#include "archive/file_ops.h"
#include "archive/piece_table.h"
#include "job/game_folder_layout.h"
#include "job/restore_record.h"

namespace {

// Written beside its final name, flushed, then renamed: a crash never leaves half a backup.
Status WriteDurably(FileOps& ops, const std::string& path, ByteSpan data) {
    return ReplaceFileDurably(
        path, path + ".tmp", [&](const ByteSink& sink) { return sink(data); }, ops);
}

constexpr const char* kOlderBackupPrefix = "00001050.version-";

// "00001050.version-XXXXXXXX.bin.tmp" or ".record.tmp": what a stop while an
// older version's backup was set aside leaves. The whole name is matched.
bool IsOlderBackupTemp(const std::string& name) {
    const std::string prefix = kOlderBackupPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 8)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::islower(name[i]))
            return false;
    const std::string rest = name.substr(prefix.size() + 8);
    return rest == ".bin.tmp" || rest == ".record.tmp";
}

}  // namespace

bool BackupExists(const std::string& gameFolder, FileOps& ops) {
    // Regular files only: a link would make the backup something outside the game folder.
    auto regular = [&](const char* name) {
        std::string path = gameFolder + BACKUP_FOLDER + name;
        std::uint64_t size = 0;
        return !ops.IsLink(path) && ops.FileSize(path, size).ok();
    };
    return regular(BACKUP_ENTRY_FILE) && regular(BACKUP_RECORD_FILE);
}

namespace {

// On a link `size` keeps its old value, so callers may read it only after a true result.
bool IsRegularFile(FileOps& ops, const std::string& path, std::uint64_t& size) {
    return !ops.IsLink(path) && ops.FileSize(path, size).ok();
}

}  // namespace

std::string BackupProblem(const std::string& gameFolder, FileOps& ops) {
    const std::string folder = gameFolder + BACKUP_FOLDER;
    // The trailing slash is dropped because on POSIX systems a path ending in one is resolved
    // through a link, which would hide that the folder is itself a link.
    const std::string bare = folder.substr(0, folder.size() - 1);
    if (!ops.Exists(bare) && !ops.IsLink(bare)) return std::string();
    // A folder holding none of the backup's files (what a restore leaves
    // when the player keeps something of their own there) holds no backup.
    bool anyOfOurs = false;
    for (const char* name : {BACKUP_ENTRY_FILE, BACKUP_RECORD_FILE, RESTORE_RECORD_FILE})
        anyOfOurs = anyOfOurs || ops.Exists(folder + name) || ops.IsLink(folder + name);
    if (!anyOfOurs) return std::string();
    std::string missing;
    std::uint64_t size = 0;
    for (const char* name : {BACKUP_ENTRY_FILE, BACKUP_RECORD_FILE}) {
        // Only the record has a known length, so a record one byte short is listed while an entry
        // file of whatever length passes. With both files gone the list reads
        // "00001050.bin、00001050.record".
        if (IsRegularFile(ops, folder + name, size) &&
            (name != std::string(BACKUP_RECORD_FILE) || size == INDEX_RECORD_SIZE))
            continue;
        missing += (missing.empty() ? "" : "、") + std::string(name);
    }
    if (missing.empty()) return std::string();
    return "备份文件夹 " + folder + " 不完整（缺少或损坏：" + missing + "）";
}

namespace {

// The index record the backup keeps is the one the index at `indexPath` still has.
bool IndexRecordIsTheBackups(const std::string& folder, const std::string& indexPath,
                             FileOps& ops) {
    std::uint64_t size = 0;
    std::uint64_t indexLength = 0;
    Bytes kept;
    // Only the one record of the index is read: the index may be hundreds of megabytes.
    Bytes record(INDEX_RECORD_SIZE);
    const std::uint64_t at = IndexRecordPosition(FONT_ENTRY_INDEX);
    if (!IsRegularFile(ops, folder + BACKUP_RECORD_FILE, size) ||
        !ops.ReadFile(folder + BACKUP_RECORD_FILE, kept).ok() ||
        !ops.FileSize(indexPath, indexLength).ok() ||
        !RangeInside(at, INDEX_RECORD_SIZE, indexLength) || !ops.ReadAt(indexPath, at, record).ok())
        return false;
    return kept == record;
}

bool IndexRecordIsTheBackups(const std::string& folder, const CGameArchive& archive, FileOps& ops) {
    return IndexRecordIsTheBackups(folder, archive.IndexPath(), ops);
}

bool NameTaken(FileOps& ops, const std::string& path) {
    return ops.Exists(path) || ops.IsLink(path);
}

// What a stop while the first backup was being written leaves: the
// archive has not been changed since.
bool LeftByAFirstBackupCutShort(const std::string& folder, const CGameArchive& archive,
                                FileOps& ops) {
    if (ops.Exists(folder + BACKUP_ENTRY_FILE) || ops.Exists(folder + RESTORE_RECORD_FILE))
        return false;
    // Without a record the stop came before the first rename. With one, equality with the live
    // index shows that the font entry's record has not been rewritten since.
    return !ops.Exists(folder + BACKUP_RECORD_FILE) ||
           IndexRecordIsTheBackups(folder, archive, ops);
}

}  // namespace

bool ArchiveUnchangedSinceBackup(const std::string& gameFolder, const CGameArchive& archive,
                                 FileOps& ops) {
    const std::string folder = gameFolder + BACKUP_FOLDER;
    return BackupExists(gameFolder, ops) && !ops.Exists(folder + RESTORE_RECORD_FILE) &&
           IndexRecordIsTheBackups(folder, archive, ops);
}

bool ArchiveHoldsTheBackedUpFont(const std::string& gameFolder, FileOps& ops) {
    CGameArchive archive;
    Bytes kept;
    Bytes entry;
    return archive.OpenIndex(IndexPathOf(gameFolder), ops).ok() &&
           ArchiveUnchangedSinceBackup(gameFolder, archive, ops) &&
           ops.ReadFile(gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, kept).ok() &&
           archive.ExtractFontEntry(entry, ops).ok() && entry == kept;
}

Status TidyBackupFolder(const std::string& gameFolder, FileOps& ops) {
    const std::string folder = gameFolder + BACKUP_FOLDER;
    const std::string bare = folder.substr(0, folder.size() - 1);
    if (!ops.Exists(bare) || ops.IsLink(bare)) return Status::Success();
    const std::string pending = std::string(RESTORE_RECORD_FILE) + PENDING_RECORD_SUFFIX;
    std::vector<std::string> leftovers;
    // A temporary file is never part of a backup: what it held counts only
    // once it is renamed into place.
    const std::string recipe = std::string(RECIPE_FILE).substr(std::string(BACKUP_FOLDER).size());
    for (const std::string& name : {std::string(BACKUP_ENTRY_FILE), std::string(BACKUP_RECORD_FILE),
                                    std::string(RESTORE_RECORD_FILE), pending, recipe})
        if (NameTaken(ops, folder + name + ".tmp")) leftovers.push_back(folder + name + ".tmp");
    // The index record alone, the one the archive still has: the start of a
    // first backup that got no further (its font file comes second).
    if (!NameTaken(ops, folder + BACKUP_ENTRY_FILE) &&
        !NameTaken(ops, folder + RESTORE_RECORD_FILE) && !NameTaken(ops, folder + pending) &&
        IndexRecordIsTheBackups(folder, IndexPathOf(gameFolder), ops))
        leftovers.push_back(folder + BACKUP_RECORD_FILE);
    std::vector<FolderItem> items;
    TK_RETURN_IF_ERROR(ops.ListFolder(folder, items));
    for (const FolderItem& item : items)
        if (!item.bFolder && IsOlderBackupTemp(item.strName))
            leftovers.push_back(folder + item.strName);
    for (const std::string& path : leftovers) TK_RETURN_IF_ERROR(ops.Remove(path));
    if (!leftovers.empty()) TK_RETURN_IF_ERROR(ops.SyncFolder(folder));
    // Empty: what a first backup stopped after making the folder, or a
    // restore stopped while removing it, leaves.
    items.clear();
    TK_RETURN_IF_ERROR(ops.ListFolder(folder, items));
    if (!items.empty()) return Status::Success();
    TK_RETURN_IF_ERROR(ops.RemoveEmptyFolder(folder));
    return ops.SyncFolder(gameFolder);
}

namespace {

Status WriteBackup(FileOps& ops, const std::string& folder, const CGameArchive& archive,
                   ByteSpan storedBytes) {
    TK_RETURN_IF_ERROR(ops.MakeFolder(folder));
    // A count equal to FONT_ENTRY_INDEX is refused too, because the last valid index is the count
    // minus one. The folder already exists by now; the caller's failure path takes it away.
    if (archive.EntryCount() <= FONT_ENTRY_INDEX) return Status::Fail("索引中没有第1050项");
    TK_RETURN_IF_ERROR(
        WriteDurably(ops, folder + BACKUP_RECORD_FILE, archive.RecordBytes(FONT_ENTRY_INDEX)));
    // The entry file last: its presence marks a complete backup.
    return WriteDurably(ops, folder + BACKUP_ENTRY_FILE, storedBytes);
}

}  // namespace

Status CheckBackupCanBeKept(const std::string& gameFolder, const CGameArchive& archive,
                            FileOps& ops) {
    if (BackupExists(gameFolder, ops)) return Status::Success();
    std::string problem = BackupProblem(gameFolder, ops);
    if (!problem.empty() && !LeftByAFirstBackupCutShort(gameFolder + BACKUP_FOLDER, archive, ops))
        return Status::Fail(ErrorKind::kRefused,
                            problem +
                                "，游戏原来的字库可能已经不在了。Typekiln 不会把游戏现在的字库"
                                "当作原字库备份，游戏数据未改动。请先用游戏自带的文件校验功能"
                                "修复游戏数据，再删除这个文件夹后重试");
    return Status::Success();
}

Status MakeBackupIfMissing(const std::string& gameFolder, const CGameArchive& archive,
                           ByteSpan storedBytes, bool& made, FileOps& ops) {
    made = false;
    if (BackupExists(gameFolder, ops)) return Status::Success();
    TK_RETURN_IF_ERROR(CheckBackupCanBeKept(gameFolder, archive, ops));
    std::string folder = gameFolder + BACKUP_FOLDER;
    // Both flags have to be read before WriteBackup, which creates the folder and the record;
    // afterwards they could not tell what was there before this call.
    const bool folderThere = ops.Exists(folder);
    const bool recordThere = ops.Exists(folder + BACKUP_RECORD_FILE);
    Status written = WriteBackup(ops, folder, archive, storedBytes);
    if (!written.ok()) {
        // A failed job leaves the game folder as it was: a backup it could
        // not finish (a full disk) is taken away again.
        if (folderThere) {
            for (const char* name : {BACKUP_RECORD_FILE, BACKUP_ENTRY_FILE})
                (void)ops.Remove(folder + name + ".tmp");
            // A record that was there earlier passed the check above as equal to the index's, so
            // it stays and the next run can still accept the folder.
            if (!recordThere) (void)ops.Remove(folder + BACKUP_RECORD_FILE);
        } else {
            (void)RemoveBackup(gameFolder, ops);
        }
        return written;
    }
    // Set only once both files are in place: InstallFontEntries takes it as leave to remove the
    // backup if the rewrite fails before its commit.
    made = true;
    return Status::Success();
}

FontEntryOrigin FontEntryOriginOf(const std::string& gameFolder, ByteSpan entry,
                                  ArchiveByteOrder order, const RestoreRecord& record,
                                  FileOps& ops) {
    if (!BackupExists(gameFolder, ops)) return FontEntryOrigin::kUnknown;
    Bytes kept;
    std::uint64_t size = 0;
    const std::string backup = gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE;
    if (ops.FileSize(backup, size).ok() && size == entry.size() &&
        ops.ReadFile(backup, kept).ok() &&
        std::equal(kept.begin(), kept.end(), entry.begin(), entry.end()))
        return FontEntryOrigin::kBackedUpOriginal;
    if (!record.lastFont.bKnown) return FontEntryOrigin::kUnknown;
    if (record.lastFont == IdentityOf(entry)) return FontEntryOrigin::kTypekilns;
    // An update writes the index anew; bytes changed under the index
    // Typekiln left are damage.
    ArchiveFingerprint now;
    if (!TakeFingerprint(gameFolder, record, ops, now).ok() ||
        (now.nIndexLength == record.last.nIndexLength && now.nIndexCrc == record.last.nIndexCrc))
        return FontEntryOrigin::kUnknown;
    UnpackedEntry unpacked;
    if (!UnpackEntry(entry, order, unpacked).ok() || unpacked.kind == ENTRY_KIND_PLAIN)
        return FontEntryOrigin::kUnknown;
    return FontEntryOrigin::kNewOriginal;
}

std::string OlderBackupStem(ByteSpan olderFont) {
    char crc[16] = {};
    std::snprintf(crc, sizeof crc, "%08X", unsigned(Crc32(0, olderFont)));
    return std::string(kOlderBackupPrefix) + crc;
}

namespace {

// Kept under `path`: written when the name is free, left when it holds the
// same bytes already (a set-aside stopped half-way and begun again); anything
// else there is the player's, and is never written over.
Status KeepAside(FileOps& ops, const std::string& path, ByteSpan data, bool& wrote) {
    wrote = false;
    if (!NameTaken(ops, path)) {
        TK_RETURN_IF_ERROR(WriteDurably(ops, path, data));
        wrote = true;
        return Status::Success();
    }
    Bytes there;
    if (!ops.IsLink(path) && ops.ReadFile(path, there).ok() &&
        std::equal(there.begin(), there.end(), data.begin(), data.end()))
        return Status::Success();
    return Status::Fail(ErrorKind::kRefused, path +
                                                 " 已经存在，Typekiln 不会覆盖它。"
                                                 "请把它移到别处后再试，游戏数据未改动");
}

}  // namespace

Status KeepNewOriginal(const std::string& gameFolder, const CGameArchive& archive,
                       ByteSpan currentEntry, FileOps& ops) {
    const std::string folder = gameFolder + BACKUP_FOLDER;
    if (archive.EntryCount() <= FONT_ENTRY_INDEX) return Status::Fail("索引中没有第1050项");
    Bytes older;
    Bytes olderRecord;
    TK_RETURN_IF_ERROR(ops.ReadFile(folder + BACKUP_ENTRY_FILE, older));
    TK_RETURN_IF_ERROR(ops.ReadFile(folder + BACKUP_RECORD_FILE, olderRecord));
    const std::string stem = folder + OlderBackupStem(older);
    // A failure puts the backup back as it was and takes away the copies
    // this call made: the folder is as it was.
    std::vector<std::string> made;
    int replaced = 0;
    auto undo = [&](Status failure) {
        if (replaced > 1) (void)WriteDurably(ops, folder + BACKUP_RECORD_FILE, olderRecord);
        if (replaced > 0) (void)WriteDurably(ops, folder + BACKUP_ENTRY_FILE, older);
        for (const std::string& path : made) (void)ops.Remove(path);
        if (!made.empty()) (void)ops.SyncFolder(folder);
        return failure;
    };
    // The older version's pair first: until the new font is the backup, a
    // stop leaves the folder as it was, with a copy beside it.
    for (const auto& [path, data] :
         {std::pair<std::string, ByteSpan>(stem + ".record", olderRecord),
          std::pair<std::string, ByteSpan>(stem + ".bin", older)}) {
        bool wrote = false;
        Status kept = KeepAside(ops, path, data, wrote);
        if (wrote) made.push_back(path);
        if (!kept.ok()) return undo(kept);
    }
    // Counted before each write: one that fails may have renamed its file already.
    replaced = 1;
    Status step = WriteDurably(ops, folder + BACKUP_ENTRY_FILE, currentEntry);
    if (!step.ok()) return undo(step);
    replaced = 2;
    step = WriteDurably(ops, folder + BACKUP_RECORD_FILE, archive.RecordBytes(FONT_ENTRY_INDEX));
    if (!step.ok()) return undo(step);
    step = ops.Remove(folder + RESTORE_RECORD_FILE);
    if (step.ok()) step = ops.SyncFolder(folder);
    if (!step.ok()) return undo(step);
    return Status::Success();
}
