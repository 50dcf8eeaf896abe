// Putting glyph sheets into the textures of the font file's piece.
//
// A sheet's pixels go into the record in the texture's own format (RGBA32
// as they are, DXT1/3/5 encoded), byte 2 takes the sheet's dimensions, and
// nothing else of the piece changes (the listing has made sure that no two
// records share a byte); the piece keeps its length.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_alpha_memo.h"
#include "font/font_file/external_converter.h"
#include "font/font_file/font_pieces.h"
#include "support/status.h"

struct TextureReplaceOptions {
    // An external converter run once per DXT texture (see
    // external_converter.h); empty means the built-in encoder.
    std::string strConverterPath;
    std::string strWorkFolder;  // the converter's temp.bmp / temp.dds folder, ending in '/'
    std::chrono::milliseconds converterTimeout = CONVERTER_TIMEOUT;
    unsigned nThreads = 0;  // built-in encoder threads (0: all cores)
    // The built-in encoder's DXT5 alpha memo, shared by the textures of one
    // piece (the callers make one when this is empty).
    DxtAlphaMemo* pAlphaMemo = nullptr;
};

struct TextureReplaceReport {
    std::uint32_t nPieces = 0;        // piece files visited
    std::uint32_t nReplaced = 0;      // textures that took a sheet
    std::uint32_t nWithoutSheet = 0;  // textures with no sheet of their number
    std::uint32_t nRefused = 0;       // sheets whose pixel count differs from the texture's
    // Of nReplaced, the DXT1 textures: one bit of alpha, whatever grey
    // levels the sheet was drawn in.
    std::uint32_t nOneBitAlpha = 0;
};

enum TextureOutcome : int {
    TEXTURE_REPLACED = 0,
    TEXTURE_NO_SHEET = 1,
    TEXTURE_SHEET_REFUSED = 2,
};

// The DXT variant a texture kind is written in: 1, 3 or 5 (RGBA32 gives 0).
int DxtVariantOf(TextureKind kind);

// Whether texture n (from 1) of the listed piece is DXT1.
bool TextureIsDxt1(const PieceTextures& piece, std::uint32_t n);

// Replaces texture n (1 .. m_nTextureCount) of the listed piece in memory
// with `sheet`: the record's pixel data and its dimension byte change,
// nothing else. A sheet whose pixel count differs leaves the texture as it
// is (TEXTURE_SHEET_REFUSED). Fails, leaving the texture untouched, when the
// record's pixel data would run outside the piece or the conversion fails.
Status ReplaceTextureFromSheet(PieceTextures& piece, std::uint32_t n, const SheetImage& sheet,
                               const TextureReplaceOptions& options, TextureOutcome& outcome);

// How many bytes from the start of a record's pixel data replacing it with
// a sheet of width x height is sure to overwrite: 0 for a sheet it would
// refuse, else the top level (the one level that the encoder's chain and the
// record's size rule agree on), within what the record declares.
std::uint64_t PixelBytesOverwrittenBySheet(const TextureRecord& record, std::uint32_t width,
                                           std::uint32_t height);

// The same from sheet pixels lent by the caller (width x height x 4 bytes,
// rows top to bottom). Textures other than n are neither read nor written,
// so different textures of one piece may be replaced on different threads.
Status ReplaceTextureFromPixels(PieceTextures& piece, std::uint32_t n, std::uint32_t width,
                                std::uint32_t height, ByteSpan pixels,
                                const TextureReplaceOptions& options, TextureOutcome& outcome);
