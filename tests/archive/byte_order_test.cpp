#include "archive/byte_order.h"

#include <gtest/gtest.h>

#include "common/archive_fixture.h"

TEST(ByteOrder, SwapsOnlyWhenBigEndian) {
    {
        ByteOrderGuard order(false);
        EXPECT_EQ(SwapArchive32(0x11223344u), 0x11223344u);
        EXPECT_EQ(SwapArchive64(0x1122334455667788ull), 0x1122334455667788ull);
    }
    ByteOrderGuard order(true);
    EXPECT_EQ(SwapArchive32(0x11223344u), 0x44332211u);
    // All eight bytes reversed, not two halves each reversed in place.
    EXPECT_EQ(SwapArchive64(0x1122334455667788ull), 0x8877665544332211ull);
    std::uint8_t bytes[8];
    WriteArchive64(bytes, 1);
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(ByteOrder, DetectionLooksAtRecordZerosSizeAndNeverClears) {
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
        ByteOrderGuard order(false);
        Bytes index(64, 0);
        StoreLE64(index.data() + 40, c.nSizeReadLittleEndian);
        DetectArchiveByteOrder(index);
        EXPECT_EQ(ArchiveIsBigEndian(), c.bExpectBig) << c.nSizeReadLittleEndian;
    }
    ByteOrderGuard order(true);
    DetectArchiveByteOrder(Bytes(64, 0));
    EXPECT_TRUE(ArchiveIsBigEndian());
    DetectArchiveByteOrder(Bytes(10, 0xFF));  // too short to have record 0: no change, no read
    EXPECT_TRUE(ArchiveIsBigEndian());
}
