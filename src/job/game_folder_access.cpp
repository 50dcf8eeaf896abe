#include "job/game_folder_access.h"

#include <filesystem>

#include "archive/file_ops.h"
#include "archive/rewrite_journal.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "support/file_io.h"
#include "support/folders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMsgHotJournal =
    "游戏数据上次写入时被中断，需要先恢复，但另一个 Typekiln 正在使用这个游戏文件夹，请等它完成。";

std::string Bare(const std::string& folder) {
    std::string bare = folder;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    return bare;
}

// Working folders are the tool's own and rebuilt by every job: a link or a
// file in their place goes (the link itself, never what it points to).
Status RemoveLeftoverWorkingFolders(const std::string& gameFolder) {
    for (const char* name : {TEMP_FONT_FOLDER, PLUGIN_FOLDER, RESTORE_WORK_FOLDER}) {
        std::string path = Bare(gameFolder + name);
        std::error_code ec;
        fs::file_status status = fs::symlink_status(PathFromText(path), ec);
        if (status.type() == fs::file_type::not_found) continue;
        if (status.type() == fs::file_type::regular) {
            fs::remove(PathFromText(path), ec);
            if (ec)
                return Status::Fail(ErrorKind::kIo,
                                    "无法删除 " + path + "（" + ec.message() + "）");
            continue;
        }
        TK_RETURN_IF_ERROR(DeleteFolderTree(path).WithContext("无法清理上次留下的临时文件夹"));
    }
    return Status::Success();
}

// A journal that was set aside leaves the archive as it is; reading it or
// putting the original font back may still help the player.
Status ToleratingSetAside(Status recovered, RecoveryOutcome recovery) {
    if (!recovered.ok() && recovery == RecoveryOutcome::kJournalSetAside) return Status::Success();
    return recovered;
}

}  // namespace

Status CheckOwnFoldersAreReal(const std::string& gameFolder) {
    std::string backup = Bare(gameFolder + BACKUP_FOLDER);
    std::error_code ec;
    fs::file_status status = fs::symlink_status(PathFromText(backup), ec);
    if (status.type() == fs::file_type::symlink)
        return Status::Fail(ErrorKind::kRefused,
                            "备份文件夹 " + backup +
                                " 是一个链接，可能指向游戏文件夹以外，Typekiln 不会使用它；"
                                "请把它换成普通文件夹后再试");
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory)
        return Status::Fail(ErrorKind::kRefused, backup + " 不是文件夹，请移走它后再试");
    return Status::Success();
}

Status OpenGameFolderForWriting(const std::string& gameFolder, FolderLock& lock,
                                RecoveryOutcome& recovery, FolderWrite purpose) {
    recovery = RecoveryOutcome::kNothingToDo;
    std::error_code ec;
    if (!fs::is_directory(PathFromText(gameFolder), ec))
        return Status::Fail(ErrorKind::kNotFound, "找不到游戏文件夹：" + gameFolder);
    TK_RETURN_IF_ERROR(lock.TryLock(gameFolder, FolderLockMode::kExclusive));
    Status status = CheckOwnFoldersAreReal(gameFolder);
    if (status.ok()) {
        status = RecoverInterruptedRewrite(gameFolder, SystemFileOps(), recovery);
        if (purpose == FolderWrite::kRepair) status = ToleratingSetAside(status, recovery);
    }
    if (status.ok()) status = RemoveLeftoverWorkingFolders(gameFolder);
    if (!status.ok()) lock.Unlock();
    return status;
}

Status RecoverGameFolderAtStart(const std::string& gameFolder, RecoveryOutcome& recovery) {
    FolderLock lock;
    return OpenGameFolderForWriting(gameFolder, lock, recovery);
}

Status OpenGameFolderForReading(const std::string& gameFolder, FolderLock& lock,
                                RecoveryOutcome& recovery) {
    recovery = RecoveryOutcome::kNothingToDo;
    std::error_code ec;
    if (!fs::is_directory(PathFromText(gameFolder), ec))
        return Status::Fail(ErrorKind::kNotFound, "找不到游戏文件夹：" + gameFolder);
    std::string journal = gameFolder + JOURNAL_FILE_NAME;
    if (fs::exists(fs::symlink_status(PathFromText(journal), ec))) {
        // Someone may be writing right now: only the one who holds the folder
        // alone may decide that the journal was left by a crash.
        Status exclusive = lock.TryLock(gameFolder, FolderLockMode::kExclusive);
        if (exclusive.ok() && lock.Held()) {
            Status recovered = ToleratingSetAside(
                RecoverInterruptedRewrite(gameFolder, SystemFileOps(), recovery), recovery);
            if (!recovered.ok()) {
                lock.Unlock();
                return recovered;
            }
            return lock.ChangeMode(FolderLockMode::kShared);
        }
        if (!exclusive.ok() && exclusive.kind() != ErrorKind::kBusy) return exclusive;
    }
    TK_RETURN_IF_ERROR(lock.TryLock(gameFolder, FolderLockMode::kShared));
    // Holding the folder shared, no writer is at work: a journal now is one
    // left by a crash, and rolling it back must wait for the other readers.
    if (fs::exists(fs::symlink_status(PathFromText(journal), ec))) {
        lock.Unlock();
        return Status::Fail(ErrorKind::kBusy, kMsgHotJournal);
    }
    if (recovery == RecoveryOutcome::kNothingToDo &&
        fs::exists(fs::symlink_status(PathFromText(gameFolder + JOURNAL_SET_ASIDE_NAME), ec)))
        recovery = RecoveryOutcome::kJournalSetAside;
    return Status::Success();
}
