/*
 * Deletes the backup's font file and syncs the folder before RemoveOwnFiles gets the other names,
 * so the font file's removal is on disk first.
 */
#include "job/backup_removal.h"

#include <vector>

#include "job/game_folder_layout.h"

Status RemoveBackup(const std::string& gameFolder, FileOps& ops) {
    const std::string folder = gameFolder + BACKUP_FOLDER;
    const std::string pending = std::string(RESTORE_RECORD_FILE) + PENDING_RECORD_SUFFIX;
    const std::vector<std::string> own = {BACKUP_ENTRY_FILE, RESTORE_RECORD_FILE, pending,
                                          BACKUP_RECORD_FILE};
    // Whole names are compared, with or without ".tmp", so a player's "name.bak" never matches.
    auto isOwn = [&](const std::string& name) {
        for (const std::string& file : own)
            if (name == file || name == file + ".tmp") return true;
        return false;
    };
    // A link in the font file's place counts as present too.
    if (!ops.Exists(folder + BACKUP_ENTRY_FILE) && !ops.IsLink(folder + BACKUP_ENTRY_FILE))
        return RemoveOwnFiles(folder, isOwn, ops);
    TK_RETURN_IF_ERROR(ops.Remove(folder + BACKUP_ENTRY_FILE));
    TK_RETURN_IF_ERROR(ops.SyncFolder(folder));
    TK_RETURN_IF_ERROR(RemoveOwnFiles(folder, isOwn, ops));
    return ops.SyncFolder(gameFolder);
}
