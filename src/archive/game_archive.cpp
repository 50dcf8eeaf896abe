/*
 * Loads an index, splits its records into packages and reads entries' stored bytes from the
 * package files. Loading fills m_anFirstEntry, the table of package starts, and the lookups, the
 * damage check and extraction all work from it. Records are decoded from the shared index image on
 * demand, in the byte order settled during loading, so an index must be loaded before entries are
 * asked for.
 */
#include "archive/game_archive.h"

#include <algorithm>
#include <filesystem>

#include "archive/byte_order.h"
#include "support/file_io.h"
#include "support/large_buffer.h"

namespace {

constexpr const char* kMsgTooManyPackages = "超出最大分包数了！";
constexpr const char* kMsgMissingPackage = "数据文件逻辑错误，无法找到文件！";

}  // namespace

// Leaves the path and the byte order alone: loading compares the old path with the new one to
// decide whether the order carries over.
void CGameArchive::Reset() {
    m_index = SharedBytes();
    m_nEntryCount = 0;
    m_nReadCount = 0;
    m_nPackageCount = 0;
    m_anFirstEntry.fill(0);
}

Status CGameArchive::OpenIndex(const std::string& path, FileOps& ops) {
    Bytes image;
    Status read = ops.ReadFile(path, image);
    if (!read.ok()) {
        if (path != m_strIndexPath) m_bBigEndian = false;
        // The path is recorded even though the read failed, so a later try at the same path counts
        // as the same index and keeps its byte order.
        m_strIndexPath = path;
        Reset();
        return read.WithContext("无法读取索引文件");
    }
    return LoadIndexImage(path, std::move(image));
}

Status CGameArchive::LoadIndexImage(const std::string& path, ByteSpan image) {
    return LoadIndexImage(path, Bytes(image.begin(), image.end()));
}

Status CGameArchive::LoadIndexImage(const std::string& path, Bytes&& image) {
    // Once an index has proved big-endian, reading it again keeps the order
    // even when its record 0 no longer tells (the game's own rule); another
    // index starts from little-endian.
    if (path != m_strIndexPath) m_bBigEndian = false;
    m_strIndexPath = path;
    Reset();
    std::uint64_t count = IndexRecordCount(image.size());
    // Entry numbers are also stored as std::int32_t, so the count must fit one. The archive is
    // already empty when this returns.
    if (count > 0x7FFFFFFF) return Status::Fail(ErrorKind::kCorrupt, "索引文件过大");
    m_index = SharedBytes(std::move(image));
    m_nEntryCount = std::uint32_t(count);
    if (IndexProvesBigEndian(m_index)) m_bBigEndian = true;
    const ArchiveByteOrder order = ByteOrder();

    // Only where packages begin is remembered; records are decoded when asked for.
    m_nPackageCount = 1;
    Status status;
    std::uint32_t n = 0;
    for (; n < m_nEntryCount; ++n) {
        ArchiveEntry e = DecodeIndexRecord(m_index.data() + IndexRecordPosition(n), order);
        if (!RecordBeginsPackage(n, e)) continue;
        if (m_nPackageCount == MAX_PACKAGES) {
            // An eighth package: the records before it are kept.
            ++m_nPackageCount;
            status = Status::Fail(ErrorKind::kCorrupt, kMsgTooManyPackages);
            break;
        }
        m_anFirstEntry[std::size_t(m_nPackageCount)] = n;
        ++m_nPackageCount;
    }
    // The record that would begin an eighth package is read, nothing after it.
    m_nReadCount = status.ok() ? n : n + 1;
    // Unused slots all get the end, which makes unreached packages empty. With 400 records and new
    // packages at 100 and 250, the table reads 0, 100, 250, 400, and 400 in the remaining slots.
    for (int p = std::min(m_nPackageCount, MAX_PACKAGES); p <= MAX_PACKAGES; ++p)
        m_anFirstEntry[std::size_t(p)] = n;
    return status;
}

ArchiveEntry CGameArchive::Entry(std::uint32_t n) const {
    ArchiveEntry e = DecodeIndexRecord(m_index.data() + IndexRecordPosition(n), ByteOrder());
    e.m_nIndex = std::int32_t(n);
    int p = PackageOfEntry(n);
    e.m_nIndexInPackage = p < 0 ? 0 : std::int32_t(n - m_anFirstEntry[std::size_t(p)]);
    return e;
}

std::uint32_t CGameArchive::FirstEntryOf(int p) const {
    // A package out of range starts at the end of what was read, matching the zero count
    // EntriesInPackage gives it.
    return p < 0 || p >= MAX_PACKAGES ? m_nReadCount : m_anFirstEntry[std::size_t(p)];
}

std::uint32_t CGameArchive::EntriesInPackage(int p) const {
    if (p < 0 || p >= MAX_PACKAGES) return 0;
    return m_anFirstEntry[std::size_t(p) + 1] - m_anFirstEntry[std::size_t(p)];
}

ByteSpan CGameArchive::RecordBytes(std::uint32_t n) const {
    return ByteSpan(m_index.data() + IndexRecordPosition(n), INDEX_RECORD_SIZE);
}

Status CGameArchive::CheckAgainstPackages(FileOps& ops) const {
    auto damaged = [](const std::string& what) {
        return Status::Fail(ErrorKind::kCorrupt,
                            "游戏数据文件已损坏（" + what + "），请先用游戏的校验功能修复");
    };
    std::string index = m_strIndexPath.substr(FolderOf(m_strIndexPath).size());
    if (!IndexHoldsWholeRecords(IndexLength())) return damaged(index + " 的长度不是整数条记录");
    if (ReadEntryCount() != m_nEntryCount) return damaged(index + " 的分包数超出上限");
    for (int p = 0; p < m_nPackageCount && p < MAX_PACKAGES; ++p) {
        std::string path = GetPackagePath(p);
        std::string name = path.substr(FolderOf(path).size());
        std::uint64_t length = 0;
        // Absence is only noted here: a package whose records are all empty needs no file.
        bool present = ops.FileSize(path, length).ok();
        for (std::uint32_t n = FirstEntryOf(p); n < FirstEntryOf(p) + EntriesInPackage(p); ++n) {
            const ArchiveEntry e = Entry(n);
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
    for (int p = 0; p < MAX_PACKAGES; ++p)
        if (n < m_anFirstEntry[std::size_t(p) + 1]) return p;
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
    const ArchiveEntry e = Entry(n);
    if (e.m_nStoredSize > 0xFFFFFFFFu)
        return Status::Fail(ErrorKind::kCorrupt, "第" + std::to_string(n) + "项过大，无法读取");
    std::string package = GetPackagePath(p);
    std::uint64_t fileSize = 0;
    if (!ops.FileSize(package, fileSize).ok())
        return Status::Fail(ErrorKind::kNotFound,
                            std::string(kMsgMissingPackage) + "（" + package + "）");
    // Checked before the buffer is made, so a damaged record cannot ask for more memory than its
    // package file has bytes.
    if (!RangeInside(e.m_nOffset, e.m_nStoredSize, fileSize))
        return Status::Fail(ErrorKind::kCorrupt,
                            "第" + std::to_string(n) + "项超出数据文件范围（" + package + "）");
    AssignLargeZeroed(out, std::size_t(e.m_nStoredSize));
    // An empty entry succeeds without a read, though its package file must exist.
    if (out.empty()) return Status::Success();
    Status read = ops.ReadAt(package, e.m_nOffset, out);
    if (!read.ok()) {
        // A failed read may have filled part of the buffer; callers get it empty instead.
        out.clear();
        return read.WithContext("无法读取数据文件 " + package);
    }
    return Status::Success();
}
