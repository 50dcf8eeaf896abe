#include "archive/rewrite_recovery.h"

#include "archive/archive_format.h"
#include "archive/entry_names.h"
#include "archive/file_ops.h"
#include "archive/journal_rollback.h"
#include "archive/rewrite_journal.h"

namespace {

Status SetAsideFailure(const std::string& gameFolder, const std::string& why) {
    return Status::Fail(
        ErrorKind::kCorrupt,
        "发现一份无法使用的恢复记录（" + why + "），已改名为 " + gameFolder +
            JOURNAL_SET_ASIDE_NAME +
            " 保留。上次写入游戏数据可能没有完成，游戏数据可能已损坏：请用游戏自带的文件校验功能修"
            "复。修复后删除这个文件，本工具才会再写入游戏数据。");
}

// Leftovers that are never the real thing; removed only when present, so
// that read-only media need no write at all.
Status RemoveLeftovers(const std::string& gameFolder, const std::string& indexFile, FileOps& ops) {
    // Both names belong to files that were never renamed into place, so removing them loses no
    // finished index or journal.
    for (const std::string& path : {gameFolder + indexFile + INDEX_TEMP_SUFFIX,
                                    gameFolder + JOURNAL_FILE_NAME + INDEX_TEMP_SUFFIX}) {
        if (ops.Exists(path)) TK_RETURN_IF_ERROR(ops.Remove(path));
    }
    // The staged entries alone: the folder goes only when nothing else is in it.
    return RemoveOwnFiles(gameFolder + STAGING_FOLDER_NAME, IsEntryBinName, ops);
}

}  // namespace

std::string RecoveryMessage(RecoveryOutcome outcome) {
    switch (outcome) {
        case RecoveryOutcome::kRolledBack:
            return "上次写入游戏数据时被中断，已将数据文件恢复到写入前的状态。";
        case RecoveryOutcome::kJournalSetAside:
            return std::string("警告：游戏文件夹里有一份无法使用的恢复记录（") +
                   JOURNAL_SET_ASIDE_NAME +
                   "），上次写入游戏数据可能没有完成，游戏数据可能已损坏。请用游戏自带的文件校验"
                   "功能修复；修复后删除这个文件，本工具才会再写入新的字库。";
        default:
            return std::string();
    }
}

Status RecoverInterruptedRewrite(const std::string& gameFolder, FileOps& ops,
                                 RecoveryOutcome& outcome) {
    outcome = RecoveryOutcome::kNothingToDo;
    std::string journalPath = gameFolder + JOURNAL_FILE_NAME;
    std::string setAside = gameFolder + JOURNAL_SET_ASIDE_NAME;
    std::string indexFile = INDEX_FILE_NAME;
    if (ops.Exists(journalPath)) {
        RewriteJournal journal;
        Status decoded = DecodeJournalFile(journalPath, ops, journal);
        // A journal we cannot read at all may still be good: keep it for a later try.
        if (!decoded.ok() && decoded.kind() != ErrorKind::kCorrupt)
            return decoded.WithContext("无法读取恢复记录");
        Status fits = decoded.ok()
                          ? CheckJournalMatchesFolder(gameFolder, journal, journalPath, ops)
                          : decoded;
        if (!fits.ok()) {
            // Never applied, never lost: the player may need it to see what happened.
            std::string keep = setAside;
            for (int n = 2; ops.Exists(keep); ++n) keep = setAside + "." + std::to_string(n);
            TK_RETURN_IF_ERROR(ops.Rename(journalPath, keep));
            TK_RETURN_IF_ERROR(ops.SyncFolder(gameFolder));
            outcome = RecoveryOutcome::kJournalSetAside;
            return SetAsideFailure(gameFolder, fits.message());
        }
        IndexFileState index;
        if (ReadIndexFileState(gameFolder + journal.strIndexFile, journal, journalPath, ops, index)
                .ok() &&
            FinishesFrom(index, journal)) {
            // Its packages held their new bytes, flushed, before that index
            // was written; undoing it would write under an index the game reads.
            Status finished = FinishBridgedRewrite(gameFolder, journal, ops);
            if (!finished.ok()) return finished.WithContext("无法完成被中断的游戏数据写入");
            outcome = RecoveryOutcome::kFinished;
        } else {
            bool changed = false;
            Status rolled = RollBackFromJournal(gameFolder, journal, journalPath, ops, changed);
            if (!rolled.ok()) return rolled.WithContext("无法恢复被中断的游戏数据写入");
            outcome = changed ? RecoveryOutcome::kRolledBack : RecoveryOutcome::kDiscardedJournal;
        }
        TK_RETURN_IF_ERROR(ops.Remove(journalPath));
        TK_RETURN_IF_ERROR(ops.SyncFolder(gameFolder));
        indexFile = journal.strIndexFile;
    }
    TK_RETURN_IF_ERROR(RemoveLeftovers(gameFolder, indexFile, ops));
    if (ops.Exists(setAside)) {
        if (outcome == RecoveryOutcome::kNothingToDo) outcome = RecoveryOutcome::kJournalSetAside;
        return SetAsideFailure(gameFolder, "上次已发现");
    }
    return Status::Success();
}
