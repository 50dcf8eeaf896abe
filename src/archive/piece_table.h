// The piece table: an entry stored as several containers.
//
//   0        piece count n
//   4 + 8k   piece k: offset of its first byte from the start of the entry
//   8 + 8k   piece k: its length in bytes (0 for an empty piece)
//   4 + 8n   the pieces
//
// Every integer is in the archive's byte order. This is the only reader and
// writer of the table; whoever needs an entry's pieces goes through it.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "support/bytes.h"
#include "support/status.h"

struct PieceTableSlot {
    std::uint32_t nOffset = 0;
    std::uint32_t nSize = 0;  // 0: an empty piece, which keeps its number
};

struct PieceTable {
    ArchiveByteOrder order;
    std::vector<PieceTableSlot> slots;  // in piece order
};

// Reads the table at the start of `entry`. Fails (kCorrupt) when the table,
// or any piece that is not empty, lies outside `entry`.
Status ReadPieceTable(ByteSpan entry, ArchiveByteOrder order, PieceTable& table);

// Lays out a table of `pieces` (an empty element gives an empty piece), the
// pieces directly after the table in order and without padding.
Status BuildPieceTable(const std::vector<Bytes>& pieces, ArchiveByteOrder order, Bytes& out);

// One unpacked piece of an entry: its number in the piece table (0 for an
// entry that is a single container) and its data.
struct UnpackedPiece {
    std::uint32_t nNumber = 0;
    Bytes data;
};

struct UnpackedEntry {
    EntryKind kind = ENTRY_KIND_PLAIN;
    std::vector<UnpackedPiece> pieces;  // none for plain data; empty pieces skipped
};

// Tells the entry's form and unpacks every container in it. Fails when a
// table or container is damaged; the failure names the piece.
Status UnpackEntry(ByteSpan stored, ArchiveByteOrder order, UnpackedEntry& out,
                   unsigned threads = 0);
