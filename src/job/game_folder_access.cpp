#include "job/game_folder_access.h"

#include <filesystem>

#include "archive/archive_format.h"
#include "archive/rewrite_journal.h"
#include "job/font_backup.h"
#include "job/game_folder_layout.h"
#include "job/working_files_record.h"
#include "support/file_io.h"
#include "support/path_text.h"

namespace {

constexpr const char* kMsgHotJournal =
    "游戏数据上次写入时被中断，需要先恢复，但另一个 Typekiln 正在使用这个游戏文件夹，请等它完成。";

std::string Bare(const std::string& folder) {
    return WithoutFinalSeparators(folder);
}

bool IsRegularFile(FileOps& ops, const std::string& path) {
    std::uint64_t size = 0;
    return !ops.IsLink(path) && ops.FileSize(path, size).ok();
}

// A folder (or anything else that is neither a file nor a link) at `path`.
bool IsFolder(FileOps& ops, const std::string& path) {
    return ops.Exists(path) && !ops.IsLink(path) && !IsRegularFile(ops, path);
}

Status CheckGameFolder(const std::string& gameFolder, FileOps& ops) {
    if (!IsFolder(ops, Bare(gameFolder)))
        return Status::Fail(ErrorKind::kNotFound, "找不到游戏文件夹：" + gameFolder);
    return Status::Success();
}

// Whether `path` is the same file as one of `inputs`: the file itself, not
// its spelling, so that no case, link or "./" makes a difference.
bool IsInput(const std::string& path, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (std::filesystem::equivalent(PathFromText(path), PathFromText(input), ec) && !ec)
            return true;
    }
    return false;
}

}  // namespace

Status RemoveWorkingFolders(const std::string& gameFolder, FileOps& ops,
                            const std::vector<std::string>& inputs) {
    // Only folders: a link or a file of that name is not the tool's (a job
    // that keeps its work refuses it), and what it leads to is never touched.
    // In TEMPFONT/ only what the tool's record lists and is still as the
    // tool wrote it: a modder keeps sheets there under the job's own names.
    for (const char* name : {TEMP_FONT_FOLDER, PLUGIN_FOLDER}) {
        std::string path = Bare(gameFolder + name);
        if (!IsFolder(ops, path)) continue;
        const bool work = name == std::string(TEMP_FONT_FOLDER);
        CWorkingFilesRecord record;
        if (work) record.Read(path + "/", ops);
        auto own = [&](const std::string& file) {
            return work &&
                   (record.HoldsUnchanged(path + "/", file, ops) ||
                    record.HoldsPartOf(path + "/", file, ops)) &&
                   !IsInput(path + "/" + file, inputs);
        };
        TK_RETURN_IF_ERROR(
            RemoveOwnFiles(path, own, ops).WithContext("无法清理上次留下的临时文件夹"));
        // The record last: a clean-up cut short leaves the rest recorded.
        if (record.Present())
            TK_RETURN_IF_ERROR(
                RemoveOwnFiles(
                    path, [](const std::string& file) { return file == WORKING_FILES_RECORD_NAME; },
                    ops)
                    .WithContext("无法清理上次留下的临时文件夹"));
    }
    return Status::Success();
}

namespace {

// A journal that was set aside leaves the archive as it is; reading it or
// putting the original font back may still help the player.
Status ToleratingSetAside(Status recovered, RecoveryOutcome recovery) {
    if (!recovered.ok() && recovery == RecoveryOutcome::kJournalSetAside) return Status::Success();
    return recovered;
}

}  // namespace

Status CheckOwnFoldersAreReal(const std::string& gameFolder, FileOps& ops) {
    std::string backup = Bare(gameFolder + BACKUP_FOLDER);
    if (ops.IsLink(backup))
        return Status::Fail(ErrorKind::kRefused,
                            "备份文件夹 " + backup +
                                " 是一个链接，可能指向游戏文件夹以外，Typekiln 不会使用它；"
                                "请把它换成普通文件夹后再试");
    if (IsRegularFile(ops, backup))
        return Status::Fail(ErrorKind::kRefused, backup + " 不是文件夹，请移走它后再试");
    return Status::Success();
}

Status OpenGameFolderForWriting(const std::string& gameFolder, FolderLock& lock,
                                RecoveryOutcome& recovery, FolderWrite purpose, FileOps& ops,
                                RecordSettling* settled, const std::vector<std::string>& inputs) {
    recovery = RecoveryOutcome::kNothingToDo;
    RecordSettling settling = RecordSettling::kNothing;
    if (settled) *settled = settling;
    TK_RETURN_IF_ERROR(CheckGameFolder(gameFolder, ops));
    TK_RETURN_IF_ERROR(lock.TryLock(gameFolder, FolderLockMode::kExclusive));
    Status status = CheckOwnFoldersAreReal(gameFolder, ops);
    if (status.ok()) {
        status = RecoverInterruptedRewrite(gameFolder, ops, recovery);
        if (purpose == FolderWrite::kRepair) status = ToleratingSetAside(status, recovery);
    }
    if (status.ok()) status = SettleRestoreRecord(gameFolder, ops, settling);
    if (settled) *settled = settling;
    if (status.ok())
        status =
            TidyBackupFolder(gameFolder, ops).WithContext("无法清理备份文件夹里上次留下的临时文件");
    if (status.ok()) status = RemoveWorkingFolders(gameFolder, ops, inputs);
    if (!status.ok()) lock.Unlock();
    return status;
}

Status RecoverGameFolderAtStart(const std::string& gameFolder, RecoveryOutcome& recovery,
                                FileOps& ops) {
    FolderLock lock;
    return OpenGameFolderForWriting(gameFolder, lock, recovery, FolderWrite::kNewFont, ops);
}

Status OpenGameFolderForReading(const std::string& gameFolder, FolderLock& lock,
                                RecoveryOutcome& recovery, FileOps& ops) {
    recovery = RecoveryOutcome::kNothingToDo;
    TK_RETURN_IF_ERROR(CheckGameFolder(gameFolder, ops));
    std::string journal = gameFolder + JOURNAL_FILE_NAME;
    if (ops.Exists(journal) || ops.IsLink(journal)) {
        // Someone may be writing right now: only the one who holds the folder
        // alone may decide that the journal was left by a crash.
        Status exclusive = lock.TryLock(gameFolder, FolderLockMode::kExclusive);
        if (exclusive.ok() && lock.Held()) {
            Status recovered =
                ToleratingSetAside(RecoverInterruptedRewrite(gameFolder, ops, recovery), recovery);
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
    if (ops.Exists(journal) || ops.IsLink(journal)) {
        lock.Unlock();
        return Status::Fail(ErrorKind::kBusy, kMsgHotJournal);
    }
    if (recovery == RecoveryOutcome::kNothingToDo &&
        (ops.Exists(gameFolder + JOURNAL_SET_ASIDE_NAME) ||
         ops.IsLink(gameFolder + JOURNAL_SET_ASIDE_NAME)))
        recovery = RecoveryOutcome::kJournalSetAside;
    return Status::Success();
}
