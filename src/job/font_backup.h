// The way back: the first time the tool changes a game folder it keeps the
// font entry's original stored bytes and index record in BACKUP_FOLDER (and,
// beside them, the record for a byte-exact restore: restore_record.h);
// font_restore.h puts them back.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr const char* BACKUP_ENTRY_FILE = "00001050.bin";
constexpr const char* BACKUP_RECORD_FILE = "00001050.record";

// True when a complete backup is in the game folder.
bool BackupExists(const std::string& gameFolder, FileOps& ops = SystemFileOps());

// Keeps `storedBytes` (entry 1050 as the archive holds it now) and its index
// record, unless a backup is already there. `made` tells whether it wrote one.
Status MakeBackupIfMissing(const std::string& gameFolder, const CGameArchive& archive,
                           ByteSpan storedBytes, bool& made, FileOps& ops = SystemFileOps());

// Removes the backup (a job whose rewrite failed takes back the backup it made).
void RemoveBackup(const std::string& gameFolder, FileOps& ops = SystemFileOps());
