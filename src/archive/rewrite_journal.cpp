/*
 * Encodes what a rewrite is about to overwrite (the old index and parts of the package files) into
 * a checksummed journal, and reads it back to undo or finish that rewrite. Encoding streams the
 * payload to a sink under a running CRC; decoding checks that CRC before it reads any field, then
 * notes where the saved package bytes lie instead of loading them. The file-based helpers need
 * those positions, so a journal has to be decoded from its file, as happens right after writing,
 * before its ranges can be read. Restoring compares first and writes just the blocks that differ,
 * and an index is replaced through a temporary file and a rename.
 */
#include "archive/rewrite_journal.h"

#include <zlib.h>

#include <algorithm>

#include "archive/archive_format.h"
#include "support/path_case.h"

namespace {

// Eight characters without a terminator, so it is compared by count and not as a C string.
constexpr char kMagic[8] = {'T', 'K', 'J', 'O', 'U', 'R', 'N', '2'};
// The same with the bridge index's length and CRC after the new index's:
// written only by a rewrite that commits a bridge, so every other journal
// (and every restore record) keeps its bytes.
constexpr char kBridgeMagic[8] = {'T', 'K', 'J', 'O', 'U', 'R', 'N', '3'};
// The magic, then the payload's length as a little-endian 64-bit number. That length counts
// neither header nor trailer: a payload of 100 bytes makes a journal of 120.
constexpr std::uint64_t kHeaderSize = 8 + 8;
// The CRC-32 of the payload alone. The header lies outside it and is checked by comparing the
// magic and the length.
constexpr std::uint64_t kTrailerSize = 4;
// An index held nowhere whole is compared, checksummed and written back this
// much at a time.
constexpr std::size_t kIndexSlice = std::size_t(1) << 20;

// Also the answer when a caller asks for a range outside the saved index or a package's saved
// tail, not just for malformed bytes.
Status BadJournal() {
    // Named by its file, apart from the backup's restore record.
    return Status::Fail(ErrorKind::kCorrupt,
                        std::string("写入游戏数据时的恢复记录 ") + JOURNAL_FILE_NAME + " 已损坏");
}

void Put32(Bytes& out, std::uint32_t v) {
    // The old size is kept as an offset, because the resize may move the buffer and a pointer
    // taken before it would dangle.
    std::size_t at = out.size();
    out.resize(at + 4);
    StoreLE32(out.data() + at, v);
}

void Put64(Bytes& out, std::uint64_t v) {
    std::size_t at = out.size();
    out.resize(at + 8);
    StoreLE64(out.data() + at, v);
}

void PutText(Bytes& out, const std::string& text) {
    // The length takes 64 bits and no terminator follows, so a name of 9 characters occupies 17
    // bytes.
    Put64(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// Random access to the journal's bytes, in memory or in a file.
class Source {
  public:
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    // Offsets count from the journal's first byte, which is not the file's first byte when the
    // journal is stored behind other data.
    virtual Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class SpanSource final : public Source {
  public:
    // Holds a view, so the bytes must outlive the source.
    explicit SpanSource(ByteSpan data) : m_data(data) {}
    std::uint64_t Size() const override { return m_data.size(); }
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Checked before the iterator is moved, since stepping past the end of the span is
        // undefined even if nothing is read there.
        if (!RangeInside(offset, out.size(), m_data.size())) return BadJournal();
        std::copy_n(m_data.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
        return Status::Success();
    }

  private:
    ByteSpan m_data;
};

// The journal's bytes from `base` to the end of a file.
class FileSource final : public Source {
  public:
    // `size` counts from `base`, not from the start of the file. It is fixed here, so bytes
    // appended to the file later stay out of reach.
    FileSource(const std::string& path, FileOps& ops, std::uint64_t base, std::uint64_t size)
        : m_strPath(path), m_ops(ops), m_nBase(base), m_nSize(size) {}
    std::uint64_t Size() const override { return m_nSize; }
    Status ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (!RangeInside(offset, out.size(), m_nSize)) return BadJournal();
        return m_ops.ReadAt(m_strPath, m_nBase + offset, out);
    }

  private:
    std::string m_strPath;
    FileOps& m_ops;
    std::uint64_t m_nBase;
    std::uint64_t m_nSize;
};

// Reads journal fields with a cursor that never passes the payload's end.
class FieldReader {
  public:
    // Covers the half-open range from begin to end. After a getter returns false the cursor may
    // stand between a length and its data, so the caller has to give up on the whole journal.
    FieldReader(Source& source, std::uint64_t begin, std::uint64_t end)
        : m_source(source), m_nPos(begin), m_nEnd(end) {}
    bool Get32(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Take(b)) return false;
        v = LoadLE32(b);
        return true;
    }
    bool Get64(std::uint64_t& v) {
        std::uint8_t b[8];
        if (!Take(b)) return false;
        v = LoadLE64(b);
        return true;
    }
    // A length-prefixed string no longer than `limit`.
    bool GetText(std::string& out, std::uint64_t limit) {
        std::uint64_t n = 0;
        // The length is held against the limit and the remaining payload before the resize, so a
        // damaged length cannot ask for a huge allocation.
        if (!Get64(n) || n > limit || !Fits(n)) return false;
        out.resize(n);
        std::span<std::uint8_t> span(reinterpret_cast<std::uint8_t*>(out.data()), n);
        return Take(span);
    }
    bool GetBytes(Bytes& out) {
        std::uint64_t n = 0;
        if (!Get64(n) || !Fits(n)) return false;
        out.resize(n);
        return Take(out);
    }
    // Skips n bytes and tells where they began.
    bool Skip(std::uint64_t n, std::uint64_t& at) {
        // Used for bulk data that stays where it is; its bytes were already covered by the CRC
        // pass over the payload.
        if (!Fits(n)) return false;
        at = m_nPos;
        m_nPos += n;
        return true;
    }
    bool AtEnd() const { return m_nPos == m_nEnd; }

  private:
    // Compares by subtraction because a sum could wrap. With the cursor at 100, the end at 120 and
    // n = 2^64 - 1, adding would give 99 and pass, while n <= 20 fails as it must.
    bool Fits(std::uint64_t n) const { return m_nPos <= m_nEnd && n <= m_nEnd - m_nPos; }
    bool Take(std::span<std::uint8_t> out) {
        if (!Fits(out.size())) return false;
        // A failed read of the source also comes back as false, and Decode then reports it as a
        // damaged journal.
        if (!out.empty() && !m_source.ReadAt(m_nPos, out).ok()) return false;
        m_nPos += out.size();
        return true;
    }

    Source& m_source;
    std::uint64_t m_nPos;
    std::uint64_t m_nEnd;
};

// A journal names files directly inside the game folder only.
bool IsPlainFileName(const std::string& name) {
    // The count of 4 keeps the final NUL in the set of refused characters; without it the literal
    // would end before the NUL. The colon rules out drive prefixes on Windows.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

bool EndsWithIndexSuffix(const std::string& name) {
    static const std::string suffix = "0.TRW";
    // A bare suffix is refused too, and the subtraction below cannot wrap for a short name.
    if (name.size() <= suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = name[name.size() - suffix.size() + i];
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The index part: the name and the image's length, the image itself (handed
// on where it is, never copied: it may be hundreds of megabytes), then the
// new index's length and CRC and the package count.
Bytes EncodeIndexPartBefore(const RewriteJournal& journal) {
    Bytes out;
    out.reserve(16 + journal.strIndexFile.size());
    PutText(out, journal.strIndexFile);
    Put64(out, journal.IndexLength());
    return out;
}

Bytes EncodeIndexPartAfter(const RewriteJournal& journal) {
    Bytes out;
    out.reserve(16);
    Put64(out, journal.nNewIndexLength);
    Put32(out, journal.nNewIndexCrc);
    // Adds 12 bytes that exist only under the bridge magic; Decode reads them under the same
    // condition, and the two have to change together.
    if (journal.bBridge) {
        Put64(out, journal.nBridgeIndexLength);
        Put32(out, journal.nBridgeIndexCrc);
    }
    Put32(out, std::uint32_t(journal.packages.size()));
    return out;
}

// Takes 40 bytes plus the name, or 48 plus the name with a bridge. Decode reads the fields in
// exactly this order.
Bytes EncodePackageHead(const JournalPackage& p, bool bridge) {
    Bytes out;
    out.reserve(48 + p.strFile.size());  // also keeps GCC 12 from a false overflow warning
    Put32(out, std::uint32_t(p.nPackage));
    PutText(out, p.strFile);
    Put64(out, p.nOriginalLength);
    Put64(out, p.nTailOffset);
    Put64(out, p.nFinalLength);
    if (bridge) Put64(out, p.nNewLength);
    Put32(out, std::uint32_t(p.extents.size()));
    return out;
}

// The header carries this length ahead of the payload, so it must be known before anything is
// streamed. The small parts are really encoded and measured, which keeps the sum in step with
// EncodeJournal; no saved data is read.
std::uint64_t PayloadSize(const RewriteJournal& journal) {
    std::uint64_t size = EncodeIndexPartBefore(journal).size() + journal.IndexLength() +
                         EncodeIndexPartAfter(journal).size();
    for (const JournalPackage& p : journal.packages) {
        size += EncodePackageHead(p, journal.bBridge).size();
        // The 16 bytes are the extent's own offset and length, so an extent of 4096 bytes adds
        // 4112.
        for (const JournalExtent& e : p.extents) size += 16 + e.nLength;
    }
    return size;
}

Status CrcOfRange(Source& source, std::uint64_t begin, std::uint64_t end, std::uint32_t& crc) {
    crc = 0;
    Bytes chunk;
    for (std::uint64_t at = begin; at < end;) {
        // The last chunk is shorter when the range is no multiple of the chunk size. An empty
        // range leaves the CRC at 0.
        chunk.resize(std::size_t(std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, end - at)));
        TK_RETURN_IF_ERROR(source.ReadAt(at, chunk));
        crc = Crc32(crc, chunk);
        at += chunk.size();
    }
    return Status::Success();
}

// `leaveIndex`: the image stays in the source (a file), only its place is noted.
Status Decode(Source& source, RewriteJournal& journal, const SharedBytes* knownIndex,
              bool leaveIndex) {
    // `knownIndex` may be the image `journal` holds now.
    const SharedBytes known = knownIndex ? *knownIndex : SharedBytes();
    // Emptied before the first check, so a failed decode leaves nothing of the previous journal,
    // though it may leave some fields of this one.
    journal = RewriteJournal();
    std::uint64_t size = source.Size();
    // Also keeps the subtractions of header and trailer size below from wrapping.
    if (size < kHeaderSize + kTrailerSize) return BadJournal();
    std::uint8_t head[kHeaderSize];
    TK_RETURN_IF_ERROR(source.ReadAt(0, head));
    const bool bridge = std::equal(kBridgeMagic, kBridgeMagic + 8, head);
    if (!bridge && !std::equal(kMagic, kMagic + 8, head)) return BadJournal();
    std::uint64_t length = LoadLE64(head + 8);
    // Anything after the trailer makes the journal something we did not write.
    if (length != size - kHeaderSize - kTrailerSize) return BadJournal();
    std::uint8_t trailer[kTrailerSize];
    TK_RETURN_IF_ERROR(source.ReadAt(size - kTrailerSize, trailer));
    std::uint32_t crc = 0;
    // The whole payload is checksummed before a field is used. The index image and the extents'
    // data may only be skipped later, so this is where damage in them shows.
    TK_RETURN_IF_ERROR(CrcOfRange(source, kHeaderSize, kHeaderSize + length, crc));
    if (crc != LoadLE32(trailer)) return BadJournal();

    FieldReader in(source, kHeaderSize, kHeaderSize + length);
    std::uint32_t count = 0;
    if (!in.GetText(journal.strIndexFile, 4096)) return BadJournal();
    if (knownIndex) {
        std::uint64_t length = 0;
        std::uint64_t at = 0;
        // Only the length is compared with the caller's image, whose bytes are then used in place
        // of the stored ones.
        if (!in.Get64(length) || length != known.size() || !in.Skip(length, at))
            return BadJournal();
        journal.indexImage = known;
    } else if (leaveIndex) {
        std::uint64_t length = 0;
        // The position is relative to the source; DecodeJournalFileAt turns it into a file
        // position.
        if (!in.Get64(length) || !in.Skip(length, journal.nIndexDataAt)) return BadJournal();
        journal.bIndexInFile = true;
        journal.nIndexLengthInFile = length;
    } else {
        Bytes read;
        if (!in.GetBytes(read)) return BadJournal();
        journal.indexImage = SharedBytes(std::move(read));
    }
    if (!in.Get64(journal.nNewIndexLength) || !in.Get32(journal.nNewIndexCrc)) return BadJournal();
    journal.bBridge = bridge;
    if (bridge && (!in.Get64(journal.nBridgeIndexLength) || !in.Get32(journal.nBridgeIndexCrc)))
        return BadJournal();
    if (!in.Get32(count)) return BadJournal();
    const std::uint64_t indexLength = journal.IndexLength();
    // A rewrite keeps the index's length, so the old, the new and any bridge index must all be
    // equally long.
    if (!IsPlainFileName(journal.strIndexFile) || !EndsWithIndexSuffix(journal.strIndexFile) ||
        !IndexHoldsWholeRecords(indexLength) || journal.nNewIndexLength != indexLength ||
        (bridge && journal.nBridgeIndexLength != indexLength) ||
        count > std::uint32_t(MAX_PACKAGES))
        return BadJournal();
    // One bit for each package number, to refuse duplicates. This needs MAX_PACKAGES to be at most
    // 32, and the range check has to come before the shift.
    std::uint32_t seen = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        JournalPackage p;
        std::uint32_t number = 0;
        std::uint32_t extents = 0;
        if (!in.Get32(number) || number >= std::uint32_t(MAX_PACKAGES) || (seen & (1u << number)) ||
            !in.GetText(p.strFile, 4096) || !in.Get64(p.nOriginalLength) ||
            !in.Get64(p.nTailOffset) || !in.Get64(p.nFinalLength) ||
            (bridge && !in.Get64(p.nNewLength)) || !in.Get32(extents))
            return BadJournal();
        // With an original length of 1000 and a final length of 1500, a new length of 1200 is
        // accepted and 1600 is refused. With a final length of 800, only 1000 passes.
        if (bridge && (p.nNewLength < p.nOriginalLength ||
                       p.nNewLength > std::max(p.nOriginalLength, p.nFinalLength)))
            return BadJournal();
        seen |= 1u << number;
        p.nPackage = std::int32_t(number);
        // Only the package file the journal's own index gives for that number,
        // in whatever case the game folder names it; the rule alone decides,
        // never the files of the folder the program happens to run in.
        if (!IsPlainFileName(p.strFile) ||
            !SameIgnoringAsciiCase(p.strFile, PackageNameFor(journal.strIndexFile, p.nPackage)) ||
            p.nTailOffset > p.nOriginalLength || p.nFinalLength < p.nTailOffset)
            return BadJournal();
        // Extents must be ascending and must not overlap, which the binary search in
        // ReadJournalRange relies on. With the tail at 1000, an extent of 200 bytes at 1000 moves
        // this to 1200, so a next one at 1100 is refused and one at 1200 is accepted.
        std::uint64_t covered = p.nTailOffset;
        for (std::uint32_t k = 0; k < extents; ++k) {
            JournalExtent e;
            // RangeInside is tested before the offset and length are added below, so that sum
            // stays within the original package length.
            if (!in.Get64(e.nOffset) || !in.Get64(e.nLength) || e.nLength == 0 ||
                e.nOffset < covered || !RangeInside(e.nOffset, e.nLength, p.nOriginalLength) ||
                !in.Skip(e.nLength, e.nDataAt))
                return BadJournal();
            covered = e.nOffset + e.nLength;
            p.extents.push_back(e);
        }
        journal.packages.push_back(std::move(p));
    }
    // Payload bytes left over are refused even though the CRC matches.
    if (!in.AtEnd()) return BadJournal();
    return Status::Success();
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, ByteSpan data) {
    uLong value = crc;
    // zlib takes the length as a uInt, so large buffers go in steps of 1 GiB; 2.5 GiB takes three
    // calls. An empty span skips the loop and returns the CRC unchanged, whereas crc32 with a null
    // pointer would start again at its initial value.
    for (std::size_t at = 0; at < data.size(); at += 0x40000000) {
        value = crc32(value, data.data() + at,
                      uInt(std::min<std::size_t>(0x40000000, data.size() - at)));
    }
    return std::uint32_t(value);
}

std::uint64_t EncodedJournalSize(const RewriteJournal& journal) {
    return kHeaderSize + PayloadSize(journal) + kTrailerSize;
}

// Stops at the first failure with part of the journal already handed to the sink, so the sink's
// owner must discard what it received.
Status EncodeJournal(const RewriteJournal& journal, const ExtentReader& extents,
                     const ByteSink& sink, const IndexReader& index) {
    // No image is in memory in this case, so it has to come through the reader.
    if (journal.bIndexInFile && !index) return BadJournal();
    Bytes head(journal.bBridge ? kBridgeMagic : kMagic,
               (journal.bBridge ? kBridgeMagic : kMagic) + 8);
    head.reserve(kHeaderSize);
    Put64(head, PayloadSize(journal));
    // Goes straight to the sink and not through emit, because the CRC starts at the payload.
    TK_RETURN_IF_ERROR(sink(head));
    std::uint32_t crc = 0;
    // The chunk behind `data` is filled again after the call, so a sink must be done with the
    // bytes when it returns.
    auto emit = [&](ByteSpan data) {
        crc = Crc32(crc, data);
        return sink(data);
    };
    TK_RETURN_IF_ERROR(emit(EncodeIndexPartBefore(journal)));
    Bytes chunk;
    if (journal.bIndexInFile) {
        // The step uses the chunk's size as the body left it, so a short last chunk ends the loop
        // exactly at the image's length.
        for (std::uint64_t at = 0; at < journal.nIndexLengthInFile; at += chunk.size()) {
            chunk.resize(std::size_t(
                std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, journal.nIndexLengthInFile - at)));
            TK_RETURN_IF_ERROR(index(at, chunk));
            TK_RETURN_IF_ERROR(emit(chunk));
        }
    } else {
        TK_RETURN_IF_ERROR(emit(journal.indexImage));
    }
    TK_RETURN_IF_ERROR(emit(EncodeIndexPartAfter(journal)));
    for (const JournalPackage& p : journal.packages) {
        TK_RETURN_IF_ERROR(emit(EncodePackageHead(p, journal.bBridge)));
        for (const JournalExtent& e : p.extents) {
            Bytes where;
            where.reserve(16);
            Put64(where, e.nOffset);
            Put64(where, e.nLength);
            TK_RETURN_IF_ERROR(emit(where));
            for (std::uint64_t done = 0; done < e.nLength;) {
                chunk.resize(
                    std::size_t(std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, e.nLength - done)));
                // The reader is asked by position in the package file, not in the journal. These
                // must still be the original bytes, so encoding has to come before the package is
                // overwritten.
                TK_RETURN_IF_ERROR(extents(p, e.nOffset + done, chunk));
                TK_RETURN_IF_ERROR(emit(chunk));
                done += chunk.size();
            }
        }
    }
    Bytes trailer;
    trailer.reserve(4);
    Put32(trailer, crc);
    // Sent past emit, as the CRC cannot cover itself.
    return sink(trailer);
}

Bytes EncodeJournalToBytes(const RewriteJournal& journal, const ExtentReader& extents) {
    Bytes out;
    Status s = EncodeJournal(journal, extents, [&](ByteSpan data) {
        out.insert(out.end(), data.begin(), data.end());
        return Status::Success();
    });
    // Failure shows as an empty result, which cannot be mistaken for a journal because even the
    // header and trailer take 20 bytes.
    if (!s.ok()) out.clear();
    return out;
}

// The index image is read into the journal, but the extents keep only positions counted from the
// start of `bytes`.
Status DecodeJournal(ByteSpan bytes, RewriteJournal& journal) {
    SpanSource source(bytes);
    return Decode(source, journal, nullptr, false);
}

Status DecodeJournalFile(const std::string& path, FileOps& ops, RewriteJournal& journal) {
    return DecodeJournalFileAt(path, 0, ops, journal);
}

Status DecodeJournalFileAt(const std::string& path, std::uint64_t offset, FileOps& ops,
                           RewriteJournal& journal, const SharedBytes* knownIndex) {
    std::uint64_t size = 0;
    TK_RETURN_IF_ERROR(ops.FileSize(path, size));
    // Without this the remaining size below would wrap to a huge number.
    if (size < offset) return BadJournal();
    FileSource source(path, ops, offset, size - offset);
    TK_RETURN_IF_ERROR(Decode(source, journal, knownIndex, true));
    // Makes the positions absolute, as the readers below open the file without knowing the offset.
    // Data at 100 in a journal that starts at 512 is found at 612.
    if (journal.bIndexInFile) journal.nIndexDataAt += offset;
    for (JournalPackage& p : journal.packages)
        for (JournalExtent& e : p.extents) e.nDataAt += offset;
    return Status::Success();
}

// `journal` is input and output: once the file is in place it is decoded again, which checks what
// was stored and fills in the data positions a rollback reads from.
Status WriteJournalFile(const std::string& path, RewriteJournal& journal,
                        const ExtentReader& extents, FileOps& ops) {
    // An index lying in a file would need a reader, and this call has none to pass on.
    if (journal.bIndexInFile) return BadJournal();
    TK_RETURN_IF_ERROR(ReplaceFileDurably(
        path, path + INDEX_TEMP_SUFFIX,
        [&](const ByteSink& sink) { return EncodeJournal(journal, extents, sink); }, ops));
    // Held separately because decoding empties `journal` first. Passing it on leaves the index in
    // memory instead of having it read from the file later.
    const SharedBytes written = journal.indexImage;
    return DecodeJournalFileAt(path, 0, ops, journal, &written);
}

// Serves both places an index can be held, so callers need not tell them apart; `journalPath` is
// used only when the image lies in the file.
Status ReadJournalIndex(const RewriteJournal& journal, const std::string& journalPath, FileOps& ops,
                        std::uint64_t at, std::span<std::uint8_t> out) {
    if (!RangeInside(at, out.size(), journal.IndexLength())) return BadJournal();
    if (journal.bIndexInFile) return ops.ReadAt(journalPath, journal.nIndexDataAt + at, out);
    std::copy_n(journal.indexImage.begin() + std::ptrdiff_t(at), out.size(), out.begin());
    return Status::Success();
}

Status JournalIndexCrc(const RewriteJournal& journal, const std::string& journalPath, FileOps& ops,
                       std::uint32_t& crc) {
    crc = 0;
    if (!journal.bIndexInFile) {
        crc = Crc32(0, journal.indexImage);
        return Status::Success();
    }
    Bytes slice;
    for (std::uint64_t at = 0; at < journal.nIndexLengthInFile; at += slice.size()) {
        slice.resize(
            std::size_t(std::min<std::uint64_t>(kIndexSlice, journal.nIndexLengthInFile - at)));
        TK_RETURN_IF_ERROR(ReadJournalIndex(journal, journalPath, ops, at, slice));
        // Chaining the slices gives the same value as one CRC over the whole image.
        crc = Crc32(crc, slice);
    }
    return Status::Success();
}

Status ReadIndexFileState(const std::string& path, const RewriteJournal& journal,
                          const std::string& journalPath, FileOps& ops, IndexFileState& state) {
    state = IndexFileState();
    TK_RETURN_IF_ERROR(ops.FileSize(path, state.nLength));
    // Starts as a comparison of lengths; the loop can only turn it false.
    state.bOriginal = state.nLength == journal.IndexLength();
    Bytes slice;
    Bytes original;
    for (std::uint64_t at = 0; at < state.nLength; at += slice.size()) {
        slice.resize(std::size_t(std::min<std::uint64_t>(kIndexSlice, state.nLength - at)));
        TK_RETURN_IF_ERROR(ops.ReadAt(path, at, slice));
        state.nCrc = Crc32(state.nCrc, slice);
        // After the first difference the comparison stops but the CRC goes on, because the caller
        // may still have to recognise the new or the bridge index by it.
        if (!state.bOriginal) continue;
        original.resize(slice.size());
        TK_RETURN_IF_ERROR(ReadJournalIndex(journal, journalPath, ops, at, original));
        state.bOriginal = slice == original;
    }
    return Status::Success();
}

// Blocks are counted from `from`, not from a multiple of 4096 in the file. Results are appended to
// `out`, which is not cleared. Blocks of zeros are left out, and ReadJournalRange supplies them
// again.
Status FindNonZeroExtents(const std::string& path, std::uint64_t from, std::uint64_t to,
                          FileOps& ops, std::vector<JournalExtent>& out) {
    constexpr std::uint64_t kBlock = 4096;
    Bytes chunk;
    for (std::uint64_t at = from; at < to;) {
        chunk.resize(std::size_t(std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, to - at)));
        TK_RETURN_IF_ERROR(ops.ReadAt(path, at, chunk));
        for (std::size_t b = 0; b < chunk.size(); b += kBlock) {
            std::size_t len = std::size_t(std::min<std::uint64_t>(kBlock, chunk.size() - b));
            if (std::all_of(chunk.begin() + std::ptrdiff_t(b),
                            chunk.begin() + std::ptrdiff_t(b + len),
                            [](std::uint8_t c) { return c == 0; }))
                continue;
            std::uint64_t blockAt = at + b;
            // Neighbouring blocks grow one extent, also across chunks. From 0 to 12288 with only
            // the third block zero, the result is a single extent of 8192 bytes at 0.
            if (!out.empty() && out.back().nOffset + out.back().nLength == blockAt)
                out.back().nLength += len;
            else
                out.push_back({blockAt, len, 0});
        }
        at += chunk.size();
    }
    return Status::Success();
}

bool IsNewIndex(const IndexFileState& state, const RewriteJournal& journal) {
    // The journal stores no bytes of the new index, so length and CRC are all there is to compare.
    return state.nLength == journal.nNewIndexLength && state.nCrc == journal.nNewIndexCrc;
}

// Besides matching the new index, the file must differ from the original, and the bridge must
// differ from the new index. If bridge and new were alike, the file could not tell which step was
// reached, and the answer is false.
bool FinishesFrom(const IndexFileState& state, const RewriteJournal& journal) {
    return journal.bBridge && !state.bOriginal && IsNewIndex(state, journal) &&
           (journal.nBridgeIndexLength != journal.nNewIndexLength ||
            journal.nBridgeIndexCrc != journal.nNewIndexCrc);
}

// Cuts each package down to its new length and never lengthens one. It does not look at the index
// itself. An interrupted run can be repeated, since files already short enough are passed over.
Status FinishBridgedRewrite(const std::string& gameFolder, const RewriteJournal& journal,
                            FileOps& ops) {
    for (const JournalPackage& p : journal.packages) {
        // The names are joined without a separator, so `gameFolder` must end with one.
        const std::string path = gameFolder + p.strFile;
        std::uint64_t length = 0;
        TK_RETURN_IF_ERROR(ops.FileSize(path, length));
        if (length <= p.nNewLength) continue;
        TK_RETURN_IF_ERROR(ops.Truncate(path, p.nNewLength));
        TK_RETURN_IF_ERROR(ops.SyncFile(path));
    }
    return Status::Success();
}

// Changes nothing on disk. The index must be in one of the states the journal describes, and each
// package must have a length the rewrite could have left it with.
Status CheckJournalMatchesFolder(const std::string& gameFolder, const RewriteJournal& journal,
                                 const std::string& journalPath, FileOps& ops) {
    auto mismatch = [](const std::string& why) {
        return Status::Fail(ErrorKind::kCorrupt, "恢复记录与这个游戏文件夹不符（" + why + "）");
    };
    std::string indexPath = gameFolder + journal.strIndexFile;
    IndexFileState index;
    if (!ReadIndexFileState(indexPath, journal, journalPath, ops, index).ok())
        return mismatch("无法读取 " + journal.strIndexFile);
    bool original = index.bOriginal;
    bool rewritten = index.nLength == journal.nNewIndexLength && index.nCrc == journal.nNewIndexCrc;
    bool bridged = journal.bBridge && index.nLength == journal.nBridgeIndexLength &&
                   index.nCrc == journal.nBridgeIndexCrc;
    if (!original && !rewritten && !bridged)
        return mismatch(journal.strIndexFile + " 既不是写入前的，也不是写入后的");
    for (const JournalPackage& p : journal.packages) {
        std::uint64_t length = 0;
        if (!ops.FileSize(gameFolder + p.strFile, length).ok())
            return mismatch("找不到 " + p.strFile);
        // With an original length of 1000 and a final length of 1500, 1000 to 1500 is accepted,
        // which covers a file that had grown only part of the way. With a final length of 800,
        // only 1000 is.
        if (length < p.nOriginalLength || length > std::max(p.nOriginalLength, p.nFinalLength))
            return mismatch(p.strFile + " 的长度不符");
    }
    return Status::Success();
}

// Rebuilds the package's original bytes by laying the saved extents over zeros. The range must lie
// between the tail offset and the original length, because the journal knows nothing about the
// bytes before the tail.
Status ReadJournalRange(const JournalPackage& p, const std::string& journalPath, FileOps& ops,
                        std::uint64_t at, std::span<std::uint8_t> out) {
    if (at < p.nTailOffset || !RangeInside(at, out.size(), p.nOriginalLength)) return BadJournal();
    // Gaps between extents stand for zeros, so whatever the caller's buffer held must go first.
    std::fill(out.begin(), out.end(), std::uint8_t(0));
    const std::uint64_t end = at + out.size();
    // Finds the first extent that ends after `at`; one ending exactly there contributes nothing.
    auto first = std::lower_bound(
        p.extents.begin(), p.extents.end(), at,
        [](const JournalExtent& e, std::uint64_t pos) { return e.nOffset + e.nLength <= pos; });
    for (auto e = first; e != p.extents.end() && e->nOffset < end; ++e) {
        // Clips the extent to the request. For 2000 bytes at 5000 and an extent of 4096 bytes at
        // 4096 with its data at 300, it copies 5000 to 7000 from journal position 1204 to the
        // start of `out`.
        std::uint64_t from = std::max(at, e->nOffset);
        std::uint64_t to = std::min(end, e->nOffset + e->nLength);
        TK_RETURN_IF_ERROR(ops.ReadAt(journalPath, e->nDataAt + (from - e->nOffset),
                                      out.subspan(std::size_t(from - at), std::size_t(to - from))));
    }
    return Status::Success();
}

// Puts the original tail back, writing only blocks that differ, so a repeat after an interruption
// rewrites just what is still wrong. It does not sync, and bytes past the original length are left
// alone.
Status WritePackageRange(const std::string& path, const JournalPackage& p,
                         const std::string& journalPath, FileOps& ops, bool& bChanged) {
    constexpr std::size_t kBlock = 4096;
    Bytes current;
    Bytes wanted;
    for (std::uint64_t at = p.nTailOffset; at < p.nOriginalLength;) {
        std::size_t n =
            std::size_t(std::min<std::uint64_t>(REWRITE_CHUNK_SIZE, p.nOriginalLength - at));
        current.resize(n);
        TK_RETURN_IF_ERROR(ops.ReadAt(path, at, current));
        wanted.resize(n);
        TK_RETURN_IF_ERROR(ReadJournalRange(p, journalPath, ops, at, wanted));
        for (std::size_t b = 0; b < n; b += kBlock) {
            std::size_t len = std::min(kBlock, n - b);
            if (std::equal(current.begin() + std::ptrdiff_t(b),
                           current.begin() + std::ptrdiff_t(b + len),
                           wanted.begin() + std::ptrdiff_t(b)))
                continue;
            TK_RETURN_IF_ERROR(ops.WriteAt(path, at + b, ByteSpan(wanted.data() + b, len)));
            // Set but never cleared, so one flag can gather the result over several packages; the
            // caller has to start it as false.
            bChanged = true;
        }
        at += n;
    }
    return Status::Success();
}

namespace {

// `write` fills the temporary file; the rest is ReplaceIndexAtomically.
Status ReplaceIndexWith(const std::string& indexPath,
                        const std::function<Status(const std::string& temp)>& write, FileOps& ops) {
    // The temporary file sits beside the index, so the rename stays within one folder.
    std::string temp = indexPath + INDEX_TEMP_SUFFIX;
    Status s = write(temp);
    // Done before the rename, so the index does not appear under its real name with the wrong
    // owner or mode. It is skipped when there is no index to copy from.
    if (s.ok() && ops.Exists(indexPath)) s = ops.CopyOwnerAndMode(indexPath, temp);
    // The contents must reach the disk before the name does, or a crash could leave the real name
    // on an incomplete file.
    if (s.ok()) s = ops.SyncFile(temp);
    if (s.ok()) s = ops.Rename(temp, indexPath);
    if (!s.ok()) {
        // Never the real index; recovery would remove it too.
        if (ops.Exists(temp)) (void)ops.Remove(temp);
        // Reports the failure that stopped the work, not the outcome of the clean-up.
        return s;
    }
    // Makes the rename itself durable. If this fails, the new index is already in place although
    // an error is returned.
    return ops.SyncFolder(FolderOf(indexPath));
}

}  // namespace

Status ReplaceIndexAtomically(const std::string& indexPath, ByteSpan image, FileOps& ops) {
    return ReplaceIndexWith(
        indexPath, [&](const std::string& temp) { return ops.WriteFile(temp, image); }, ops);
}

Status PutOriginalIndexBack(const std::string& indexPath, const RewriteJournal& journal,
                            const std::string& journalPath, FileOps& ops) {
    if (!journal.bIndexInFile) return ReplaceIndexAtomically(indexPath, journal.indexImage, ops);
    auto write = [&](const std::string& temp) {
        // Starts the temporary file empty, so a longer one left from an earlier attempt cannot
        // leave its end behind the slices.
        TK_RETURN_IF_ERROR(ops.WriteFile(temp, ByteSpan()));
        Bytes slice;
        for (std::uint64_t at = 0; at < journal.nIndexLengthInFile; at += slice.size()) {
            slice.resize(
                std::size_t(std::min<std::uint64_t>(kIndexSlice, journal.nIndexLengthInFile - at)));
            // Each slice is read from the journal and written at the same offset, so no more than
            // one slice of the index is in memory at a time.
            TK_RETURN_IF_ERROR(ReadJournalIndex(journal, journalPath, ops, at, slice));
            TK_RETURN_IF_ERROR(ops.WriteAt(temp, at, slice));
        }
        return Status::Success();
    };
    return ReplaceIndexWith(indexPath, write, ops);
}
