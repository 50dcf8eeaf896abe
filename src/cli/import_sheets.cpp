/*
 * Reads a folder of glyph sheet pictures into images of one required size. ReadImportSheets first
 * checks every image name and requested number, and only then reads and decodes the files in order
 * of sheet number. DecodeImportSheet sends each file to DecodePng or DecodeBmp by its extension,
 * and both refuse a wrong size before decoding pixels. The first failure ends the import, and
 * sheets may then hold those decoded so far, so callers must go by the status.
 */
#include "cli/import_sheets.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "font/drawing/sheet_bitmap.h"
#include "platform/native_file.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/sys_status.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

constexpr const char* kSheetPrefix = "00001050.data_";

// Builds the value byte by byte, so neither the host's byte order nor alignment matters: 28 00 00
// 00 gives 40. The caller makes sure that four bytes are there.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

Status Refuse(const std::string& name, const std::string& reason) {
    return Status::Fail(ErrorKind::kRefused, "字形表 " + name + " 不能导入：" + reason);
}

Status WrongSize(const std::string& name, std::uint32_t width, std::uint32_t height,
                 std::uint32_t wantWidth, std::uint32_t wantHeight) {
    return Refuse(name, "尺寸是 " + std::to_string(width) + "×" + std::to_string(height) +
                            "，应为 " + std::to_string(wantWidth) + "×" +
                            std::to_string(wantHeight));
}

// The sheet number in a sheet's name, 0 when the name is not a sheet's.
std::uint32_t SheetNumberOf(const std::string& name, std::string& extension) {
    // For "00001050.data_12.png" the last dot follows the digits, giving 12 and the extension
    // "png". The prefix contains a dot itself, so "00001050.data_12" finds that one, at position
    // 8, and is turned away because it lies within the 14 characters of the prefix.
    const std::size_t prefix = std::strlen(kSheetPrefix);
    const std::size_t dot = name.rfind('.');
    if (name.size() <= prefix || dot == std::string::npos || dot <= prefix ||
        name.compare(0, prefix, kSheetPrefix) != 0)
        return 0;
    const std::string digits = name.substr(prefix, dot - prefix);
    // Six digits keep n at 999999 or less, so the sum below cannot overflow. Refusing a leading
    // zero gives each number a single spelling and keeps 0 free to mean "not a sheet".
    if (digits.empty() || digits.size() > 6 || digits[0] == '0') return 0;
    std::uint32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + std::uint32_t(c - '0');
    }
    // Set only on success; on every return of 0 the caller's string is left as it was.
    extension = name.substr(dot + 1);
    return n;
}

bool IsImageName(const std::string& name) {
    return HasExtensionIgnoringCase(name, "bmp") || HasExtensionIgnoringCase(name, "png");
}

// The BMP `render` writes: 32 bits a pixel, uncompressed (or with the plain
// BGRA masks), no colour table in the way.
Status DecodeBmp(const std::string& name, ByteSpan file, std::uint32_t wantWidth,
                 std::uint32_t wantHeight, SheetImage& image) {
    // The length is tested first because the header reads below do no bounds checks; the masks,
    // which lie further in, have a test of their own.
    if (file.size() < SHEET_BMP_HEADER_SIZE || file[0] != 'B' || file[1] != 'M')
        return Refuse(name, "不是 BMP 文件");
    const std::uint32_t dataAt = Le32(file.data() + 10);
    const std::uint32_t infoSize = Le32(file.data() + 14);
    const std::uint16_t bits = Le16(file.data() + 28);
    const std::uint32_t compression = Le32(file.data() + 30);
    if (infoSize < 40 || bits != 32)
        return Refuse(name, "BMP 必须是带透明度的 32 位图（这张是 " + std::to_string(bits) +
                                " 位），或者存成 PNG");
    // BI_BITFIELDS is taken only with the masks of the plain layout (blue, green, red, alpha).
    const bool plainMasks =
        infoSize >= 56 && file.size() >= 14 + 56 && Le32(file.data() + 54) == 0x00FF0000u &&
        Le32(file.data() + 58) == 0x0000FF00u && Le32(file.data() + 62) == 0x000000FFu &&
        Le32(file.data() + 66) == 0xFF000000u;
    // Bit masks in another channel order are refused, not converted, because the pixels are later
    // read in one fixed layout.
    if (compression != 0 && !(compression == 3 && plainMasks))
        return Refuse(name, "BMP 的像素格式不是蓝绿红透明各 8 位，请存成 PNG");
    // The upper limit keeps the copy from begin() + dataAt within the file. A value equal to the
    // file's size passes and leaves no pixel bytes, which is for ParseSheetBitmap to judge.
    if (dataAt < SHEET_BMP_HEADER_SIZE || dataAt > file.size())
        return Refuse(name, "BMP 文件头损坏");
    // Rows stored bottom up have a positive height, top down a negative one.
    const std::int32_t width = std::int32_t(Le32(file.data() + 18));
    // The sign only tells the row order, so the number of rows is its magnitude: -256 gives 256.
    // Negating as unsigned also covers -2147483648, whose positive value does not fit in an int32.
    const std::int32_t height = std::int32_t(Le32(file.data() + 22));
    const std::uint32_t rows =
        height < 0 ? std::uint32_t(0) - std::uint32_t(height) : std::uint32_t(height);
    // A negative width is tested before the conversion to unsigned, which would turn it into a
    // huge number.
    if (width < 0 || std::uint32_t(width) != wantWidth || rows != wantHeight)
        return WrongSize(name, std::uint32_t(width), rows, wantWidth, wantHeight);
    Status parsed;
    if (dataAt == SHEET_BMP_HEADER_SIZE) {
        parsed = ParseSheetBitmap(file, image);
    } else {
        // Pixels after a longer header: the same layout read from where they start.
        Bytes plain(file.begin(), file.begin() + SHEET_BMP_HEADER_SIZE);
        // Leaves out the bytes between the fixed header and the pixels: with dataAt 70 past the
        // header's end, those 70 bytes are dropped and the pixels follow directly.
        plain.insert(plain.end(), file.begin() + dataAt, file.end());
        parsed = ParseSheetBitmap(plain, image);
    }
    // Wraps the parser's message so that the user learns which sheet it concerns.
    if (!parsed.ok()) return Refuse(name, parsed.message());
    return Status::Success();
}

// Lets unique_ptr release stb's buffer with stb's own function on every way out of DecodePng.
struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// The header is read first: an image of another size is refused before any
// pixel is decoded (a small file may claim a huge picture).
Status DecodePng(const std::string& name, ByteSpan file, std::uint32_t wantWidth,
                 std::uint32_t wantHeight, SheetImage& image) {
    // stb takes the length as an int, so a larger file could not be passed on correctly.
    if (file.size() > std::size_t(INT_MAX)) return Refuse(name, "文件太大");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), int(file.size()), &width, &height, &channels))
        return Refuse(name, std::string("不是可读的 PNG 文件（") + stbi_failure_reason() + "）");
    if (std::uint32_t(width) != wantWidth || std::uint32_t(height) != wantHeight)
        return WrongSize(name, std::uint32_t(width), std::uint32_t(height), wantWidth, wantHeight);
    // Colour without alpha says nothing about coverage.
    if (channels == 3)
        return Refuse(name, "PNG 是不带透明度的彩色图，请存成灰度图或带透明度的 RGBA 图");
    // The product is formed in 64 bits, where two ints cannot overflow it. The limit is 67108864
    // pixels, so 8192×8192 just passes; it takes effect only when the wanted size itself is that
    // large.
    if (std::uint64_t(width) * std::uint64_t(height) > (std::uint64_t(1) << 26))
        return Refuse(name, "图片太大：" + std::to_string(width) + "×" + std::to_string(height));
    // Receives the file's own channel count again; the decision below uses the count from the
    // header instead.
    int got = 0;
    // The final 2 asks for grey and alpha whatever the file holds, so pixel i has its grey at 2 *
    // i and its alpha at 2 * i + 1.
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &got, 2));
    if (!pixels) return Refuse(name, std::string("PNG 无法解码（") + stbi_failure_reason() + "）");
    // For a plain grey file stb supplies an alpha of 255 everywhere, which says nothing, so the
    // coverage has to come from the grey value.
    const bool alpha = channels == 2 || channels == 4;
    image.nWidth = std::uint32_t(width);
    image.nHeight = std::uint32_t(height);
    // The zero fill is what makes uncovered pixels fully transparent; the loop below writes only
    // where there is coverage.
    image.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    const stbi_uc* grey = pixels.get();
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
        unsigned coverage = grey[2 * i + 1];
        if (!alpha) {
            // The inverse of the grey `render --png` writes: white over the dark ground.
            unsigned g = grey[2 * i];
            // Stretches the range from ground to white onto 0 to 255, adding half the divisor to
            // round to nearest. With a ground of 55, say, grey 155 gives (100 * 255 + 100) / 200 =
            // 128, and 255 gives 255. Darker greys are caught first, since the unsigned
            // subtraction would wrap.
            coverage =
                g <= SHEET_PNG_DARK_GROUND
                    ? 0
                    : ((g - SHEET_PNG_DARK_GROUND) * 255 + (255 - SHEET_PNG_DARK_GROUND) / 2) /
                          (255 - SHEET_PNG_DARK_GROUND);
        }
        // As the rasteriser draws: white where there is coverage, nothing elsewhere.
        if (coverage != 0) {
            std::memset(&image.pixels[4 * i], 0xFF, 3);
            image.pixels[4 * i + 3] = std::uint8_t(coverage);
        }
    }
    return Status::Success();
}

// The most a sheet's file can hold: its pixels at 16 bits a channel with
// alpha, stored without compression, with room to spare for the formats'
// headers and chunks. Nothing larger is read.
std::uint64_t LargestSheetFile(std::uint32_t width, std::uint32_t height) {
    // For 256×256 this is 524288 + 512 + 16777216 = 17302016 bytes. Two bytes a row more than
    // cover PNG's one filter byte. Widening the first factor makes the whole product 64 bits wide.
    return std::uint64_t(width) * height * 8 + std::uint64_t(height) * 2 + (16u << 20);
}

// Reads a sheet's file, refusing it unread when it is larger than `limit`.
Status ReadSheetFile(const std::string& name, const std::filesystem::path& path,
                     std::uint64_t limit, Bytes& out) {
    out.clear();
    const std::string text = PathText(path);
    NativeFile file;
    std::uint64_t size = 0;
    SysResult r = NativeFile::Open(text, OpenMode::kRead, file);
    // The size is asked for only if the file opened, so one check reports whichever step failed.
    if (r.ok()) r = file.Size(size);
    if (!r.ok()) return StatusOf(r, "无法读取文件", text);
    // Must come before the resize, or an oversized file would have its full length allocated.
    if (size > limit) return Refuse(name, "文件太大");
    out.resize(std::size_t(size));
    r = file.ReadAt(0, std::span<std::uint8_t>(out.data(), out.size()));
    if (!r.ok()) return StatusOf(r, "无法读取文件", text);
    return Status::Success();
}

}  // namespace

// Any extension but png is taken as BMP, so callers have to filter names first, as
// ReadImportSheets does with IsImageName. The image is reset so that nothing from an earlier sheet
// remains.
Status DecodeImportSheet(const std::string& name, ByteSpan file, std::uint32_t width,
                         std::uint32_t height, SheetImage& image) {
    image = SheetImage();
    if (HasExtensionIgnoringCase(name, "png")) return DecodePng(name, file, width, height, image);
    return DecodeBmp(name, file, width, height, image);
}

// An empty only list means every sheet found. A number repeated in it does no harm, since the
// reading loop goes through the files and takes each at most once.
Status ReadImportSheets(const std::string& folder, const std::vector<std::uint32_t>& only,
                        std::uint32_t sheetCount, std::uint32_t width, std::uint32_t height,
                        std::vector<ImportedSheet>& sheets) {
    sheets.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = PathFromText(folder);
    if (!fs::is_directory(dir, ec))
        return Status::Fail(ErrorKind::kNotFound, "找不到字形表文件夹：" + folder);
    const std::string range = "1 到 " + std::to_string(sheetCount);
    // The map's ordering also decides the order of the result: sheets come out by ascending
    // number, however the folder lists them.
    std::map<std::uint32_t, std::string> named;  // number -> file name
    // A failed step ends the loop just as the end of the folder does; the check after the loop
    // tells them apart, so a partial listing is not taken for a complete one.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathText(it->path().filename());
        // Other kinds of file may lie in the folder and are skipped, but a BMP or PNG with a
        // foreign name is refused, so a misnamed sheet is not silently left out.
        if (!IsImageName(name)) continue;
        std::string extension;
        const std::uint32_t n = SheetNumberOf(name, extension);
        if (n == 0)
            return Refuse(name, "名字不是字形表的名字（应为 " + std::string(kSheetPrefix) +
                                    "<编号>.bmp 或 .png，编号 " + range + "）");
        if (n > sheetCount) return Refuse(name, "编号超出 " + range);
        if (!it->is_regular_file(ec)) return Refuse(name, "不是普通文件");
        // emplace keeps the first file of a number, so with both a .bmp and a .png for sheet 3 the
        // message can name the two. This applies even to sheets that only does not ask for.
        auto [at, added] = named.emplace(n, name);
        if (!added)
            return Refuse(name, "第 " + std::to_string(n) + " 张字形表还有另一个文件 " +
                                    at->second + "，请只留一个");
    }
    if (ec) return Status::Fail(ErrorKind::kIo, "无法读取文件夹 " + folder);
    // All requested numbers are checked before any file is read, so a mistyped number costs no
    // decoding.
    for (std::uint32_t n : only) {
        if (n == 0 || n > sheetCount)
            return Status::Fail(ErrorKind::kRefused,
                                "字形表编号 " + std::to_string(n) + " 超出 " + range);
        if (named.count(n) == 0)
            return Status::Fail(ErrorKind::kNotFound, "文件夹 " + folder + " 里没有第 " +
                                                          std::to_string(n) + " 张字形表");
    }
    for (const auto& [n, name] : named) {
        if (!only.empty() && std::find(only.begin(), only.end(), n) == only.end()) continue;
        Bytes file;
        TK_RETURN_IF_ERROR(
            ReadSheetFile(name, dir / PathFromText(name), LargestSheetFile(width, height), file));
        ImportedSheet sheet;
        sheet.nNumber = n;
        sheet.strName = name;
        sheet.strPath = PathText(dir / PathFromText(name));
        TK_RETURN_IF_ERROR(DecodeImportSheet(name, file, width, height, sheet.image));
        // DecodeBmp compared the header's figures, while the image was filled by ParseSheetBitmap;
        // this tests the result itself, on which callers rely.
        if (sheet.image.nWidth != width || sheet.image.nHeight != height)
            return WrongSize(name, sheet.image.nWidth, sheet.image.nHeight, width, height);
        sheets.push_back(std::move(sheet));
    }
    // Reached only when no sheet was found and none was asked for by number, as a requested sheet
    // that is absent has already failed above.
    if (sheets.empty())
        return Status::Fail(ErrorKind::kNotFound, "文件夹 " + folder + " 里没有字形表（" +
                                                      kSheetPrefix + "<编号>.bmp 或 .png）");
    return Status::Success();
}
