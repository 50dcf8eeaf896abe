// Unpacking the font's one container for a job that is about to replace its
// textures with sheets.
//
// Most of the piece is the textures' pixel data, which the sheets overwrite
// anyway: the blocks, or the ends of blocks, that lie wholly inside what the
// replacement is sure to overwrite are not inflated. Which bytes those are
// follows from the listing, and the listing from the bytes; so the piece is
// unpacked in rounds until every byte outside those stretches is unpacked.
// The listing reads no byte inside them (their records own them alone), so
// it then reads the same bytes as it would in the whole piece and comes to
// the same result. Whatever does not settle so is unpacked whole.
#pragma once

#include <cstdint>

#include "archive/byte_order.h"
#include "font/font_file/font_pieces.h"
#include "support/bytes.h"
#include "support/status.h"

// Textures 1 .. nCount (as far as the piece has them) take a sheet of
// nWidth x nHeight each.
struct SheetsToReplace {
    std::uint32_t nCount = 0;
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
};

// Unpacks `container` into piece.m_pData (piece.m_order = `order`) on up to
// `threads` threads and lists its textures into `listed`, the status
// ListPieceTextures gives for the whole piece. Fails as UnpackContainer does
// for the bytes it unpacks. The textures whose pixel data were not all
// unpacked are named in piece.m_anTexturesLeftPacked: each must be replaced
// before the piece is used.
Status UnpackPieceForSheets(ByteSpan container, ArchiveByteOrder order,
                            const SheetsToReplace& sheets, unsigned threads, PieceTextures& piece,
                            Status& listed);
