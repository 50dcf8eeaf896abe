/*
 * Converts between an entry's stored bytes and its separate pieces. UnpackEntry classifies the
 * entry first, then either unpacks it as one container or lets ReadPieceTable check the slots
 * before it cuts the pieces out of the entry. BuildPieceTable goes the other way, from pieces
 * given as finished bytes. A piece's number is its slot index from 0, and an empty piece keeps its
 * slot in both directions.
 */
#include "archive/piece_table.h"

#include <limits>
#include <string>
#include <utility>

namespace {

constexpr const char* kMsgTableOutside = "分块表超出数据范围";

std::string PieceName(std::uint32_t k) {
    return "第" + std::to_string(k) + "块";
}

}  // namespace

Status ReadPieceTable(ByteSpan entry, ArchiveByteOrder order, PieceTable& table) {
    table = PieceTable();
    table.order = order;
    if (entry.size() < 4) return Status::Fail(ErrorKind::kCorrupt, kMsgTableOutside);
    const std::uint32_t count = order.Read32(entry.data());
    // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits
    // and pass. Checking before the resize also keeps a damaged count from asking for more slots
    // than the entry can hold.
    if (!RangeInside(4, 8 * std::uint64_t(count), entry.size()))
        return Status::Fail(ErrorKind::kCorrupt, kMsgTableOutside);
    table.slots.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        PieceTableSlot& slot = table.slots[k];
        slot.nOffset = order.Read32(entry.data() + 4 + 8 * std::uint64_t(k));
        slot.nSize = order.Read32(entry.data() + 8 + 8 * std::uint64_t(k));
        // The offset of an empty slot is not checked, so test nSize before using nOffset.
        if (slot.nSize != 0 && !RangeInside(slot.nOffset, slot.nSize, entry.size())) {
            table.slots.clear();
            return Status::Fail(ErrorKind::kCorrupt, PieceName(k) + "超出数据范围");
        }
    }
    return Status::Success();
}

Status BuildPieceTable(const std::vector<Bytes>& pieces, ArchiveByteOrder order, Bytes& out) {
    std::uint64_t total = 4 + 8 * std::uint64_t(pieces.size());
    for (const Bytes& piece : pieces) total += piece.size();
    // Offsets and sizes are stored in 32 bits; with the total bounded here, the narrowing casts
    // below lose nothing.
    if (total > std::numeric_limits<std::uint32_t>::max())
        return Status::Fail(ErrorKind::kRefused, "分块数据超过 4 GiB，无法写成一项");
    Bytes table(4 + 8 * pieces.size(), 0);
    table.reserve(total);
    order.Write32(table.data(), std::uint32_t(pieces.size()));
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // The bytes laid out so far end where the next piece begins. Two pieces of 10 and 5 bytes
        // need a table of 20, so their offsets are 20 and 30.
        order.Write32(table.data() + 4 + 8 * k, std::uint32_t(table.size()));
        order.Write32(table.data() + 8 + 8 * k, std::uint32_t(pieces[k].size()));
        table.insert(table.end(), pieces[k].begin(), pieces[k].end());
    }
    out = std::move(table);
    return Status::Success();
}

Status UnpackEntry(ByteSpan stored, ArchiveByteOrder order, UnpackedEntry& out, unsigned threads) {
    out = UnpackedEntry();
    std::uint32_t declared = 0;
    const EntryKind kind = ClassifyEntryData(stored, order, declared);
    UnpackedEntry result;
    result.kind = kind;
    if (kind == ENTRY_KIND_CONTAINER) {
        result.pieces.emplace_back();
        TK_RETURN_IF_ERROR(UnpackContainer(stored, order, result.pieces.back().data, threads));
    } else if (kind == ENTRY_KIND_PIECES) {
        PieceTable table;
        TK_RETURN_IF_ERROR(ReadPieceTable(stored, order, table));
        for (std::uint32_t k = 0; k < table.slots.size(); ++k) {
            const PieceTableSlot& slot = table.slots[k];
            if (slot.nSize == 0) continue;  // an empty piece leaves a gap in the numbering
            UnpackedPiece piece;
            piece.nNumber = k;
            TK_RETURN_IF_ERROR(UnpackContainer(stored.subspan(slot.nOffset, slot.nSize), order,
                                               piece.data, threads)
                                   .WithContext(PieceName(k)));
            result.pieces.push_back(std::move(piece));
        }
    }
    // Assigned only once all pieces are unpacked; after a failure the caller holds the empty entry
    // set at the top.
    out = std::move(result);
    return Status::Success();
}
