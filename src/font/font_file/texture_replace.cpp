#include "font/font_file/texture_replace.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "archive/entry_names.h"
#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_encoder.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/sys_status.h"

namespace {

// A sheet goes into a texture of the same pixel count, whatever its shape.
bool SheetFits(const TextureRecord& record, std::uint32_t width, std::uint32_t height) {
    return std::uint64_t(width) * height == std::uint64_t(record.nWidth) * record.nHeight;
}

Status EncodeDxt(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                 std::uint32_t extraLevels, int variant, const TextureReplaceOptions& options) {
    if (options.strConverterPath.empty())
        return ConvertSheetToDxt(dest, pixels, width, height, extraLevels, variant,
                                 options.nThreads, options.pAlphaMemo);
    ExternalConverter converter;
    converter.strProgram = options.strConverterPath;
    converter.strWorkFolder = options.strWorkFolder;
    converter.timeout = options.converterTimeout;
    return ConvertSheetWithProgram(dest, pixels, width, height, extraLevels, variant, converter);
}

// Writes the piece over its file from the start: the file is neither created
// nor truncated, since its length never changes.
Status WritePieceInPlace(const PieceTextures& piece) {
    NativeFile file;
    SysResult r = NativeFile::Open(piece.m_strPath, OpenMode::kReadWrite, file);
    if (r.ok()) r = file.WriteAt(0, piece.m_pData);
    if (r.ok()) r = file.Close();
    return StatusOf(r, "无法写回字体分块", piece.m_strPath);
}

Status ListPieceFiles(const std::string& pieceFolder, std::vector<std::string>& pieces) {
    std::vector<FolderEntry> entries;
    SysResult r = ListFolder(pieceFolder, entries);
    if (!r.ok()) return StatusOf(r, "无法读取文件夹", pieceFolder);
    for (const FolderEntry& entry : entries) {
        // Links are passed over: writing a piece back must never reach a file
        // outside the folder.
        if (entry.type != PathType::kRegular) continue;
        if (!HasExtensionIgnoringCase(entry.strName, "data")) continue;
        pieces.push_back(WithTrailingSlash(pieceFolder) + entry.strName);
    }
    // The platform's listing order varies; name order makes runs repeatable.
    std::sort(pieces.begin(), pieces.end());
    return Status::Success();
}

}  // namespace

int DxtVariantOf(TextureKind kind) {
    switch (kind) {
        case TEXTURE_KIND_DXT1:
            return 1;
        case TEXTURE_KIND_DXT3:
            return 3;
        case TEXTURE_KIND_DXT5:
            return 5;
        case TEXTURE_KIND_RGBA32:
            break;
    }
    return 0;
}

bool TextureIsDxt1(const PieceTextures& piece, std::uint32_t n) {
    if (n == 0 || n > piece.m_anTextureOffsets.size()) return false;
    TextureRecord record;
    return GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1], piece.m_order, record)
               .ok() &&
           record.kind == TEXTURE_KIND_DXT1;
}

std::string SheetPathFor(const std::string& sheetFolder, const std::string& pieceName,
                         std::uint32_t n) {
    return sheetFolder + pieceName + "_" + std::to_string(n) + ".bmp";
}

Status ReplaceTextureFromSheet(PieceTextures& piece, std::uint32_t n, const SheetImage& sheet,
                               const TextureReplaceOptions& options, TextureOutcome& outcome) {
    return ReplaceTextureFromPixels(piece, n, sheet.nWidth, sheet.nHeight, sheet.pixels, options,
                                    outcome);
}

std::uint64_t PixelBytesOverwrittenBySheet(const TextureRecord& record, std::uint32_t width,
                                           std::uint32_t height) {
    if (!SheetFits(record, width, height)) return 0;
    TextureRecord topLevel = record;
    topLevel.nLevels = 1;
    return std::min(TextureDataSize(record), TextureDataSize(topLevel));
}

Status ReplaceTextureFromPixels(PieceTextures& piece, std::uint32_t n, std::uint32_t width,
                                std::uint32_t height, ByteSpan pixels,
                                const TextureReplaceOptions& options, TextureOutcome& outcome) {
    outcome = TEXTURE_NO_SHEET;
    if (n == 0 || n > piece.m_anTextureOffsets.size())
        return Status::Fail(ErrorKind::kRefused, "纹理编号超出范围：" + std::to_string(n));
    TextureRecord record;
    TK_RETURN_IF_ERROR(
        GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1], piece.m_order, record));
    // The listing has checked this; the write below must stay inside the
    // record's own pixel data whatever the caller did with the piece since.
    const std::uint64_t declared = TextureDataSize(record);
    if (!RangeInside(record.DataOffset(), declared, piece.m_pData.size()))
        return Status::Fail(ErrorKind::kCorrupt,
                            "字体文件损坏：第" + std::to_string(n) + "个纹理的数据超出分块范围");

    const std::uint64_t pixelCount = std::uint64_t(record.nWidth) * record.nHeight;
    if (!SheetFits(record, width, height) || pixels.size() != pixelCount * 4) {
        outcome = TEXTURE_SHEET_REFUSED;
        return Status::Success();
    }
    std::uint8_t* data = piece.m_pData.data() + record.DataOffset();
    if (record.kind == TEXTURE_KIND_RGBA32) {
        std::copy_n(pixels.data(), std::min<std::uint64_t>(declared, pixelCount * 4), data);
    } else {
        // A record that states no levels still holds its top level (its size counts one).
        std::uint32_t extraLevels = std::max<std::uint32_t>(record.nLevels, 1) - 1;
        const int variant = DxtVariantOf(record.kind);
        // Where the chain fills the record exactly, the encoder writes it in place.
        if (options.strConverterPath.empty() &&
            declared == DxtDataSize(width, height, extraLevels, variant)) {
            TK_RETURN_IF_ERROR(ConvertSheetToDxtInto({data, std::size_t(declared)}, pixels.data(),
                                                     width, height, extraLevels, variant,
                                                     options.nThreads, options.pAlphaMemo));
        } else {
            Bytes dxt;
            TK_RETURN_IF_ERROR(
                EncodeDxt(dxt, pixels.data(), width, height, extraLevels, variant, options));
            // The encoder's chain and the record's size rule agree on the top
            // level only; the copy stays within both.
            std::copy_n(dxt.data(), std::min<std::uint64_t>(declared, dxt.size()), data);
        }
    }
    piece.m_pData[record.nOffset + 2] = EncodeDimensionByte(width, height, piece.m_order);
    outcome = TEXTURE_REPLACED;
    return Status::Success();
}

Status ReplaceTexture(PieceTextures& piece, std::uint32_t n, const std::string& sheetFolder,
                      const TextureReplaceOptions& options, TextureOutcome& outcome) {
    outcome = TEXTURE_NO_SHEET;
    if (n == 0 || n > piece.m_anTextureOffsets.size())
        return Status::Fail(ErrorKind::kRefused, "纹理编号超出范围：" + std::to_string(n));
    std::string sheetPath = SheetPathFor(sheetFolder, piece.m_strName, n);
    PathInfo sheetInfo;
    if (!QueryPath(sheetPath, sheetInfo, true).ok() || sheetInfo.type != PathType::kRegular)
        return Status::Success();
    SheetImage sheet;
    TK_RETURN_IF_ERROR(ReadSheetBitmap(sheetPath, sheet));
    return ReplaceTextureFromSheet(piece, n, sheet, options, outcome);
}

Status ReplacePieceTextures(const std::string& sheetFolder, const std::string& pieceFolder,
                            ArchiveByteOrder order, const TextureReplaceOptions& options,
                            TextureReplaceReport* report) {
    TextureReplaceReport local;
    TextureReplaceReport& counts = report ? *report : local;
    counts = TextureReplaceReport();
    std::vector<std::string> pieceFiles;
    TK_RETURN_IF_ERROR(ListPieceFiles(pieceFolder, pieceFiles));
    // One memo for every texture of the walk: the sheets of a font share
    // most of their alpha blocks.
    DxtAlphaMemo memo;
    TextureReplaceOptions walk = options;
    if (walk.pAlphaMemo == nullptr) walk.pAlphaMemo = &memo;

    std::uint32_t done = 0;
    for (const std::string& path : pieceFiles) {
        PieceTextures piece;
        TK_RETURN_IF_ERROR(LoadPieceTextures(path, order, piece));
        ++counts.nPieces;
        std::uint32_t replacedHere = 0;
        for (std::uint32_t n = 1; n <= piece.m_nTextureCount; ++n) {
            TextureOutcome outcome = TEXTURE_NO_SHEET;
            Status s = ReplaceTexture(piece, n, sheetFolder, walk, outcome);
            if (!s.ok()) return s.WithContext(piece.m_strName);
            if (outcome == TEXTURE_REPLACED) ++replacedHere;
            if (outcome == TEXTURE_NO_SHEET) ++counts.nWithoutSheet;
            if (outcome == TEXTURE_SHEET_REFUSED) ++counts.nRefused;
            if (walk.onProgress) walk.onProgress(++done);
        }
        // A piece none of whose textures changed is left alone on disk.
        if (replacedHere > 0) TK_RETURN_IF_ERROR(WritePieceInPlace(piece));
        counts.nReplaced += replacedHere;
    }
    return Status::Success();
}
