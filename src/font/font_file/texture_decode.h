// Decoding a texture record's top level back into pixels, to show what a
// font file holds (previews, checks) without the game.
//
// Contract:
// - `piece` is untrusted: the record's data must lie inside it, or the call
//   fails and `bgra` is left empty.
// - The output is width x height x 4 bytes, rows top to bottom, each pixel
//   in the glyph sheets' order blue, green, red, alpha.
#pragma once

#include <cstdint>

#include "font/font_file/texture_bundle.h"
#include "support/bytes.h"
#include "support/status.h"

// Bytes the top level occupies in the record: width x height x 4 for RGBA32;
// for DXT whole 4x4 blocks (8 bytes each for DXT1, 16 for DXT3/5), so a
// level narrower or lower than 4 pixels still takes one block row or column.
std::uint64_t TopLevelDataSize(const TextureRecord& record);

// Decodes the top level of `record` (read with GetTextureLayout from the same
// piece): RGBA32 bytes are taken as they are, DXT1/3/5 blocks decoded. Blocks
// are decoded on up to `threads` threads (0: all cores).
Status DecodeTexture(ByteSpan piece, const TextureRecord& record, Bytes& bgra,
                     unsigned threads = 0);
