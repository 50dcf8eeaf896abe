// The rollback journal of an archive rewrite. Before the first byte of a
// package changes, the journal holds everything needed to put the archive
// back: the original index image and, for every package the rewrite
// changes, its original length and the bytes from its insertion point to its
// end that are not zero (zero stretches are only described, so a sparse tail
// of gigabytes costs a few bytes). It also says which archive it belongs to:
// the index as it was and the checksum and length of the index the rewrite
// was about to write, so that recovery can tell a journal of this folder's
// interrupted rewrite from one that came from anywhere else.
//
// Layout: "TKJOURN2", the payload's length (64-bit), the payload, the CRC-32
// of the payload ("TKJOURN3" for a journal with a bridge index, whose
// length and CRC follow the new index's). Everything little-endian. The journal is written and read
// in bounded chunks: its size never becomes the size of a buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "support/bytes.h"
#include "support/shared_bytes.h"
#include "support/status.h"

constexpr const char* JOURNAL_FILE_NAME = "typekiln-journal.bin";
// A journal that recovery would not apply is renamed to this and kept.
constexpr const char* JOURNAL_SET_ASIDE_NAME = "typekiln-journal.bin.rejected";
constexpr const char* INDEX_TEMP_SUFFIX = ".typekiln-new";
constexpr const char* STAGING_FOLDER_NAME = "tempfolder";
// Largest buffer the rewrite and its recovery hold for package bytes.
constexpr std::size_t REWRITE_CHUNK_SIZE = std::size_t(4) << 20;

// Original bytes of a package that are not all zero: [nOffset, nOffset + nLength).
struct JournalExtent {
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
    std::uint64_t nDataAt = 0;  // where its bytes lie in the journal (set when decoding)
};

struct JournalPackage {
    std::int32_t nPackage = 0;  // 0..6
    std::string strFile;        // file name inside the game folder
    std::uint64_t nOriginalLength = 0;
    std::uint64_t nTailOffset = 0;   // first byte the rewrite may change
    std::uint64_t nFinalLength = 0;  // the longest the rewrite makes the file before its commit
    // With a bridge (RewriteJournal::bBridge): the file's length once the
    // new index is on disk and the bridge copies are cut off again.
    std::uint64_t nNewLength = 0;
    // In [nTailOffset, nOriginalLength), ascending and apart; every other
    // byte of that range was zero.
    std::vector<JournalExtent> extents;
};

struct RewriteJournal {
    std::string strIndexFile;  // file name inside the game folder
    // The index as it was. A journal about to be written holds it (the
    // archive's own image, shared); one read from a file leaves it there
    // (bIndexInFile: nIndexLengthInFile bytes at nIndexDataAt) and holds
    // nothing, since next to the archive's index and the one a rewrite
    // writes it would be a third of hundreds of megabytes.
    SharedBytes indexImage;
    bool bIndexInFile = false;
    std::uint64_t nIndexDataAt = 0;
    std::uint64_t nIndexLengthInFile = 0;
    std::uint64_t nNewIndexLength = 0;
    std::uint32_t nNewIndexCrc = 0;  // of the index the rewrite was about to write
    // A rewrite that writes over bytes the index on disk uses first commits
    // a bridge index: the new records, but each entry whose new place is
    // about to be written pointed at a copy past every package's end. Its
    // length and CRC, so that recovery knows it too. Such a rewrite writes
    // its new index only once every package holds its new bytes, flushed,
    // and is never undone from there: recovery finishes it.
    bool bBridge = false;
    std::uint64_t nBridgeIndexLength = 0;
    std::uint32_t nBridgeIndexCrc = 0;
    std::vector<JournalPackage> packages;

    std::uint64_t IndexLength() const {
        return bIndexInFile ? nIndexLengthInFile : indexImage.size();
    }
};

// CRC-32 of any length (zlib's own takes 32-bit lengths).
std::uint32_t Crc32(std::uint32_t crc, ByteSpan data);

// Where the bytes of an extent come from while a journal is written.
using ExtentReader =
    std::function<Status(const JournalPackage&, std::uint64_t offset, std::span<std::uint8_t> out)>;

// Where the bytes of the original index come from while a journal that
// does not hold them (bIndexInFile) is written.
using IndexReader = std::function<Status(std::uint64_t offset, std::span<std::uint8_t> out)>;

// Length of the encoded journal, known before any byte of it is written.
std::uint64_t EncodedJournalSize(const RewriteJournal& journal);
// `index` is needed only for a journal whose index is in a file.
Status EncodeJournal(const RewriteJournal& journal, const ExtentReader& extents,
                     const ByteSink& sink, const IndexReader& index = {});
// The same into memory (tests and small journals).
Bytes EncodeJournalToBytes(const RewriteJournal& journal, const ExtentReader& extents);

// Fails for anything but a complete journal with a matching checksum whose
// fields make sense on their own: plain file names, an index name ending in
// "0.TRW" and the package names that index gives, a whole index image,
// extents inside their package's tail, nothing after the end. Extent bytes are
// not copied: each extent's nDataAt says where they are. The index image is
// copied out of `bytes`.
Status DecodeJournal(ByteSpan bytes, RewriteJournal& journal);
// From a file, the index image stays in it (bIndexInFile).
Status DecodeJournalFile(const std::string& path, FileOps& ops, RewriteJournal& journal);
// The same for a journal that begins `offset` bytes into a file and runs to
// the file's end; each extent's nDataAt and the index's nIndexDataAt are
// positions in that file. `knownIndex`, when given, is the index image the
// file was written from: its length is checked and the journal holds that
// image, as the one it was written from did.
Status DecodeJournalFileAt(const std::string& path, std::uint64_t offset, FileOps& ops,
                           RewriteJournal& journal, const SharedBytes* knownIndex = nullptr);

// Writes the journal (which holds its index image) to `path` so that a file
// under that name is always whole: a temporary file, flushed, renamed,
// folder flushed. Then reads it back into `journal`, so that its nDataAt say
// where its bytes now lie; the index image stays the one `journal` holds.
Status WriteJournalFile(const std::string& path, RewriteJournal& journal,
                        const ExtentReader& extents, FileOps& ops);

// Fills `out` with the journal's original index from `at` on: from the
// image it holds, or from `journalPath` where the image is in that file.
Status ReadJournalIndex(const RewriteJournal& journal, const std::string& journalPath, FileOps& ops,
                        std::uint64_t at, std::span<std::uint8_t> out);
// The CRC-32 of the journal's original index, read a slice at a time.
Status JournalIndexCrc(const RewriteJournal& journal, const std::string& journalPath, FileOps& ops,
                       std::uint32_t& crc);

// The index file at `path` as a slice-by-slice read finds it: its length, its
// CRC-32, and whether it is byte for byte the journal's original index.
struct IndexFileState {
    std::uint64_t nLength = 0;
    std::uint32_t nCrc = 0;
    bool bOriginal = false;
};
Status ReadIndexFileState(const std::string& path, const RewriteJournal& journal,
                          const std::string& journalPath, FileOps& ops, IndexFileState& state);

// Appends to `out` the stretches of [from, to) of a file that are not all
// zero, in blocks of 4096 bytes, reading in bounded chunks.
Status FindNonZeroExtents(const std::string& path, std::uint64_t from, std::uint64_t to,
                          FileOps& ops, std::vector<JournalExtent>& out);

// Fills `out` with the package's bytes from `at` on as the journal describes
// them: the bytes of its extents, read from `journalPath`, zeros elsewhere.
// The range must lie inside [p.nTailOffset, p.nOriginalLength).
Status ReadJournalRange(const JournalPackage& p, const std::string& journalPath, FileOps& ops,
                        std::uint64_t at, std::span<std::uint8_t> out);

// Writes [p.nTailOffset, p.nOriginalLength) of the file at `path` as the
// journal describes it (the bytes of its extents, read from `journalPath`,
// and zeros elsewhere), writing only blocks that differ. The file must be at
// least p.nOriginalLength long.
Status WritePackageRange(const std::string& path, const JournalPackage& p,
                         const std::string& journalPath, FileOps& ops, bool& bChanged);

// Whether the index file at `path` is the one the journal's rewrite was about to write.
bool IsNewIndex(const IndexFileState& state, const RewriteJournal& journal);
// Whether a rewrite with a bridge has written its new index (`state`), so
// that it is to be finished rather than undone. Not when the bridge is the
// new index itself: such a rewrite writes it first, and it reads nothing
// the rewrite writes.
bool FinishesFrom(const IndexFileState& state, const RewriteJournal& journal);

// Finishes a rewrite with a bridge whose new index is on disk: cuts the
// bridge copies off each package (to its nNewLength) and flushes it.
Status FinishBridgedRewrite(const std::string& gameFolder, const RewriteJournal& journal,
                            FileOps& ops);

// Whether the game folder is in a state this journal's rewrite can have
// left: its index is the journal's original, its bridge or the one the rewrite wrote,
// and every package is no shorter than it was and no longer than the
// rewrite made it. Recovery applies a journal only then.
Status CheckJournalMatchesFolder(const std::string& gameFolder, const RewriteJournal& journal,
                                 const std::string& journalPath, FileOps& ops);

// Writes `image` to `indexPath` so that a crash leaves either the old or the
// new index: a temporary file with the index's own owner and mode, flushed,
// renamed over the index, folder flushed.
Status ReplaceIndexAtomically(const std::string& indexPath, ByteSpan image, FileOps& ops);
// The same with the journal's original index, written a slice at a time
// where the image is in `journalPath`.
Status PutOriginalIndexBack(const std::string& indexPath, const RewriteJournal& journal,
                            const std::string& journalPath, FileOps& ops);
