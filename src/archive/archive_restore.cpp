#include "archive/archive_restore.h"

#include <algorithm>

namespace {

// The journal of the state now, which a failure or the next start puts
// back. It holds every byte that is not zero from each tail on, so a package
// the restore has already cut can be given its bytes back.
Status DescribeCurrentState(const std::string& gameFolder, const RewriteJournal& target,
                            const std::string& targetBytesFile, FileOps& ops,
                            RewriteJournal& current) {
    current = RewriteJournal();
    current.strIndexFile = target.strIndexFile;
    Bytes index;
    TK_RETURN_IF_ERROR(ops.ReadFile(gameFolder + target.strIndexFile, index));
    current.indexImage = SharedBytes(std::move(index));
    if (current.indexImage.size() != target.IndexLength())
        return Status::Fail(ErrorKind::kRefused, "索引文件 " + target.strIndexFile +
                                                     " 的长度与恢复记录不符，无法逐字节恢复");
    current.nNewIndexLength = target.IndexLength();
    TK_RETURN_IF_ERROR(JournalIndexCrc(target, targetBytesFile, ops, current.nNewIndexCrc));
    for (const JournalPackage& p : target.packages) {
        JournalPackage now;
        now.nPackage = p.nPackage;
        now.strFile = p.strFile;
        std::string path = gameFolder + p.strFile;
        TK_RETURN_IF_ERROR(ops.FileSize(path, now.nOriginalLength));
        if (now.nOriginalLength < p.nTailOffset)
            return Status::Fail(ErrorKind::kRefused,
                                "数据文件 " + p.strFile + " 比恢复记录所知的短，无法逐字节恢复");
        now.nTailOffset = p.nTailOffset;
        now.nFinalLength = p.nOriginalLength;
        TK_RETURN_IF_ERROR(
            FindNonZeroExtents(path, now.nTailOffset, now.nOriginalLength, ops, now.extents));
        current.packages.push_back(std::move(now));
    }
    return Status::Success();
}

// Packages first (grown, written, cut), then the index; the journal's
// removal afterwards is the commit. A package already as the target has it
// is only read: never opened for writing nor flushed, so one that is a link
// (moved to another disk) or read-only, and that no run changed, does not
// stand in the restore's way.
Status WriteTarget(const std::string& gameFolder, const RewriteJournal& target,
                   const std::string& targetBytesFile, FileOps& ops) {
    for (const JournalPackage& p : target.packages) {
        std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        bool changed = false;
        if (length < p.nOriginalLength) {
            TK_RETURN_IF_ERROR(ops.Truncate(path, p.nOriginalLength));
            changed = true;
        }
        TK_RETURN_IF_ERROR(WritePackageRange(path, p, targetBytesFile, ops, changed));
        if (length > p.nOriginalLength) {
            JournalPackage zeros;  // no extents: all zero up to the length now
            zeros.nTailOffset = p.nOriginalLength;
            zeros.nOriginalLength = length;
            TK_RETURN_IF_ERROR(WritePackageRange(path, zeros, std::string(), ops, changed));
        }
        if (changed) TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return PutOriginalIndexBack(gameFolder + target.strIndexFile, target, targetBytesFile, ops);
}

}  // namespace

Status RewriteArchiveTo(const std::string& gameFolder, const RewriteJournal& target,
                        const std::string& targetBytesFile, FileOps& ops) {
    std::string journalPath = gameFolder + JOURNAL_FILE_NAME;
    if (ops.Exists(journalPath))
        return Status::Fail(ErrorKind::kBusy, "游戏文件夹里还有一份上次写入的恢复记录（" +
                                                  journalPath +
                                                  "），请先重新启动本工具让它恢复游戏数据");
    RewriteJournal current;
    TK_RETURN_IF_ERROR(DescribeCurrentState(gameFolder, target, targetBytesFile, ops, current));
    auto currentBytes = [&](const JournalPackage& p, std::uint64_t offset,
                            std::span<std::uint8_t> out) {
        return ops.ReadAt(gameFolder + p.strFile, offset, out);
    };
    Status journaled = WriteJournalFile(journalPath, current, currentBytes, ops);
    if (!journaled.ok()) {
        (void)ops.Remove(journalPath + INDEX_TEMP_SUFFIX);
        (void)ops.Remove(journalPath);
        return journaled.WithContext("恢复游戏数据失败，游戏数据未改动");
    }

    Status written = WriteTarget(gameFolder, target, targetBytesFile, ops);
    if (written.ok()) written = ops.Remove(journalPath);  // the commit
    if (written.ok()) {
        // Should the removal not reach the disk, a crash brings the journal
        // back and the next start rolls back to the state before, whole: so
        // nothing that counts on the restore may follow until it has.
        Status finished = ops.SyncFolder(gameFolder);
        if (finished.ok())
            finished = CutZeroTailsAfterRestore(gameFolder, target, targetBytesFile, ops);
        return finished.WithContext("游戏数据已恢复，但收尾没有完成，下次启动本工具时会自动完成");
    }

    bool changed = false;
    Status undone = RollBackFromJournal(gameFolder, current, journalPath, ops, changed);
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

Status CutZeroTailsAfterRestore(const std::string& gameFolder, const RewriteJournal& target,
                                const std::string& targetBytesFile, FileOps& ops) {
    IndexFileState index;
    if (!ReadIndexFileState(gameFolder + target.strIndexFile, target, targetBytesFile, ops, index)
             .ok() ||
        !index.bOriginal)
        return Status::Success();
    for (const JournalPackage& p : target.packages) {
        std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        if (length <= p.nOriginalLength) continue;
        std::vector<JournalExtent> data;
        TK_RETURN_IF_ERROR(FindNonZeroExtents(path, p.nOriginalLength, length, ops, data));
        if (!data.empty()) continue;
        TK_RETURN_IF_ERROR(ops.Truncate(path, p.nOriginalLength));
        TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return Status::Success();
}
