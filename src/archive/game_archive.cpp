#include "archive/game_archive.h"

#include <algorithm>
#include <filesystem>

#include "archive/byte_order.h"
#include "support/file_io.h"
#include "support/large_buffer.h"

namespace {

constexpr const char* kMsgTooManyPackages = "超出最大分包数了！";
constexpr const char* kMsgMissingPackage = "数据文件逻辑错误，无法找到文件！";

ArchiveEntry DecodeRecord(const std::uint8_t* record, std::uint32_t n, ArchiveByteOrder order) {
    ArchiveEntry e;
    e.m_nOffset = order.Read64(record + 0);
    e.m_nSize = order.Read64(record + 8);
    e.m_nStoredSize = order.Read64(record + 16);
    e.m_nOpaque = order.Read64(record + 24);
    e.m_nIndex = std::int32_t(n);
    return e;
}

}  // namespace

void CGameArchive::Reset() {
    m_nEntryCount = 0;
    m_nPackageCount = 0;
    m_anEntriesInSlot.fill(0);
    for (auto& list : m_aEntries) list.clear();
    for (auto& list : m_aSortedEntries) list.clear();
}

void CGameArchive::AppendEntrySlot(int slot) {
    m_aEntries[slot].emplace_back();
    m_aSortedEntries[slot].emplace_back();
    ++m_anEntriesInSlot[slot];
}

Status CGameArchive::OpenIndex(const std::string& path, FileOps& ops) {
    Bytes image;
    Status read = ops.ReadFile(path, image);
    if (!read.ok()) {
        if (path != m_strIndexPath) m_bBigEndian = false;
        m_strIndexPath = path;
        Reset();
        return read.WithContext("无法读取索引文件");
    }
    return LoadIndexImage(path, image);
}

Status CGameArchive::LoadIndexImage(const std::string& path, ByteSpan image) {
    // Once an index has proved big-endian, reading it again keeps the order
    // even when its record 0 no longer tells (the game's own rule); another
    // index starts from little-endian.
    if (path != m_strIndexPath) m_bBigEndian = false;
    m_strIndexPath = path;
    Reset();
    m_nIndexLength = image.size();
    std::uint64_t count = IndexRecordCount(image.size());
    if (count > 0x7FFFFFFF) return Status::Fail(ErrorKind::kCorrupt, "索引文件过大");
    m_nEntryCount = std::uint32_t(count);
    if (IndexProvesBigEndian(image)) m_bBigEndian = true;
    const ArchiveByteOrder order = ByteOrder();

    m_nPackageCount = 1;
    int p = 0;
    std::int32_t i = 0;
    Status status;
    for (std::uint32_t n = 0; n < m_nEntryCount; ++n) {
        AppendEntrySlot(ALL_ENTRIES_SLOT);
        ArchiveEntry e = DecodeRecord(image.data() + IndexRecordPosition(n), n, order);
        if (RecordBeginsPackage(n, e)) {
            ++m_nPackageCount;
            ++p;
            i = 0;
        }
        e.m_nIndexInPackage = i;
        m_aEntries[ALL_ENTRIES_SLOT][n] = e;
        m_aSortedEntries[ALL_ENTRIES_SLOT][n] = e;
        if (m_nPackageCount > MAX_PACKAGES) {
            status = Status::Fail(ErrorKind::kCorrupt, kMsgTooManyPackages);
            break;
        }
        AppendEntrySlot(p);
        m_aEntries[p].back() = e;
        m_aSortedEntries[p].back() = e;
        ++i;
    }
    for (int slot = 0; slot < MAX_PACKAGES; ++slot) {
        std::sort(
            m_aSortedEntries[slot].begin(), m_aSortedEntries[slot].end(),
            [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.m_nOffset < b.m_nOffset; });
    }
    return status;
}

Status CGameArchive::CheckAgainstPackages(FileOps& ops) const {
    auto damaged = [](const std::string& what) {
        return Status::Fail(ErrorKind::kCorrupt,
                            "游戏数据文件已损坏（" + what + "），请先用游戏的校验功能修复");
    };
    std::string index = m_strIndexPath.substr(FolderOf(m_strIndexPath).size());
    if (m_nIndexLength < INDEX_HEADER_SIZE ||
        (m_nIndexLength - INDEX_HEADER_SIZE) % INDEX_RECORD_SIZE != 0)
        return damaged(index + " 的长度不是整数条记录");
    if (ReadEntryCount() != m_nEntryCount) return damaged(index + " 的分包数超出上限");
    for (int p = 0; p < m_nPackageCount && p < MAX_PACKAGES; ++p) {
        std::string path = GetPackagePath(p);
        std::string name = path.substr(FolderOf(path).size());
        std::uint64_t length = 0;
        bool present = ops.FileSize(path, length).ok();
        for (const ArchiveEntry& e : m_aEntries[p]) {
            if (e.m_nStoredSize == 0) continue;  // an empty record has no place to check
            if (!present)
                return Status::Fail(ErrorKind::kNotFound,
                                    std::string(kMsgMissingPackage) + "（" + path + "）");
            if (!RangeInside(e.m_nOffset, e.m_nStoredSize, length))
                return damaged("第" + std::to_string(e.m_nIndex) + "项超出数据文件 " + name +
                               " 的末尾，数据文件可能被截短了");
        }
    }
    return Status::Success();
}

std::string CGameArchive::GetPackagePath(int p) const {
    return PackagePathFor(m_strIndexPath, p);
}

int CGameArchive::PackageOfEntry(std::uint32_t n) const {
    std::uint64_t sum = 0;
    for (int p = 0; p < MAX_PACKAGES; ++p) {
        sum += std::uint64_t(m_anEntriesInSlot[p]);
        if (sum > n) return p;
    }
    return -1;
}

Status CGameArchive::ExtractFontEntry(Bytes& out, FileOps& ops) const {
    return ExtractEntry(FONT_ENTRY_INDEX, out, ops);
}

Status CGameArchive::ExtractEntry(std::uint32_t n, Bytes& out, FileOps& ops) const {
    out.clear();
    int p = PackageOfEntry(n);
    if (n >= ReadEntryCount() || p < 0)
        return Status::Fail(ErrorKind::kNotFound, "索引中没有第" + std::to_string(n) + "项");
    const ArchiveEntry& e = m_aEntries[ALL_ENTRIES_SLOT][n];
    if (e.m_nStoredSize > 0xFFFFFFFFu)
        return Status::Fail(ErrorKind::kCorrupt, "第" + std::to_string(n) + "项过大，无法读取");
    std::string package = GetPackagePath(p);
    std::uint64_t fileSize = 0;
    if (!ops.FileSize(package, fileSize).ok())
        return Status::Fail(ErrorKind::kNotFound,
                            std::string(kMsgMissingPackage) + "（" + package + "）");
    if (!RangeInside(e.m_nOffset, e.m_nStoredSize, fileSize))
        return Status::Fail(ErrorKind::kCorrupt,
                            "第" + std::to_string(n) + "项超出数据文件范围（" + package + "）");
    AssignLargeZeroed(out, std::size_t(e.m_nStoredSize));
    if (out.empty()) return Status::Success();
    Status read = ops.ReadAt(package, e.m_nOffset, out);
    if (!read.ok()) {
        out.clear();
        return read.WithContext("无法读取数据文件 " + package);
    }
    return Status::Success();
}
