// The in-memory view of the game's archive: the index's records grouped into
// packages, and reads of an entry's stored bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/byte_order.h"
#include "archive/file_ops.h"
#include "archive/rewrite_journal.h"
#include "support/bytes.h"
#include "support/shared_bytes.h"
#include "support/status.h"

// What a rewrite is about to change in one package file.
struct PackageChange {
    int nPackage = 0;  // 0..6
    std::string strPath;
    std::uint64_t nLength = 0;        // the file's length before the rewrite
    std::uint64_t nFirstChanged = 0;  // no byte before this one changes (at most nLength)
    // The stretches of [nFirstChanged, nLength) that are not all zero.
    std::vector<JournalExtent> nonZero;
};

// New stored bytes of entries, by entry number: what a rewrite writes.
using ReplacementEntries = std::map<std::uint32_t, Bytes>;

// Called once a rewrite has planned its work and before anything of the
// archive changes, with the index as it is and every package of the archive;
// a failure stops the rewrite with nothing changed.
// The index is the archive's own image, shared: a keeper holds on to it
// without a copy.
using BeforeArchiveChange = std::function<Status(const SharedBytes& indexImage,
                                                 const std::vector<PackageChange>& packages)>;

// Called once every package the rewrite changes holds its new bytes,
// flushed, and before the new index is written (the commit): with that
// index and each changed package as it will be (nLength its final length).
// A failure rolls the rewrite back.
using BeforeArchiveCommit =
    std::function<Status(ByteSpan newIndex, const std::vector<PackageChange>& packages)>;

// What a caller keeps in step with a rewrite (see archive_rewriter.cpp).
struct RewriteHooks {
    BeforeArchiveChange beforeChange;
    BeforeArchiveCommit beforeCommit;
    // Told right after the commit: from here on a failure leaves the new archive.
    std::function<void()> committed;
    // Once the commit is whole and durable, every package at its final length.
    std::function<Status()> afterCommit;
};

// What a rewrite would do, worked out without changing anything: each entry
// it writes (a replacement, or an entry moved out of the way) with its place
// before and after, each package it changes with its length before and
// after, the bytes it writes and the room it needs on the disk.
struct RewritePlan {
    struct Entry {
        std::uint32_t nEntry = 0;
        int nPackage = 0;
        bool bReplaced = false;  // false: an entry in the way, moved along unchanged
        std::uint64_t nOldOffset = 0, nOldStoredSize = 0;
        std::uint64_t nNewOffset = 0, nNewStoredSize = 0;
    };
    struct Package {
        int nPackage = 0;
        std::string strPath;
        std::uint64_t nOldLength = 0;
        std::uint64_t nNewLength = 0;
    };
    std::vector<Entry> entries;       // in index order
    std::vector<Package> packages;    // the packages that change, in order
    std::uint64_t nIndexBytes = 0;    // the index written back whole
    std::uint64_t nBytesToWrite = 0;  // into packages (entries and their padding) and the index
    std::uint64_t nSpaceNeeded = 0;   // free room the rewrite asks for before it starts
    std::uint64_t nFreeSpace = 0;     // free room on the game folder's disk now
};

// The index is kept as read (one copy, whatever its size) and its records
// are decoded when asked for: a player's index may hold millions of them.
// Records fall into packages in index order, so each package is a run of
// consecutive entry numbers.
class CGameArchive {
  public:
    const std::string& IndexPath() const { return m_strIndexPath; }
    // The archive's byte order, as its index proved it. It stays set when the
    // same index is read again (after a rewrite), and starts afresh as
    // little-endian when another index is opened.
    ArchiveByteOrder ByteOrder() const { return ArchiveByteOrder(m_bBigEndian); }
    // The index as read, shared with whoever keeps it (the rewrite's
    // journal, the restore record) rather than copied.
    const SharedBytes& IndexImage() const { return m_index; }
    std::uint64_t IndexLength() const { return m_index.size(); }

    // Whole records the index holds.
    std::uint32_t EntryCount() const { return m_nEntryCount; }
    // Entries read into packages; fewer than EntryCount() after an eighth package.
    std::uint32_t ReadEntryCount() const { return m_nReadCount; }
    // Packages the records make, an eighth one (refused) counted too.
    int PackageCount() const { return m_nPackageCount; }
    // Entry n (n < ReadEntryCount()), with its number and place in its package.
    ArchiveEntry Entry(std::uint32_t n) const;
    // The first entry number of package p and how many entries it has (0 for
    // a package the records do not reach).
    std::uint32_t FirstEntryOf(int p) const;
    std::uint32_t EntriesInPackage(int p) const;
    // The stored bytes of record n in the index (n < EntryCount()).
    ByteSpan RecordBytes(std::uint32_t n) const;

    // Reads the index at `path` and fills the lists. Fails when the index
    // cannot be read and when its records would make an eighth package (the
    // records before that one are kept, as the game's own reader keeps them).
    Status OpenIndex(const std::string& path, FileOps& ops = SystemFileOps());

    // The same from an index image already in memory.
    Status LoadIndexImage(const std::string& path, ByteSpan image);
    Status LoadIndexImage(const std::string& path, Bytes&& image);

    // Stored bytes of entry 1050, the game's font file.
    Status ExtractFontEntry(Bytes& out, FileOps& ops = SystemFileOps()) const;

    // Stored bytes of entry n, exactly as in its package file. Fails for an
    // entry the index does not have, a missing package file, or a range
    // outside the package file.
    Status ExtractEntry(std::uint32_t n, Bytes& out, FileOps& ops = SystemFileOps()) const;

    // Package p's file: the index path less ".TRW" and its digit, then p + 1 and ".TRW".
    std::string GetPackagePath(int p) const;

    // Package of entry n: the smallest p whose running record count exceeds n, or -1.
    int PackageOfEntry(std::uint32_t n) const;

    // Refuses (kCorrupt) an archive that is already damaged, before anything
    // writes to it: an index whose length is not the header plus whole
    // records, a package file missing or cut short, a record whose bytes lie
    // past the end of its package file. Records that share bytes are sound.
    Status CheckAgainstPackages(FileOps& ops = SystemFileOps()) const;

    // Writes each of `replacements` into the archive as the new stored bytes
    // of its entry, then reads the new index (see archive_rewriter.cpp).
    // Either the whole rewrite lands or the archive stays as it was.
    // `carriedOut`, when given, takes the plan the rewrite went by, once it
    // has been made.
    Status RewriteArchive(const ReplacementEntries& replacements, FileOps& ops = SystemFileOps(),
                          const RewriteHooks& hooks = {}, RewritePlan* carriedOut = nullptr);

    // Every check and the whole plan of RewriteArchive(replacements), with
    // nothing written: the same refusals (a damaged archive, a file in use,
    // too little room), and on success what the rewrite would change.
    Status PlanRewrite(const ReplacementEntries& replacements, RewritePlan& plan,
                       FileOps& ops = SystemFileOps());

  private:
    void Reset();

    std::string m_strIndexPath;
    bool m_bBigEndian = false;
    SharedBytes m_index;
    std::uint32_t m_nEntryCount = 0;
    std::uint32_t m_nReadCount = 0;
    int m_nPackageCount = 0;
    // Entry numbers where packages 0..6 begin; slot 7 ends the last one read.
    std::array<std::uint32_t, MAX_PACKAGES + 1> m_anFirstEntry{};
};
