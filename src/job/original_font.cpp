/*
 * Chooses between the current entry and the backup as the original font, trusting the current one
 * first and replacing it only on evidence.
 */
#include "job/original_font.h"

#include "job/font_backup.h"
#include "job/game_folder_layout.h"

Status OriginalFontIdentity(const std::string& gameFolder, const CGameArchive& archive,
                            ByteSpan currentEntry, FileOps& ops, FontEntryIdentity& out) {
    out = IdentityOf(currentEntry);
    if (!BackupExists(gameFolder, ops)) return Status::Success();
    // An unreadable record is not an error here: it merely leaves the backup as the answer.
    RestoreRecord record;
    if (ReadRestoreRecord(gameFolder, record, ops).ok() &&
        FontEntryOriginOf(gameFolder, currentEntry, archive.ByteOrder(), record, ops) ==
            FontEntryOrigin::kNewOriginal)
        return Status::Success();
    Bytes kept;
    TK_RETURN_IF_ERROR(ops.ReadFile(gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, kept)
                           .WithContext("无法读取原字库的备份"));
    out = IdentityOf(kept);
    return Status::Success();
}
