/*
 * Checks CMappedFile against real files in a temporary folder. A successful Read or Write moves
 * m_nPosition on by its length, a failed one leaves it, and SetFile starts again at zero, so the
 * order of calls on one object decides what each transfer touches.
 */
#include "archive/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/archive_fixture.h"
#include "common/temp_dir.h"

TEST(MappedFile, ConsecutiveTransfersAdvanceThePosition) {
    TempDir dir;
    CMappedFile file;
    file.SetFile(dir / "f");
    const std::uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(file.Write(data, 10));  // creates the file
    EXPECT_EQ(file.m_nPosition, 10u);
    EXPECT_EQ(ReadFileBytes(dir / "f"), Bytes(data, data + 10));

    file.m_nPosition = 0x10005;  // past the end: the gap reads as zeros afterwards
    ASSERT_TRUE(file.Write(data, 10));
    file.m_nPosition = 2;
    std::uint8_t a[3], b[3];
    ASSERT_TRUE(file.Read(a, 3));
    ASSERT_TRUE(file.Read(b, 3));
    EXPECT_EQ(Bytes(a, a + 3), (Bytes{3, 4, 5}));
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{6, 7, 8}));
    // Two bytes of the gap come first, then the first two bytes written at 0x10005.
    file.m_nPosition = 0x10005 - 2;
    std::uint8_t c[4];
    ASSERT_TRUE(file.Read(c, 4));
    EXPECT_EQ(Bytes(c, c + 4), (Bytes{0, 0, 1, 2}));
}

TEST(MappedFile, FailuresLeaveThePositionAlone) {
    TempDir dir;
    CMappedFile file;
    file.SetFile(dir / "missing");
    std::uint8_t buf[4] = {};
    EXPECT_FALSE(file.Read(buf, 4));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));  // a read creates nothing

    WriteFileBytes(dir / "short", Bytes(6, 7));
    file.SetFile(dir / "short");
    // Four bytes from 4 would end at 8 in a file of six.
    file.m_nPosition = 4;
    EXPECT_FALSE(file.Read(buf, 4));  // would run past the end
    EXPECT_EQ(file.m_nPosition, 4u);
    // A transfer of no bytes counts as a failure, not as an empty success.
    EXPECT_FALSE(file.Read(buf, 0));
    EXPECT_FALSE(file.Write(buf, 0));
    EXPECT_EQ(file.m_nPosition, 4u);

    // SetFile drops the old position of 4, which is why 0 is expected after the failed write.
    file.SetFile(dir.folder() + "no/such/folder/f");
    EXPECT_FALSE(file.Write(buf, 4));
    EXPECT_EQ(file.m_nPosition, 0u);
}

TEST(MappedFile, PositionsAboveFourGiBAreHonoured) {
    TempDir dir;
    std::string path = dir / "sparse";
    const std::uint64_t far = (5ull << 30) + 3;  // a sparse file: no real 5 GiB on disk
    CMappedFile file;
    file.SetFile(path);
    file.m_nPosition = far;
    const std::uint8_t data[5] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(file.Write(data, 5));
    EXPECT_EQ(std::filesystem::file_size(path), far + 5);

    // Read back without the class, so that a write and a read wrong in the same way cannot hide
    // each other.
    int fd = ::open(path.c_str(), O_RDONLY);
    std::uint8_t direct[5] = {};
    ASSERT_EQ(::pread(fd, direct, 5, off_t(far)), 5);
    ::close(fd);
    EXPECT_EQ(Bytes(direct, direct + 5), Bytes(data, data + 5));
    // Low 32 bits of the position hold only 3: a truncated position would read zeros there.
    file.m_nPosition = far;
    std::uint8_t back[5] = {};
    ASSERT_TRUE(file.Read(back, 5));
    EXPECT_EQ(Bytes(back, back + 5), Bytes(data, data + 5));
}
