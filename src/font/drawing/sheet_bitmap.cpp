/*
 * Writes glyph sheets as 32-bit BMP files and reads them back into memory. WriteSheetBitmap checks
 * the sizes, has FillSheetBitmapHeader build the header, then writes header, pixels and padding in
 * file order; SheetBitmapFileSize supplies the length to all of these steps. ReadSheetBitmap loads
 * a file and leaves the decoding to ParseSheetBitmap, which takes only the dimensions from the
 * header.
 */
#include "font/drawing/sheet_bitmap.h"

#include <cstdio>
#include <cstring>

#include "platform/native_file.h"
#include "support/file_io.h"
#include "support/sys_status.h"

namespace {

constexpr std::uint32_t BMP_INFO_HEADER_SIZE = 40;
constexpr std::uint32_t BMP_WIDTH_AT = 18;
constexpr std::uint32_t BMP_HEIGHT_AT = 22;
// Far beyond any sheet; keeps width x height x 4 within every size type.
constexpr std::uint64_t kMaxSheetPixels = std::uint64_t(1) << 28;
constexpr std::uint32_t BMP_PIXELS_PER_METRE = 2834;  // 72 dots per inch

Status WriteFailure(const std::string& path, const SysResult& result) {
    return StatusOf(result, "无法写入字形表", path);
}

}  // namespace

std::uint64_t SheetBitmapFileSize(std::uint32_t width, std::uint32_t height) {
    std::uint64_t data = std::uint64_t(width) * height * 4;
    // Rounds up to a multiple of 4: a 2048 x 256 sheet has 54 + 2097152 = 2097206 bytes and
    // becomes 2097208.
    return (SHEET_BMP_HEADER_SIZE + data + 3) / 4 * 4;
}

// `header` must have room for SHEET_BMP_HEADER_SIZE bytes, and the file size must fit 32 bits;
// WriteSheetBitmap checks the latter before calling.
void FillSheetBitmapHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height) {
    std::uint32_t fileSize = std::uint32_t(SheetBitmapFileSize(width, height));
    // Fields not stored below rely on this zero, among them the compression field, where 0 means
    // plain pixels.
    std::memset(header, 0, SHEET_BMP_HEADER_SIZE);
    header[0] = 'B';
    header[1] = 'M';
    StoreLE32(header + 2, fileSize);
    StoreLE32(header + 10, SHEET_BMP_HEADER_SIZE);
    StoreLE32(header + 14, BMP_INFO_HEADER_SIZE);
    StoreLE32(header + BMP_WIDTH_AT, width);
    // Stored in two's complement: height 256 becomes 0xFFFFFF00.
    StoreLE32(header + BMP_HEIGHT_AT, std::uint32_t(-std::int64_t(height)));
    StoreLE16(header + 26, 1);
    StoreLE16(header + 28, 32);
    // The image size counts the padding too, so it is 2 more than the pixel bytes.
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
    // A longer span is accepted; just the first `data` bytes are written.
    if (pixels.size() < data) return Status::Fail("字形表的像素数据不完整");
    std::uint8_t header[SHEET_BMP_HEADER_SIZE];
    FillSheetBitmapHeader(header, width, height);
    std::uint8_t padding[4] = {0, 0, 0, 0};
    std::size_t padCount =
        std::size_t(SheetBitmapFileSize(width, height) - SHEET_BMP_HEADER_SIZE - data);

    std::string name = PathText(path);
    NativeFile file;
    // Each step runs only after the previous one succeeded, so `r` holds the first failure.
    // Closing counts as a step, and its failure fails the write.
    SysResult r = NativeFile::Open(name, OpenMode::kCreateOrTruncate, file);
    if (r.ok()) r = file.WriteAt(0, ByteSpan(header, sizeof header));
    if (r.ok()) r = file.WriteAt(sizeof header, ByteSpan(pixels.data(), std::size_t(data)));
    if (r.ok()) r = file.WriteAt(sizeof header + data, ByteSpan(padding, padCount));
    if (r.ok()) r = file.Close();
    if (!r.ok()) return WriteFailure(name, r);
    return Status::Success();
}

Status ParseSheetBitmap(ByteSpan file, SheetImage& image) {
    // Cleared first, so a refused file leaves an empty image and not the previous one.
    image = SheetImage();
    if (file.size() < SHEET_BMP_HEADER_SIZE)
        return Status::Fail(ErrorKind::kCorrupt, "字形表文件不完整");
    // Read as signed 32-bit, then widened, so that even the lowest int32 height can be negated
    // without overflow.
    const std::int64_t width = std::int32_t(LoadLE32(file.data() + BMP_WIDTH_AT));
    const std::int64_t height = std::int32_t(LoadLE32(file.data() + BMP_HEIGHT_AT));
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    if (width <= 0 || rows == 0 || std::uint64_t(width) * rows > kMaxSheetPixels)
        return Status::Fail(ErrorKind::kCorrupt, "字形表文件的尺寸无效");
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (!RangeInside(SHEET_BMP_HEADER_SIZE, rowBytes * rows, file.size()))
        return Status::Fail(ErrorKind::kCorrupt, "字形表文件不完整");
    image.nWidth = std::uint32_t(width);
    image.nHeight = std::uint32_t(rows);
    image.pixels.resize(rowBytes * rows);
    const std::uint8_t* pixels = file.data() + SHEET_BMP_HEADER_SIZE;
    for (std::uint64_t y = 0; y < rows; ++y) {
        // For a bottom-to-top file of 256 rows, output row 0 comes from stored row 255.
        const std::uint64_t from = height < 0 ? y : rows - 1 - y;
        std::memcpy(image.pixels.data() + y * rowBytes, pixels + from * rowBytes, rowBytes);
    }
    return Status::Success();
}

Status ReadSheetBitmap(const std::filesystem::path& path, SheetImage& image) {
    image = SheetImage();
    Bytes file;
    TK_RETURN_IF_ERROR(ReadWholeFile(path, file));
    Status parsed = ParseSheetBitmap(file, image);
    // The parser sees only bytes, so the path is added here while the error kind is kept.
    if (!parsed.ok()) return Status::Fail(parsed.kind(), parsed.message() + "：" + PathText(path));
    return Status::Success();
}

std::string SheetFileName(std::uint32_t number) {
    char name[40];
    std::snprintf(name, sizeof name, "00001050.data_%u.bmp", number);
    return name;
}
