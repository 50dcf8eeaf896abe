#include "archive/container.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "archive/byte_order.h"
#include "archive/deflate_stream.h"
#include "support/large_buffer.h"
#include "support/parallel.h"

namespace {

constexpr const char* kMsgCompressError = "zlib压缩错误";
constexpr const char* kMsgSizeMismatch = "解压后大小与设定不一致！";
constexpr const char* kMsgTooShort = "压缩数据不完整（不足2048字节）";
constexpr const char* kMsgBadHeader = "压缩数据头部损坏";
constexpr const char* kMsgBlockOutside = "压缩块超出数据范围";
constexpr const char* kMsgBadStream = "压缩块无法解压";
constexpr const char* kMsgTooManyBlocks = "数据太大，无法打包（超过508块）";
constexpr const char* kMsgEmpty = "没有可打包的数据";
constexpr const char* kMsgWrongTarget = "解压目标大小与数据不符";

// Deflate never expands more than this many output bytes per input byte, so a
// declared size beyond it cannot come from the input and is refused before
// anything is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// What goes into the container at a block's place, padding excluded: the
// length word and the stream, or the stored bytes. The buffer is sized for
// the worst case and left uncleared, so only the pages the stream reaches
// are ever touched, and the stream is kept where it was written.
struct PackedBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t nSize = 0;
    std::uint32_t nTableEntry = 0;
    bool bCompressed = false;
    bool bFailed = false;
};

std::unique_ptr<std::uint8_t[]> Room(std::size_t bytes) {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[std::max<std::size_t>(bytes, 1)]);
}

// Compresses into room for a length word and `room` stream bytes.
DeflateResult Compress(const std::uint8_t* src, std::uint32_t len, std::size_t room,
                       ArchiveByteOrder order, PackedBlock& block) {
    block.bytes = Room(4 + room);
    std::size_t length = 0;
    DeflateResult result = DeflateToStream(src, len, block.bytes.get() + 4, room, length);
    if (result != DeflateResult::kWritten) return result;
    order.Write32(block.bytes.get(), std::uint32_t(length));
    block.nSize = 4 + length;
    block.nTableEntry = std::uint32_t(length) + 4;
    block.bCompressed = true;
    return result;
}

PackedBlock PackOneBlock(const std::uint8_t* src, std::uint32_t len, ArchiveByteOrder order) {
    PackedBlock block;
    // First the room the block's own length gives, as the format was made for.
    DeflateResult result = Compress(src, len, len, order, block);
    if (result == DeflateResult::kWritten) return block;
    if (result == DeflateResult::kFailed) {
        block.bFailed = true;
        return block;
    }
    // The stream does not fit: store the bytes as they are, unless their first
    // word would make the reader take them for a compressed block.
    bool ambiguous = len >= 4 && std::uint64_t(order.Read32(src)) + 4 == len;
    if (!ambiguous) {
        block.bytes = Room(len);
        std::copy_n(src, len, block.bytes.get());
        block.nSize = len;
        block.nTableEntry = len;
        return block;
    }
    if (Compress(src, len, DeflateStreamBound(len), order, block) != DeflateResult::kWritten)
        block.bFailed = true;
    return block;
}

struct BlockPlan {
    std::uint64_t nIn = 0;        // where the block starts in the container
    std::uint64_t nOut = 0;       // where its bytes go in the output
    std::uint32_t nLength = 0;    // bytes it occupies (table entry, or c for a stream)
    std::uint32_t nExpected = 0;  // bytes it must produce
    bool bCompressed = false;
};

struct ContainerHeader {
    std::uint32_t nUnpacked = 0;
    std::uint32_t nBlockSize = 0;
    std::uint32_t nBlockCount = 0;
};

Status Corrupt(const char* message) {
    return Status::Fail(ErrorKind::kCorrupt, message);
}

// The header must describe the blocks that follow: as many as the declared
// size needs at the declared block size. A header altered in any of these
// words would otherwise unpack into other bytes than were packed.
Status ReadHeader(ByteSpan src, ArchiveByteOrder order, ContainerHeader& header) {
    if (src.size() < CONTAINER_DATA_START) return Corrupt(kMsgTooShort);
    header.nUnpacked = order.Read32(src.data() + 4);
    header.nBlockSize = order.Read32(src.data() + 8);
    header.nBlockCount = order.Read32(src.data() + 12);
    if (header.nBlockCount > CONTAINER_MAX_BLOCKS) return Corrupt(kMsgBadHeader);
    if (header.nUnpacked > std::uint64_t(src.size()) * kMaxInflateRatio)
        return Corrupt(kMsgBadHeader);
    if (header.nUnpacked == 0 && header.nBlockCount == 0) return Status::Success();
    if (header.nBlockSize == 0) return Corrupt(kMsgBadHeader);
    if (RoundUp(header.nUnpacked, header.nBlockSize) / header.nBlockSize != header.nBlockCount)
        return Corrupt(kMsgSizeMismatch);
    return Status::Success();
}

// Walks the block table, checking every block's range against the input.
// Every block but the last fills a whole block size; the last holds the rest.
Status PlanBlocks(ByteSpan src, ArchiveByteOrder order, const ContainerHeader& header,
                  std::vector<BlockPlan>& plan) {
    plan.clear();
    plan.reserve(header.nBlockCount);
    std::uint64_t in = CONTAINER_DATA_START;
    std::uint64_t out = 0;
    for (std::uint32_t i = 0; i < header.nBlockCount; ++i) {
        BlockPlan block;
        std::uint32_t t = order.Read32(src.data() + CONTAINER_HEADER_SIZE + 4 * i);
        block.nIn = in;
        block.nOut = out;
        block.nExpected =
            std::uint32_t(std::min<std::uint64_t>(header.nBlockSize, header.nUnpacked - out));
        bool haveLength = RangeInside(in, 4, src.size());
        std::uint32_t c = haveLength ? order.Read32(src.data() + in) : 0;
        if (haveLength && std::uint64_t(c) + 4 == t) {
            if (!RangeInside(in + 4, c, src.size())) return Corrupt(kMsgBlockOutside);
            block.bCompressed = true;
            block.nLength = c;
            in += RoundUp(std::uint64_t(c) + 4, CONTAINER_BLOCK_ALIGN);
        } else {
            if (!RangeInside(in, t, src.size())) return Corrupt(kMsgBlockOutside);
            if (t != block.nExpected) return Corrupt(kMsgSizeMismatch);
            block.nLength = t;
            in += t;
        }
        out += block.nExpected;
        plan.push_back(block);
    }
    return Status::Success();
}

// Decodes the first `want` bytes (at most what it must produce) of one block
// into `dest`, which has room for them. Returns the bytes produced, or -1
// when the stream is broken or, decoded whole, needs more room.
std::int64_t DecodeBlock(ByteSpan src, const BlockPlan& block, std::uint32_t want,
                         std::uint8_t* dest) {
    want = std::min(want, block.nExpected);
    if (!block.bCompressed) {
        std::copy_n(src.data() + block.nIn, std::min(want, block.nLength), dest);
        return want;  // a stored block's length is what it must produce
    }
    uLongf produced = uLongf(want);
    std::uint8_t scratch = 0;  // zlib wants a valid pointer even for no room
    int rc =
        uncompress(want ? dest : &scratch, &produced, src.data() + block.nIn + 4, block.nLength);
    // A prefix fills the room it was given before the stream ends.
    if (want < block.nExpected && rc == Z_BUF_ERROR && produced == want) return want;
    if (rc != Z_OK) return -1;
    return std::int64_t(produced);
}

}  // namespace

struct ContainerPacker::Blocks {
    std::vector<PackedBlock> packed;
    std::vector<char> done;  // each written only by the thread that packs its block
};

ContainerPacker::ContainerPacker(ByteSpan src, ArchiveByteOrder order)
    : m_src(src), m_order(order), m_pBlocks(std::make_unique<Blocks>()) {
    std::uint64_t count = RoundUp(src.size(), CONTAINER_BLOCK_SIZE) / CONTAINER_BLOCK_SIZE;
    if (src.empty()) {
        m_check = Status::Fail(ErrorKind::kRefused, kMsgEmpty);
    } else if (count > CONTAINER_MAX_BLOCKS) {
        m_check = Status::Fail(ErrorKind::kRefused, kMsgTooManyBlocks);
    } else {
        m_nCount = std::size_t(count);
    }
    m_pBlocks->packed.resize(m_nCount);
    m_pBlocks->done.assign(m_nCount, 0);
}

ContainerPacker::~ContainerPacker() = default;

Status ContainerPacker::Check() const {
    return m_check;
}

std::size_t ContainerPacker::BlockCount() const {
    return m_nCount;
}

void ContainerPacker::PackBlock(std::size_t i) {
    if (i >= m_nCount || m_pBlocks->done[i]) return;
    std::size_t start = std::size_t(BlockStart(i));
    std::size_t len = std::min<std::size_t>(CONTAINER_BLOCK_SIZE, m_src.size() - start);
    m_pBlocks->packed[i] = PackOneBlock(m_src.data() + start, std::uint32_t(len), m_order);
    m_pBlocks->done[i] = 1;
}

Status ContainerPacker::Finish(Bytes& out, unsigned threads) {
    out.clear();
    TK_RETURN_IF_ERROR(m_check);
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < m_nCount; ++i)
        if (!m_pBlocks->done[i]) left.push_back(i);
    ParallelFor(
        left.size(), [&](std::size_t k) { PackBlock(left[k]); }, threads);

    const std::vector<PackedBlock>& blocks = m_pBlocks->packed;
    std::uint64_t total = CONTAINER_DATA_START;
    for (const PackedBlock& b : blocks) {
        if (b.bFailed) return Status::Fail(kMsgCompressError);
        total += b.bCompressed ? RoundUp(b.nSize, CONTAINER_BLOCK_ALIGN) : b.nSize;
    }
    if (total > 0xFFFFFFFFu) return Status::Fail(ErrorKind::kRefused, kMsgTooManyBlocks);

    ReserveLarge(out, std::size_t(total));
    out.assign(CONTAINER_DATA_START, 0);
    m_order.Write32(out.data() + 0, CONTAINER_MAGIC);
    m_order.Write32(out.data() + 4, std::uint32_t(m_src.size()));
    m_order.Write32(out.data() + 8, CONTAINER_BLOCK_SIZE);
    m_order.Write32(out.data() + 12, std::uint32_t(m_nCount));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const PackedBlock& b = blocks[i];
        m_order.Write32(out.data() + CONTAINER_HEADER_SIZE + 4 * i, b.nTableEntry);
        const std::size_t at = out.size();
        out.insert(out.end(), b.bytes.get(), b.bytes.get() + b.nSize);
        // A compressed block's padding counts from its own start.
        if (b.bCompressed) out.resize(at + std::size_t(RoundUp(b.nSize, CONTAINER_BLOCK_ALIGN)), 0);
    }
    return Status::Success();
}

Status PackContainer(ByteSpan src, ArchiveByteOrder order, Bytes& out, unsigned threads) {
    ContainerPacker packer(src, order);
    out.clear();
    TK_RETURN_IF_ERROR(packer.Check());
    return packer.Finish(out, threads);
}

struct ContainerUnpacker::Plan {
    ByteSpan src;
    ContainerHeader header;
    std::vector<BlockPlan> blocks;
    std::vector<std::uint32_t> unpacked;  // bytes unpacked from each block's start
};

ContainerUnpacker::ContainerUnpacker() : m_pPlan(std::make_unique<Plan>()) {}

ContainerUnpacker::~ContainerUnpacker() = default;

Status ContainerUnpacker::Open(ByteSpan src, ArchiveByteOrder order) {
    *m_pPlan = Plan();
    Plan plan;
    plan.src = src;
    TK_RETURN_IF_ERROR(ReadHeader(src, order, plan.header));
    TK_RETURN_IF_ERROR(PlanBlocks(src, order, plan.header, plan.blocks));
    plan.unpacked.assign(plan.blocks.size(), 0);
    *m_pPlan = std::move(plan);
    return Status::Success();
}

std::size_t ContainerUnpacker::BlockCount() const {
    return m_pPlan->blocks.size();
}

std::uint64_t ContainerUnpacker::UnpackedSize() const {
    return m_pPlan->header.nUnpacked;
}

std::uint64_t ContainerUnpacker::BlockStart(std::size_t block) const {
    return block < m_pPlan->blocks.size() ? m_pPlan->blocks[block].nOut : UnpackedSize();
}

std::uint32_t ContainerUnpacker::BlockLength(std::size_t block) const {
    return block < m_pPlan->blocks.size() ? m_pPlan->blocks[block].nExpected : 0;
}

std::uint32_t ContainerUnpacker::UnpackedBytes(std::size_t block) const {
    return block < m_pPlan->unpacked.size() ? m_pPlan->unpacked[block] : 0;
}

Status ContainerUnpacker::Unpack(const std::vector<std::uint32_t>& wanted, Bytes& out,
                                 unsigned threads) {
    Plan& plan = *m_pPlan;
    if (out.size() != plan.header.nUnpacked)
        return Status::Fail(ErrorKind::kRefused, kMsgWrongTarget);
    struct Job {
        std::size_t nBlock;
        std::uint32_t nWant;
        std::int64_t nProduced;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < plan.blocks.size() && i < wanted.size(); ++i) {
        const std::uint32_t want = std::min(wanted[i], plan.blocks[i].nExpected);
        if (want > plan.unpacked[i]) jobs.push_back({i, want, 0});
    }
    // Every block knows its place in the output, so all decode at once.
    ParallelFor(
        jobs.size(),
        [&](std::size_t k) {
            const BlockPlan& block = plan.blocks[jobs[k].nBlock];
            jobs[k].nProduced =
                DecodeBlock(plan.src, block, jobs[k].nWant, out.data() + block.nOut);
        },
        threads);
    for (const Job& job : jobs) {
        if (job.nProduced < 0) return Corrupt(kMsgBadStream);
        const BlockPlan& block = plan.blocks[job.nBlock];
        const bool whole = job.nWant == block.nExpected;
        if (whole && job.nProduced != std::int64_t(block.nExpected))
            return Corrupt(kMsgSizeMismatch);
        plan.unpacked[job.nBlock] = job.nWant;
    }
    return Status::Success();
}

Status UnpackContainer(ByteSpan src, ArchiveByteOrder order, Bytes& out, unsigned threads) {
    out.clear();
    ContainerUnpacker unpacker;
    TK_RETURN_IF_ERROR(unpacker.Open(src, order));
    Bytes unpacked;
    AssignLargeZeroed(unpacked, unpacker.UnpackedSize());
    TK_RETURN_IF_ERROR(unpacker.Unpack(
        std::vector<std::uint32_t>(unpacker.BlockCount(), UINT32_MAX), unpacked, threads));
    out = std::move(unpacked);
    return Status::Success();
}

EntryKind ClassifyEntryData(ByteSpan data, ArchiveByteOrder order, std::uint32_t& size) {
    size = std::uint32_t(data.size());
    if (data.size() < 8) return ENTRY_KIND_PLAIN;
    std::uint32_t first = order.Read32(data.data());
    if (HasContainerMagic(first)) {
        size = order.Read32(data.data() + 4);
        return ENTRY_KIND_CONTAINER;
    }
    std::uint64_t tableEnd = 4 + 8 * std::uint64_t(first);
    if (order.Read32(data.data() + 4) == tableEnd && RangeInside(tableEnd, 4, data.size()) &&
        HasContainerMagic(order.Read32(data.data() + tableEnd))) {
        return ENTRY_KIND_PIECES;
    }
    return ENTRY_KIND_PLAIN;
}
