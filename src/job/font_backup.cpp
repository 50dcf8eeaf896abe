#include "job/font_backup.h"

#include "archive/archive_format.h"
#include "archive/file_ops.h"
#include "job/font_job.h"

namespace {

// Written beside its final name, flushed, then renamed: a crash never leaves half a backup.
Status WriteDurably(FileOps& ops, const std::string& path, ByteSpan data) {
    std::string temp = path + ".tmp";
    TK_RETURN_IF_ERROR(ops.WriteFile(temp, data));
    TK_RETURN_IF_ERROR(ops.SyncFile(temp));
    TK_RETURN_IF_ERROR(ops.Rename(temp, path));
    return ops.SyncFolder(FolderOf(path));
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

Status WriteBackup(FileOps& ops, const std::string& folder, const CGameArchive& archive,
                   ByteSpan storedBytes) {
    TK_RETURN_IF_ERROR(ops.MakeFolder(folder));
    Bytes index;
    TK_RETURN_IF_ERROR(ops.ReadFile(archive.m_strIndexPath, index));
    std::uint64_t at = IndexRecordPosition(FONT_ENTRY_INDEX);
    if (!RangeInside(at, INDEX_RECORD_SIZE, index.size()))
        return Status::Fail("索引中没有第1050项");
    TK_RETURN_IF_ERROR(WriteDurably(ops, folder + BACKUP_RECORD_FILE,
                                    ByteSpan(index.data() + at, INDEX_RECORD_SIZE)));
    // The entry file last: its presence marks a complete backup.
    return WriteDurably(ops, folder + BACKUP_ENTRY_FILE, storedBytes);
}

}  // namespace

Status MakeBackupIfMissing(const std::string& gameFolder, const CGameArchive& archive,
                           ByteSpan storedBytes, bool& made, FileOps& ops) {
    made = false;
    if (BackupExists(gameFolder, ops)) return Status::Success();
    std::string folder = gameFolder + BACKUP_FOLDER;
    const bool folderThere = ops.Exists(folder);
    const bool recordThere = ops.Exists(folder + BACKUP_RECORD_FILE);
    Status written = WriteBackup(ops, folder, archive, storedBytes);
    if (!written.ok()) {
        // A failed job leaves the game folder as it was: a backup it could
        // not finish (a full disk) is taken away again.
        if (folderThere) {
            for (const char* name : {BACKUP_RECORD_FILE, BACKUP_ENTRY_FILE})
                (void)ops.Remove(folder + name + ".tmp");
            if (!recordThere) (void)ops.Remove(folder + BACKUP_RECORD_FILE);
        } else {
            (void)ops.RemoveFolderTree(folder);
        }
        return written;
    }
    made = true;
    return Status::Success();
}

void RemoveBackup(const std::string& gameFolder, FileOps& ops) {
    (void)ops.RemoveFolderTree(gameFolder + BACKUP_FOLDER);
}
