/*
 * Writes one sheet of 32-bit pixels as an uncompressed BMP file. WriteSheetBitmap checks the
 * sizes, builds the header and sends header, pixels and padding through WriteAll without joining
 * them in a buffer first. The header and the padding both take their length from
 * SheetBitmapFileSize, so the stored size matches the bytes written.
 */
#include "font/sheet_bitmap.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/file_io.h"

namespace {

constexpr std::uint32_t BMP_INFO_HEADER_SIZE = 40;
// 72 / 0.0254 is 2834.6, truncated.
constexpr std::uint32_t BMP_PIXELS_PER_METRE = 2834;  // 72 dots per inch

// Reads errno, so it must be called before anything else can change it.
Status WriteFailure(const std::filesystem::path& path) {
    return Status::Fail("无法写入字形表 " + PathText(path) + "（" + std::strerror(errno) + "）");
}

// Writes all of the pieces, resuming after short writes.
bool WriteAll(int fd, iovec* parts, int count) {
    while (count > 0) {
        ssize_t n = ::writev(fd, parts, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        std::size_t left = std::size_t(n);
        // Drops the pieces written in full, zero-length ones too, then advances the start of the
        // partly written one, changing `parts` in place. If 60 bytes of a 54-byte and a 1000-byte
        // piece were written, 994 bytes remain.
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<std::uint8_t*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return true;
}

}  // namespace

std::uint64_t SheetBitmapFileSize(std::uint32_t width, std::uint32_t height) {
    std::uint64_t data = std::uint64_t(width) * height * 4;
    // Rounds up to a multiple of 4: a 54-byte header and the 16 bytes of a 2 x 2 sheet make 70,
    // which becomes 72.
    return (SHEET_BMP_HEADER_SIZE + data + 3) / 4 * 4;
}

void FillSheetBitmapHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height) {
    std::uint32_t fileSize = std::uint32_t(SheetBitmapFileSize(width, height));
    std::memset(header, 0, SHEET_BMP_HEADER_SIZE);
    header[0] = 'B';
    header[1] = 'M';
    StoreLE32(header + 2, fileSize);
    StoreLE32(header + 10, SHEET_BMP_HEADER_SIZE);
    StoreLE32(header + 14, BMP_INFO_HEADER_SIZE);
    StoreLE32(header + 18, width);
    // A negative height marks rows stored top to bottom; 512 becomes 0xFFFFFE00.
    StoreLE32(header + 22, std::uint32_t(-std::int64_t(height)));
    StoreLE16(header + 26, 1);
    StoreLE16(header + 28, 32);
    StoreLE32(header + 34, fileSize - SHEET_BMP_HEADER_SIZE);
    StoreLE32(header + 38, BMP_PIXELS_PER_METRE);
    StoreLE32(header + 42, BMP_PIXELS_PER_METRE);
}

Status WriteSheetBitmap(ByteSpan pixels, std::uint32_t width, std::uint32_t height,
                        const std::filesystem::path& path) {
    std::uint64_t data = std::uint64_t(width) * height * 4;
    // The header stores the file size and the negated height in 32 bits.
    if (SheetBitmapFileSize(width, height) > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return Status::Fail("字形表太大，无法写成位图");
    if (pixels.size() < data) return Status::Fail("字形表的像素数据不完整");
    std::uint8_t header[SHEET_BMP_HEADER_SIZE];
    FillSheetBitmapHeader(header, width, height);
    std::uint8_t padding[4] = {0, 0, 0, 0};
    std::size_t padCount =
        std::size_t(SheetBitmapFileSize(width, height) - SHEET_BMP_HEADER_SIZE - data);

    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return WriteFailure(path);
    iovec parts[3] = {{header, sizeof header},
                      {const_cast<std::uint8_t*>(pixels.data()), std::size_t(data)},
                      {padding, padCount}};
    bool written = WriteAll(fd, parts, 3);
    // close() may overwrite errno, so the write's own error is kept. A failing close() after
    // complete writes is still an error, since delayed write errors can surface there.
    int savedErrno = errno;
    if (::close(fd) != 0 && written) return WriteFailure(path);
    if (!written) {
        errno = savedErrno;
        return WriteFailure(path);
    }
    return Status::Success();
}

std::string SheetFileName(std::uint32_t number) {
    // The longest name is 14 + 10 + 4 characters plus the terminator, 29 bytes.
    char name[40];
    std::snprintf(name, sizeof name, "00001050.data_%u.bmp", number);
    return name;
}
