// Fuzzes piece listing, decoding and texture replacement in memory, as the
// job does them to the game's font: the piece is listed, each texture
// decoded and then replaced from a sheet of its own size with the built-in
// encoder. The first input byte picks the byte order (bit 0); the rest is
// the piece.
//
// Checked: nothing reads or writes out of bounds (the sanitizers); no byte
// outside the replaced records' pixel data and dimension byte changes; a
// failed replacement changes nothing; the piece lists the same records
// afterwards; a replaced texture decodes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_bundle.h"
#include "font/font_file/texture_decode.h"
#include "font/font_file/texture_replace.h"

namespace {

constexpr std::uint64_t kMaxFuzzPixels = 1u << 14;
constexpr std::size_t kMaxReplaced = 4;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "replace_fuzz: %s\n", what);
    std::abort();
}

SheetImage SheetFor(const TextureRecord& record, std::uint32_t seed) {
    SheetImage sheet;
    sheet.nWidth = record.nWidth;
    sheet.nHeight = record.nHeight;
    sheet.pixels.resize(std::size_t(record.nWidth) * record.nHeight * 4);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i)
        sheet.pixels[i] = std::uint8_t(i % 4 == 3 ? (i * 7 + seed * 31) >> 3 : 0xFF);
    return sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    const ArchiveByteOrder order((bytes[0] & 1) != 0);
    PieceTextures piece;
    piece.m_order = order;
    piece.m_pData.assign(bytes + 1, bytes + size);
    if (!ListPieceTextures(piece).ok()) return 0;
    const Bytes original = piece.m_pData;
    const std::vector<std::uint32_t> listed = piece.m_anTextureOffsets;

    std::vector<bool> mayChange(original.size(), false);
    TextureReplaceOptions options;
    options.nThreads = 1;
    const std::size_t count = std::min<std::size_t>(listed.size(), kMaxReplaced);
    for (std::uint32_t n = 1; n <= count; ++n) {
        TextureRecord record;
        Check(GetTextureLayout(piece.m_pData, listed[n - 1], order, record).ok(),
              "a listed record does not read");
        if (std::uint64_t(record.nWidth) * record.nHeight > kMaxFuzzPixels) continue;
        Bytes bgra;
        (void)DecodeTexture(piece.m_pData, record, bgra, 1);

        const Bytes before = piece.m_pData;
        TextureOutcome outcome = TEXTURE_NO_SHEET;
        Status s = ReplaceTextureFromSheet(piece, n, SheetFor(record, n), options, outcome);
        if (!s.ok()) {
            Check(piece.m_pData == before, "a failed replacement changed the piece");
            continue;
        }
        Check(outcome == TEXTURE_REPLACED, "a sheet of the texture's own size was refused");
        mayChange[record.nOffset + 2] = true;
        std::fill_n(mayChange.begin() + std::ptrdiff_t(record.DataOffset()),
                    TextureDataSize(record), true);
        Check(DecodeTexture(piece.m_pData, record, bgra, 1).ok() ||
                  !RangeInside(record.DataOffset(), TopLevelDataSize(record), piece.m_pData.size()),
              "a replaced texture does not decode");
    }
    Check(piece.m_pData.size() == original.size(), "replacement changed the piece's length");
    for (std::size_t i = 0; i < original.size(); ++i)
        Check(mayChange[i] || piece.m_pData[i] == original[i],
              "a byte outside the replaced records' pixel data and dimension byte changed");

    PieceTextures again;
    again.m_order = order;
    again.m_pData = piece.m_pData;
    Check(ListPieceTextures(again).ok() && again.m_anTextureOffsets == listed,
          "the replaced piece lists other records");
    return 0;
}
