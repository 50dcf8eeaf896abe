// The record that puts the whole archive back as it was before Typekiln
// first changed it: kept in the backup folder beside the saved font entry,
// together with a fingerprint of the archive as Typekiln last left it, so
// that a restore can tell whether anyone else (the game's own update, say)
// has changed the archive since.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "job/game_folder_layout.h"
#include "support/bytes.h"
#include "support/status.h"

// Sizes and checksums of the index and of each package's bytes from the
// first byte any rewrite has changed to the end: the only bytes a rewrite
// writes.
struct ArchiveFingerprint {
    std::uint64_t nIndexLength = 0;
    std::uint32_t nIndexCrc = 0;
    struct Package {
        std::uint64_t nLength = 0;
        std::uint32_t nTailCrc = 0;
        bool operator==(const Package&) const = default;
    };
    std::vector<Package> packages;  // in the order of the record's packages
    bool operator==(const ArchiveFingerprint&) const = default;
};

// Which stored bytes entry 1050 holds, by length and checksum.
struct FontEntryIdentity {
    bool bKnown = false;  // false in a record written before records kept it
    std::uint64_t nLength = 0;
    std::uint32_t nCrc = 0;
    bool operator==(const FontEntryIdentity&) const = default;
};
FontEntryIdentity IdentityOf(ByteSpan storedBytes);

struct RestoreRecord {
    // `original` holds the bytes that put the archive back byte for byte.
    // False when those are not known (the archive was changed by someone else
    // between two runs); the packages' names and offsets are kept all the same.
    bool bExact = false;
    // The archive before the first run, in the rollback journal's own form:
    // the index image and, per package, its length and the bytes that are
    // not zero from the first byte any rewrite changed to its end. Zero
    // stretches are only described, so a sparse tail costs nothing.
    RewriteJournal original;
    // Where the bytes of original's extents lie (at their nDataAt), and its
    // index image, which a record read from disk leaves there; set by
    // reading a record.
    std::string strBytesFile;
    ArchiveFingerprint last;  // the archive as Typekiln last wrote it
    // The font entry of that state: what Typekiln wrote (or, after a stop
    // before the commit, what the archive held when Typekiln began).
    FontEntryIdentity lastFont;
    std::string strFace;  // the face of the last font made; "" for the game's own font entry
    std::int64_t nWrittenAt = 0;  // when, in seconds since 1970
};

// The record's bytes; `originalBytes` gives the bytes of original's extents,
// `originalIndex` those of its index image where that is not held.
Status EncodeRestoreRecord(const RestoreRecord& record, const ExtentReader& originalBytes,
                           const ByteSink& sink, const IndexReader& originalIndex = {});
// Fails (kCorrupt) for anything but a complete record with matching checksums.
// Extents' nDataAt are positions in `bytes`; the index image is held.
Status DecodeRestoreRecord(ByteSpan bytes, RestoreRecord& record);

// kNotFound when the game folder has no record.
Status ReadRestoreRecord(const std::string& gameFolder, RestoreRecord& record, FileOps& ops);
// Durably: a temporary file, flushed, renamed, folder flushed; then `record`
// is read back, so that its extents point into the new file. An index image
// `record` does not hold is copied from its strBytesFile a slice at a time;
// one it holds stays held.
Status WriteRestoreRecord(const std::string& gameFolder, RestoreRecord& record,
                          const ExtentReader& originalBytes, FileOps& ops);
// The path of the game folder's record.
std::string RestoreRecordPath(const std::string& gameFolder);

// The fingerprint of the archive now, over the record's packages.
Status TakeFingerprint(const std::string& gameFolder, const RestoreRecord& record, FileOps& ops,
                       ArchiveFingerprint& out);
// The fingerprint the archive had before the first run (an exact record only).
Status OriginalFingerprint(const RestoreRecord& record, FileOps& ops, ArchiveFingerprint& out);

// Keeps the record in step with one rewrite of the archive: before anything
// changes it makes sure the record holds the original of every byte the
// rewrite will overwrite (and the fingerprint of the state the rewrite starts
// from, which is the state after a rollback); before the commit it writes the
// record of the new state (its fingerprint, `face` and the time) beside the
// record, and once the commit is whole that one takes the record's place.
// After a stop anywhere, SettleRestoreRecord at the next start leaves the
// record that describes the archive on disk.
class RestoreRecordKeeper {
  public:
    // `firstRewrite`: no run has changed this archive before (the font backup
    // was made by this job); only then is the state now the original.
    // `fontNow` is the font entry the archive holds now, `fontWritten` the
    // one the rewrite writes.
    RestoreRecordKeeper(std::string gameFolder, bool firstRewrite, std::string face,
                        FontEntryIdentity fontNow, FontEntryIdentity fontWritten, FileOps& ops);

    // For CGameArchive::RewriteArchive.
    RewriteHooks Hooks();
    // Whether the rewrite got past its commit.
    bool Committed() const { return m_bCommitted; }

  private:
    Status Prepare(const SharedBytes& indexImage, const std::vector<PackageChange>& changes);
    Status WritePending(ByteSpan newIndex, const std::vector<PackageChange>& finals);
    Status MakePendingCurrent();
    // Bytes of the record's extents: from the record on disk, or from the
    // package for those the coming rewrite is about to change.
    ExtentReader OriginalBytes() const;
    // Bytes of the record's index image, where it is not held: from the record on disk.
    IndexReader OriginalIndex() const;

    std::string m_strGameFolder;
    FileOps& m_ops;
    bool m_bFirstRewrite;
    std::string m_strFace;
    FontEntryIdentity m_fontNow;
    FontEntryIdentity m_fontWritten;
    RestoreRecord m_record;
    bool m_bPrepared = false;
    bool m_bPending = false;
    bool m_bCommitted = false;
};

// What the start of a writing command found and settled.
enum class RecordSettling {
    kNothing,
    kPendingKept,      // a rewrite had committed: its record took the record's place
    kPendingDropped,   // a rewrite had not committed: its record was removed
    kRestoreFinished,  // a restore had committed: its cut finished and the backup removed
};

// Brings the record into step with the archive on disk after a stop: a
// pending record becomes the record when the archive is the state it
// describes (once packages are cut to its lengths where only zeros lie
// past them), and is removed otherwise; an archive that is byte for byte
// the original of an exact record has been restored (or never changed), so
// its cut is finished and the backup removed. Runs after the rewrite's own
// recovery, with the folder's lock held.
Status SettleRestoreRecord(const std::string& gameFolder, FileOps& ops, RecordSettling& settled);

// The record the next writing start leaves in place (SettleRestoreRecord),
// read without changing anything: the pending record when its rewrite had
// committed, the record otherwise. For inspect, which settles nothing.
Status ReadRecordTheNextStartKeeps(const std::string& gameFolder, RestoreRecord& record,
                                   FileOps& ops);

// A rewrite of `archive` with `replacements`, with the record kept in step
// (see RestoreRecordKeeper). The way every job writes the archive.
// `committed`, when given, tells whether the archive changed: a failure
// after the commit leaves the new archive, and the next start finishes it.
// A failure before it leaves no pending record behind.
Status RewriteKeepingRecord(const std::string& gameFolder, CGameArchive& archive,
                            const ReplacementEntries& replacements, bool firstRewrite,
                            const std::string& face, FileOps& ops, bool* committed = nullptr,
                            RewritePlan* carriedOut = nullptr);
