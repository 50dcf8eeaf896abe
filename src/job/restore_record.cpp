#include "job/restore_record.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "archive/archive_restore.h"
#include "job/backup_removal.h"
#include "job/game_folder_layout.h"
#include "support/file_io.h"

namespace {

constexpr char kMagic[8] = {'T', 'K', 'R', 'E', 'S', 'T', 'O', '2'};
constexpr std::size_t kHeaderSize = 8 + 8 + 4 + 4;
// The part before the embedded journal holds a face name and a fingerprint:
// anything larger is not a record of ours.
constexpr std::uint64_t kMaxStateSize = 1 << 20;
// Marks an extent whose bytes are still in the package file, not yet in a record.
constexpr std::uint64_t kInPackage = ~std::uint64_t(0);

Status BadRecord() {
    // Named by its file: a rewrite's journal is a record too, and the player
    // must be able to tell which is damaged.
    return Status::Fail(ErrorKind::kCorrupt,
                        std::string("备份里的恢复记录 ") + RESTORE_RECORD_FILE + " 已损坏");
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

// A cursor that checks each read against the end of the data. After a failed read the position may
// already be past a length field, so callers give up at the first failure.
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
        // A view into the source data, not a copy, so it is valid only as long as that data is.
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

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Bytes EncodeState(const RestoreRecord& record) {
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
    // Last, so that a record written before it was kept still reads.
    if (record.lastFont.bKnown) {
        Put64(payload, record.lastFont.nLength);
        Put32(payload, record.lastFont.nCrc);
    }
    return payload;
}

// The header and the state before the embedded journal; `stateSize` says
// where the journal begins (kHeaderSize + stateSize).
Status DecodeHeader(ByteSpan header, std::uint64_t fileSize, std::uint64_t& stateSize) {
    // The size test comes first because the later tests read fixed offsets in the header.
    if (header.size() < kHeaderSize || !std::equal(kMagic, kMagic + 8, header.begin()) ||
        LoadLE32(header.data() + 20) != 0)
        return BadRecord();
    stateSize = LoadLE64(header.data() + 8);
    // The subtraction cannot wrap, since both callers have a file of at least kHeaderSize bytes by
    // this point. The limit also bounds the buffer that ReadRestoreRecordAt allocates for the
    // state.
    if (stateSize > kMaxStateSize || stateSize > fileSize - kHeaderSize) return BadRecord();
    return Status::Success();
}

Status DecodeState(ByteSpan header, ByteSpan state, RestoreRecord& record) {
    if (Crc32(0, state) != LoadLE32(header.data() + 16)) return BadRecord();
    Reader in(state);
    std::uint32_t exact = 0;
    std::uint32_t count = 0;
    std::uint64_t when = 0;
    ByteSpan face;
    if (!in.Get32(exact) || exact > 1 || !in.GetBytes(face) || !in.Get64(when) ||
        !in.Get64(record.last.nIndexLength) || !in.Get32(record.last.nIndexCrc) ||
        !in.Get32(count) || count > MAX_PACKAGES)
        return BadRecord();
    for (std::uint32_t i = 0; i < count; ++i) {
        ArchiveFingerprint::Package p;
        if (!in.Get64(p.nLength) || !in.Get32(p.nTailCrc)) return BadRecord();
        record.last.packages.push_back(p);
    }
    if (!in.AtEnd()) {
        if (!in.Get64(record.lastFont.nLength) || !in.Get32(record.lastFont.nCrc))
            return BadRecord();
        record.lastFont.bKnown = true;
    }
    if (!in.AtEnd()) return BadRecord();
    record.bExact = exact == 1;
    record.strFace.assign(face.begin(), face.end());
    record.nWrittenAt = std::int64_t(when);
    return Status::Success();
}

// CutZeroTailsTo uses one index for both lists, so a record whose lists differ in length must not
// get past decoding.
Status CheckDecoded(const RestoreRecord& record) {
    if (record.original.packages.size() != record.last.packages.size()) return BadRecord();
    return Status::Success();
}

// The pointer leads into the journal's vector and is invalid once a package is added to it.
JournalPackage* FindPackage(RewriteJournal& journal, const std::string& file) {
    for (JournalPackage& p : journal.packages)
        if (p.strFile == file) return &p;
    return nullptr;
}

// The stretches of `nonZero` below `end`, their bytes still in the package.
std::vector<JournalExtent> ExtentsInPackageBelow(const std::vector<JournalExtent>& nonZero,
                                                 std::uint64_t end) {
    std::vector<JournalExtent> out;
    for (const JournalExtent& e : nonZero) {
        // Stopping here relies on `nonZero` being sorted by offset. A stretch that crosses `end`
        // is clipped: offset 100, length 50 and end 120 give length 20.
        if (e.nOffset >= end) break;
        out.push_back({e.nOffset, std::min(e.nLength, end - e.nOffset), kInPackage});
    }
    return out;
}

// The rewrite will change package `change` from change.nFirstChanged on; the
// record must hold the original of every such byte. Bytes below the record's
// own tail have not been changed by any run, so they are still original.
Status ExtendOriginal(JournalPackage& package, const PackageChange& change) {
    // A change that starts at or above the recorded tail touches nothing that still has to be
    // saved.
    if (change.nFirstChanged >= package.nTailOffset) return Status::Success();
    // Part of the stretch below the old tail is gone from the file, so its original can no longer
    // be read. Prepare answers this by making the record inexact.
    if (change.nLength < package.nTailOffset)
        return Status::Fail(ErrorKind::kCorrupt, "数据文件比恢复记录所知的短");
    std::vector<JournalExtent> extents = ExtentsInPackageBelow(change.nonZero, package.nTailOffset);
    // The new stretches all end by the old tail offset, so they go in front to keep the list in
    // offset order. The old offset is their upper bound and must be replaced last.
    extents.insert(extents.end(), package.extents.begin(), package.extents.end());
    package.extents = std::move(extents);
    package.nTailOffset = change.nFirstChanged;
    return Status::Success();
}

}  // namespace

Status EncodeRestoreRecord(const RestoreRecord& record, const ExtentReader& originalBytes,
                           const ByteSink& sink, const IndexReader& originalIndex) {
    Bytes state = EncodeState(record);
    Bytes header(kMagic, kMagic + 8);
    Put64(header, state.size());
    Put32(header, Crc32(0, state));
    Put32(header, 0);
    TK_RETURN_IF_ERROR(sink(header));
    TK_RETURN_IF_ERROR(sink(state));
    return EncodeJournal(record.original, originalBytes, sink, originalIndex);
}

Status DecodeRestoreRecord(ByteSpan bytes, RestoreRecord& record) {
    record = RestoreRecord();
    std::uint64_t stateSize = 0;
    TK_RETURN_IF_ERROR(DecodeHeader(bytes, bytes.size(), stateSize));
    TK_RETURN_IF_ERROR(DecodeState(bytes, bytes.subspan(kHeaderSize, stateSize), record));
    std::size_t journalAt = kHeaderSize + std::size_t(stateSize);
    if (!DecodeJournal(bytes.subspan(journalAt), record.original).ok()) return BadRecord();
    // DecodeJournal saw only the part from journalAt on, so its data offsets are moved to count
    // from the start of `bytes`: with the journal at 89, offset 200 becomes 289.
    for (JournalPackage& p : record.original.packages)
        for (JournalExtent& e : p.extents) e.nDataAt += journalAt;
    return CheckDecoded(record);
}

std::string RestoreRecordPath(const std::string& gameFolder) {
    return gameFolder + BACKUP_FOLDER + RESTORE_RECORD_FILE;
}

namespace {

// `knownIndex`: see DecodeJournalFileAt.
Status ReadRestoreRecordAt(const std::string& path, RestoreRecord& record, FileOps& ops,
                           const SharedBytes* knownIndex = nullptr) {
    record = RestoreRecord();
    if (!ops.Exists(path)) return Status::Fail(ErrorKind::kNotFound, "没有恢复记录");
    std::uint64_t size = 0;
    TK_RETURN_IF_ERROR(ops.FileSize(path, size));
    // DecodeHeader subtracts the header size from the file size, so a shorter file has to be
    // refused first.
    if (size < kHeaderSize) return BadRecord();
    Bytes header(kHeaderSize);
    TK_RETURN_IF_ERROR(ops.ReadAt(path, 0, header));
    std::uint64_t stateSize = 0;
    TK_RETURN_IF_ERROR(DecodeHeader(header, size, stateSize));
    Bytes state(static_cast<std::size_t>(stateSize));
    TK_RETURN_IF_ERROR(ops.ReadAt(path, kHeaderSize, state));
    TK_RETURN_IF_ERROR(DecodeState(header, state, record));
    if (!DecodeJournalFileAt(path, kHeaderSize + stateSize, ops, record.original, knownIndex).ok())
        return BadRecord();
    // Extents hold offsets into this file; OriginalBytes and OriginalFingerprint need its path to
    // find the bytes.
    record.strBytesFile = path;
    return CheckDecoded(record);
}

}  // namespace

Status ReadRestoreRecord(const std::string& gameFolder, RestoreRecord& record, FileOps& ops) {
    return ReadRestoreRecordAt(RestoreRecordPath(gameFolder), record, ops);
}

Status WriteRestoreRecord(const std::string& gameFolder, RestoreRecord& record,
                          const ExtentReader& originalBytes, FileOps& ops) {
    std::string path = RestoreRecordPath(gameFolder);
    // Read while the new record is written: the old one keeps its name until then.
    auto index = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        return ReadJournalIndex(record.original, record.strBytesFile, ops, offset, out);
    };
    TK_RETURN_IF_ERROR(ReplaceFileDurably(
        path, path + ".tmp",
        [&](const ByteSink& sink) {
            return EncodeRestoreRecord(record, originalBytes, sink, index);
        },
        ops));
    // Read back for where its bytes now lie; an index image held stays the one held.
    const bool held = !record.original.bIndexInFile;
    const SharedBytes written = record.original.indexImage;
    return ReadRestoreRecordAt(path, record, ops, held ? &written : nullptr);
}

// Package tails are read for their checksum this much at a time: the one
// buffer is cleared and faulted in once and then read over, where a chunk of
// several megabytes would cost more to clear than to checksum.
constexpr std::size_t kFingerprintSlice = std::size_t(512) << 10;

namespace {

// The length and checksum of the index file, read a slice at a time: the
// loaded archive holds one image and the rewrite another already.
Status IndexFileFingerprint(const std::string& path, FileOps& ops, std::uint64_t& length,
                            std::uint32_t& crc) {
    // The checksum is carried from slice to slice and has to equal Crc32(0, whole image), which is
    // how WritePending and OriginalFingerprint compute it. A length of 1300000 is read as 524288,
    // 524288 and 251424 bytes.
    crc = 0;
    TK_RETURN_IF_ERROR(ops.FileSize(path, length));
    Bytes slice;
    for (std::uint64_t at = 0; at < length; at += slice.size()) {
        slice.resize(std::size_t(std::min<std::uint64_t>(kFingerprintSlice, length - at)));
        TK_RETURN_IF_ERROR(ops.ReadAt(path, at, slice));
        crc = Crc32(crc, slice);
    }
    return Status::Success();
}

// The fingerprint of the packages as they are, or, for those `lengths`
// names, as they will be once cut to that length. The index's own part is
// left to the caller.
Status PackagesFingerprint(const std::string& gameFolder, const RestoreRecord& record, FileOps& ops,
                           const std::map<std::string, std::uint64_t>& lengths,
                           ArchiveFingerprint& out) {
    out.packages.clear();
    Bytes slice;
    for (const JournalPackage& p : record.original.packages) {
        ArchiveFingerprint::Package now;
        std::string path = gameFolder + p.strFile;
        // The keys are the full paths from PackageChange, so gameFolder + strFile must be spelled
        // exactly like them. A package without a key is measured at its present size.
        auto cut = lengths.find(path);
        if (cut != lengths.end())
            now.nLength = cut->second;
        else
            TK_RETURN_IF_ERROR(ops.FileSize(path, now.nLength));
        // Only bytes from the tail offset on are checksummed, as the rewrites have changed nothing
        // below it. With a tail at 1000 and a length of 1500, 500 bytes are read; a package no
        // longer than its tail offset reads none.
        for (std::uint64_t at = p.nTailOffset; at < now.nLength; at += slice.size()) {
            slice.resize(std::size_t(std::min<std::uint64_t>(kFingerprintSlice, now.nLength - at)));
            TK_RETURN_IF_ERROR(ops.ReadAt(path, at, slice));
            now.nTailCrc = Crc32(now.nTailCrc, slice);
        }
        out.packages.push_back(now);
    }
    return Status::Success();
}

}  // namespace

// Results can be compared only when taken with the same packages and tail offsets, so whoever
// lowers a tail offset must take the fingerprint again.
Status TakeFingerprint(const std::string& gameFolder, const RestoreRecord& record, FileOps& ops,
                       ArchiveFingerprint& out) {
    out = ArchiveFingerprint();
    TK_RETURN_IF_ERROR(IndexFileFingerprint(gameFolder + record.original.strIndexFile, ops,
                                            out.nIndexLength, out.nIndexCrc));
    return PackagesFingerprint(gameFolder, record, ops, {}, out);
}

Status OriginalFingerprint(const RestoreRecord& record, FileOps& ops, ArchiveFingerprint& out) {
    out = ArchiveFingerprint();
    out.nIndexLength = record.original.IndexLength();
    TK_RETURN_IF_ERROR(JournalIndexCrc(record.original, record.strBytesFile, ops, out.nIndexCrc));
    Bytes slice;
    for (const JournalPackage& p : record.original.packages) {
        ArchiveFingerprint::Package then{p.nOriginalLength, 0};
        for (std::uint64_t at = p.nTailOffset; at < p.nOriginalLength; at += slice.size()) {
            slice.resize(
                std::size_t(std::min<std::uint64_t>(kFingerprintSlice, p.nOriginalLength - at)));
            TK_RETURN_IF_ERROR(ReadJournalRange(p, record.strBytesFile, ops, at, slice));
            then.nTailCrc = Crc32(then.nTailCrc, slice);
        }
        out.packages.push_back(then);
    }
    return Status::Success();
}

FontEntryIdentity IdentityOf(ByteSpan storedBytes) {
    return FontEntryIdentity{true, storedBytes.size(), Crc32(0, storedBytes)};
}

RestoreRecordKeeper::RestoreRecordKeeper(std::string gameFolder, bool firstRewrite,
                                         std::string face, FontEntryIdentity fontNow,
                                         FontEntryIdentity fontWritten, FileOps& ops)
    : m_strGameFolder(std::move(gameFolder)),
      m_ops(ops),
      m_bFirstRewrite(firstRewrite),
      m_strFace(std::move(face)),
      m_fontNow(fontNow),
      m_fontWritten(fontWritten) {}

// The hooks capture `this`, so the keeper must outlive the rewrite that calls them. They depend on
// each other through flags: WritePending does nothing unless Prepare succeeded, and
// MakePendingCurrent does nothing unless WritePending did.
RewriteHooks RestoreRecordKeeper::Hooks() {
    RewriteHooks hooks;
    hooks.beforeChange = [this](const SharedBytes& indexImage,
                                const std::vector<PackageChange>& changes) {
        return Prepare(indexImage, changes);
    };
    hooks.beforeCommit = [this](ByteSpan newIndex, const std::vector<PackageChange>& finals) {
        return WritePending(newIndex, finals);
    };
    hooks.committed = [this] { m_bCommitted = true; };
    hooks.afterCommit = [this] { return MakePendingCurrent(); };
    return hooks;
}

Status RestoreRecordKeeper::Prepare(const SharedBytes& indexImage,
                                    const std::vector<PackageChange>& changes) {
    FileOps& ops = m_ops;
    m_record = RestoreRecord();
    // A record without the backup it belongs to describes some other past.
    bool fresh = m_bFirstRewrite || !ReadRestoreRecord(m_strGameFolder, m_record, ops).ok();
    if (fresh) {
        m_record = RestoreRecord();
        m_record.original.strIndexFile =
            PathText(PathFromText(IndexPathOf(m_strGameFolder)).filename());
        // Only before the first run is the archive as the game made it.
        // Otherwise the index is kept for the record's form only.
        m_record.bExact = m_bFirstRewrite;
        // The archive's own image, shared: the record holds no copy of it.
        m_record.original.indexImage = indexImage;
        m_record.original.nNewIndexLength = indexImage.size();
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
            added.nPackage = change.nPackage;
            added.strFile = file;
            added.nOriginalLength = change.nLength;
            added.nTailOffset = change.nFirstChanged;
            added.nFinalLength = change.nLength;
            if (m_record.bExact)
                added.extents = ExtentsInPackageBelow(change.nonZero, change.nLength);
            m_record.original.packages.push_back(std::move(added));
            continue;
        }
        if (m_record.bExact) {
            if (!ExtendOriginal(*package, change).ok()) m_record.bExact = false;
        } else {
            package->nTailOffset = std::min(package->nTailOffset, change.nFirstChanged);
        }
    }
    if (!m_record.bExact)
        for (JournalPackage& p : m_record.original.packages) p.extents.clear();
    // The state the rewrite starts from, which is also the state after a rollback.
    TK_RETURN_IF_ERROR(TakeFingerprint(m_strGameFolder, m_record, ops, m_record.last));
    m_record.lastFont = m_fontNow;
    if (fresh) m_record.nWrittenAt = Now();
    TK_RETURN_IF_ERROR(WriteRestoreRecord(m_strGameFolder, m_record, OriginalBytes(), ops));
    m_bPrepared = true;
    return Status::Success();
}

// Gives the original bytes from wherever they are at the moment of the call, the package or the
// record file. The reader looks at m_record when it is called, not when it is made, so the keeper
// must stay alive meanwhile.
ExtentReader RestoreRecordKeeper::OriginalBytes() const {
    return [this](const JournalPackage& p, std::uint64_t offset, std::span<std::uint8_t> out) {
        // A request has to lie within one extent, which is found by its first byte. Comparing the
        // difference with the length avoids adding offset and length, which could overflow.
        auto e = std::find_if(p.extents.begin(), p.extents.end(), [&](const JournalExtent& x) {
            return offset >= x.nOffset && offset - x.nOffset < x.nLength;
        });
        if (e == p.extents.end()) return BadRecord();
        if (e->nDataAt == kInPackage) return m_ops.ReadAt(m_strGameFolder + p.strFile, offset, out);
        // An extent at 1000 with its data at 5000 serves a request for 1050 from 5050 in the
        // record file.
        return m_ops.ReadAt(m_record.strBytesFile, e->nDataAt + (offset - e->nOffset), out);
    };
}

IndexReader RestoreRecordKeeper::OriginalIndex() const {
    return [this](std::uint64_t offset, std::span<std::uint8_t> out) {
        return ReadJournalIndex(m_record.original, m_record.strBytesFile, m_ops, offset, out);
    };
}

Status RestoreRecordKeeper::WritePending(ByteSpan newIndex,
                                         const std::vector<PackageChange>& finals) {
    if (!m_bPrepared) return Status::Success();
    std::map<std::string, std::uint64_t> lengths;
    for (const PackageChange& change : finals) lengths[change.strPath] = change.nLength;
    RestoreRecord next = m_record;
    // Every package holds its new bytes below its final length already.
    next.last = ArchiveFingerprint();
    next.last.nIndexLength = newIndex.size();
    next.last.nIndexCrc = Crc32(0, newIndex);
    TK_RETURN_IF_ERROR(PackagesFingerprint(m_strGameFolder, next, m_ops, lengths, next.last));
    next.strFace = m_strFace;
    next.lastFont = m_fontWritten;
    next.nWrittenAt = Now();
    std::string path = RestoreRecordPath(m_strGameFolder) + PENDING_RECORD_SUFFIX;
    TK_RETURN_IF_ERROR(ReplaceFileDurably(
        path, path + ".tmp",
        [&](const ByteSink& sink) {
            return EncodeRestoreRecord(next, OriginalBytes(), sink, OriginalIndex());
        },
        m_ops));
    m_bPending = true;
    return Status::Success();
}

Status RestoreRecordKeeper::MakePendingCurrent() {
    if (!m_bPending) return Status::Success();
    std::string path = RestoreRecordPath(m_strGameFolder);
    TK_RETURN_IF_ERROR(m_ops.Rename(path + PENDING_RECORD_SUFFIX, path));
    // The folder is synced so that the rename itself survives a power loss.
    return m_ops.SyncFolder(FolderOf(path));
}

namespace {

// Packages longer than `record` says, with nothing but zeros past that
// length, are cut to it: a rewrite or restore that stopped between its
// commit and its cut.
Status CutZeroTailsTo(const std::string& gameFolder, const RestoreRecord& record, FileOps& ops) {
    for (std::size_t i = 0; i < record.original.packages.size(); ++i) {
        std::string path = gameFolder + record.original.packages[i].strFile;
        std::uint64_t target = record.last.packages[i].nLength;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        // A package at or below the target length is left alone; a wrong length shows up in the
        // fingerprint comparison that follows.
        if (length <= target) continue;
        std::vector<JournalExtent> data;
        TK_RETURN_IF_ERROR(FindNonZeroExtents(path, target, length, ops, data));
        // Data past the target is not ours to discard. With target 1000 and length 1400, one
        // nonzero byte among those 400 leaves the file as it is, and the fingerprint will then
        // differ.
        if (!data.empty()) continue;
        TK_RETURN_IF_ERROR(ops.Truncate(path, target));
        TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return Status::Success();
}

// Tells whether the commit that `record` describes took place: the index on disk then has the
// length and checksum stored for it. An index that cannot be read counts as no.
bool IndexIs(const std::string& gameFolder, const RestoreRecord& record, FileOps& ops) {
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    return IndexFileFingerprint(gameFolder + record.original.strIndexFile, ops, length, crc).ok() &&
           length == record.last.nIndexLength && crc == record.last.nIndexCrc;
}

}  // namespace

Status SettleRestoreRecord(const std::string& gameFolder, FileOps& ops, RecordSettling& settled) {
    settled = RecordSettling::kNothing;
    const std::string current = RestoreRecordPath(gameFolder);
    const std::string pending = current + PENDING_RECORD_SUFFIX;
    const std::string backup = FolderOf(current);
    if (ops.Exists(pending) || ops.IsLink(pending)) {
        RestoreRecord next;
        bool committed = !ops.IsLink(pending) && ReadRestoreRecordAt(pending, next, ops).ok() &&
                         IndexIs(gameFolder, next, ops);
        if (committed) {
            TK_RETURN_IF_ERROR(CutZeroTailsTo(gameFolder, next, ops));
            ArchiveFingerprint now;
            committed = TakeFingerprint(gameFolder, next, ops, now).ok() && now == next.last;
        }
        if (committed) {
            TK_RETURN_IF_ERROR(ops.Rename(pending, current));
            settled = RecordSettling::kPendingKept;
        } else {
            TK_RETURN_IF_ERROR(ops.Remove(pending));
            settled = RecordSettling::kPendingDropped;
        }
        TK_RETURN_IF_ERROR(ops.SyncFolder(backup));
    }
    RestoreRecord record;
    if (!ReadRestoreRecord(gameFolder, record, ops).ok() || !record.bExact)
        return Status::Success();
    IndexFileState index;
    if (!ReadIndexFileState(gameFolder + record.original.strIndexFile, record.original,
                            record.strBytesFile, ops, index)
             .ok() ||
        !index.bOriginal)
        return Status::Success();
    TK_RETURN_IF_ERROR(
        CutZeroTailsAfterRestore(gameFolder, record.original, record.strBytesFile, ops));
    ArchiveFingerprint now;
    ArchiveFingerprint original;
    TK_RETURN_IF_ERROR(TakeFingerprint(gameFolder, record, ops, now));
    TK_RETURN_IF_ERROR(OriginalFingerprint(record, ops, original));
    if (!(now == original)) return Status::Success();
    // The archive is the game's own again: the backup has served.
    TK_RETURN_IF_ERROR(RemoveBackup(gameFolder, ops));
    settled = RecordSettling::kRestoreFinished;
    return Status::Success();
}

Status ReadRecordTheNextStartKeeps(const std::string& gameFolder, RestoreRecord& record,
                                   FileOps& ops) {
    const std::string pending = RestoreRecordPath(gameFolder) + PENDING_RECORD_SUFFIX;
    // A journal means the start rolls the rewrite back first: the pending record goes.
    if (ops.Exists(pending) && !ops.IsLink(pending) &&
        !ops.Exists(gameFolder + JOURNAL_FILE_NAME) &&
        ReadRestoreRecordAt(pending, record, ops).ok() && IndexIs(gameFolder, record, ops)) {
        // As the start sees it, once it has cut the zeros a stop before the
        // cut leaves past the lengths the record names.
        std::map<std::string, std::uint64_t> lengths;
        bool readable = true;
        for (std::size_t i = 0; i < record.original.packages.size() && readable; ++i) {
            const std::string path = gameFolder + record.original.packages[i].strFile;
            const std::uint64_t target = record.last.packages[i].nLength;
            std::uint64_t length = 0;
            std::vector<JournalExtent> data;
            readable = ops.FileSize(path, length).ok();
            if (readable && length > target &&
                FindNonZeroExtents(path, target, length, ops, data).ok() && data.empty())
                lengths[path] = target;
        }
        ArchiveFingerprint now;
        now.nIndexLength = record.last.nIndexLength;
        now.nIndexCrc = record.last.nIndexCrc;
        if (readable && PackagesFingerprint(gameFolder, record, ops, lengths, now).ok() &&
            now == record.last)
            return Status::Success();
    }
    return ReadRestoreRecord(gameFolder, record, ops);
}

Status RewriteKeepingRecord(const std::string& gameFolder, CGameArchive& archive,
                            const ReplacementEntries& replacements, bool firstRewrite,
                            const std::string& face, FileOps& ops, bool* committed,
                            RewritePlan* carriedOut) {
    // The font entry now and the one written, so that a later run can tell
    // Typekiln's font from one the game's own update brought.
    FontEntryIdentity fontNow;
    if (Bytes entry; archive.ExtractFontEntry(entry, ops).ok()) fontNow = IdentityOf(entry);
    FontEntryIdentity fontWritten = fontNow;
    if (auto font = replacements.find(FONT_ENTRY_INDEX); font != replacements.end())
        fontWritten = IdentityOf(font->second);
    RestoreRecordKeeper record(gameFolder, firstRewrite, face, fontNow, fontWritten, ops);
    Status rewritten = archive.RewriteArchive(replacements, ops, record.Hooks(), carriedOut);
    if (committed) *committed = record.Committed();
    // Rolled back: the record of the state it did not reach goes too. One
    // whose index is on disk after all, or a rollback still to be finished by
    // the next start (its journal there), is left for that start to settle.
    const std::string pending = RestoreRecordPath(gameFolder) + PENDING_RECORD_SUFFIX;
    if (!rewritten.ok() && !record.Committed() && ops.Exists(pending) && !ops.IsLink(pending) &&
        !ops.Exists(gameFolder + JOURNAL_FILE_NAME)) {
        RestoreRecord next;
        const bool reached =
            ReadRestoreRecordAt(pending, next, ops).ok() && IndexIs(gameFolder, next, ops);
        if (!reached && ops.Remove(pending).ok()) (void)ops.SyncFolder(FolderOf(pending));
    }
    return rewritten;
}
