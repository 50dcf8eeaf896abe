// What every command does first with a game folder: take the folder's lock,
// put back a rewrite that a crash cut short, and clear what a killed job
// left behind. The window and the command line reach the folder only
// through these, so one rule holds for both.
#pragma once

#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "archive/rewrite_recovery.h"
#include "job/restore_record.h"
#include "support/folder_lock.h"
#include "support/status.h"

// For everything that changes the folder (generate, restore, the window's
// save and restore, recovery at start): the lock, exclusively, for as long
// as `lock` lives; then the journal of an interrupted rewrite is rolled back
// (no one else can be working, so it is a crashed one); then the working
// folders of earlier runs are removed, so that a job starts from nothing but
// what it writes itself; and the restore record is brought into step with
// the archive (SettleRestoreRecord; `settled` says what that found). Fails with kBusy
// (FOLDER_BUSY_MESSAGE) while another job or a reader holds the folder, with nothing changed.
//
// A journal that recovery had to set aside (the data may be damaged) stops a
// new font; a repair (putting the original back) goes on, with `recovery`
// kJournalSetAside so that the player is warned.
//
// `inputs` are files the job reads (a modder's sheets, which may be kept in
// TEMPFONT/ under the names the job writes there): they are never removed.
enum class FolderWrite { kNewFont, kRepair };
Status OpenGameFolderForWriting(const std::string& gameFolder, FolderLock& lock,
                                RecoveryOutcome& recovery, FolderWrite purpose, FileOps& ops,
                                RecordSettling* settled = nullptr,
                                const std::vector<std::string>& inputs = {});

// Recovery at a window's start: the same as OpenGameFolderForWriting, with
// the lock let go again at once (each job takes it anew).
Status RecoverGameFolderAtStart(const std::string& gameFolder, RecoveryOutcome& recovery,
                                FileOps& ops);

// For commands that only read (inspect, preview, extract): a shared lock.
// A journal is rolled back only when no one else holds the folder at all (a
// "hot" journal, left by a process that died); while someone else holds it
// the read is refused, since the archive may be half written. A journal set
// aside does not stop a read: `recovery` is then kJournalSetAside.
Status OpenGameFolderForReading(const std::string& gameFolder, FolderLock& lock,
                                RecoveryOutcome& recovery, FileOps& ops);

// Removes what a job wrote into its working folders (TEMPFONT/,
// FontPlugins/): the files its record lists, unchanged since
// (working_files_record.h), then the record, and each folder once it is
// empty; whatever else the player keeps there stays, a sheet named as the
// job names its own among it, and so do the folders holding it. A file that
// is one of `inputs` (by any spelling or link) stays too.
Status RemoveWorkingFolders(const std::string& gameFolder, FileOps& ops,
                            const std::vector<std::string>& inputs = {});

// Fails (kRefused) when one of the folders the tool writes into its own
// files is a link or not a folder: following it would read and write
// outside the game folder.
Status CheckOwnFoldersAreReal(const std::string& gameFolder, FileOps& ops);
