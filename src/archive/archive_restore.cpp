#include "archive/archive_restore.h"

#include <algorithm>

#include "archive/archive_format.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "archive/journal_rollback.h"
#include "support/path_case.h"

namespace {

constexpr std::uint64_t kAlignment = 16;

// An entry of the earlier state whose bytes lie where the restore writes:
// while they are written the game reads a copy past the package's end.
struct BridgeCopy {
    std::size_t nPackage = 0;  // in target.packages
    std::uint64_t nFrom = 0;   // its place in the earlier state
    std::uint64_t nLength = 0;
    std::uint64_t nAt = 0;  // the copy's place
};

// The index the game reads while the packages are put back: the earlier
// state's, with every entry whose bytes are about to be written pointed at
// its copy past the package's end (past both the package as it is now and
// as it was). Fills `copies` and each package's longest length.
Status PlanBridge(const std::string& gameFolder, const RewriteJournal& target,
                  const std::string& targetBytesFile, FileOps& ops, RewriteJournal& current,
                  Bytes& bridge, std::vector<BridgeCopy>& copies) {
    copies.clear();
    bridge.resize(std::size_t(target.IndexLength()));
    TK_RETURN_IF_ERROR(ReadJournalIndex(target, targetBytesFile, ops, 0, bridge));
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.LoadIndexImage(gameFolder + target.strIndexFile, ByteSpan(bridge)));
    const ArchiveByteOrder order = archive.ByteOrder();
    for (std::size_t i = 0; i < target.packages.size(); ++i) {
        const JournalPackage& p = target.packages[i];
        JournalPackage& now = current.packages[i];
        std::uint64_t cursor =
            RoundUp(std::max(p.nOriginalLength, now.nOriginalLength), kAlignment);
        for (int package = 0; package < archive.PackageCount(); ++package) {
            if (!SameIgnoringAsciiCase(PackageNameFor(target.strIndexFile, package), p.strFile))
                continue;
            const std::uint32_t first = archive.FirstEntryOf(package);
            for (std::uint32_t n = first; n < first + archive.EntriesInPackage(package); ++n) {
                ArchiveEntry e = archive.Entry(n);
                // An entry that lies where nothing is written, or that the
                // earlier state itself could not hold, is left as it is; so is
                // the entry that marks the package's start.
                if (e.m_nStoredSize == 0 || e.m_nOffset + e.m_nStoredSize <= p.nTailOffset ||
                    e.m_nOffset + e.m_nStoredSize > p.nOriginalLength ||
                    RecordBeginsPackage(n, e) || (n == first && package > 0))
                    continue;
                copies.push_back({i, e.m_nOffset, e.m_nStoredSize, cursor});
                cursor += RoundUp(e.m_nStoredSize, kAlignment);
                e.m_nOffset = copies.back().nAt;
                EncodeIndexRecord(e, order, bridge.data() + IndexRecordPosition(n));
            }
        }
        now.nFinalLength = std::max(now.nFinalLength, cursor);
        now.nNewLength = std::max(p.nOriginalLength, now.nOriginalLength);
    }
    current.bBridge = true;
    current.nBridgeIndexLength = bridge.size();
    current.nBridgeIndexCrc = Crc32(0, bridge);
    return Status::Success();
}

// Copies the earlier state's bytes of one entry to its bridge copy: those
// before the package's tail are as they are now, the rest is the target's.
Status WriteBridgeCopy(const std::string& gameFolder, const RewriteJournal& target,
                       const std::string& targetBytesFile, const BridgeCopy& copy, FileOps& ops) {
    const JournalPackage& p = target.packages[copy.nPackage];
    const std::string path = gameFolder + p.strFile;
    Bytes chunk;
    for (std::uint64_t done = 0; done < copy.nLength;) {
        const std::uint64_t at = copy.nFrom + done;
        std::uint64_t n = std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, copy.nLength - done);
        if (at < p.nTailOffset) n = std::min(n, p.nTailOffset - at);
        chunk.resize(std::size_t(n));
        if (at < p.nTailOffset)
            TK_RETURN_IF_ERROR(ops.ReadAt(path, at, chunk));
        else
            TK_RETURN_IF_ERROR(ReadJournalRange(p, targetBytesFile, ops, at, chunk));
        TK_RETURN_IF_ERROR(ops.WriteAt(path, copy.nAt + done, chunk));
        done += n;
    }
    return Status::Success();
}

// The copies, flushed, then the bridge index (unless the index on disk
// already reads as it does).
Status CommitBridge(const std::string& gameFolder, const RewriteJournal& target,
                    const std::string& targetBytesFile, const RewriteJournal& current,
                    const Bytes& bridge, const std::vector<BridgeCopy>& copies, FileOps& ops) {
    for (std::size_t i = 0; i < target.packages.size(); ++i) {
        bool wrote = false;
        for (const BridgeCopy& copy : copies) {
            if (copy.nPackage != i) continue;
            TK_RETURN_IF_ERROR(WriteBridgeCopy(gameFolder, target, targetBytesFile, copy, ops));
            wrote = true;
        }
        if (wrote) TK_RETURN_IF_ERROR(ops.SyncFile(gameFolder + target.packages[i].strFile));
    }
    if (bridge.size() == current.indexImage.size() &&
        std::equal(bridge.begin(), bridge.end(), current.indexImage.begin()))
        return Status::Success();
    return ReplaceIndexAtomically(gameFolder + target.strIndexFile, bridge, ops);
}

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

// Packages first (grown, written, zeros past the earlier end), then the
// index (unless the bridge already was it); the bridge copies are cut and
// the journal removed after it (the commit). A package already as the target has it
// is only read: never opened for writing nor flushed, so one that is a link
// (moved to another disk) or read-only, and that no run changed, does not
// stand in the restore's way.
Status WriteTarget(const std::string& gameFolder, const RewriteJournal& target,
                   const std::string& targetBytesFile, const RewriteJournal& current,
                   FileOps& ops) {
    for (std::size_t i = 0; i < target.packages.size(); ++i) {
        const JournalPackage& p = target.packages[i];
        // The bridge copies past this length are read by the index on disk.
        const std::uint64_t before = current.packages[i].nOriginalLength;
        std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        bool changed = false;
        if (length < p.nOriginalLength) {
            TK_RETURN_IF_ERROR(ops.Truncate(path, p.nOriginalLength));
            changed = true;
        }
        TK_RETURN_IF_ERROR(WritePackageRange(path, p, targetBytesFile, ops, changed));
        if (before > p.nOriginalLength) {
            JournalPackage zeros;  // no extents: all zero up to the length before the restore
            zeros.nTailOffset = p.nOriginalLength;
            zeros.nOriginalLength = before;
            TK_RETURN_IF_ERROR(WritePackageRange(path, zeros, std::string(), ops, changed));
        }
        if (changed) TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    IndexFileState index;
    const std::string indexPath = gameFolder + target.strIndexFile;
    if (!ReadIndexFileState(indexPath, target, targetBytesFile, ops, index).ok() ||
        !index.bOriginal)
        TK_RETURN_IF_ERROR(PutOriginalIndexBack(indexPath, target, targetBytesFile, ops));
    return Status::Success();
}

bool TargetIndexOnDisk(const std::string& gameFolder, const RewriteJournal& current,
                       const std::string& journalPath, FileOps& ops) {
    IndexFileState state;
    return ReadIndexFileState(gameFolder + current.strIndexFile, current, journalPath, ops, state)
               .ok() &&
           FinishesFrom(state, current);
}

// The index reads no copy any more: cut them off, before the commit and
// never shorter than the package was, so that a rollback needs no room.
Status CutBridgeCopies(const std::string& gameFolder, const RewriteJournal& current, FileOps& ops) {
    for (const JournalPackage& p : current.packages) {
        const std::string path = gameFolder + p.strFile;
        const std::uint64_t keep = p.nNewLength;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        if (length <= keep) continue;
        TK_RETURN_IF_ERROR(ops.Truncate(path, keep));
        TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return Status::Success();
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
    Bytes bridge;
    std::vector<BridgeCopy> copies;
    TK_RETURN_IF_ERROR(
        PlanBridge(gameFolder, target, targetBytesFile, ops, current, bridge, copies));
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

    Status written =
        CommitBridge(gameFolder, target, targetBytesFile, current, bridge, copies, ops);
    if (written.ok()) written = WriteTarget(gameFolder, target, targetBytesFile, current, ops);
    if (written.ok()) written = CutBridgeCopies(gameFolder, current, ops);
    if (written.ok()) written = ops.Remove(journalPath);  // the commit
    // Once the earlier state's index is on disk, after a bridge index that
    // read copies, the restore is committed: the bytes the bridge kept the
    // game from are written over, so there is no going back without leaving
    // the game an index it cannot read. The next start finishes it.
    if (!written.ok() && TargetIndexOnDisk(gameFolder, current, journalPath, ops))
        return written.WithContext("游戏数据已恢复，但收尾没有完成，下次启动本工具时会自动完成");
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
