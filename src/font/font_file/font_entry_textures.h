// The font entry's textures straight from its stored bytes, without working
// files: for showing what an archive holds (previews, checks).
#pragma once

#include <cstddef>
#include <vector>

#include "archive/byte_order.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_bundle.h"
#include "support/bytes.h"
#include "support/status.h"

struct FontEntryTexture {
    std::size_t nPiece = 0;  // index into FontEntryTextures::pieces
    TextureRecord record;
};

struct FontEntryTextures {
    // One per container of a piece table (empty pieces skipped), the
    // container's data, or the plain bytes as they are; each listed.
    std::vector<PieceTextures> pieces;
    // Every texture of every piece, numbered on across the pieces from 1:
    // texture n is element n - 1.
    std::vector<FontEntryTexture> textures;
};

// Unpacks the stored entry (in `order`, the byte order of its archive) and
// lists its textures. Fails when a container or a piece is damaged.
Status ListFontEntryTextures(ByteSpan stored, ArchiveByteOrder order, FontEntryTextures& out,
                             unsigned threads = 0);
