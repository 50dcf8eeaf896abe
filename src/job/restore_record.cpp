#include "job/restore_record.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>

#include "job/font_backup.h"
#include "job/font_job.h"

namespace {

constexpr char kMagic[8] = {'T', 'K', 'R', 'E', 'S', 'T', 'O', '1'};
constexpr std::size_t kHeaderSize = 8 + 8 + 4 + 4;
constexpr const char* kMsgBadRecord = "恢复记录已损坏";
// Reads for checksums go in slices, so a large package never sits in memory whole.
constexpr std::uint64_t kReadSlice = 1 << 20;

std::uint32_t Crc(std::uint32_t crc, ByteSpan data) {
    uLong c = crc;
    for (std::size_t at = 0; at < data.size(); at += 0x40000000)
        c = crc32(c, data.data() + at, uInt(std::min<std::size_t>(0x40000000, data.size() - at)));
    return std::uint32_t(c);
}

std::uint32_t Crc(ByteSpan data) {
    return Crc(std::uint32_t(crc32(0, nullptr, 0)), data);
}

void Put32(Bytes& out, std::uint32_t v) {
    std::uint8_t b[4];
    StoreLE32(b, v);
    out.insert(out.end(), b, b + 4);
}

void Put64(Bytes& out, std::uint64_t v) {
    std::uint8_t b[8];
    StoreLE64(b, v);
    out.insert(out.end(), b, b + 8);
}

void PutBytes(Bytes& out, ByteSpan data) {
    Put64(out, data.size());
    out.insert(out.end(), data.begin(), data.end());
}

class Reader {
  public:
    explicit Reader(ByteSpan data) : m_data(data) {}
    bool Get32(std::uint32_t& v) {
        if (!RangeInside(m_pos, 4, m_data.size())) return false;
        v = LoadLE32(m_data.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool Get64(std::uint64_t& v) {
        if (!RangeInside(m_pos, 8, m_data.size())) return false;
        v = LoadLE64(m_data.data() + m_pos);
        m_pos += 8;
        return true;
    }
    bool GetBytes(ByteSpan& out) {
        std::uint64_t n = 0;
        if (!Get64(n) || !RangeInside(m_pos, n, m_data.size())) return false;
        out = m_data.subspan(m_pos, n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_data.size(); }

  private:
    ByteSpan m_data;
    std::uint64_t m_pos = 0;
};

ByteSpan TextBytes(const std::string& text) {
    return ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string RecordPath(const std::string& gameFolder) {
    return gameFolder + BACKUP_FOLDER + RESTORE_RECORD_FILE;
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

JournalPackage* FindPackage(RewriteJournal& journal, const std::string& file) {
    for (JournalPackage& p : journal.packages)
        if (p.strFile == file) return &p;
    return nullptr;
}

// The rewrite will change package `change` from change.nFirstChanged on; the
// record must hold the original of every such byte. Bytes below the record's
// own offset have not been changed by any run, so they are still original.
Status ExtendOriginal(const std::string& gameFolder, JournalPackage& package,
                      const PackageChange& change, FileOps& ops) {
    if (change.nFirstChanged >= package.nTailOffset) return Status::Success();
    if (change.nLength < package.nTailOffset)
        return Status::Fail(ErrorKind::kCorrupt, "数据文件比恢复记录所知的短");
    Bytes before(package.nTailOffset - change.nFirstChanged);
    TK_RETURN_IF_ERROR(ops.ReadAt(gameFolder + package.strFile, change.nFirstChanged, before));
    package.tail.insert(package.tail.begin(), before.begin(), before.end());
    package.nTailOffset = change.nFirstChanged;
    return Status::Success();
}

}  // namespace

Bytes EncodeRestoreRecord(const RestoreRecord& record) {
    Bytes payload;
    Put32(payload, record.bExact ? 1 : 0);
    PutBytes(payload, TextBytes(record.strFace));
    Put64(payload, std::uint64_t(record.nWrittenAt));
    Put64(payload, record.last.nIndexLength);
    Put32(payload, record.last.nIndexCrc);
    Put32(payload, std::uint32_t(record.last.packages.size()));
    for (const ArchiveFingerprint::Package& p : record.last.packages) {
        Put64(payload, p.nLength);
        Put32(payload, p.nTailCrc);
    }
    PutBytes(payload, EncodeJournal(record.original));

    Bytes out(kMagic, kMagic + 8);
    Put64(out, payload.size());
    Put32(out, Crc(payload));
    Put32(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Status DecodeRestoreRecord(ByteSpan bytes, RestoreRecord& record) {
    record = RestoreRecord();
    if (bytes.size() < kHeaderSize || !std::equal(kMagic, kMagic + 8, bytes.begin()) ||
        LoadLE64(bytes.data() + 8) != bytes.size() - kHeaderSize ||
        LoadLE32(bytes.data() + 20) != 0)
        return Status::Fail(ErrorKind::kCorrupt, kMsgBadRecord);
    ByteSpan payload = bytes.subspan(kHeaderSize);
    if (Crc(payload) != LoadLE32(bytes.data() + 16))
        return Status::Fail(ErrorKind::kCorrupt, kMsgBadRecord);
    Reader in(payload);
    std::uint32_t exact = 0;
    std::uint32_t count = 0;
    std::uint64_t when = 0;
    ByteSpan face;
    ByteSpan journal;
    if (!in.Get32(exact) || !in.GetBytes(face) || !in.Get64(when) ||
        !in.Get64(record.last.nIndexLength) || !in.Get32(record.last.nIndexCrc) ||
        !in.Get32(count) || count > payload.size())
        return Status::Fail(ErrorKind::kCorrupt, kMsgBadRecord);
    for (std::uint32_t i = 0; i < count; ++i) {
        ArchiveFingerprint::Package p;
        if (!in.Get64(p.nLength) || !in.Get32(p.nTailCrc))
            return Status::Fail(ErrorKind::kCorrupt, kMsgBadRecord);
        record.last.packages.push_back(p);
    }
    if (!in.GetBytes(journal) || !in.AtEnd() || exact > 1 ||
        !DecodeJournal(journal, record.original).ok() ||
        record.original.packages.size() != record.last.packages.size())
        return Status::Fail(ErrorKind::kCorrupt, kMsgBadRecord);
    record.bExact = exact == 1;
    record.strFace.assign(face.begin(), face.end());
    record.nWrittenAt = std::int64_t(when);
    if (record.bExact) {
        for (const JournalPackage& p : record.original.packages)
            if (p.nTailOffset > p.nOriginalLength ||
                p.tail.size() != p.nOriginalLength - p.nTailOffset)
                return Status::Fail(ErrorKind::kCorrupt, kMsgBadRecord);
    }
    return Status::Success();
}

Status ReadRestoreRecord(const std::string& gameFolder, RestoreRecord& record) {
    FileOps& ops = SystemFileOps();
    std::string path = RecordPath(gameFolder);
    std::uint64_t size = 0;
    if (!ops.Exists(path)) return Status::Fail(ErrorKind::kNotFound, "没有恢复记录");
    TK_RETURN_IF_ERROR(ops.FileSize(path, size));
    Bytes bytes;
    TK_RETURN_IF_ERROR(ops.ReadFile(path, bytes));
    return DecodeRestoreRecord(bytes, record);
}

Status WriteRestoreRecord(const std::string& gameFolder, const RestoreRecord& record) {
    FileOps& ops = SystemFileOps();
    std::string path = RecordPath(gameFolder);
    std::string temp = path + ".tmp";
    TK_RETURN_IF_ERROR(ops.WriteFile(temp, EncodeRestoreRecord(record)));
    TK_RETURN_IF_ERROR(ops.SyncFile(temp));
    TK_RETURN_IF_ERROR(ops.Rename(temp, path));
    return ops.SyncFolder(FolderOf(path));
}

Status TakeFingerprint(const std::string& gameFolder, const RestoreRecord& record, FileOps& ops,
                       ArchiveFingerprint& out) {
    out = ArchiveFingerprint();
    Bytes index;
    TK_RETURN_IF_ERROR(ops.ReadFile(gameFolder + record.original.strIndexFile, index));
    out.nIndexLength = index.size();
    out.nIndexCrc = Crc(index);
    for (const JournalPackage& p : record.original.packages) {
        ArchiveFingerprint::Package now;
        std::string path = gameFolder + p.strFile;
        TK_RETURN_IF_ERROR(ops.FileSize(path, now.nLength));
        now.nTailCrc = std::uint32_t(crc32(0, nullptr, 0));
        Bytes slice;
        for (std::uint64_t at = p.nTailOffset; at < now.nLength; at += slice.size()) {
            slice.resize(std::min(kReadSlice, now.nLength - at));
            TK_RETURN_IF_ERROR(ops.ReadAt(path, at, slice));
            now.nTailCrc = Crc(now.nTailCrc, slice);
        }
        out.packages.push_back(now);
    }
    return Status::Success();
}

ArchiveFingerprint OriginalFingerprint(const RestoreRecord& record) {
    ArchiveFingerprint out;
    out.nIndexLength = record.original.indexImage.size();
    out.nIndexCrc = Crc(record.original.indexImage);
    for (const JournalPackage& p : record.original.packages)
        out.packages.push_back({p.nOriginalLength, Crc(p.tail)});
    return out;
}

RestoreRecordKeeper::RestoreRecordKeeper(std::string gameFolder, bool firstRewrite,
                                         std::string face)
    : m_strGameFolder(std::move(gameFolder)),
      m_bFirstRewrite(firstRewrite),
      m_strFace(std::move(face)) {}

BeforeArchiveChange RestoreRecordKeeper::BeforeChange() {
    return [this](ByteSpan indexImage, const std::vector<PackageChange>& changes) {
        return Prepare(indexImage, changes);
    };
}

Status RestoreRecordKeeper::Prepare(ByteSpan indexImage,
                                    const std::vector<PackageChange>& changes) {
    FileOps& ops = SystemFileOps();
    m_record = RestoreRecord();
    // A record without the backup it belongs to describes some other past.
    bool fresh = m_bFirstRewrite || !ReadRestoreRecord(m_strGameFolder, m_record).ok();
    if (fresh) {
        m_record = RestoreRecord();
        m_record.original.strIndexFile = IndexPathOf("");
        // Only before the first run is the archive as the game made it.
        m_record.bExact = m_bFirstRewrite;
        if (m_bFirstRewrite)
            m_record.original.indexImage.assign(indexImage.begin(), indexImage.end());
    } else if (m_record.bExact) {
        ArchiveFingerprint now;
        // Changed by someone else since our last write: the saved originals
        // would throw their change away too, so they no longer count.
        if (!TakeFingerprint(m_strGameFolder, m_record, ops, now).ok() || !(now == m_record.last))
            m_record.bExact = false;
    }
    for (const PackageChange& change : changes) {
        std::string file = change.strPath.substr(FolderOf(change.strPath).size());
        JournalPackage* package = FindPackage(m_record.original, file);
        if (!package) {
            JournalPackage added;
            added.strFile = file;
            added.nOriginalLength = change.nLength;
            added.nTailOffset = change.nFirstChanged;
            if (m_record.bExact) {
                added.tail.resize(change.nLength - change.nFirstChanged);
                if (!ops.ReadAt(change.strPath, change.nFirstChanged, added.tail).ok())
                    m_record.bExact = false;
            }
            m_record.original.packages.push_back(std::move(added));
            continue;
        }
        if (m_record.bExact) {
            if (!ExtendOriginal(m_strGameFolder, *package, change, ops).ok())
                m_record.bExact = false;
        } else {
            package->nTailOffset = std::min(package->nTailOffset, change.nFirstChanged);
        }
    }
    if (!m_record.bExact) {
        m_record.original.indexImage.clear();
        for (JournalPackage& p : m_record.original.packages) p.tail.clear();
    }
    // The state the rewrite starts from, which is also the state after a rollback.
    TK_RETURN_IF_ERROR(TakeFingerprint(m_strGameFolder, m_record, ops, m_record.last));
    if (fresh) m_record.nWrittenAt = Now();
    TK_RETURN_IF_ERROR(WriteRestoreRecord(m_strGameFolder, m_record));
    m_bPrepared = true;
    return Status::Success();
}

Status RestoreRecordKeeper::AfterCommit() {
    if (!m_bPrepared) return Status::Success();
    TK_RETURN_IF_ERROR(TakeFingerprint(m_strGameFolder, m_record, SystemFileOps(), m_record.last));
    m_record.strFace = m_strFace;
    m_record.nWrittenAt = Now();
    return WriteRestoreRecord(m_strGameFolder, m_record);
}

Status RewriteKeepingRecord(const std::string& gameFolder, CGameArchive& archive,
                            const std::string& replacementFolder, bool firstRewrite,
                            const std::string& face) {
    RestoreRecordKeeper record(gameFolder, firstRewrite, face);
    TK_RETURN_IF_ERROR(
        archive.RewriteArchive(replacementFolder, SystemFileOps(), record.BeforeChange()));
    // Failing here only leaves a stale fingerprint: a later byte-exact
    // restore then refuses, and the font-only restore still works.
    (void)record.AfterCommit();
    return Status::Success();
}
