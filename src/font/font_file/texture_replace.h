// Putting glyph sheets into the textures of the font file's pieces.
//
// Texture n of the piece file F is replaced from sheetFolder + F + "_n.bmp"
// when that file exists: the sheet's pixels go into the record in the
// texture's own format (RGBA32 as they are, DXT1/3/5 encoded), byte 2 takes
// the sheet's dimensions, and nothing else of the piece changes (the listing
// has made sure that no two records share a byte); a piece file keeps its
// length. Sheets are read with ReadSheetBitmap (sheet_bitmap.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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
    // walk (ReplacePieceTextures makes one when this is empty).
    DxtAlphaMemo* pAlphaMemo = nullptr;
    // Called after every texture looked at, with the number done so far over all pieces.
    std::function<void(std::uint32_t texturesDone)> onProgress;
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

// sheetFolder + pieceName + "_" + n + ".bmp".
std::string SheetPathFor(const std::string& sheetFolder, const std::string& pieceName,
                         std::uint32_t n);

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

// The same from the sheet file for texture n in `sheetFolder`; a missing
// sheet leaves the texture as it is (TEXTURE_NO_SHEET), a damaged one fails.
Status ReplaceTexture(PieceTextures& piece, std::uint32_t n, const std::string& sheetFolder,
                      const TextureReplaceOptions& options, TextureOutcome& outcome);

// Walks the regular "*.data" files of pieceFolder (extension in any case,
// links skipped) in name order, replaces every texture that has a sheet in
// sheetFolder and writes each changed piece back over its file. Stops at the
// first failure; the piece that met it is not written. Both folders end in
// '/'; `order` is the byte order of the archive the pieces came from.
Status ReplacePieceTextures(const std::string& sheetFolder, const std::string& pieceFolder,
                            ArchiveByteOrder order,
                            const TextureReplaceOptions& options = TextureReplaceOptions(),
                            TextureReplaceReport* report = nullptr);
