#include "archive/rewrite_recovery.h"

#include "archive/rewrite_journal.h"

std::string RecoveryMessage(RecoveryOutcome outcome) {
    switch (outcome) {
        case RecoveryOutcome::kRolledBack:
            return "上次写入游戏数据时被中断，已将数据文件恢复到写入前的状态。";
        default:
            return std::string();
    }
}

Status RecoverInterruptedRewrite(const std::string& gameFolder, FileOps& ops,
                                 RecoveryOutcome& outcome) {
    outcome = RecoveryOutcome::kNothingToDo;
    std::string journalPath = gameFolder + JOURNAL_FILE_NAME;
    if (ops.Exists(journalPath)) {
        Bytes bytes;
        RewriteJournal journal;
        // A journal we cannot read may still be good: keep it for a later try.
        TK_RETURN_IF_ERROR(ops.ReadFile(journalPath, bytes).WithContext("无法读取恢复记录"));
        if (DecodeJournal(bytes, journal).ok()) {
            Status rolled = RollBackFromJournal(gameFolder, journal, ops);
            if (!rolled.ok()) return rolled.WithContext("无法恢复被中断的游戏数据写入");
            outcome = RecoveryOutcome::kRolledBack;
        } else {
            outcome = RecoveryOutcome::kDiscardedJournal;
        }
        TK_RETURN_IF_ERROR(ops.Remove(journalPath));
        TK_RETURN_IF_ERROR(ops.SyncFolder(gameFolder));
    }
    // The temporary index of an interrupted rewrite is never the real one.
    TK_RETURN_IF_ERROR(ops.Remove(gameFolder + "DATA0.TRW" + INDEX_TEMP_SUFFIX));
    return ops.RemoveFolderTree(gameFolder + STAGING_FOLDER_NAME);
}
