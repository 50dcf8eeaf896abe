#include "job/font_restore.h"

#include <ctime>

#include "archive/archive_format.h"
#include "archive/archive_restore.h"
#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "job/game_folder_access.h"
#include "job/restore_record.h"

namespace {

// What the archive's font entry is now, next to `record` (the folder's record by default).
FontEntryOrigin FontEntryOriginNow(const std::string& gameFolder, FileOps& ops,
                                   const RestoreRecord* known = nullptr) {
    RestoreRecord read;
    if (!known && !ReadRestoreRecord(gameFolder, read, ops).ok()) return FontEntryOrigin::kUnknown;
    CGameArchive archive;
    Bytes entry;
    if (!archive.OpenIndex(IndexPathOf(gameFolder), ops).ok() ||
        !archive.ExtractFontEntry(entry, ops).ok())
        return FontEntryOrigin::kUnknown;
    return FontEntryOriginOf(gameFolder, entry, archive.ByteOrder(), known ? *known : read, ops);
}

Status Cancelled() {
    return Status::Fail(ErrorKind::kCancelled, JOB_CANCELLED_MESSAGE);
}

// The archive is the original by now: a backup left half removed says so,
// and the next start removes the rest (the record, if it is still there,
// finds the archive restored; an empty folder goes).
Status BackupRemovedAfterRestore(Status removed) {
    return removed.WithContext("游戏数据已恢复，但收尾没有完成，下次启动本工具时会自动完成");
}

Status RestoreExactly(const std::string& gameFolder, RestoreReport& report, CancelToken* cancel,
                      FileOps& ops) {
    RestoreRecord record;
    Status read = ReadRestoreRecord(gameFolder, record, ops);
    if (!read.ok() && read.kind() != ErrorKind::kNotFound) return read;
    if (!read.ok() && ArchiveHoldsTheBackedUpFont(gameFolder, ops)) {
        // A first run stopped between its backup and its record: it had not
        // changed the archive yet.
        report.bWasAlreadyOriginal = true;
        return BackupRemovedAfterRestore(RemoveBackup(gameFolder, ops));
    }
    if (!read.ok() || !record.bExact)
        return Status::Fail(ErrorKind::kRefused, RESTORE_NO_RECORD_MESSAGE);
    // A restore that stopped just after its commit left zeros to cut.
    TK_RETURN_IF_ERROR(
        CutZeroTailsAfterRestore(gameFolder, record.original, record.strBytesFile, ops));
    ArchiveFingerprint now;
    TK_RETURN_IF_ERROR(TakeFingerprint(gameFolder, record, ops, now));
    ArchiveFingerprint original;
    TK_RETURN_IF_ERROR(OriginalFingerprint(record, ops, original));
    if (now == original) {
        // Put back already (a restore that stopped before removing the backup).
        report.bWasAlreadyOriginal = true;
        return BackupRemovedAfterRestore(RemoveBackup(gameFolder, ops));
    }
    if (!(now == record.last)) return Status::Fail(ErrorKind::kRefused, RESTORE_CHANGED_MESSAGE);
    if (cancel && !cancel->BeginPointOfNoReturn()) return Cancelled();
    TK_RETURN_IF_ERROR(RewriteArchiveTo(gameFolder, record.original, record.strBytesFile, ops));
    return BackupRemovedAfterRestore(RemoveBackup(gameFolder, ops));
}

// Compares no fingerprints, so it also serves an archive that was changed after Typekiln's last
// write.
Status RestoreFontEntry(const std::string& gameFolder, CancelToken* cancel, FileOps& ops) {
    ReplacementEntries original;
    TK_RETURN_IF_ERROR(
        ops.ReadFile(gameFolder + BACKUP_FOLDER + BACKUP_ENTRY_FILE, original[FONT_ENTRY_INDEX]));
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.OpenIndex(IndexPathOf(gameFolder), ops));
    // Entries count from 0: with 1050 entries the last is 1049, so at least 1051 are needed.
    if (archive.ReadEntryCount() <= FONT_ENTRY_INDEX) return Status::Fail("索引中没有第1050项");
    if (cancel && !cancel->BeginPointOfNoReturn()) return Cancelled();
    // The archive is then as Typekiln wrote it, with the game's own font entry.
    return RewriteKeepingRecord(gameFolder, archive, original, false, std::string(), ops);
}

}  // namespace

Status RestoreGame(const std::string& gameFolder, RestoreMode mode, RestoreReport& report,
                   CancelToken* cancel, FileOps& ops) {
    report = RestoreReport();
    FolderLock lock;
    RecordSettling settled = RecordSettling::kNothing;
    TK_RETURN_IF_ERROR(OpenGameFolderForWriting(gameFolder, lock, report.recovery,
                                                FolderWrite::kRepair, ops, &settled));
    // A restore that had committed was finished by the start: the archive is the original.
    if (settled == RecordSettling::kRestoreFinished) {
        report.bWasAlreadyOriginal = true;
        return Status::Success();
    }
    if (cancel && cancel->CancelRequested()) return Cancelled();
    if (!BackupExists(gameFolder, ops)) {
        std::string problem = BackupProblem(gameFolder, ops);
        if (!problem.empty())
            return Status::Fail(ErrorKind::kRefused, problem + "，无法恢复，游戏数据未改动");
        return Status::Fail(ErrorKind::kNotFound, RESTORE_NO_BACKUP_MESSAGE);
    }
    // The backup is of the version the game had before its update: written
    // into this one, it would throw away the font the update brought.
    if (FontEntryOriginNow(gameFolder, ops) == FontEntryOrigin::kNewOriginal)
        return Status::Fail(ErrorKind::kRefused, RESTORE_OTHER_VERSION_MESSAGE);
    if (mode == RestoreMode::kExact) return RestoreExactly(gameFolder, report, cancel, ops);
    return RestoreFontEntry(gameFolder, cancel, ops);
}

Status DescribeHeldGameFolder(const std::string& gameFolder, GameFolderState& state, FileOps& ops) {
    state = GameFolderState();
    TK_RETURN_IF_ERROR(CheckOwnFoldersAreReal(gameFolder, ops));
    if (!BackupExists(gameFolder, ops)) {
        state.strBackupProblem = BackupProblem(gameFolder, ops);
        if (!state.strBackupProblem.empty()) state.strBackupFolder = gameFolder + BACKUP_FOLDER;
        return Status::Success();
    }
    state.bFontBackup = true;
    state.strBackupFolder = gameFolder + BACKUP_FOLDER;
    // The record as the next writing start leaves it: after a stop between
    // a commit and its record's rename, the one of the archive on disk.
    RestoreRecord record;
    Status read = ReadRecordTheNextStartKeeps(gameFolder, record, ops);
    if (!read.ok()) {
        // A backup from before the record existed: ours, but nothing to compare with.
        state.state = GameFontState::kMadeByTypekiln;
        return read.kind() == ErrorKind::kNotFound ? Status::Success() : read;
    }
    std::uint64_t size = 0;
    (void)ops.FileSize(record.strBytesFile, size);
    state.nRecordBytes = size;
    state.strFace = record.strFace;
    state.nWrittenAt = record.nWrittenAt;
    ArchiveFingerprint now;
    TK_RETURN_IF_ERROR(TakeFingerprint(gameFolder, record, ops, now));
    if (now == record.last) {
        state.state = GameFontState::kMadeByTypekiln;
        state.bExactRestore = record.bExact;
    } else if (ArchiveFingerprint original; record.bExact &&
                                            OriginalFingerprint(record, ops, original).ok() &&
                                            now == original) {
        state.state = GameFontState::kOriginal;
        state.bExactRestore = true;  // only the backup is left to remove
    } else if (FontEntryOriginNow(gameFolder, ops, &record) == FontEntryOrigin::kNewOriginal) {
        state.state = GameFontState::kGameUpdatedFont;
    } else {
        state.state = GameFontState::kChangedElsewhere;
    }
    return Status::Success();
}

Status DescribeGameFolder(const std::string& gameFolder, GameFolderState& state, FileOps& ops) {
    FolderLock lock;
    TK_RETURN_IF_ERROR(lock.TryLock(gameFolder, FolderLockMode::kShared));
    return DescribeHeldGameFolder(gameFolder, state, ops);
}

std::string GameFolderStateText(const GameFolderState& state) {
    switch (state.state) {
        case GameFontState::kOriginal:
            if (!state.strBackupProblem.empty())
                return state.strBackupProblem + "，无法判断游戏数据是否是原样，也无法还原";
            if (state.bFontBackup) return "游戏数据是原样的（还留有备份，可以删除）";
            return "游戏原来的字库";
        case GameFontState::kMadeByTypekiln: {
            // Without a record (nRecordBytes 0) the face is not known either.
            std::string text = !state.strFace.empty() ? "Typekiln 制作的字库：" + state.strFace
                               : state.nRecordBytes > 0 ? "Typekiln 写回的游戏原字库"
                                                        : "Typekiln 制作的字库";
            if (state.nWrittenAt > 0) {
                std::time_t when = std::time_t(state.nWrittenAt);
                std::tm local{};
                char date[32] = {};
#if defined(_WIN32)
                bool converted = localtime_s(&local, &when) == 0;
#else
                bool converted = localtime_r(&when, &local) != nullptr;
#endif
                if (converted && std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local) > 0)
                    text += std::string("（") + date + "）";
            }
            text += state.bExactRestore ? "，有备份，可以完整还原" : "，有备份，可以还原原字库";
            return text;
        }
        case GameFontState::kChangedElsewhere:
            return "游戏数据在 Typekiln 上次写入之后被改动过，只能还原原字库";
        case GameFontState::kGameUpdatedFont:
            return "游戏更新了字库：现在的字库是这个版本原来的字库，备份的是另一个版本的字库，"
                   "不会写入；下次制作字库时会先把现在的字库备份";
    }
    return std::string();
}
