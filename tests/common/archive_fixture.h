// Writes synthetic game archives (index and package files) for tests, in
// either byte order, with the layouts the format allows: several packages,
// empty records, entries stored out of index order, gaps, bytes no record
// points to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/byte_order.h"
#include "support/bytes.h"

struct FixtureEntry {
    Bytes data;           // stored bytes; empty with bEmpty gives an empty record
    bool bEmpty = false;  // record with offset 0 and both sizes 0
    std::uint64_t nOpaque = 0;
};

struct FixturePackage {
    std::vector<FixtureEntry> entries;  // in index order; the first must not be empty
    bool bReversed = false;             // store the entries after the first in reverse index order
    std::uint32_t nGap = 0;             // filler bytes (0xEE) before every entry after the first
    Bytes trailer;                      // bytes after the last entry that no record points to
};

struct FixtureArchive {
    std::vector<FixturePackage> packages;
    Bytes header = Bytes(32, 0x48);  // the index header, never interpreted
    bool bBigEndian = false;
};

// Writes DATA0.TRW and DATA1.TRW.. into `folder` (ending in '/'). Sizes of a
// container entry are its declared unpacked size, as the game records them.
void WriteFixtureArchive(const FixtureArchive& archive, const std::string& folder);

// Entry data helpers.
Bytes PatternBytes(std::size_t size, std::uint32_t seed);
Bytes ContainerOf(ByteSpan data, ArchiveByteOrder order = ArchiveByteOrder::Little());
// A piece table of containers, one per element (an empty element gives an empty piece).
Bytes PieceTableOf(const std::vector<Bytes>& pieces,
                   ArchiveByteOrder order = ArchiveByteOrder::Little());

// Packages of `counts` records of small plain entries (entry n holds
// PatternBytes(16 + n % 50, n)), the font entry replaced by `font` when given.
FixtureArchive SimpleArchive(const std::vector<int>& counts, const Bytes* font = nullptr);

// An archive laid out by hand: each package's entries in index order, each
// at the offset given. The package file is as long as `nLength`, or as the
// end of its last byte when that is larger.
struct RawEntry {
    std::uint64_t nOffset = 0;
    Bytes data;
    bool bEmpty = false;  // an empty record (offset 0, sizes 0)
};
struct RawPackage {
    std::vector<RawEntry> entries;
    std::uint64_t nLength = 0;
};
void WriteRawArchive(const std::vector<RawPackage>& packages, const std::string& folder,
                     ArchiveByteOrder order = ArchiveByteOrder::Little());

// Every entry's stored bytes, read through the index at `folder`.
std::vector<Bytes> ReadAllEntries(const std::string& folder);
