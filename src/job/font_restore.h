// Undoing what Typekiln did to a game folder, and telling what the folder
// holds. The window and typekiln-cli both call these; each holds the game
// folder's lock for its whole run, as a font job does.
#pragma once

#include <cstdint>
#include <string>

#include "archive/file_ops.h"
#include "archive/rewrite_recovery.h"
#include "support/cancel_token.h"
#include "support/status.h"

enum class RestoreMode {
    // Every archive file byte for byte as before Typekiln's first run; the
    // backup is removed afterwards. Refused when the archive has been changed
    // since Typekiln last wrote it.
    kExact,
    // Only the game's own font entry written back; the backup stays.
    kFontOnly,
};

struct RestoreReport {
    RecoveryOutcome recovery = RecoveryOutcome::kNothingToDo;
    // kExact found the archive already as before the first run and only
    // removed the backup.
    bool bWasAlreadyOriginal = false;
};

constexpr const char* RESTORE_CHANGED_MESSAGE =
    "游戏数据在 Typekiln "
    "上次写入之后被改动过（例如游戏自己的更新），无法逐字节恢复，游戏数据未改动。"
    "可以只恢复原字库：typekiln-cli restore --font-only";
constexpr const char* RESTORE_NO_RECORD_MESSAGE =
    "没有能逐字节恢复整个游戏数据的记录，游戏数据未改动。"
    "可以只恢复原字库：typekiln-cli restore --font-only";
constexpr const char* RESTORE_NO_BACKUP_MESSAGE = "没有找到原字库的备份，无法恢复";
constexpr const char* RESTORE_OTHER_VERSION_MESSAGE =
    "游戏更新了字库：游戏现在的字库既不是 Typekiln 写入的，也不是备份的原字库。"
    "备份的原字库属于游戏的另一个版本，不会写入这个版本，游戏数据未改动。"
    "游戏现在的字库就是这个版本原来的字库；下次制作字库时会先把它备份";

// Runs a restore. A cancel before the archive is touched ends it with
// kCancelled and nothing changed; `cancel` may be null.
Status RestoreGame(const std::string& gameFolder, RestoreMode mode, RestoreReport& report,
                   CancelToken* cancel, FileOps& ops);

enum class GameFontState {
    kOriginal,          // no backup: Typekiln has not changed this archive (or was undone)
    kMadeByTypekiln,    // the archive is as Typekiln last wrote it
    kChangedElsewhere,  // a backup exists, but the archive changed since Typekiln wrote it
    // The font entry is neither Typekiln's nor the backed-up original: the
    // game's own update brought it, and the backup is of another version.
    kGameUpdatedFont,
};

struct GameFolderState {
    GameFontState state = GameFontState::kOriginal;
    std::string strFace;             // the face of Typekiln's font; "" for the game's own entry
    std::int64_t nWrittenAt = 0;     // when Typekiln last wrote, seconds since 1970; 0: unknown
    bool bFontBackup = false;        // a backup is there (RestoreMode::kFontOnly can run unless
                                     // kGameUpdatedFont)
    bool bExactRestore = false;      // RestoreMode::kExact can run
    std::string strBackupFolder;     // where the backup is
    std::uint64_t nRecordBytes = 0;  // size of the record for the exact restore
    // What is missing from a backup folder that is there but incomplete; "" otherwise.
    std::string strBackupProblem;
};

// What the game folder holds now. Takes the folder's lock shared for the
// look (kBusy while a job is writing).
Status DescribeGameFolder(const std::string& gameFolder, GameFolderState& state, FileOps& ops);

// The same, for a caller that already holds the folder's lock.
Status DescribeHeldGameFolder(const std::string& gameFolder, GameFolderState& state, FileOps& ops);

// One line in the system's words, for the window and inspect.
std::string GameFolderStateText(const GameFolderState& state);
