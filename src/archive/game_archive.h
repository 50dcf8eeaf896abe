// The in-memory view of the game's archive: the index's records grouped into
// packages, and reads of an entry's stored bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/byte_order.h"
#include "archive/file_ops.h"
#include "archive/rewrite_journal.h"
#include "support/bytes.h"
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

// Called once a rewrite has planned its work and before anything of the
// archive changes, with the index as it is and every package of the archive;
// a failure stops the rewrite with nothing changed.
using BeforeArchiveChange =
    std::function<Status(ByteSpan indexImage, const std::vector<PackageChange>& packages)>;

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

class CGameArchive {
  public:
    std::uint32_t m_nEntryCount = 0;
    // Slots 0..6: packages 0..6; slot 7: every record read, in index order.
    std::array<std::int32_t, 8> m_anEntriesInSlot{};
    std::array<std::vector<ArchiveEntry>, 8> m_aEntries;        // index order
    std::array<std::vector<ArchiveEntry>, 8> m_aSortedEntries;  // packages sorted by offset
    std::int32_t m_nPackageCount = 0;
    std::string m_strIndexPath;
    // The archive's byte order, as its index proved it. It stays set when the
    // same index is read again (after a rewrite), and starts afresh as
    // little-endian when another index is opened.
    bool m_bBigEndian = false;

    ArchiveByteOrder ByteOrder() const { return ArchiveByteOrder(m_bBigEndian); }
    std::uint64_t m_nIndexLength = 0;  // bytes of the index as read

    // Reads the index at `path` and fills the lists. Fails when the index
    // cannot be read and when its records would make an eighth package (the
    // records before that one are kept, as the game's own reader keeps them).
    Status OpenIndex(const std::string& path);

    // The same from an index image already in memory.
    Status LoadIndexImage(const std::string& path, ByteSpan image);

    // Stored bytes of entry 1050, the game's font file.
    Status ExtractFontEntry(Bytes& out) const;

    // Stored bytes of entry n, exactly as in its package file. Fails for an
    // entry the index does not have, a missing package file, or a range
    // outside the package file.
    Status ExtractEntry(std::uint32_t n, Bytes& out) const;

    // Package p's file: the index path less ".TRW" and its digit, then p + 1 and ".TRW".
    std::string GetPackagePath(int p) const;

    // Package of entry n: the smallest p whose running record count exceeds n, or -1.
    int PackageOfEntry(std::uint32_t n) const;

    // Entries that the lists hold (slot 7); fewer than m_nEntryCount after an eighth package.
    std::uint32_t ReadEntryCount() const {
        return std::uint32_t(m_aEntries[ALL_ENTRIES_SLOT].size());
    }

    // Refuses (kCorrupt) an archive that is already damaged, before anything
    // writes to it: an index whose length is not the header plus whole
    // records, a package file missing or cut short, a record whose bytes lie
    // past the end of its package file. Records that share bytes are sound.
    Status CheckAgainstPackages(FileOps& ops = SystemFileOps()) const;

    // Builds "%.8d.bin" replacement files in `strFolder` for every entry that
    // has edited working files there (see replacement_builder.cpp).
    Status CollectReplacements(const std::string& strFolder, FileOps& ops = SystemFileOps());
    Status RebuildEntryFile(std::uint32_t nEntry, const std::string& strPackagePath,
                            std::uint64_t nOffset, std::uint64_t nStoredSize,
                            const std::string& strFolder, FileOps& ops = SystemFileOps());

    // Writes every "%.8d.bin" file of `strFolder` into the archive as the new
    // stored bytes of its entry, then reads the new index (see archive_rewriter.cpp).
    // Either the whole rewrite lands or the archive stays as it was.
    Status RewriteArchive(const std::string& strFolder, FileOps& ops = SystemFileOps(),
                          const BeforeArchiveChange& beforeChange = {});

    // Every check and the whole plan of RewriteArchive(strFolder), with
    // nothing written: the same refusals (a damaged archive, a file in use,
    // too little room), and on success what the rewrite would change.
    Status PlanRewrite(const std::string& strFolder, RewritePlan& plan,
                       FileOps& ops = SystemFileOps());

    void Reset();
    void AppendEntrySlot(int slot);
};
