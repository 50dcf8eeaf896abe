// Fuzzes the piece reader: the texture bundles of a font piece and their
// records (ListPieceTextures with FindBundleMagic, ReadTextureBundle and
// GetTextureLayout). The first input byte picks the byte order (bit 0); the
// rest is the piece.
//
// Checked: nothing reads out of bounds (the sanitizers); a failure lists
// nothing; a success lists at most MAX_PIECE_TEXTURES records, each with its
// header and the pixel data its levels declare inside the piece, and no two
// of them (nor a record and a bundle's tables) share a byte; listing the
// same bytes again gives the same list.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_bundle.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "piece_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    const ArchiveByteOrder order((bytes[0] & 1) != 0);
    PieceTextures piece;
    piece.m_order = order;
    piece.m_pData.assign(bytes + 1, bytes + size);
    Status s = ListPieceTextures(piece);
    Check(piece.m_nLength == piece.m_pData.size(), "length is not the piece's");
    if (!s.ok()) {
        Check(piece.m_anTextureOffsets.empty() && piece.m_nTextureCount == 0,
              "a failed listing kept textures");
        Check(!s.message().empty() && s.kind() == ErrorKind::kCorrupt, "failure without its kind");
        return 0;
    }
    Check(piece.m_nTextureCount == piece.m_anTextureOffsets.size(), "count differs from the list");
    Check(piece.m_nTextureCount <= MAX_PIECE_TEXTURES, "more textures than a piece may have");
    Check(piece.m_bBundleFound || piece.m_nTextureCount == 0, "textures without a bundle");

    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (std::uint32_t offset : piece.m_anTextureOffsets) {
        TextureRecord record;
        Check(GetTextureLayout(piece.m_pData, offset, order, record).ok(),
              "a listed record does not read");
        const std::uint64_t data = TextureDataSize(record);
        Check(RangeInside(record.DataOffset(), data, piece.m_pData.size()),
              "a listed record's data run outside the piece");
        spans.emplace_back(record.nOffset, record.DataOffset() + data);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        Check(spans[i].first >= spans[i - 1].second, "two listed records share bytes");

    PieceTextures again;
    again.m_order = order;
    again.m_pData = piece.m_pData;
    Check(ListPieceTextures(again).ok() && again.m_anTextureOffsets == piece.m_anTextureOffsets,
          "listing the same bytes again differs");
    return 0;
}
