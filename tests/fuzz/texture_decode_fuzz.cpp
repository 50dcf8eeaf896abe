// Fuzzes the texture decoder that preview uses: every record the piece
// lists is decoded (DecodeTexture), and so is the record at the offset the
// input names, listed or not, since the decoder must stand on its own. The
// first input byte picks the byte order (bit 0), the next two a record
// offset; the rest is the piece.
//
// Checked: nothing reads out of bounds (the sanitizers); a decoded texture
// has width x height x 4 bytes; a failure hands out nothing; RGBA32 data
// come out as stored; one thread and two give the same pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_bundle.h"
#include "font/font_file/texture_decode.h"

namespace {

// Keeps each run quick; larger textures take the same code paths.
constexpr std::uint64_t kMaxFuzzPixels = 1u << 16;
constexpr std::size_t kMaxDecoded = 8;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "texture_decode_fuzz: %s\n", what);
    std::abort();
}

void CheckDecode(ByteSpan piece, const TextureRecord& record) {
    if (std::uint64_t(record.nWidth) * record.nHeight > kMaxFuzzPixels) return;
    Bytes one{1};
    Status s = DecodeTexture(piece, record, one, 1);
    if (!s.ok()) {
        Check(one.empty(), "a failed decode handed out pixels");
        Check(!RangeInside(record.DataOffset(), TopLevelDataSize(record), piece.size()),
              "a record whose data are there did not decode");
        return;
    }
    Check(one.size() == std::uint64_t(record.nWidth) * record.nHeight * 4,
          "decoded size is not width x height x 4");
    if (record.kind == TEXTURE_KIND_RGBA32)
        Check(std::equal(one.begin(), one.end(), piece.begin() + record.DataOffset()),
              "RGBA32 pixels differ from the stored ones");
    Bytes two;
    Check(DecodeTexture(piece, record, two, 2).ok() && two == one,
          "thread count changed the pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3) return 0;
    const ArchiveByteOrder order((bytes[0] & 1) != 0);
    const std::uint64_t named = std::uint64_t(bytes[1]) | std::uint64_t(bytes[2]) << 8;
    PieceTextures piece;
    piece.m_order = order;
    piece.m_pData.assign(bytes + 3, bytes + size);
    const ByteSpan data(piece.m_pData);

    TextureRecord record;
    if (GetTextureLayout(data, named, order, record).ok()) CheckDecode(data, record);

    if (!ListPieceTextures(piece).ok()) return 0;
    const std::size_t count = std::min<std::size_t>(piece.m_nTextureCount, kMaxDecoded);
    for (std::size_t i = 0; i < count; ++i) {
        Check(GetTextureLayout(data, piece.m_anTextureOffsets[i], order, record).ok(),
              "a listed record does not read");
        CheckDecode(data, record);
    }
    return 0;
}
