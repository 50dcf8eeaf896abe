// Writes replacement entries into the package files and the index.
//
// Layout: each package is cut back to its insertion point (the end of its
// last entry in index order that holds bytes, low four bits cleared, plus
// 16). Every entry whose bytes reach past that point (earlier replacements,
// usually) is moved along: in index order, each replacement or moved entry
// is written at the cursor (a moved one from its bridge copy, see
// PlanBridge), padded with zeros to a multiple of 16, and its record is
// pointed there. Finally every package is
// given its new length, and the index is written back. Bytes past the
// insertion point that no record lists and that are not zero are never cut
// away: the insertion point moves past them instead.
//
// Safety: the archive is checked for damage, every file to be written is
// checked to be writable and the free space is counted before anything
// changes. Nothing of the archive changes before a rollback journal is on
// disk; packages are flushed before the index is replaced atomically, and
// deleting the journal is the commit. Until the commit no package gets
// shorter than it was, so a rollback only cuts and overwrites and never needs
// new room on the disk. Any failure before the commit rolls the archive back
// at once; a crash is rolled back by the next start.
//
// The game itself has no journal: it reads whatever index is on disk. So no
// byte that index names is written before another index that does not name
// it is on disk (see PlanBridge), and nothing is cut before the commit.
//
// Memory: package bytes move in chunks of REWRITE_CHUNK_SIZE, whatever the
// sizes of packages, entries and tails.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <span>

#include "archive/archive_format.h"
#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/journal_rollback.h"
#include "archive/rewrite_journal.h"
#include "support/folders.h"

namespace {

constexpr std::uint64_t kAlignment = 16;
// Granularity of the zero test of package tails; also the block size assumed
// when counting the room files take on the disk.
constexpr std::uint64_t kBlock = 4096;

struct Placement {
    std::uint32_t nEntry = 0;
    const Bytes* pData = nullptr;  // the replacement's bytes, in memory
    bool bMoved = false;           // an entry in the way, moved along with its bytes
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
    std::uint32_t nSize = 0;  // the record's size field
    // Its copy past the package's end, which the game reads while its place is written.
    std::uint64_t nBridgeAt = 0;
};

struct PackagePlan {
    int nPackage = 0;
    std::string strPath;
    std::uint64_t nOriginalLength = 0;
    std::uint64_t nInsertion = 0;
    std::uint64_t nFinalLength = 0;
    std::uint64_t nBridgeEnd = 0;  // the end of the bridge copies; nFinalLength without a bridge
    std::vector<Placement> placements;
    std::vector<JournalExtent>
        nonZero;  // original bytes past the insertion point that are not zero
    // A package that receives nothing is left exactly as it is: cutting or
    // lengthening it would only move zeros, and it may be read-only.
    bool Changes() const { return !placements.empty(); }
};

// The game's own rounding: low four bits cleared, plus 16 (an aligned end still gets 16 bytes).
std::uint64_t InsertionAfter(std::uint64_t end) {
    return (end & ~(kAlignment - 1)) + kAlignment;
}

std::uint64_t BlocksOf(std::uint64_t bytes) {
    return RoundUp(bytes, kBlock);
}

bool AllZero(const std::uint8_t* data, std::size_t n) {
    return n == 0 || (data[0] == 0 && std::memcmp(data, data + 1, n - 1) == 0);
}

// A replacement entry (a few megabytes) goes through this much at a time:
// one buffer, touched once and reused, rather than one the size of a chunk
// that is cleared and faulted in page by page only to be read over.
constexpr std::size_t kCopyBufferSize = std::size_t(512) << 10;

// Copies `length` bytes between two files in bounded chunks.
Status CopyRange(FileOps& ops, const std::string& from, std::uint64_t fromOffset,
                 const std::string& to, std::uint64_t toOffset, std::uint64_t length) {
    const std::size_t size = std::size_t(std::min<std::uint64_t>(kCopyBufferSize, length));
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[std::max<std::size_t>(size, 1)]);
    for (std::uint64_t done = 0; done < length;) {
        std::span<std::uint8_t> chunk(buffer.get(),
                                      std::size_t(std::min<std::uint64_t>(size, length - done)));
        TK_RETURN_IF_ERROR(ops.ReadAt(from, fromOffset + done, chunk));
        TK_RETURN_IF_ERROR(ops.WriteAt(to, toOffset + done, chunk));
        done += chunk.size();
    }
    return Status::Success();
}

class ArchiveRewrite {
  public:
    ArchiveRewrite(CGameArchive& archive, const ReplacementEntries& replacements, FileOps& ops,
                   const RewriteHooks& hooks)
        : m_archive(archive),
          m_replacements(replacements),
          m_strGameFolder(FolderOf(archive.IndexPath())),
          m_strJournal(m_strGameFolder + JOURNAL_FILE_NAME),
          m_ops(ops),
          m_hooks(hooks) {}

    // Everything before the first change: the checks and the plan.
    Status Prepare() {
        TK_RETURN_IF_ERROR(ReadIndex());
        TK_RETURN_IF_ERROR(m_archive.CheckAgainstPackages(m_ops));
        TK_RETURN_IF_ERROR(CheckReplacements());
        TK_RETURN_IF_ERROR(PlanPackages());
        TK_RETURN_IF_ERROR(CheckWritable());
        PlanBridge();
        BuildJournal();
        return CheckFreeSpace();
    }

    void Describe(RewritePlan& out) const {
        out = RewritePlan();
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            out.packages.push_back(
                {plan.nPackage, plan.strPath, plan.nOriginalLength, plan.nFinalLength});
            for (const Placement& placement : plan.placements) {
                const ArchiveEntry e = m_archive.Entry(placement.nEntry);
                out.entries.push_back({placement.nEntry, plan.nPackage, !placement.bMoved,
                                       e.m_nOffset, e.m_nStoredSize, placement.nOffset,
                                       placement.nLength});
                out.nBytesToWrite += RoundUp(placement.nLength, kAlignment);
            }
        }
        out.nIndexBytes = m_image.size();
        out.nBytesToWrite += m_image.size();
        out.nSpaceNeeded = m_nSpaceNeeded;
        out.nFreeSpace = m_nFreeSpace;
    }

    Status Plan(RewritePlan& out) {
        TK_RETURN_IF_ERROR(Prepare());
        Describe(out);
        return Status::Success();
    }

    Status Run(RewritePlan* carriedOut) {
        TK_RETURN_IF_ERROR(Prepare());
        if (carriedOut) Describe(*carriedOut);
        Status staged = TellBeforeChange();
        if (!staged.ok()) return Abandon(staged);
        Status journaled = WriteJournal();
        if (!journaled.ok()) return Abandon(journaled);

        Status written = m_bBridge ? WriteBridge() : Status::Success();
        if (written.ok()) written = WritePackages();
        if (written.ok()) written = TellBeforeCommit();
        if (written.ok()) written = ReplaceIndexAtomically(m_archive.IndexPath(), m_image, m_ops);
        // With a bridge the new index on disk is the commit: the bytes under
        // the old one are written over, so there is no going back to it
        // without leaving the game an index it cannot read.
        const bool bridgeCommitted = m_bBridge && (written.ok() || NewIndexOnDisk());
        if (bridgeCommitted) {
            if (written.ok()) written = CutBridges();
            if (written.ok()) written = m_ops.Remove(m_strJournal);
        } else {
            if (written.ok()) written = m_ops.Remove(m_strJournal);
            if (!written.ok()) return RollBack(written);
        }
        if (m_hooks.committed) m_hooks.committed();
        Status finished = written.ok() ? FinishCommit() : written;
        Status loaded = m_archive.LoadIndexImage(m_archive.IndexPath(), std::move(m_image));
        if (!finished.ok())
            return Status::Fail(finished.kind(), "新数据已写入游戏，但收尾没有完成（" +
                                                     finished.message() +
                                                     "）。下次启动本工具时会自动完成。");
        return loaded;
    }

  private:
    Status ReadIndex() {
        // A journal still there belongs to a rewrite that is running or was
        // never put back: writing now would make its rollback wrong.
        if (m_ops.Exists(m_strJournal))
            return Status::Fail(ErrorKind::kBusy, "游戏文件夹里还有一份上次写入的恢复记录（" +
                                                      m_strJournal +
                                                      "），请先重新启动本工具让它恢复游戏数据");
        if (m_archive.ReadEntryCount() != m_archive.EntryCount())
            return Status::Fail(ErrorKind::kCorrupt, "索引的分包数超出上限，无法写入游戏数据");
        if (m_ops.IsLink(m_archive.IndexPath()))
            return Status::Fail(
                ErrorKind::kRefused,
                "索引文件 " + m_archive.IndexPath() +
                    " 是一个链接。本工具只写入真正的文件，请把链接换成它指向的文件后再试");
        TK_RETURN_IF_ERROR(m_ops.ReadFile(m_archive.IndexPath(), m_image));
        // The plan is made from the index as the archive read it; the one on
        // disk must still be that one, byte for byte. The archive's copy
        // then serves as the index as it was.
        if (m_image.size() != m_archive.IndexLength() ||
            !std::equal(m_image.begin(), m_image.end(), m_archive.IndexImage().begin()))
            return Status::Fail(ErrorKind::kBusy, "索引文件在读取后被改动过，请重新运行");
        return Status::Success();
    }

    Status CheckReplacements() {
        for (const auto& [entry, data] : m_replacements) {
            if (entry >= m_archive.EntryCount())
                return Status::Fail(ErrorKind::kRefused,
                                    "替换数据指向索引中没有的第" + std::to_string(entry) + "项");
            if (data.size() > 0xFFFFFFFFu)
                return Status::Fail(ErrorKind::kRefused,
                                    "第" + std::to_string(entry) + "项的替换数据过大");
        }
        return Status::Success();
    }

    // The record's size field for stored bytes that begin with `head` and
    // are `length` long: a container's declared size, the length otherwise.
    std::uint32_t SizeField(ByteSpan head, std::uint64_t length) const {
        const ArchiveByteOrder order = m_archive.ByteOrder();
        if (length >= 8 && head.size() >= 8 && HasContainerMagic(order.Read32(head.data())))
            return order.Read32(head.data() + 4);
        return std::uint32_t(length);
    }

    Status ReadSizeField(const std::string& path, std::uint64_t offset, std::uint64_t length,
                         std::uint32_t& size) {
        std::uint8_t head[8] = {};
        std::size_t n = std::size_t(std::min<std::uint64_t>(8, length));
        if (n > 0) TK_RETURN_IF_ERROR(m_ops.ReadAt(path, offset, std::span(head, n)));
        size = SizeField(ByteSpan(head, n), length);
        return Status::Success();
    }

    // Where writing may begin in package p, past its last entry with bytes
    // and past every byte after that which is neither zero nor part of a
    // listed entry. Also notes the original non-zero bytes from there on.
    Status FindInsertionPoint(PackagePlan& plan, std::uint32_t first, std::uint32_t count) {
        std::uint64_t end = 0;
        for (std::uint32_t n = first + count; n-- > first;) {
            const ArchiveEntry e = m_archive.Entry(n);
            if (e.m_nStoredSize == 0) continue;  // an empty record has no place
            end = e.m_nOffset + e.m_nStoredSize;
            break;
        }
        std::uint64_t start = InsertionAfter(end);
        // Ranges of listed entries that reach past the start.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> listed;
        for (std::uint32_t n = first; n < first + count; ++n) {
            const ArchiveEntry e = m_archive.Entry(n);
            if (e.m_nStoredSize != 0 && e.m_nOffset + e.m_nStoredSize > start)
                listed.emplace_back(e.m_nOffset, e.m_nOffset + e.m_nStoredSize);
        }
        std::uint64_t lastForeign = 0;  // one past the last foreign non-zero byte; 0 for none
        std::uint64_t scanFrom = start / kBlock * kBlock;
        Bytes chunk;
        std::vector<JournalExtent> blocks;
        for (std::uint64_t at = scanFrom; at < plan.nOriginalLength;) {
            chunk.resize(std::size_t(
                std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, plan.nOriginalLength - at)));
            TK_RETURN_IF_ERROR(m_ops.ReadAt(plan.strPath, at, chunk));
            for (std::size_t b = 0; b < chunk.size(); b += kBlock) {
                std::size_t len = std::min<std::size_t>(kBlock, chunk.size() - b);
                if (AllZero(chunk.data() + b, len)) continue;
                std::uint64_t blockAt = at + b;
                if (!blocks.empty() && blocks.back().nOffset + blocks.back().nLength == blockAt)
                    blocks.back().nLength += len;
                else
                    blocks.push_back({blockAt, len, 0});
                bool wholeInEntry = std::any_of(listed.begin(), listed.end(), [&](const auto& r) {
                    return blockAt >= r.first && blockAt + len <= r.second;
                });
                if (wholeInEntry) continue;
                for (std::size_t i = len; i-- > 0;) {
                    std::uint64_t pos = blockAt + i;
                    if (pos < start || chunk[b + i] == 0) continue;
                    bool inEntry = std::any_of(listed.begin(), listed.end(), [&](const auto& r) {
                        return pos >= r.first && pos < r.second;
                    });
                    if (!inEntry) {
                        lastForeign = std::max(lastForeign, pos + 1);
                        break;
                    }
                }
            }
            at += chunk.size();
        }
        plan.nInsertion = lastForeign == 0 ? start : InsertionAfter(std::max(end, lastForeign));
        std::uint64_t tail = std::min(plan.nInsertion, plan.nOriginalLength);
        for (JournalExtent e : blocks) {
            std::uint64_t from = std::max(e.nOffset, tail);
            std::uint64_t to = e.nOffset + e.nLength;
            if (from >= to) continue;
            plan.nonZero.push_back({from, to - from, 0});
        }
        return Status::Success();
    }

    Status PlanPackages() {
        for (int p = 0; p < m_archive.PackageCount(); ++p) {
            const std::uint32_t first = m_archive.FirstEntryOf(p);
            const std::uint32_t count = m_archive.EntriesInPackage(p);
            if (count == 0) continue;
            PackagePlan plan;
            plan.nPackage = p;
            plan.strPath = m_archive.GetPackagePath(p);
            Status size = m_ops.FileSize(plan.strPath, plan.nOriginalLength);
            if (!size.ok())
                return Status::Fail(ErrorKind::kNotFound,
                                    "数据文件逻辑错误，无法找到文件！（" + plan.strPath + "）");
            TK_RETURN_IF_ERROR(FindInsertionPoint(plan, first, count));
            std::uint64_t cursor = plan.nInsertion;
            for (std::uint32_t n = first; n < first + count; ++n) {
                const ArchiveEntry e = m_archive.Entry(n);
                Placement placement;
                placement.nEntry = n;
                auto replacement = m_replacements.find(n);
                if (replacement != m_replacements.end()) {
                    placement.pData = &replacement->second;
                    placement.nLength = replacement->second.size();
                    placement.nSize = SizeField(replacement->second, placement.nLength);
                } else if (e.m_nStoredSize != 0 &&
                           e.m_nOffset + e.m_nStoredSize > plan.nInsertion) {
                    // In the way of what is written from the insertion point on: move it along.
                    if (e.m_nStoredSize > 0xFFFFFFFFu)
                        return Status::Fail(ErrorKind::kRefused,
                                            "第" + std::to_string(n) + "项过大，无法移动");
                    placement.bMoved = true;
                    placement.nLength = e.m_nStoredSize;
                    TK_RETURN_IF_ERROR(
                        ReadSizeField(plan.strPath, e.m_nOffset, e.m_nStoredSize, placement.nSize));
                } else {
                    continue;
                }
                if (p > 0 && n == first)
                    return Status::Fail(ErrorKind::kRefused,
                                        "无法移动分包" + std::to_string(p + 1) + "的第一项（第" +
                                            std::to_string(n) + "项），它必须留在文件开头");
                placement.nOffset = cursor;
                cursor += RoundUp(placement.nLength, kAlignment);
                ArchiveEntry moved = e;
                moved.m_nOffset = placement.nOffset;
                moved.m_nSize = placement.nSize;
                moved.m_nStoredSize = placement.nLength;
                EncodeIndexRecord(moved, m_archive.ByteOrder(),
                                  m_image.data() + IndexRecordPosition(n));
                plan.placements.push_back(std::move(placement));
            }
            plan.nFinalLength = cursor;
            m_plans.push_back(std::move(plan));
        }
        return Status::Success();
    }

    // The game reads its archive through the index on disk, with no journal
    // to fall back on. When an entry the index names lies where the new
    // layout is written (an earlier replacement at the insertion point, an
    // entry in the way), writing there would leave the game an entry it
    // cannot read until the next start. Then every entry to be written goes
    // first to a copy past the package's end (past the new layout's end
    // too), and a bridge index that reads those copies is committed before
    // any byte the index on disk names is written. The new layout is then
    // written where the old index pointed, the new index committed, and the
    // copies cut away again: the finished archive is the same bytes as
    // without the bridge.
    void PlanBridge() {
        m_bBridge = false;
        for (PackagePlan& plan : m_plans) {
            plan.nBridgeEnd = plan.nFinalLength;
            if (!plan.Changes()) continue;
            const std::uint64_t tail = std::min(plan.nInsertion, plan.nOriginalLength);
            const std::uint32_t first = m_archive.FirstEntryOf(plan.nPackage);
            const std::uint32_t count = m_archive.EntriesInPackage(plan.nPackage);
            for (std::uint32_t n = first; n < first + count && !m_bBridge; ++n) {
                const ArchiveEntry e = m_archive.Entry(n);
                m_bBridge = e.m_nStoredSize != 0 && e.m_nOffset + e.m_nStoredSize > tail;
            }
            // A moved entry lies past the tail, so this only says it again:
            // its new place is written from its bridge copy.
            for (const Placement& placement : plan.placements)
                m_bBridge = m_bBridge || placement.bMoved;
        }
        if (!m_bBridge) return;
        m_bridge = m_image;
        for (PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            std::uint64_t cursor =
                RoundUp(std::max(plan.nOriginalLength, plan.nFinalLength), kAlignment);
            for (Placement& placement : plan.placements) {
                placement.nBridgeAt = cursor;
                cursor += RoundUp(placement.nLength, kAlignment);
                std::uint8_t* record = m_bridge.data() + IndexRecordPosition(placement.nEntry);
                ArchiveEntry bridged = DecodeIndexRecord(record, m_archive.ByteOrder());
                bridged.m_nOffset = placement.nBridgeAt;
                EncodeIndexRecord(bridged, m_archive.ByteOrder(), record);
            }
            plan.nBridgeEnd = cursor;
            m_nBridgeBytes += BlocksOf(cursor) -
                              BlocksOf(std::max(plan.nOriginalLength, plan.nFinalLength)) + kBlock;
        }
    }

    // The copies, flushed, then the bridge index: from here on the game
    // reads no byte of the tail the new layout is written into.
    Status WriteBridge() {
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            for (const Placement& placement : plan.placements)
                TK_RETURN_IF_ERROR(Place(plan, placement, placement.nBridgeAt,
                                         m_archive.Entry(placement.nEntry).m_nOffset));
            TK_RETURN_IF_ERROR(m_ops.SyncFile(plan.strPath));
        }
        return ReplaceIndexAtomically(m_archive.IndexPath(), m_bridge, m_ops);
    }

    bool NewIndexOnDisk() {
        IndexFileState state;
        return ReadIndexFileState(m_archive.IndexPath(), m_journal, m_strJournal, m_ops, state)
                   .ok() &&
               FinishesFrom(state, m_journal);
    }

    // The new index is on disk and reads no copy any more. Cut back to no
    // shorter than the package was (a rollback needs no room), before the
    // commit, so that nothing past the new end is left to look like data.
    Status CutBridges() {
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            TK_RETURN_IF_ERROR(
                m_ops.Truncate(plan.strPath, std::max(plan.nOriginalLength, plan.nFinalLength)));
            TK_RETURN_IF_ERROR(m_ops.SyncFile(plan.strPath));
        }
        return Status::Success();
    }

    // Committed. Should the journal's removal not reach the disk, a crash
    // brings the journal back and the next start rolls back to the old
    // archive, whole, so nothing may count on the commit before it has. A
    // package that got shorter still holds zeros past its new end: it is cut
    // now, durably, before the caller's records take the new archive as
    // theirs; a stop before that is finished by the next start.
    Status FinishCommit() {
        TK_RETURN_IF_ERROR(m_ops.SyncFolder(m_strGameFolder));
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes() || plan.nFinalLength >= plan.nOriginalLength) continue;
            TK_RETURN_IF_ERROR(m_ops.Truncate(plan.strPath, plan.nFinalLength));
            TK_RETURN_IF_ERROR(m_ops.SyncFile(plan.strPath));
        }
        return m_hooks.afterCommit ? m_hooks.afterCommit() : Status::Success();
    }

    Status TellBeforeCommit() {
        if (!m_hooks.beforeCommit) return Status::Success();
        std::vector<PackageChange> finals;
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            PackageChange change;
            change.nPackage = plan.nPackage;
            change.strPath = plan.strPath;
            change.nLength = plan.nFinalLength;
            change.nFirstChanged = std::min(plan.nInsertion, plan.nOriginalLength);
            finals.push_back(std::move(change));
        }
        return m_hooks.beforeCommit(m_image, finals);
    }

    // A file that cannot be written would fail half-way; find out first.
    // A running game keeps its archive open; on Windows it does not share
    // writing, so the rewrite would stop at its first write. Asked here, the
    // answer comes while nothing has changed yet. A package the rewrite does
    // not change may stay read-only.
    Status CheckWritable() {
        TK_RETURN_IF_ERROR(m_ops.CheckNotInUse(m_archive.IndexPath()));
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            // Refused like a linked index: the rewrite writes the game's own
            // files in the game folder and nothing a link leads to.
            if (m_ops.IsLink(plan.strPath))
                return Status::Fail(
                    ErrorKind::kRefused,
                    "数据文件 " + plan.strPath +
                        " 是一个链接。本工具只写入真正的文件，请把链接换成它指向的文件后再试");
            TK_RETURN_IF_ERROR(m_ops.CheckNotInUse(plan.strPath));
        }
        return Status::Success();
    }

    void BuildJournal() {
        m_journal.strIndexFile = m_archive.IndexPath().substr(m_strGameFolder.size());
        m_journal.indexImage = m_archive.IndexImage();
        m_journal.nNewIndexLength = m_image.size();
        m_journal.nNewIndexCrc = Crc32(0, m_image);
        if (m_bBridge) {
            m_journal.bBridge = true;
            m_journal.nBridgeIndexLength = m_bridge.size();
            m_journal.nBridgeIndexCrc = Crc32(0, m_bridge);
        }
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;  // never touched, nothing to put back
            JournalPackage package;
            package.nPackage = plan.nPackage;
            package.strFile = plan.strPath.substr(m_strGameFolder.size());
            package.nOriginalLength = plan.nOriginalLength;
            package.nTailOffset = std::min(plan.nInsertion, plan.nOriginalLength);
            package.nFinalLength = std::max(plan.nBridgeEnd, plan.nFinalLength);
            package.nNewLength = std::max(plan.nOriginalLength, plan.nFinalLength);
            package.extents = plan.nonZero;
            m_journal.packages.push_back(std::move(package));
        }
    }

    // Room the rewrite takes on the disk before its commit, with a margin:
    // packages never shrink before the commit, so every byte they grow by is
    // new; staged copies, the temporary index and the journal come on top.
    Status CheckFreeSpace() {
        std::uint64_t need = m_nBridgeBytes + BlocksOf(m_image.size()) + kBlock +
                             BlocksOf(EncodedJournalSize(m_journal)) + kBlock;
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            if (plan.nFinalLength > plan.nOriginalLength)
                need += BlocksOf(plan.nFinalLength) - BlocksOf(plan.nOriginalLength) + kBlock;
            // Zeros written over foreign bytes past the new end fill holes no more than they were.
        }
        // File-system metadata, indirect blocks and rounding we do not model.
        need += need / 16 + (std::uint64_t(4) << 20);
        m_nSpaceNeeded = need;
        std::uint64_t free = 0;
        TK_RETURN_IF_ERROR(m_ops.FreeSpace(m_strGameFolder, free));
        m_nFreeSpace = free;
        if (free < need) {
            return Status::Fail(ErrorKind::kNoSpace, "磁盘空间不足：写入游戏数据需要" +
                                                         std::to_string(need / 1048576 + 1) +
                                                         " MB，只剩" +
                                                         std::to_string(free / 1048576) + " MB");
        }
        return Status::Success();
    }

    Status TellBeforeChange() {
        if (!m_hooks.beforeChange) return Status::Success();
        std::vector<PackageChange> changes;
        for (const PackagePlan& plan : m_plans) {
            PackageChange change;
            change.nPackage = plan.nPackage;
            change.strPath = plan.strPath;
            change.nLength = plan.nOriginalLength;
            // A package that receives nothing is left byte for byte as it is.
            change.nFirstChanged = plan.Changes() ? std::min(plan.nInsertion, plan.nOriginalLength)
                                                  : plan.nOriginalLength;
            if (plan.Changes()) change.nonZero = plan.nonZero;
            changes.push_back(std::move(change));
        }
        // The records are already pointed at their new places in m_image.
        return m_hooks.beforeChange(m_archive.IndexImage(), changes);
    }

    Status WriteJournal() {
        // A journal under its own name is always whole, so one that does not
        // decode is damaged, not merely unfinished. Rollback reads the
        // journal's bytes from the file, as recovery does.
        m_bJournalStarted = true;
        auto extents = [&](const JournalPackage& p, std::uint64_t offset,
                           std::span<std::uint8_t> out) {
            return m_ops.ReadAt(m_strGameFolder + p.strFile, offset, out);
        };
        return WriteJournalFile(m_strJournal, m_journal, extents, m_ops);
    }

    Status WritePackages() {
        for (const PackagePlan& plan : m_plans) {
            if (!plan.Changes()) continue;
            for (const Placement& placement : plan.placements)
                TK_RETURN_IF_ERROR(Place(plan, placement, placement.nOffset, placement.nBridgeAt));
            if (plan.nFinalLength < plan.nOriginalLength) {
                // Not cut yet (a rollback must never need room the cut gave
                // away): what lies past the new end becomes zeros, so that a
                // crash after the commit leaves nothing that looks like data.
                for (const JournalExtent& e : plan.nonZero) {
                    std::uint64_t from = std::max(e.nOffset, plan.nFinalLength);
                    std::uint64_t to = e.nOffset + e.nLength;
                    if (from < to) TK_RETURN_IF_ERROR(WriteZeros(plan.strPath, from, to - from));
                }
            } else if (plan.nFinalLength > plan.nOriginalLength && !m_bBridge) {
                TK_RETURN_IF_ERROR(m_ops.Truncate(plan.strPath, plan.nFinalLength));
            }
            TK_RETURN_IF_ERROR(m_ops.SyncFile(plan.strPath));
        }
        return Status::Success();
    }

    Status WriteInChunks(const std::string& path, std::uint64_t offset, ByteSpan data) {
        for (std::size_t done = 0; done < data.size();) {
            std::size_t n = std::min(kCopyBufferSize, data.size() - done);
            TK_RETURN_IF_ERROR(m_ops.WriteAt(path, offset + done, data.subspan(done, n)));
            done += n;
        }
        return Status::Success();
    }

    Status WriteZeros(const std::string& path, std::uint64_t offset, std::uint64_t length) {
        Bytes zeros(std::size_t(std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, length)), 0);
        for (std::uint64_t done = 0; done < length;) {
            std::size_t n = std::size_t(std::min<std::uint64_t>(zeros.size(), length - done));
            TK_RETURN_IF_ERROR(m_ops.WriteAt(path, offset + done, ByteSpan(zeros.data(), n)));
            done += n;
        }
        return Status::Success();
    }

    // A moved entry's bytes come from the package itself: from their old
    // place for the bridge copy, from the bridge copy for their new place
    // (the old place may by then be written over).
    Status Place(const PackagePlan& plan, const Placement& placement, std::uint64_t at,
                 std::uint64_t from) {
        if (placement.pData) {
            TK_RETURN_IF_ERROR(WriteInChunks(plan.strPath, at, *placement.pData));
        } else {
            TK_RETURN_IF_ERROR(
                CopyRange(m_ops, plan.strPath, from, plan.strPath, at, placement.nLength));
        }
        std::uint64_t padding = RoundUp(placement.nLength, kAlignment) - placement.nLength;
        if (padding == 0) return Status::Success();
        return WriteZeros(plan.strPath, at + placement.nLength, padding);
    }

    // Before the journal is on disk nothing of the archive has changed.
    Status Abandon(const Status& failure) {
        if (m_bJournalStarted) {
            (void)m_ops.Remove(m_strJournal + INDEX_TEMP_SUFFIX);
            (void)m_ops.Remove(m_strJournal);
            (void)m_ops.SyncFolder(m_strGameFolder);
        }
        return failure.WithContext("写入游戏数据失败，数据文件未改动");
    }

    Status RollBack(const Status& failure) {
        bool changed = false;
        Status undone =
            RollBackFromJournal(m_strGameFolder, m_journal, m_strJournal, m_ops, changed);
        if (undone.ok()) undone = m_ops.Remove(m_strJournal);
        if (undone.ok()) undone = m_ops.SyncFolder(m_strGameFolder);
        if (!undone.ok()) {
            return Status::Fail(failure.kind(),
                                "写入游戏数据失败（" + failure.message() +
                                    "），恢复原状也失败了（" + undone.message() +
                                    "）。请先不要启动游戏，再次运行本工具会自动恢复数据文件。");
        }
        return failure.WithContext("写入游戏数据失败，数据文件已恢复原状");
    }

    CGameArchive& m_archive;
    const ReplacementEntries& m_replacements;
    std::string m_strGameFolder;
    std::string m_strJournal;
    FileOps& m_ops;
    const RewriteHooks& m_hooks;
    Bytes m_image;   // the index being written
    Bytes m_bridge;  // the index committed while it is written (see PlanBridge)
    bool m_bBridge = false;
    std::uint64_t m_nBridgeBytes = 0;
    std::vector<PackagePlan> m_plans;
    std::uint64_t m_nSpaceNeeded = 0;
    std::uint64_t m_nFreeSpace = 0;
    RewriteJournal m_journal;
    bool m_bJournalStarted = false;
};

}  // namespace

Status CGameArchive::RewriteArchive(const ReplacementEntries& replacements, FileOps& ops,
                                    const RewriteHooks& hooks, RewritePlan* carriedOut) {
    ArchiveRewrite rewrite(*this, replacements, ops, hooks);
    return rewrite.Run(carriedOut);
}

Status CGameArchive::PlanRewrite(const ReplacementEntries& replacements, RewritePlan& plan,
                                 FileOps& ops) {
    const RewriteHooks none;
    ArchiveRewrite rewrite(*this, replacements, ops, none);
    return rewrite.Plan(plan);
}
