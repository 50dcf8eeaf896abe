/*
 * Checks packing data into a container, unpacking it, and telling containers, piece tables and
 * plain data apart. A container holds a 16-byte header and a block table in its first 2048 bytes,
 * followed by blocks that are either a length word with a compressed stream or the raw bytes
 * themselves. Pack supplies good containers, which the tests read back, cut short or patch at
 * known offsets. The last test uses ContainerUnpacker to unpack only the beginning of chosen
 * blocks.
 */
#include "archive/container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "archive/byte_order.h"
#include "common/archive_fixture.h"

namespace {

constexpr ArchiveByteOrder kLittle = ArchiveByteOrder::Little();

Bytes Pack(ByteSpan data, unsigned threads = 0, ArchiveByteOrder order = kLittle) {
    Bytes out;
    Status s = PackContainer(data, order, out, threads);
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

Status Unpack(ByteSpan data, Bytes& out, ArchiveByteOrder order = kLittle) {
    return UnpackContainer(data, order, out);
}

// Table entries are 4-byte words from byte 16 on. Up to byte 2048 there is room for (2048 - 16) /
// 4 = 508 of them, which matches the limit on blocks.
std::uint32_t TableEntry(const Bytes& c, int i, ArchiveByteOrder order = kLittle) {
    return order.Read32(c.data() + 16 + 4 * i);
}

// Texture-like data: long zero runs with structured stretches, as glyph textures are.
Bytes TextureLike(std::size_t size) {
    Bytes out(size, 0);
    // Each stretch of 4096 bytes has up to 600 patterned bytes and zeros after them. The pattern
    // starts from the stretch number: stretch 0 begins 0, 7, 14 and stretch 1 begins 1, 8, 15. A
    // block is 64 stretches long, so neighbouring blocks differ and swapping them would show.
    for (std::size_t i = 0; i < size; i += 4096)
        for (std::size_t j = 0; j < 600 && i + j < size; ++j)
            out[i + j] = std::uint8_t((i / 4096 + j * 7) & 0xFF);
    return out;
}

}  // namespace

TEST(PackContainer, LayoutOfOneSmallBlock) {
    for (bool big : {false, true}) {
        const ArchiveByteOrder order(big);
        Bytes c = Pack(Bytes(1000, 0), 0, order);
        // The stream's length depends on the deflate implementation; the
        // layout around it does not.
        ASSERT_GE(c.size(), 2048u + 4u);
        // A compressed block is a 4-byte stream length, then the stream, then padding up to
        // CONTAINER_BLOCK_ALIGN. The table entry counts the length word but not the padding, hence
        // stream + 4 below.
        const std::uint32_t stream = order.Read32(c.data() + 2048);
        ASSERT_GT(stream, 0u);
        ASSERT_LT(stream, 1000u);
        ASSERT_EQ(c.size(), 2048u + RoundUp(4 + stream, CONTAINER_BLOCK_ALIGN));
        EXPECT_EQ(order.Read32(c.data()), CONTAINER_MAGIC);
        EXPECT_EQ(order.Read32(c.data() + 4), 1000u);
        EXPECT_EQ(order.Read32(c.data() + 8), CONTAINER_BLOCK_SIZE);
        EXPECT_EQ(order.Read32(c.data() + 12), 1u);
        EXPECT_EQ(TableEntry(c, 0, order), stream + 4);
        // The single table entry takes bytes 16 to 19. The rest of the table and the padding
        // behind the stream must be zero.
        for (std::size_t i = 20; i < 2048; ++i) ASSERT_EQ(c[i], 0) << i;
        for (std::size_t i = 2048 + 4 + stream; i < c.size(); ++i) ASSERT_EQ(c[i], 0) << i;
        if (big) {
            EXPECT_EQ(Bytes(c.begin(), c.begin() + 4), (Bytes{0x00, 0x31, 0x70, 0x7A}));
            // The block size is 262144 = 0x00040000. Raw bytes are compared here because a swap
            // missing in both the packer and the reads above would go unnoticed.
            EXPECT_EQ(Bytes(c.begin() + 8, c.begin() + 12), (Bytes{0x00, 0x04, 0x00, 0x00}));
        } else {
            EXPECT_EQ(Bytes(c.begin(), c.begin() + 4), (Bytes{0x7A, 0x70, 0x31, 0x00}));
        }
    }
}

TEST(PackContainer, EveryBlockReadsBackIncludingOnesZlibCannotShrink) {
    struct Case {
        const char* name;
        Bytes data;
        std::uint32_t nBlocks;
        bool bLastStored;  // the last block needed the stored form
    };
    for (bool big : {false, true}) {
        const ArchiveByteOrder order(big);
        // Its first word is 4 and its length is 8 = 4 + 4, so as a stored block its table entry
        // would look just like that of a 4-byte stream. The packer has to compress it even if that
        // saves nothing.
        Bytes ambiguous = PatternBytes(8, 3);
        order.Write32(ambiguous.data(), 4);  // as stored bytes it would read as "4-byte stream"
        const Case cases[] = {
            {"1 byte", Bytes(1, 0x41), 1, true},
            {"10 zero bytes", Bytes(10, 0), 1, true},
            {"100 zero bytes", Bytes(100, 0), 1, false},
            {"random 3000", PatternBytes(3000, 1), 1, true},
            {"stored would be ambiguous", ambiguous, 1, false},
            {"exactly one block", Bytes(CONTAINER_BLOCK_SIZE, 0), 1, false},
            {"one block and 1 byte", Bytes(CONTAINER_BLOCK_SIZE + 1, 0), 2, true},
            {"texture-like 3 blocks", TextureLike(3 * CONTAINER_BLOCK_SIZE - 5), 3, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Bytes packed = Pack(c.data, 0, order);
            EXPECT_EQ(order.Read32(packed.data() + 12), c.nBlocks);
            // The last block holds what the full blocks before it leave: for 262144 + 1 bytes in
            // two blocks, that is 1 byte.
            std::uint32_t lastLength =
                std::uint32_t(c.data.size() - (c.nBlocks - 1) * CONTAINER_BLOCK_SIZE);
            // A stored block's table entry is its raw length, so equality here tells which form
            // was used.
            EXPECT_EQ(TableEntry(packed, int(c.nBlocks - 1), order) == lastLength, c.bLastStored);
            Bytes back;
            ASSERT_TRUE(Unpack(packed, back, order).ok());
            EXPECT_EQ(back, c.data);
        }
    }
}

TEST(PackContainer, OutputDoesNotDependOnThreadCount) {
    // Five full blocks and one of 77 bytes, so 7 threads are more than there are blocks.
    Bytes data = TextureLike(5 * CONTAINER_BLOCK_SIZE + 77);
    Bytes one = Pack(data, 1);
    EXPECT_EQ(Pack(data, 2), one);
    EXPECT_EQ(Pack(data, 7), one);
}

TEST(PackContainer, RefusesEmptyInputAndMoreThan508Blocks) {
    // Filled beforehand to show that a refused call empties it.
    Bytes out{1, 2, 3};
    EXPECT_FALSE(PackContainer(Bytes(), kLittle, out).ok());
    EXPECT_TRUE(out.empty());
    // 508 * 262144 = 133169152 bytes is the most the table can describe; one more byte would need
    // a 509th block.
    Bytes huge(std::size_t(CONTAINER_MAX_BLOCKS) * CONTAINER_BLOCK_SIZE + 1, 0);
    Status s = PackContainer(huge, kLittle, out);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("508"), std::string::npos);
}

TEST(UnpackContainer, ReadsStoredBlocksWithoutPadding) {
    // Two stored blocks by hand: table entries differ from "length field + 4".
    Bytes c(2048, 0);
    StoreLE32(c.data(), CONTAINER_MAGIC);
    StoreLE32(c.data() + 4, 10);
    StoreLE32(c.data() + 8, 6);
    StoreLE32(c.data() + 12, 2);
    StoreLE32(c.data() + 16, 6);
    StoreLE32(c.data() + 20, 4);
    // Block 0 is 9 9 9 9 1 2 and block 1 is 3 4 5 6, directly behind it. Their first words are
    // 0x09090909 and 0x06050403, so neither table entry, 6 or 4, equals the first word plus 4, and
    // both blocks are read as stored.
    Bytes payload{9, 9, 9, 9, 1, 2, 3, 4, 5, 6};
    c.insert(c.end(), payload.begin(), payload.end());
    Bytes out;
    ASSERT_TRUE(Unpack(c, out).ok());
    EXPECT_EQ(out, payload);
}

TEST(UnpackContainer, RefusesMalformedContainers) {
    Bytes good = Pack(TextureLike(2 * CONTAINER_BLOCK_SIZE));
    auto with = [&](std::size_t at, std::uint32_t value) {
        Bytes c = good;
        StoreLE32(c.data() + at, value);
        return c;
    };
    // The length word and the table entry are raised together so that the entry stays length + 4.
    // With only one of them changed the block would count as stored, and the stream's own range
    // check would not be reached.
    Bytes streamPastEnd = with(2048, 0x100000);
    StoreLE32(streamPastEnd.data() + 16, 0x100004);
    Bytes corruptStream = good;
    corruptStream[2048 + 4 + 10] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes data;
        const char* message;
    };
    // The messages show which check caught the damage. With a block size one larger, two blocks
    // could still cover the total size, so the block count alone does not give it away; the first
    // block yields one byte less than the altered size asks for.
    const Case cases[] = {
        {"shorter than 2048", Bytes(2047, 0), "不足2048字节"},
        {"block count beyond the table", with(12, 509), "头部损坏"},
        {"size no input could hold", with(4, 0xFFFFFFF0u), "头部损坏"},
        {"size larger than the blocks give", with(4, 2 * CONTAINER_BLOCK_SIZE + 1),
         "解压后大小与设定不一致！"},
        {"size smaller than the blocks give", with(4, 2 * CONTAINER_BLOCK_SIZE - 1),
         "压缩块无法解压"},
        {"stream length past the end", streamPastEnd, "超出数据范围"},
        {"stream that does not inflate", corruptStream, "压缩块无法解压"},
        {"stored block past the end", with(16, 0x7FFFFFFF), "超出数据范围"},
        // An altered block size would unpack the same blocks into other places.
        {"block size doubled", with(8, 2 * CONTAINER_BLOCK_SIZE), "解压后大小与设定不一致！"},
        {"block size one larger", with(8, CONTAINER_BLOCK_SIZE + 1), "解压后大小与设定不一致！"},
        {"block size halved", with(8, CONTAINER_BLOCK_SIZE / 2), "解压后大小与设定不一致！"},
        {"block size 0", with(8, 0), "头部损坏"},
        {"block count one less", with(12, 1), "解压后大小与设定不一致！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds a byte beforehand, so the check below proves that a failed unpack leaves no old or
        // partial output.
        Bytes out{1};
        Status s = Unpack(c.data, out);
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
        EXPECT_EQ(s.kind(), ErrorKind::kCorrupt);
        EXPECT_TRUE(out.empty());
    }
}

TEST(UnpackContainer, EmptyContainerAndEveryPrefix) {
    // With only the magic set, the size, block size and block count are all 0, which is a valid
    // empty container. The block size of 0 refused above came with two blocks.
    Bytes empty(2048, 0);
    StoreLE32(empty.data(), CONTAINER_MAGIC);
    Bytes out{1};
    ASSERT_TRUE(Unpack(empty, out).ok());
    EXPECT_TRUE(out.empty());

    Bytes data = TextureLike(CONTAINER_BLOCK_SIZE + 3000);
    Bytes packed = Pack(data);
    // Single steps cover the header, the table and the start of the first block; steps of 7
    // shorten the rest. Each prefix is a view into the full buffer, so a read past n would still
    // find good bytes, which the next test rules out.
    for (std::size_t n = 0; n <= packed.size(); n += (n < 2100 ? 1 : 7)) {
        Status s = Unpack(ByteSpan(packed.data(), n), out);
        if (s.ok()) {
            ASSERT_EQ(out, data) << n;  // only padding was cut
        }
    }
}

// Every prefix of a good container in a buffer of exactly its size: one
// shorter than the header and table is refused as too short, one that ends
// before the last block's stream does is refused with the range message,
// and only a cut into the padding after it unpacks (to the same data).
TEST(UnpackContainer, EveryPrefixInABufferOfItsOwnSize) {
    const Bytes data = TextureLike(CONTAINER_BLOCK_SIZE + 3000);
    const Bytes packed = Pack(data);
    // The end of the last block's stream: its length word, then the stream.
    std::uint64_t at = CONTAINER_DATA_START;
    std::uint64_t streamsEnd = at;
    for (std::uint32_t i = 0; i < 2; ++i) {
        // The walk holds only for compressed blocks, which the assertion on the table entry
        // confirms. After the second round streamsEnd is the end of the last stream without its
        // padding, the shortest length that can still unpack.
        const std::uint32_t stream = kLittle.Read32(packed.data() + at);
        ASSERT_EQ(kLittle.Read32(packed.data() + CONTAINER_HEADER_SIZE + 4 * i), stream + 4);
        streamsEnd = at + 4 + stream;
        at += (stream + 4 + CONTAINER_BLOCK_ALIGN - 1) / CONTAINER_BLOCK_ALIGN *
              CONTAINER_BLOCK_ALIGN;
    }
    ASSERT_LE(streamsEnd, packed.size());
    for (std::size_t n = 0; n <= packed.size(); ++n) {
        // A buffer of exactly n bytes: a read past the end leaves the allocation, where a memory
        // checker can see it.
        Bytes exact(packed.begin(), packed.begin() + std::ptrdiff_t(n));
        Bytes out;
        Status s = Unpack(exact, out);
        if (n >= streamsEnd) {
            ASSERT_TRUE(s.ok()) << n << ": " << s.message();
            ASSERT_EQ(out, data) << n;
            continue;
        }
        ASSERT_FALSE(s.ok()) << n;
        ASSERT_EQ(s.message(), n < CONTAINER_DATA_START ? "压缩数据不完整（不足2048字节）"
                                                        : "压缩块超出数据范围")
            << n;
    }
}

TEST(ClassifyEntryData, TellsTheThreeFormsApart) {
    // Two pieces give a table of 4 + 8 * 2 = 20 bytes, so the first offset, kept at byte 4, is 20
    // and the first piece starts there. Writing 24 breaks the offset rule, and changing byte 20
    // breaks the piece's magic.
    Bytes table = PieceTableOf({Bytes(50, 1), Bytes(60, 2)});
    Bytes tableWrongOffset = table;
    StoreLE32(tableWrongOffset.data() + 4, 24);
    Bytes tableNoMagic = table;
    tableNoMagic[20] ^= 0xFF;
    Bytes container = Pack(Bytes(1000, 0));
    Bytes anyTopByte = container;
    anyTopByte[3] = 0xFF;
    struct Case {
        const char* name;
        Bytes data;
        EntryKind kind;
        std::uint32_t size;
    };
    // In the last case the count is 0xFFFFFFFF. Cut to 32 bits, 4 + 8n is 0xFFFFFFFC, exactly the
    // offset given, so a check that wraps around would take these eight bytes for a piece table.
    const Case cases[] = {
        {"container", container, ENTRY_KIND_CONTAINER, 1000},
        {"container magic with any fourth byte", anyTopByte, ENTRY_KIND_CONTAINER, 1000},
        {"piece table", table, ENTRY_KIND_PIECES, std::uint32_t(table.size())},
        {"table offset not 4 + 8n", tableWrongOffset, ENTRY_KIND_PLAIN,
         std::uint32_t(table.size())},
        {"piece without magic", tableNoMagic, ENTRY_KIND_PLAIN, std::uint32_t(table.size())},
        {"table cut before its first piece", Bytes(table.begin(), table.begin() + 21),
         ENTRY_KIND_PLAIN, 21},
        {"seven bytes", Bytes{0x7A, 0x70, 0x31, 0, 1, 2, 3}, ENTRY_KIND_PLAIN, 7},
        {"huge piece count", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF},
         ENTRY_KIND_PLAIN, 8},
    };
    for (const Case& c : cases) {
        std::uint32_t size = 0;
        // The size reported for a container is the unpacked size from its header; for the other
        // two forms it is the length of the data.
        EXPECT_EQ(ClassifyEntryData(c.data, kLittle, size), c.kind) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    const ArchiveByteOrder big = ArchiveByteOrder::Big();
    Bytes bigTable = PieceTableOf({Bytes(50, 1), Bytes(60, 2)}, big);
    std::uint32_t size = 0;
    EXPECT_EQ(ClassifyEntryData(bigTable, big, size), ENTRY_KIND_PIECES);
    EXPECT_EQ(ClassifyEntryData(Pack(Bytes(1000, 0), 0, big), big, size), ENTRY_KIND_CONTAINER);
    // Read in the other order, neither is what it is.
    EXPECT_EQ(ClassifyEntryData(bigTable, kLittle, size), ENTRY_KIND_PLAIN);
}

// What a block yields unpacked part way is the start of what it yields whole;
// a stream broken before the part asked for fails, and one broken after it
// is not looked at.
TEST(ContainerUnpacker, UnpacksTheStartOfBlocksAsAsked) {
    const Bytes data = TextureLike(2 * CONTAINER_BLOCK_SIZE + 1000);
    Bytes packed = Pack(data);
    const std::uint32_t stream1 = kLittle.Read32(packed.data() + 2048);
    // The first block takes its length word, stream and padding, and the second block starts right
    // after them.
    const std::size_t second = 2048 + std::size_t(RoundUp(4 + stream1, CONTAINER_BLOCK_ALIGN));
    struct Case {
        const char* name;
        std::vector<std::uint32_t> wanted;
    };
    // One amount per block, in unpacked bytes. The last block is 1000 long, so 999 stops one short
    // of its end, and UINT32_MAX is cut down to each block's length.
    const Case cases[] = {
        {"nothing", {0, 0, 0}},
        {"a start of each", {1, 70000, 999}},
        {"one whole block", {0, CONTAINER_BLOCK_SIZE, 0}},
        {"more than there is", {UINT32_MAX, UINT32_MAX, UINT32_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerUnpacker unpacker;
        ASSERT_TRUE(unpacker.Open(packed, kLittle).ok());
        ASSERT_EQ(unpacker.BlockCount(), 3u);
        // Filled with 0xEE so that the byte just behind an unpacked start shows whether more was
        // written than asked for.
        Bytes out(unpacker.UnpackedSize(), 0xEE);
        ASSERT_TRUE(unpacker.Unpack(c.wanted, out).ok());
        for (std::size_t b = 0; b < 3; ++b) {
            const std::uint64_t start = unpacker.BlockStart(b);
            const std::uint32_t got = unpacker.UnpackedBytes(b);
            EXPECT_EQ(got, std::min(c.wanted[b], unpacker.BlockLength(b))) << b;
            EXPECT_TRUE(
                std::equal(out.begin() + start, out.begin() + start + got, data.begin() + start))
                << b;
            if (got < unpacker.BlockLength(b)) {
                EXPECT_EQ(out[start + got], 0xEE) << b;
            }
        }
        // Asked further, a block is unpacked from its start again.
        ASSERT_TRUE(unpacker.Unpack({UINT32_MAX, UINT32_MAX, UINT32_MAX}, out).ok());
        EXPECT_TRUE(out == data);
    }

    // The second block's stream cut short near its end.
    Bytes cut = packed;
    const std::uint32_t stream2 = kLittle.Read32(cut.data() + second);
    // Spoils the second half of the stream but leaves its length word and table entry alone, so
    // Open still succeeds. The first 100 bytes come from the intact half; the whole block runs
    // into the damage.
    std::fill(cut.begin() + second + 4 + stream2 / 2, cut.begin() + second + 4 + stream2, 0xFF);
    ContainerUnpacker unpacker;
    ASSERT_TRUE(unpacker.Open(cut, kLittle).ok());
    Bytes out(unpacker.UnpackedSize(), 0);
    EXPECT_TRUE(unpacker.Unpack({0, 100, 0}, out).ok());
    Status whole = unpacker.Unpack({0, UINT32_MAX, 0}, out);
    EXPECT_EQ(whole.kind(), ErrorKind::kCorrupt);
    EXPECT_EQ(whole.message(), "压缩块无法解压");
    // The output must have the full unpacked size even when only a few bytes of each block are
    // wanted.
    Bytes wrongSize(10, 0);
    EXPECT_FALSE(unpacker.Unpack({1, 1, 1}, wrongSize).ok());
}
