/*
 * Overwrites one texture's pixel data inside a piece already held in memory.
 * ReplaceTextureFromPixels does the work: it reads the record's layout from the piece, checks that
 * the declared range lies inside, compares pixel counts, then copies or encodes the pixels and
 * sets the dimension byte last. ReplaceTextureFromSheet hands a sheet's fields to it.
 * PixelBytesOverwrittenBySheet uses the same SheetFits test, so its forecast and the real
 * replacement agree on which shapes are refused.
 */
#include "font/font_file/texture_replace.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_encoder.h"

namespace {

// A sheet goes into a texture of the same pixel count, whatever its shape.
bool SheetFits(const TextureRecord& record, std::uint32_t width, std::uint32_t height) {
    // Widened before multiplying, since 65536 x 65536 would wrap to 0 in 32 bits. A 256 x 1024
    // sheet fits a 512 x 512 record: both hold 262144 pixels.
    return std::uint64_t(width) * height == std::uint64_t(record.nWidth) * record.nHeight;
}

Status EncodeDxt(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                 std::uint32_t extraLevels, int variant, const TextureReplaceOptions& options) {
    // The thread count and the alpha memo reach the built-in encoder only; the external program
    // gets its folder and timeout instead.
    if (options.strConverterPath.empty())
        return ConvertSheetToDxt(dest, pixels, width, height, extraLevels, variant,
                                 options.nThreads, options.pAlphaMemo);
    ExternalConverter converter;
    converter.strProgram = options.strConverterPath;
    converter.strWorkFolder = options.strWorkFolder;
    converter.timeout = options.converterTimeout;
    return ConvertSheetWithProgram(dest, pixels, width, height, extraLevels, variant, converter);
}

}  // namespace

int DxtVariantOf(TextureKind kind) {
    // Without a default label, a compiler's switch warning can point here when a kind is added.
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
    // Zero is turned away first, because n - 1 would wrap to a huge index.
    if (n == 0 || n > piece.m_anTextureOffsets.size()) return false;
    TextureRecord record;
    // A record whose layout can't be read counts as not DXT1, so a caller learns of the damage
    // elsewhere.
    return GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1], piece.m_order, record)
               .ok() &&
           record.kind == TEXTURE_KIND_DXT1;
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
    // Set on a copy, so that TextureDataSize counts the top level alone while the caller's record
    // keeps its levels.
    topLevel.nLevels = 1;
    return std::min(TextureDataSize(record), TextureDataSize(topLevel));
}

Status ReplaceTextureFromPixels(PieceTextures& piece, std::uint32_t n, std::uint32_t width,
                                std::uint32_t height, ByteSpan pixels,
                                const TextureReplaceOptions& options, TextureOutcome& outcome) {
    // Set before anything can fail: after an early error the outcome reads TEXTURE_NO_SHEET, so
    // look at the status first.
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
    // A mismatch is an outcome, not an error, and leaves the piece unchanged. The encoders receive
    // a bare pointer, so this exact length test is what bounds their input.
    if (!SheetFits(record, width, height) || pixels.size() != pixelCount * 4) {
        outcome = TEXTURE_SHEET_REFUSED;
        return Status::Success();
    }
    std::uint8_t* data = piece.m_pData.data() + record.DataOffset();
    if (record.kind == TEXTURE_KIND_RGBA32) {
        // Bytes the record declares beyond the top level keep their old content.
        std::copy_n(pixels.data(), std::min<std::uint64_t>(declared, pixelCount * 4), data);
    } else {
        // A record that states no levels still holds its top level (its size counts one).
        std::uint32_t extraLevels = std::max<std::uint32_t>(record.nLevels, 1) - 1;
        const int variant = DxtVariantOf(record.kind);
        // Where the chain fills the record exactly, the encoder writes it in place.
        if (options.strConverterPath.empty() &&
            declared == DxtDataSize(width, height, extraLevels, variant)) {
            // The span is exactly the declared size, so no second buffer or copy is needed.
            TK_RETURN_IF_ERROR(ConvertSheetToDxtInto({data, std::size_t(declared)}, pixels.data(),
                                                     width, height, extraLevels, variant,
                                                     options.nThreads, options.pAlphaMemo));
        } else {
            // Encoded aside because the chain may be longer or shorter than the record; a failure
            // here returns before the piece is touched.
            Bytes dxt;
            TK_RETURN_IF_ERROR(
                EncodeDxt(dxt, pixels.data(), width, height, extraLevels, variant, options));
            // The encoder's chain and the record's size rule agree on the top
            // level only; the copy stays within both.
            std::copy_n(dxt.data(), std::min<std::uint64_t>(declared, dxt.size()), data);
        }
    }
    // Needed even though the pixel counts match: a 256 x 1024 sheet in a 512 x 512 record changes
    // the shape that readers must use.
    piece.m_pData[record.nOffset + 2] = EncodeDimensionByte(width, height, piece.m_order);
    outcome = TEXTURE_REPLACED;
    return Status::Success();
}
