#include "archive/byte_order.h"

#include <gtest/gtest.h>

#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/temp_dir.h"

TEST(ByteOrder, SwapsOnlyWhenBigEndian) {
    const ArchiveByteOrder little = ArchiveByteOrder::Little();
    EXPECT_EQ(little.Swap32(0x11223344u), 0x11223344u);
    EXPECT_EQ(little.Swap64(0x1122334455667788ull), 0x1122334455667788ull);
    const ArchiveByteOrder big = ArchiveByteOrder::Big();
    EXPECT_EQ(big.Swap32(0x11223344u), 0x44332211u);
    // All eight bytes reversed, not two halves each reversed in place.
    EXPECT_EQ(big.Swap64(0x1122334455667788ull), 0x8877665544332211ull);
    std::uint8_t bytes[8];
    big.Write64(bytes, 1);
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(big.Nibbles(0x8B), 0xB8);
    EXPECT_EQ(little.Nibbles(0x8B), 0x8B);
}

TEST(ByteOrder, DetectionLooksAtRecordZerosSize) {
    struct Case {
        std::uint64_t nSizeReadLittleEndian;
        bool bExpectBig;
    };
    const Case cases[] = {
        {(1ull << 32) + 1, true},
        {1ull << 32, false},  // exactly 2^32 is not greater
        {100, false},
    };
    for (const Case& c : cases) {
        Bytes index(64, 0);
        StoreLE64(index.data() + 40, c.nSizeReadLittleEndian);
        EXPECT_EQ(IndexProvesBigEndian(index), c.bExpectBig) << c.nSizeReadLittleEndian;
    }
    EXPECT_FALSE(IndexProvesBigEndian(Bytes(10, 0xFF)));  // too short to have record 0: no read
}

// The order belongs to the archive: reading a big-endian index leaves the
// next archive, and anything written afterwards, little-endian.
TEST(ByteOrder, IsKeptByEachArchiveNotByTheProcess) {
    TempDir bigDir, littleDir;
    FixtureArchive big = SimpleArchive({1060});
    big.bBigEndian = true;
    WriteFixtureArchive(big, bigDir.folder());
    WriteFixtureArchive(SimpleArchive({1060}), littleDir.folder());

    CGameArchive first, second;
    ASSERT_TRUE(first.OpenIndex(IndexPathOf(bigDir.folder())).ok());
    ASSERT_TRUE(second.OpenIndex(IndexPathOf(littleDir.folder())).ok());
    EXPECT_TRUE(first.ByteOrder().IsBigEndian());
    EXPECT_FALSE(second.ByteOrder().IsBigEndian());
    EXPECT_EQ(first.Entry(1050).m_nStoredSize, second.Entry(1050).m_nStoredSize);

    // Reading the same index again keeps its order even when record 0 no
    // longer proves it; another index starts afresh.
    Bytes image(INDEX_HEADER_SIZE + INDEX_RECORD_SIZE, 0);
    ASSERT_TRUE(first.LoadIndexImage(first.IndexPath(), image).ok());
    EXPECT_TRUE(first.ByteOrder().IsBigEndian());
    ASSERT_TRUE(first.LoadIndexImage(littleDir.folder() + "other.TRW", image).ok());
    EXPECT_FALSE(first.ByteOrder().IsBigEndian());
}
