/*
 * Builds the sample font file in memory, in three stages. The built-in character list is rendered
 * to sheet bitmaps in a scratch folder, each bitmap is read back, encoded and wrapped as a bundle
 * texture, and then header, bundle and metrics are joined at computed offsets. The same list feeds
 * both the renderer and the metrics, which keeps advance widths in step with list positions. The
 * byte order is passed down to every step that writes integers.
 */
#include "job/demo_font.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "archive/container.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_encoder.h"
#include "font/font_file/texture_bundle.h"
#include "font/font_file/texture_bundle_writer.h"
#include "platform/file_system.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/resources.h"
#include "support/sys_status.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSheetWidth = GAME_SHEET_GEOMETRY.nSheetWidth;
constexpr std::uint32_t kSheetHeight = GAME_SHEET_GEOMETRY.nSheetHeight;
constexpr std::int32_t kCellSize = GAME_SHEET_GEOMETRY.nFontHeight;
constexpr std::uint32_t kDxt5 = 5;
constexpr std::uint32_t kHeaderVersion = 0x00010002;
// Append32 writes this in the archive's order, so a big-endian file holds the bytes "EFKT"
// instead.
constexpr std::uint32_t kMetricsEndTag = 0x45464B54;  // "TKFE" little-endian
// The first CJK radical: narrower characters before it advance half a cell.
constexpr char16_t kFirstWideUnit = 0x2E80;

// A private folder under the system's temporary folder, removed with
// everything in it when the build ends, whichever way it ends.
class ScratchFolder {
  public:
    Status Create() {
        std::string made;
        SysResult r = MakeTemporaryFolder("typekiln-demo-", made);
        if (!r.ok()) return StatusOf(r, "无法创建临时文件夹", "typekiln-demo");
        // Set only after the folder was made, so after a failed Create the destructor has nothing
        // to delete.
        m_path = PathFromText(made);
        return Status::Success();
    }
    ~ScratchFolder() {
        if (!m_path.empty()) (void)DeleteFolderTree(m_path);
    }
    ScratchFolder() = default;
    // A copy would hold the same path, and the first of the two destroyed would delete the folder
    // under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

// The pixels of sheet `number` as the rasteriser wrote it.
Status ReadSheetPixels(const fs::path& folder, std::uint32_t number, Bytes& pixels) {
    SheetImage sheet;
    TK_RETURN_IF_ERROR(ReadSheetBitmap(folder / SheetFileName(number), sheet));
    // The encoder is told the fixed sheet size, not the bitmap's own, so a smaller bitmap let
    // through here would be read past its end.
    if (sheet.nWidth != kSheetWidth || sheet.nHeight != kSheetHeight)
        return Status::Fail(ErrorKind::kCorrupt,
                            "字形表尺寸不对：" + PathText(folder / SheetFileName(number)));
    pixels = std::move(sheet.pixels);
    return Status::Success();
}

// `i` counts from 0, so textures 2, 5, 8 and so on get the long header whatever their data. The
// mark is compared in the archive's byte order, and only when there are four bytes to read.
BundleTexture DemoTexture(std::uint32_t i, Bytes data, ArchiveByteOrder order) {
    BundleTexture t;
    t.nFormatCode = DEMO_TEXTURE_FORMAT;
    t.nWidth = kSheetWidth;
    t.nHeight = kSheetHeight;
    t.nLevels = 1;
    // Some records carry the 20-byte header, as in the game's own files; one
    // whose data would read as the extension mark must carry it.
    t.bLongHeader = i % 3 == 2 || (data.size() >= 4 &&
                                   order.Read32(data.data()) == TEXTURE_RECORD_EXTENSION_MARK);
    t.nLowNibble = 0x3;
    t.aHeaderBytes = {0x01, std::uint8_t(i), 0x00, 0x20, 0x20};
    t.aExtension = {0x00, 0x08, 0x00, 0x01, std::uint8_t(i), 0x00, 0x00, 0x00};
    // The index goes in the low bits: texture 5 gets 0x00010005.
    t.nTableWord = 0x00010000u | i;
    t.data = std::move(data);
    return t;
}

void Append32(Bytes& out, std::uint32_t v, ArchiveByteOrder order) {
    std::size_t at = out.size();
    // The pointer is taken after the resize, which may move the buffer.
    out.resize(at + 4);
    order.Write32(out.data() + at, v);
}

}  // namespace

Status BuildDemoFontFile(Bytes& out, ArchiveByteOrder order, unsigned threads) {
    // Stays empty on any failure: the finished file is moved in as the last step.
    out.clear();
    ByteSpan list;
    TK_RETURN_IF_ERROR(BuiltInListBytes(false, list));
    std::vector<char16_t> units;
    TK_RETURN_IF_ERROR(ReadCharacterList(list, units));

    // Must outlive the loop below, which reads the rendered sheets back from this folder.
    ScratchFolder scratch;
    TK_RETURN_IF_ERROR(scratch.Create());
    GlyphRenderOptions options;
    options.strFaceName = DEMO_FACE_NAME;
    options.strFallbackFamily = DEMO_FALLBACK_FACE_NAME;
    options.nThreads = threads;
    GlyphCoverageReport coverage;
    // Drawn as the platform draws a line: the pen at the cell's left edge.
    options.fit.ePlacement = GlyphPlacement::PenAtLeft;
    TK_RETURN_IF_ERROR(
        RenderGlyphSheetsFromList(options, list, GAME_SHEET_GEOMETRY, scratch.path(), coverage)
            .WithContext("画示例字库"));

    BundleLayout layout;
    layout.nWord4 = 0x00000101;
    layout.nWord12 = 0x00000001;
    layout.nWord20 = kSheetWidth;
    layout.nWord24 = kSheetHeight;
    Bytes pixels;
    DxtAlphaMemo memo;  // the sheets share most of their alpha blocks
    // Sheet files are numbered from 1, textures from 0, hence `n - 1` below.
    for (std::uint32_t n = 1; n <= coverage.nSheets; ++n) {
        TK_RETURN_IF_ERROR(ReadSheetPixels(scratch.path(), n, pixels));
        Bytes dxt;
        TK_RETURN_IF_ERROR(ConvertSheetToDxt(dxt, pixels.data(), kSheetWidth, kSheetHeight, 0,
                                             kDxt5, threads, &memo));
        layout.textures.push_back(DemoTexture(n - 1, std::move(dxt), order));
    }
    layout.trailer.assign(16, 0);
    Bytes bundle;
    TK_RETURN_IF_ERROR(BuildTextureBundle(layout, order, bundle));

    // Metrics after the bundle, on a 4-byte boundary like everything else.
    Bytes metrics;
    metrics.reserve(units.size() + 8);
    // One byte per character, so the cell size must stay below 256. 'A' (0x41) gets half a cell,
    // U+4E00 a whole one.
    for (char16_t u : units)
        metrics.push_back(std::uint8_t(u < kFirstWideUnit ? kCellSize / 2 : kCellSize));
    // Zero padding comes before the tag: 13 widths grow to 16 bytes, and the tag makes 20.
    metrics.resize(RoundUp(metrics.size(), 4), 0);
    Append32(metrics, kMetricsEndTag, order);

    const std::uint64_t bundleAt = DEMO_FONT_HEADER_SIZE;
    // A bundle of 1002 bytes ends at 1066, so the metrics start at 1068.
    const std::uint64_t metricsAt = RoundUp(bundleAt + bundle.size(), 4);
    Bytes file;
    file.reserve(metricsAt + metrics.size());
    Append32(file, kHeaderVersion, order);
    Append32(file, std::uint32_t(units.size()), order);
    Append32(file, std::uint32_t(kCellSize), order);
    Append32(file, coverage.nSheets, order);
    Append32(file, kSheetWidth, order);
    Append32(file, kSheetHeight, order);
    Append32(file, GLYPHS_PER_SHEET, order);
    Append32(file, std::uint32_t(bundleAt), order);
    Append32(file, std::uint32_t(bundle.size()), order);
    Append32(file, std::uint32_t(metricsAt), order);
    // This length includes the padding and the end tag, not just the widths.
    Append32(file, std::uint32_t(metrics.size()), order);
    // The eleven words above take 44 bytes and zeros fill the rest. More than 16 words would be
    // cut off here, and the bundle would still start at 64.
    file.resize(DEMO_FONT_HEADER_SIZE, 0);
    file.insert(file.end(), bundle.begin(), bundle.end());
    file.resize(metricsAt, 0);
    file.insert(file.end(), metrics.begin(), metrics.end());

    out = std::move(file);
    return Status::Success();
}
