// Drawing the glyph sheets straight into the font file's one piece, in
// memory: each sheet is encoded into its texture as soon as it is drawn, on
// the thread that drew it, and each container block of the piece is
// compressed as soon as the last texture that touches it is final, so that
// every core stays busy from the first glyph to the last block.
//
// The result is byte for byte that of the steps one after another (every
// sheet drawn, every texture replaced from its sheet, the piece packed as
// one container), whatever the thread count: every texture takes the same
// sheet, and each block is compressed on its own from final bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/container.h"
#include "font/drawing/glyph_render_options.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_geometry.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_replace.h"
#include "support/bytes.h"
#include "support/status.h"

struct PiecePipelineOptions {
    // The face and its fitting; nThreads (0: all cores) also counts the
    // threads that encode textures and compress blocks.
    GlyphRenderOptions glyphs;
    // The external converter, when one is to be used (its runs take turns);
    // nThreads and pAlphaMemo are the pipeline's own.
    TextureReplaceOptions textures;
    // When not empty, every sheet is also written there as its sheet file,
    // exactly as RenderGlyphSheetsFromList writes it.
    std::string strSheetFolder;
    // Called (from the sheet's thread) before a sheet file is written, with
    // its number (from 1) and pixels: a failure stops the sheet unwritten.
    std::function<Status(std::uint32_t number, ByteSpan pixels, std::uint32_t width,
                         std::uint32_t height)>
        beforeSheetFile;
};

// Which part of the work a failure belongs to.
enum class PipelineStage : int {
    kDraw = 0,      // drawing the sheets, or writing a sheet file
    kTextures = 1,  // putting a sheet into its texture
    kPack = 2,      // compressing the edited piece
};

struct PiecePipelineResult {
    GlyphCoverageReport coverage;
    TextureReplaceReport textures;
    // The edited piece packed as one container; left empty when no texture
    // took a sheet (there is nothing new to pack) or when `piece` was null.
    Bytes container;
    PipelineStage failedStage = PipelineStage::kDraw;
};

// Draws the list into sheets (geometry as for RenderGlyphSheetsFromList) and, when
// `piece` is given (listed by ListPieceTextures), puts sheet n into texture
// n of it for every texture that has a sheet, then packs the piece in the
// archive byte order `order`. Without a piece only the sheets are drawn (and
// written, when asked). On failure `result.failedStage` says where.
Status RunPiecePipeline(const PiecePipelineOptions& options, ByteSpan list,
                        const SheetGeometry& geometry, PieceTextures* piece, ArchiveByteOrder order,
                        PiecePipelineResult& result);
