#include "archive/archive_restore.h"

#include <algorithm>

Status RewriteArchiveTo(const std::string& gameFolder, const RewriteJournal& target, FileOps& ops) {
    // The state as it is now: what a failure or the next start puts back.
    RewriteJournal current;
    current.strIndexFile = target.strIndexFile;
    TK_RETURN_IF_ERROR(ops.ReadFile(gameFolder + target.strIndexFile, current.indexImage));
    for (const JournalPackage& p : target.packages) {
        if (p.tail.size() != p.nOriginalLength - std::min(p.nTailOffset, p.nOriginalLength))
            return Status::Fail(ErrorKind::kCorrupt, "恢复记录已损坏（" + p.strFile + "）");
        JournalPackage now;
        now.strFile = p.strFile;
        TK_RETURN_IF_ERROR(ops.FileSize(gameFolder + p.strFile, now.nOriginalLength));
        if (now.nOriginalLength < p.nTailOffset)
            return Status::Fail(ErrorKind::kRefused,
                                "数据文件 " + p.strFile + " 比恢复记录所知的短，无法逐字节恢复");
        now.nTailOffset = p.nTailOffset;
        now.tail.resize(now.nOriginalLength - now.nTailOffset);
        if (!now.tail.empty())
            TK_RETURN_IF_ERROR(ops.ReadAt(gameFolder + p.strFile, now.nTailOffset, now.tail));
        current.packages.push_back(std::move(now));
    }

    std::string journalPath = gameFolder + JOURNAL_FILE_NAME;
    Status journaled = ops.WriteFile(journalPath, EncodeJournal(current));
    if (journaled.ok()) journaled = ops.SyncFile(journalPath);
    if (journaled.ok()) journaled = ops.SyncFolder(gameFolder);
    if (!journaled.ok()) {
        (void)ops.Remove(journalPath);
        return journaled.WithContext("恢复游戏数据失败，游戏数据未改动");
    }

    Status written = RollBackFromJournal(gameFolder, target, ops);
    if (written.ok()) written = ops.Remove(journalPath);  // the commit
    if (written.ok()) written = ops.SyncFolder(gameFolder);
    if (written.ok()) return Status::Success();

    Status undone = RollBackFromJournal(gameFolder, current, ops);
    if (undone.ok()) undone = ops.Remove(journalPath);
    if (undone.ok()) undone = ops.SyncFolder(gameFolder);
    if (!undone.ok()) {
        return Status::Fail(written.kind(),
                            "恢复游戏数据失败（" + written.message() + "），退回也失败了（" +
                                undone.message() +
                                "）。请先不要启动游戏，再次运行本工具会自动把游戏数据退回原状。");
    }
    return written.WithContext("恢复游戏数据失败，游戏数据未改动");
}
