#include "archive/journal_rollback.h"

#include <algorithm>

#include "archive/game_archive.h"

namespace {

// Whether every byte of the tails that the original index names is still
// its original byte: then the original index reads its entries as they were.
Status OriginalBytesInPlace(const std::string& gameFolder, const RewriteJournal& journal,
                            const std::string& journalPath, FileOps& ops, bool& bInPlace) {
    bInPlace = false;
    Bytes image(std::size_t(journal.IndexLength()));
    TK_RETURN_IF_ERROR(ReadJournalIndex(journal, journalPath, ops, 0, image));
    CGameArchive original;
    if (!original.LoadIndexImage(gameFolder + journal.strIndexFile, std::move(image)).ok())
        return Status::Success();
    Bytes now;
    Bytes then;
    for (const JournalPackage& p : journal.packages) {
        const std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        const std::uint32_t first = original.FirstEntryOf(p.nPackage);
        for (std::uint32_t n = first; n < first + original.EntriesInPackage(p.nPackage); ++n) {
            const ArchiveEntry e = original.Entry(n);
            const std::uint64_t from = std::max(e.m_nOffset, p.nTailOffset);
            const std::uint64_t to = std::min(e.m_nOffset + e.m_nStoredSize, p.nOriginalLength);
            if (e.m_nStoredSize == 0 || from >= to) continue;
            if (length < to) return Status::Success();
            for (std::uint64_t at = from; at < to; at += now.size()) {
                now.resize(std::size_t(std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, to - at)));
                then.resize(now.size());
                TK_RETURN_IF_ERROR(ops.ReadAt(path, at, now));
                TK_RETURN_IF_ERROR(ReadJournalRange(p, journalPath, ops, at, then));
                if (now != then) return Status::Success();
            }
        }
    }
    bInPlace = true;
    return Status::Success();
}

}  // namespace

Status RollBackFromJournal(const std::string& gameFolder, const RewriteJournal& journal,
                           const std::string& journalPath, FileOps& ops, bool& bChanged) {
    bChanged = false;
    // The game may start before the rollback is done: whatever index is on
    // disk must read bytes that are there. While the original bytes are all
    // in place the original index goes back first; otherwise the index on
    // disk (the bridge: it reads nothing of the tails) stays until the tails
    // are written back, and only then does the original index return.
    std::string indexPath = gameFolder + journal.strIndexFile;
    IndexFileState index;
    bool original =
        ReadIndexFileState(indexPath, journal, journalPath, ops, index).ok() && index.bOriginal;
    if (!original) {
        bool inPlace = false;
        TK_RETURN_IF_ERROR(OriginalBytesInPlace(gameFolder, journal, journalPath, ops, inPlace));
        if (inPlace) {
            TK_RETURN_IF_ERROR(PutOriginalIndexBack(indexPath, journal, journalPath, ops));
            bChanged = true;
            original = true;
        }
    }
    for (const JournalPackage& p : journal.packages) {
        std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        bool changed = false;
        // Cut first: what the rewrite appended goes before anything is
        // written (unless the index on disk may still read it).
        if (length > p.nOriginalLength && original) {
            TK_RETURN_IF_ERROR(ops.Truncate(path, p.nOriginalLength));
            changed = true;
        } else if (length < p.nOriginalLength) {
            // Never left so by a rewrite of ours; a caller that checked the
            // folder against the journal does not get here.
            return Status::Fail(ErrorKind::kCorrupt, p.strFile + " 比写入前短，无法按恢复记录恢复");
        }
        TK_RETURN_IF_ERROR(WritePackageRange(path, p, journalPath, ops, changed));
        if (changed) TK_RETURN_IF_ERROR(ops.SyncFile(path));
        bChanged = bChanged || changed;
    }
    if (original) return Status::Success();
    TK_RETURN_IF_ERROR(PutOriginalIndexBack(indexPath, journal, journalPath, ops));
    bChanged = true;
    for (const JournalPackage& p : journal.packages) {
        std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        if (length <= p.nOriginalLength) continue;
        TK_RETURN_IF_ERROR(ops.Truncate(path, p.nOriginalLength));
        TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return Status::Success();
}
