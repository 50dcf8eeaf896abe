// Ready-made glyph sheets (a player's edited copies of the sheets the
// rasteriser writes) put into the font file's one piece in memory, in place
// of drawing them: each sheet goes into the texture of its number in the
// texture's own format, every other texture keeps its bytes, and the piece
// is packed as the drawing pipeline packs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/font_file/font_piece_pipeline.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/imported_sheet.h"
#include "support/status.h"

// Puts every sheet into its texture of `piece` (listed by
// ListPieceTextures, wholly unpacked) and packs the piece in `order` into
// result.container. Refuses (kRefused, naming the sheet), before any
// texture changes, a sheet whose number the piece has no texture for or
// whose size differs from its texture's; fails when a texture cannot be
// written. `threads` as for the encoder and the packing (0: all cores).
Status PutSheetsIntoPiece(const std::vector<ImportedSheet>& sheets, PieceTextures& piece,
                          ArchiveByteOrder order, unsigned threads, PiecePipelineResult& result);
