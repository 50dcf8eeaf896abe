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
#include "support/bytes.h"
#include "support/status.h"

constexpr const char* RESTORE_RECORD_FILE = "archive.restore";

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
    // Where the bytes of original's extents lie (at their nDataAt); set by
    // reading a record.
    std::string strBytesFile;
    ArchiveFingerprint last;  // the archive as Typekiln last wrote it
    std::string strFace;      // the face of the last font made; "" for the game's own font entry
    std::int64_t nWrittenAt = 0;  // when, in seconds since 1970
};

// The record's bytes; `originalBytes` gives the bytes of original's extents.
Status EncodeRestoreRecord(const RestoreRecord& record, const ExtentReader& originalBytes,
                           const ByteSink& sink);
// Fails (kCorrupt) for anything but a complete record with matching checksums.
// Extents' nDataAt are positions in `bytes`.
Status DecodeRestoreRecord(ByteSpan bytes, RestoreRecord& record);

// kNotFound when the game folder has no record.
Status ReadRestoreRecord(const std::string& gameFolder, RestoreRecord& record);
// Durably: a temporary file, flushed, renamed, folder flushed; then `record`
// is read back, so that its extents point into the new file.
Status WriteRestoreRecord(const std::string& gameFolder, RestoreRecord& record,
                          const ExtentReader& originalBytes);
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
// from, which is the state after a rollback); after the commit it keeps the
// new fingerprint, `face` and the time.
class RestoreRecordKeeper {
  public:
    // `firstRewrite`: no run has changed this archive before (the font backup
    // was made by this job); only then is the state now the original.
    RestoreRecordKeeper(std::string gameFolder, bool firstRewrite, std::string face);

    // For CGameArchive::RewriteArchive.
    BeforeArchiveChange BeforeChange();
    // After the rewrite committed. A failure here leaves a stale fingerprint,
    // which only makes a later byte-exact restore refuse.
    Status AfterCommit();

  private:
    Status Prepare(ByteSpan indexImage, const std::vector<PackageChange>& changes);
    // Bytes of the record's extents: from the record on disk, or from the
    // package for those the coming rewrite is about to change.
    ExtentReader OriginalBytes() const;

    std::string m_strGameFolder;
    bool m_bFirstRewrite;
    std::string m_strFace;
    RestoreRecord m_record;
    bool m_bPrepared = false;
};

// A rewrite of `archive` from the replacement files in `replacementFolder`,
// with the record kept in step (see RestoreRecordKeeper). The way every job
// writes the archive.
Status RewriteKeepingRecord(const std::string& gameFolder, CGameArchive& archive,
                            const std::string& replacementFolder, bool firstRewrite,
                            const std::string& face);
