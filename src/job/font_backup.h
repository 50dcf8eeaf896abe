// The way back: the first time the tool changes a game folder it keeps the
// font entry's original stored bytes and index record in BACKUP_FOLDER (and,
// beside them, the record for a byte-exact restore: restore_record.h);
// font_restore.h puts them back.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "job/backup_removal.h"
#include "job/game_folder_layout.h"
#include "support/bytes.h"
#include "support/status.h"

// True when a complete backup is in the game folder.
bool BackupExists(const std::string& gameFolder, FileOps& ops);

// What is wrong with a backup folder that is there but incomplete (a file
// missing, not a regular file, or a record of the wrong size), in the
// system's words; "" when there is no backup folder, a folder without any
// of the backup's files, or a complete backup.
std::string BackupProblem(const std::string& gameFolder, FileOps& ops);

// Whether MakeBackupIfMissing would go ahead: the same refusal it gives for
// an incomplete backup, without writing anything (for the dry run).
Status CheckBackupCanBeKept(const std::string& gameFolder, const CGameArchive& archive,
                            FileOps& ops);

// Keeps `storedBytes` (entry 1050 as the archive holds it now) and its index
// record, unless a backup is already there. `made` tells whether it wrote one.
// An incomplete backup is never replaced by a new "original", since the font
// the archive holds now may be one of Typekiln's: it is refused (kRefused,
// nothing changed), unless it is what a stop while the first backup was
// being written leaves (no font file, no restore record, and the index
// record it holds, if any, the one the archive still has).
Status MakeBackupIfMissing(const std::string& gameFolder, const CGameArchive& archive,
                           ByteSpan storedBytes, bool& made, FileOps& ops);

// A complete backup without a restore record whose index record the archive
// still has: a first run stopped between its backup and its first rewrite,
// so the archive is still as it was before Typekiln first changed it.
bool ArchiveUnchangedSinceBackup(const std::string& gameFolder, const CGameArchive& archive,
                                 FileOps& ops);

// The same, and the archive's font entry is byte for byte the backup's: the
// archive is the original, and the backup holds nothing it lacks.
bool ArchiveHoldsTheBackedUpFont(const std::string& gameFolder, FileOps& ops);

// Removes what a stop can leave in the backup folder besides a backup: the
// temporary files of the backup and the records (never renamed into place,
// so never part of either), the index record of a first backup that got no
// further, and the folder itself once nothing is left in it. Nothing else
// there is touched. For the start of a writing command, lock held.
Status TidyBackupFolder(const std::string& gameFolder, FileOps& ops);

struct RestoreRecord;

// What the archive's font entry is, next to the backup and the record of
// what Typekiln last wrote.
enum class FontEntryOrigin {
    kUnknown,           // no complete backup, or a record that does not know what Typekiln wrote
    kBackedUpOriginal,  // byte for byte the backup's font
    kTypekilns,         // the font Typekiln last wrote (or wrote back)
    // Neither, in an index the game wrote anew, and a sound font entry: the
    // game's own update brought a font of its own. (Changed bytes under the
    // index Typekiln left, or an entry that does not unpack, are damage, not
    // an update: the backup is what puts them right.)
    kNewOriginal,
};
// `entry`: the stored bytes of entry 1050 now, in the archive's byte order
// `order`; `record`: the folder's record.
FontEntryOrigin FontEntryOriginOf(const std::string& gameFolder, ByteSpan entry,
                                  ArchiveByteOrder order, const RestoreRecord& record,
                                  FileOps& ops);

// The names the backup of an older version of the game is kept under once
// an update brought a new font: "00001050.version-XXXXXXXX.bin" and
// ".record", XXXXXXXX the CRC-32 of that font's stored bytes.
std::string OlderBackupStem(ByteSpan olderFont);

// The game has a new original font (kNewOriginal): the backup of the older
// version is kept aside under OlderBackupStem, `currentEntry` and its index
// record become the backup, and the record of the older archive is removed
// (it can never be applied to this one), so that the archive as it is now
// counts as the one before the first run. Nothing of the archive changes.
Status KeepNewOriginal(const std::string& gameFolder, const CGameArchive& archive,
                       ByteSpan currentEntry, FileOps& ops);
