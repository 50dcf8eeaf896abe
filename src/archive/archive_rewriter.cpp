// Writes replacement entries into the package files and the index.
//
// Layout: each package is cut back to its insertion point (the end of its
// last entry in index order, low four bits cleared, plus 16). Every entry
// whose bytes reach past that point (earlier replacements, usually) is moved
// out to the staging folder; then, in index order, each replacement or staged
// entry is written at the cursor, padded with zeros to a multiple of 16, and
// its record is pointed there. Finally every package is cut or lengthened to
// its cursor, and the index is written back.
//
// Safety: nothing of the archive changes before a rollback journal is on
// disk; packages are flushed before the index is replaced atomically, and
// deleting the journal is the commit. Any failure before the commit rolls
// the archive back at once; a crash is rolled back by the next start.
#include <algorithm>
#include <map>

#include "archive/archive_format.h"
#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "support/folders.h"

namespace {

constexpr std::uint64_t kAlignment = 16;

struct Placement {
    std::uint32_t nEntry = 0;
    Bytes replacement;          // a replacement's bytes, read while planning
    std::string strStagedCopy;  // or the staged copy of an entry moved out of the way
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
};

struct PackagePlan {
    int nPackage = 0;
    std::string strPath;
    std::uint64_t nOriginalLength = 0;
    std::uint64_t nInsertion = 0;
    std::uint64_t nFinalLength = 0;
    std::vector<Placement> placements;
};

std::uint64_t InsertionPoint(const ArchiveEntry& last) {
    std::uint64_t end = last.m_nOffset + last.m_nStoredSize;
    return (end & ~(kAlignment - 1)) + kAlignment;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// "%.8d.bin" names (the extension in any case) of entries below `count`.
bool ParseReplacementName(const std::string& name, std::uint32_t count, std::uint32_t& entry) {
    std::size_t digits = 0;
    while (digits < name.size() && IsAsciiDigit(name[digits])) ++digits;
    if (digits < 8 || digits > 10 || name.size() != digits + 4 || name[digits] != '.' ||
        !HasExtensionIgnoringCase(name, "bin"))
        return false;
    std::uint64_t n = std::stoull(name.substr(0, digits));
    if (n >= count || EntryNumberText(std::uint32_t(n)) != name.substr(0, digits)) return false;
    entry = std::uint32_t(n);
    return true;
}

class ArchiveRewrite {
  public:
    ArchiveRewrite(CGameArchive& archive, const std::string& folder, FileOps& ops,
                   const BeforeArchiveChange& beforeChange)
        : m_archive(archive),
          m_strFolder(WithTrailingSlash(folder)),
          m_strGameFolder(FolderOf(archive.m_strIndexPath)),
          m_strStaging(m_strGameFolder + STAGING_FOLDER_NAME + "/"),
          m_strJournal(m_strGameFolder + JOURNAL_FILE_NAME),
          m_ops(ops),
          m_beforeChange(beforeChange) {}

    Status Run() {
        TK_RETURN_IF_ERROR(ReadIndex());
        TK_RETURN_IF_ERROR(FindReplacements());
        TK_RETURN_IF_ERROR(PlanPackages());
        TK_RETURN_IF_ERROR(CheckFreeSpace());
        TK_RETURN_IF_ERROR(CheckFilesNotInUse());
        Status staged = StageDisplacedEntries();
        if (staged.ok()) staged = TellBeforeChange();
        if (!staged.ok()) return Abandon(staged);
        Status journaled = WriteJournal();
        if (!journaled.ok()) return Abandon(journaled);

        Status written = WritePackages();
        if (written.ok())
            written = ReplaceIndexAtomically(m_archive.m_strIndexPath, m_image, m_ops);
        if (written.ok()) written = m_ops.Remove(m_strJournal);
        if (written.ok()) written = m_ops.SyncFolder(m_strGameFolder);
        if (!written.ok()) return RollBack(written);

        (void)m_ops.RemoveFolderTree(m_strStaging);  // a leftover is removed at the next start
        return m_archive.LoadIndexImage(m_archive.m_strIndexPath, m_image);
    }

  private:
    Status ReadIndex() {
        if (m_archive.ReadEntryCount() != m_archive.m_nEntryCount)
            return Status::Fail("索引的分包数超出上限，无法写入游戏数据");
        TK_RETURN_IF_ERROR(m_ops.ReadFile(m_archive.m_strIndexPath, m_image));
        if (IndexRecordCount(m_image.size()) != m_archive.m_nEntryCount)
            return Status::Fail("索引文件在读取后被改动过，请重新运行");
        return Status::Success();
    }

    Status FindReplacements() {
        std::vector<FolderItem> items;
        TK_RETURN_IF_ERROR(m_ops.ListFolder(m_strFolder, items));
        for (const FolderItem& item : items) {
            std::uint32_t entry = 0;
            if (!item.bRegularFile ||
                !ParseReplacementName(item.strName, m_archive.m_nEntryCount, entry))
                continue;
            m_replacementFiles[entry] = m_strFolder + item.strName;
        }
        return Status::Success();
    }

    Status PlanPackages() {
        const auto& all = m_archive.m_aEntries[ALL_ENTRIES_SLOT];
        std::uint32_t first = 0;
        for (int p = 0; p < m_archive.m_nPackageCount; ++p) {
            const auto& entries = m_archive.m_aEntries[p];
            if (entries.empty()) continue;
            PackagePlan plan;
            plan.nPackage = p;
            plan.strPath = m_archive.GetPackagePath(p);
            Status size = m_ops.FileSize(plan.strPath, plan.nOriginalLength);
            if (!size.ok())
                return Status::Fail("数据文件逻辑错误，无法找到文件！（" + plan.strPath + "）");
            plan.nInsertion = InsertionPoint(entries.back());
            std::uint64_t cursor = plan.nInsertion;
            for (std::uint32_t n = first; n < first + entries.size(); ++n) {
                const ArchiveEntry& e = all[n];
                Placement placement;
                placement.nEntry = n;
                auto replacement = m_replacementFiles.find(n);
                if (replacement != m_replacementFiles.end()) {
                    TK_RETURN_IF_ERROR(m_ops.ReadFile(replacement->second, placement.replacement));
                    if (placement.replacement.size() > 0xFFFFFFFFu)
                        return Status::Fail("替换文件过大：" + replacement->second);
                    placement.nLength = placement.replacement.size();
                } else if (e.m_nOffset >= plan.nInsertion ||
                           e.m_nOffset + e.m_nStoredSize > plan.nInsertion) {
                    // In the way of what is written from the insertion point on: move it along.
                    if (!RangeInside(e.m_nOffset, e.m_nStoredSize, plan.nOriginalLength) ||
                        e.m_nStoredSize > 0xFFFFFFFFu)
                        return Status::Fail("第" + std::to_string(n) + "项超出数据文件范围（" +
                                            plan.strPath + "）");
                    placement.strStagedCopy = EntryBinPath(m_strStaging, n);
                    placement.nLength = e.m_nStoredSize;
                    m_nStagedBytes += e.m_nStoredSize;
                } else {
                    continue;
                }
                if (p > 0 && n == first)
                    return Status::Fail("无法移动分包" + std::to_string(p + 1) + "的第一项（第" +
                                        std::to_string(n) + "项），它必须留在文件开头");
                placement.nOffset = cursor;
                cursor += RoundUp(placement.nLength, kAlignment);
                plan.placements.push_back(std::move(placement));
            }
            plan.nFinalLength = cursor;
            m_plans.push_back(std::move(plan));
            first += std::uint32_t(entries.size());
        }
        return Status::Success();
    }

    Status CheckFreeSpace() {
        std::uint64_t need = 2 * m_image.size() + m_nStagedBytes + 4096;
        for (const PackagePlan& plan : m_plans) {
            if (plan.nOriginalLength > plan.nInsertion)
                need += plan.nOriginalLength - plan.nInsertion;
            if (plan.nFinalLength > plan.nOriginalLength)
                need += plan.nFinalLength - plan.nOriginalLength;
        }
        std::uint64_t free = 0;
        TK_RETURN_IF_ERROR(m_ops.FreeSpace(m_strGameFolder, free));
        if (free < need) {
            return Status::Fail("磁盘空间不足：写入游戏数据需要" +
                                std::to_string(need / 1048576 + 1) + " MB，只剩" +
                                std::to_string(free / 1048576) + " MB");
        }
        return Status::Success();
    }

    // A running game keeps its archive open; on Windows it does not share
    // writing, so the rewrite would stop at its first write. Asked here, the
    // answer comes while nothing has changed yet.
    Status CheckFilesNotInUse() {
        TK_RETURN_IF_ERROR(m_ops.CheckNotInUse(m_archive.m_strIndexPath));
        for (const PackagePlan& plan : m_plans)
            TK_RETURN_IF_ERROR(m_ops.CheckNotInUse(plan.strPath));
        return Status::Success();
    }

    Status StageDisplacedEntries() {
        // Whatever an earlier, interrupted run left there is not ours to place.
        TK_RETURN_IF_ERROR(m_ops.RemoveFolderTree(m_strStaging));
        if (m_nStagedBytes == 0 && !HasStagedEntries()) return Status::Success();
        TK_RETURN_IF_ERROR(m_ops.MakeFolder(m_strStaging));
        const auto& all = m_archive.m_aEntries[ALL_ENTRIES_SLOT];
        for (const PackagePlan& plan : m_plans) {
            for (const Placement& placement : plan.placements) {
                if (placement.strStagedCopy.empty()) continue;
                Bytes bytes(placement.nLength);
                TK_RETURN_IF_ERROR(
                    m_ops.ReadAt(plan.strPath, all[placement.nEntry].m_nOffset, bytes));
                TK_RETURN_IF_ERROR(m_ops.WriteFile(placement.strStagedCopy, bytes));
            }
        }
        return Status::Success();
    }

    bool HasStagedEntries() const {
        for (const PackagePlan& plan : m_plans)
            for (const Placement& placement : plan.placements)
                if (!placement.strStagedCopy.empty()) return true;
        return false;
    }

    Status TellBeforeChange() {
        if (!m_beforeChange) return Status::Success();
        std::vector<PackageChange> changes;
        for (const PackagePlan& plan : m_plans) {
            PackageChange change;
            change.strPath = plan.strPath;
            change.nLength = plan.nOriginalLength;
            change.nFirstChanged = std::min(plan.nInsertion, plan.nOriginalLength);
            changes.push_back(std::move(change));
        }
        return m_beforeChange(m_image, changes);
    }

    Status WriteJournal() {
        m_journal.strIndexFile = m_archive.m_strIndexPath.substr(m_strGameFolder.size());
        m_journal.indexImage = m_image;
        for (const PackagePlan& plan : m_plans) {
            JournalPackage package;
            package.strFile = plan.strPath.substr(m_strGameFolder.size());
            package.nOriginalLength = plan.nOriginalLength;
            package.nTailOffset = std::min(plan.nInsertion, plan.nOriginalLength);
            package.tail.resize(plan.nOriginalLength - package.nTailOffset);
            if (!package.tail.empty())
                TK_RETURN_IF_ERROR(m_ops.ReadAt(plan.strPath, package.nTailOffset, package.tail));
            m_journal.packages.push_back(std::move(package));
        }
        m_bJournalStarted = true;
        TK_RETURN_IF_ERROR(m_ops.WriteFile(m_strJournal, EncodeJournal(m_journal)));
        TK_RETURN_IF_ERROR(m_ops.SyncFile(m_strJournal));
        return m_ops.SyncFolder(m_strGameFolder);
    }

    Status WritePackages() {
        for (PackagePlan& plan : m_plans) {
            for (Placement& placement : plan.placements) TK_RETURN_IF_ERROR(Place(plan, placement));
            TK_RETURN_IF_ERROR(m_ops.Truncate(plan.strPath, plan.nFinalLength));
            TK_RETURN_IF_ERROR(m_ops.SyncFile(plan.strPath));
        }
        return Status::Success();
    }

    Status Place(const PackagePlan& plan, Placement& placement) {
        Bytes bytes = std::move(placement.replacement);
        if (!placement.strStagedCopy.empty()) {
            TK_RETURN_IF_ERROR(m_ops.ReadFile(placement.strStagedCopy, bytes));
            if (bytes.size() != placement.nLength)
                return Status::Fail("暂存文件已损坏：" + placement.strStagedCopy);
        }
        const ArchiveByteOrder order = m_archive.ByteOrder();
        std::uint32_t size = 0;
        ClassifyEntryData(bytes, order, size);
        std::uint8_t* record = m_image.data() + IndexRecordPosition(placement.nEntry);
        order.Write64(record + 0, placement.nOffset);
        order.Write64(record + 8, size);
        order.Write64(record + 16, bytes.size());
        if (bytes.empty()) return Status::Success();
        bytes.resize(RoundUp(bytes.size(), kAlignment), 0);
        return m_ops.WriteAt(plan.strPath, placement.nOffset, bytes);
    }

    // Before the journal is on disk nothing of the archive has changed.
    Status Abandon(const Status& failure) {
        if (m_bJournalStarted) {
            (void)m_ops.Remove(m_strJournal);
            (void)m_ops.SyncFolder(m_strGameFolder);
        }
        (void)m_ops.RemoveFolderTree(m_strStaging);
        return failure.WithContext("写入游戏数据失败，数据文件未改动");
    }

    Status RollBack(const Status& failure) {
        Status undone = RollBackFromJournal(m_strGameFolder, m_journal, m_ops);
        if (undone.ok()) undone = m_ops.Remove(m_strJournal);
        if (undone.ok()) undone = m_ops.SyncFolder(m_strGameFolder);
        if (!undone.ok()) {
            return Status::Fail("写入游戏数据失败（" + failure.message() +
                                "），恢复原状也失败了（" + undone.message() +
                                "）。请先不要启动游戏，再次运行本工具会自动恢复数据文件。");
        }
        (void)m_ops.RemoveFolderTree(m_strStaging);
        return failure.WithContext("写入游戏数据失败，数据文件已恢复原状");
    }

    CGameArchive& m_archive;
    std::string m_strFolder;
    std::string m_strGameFolder;
    std::string m_strStaging;
    std::string m_strJournal;
    FileOps& m_ops;
    const BeforeArchiveChange& m_beforeChange;
    Bytes m_image;
    std::map<std::uint32_t, std::string> m_replacementFiles;
    std::vector<PackagePlan> m_plans;
    std::uint64_t m_nStagedBytes = 0;
    RewriteJournal m_journal;
    bool m_bJournalStarted = false;
};

}  // namespace

Status CGameArchive::RewriteArchive(const std::string& strFolder, FileOps& ops,
                                    const BeforeArchiveChange& beforeChange) {
    ArchiveRewrite rewrite(*this, strFolder, ops, beforeChange);
    return rewrite.Run();
}
