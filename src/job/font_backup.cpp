#include "job/font_backup.h"

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "archive/file_ops.h"
#include "job/font_job.h"

namespace {

constexpr const char* kRestoreFolder = "TypekilnRestore/";

// Written beside its final name, flushed, then renamed: a crash never leaves half a backup.
Status WriteDurably(FileOps& ops, const std::string& path, ByteSpan data) {
    std::string temp = path + ".tmp";
    TK_RETURN_IF_ERROR(ops.WriteFile(temp, data));
    TK_RETURN_IF_ERROR(ops.SyncFile(temp));
    TK_RETURN_IF_ERROR(ops.Rename(temp, path));
    return ops.SyncFolder(FolderOf(path));
}

}  // namespace

bool BackupExists(const std::string& gameFolder) {
    FileOps& ops = SystemFileOps();
    std::uint64_t size = 0;
    return ops.FileSize(gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, size).ok() &&
           ops.FileSize(gameFolder + BACKUP_FOLDER + BACKUP_RECORD_FILE, size).ok();
}

Status MakeBackupIfMissing(const std::string& gameFolder, const CGameArchive& archive,
                           ByteSpan storedBytes, bool& made) {
    made = false;
    if (BackupExists(gameFolder)) return Status::Success();
    FileOps& ops = SystemFileOps();
    std::string folder = gameFolder + BACKUP_FOLDER;
    TK_RETURN_IF_ERROR(ops.MakeFolder(folder));
    Bytes index;
    TK_RETURN_IF_ERROR(ops.ReadFile(archive.m_strIndexPath, index));
    std::uint64_t at = IndexRecordPosition(FONT_ENTRY_INDEX);
    if (!RangeInside(at, INDEX_RECORD_SIZE, index.size()))
        return Status::Fail("索引中没有第1050项");
    TK_RETURN_IF_ERROR(WriteDurably(ops, folder + BACKUP_RECORD_FILE,
                                    ByteSpan(index.data() + at, INDEX_RECORD_SIZE)));
    // The entry file last: its presence marks a complete backup.
    TK_RETURN_IF_ERROR(WriteDurably(ops, folder + BACKUP_ENTRY_FILE, storedBytes));
    made = true;
    return Status::Success();
}

void RemoveBackup(const std::string& gameFolder) {
    (void)SystemFileOps().RemoveFolderTree(gameFolder + BACKUP_FOLDER);
}

Status RestoreOriginalFont(const std::string& gameFolder) {
    if (!BackupExists(gameFolder)) return Status::Fail("没有找到原字库的备份，无法恢复");
    FileOps& ops = SystemFileOps();
    Bytes original;
    TK_RETURN_IF_ERROR(ops.ReadFile(gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, original));
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.OpenIndex(IndexPathOf(gameFolder)));
    if (archive.ReadEntryCount() <= FONT_ENTRY_INDEX) return Status::Fail("索引中没有第1050项");

    // A folder of our own, so no other replacement file can join in.
    std::string work = gameFolder + kRestoreFolder;
    TK_RETURN_IF_ERROR(ops.RemoveFolderTree(work));
    TK_RETURN_IF_ERROR(ops.MakeFolder(work));
    Status status = ops.WriteFile(EntryBinPath(work, FONT_ENTRY_INDEX), original);
    if (status.ok()) status = archive.RewriteArchive(work);
    (void)ops.RemoveFolderTree(work);
    return status;
}
