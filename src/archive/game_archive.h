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
using BeforeArchiveChange =
    std::function<Status(ByteSpan indexImage, const std::vector<PackageChange>& packages)>;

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
    Status OpenIndex(const std::string& path, FileOps& ops = SystemFileOps());

    // The same from an index image already in memory.
    Status LoadIndexImage(const std::string& path, ByteSpan image);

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

    // Entries that the lists hold (slot 7); fewer than m_nEntryCount after an eighth package.
    std::uint32_t ReadEntryCount() const {
        return std::uint32_t(m_aEntries[ALL_ENTRIES_SLOT].size());
    }

    // Refuses (kCorrupt) an archive that is already damaged, before anything
    // writes to it: an index whose length is not the header plus whole
    // records, a package file missing or cut short, a record whose bytes lie
    // past the end of its package file. Records that share bytes are sound.
    Status CheckAgainstPackages(FileOps& ops = SystemFileOps()) const;

    // Writes each of `replacements` into the archive as the new stored bytes
    // of its entry, then reads the new index (see archive_rewriter.cpp).
    // Either the whole rewrite lands or the archive stays as it was.
    Status RewriteArchive(const ReplacementEntries& replacements, FileOps& ops = SystemFileOps(),
                          const RewriteHooks& hooks = {});

    void Reset();
    void AppendEntrySlot(int slot);
};
