#include "job/font_backup.h"

#include <filesystem>

#include "archive/archive_format.h"
#include "archive/file_ops.h"
#include "job/font_job.h"
#include "support/file_io.h"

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

bool BackupExists(const std::string& gameFolder) {
    // Regular files only: a link would make the backup something outside the game folder.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(
               PathFromText(gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE), ec)) &&
           std::filesystem::is_regular_file(std::filesystem::symlink_status(
               PathFromText(gameFolder + BACKUP_FOLDER + BACKUP_RECORD_FILE), ec));
}

namespace {

Status WriteBackup(FileOps& ops, const std::string& folder, const CGameArchive& archive,
                   ByteSpan storedBytes) {
    TK_RETURN_IF_ERROR(ops.MakeFolder(folder));
    if (archive.EntryCount() <= FONT_ENTRY_INDEX) return Status::Fail("索引中没有第1050项");
    TK_RETURN_IF_ERROR(
        WriteDurably(ops, folder + BACKUP_RECORD_FILE, archive.RecordBytes(FONT_ENTRY_INDEX)));
    // The entry file last: its presence marks a complete backup.
    return WriteDurably(ops, folder + BACKUP_ENTRY_FILE, storedBytes);
}

}  // namespace

Status MakeBackupIfMissing(const std::string& gameFolder, const CGameArchive& archive,
                           ByteSpan storedBytes, bool& made) {
    made = false;
    if (BackupExists(gameFolder)) return Status::Success();
    FileOps& ops = SystemFileOps();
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

void RemoveBackup(const std::string& gameFolder) {
    (void)SystemFileOps().RemoveFolderTree(gameFolder + BACKUP_FOLDER);
}
