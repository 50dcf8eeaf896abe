/*
 * Unpacks an entry and walks its pieces in order, listing each piece's textures and reading every
 * record's layout. Results gather in a local object that is moved to out at the very end, so a
 * failure leaves out empty.
 */
#include "font/font_file/font_entry_textures.h"

#include <string>
#include <utility>

#include "archive/piece_table.h"

Status ListFontEntryTextures(ByteSpan stored, ArchiveByteOrder order, FontEntryTextures& out,
                             unsigned threads) {
    out = FontEntryTextures();
    UnpackedEntry unpacked;
    TK_RETURN_IF_ERROR(UnpackEntry(stored, order, unpacked, threads).WithContext("解压字库"));
    // A plain entry has no container, so its bytes are copied in as one piece and take the same
    // path.
    if (unpacked.kind == ENTRY_KIND_PLAIN) {
        UnpackedPiece plain;
        plain.data.assign(stored.begin(), stored.end());
        unpacked.pieces.push_back(std::move(plain));
    }
    FontEntryTextures result;
    for (UnpackedPiece& unpackedPiece : unpacked.pieces) {
        PieceTextures piece;
        piece.m_order = order;
        piece.m_strName = "第" + std::to_string(unpackedPiece.nNumber) + "块";
        piece.m_pData = std::move(unpackedPiece.data);
        TK_RETURN_IF_ERROR(ListPieceTextures(piece).WithContext(piece.m_strName));
        for (std::uint32_t offset : piece.m_anTextureOffsets) {
            FontEntryTexture texture;
            // The piece is appended after this loop, so the current count is already its index.
            texture.nPiece = result.pieces.size();
            TK_RETURN_IF_ERROR(GetTextureLayout(piece.m_pData, offset, order, texture.record));
            result.textures.push_back(texture);
        }
        result.pieces.push_back(std::move(piece));
    }
    out = std::move(result);
    return Status::Success();
}
