/*
 * Has an outside program turn a sheet into DXT data, leaving process and file handling to the
 * platform layer. ConvertSheetWithProgram removes both old temp files, writes the bitmap, starts
 * the program through RunProgram and lets ReadConverterOutput fill dest. RunProgram turns process
 * errors into a status but leaves the exit code for its caller to judge. Once the bitmap step is
 * reached no path returns early, so the temp files are removed after failures too.
 */
#include "font/font_file/external_converter.h"

#include <algorithm>

#include "font/drawing/sheet_bitmap.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "platform/process.h"
#include "support/file_io.h"
#include "support/path_text.h"
#include "support/sys_status.h"

namespace {

constexpr const char* kMsgNoOutput = "纹理转换程序没有生成temp.dds";
constexpr const char* kMsgShortOutput = "纹理转换程序生成的temp.dds不完整";
constexpr const char* kMsgCrashed = "纹理转换程序异常结束";
constexpr const char* kMsgTimeout = "纹理转换程序超时没有结束，已将它停止";
constexpr const char* kMsgStaleOutput = "无法删除上次留下的temp.dds";
constexpr const char* kMsgTooLarge = "字形表太大，无法交给纹理转换程序";
constexpr const char* kMsgAbsurdOutput = "纹理转换程序生成的temp.dds大得不合常理，已拒绝";

std::string BareFolder(const std::string& folder) {
    return WithoutFinalSeparators(folder);
}

void RemoveQuietly(const std::string& path) {
    (void)RemoveFile(path);
}

}  // namespace

std::size_t ConverterReadSize(std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                              int variant) {
    std::uint64_t d = variant == 1 ? 2 : 1;
    std::uint64_t top = std::uint64_t(width) * height / d;
    std::uint64_t size = 0;
    // Each level has a quarter of the previous one's bytes: 64 x 32 with one extra level is 1024 +
    // 256 = 1280 for variant 1. Levels narrower than 4 pixels add nothing, so a width below 4
    // gives 0.
    for (std::uint32_t k = 0; k <= extraLevels && k < 32; ++k) {
        if ((width >> k) < 4) continue;
        size += top >> (2 * k);
    }
    return std::size_t(size);
}

Bytes ConverterInputBitmap(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
    // The width is widened first, so the product isn't cut to 32 bits; the casts below rely on the
    // size limit in ConvertSheetWithProgram.
    std::uint64_t data = std::uint64_t(width) * height * 4;
    Bytes file(SHEET_BMP_HEADER_SIZE + data);
    FillSheetBitmapHeader(file.data(), width, height);
    // The converter gets the sizes exact, without the sheet's padding.
    StoreLE32(file.data() + 2, std::uint32_t(file.size()));
    StoreLE32(file.data() + 34, std::uint32_t(data));
    std::copy_n(pixels, data, file.data() + SHEET_BMP_HEADER_SIZE);
    return file;
}

Status RunProgram(const std::vector<std::string>& argv, const std::string& workFolder,
                  std::chrono::milliseconds timeout, int& exitCode) {
    exitCode = -1;
    if (argv.empty()) return Status::Fail("没有指定纹理转换程序");
    SysResult r = RunProcess(argv, BareFolder(workFolder), timeout, exitCode);
    switch (r.error()) {
        case SysError::kNone:
            return Status::Success();
        case SysError::kTimeout:
            return Status::Fail(kMsgTimeout);
        case SysError::kAbnormalExit:
            return Status::Fail(kMsgCrashed);
        // Every other error is reported as a failure to start, with the reason added.
        default:
            return Status::Fail(ErrorKind::kNotFound,
                                "无法启动纹理转换程序 " + argv[0] + "（" + ReasonText(r) + "）");
    }
}

// Only the texture's own bytes of temp.dds are read. A file far larger than
// any mip chain of the sheet could make is refused rather than trusted.
Status ReadConverterOutput(const std::string& ddsPath, std::size_t readSize, Bytes& dest) {
    NativeFile file;
    if (!NativeFile::Open(ddsPath, OpenMode::kRead, file).ok()) return Status::Fail(kMsgNoOutput);
    std::uint64_t size = 0;
    if (!file.Size(size).ok()) return Status::Fail(kMsgNoOutput);
    // Checked before dest is sized, so a short file costs no allocation.
    if (!RangeInside(DDS_HEADER_SIZE, readSize, size)) return Status::Fail(kMsgShortOutput);
    // A whole mip chain is under 4/3 of its first level.
    if (size > DDS_HEADER_SIZE + 2 * std::uint64_t(readSize) + (std::uint64_t(1) << 20))
        return Status::Fail(ErrorKind::kRefused, kMsgAbsurdOutput);
    // ReadAt is told no length but that of dest, so dest is sized first and emptied again if the
    // read fails.
    dest.resize(readSize);
    if (!file.ReadAt(DDS_HEADER_SIZE, dest).ok()) {
        dest.clear();
        return Status::Fail(kMsgShortOutput);
    }
    return Status::Success();
}

Status ConvertSheetWithProgram(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width,
                               std::uint32_t height, std::uint32_t extraLevels, int variant,
                               const ExternalConverter& converter) {
    dest.clear();
    if (SHEET_BMP_HEADER_SIZE + std::uint64_t(width) * height * 4 > 0x7FFFFFFF)
        return Status::Fail(kMsgTooLarge);
    int dxt = (variant == 1 || variant == 3) ? variant : 5;
    std::string bmpPath = converter.strWorkFolder + "temp.bmp";
    std::string ddsPath = converter.strWorkFolder + "temp.dds";

    RemoveQuietly(bmpPath);
    RemoveQuietly(ddsPath);
    PathInfo stale;
    // A query that fails counts as stale too: the run goes ahead only when the file is known to be
    // gone.
    if (!QueryPath(ddsPath, stale).ok() || stale.type != PathType::kMissing)
        return Status::Fail(kMsgStaleOutput);

    Status status =
        WriteWholeFile(PathFromText(bmpPath), ConverterInputBitmap(pixels, width, height));
    int exitCode = -1;
    if (status.ok()) {
        std::vector<std::string> argv = {converter.strProgram,
                                         "-f",
                                         "DXT" + std::to_string(dxt),
                                         bmpPath,
                                         "-o",
                                         BareFolder(converter.strWorkFolder)};
        status = RunProgram(argv, converter.strWorkFolder, converter.timeout, exitCode);
    }
    if (status.ok() && exitCode != 0)
        status = Status::Fail("纹理转换程序运行失败（退出码" + std::to_string(exitCode) + "）");
    std::size_t readSize = ConverterReadSize(width, height, extraLevels, variant);
    if (status.ok()) status = ReadConverterOutput(ddsPath, readSize, dest);

    RemoveQuietly(bmpPath);
    RemoveQuietly(ddsPath);
    return status;
}
