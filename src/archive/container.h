// The block-compressed entry container and the piece table.
//
// Container (every field a 32-bit integer in archive byte order):
//   0  CONTAINER_MAGIC 0x0031707A ("zp1\0" little-endian)
//   4  uncompressed size
//   8  block size (0x40000 when written here; readers use what they find)
//   12 block count
//   16 block table: bytes each block occupies, without padding
//   .. zero bytes up to CONTAINER_DATA_START (2048), then the blocks.
// A block is compressed when its table entry t equals c + 4, c being its
// first 32-bit value: c, a zlib stream of c bytes, zero fill to the next
// multiple of 128. Otherwise it is stored: t raw bytes, nothing else.
//
// Piece table: count n, then n pairs (offset, length) from offset 4; piece 0
// starts right after the table, at 4 + 8n, and holds a container.
//
// All functions here are safe on untrusted input: they never read outside
// `src` nor write outside what they allocate, and never report garbage as success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/byte_order.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr std::uint32_t CONTAINER_MAGIC = 0x0031707A;
constexpr std::uint32_t CONTAINER_MAGIC_MASK = 0x00FFFFFF;  // the top byte is not looked at
constexpr std::uint32_t CONTAINER_BLOCK_SIZE = 0x40000;
constexpr std::uint32_t CONTAINER_DATA_START = 2048;
constexpr std::uint32_t CONTAINER_HEADER_SIZE = 16;
constexpr std::uint32_t CONTAINER_MAX_BLOCKS = (CONTAINER_DATA_START - CONTAINER_HEADER_SIZE) / 4;
constexpr std::uint32_t CONTAINER_BLOCK_ALIGN = 128;

enum EntryKind : int {
    ENTRY_KIND_PLAIN = 0,
    ENTRY_KIND_CONTAINER = 1,
    ENTRY_KIND_PIECES = 2,
};

// Every function here reads and writes the integers in `order`, the byte
// order of the archive the container belongs to.

// Packs `src` (at least one byte, at most 508 blocks) into a new container in
// `out`. Blocks are compressed in parallel on up to `threads` threads (0: all
// cores); the result is the same bytes whatever the thread count. A block
// whose zlib stream would not fit in its own length is written in the stored
// form, or, where stored bytes would read as a compressed block, compressed
// with the room zlib needs, so that every block reads back intact.
Status PackContainer(ByteSpan src, ArchiveByteOrder order, Bytes& out, unsigned threads = 0);

// PackContainer for a buffer whose bytes become final a stretch at a time:
// each block is compressed as soon as the caller knows that its bytes will
// not change any more (PackBlock, from any thread, each block once), and
// Finish compresses whatever is left and lays the container out. The bytes
// are PackContainer's, whatever the order and the threads the blocks took.
// `src` must stay alive, at its length, until Finish.
class ContainerPacker {
  public:
    ContainerPacker(ByteSpan src, ArchiveByteOrder order);
    ~ContainerPacker();
    ContainerPacker(const ContainerPacker&) = delete;
    ContainerPacker& operator=(const ContainerPacker&) = delete;

    // Refuses what PackContainer refuses (empty input, more than 508 blocks);
    // PackBlock does nothing for a refused input.
    Status Check() const;
    std::size_t BlockCount() const;
    // Block i's bytes in `src`: [i * CONTAINER_BLOCK_SIZE, that + length).
    static std::uint64_t BlockStart(std::size_t i) {
        return std::uint64_t(i) * CONTAINER_BLOCK_SIZE;
    }

    // Compresses block i from the bytes `src` holds now.
    void PackBlock(std::size_t i);

    // Compresses the blocks not yet packed on up to `threads` threads (0: all
    // cores) and writes the container into `out`.
    Status Finish(Bytes& out, unsigned threads = 0);

  private:
    struct Blocks;
    ByteSpan m_src;
    ArchiveByteOrder m_order;
    std::size_t m_nCount = 0;
    Status m_check;
    std::unique_ptr<Blocks> m_pBlocks;
};

// A container's blocks, to be unpacked a stretch at a time: a caller that
// will overwrite some stretches of the unpacked bytes need not inflate what
// lies wholly inside them. Open checks the header and the block table as
// UnpackContainer does; Unpack fails as it does for what it inflates, and
// the part of a block it does not inflate is not checked.
class ContainerUnpacker {
  public:
    ContainerUnpacker();
    ~ContainerUnpacker();
    ContainerUnpacker(const ContainerUnpacker&) = delete;
    ContainerUnpacker& operator=(const ContainerUnpacker&) = delete;

    // `src` must stay alive, at its length, while blocks are unpacked.
    Status Open(ByteSpan src, ArchiveByteOrder order);
    std::size_t BlockCount() const;
    std::uint64_t UnpackedSize() const;
    // Where block i's bytes start in the unpacked data, and how many of them
    // are unpacked so far (from its start).
    std::uint64_t BlockStart(std::size_t block) const;
    std::uint32_t BlockLength(std::size_t block) const;
    std::uint32_t UnpackedBytes(std::size_t block) const;

    // Unpacks at least the first wanted[i] bytes of every block i (all of it
    // when that reaches its length) into `out`, which holds UnpackedSize()
    // bytes, on up to `threads` threads (0: all cores). A stream cannot be
    // resumed: a block wanted further than before is inflated from its start.
    Status Unpack(const std::vector<std::uint32_t>& wanted, Bytes& out, unsigned threads = 0);

  private:
    struct Plan;
    std::unique_ptr<Plan> m_pPlan;
};

// Unpacks the container `src` into `out` (emptied first). Fails (kCorrupt)
// when the input is shorter than 2048 bytes; when the header's size, block
// size and block count do not agree (the count must be the size divided by
// the block size, rounded up); when the block table or a block points
// outside the input; when a block does not inflate; and when a block other
// than the last does not give exactly one block size, or the last not the rest.
Status UnpackContainer(ByteSpan src, ArchiveByteOrder order, Bytes& out, unsigned threads = 0);

// Tells plain data, a container and a piece table apart. `size` receives the
// container's declared uncompressed size, or the data's length otherwise.
EntryKind ClassifyEntryData(ByteSpan data, ArchiveByteOrder order, std::uint32_t& size);

// Whether a 32-bit archive value carries the container magic.
inline bool HasContainerMagic(std::uint32_t value) {
    return (value & CONTAINER_MAGIC_MASK) == CONTAINER_MAGIC;
}

inline std::uint64_t RoundUp(std::uint64_t v, std::uint64_t step) {
    return (v + step - 1) / step * step;
}
