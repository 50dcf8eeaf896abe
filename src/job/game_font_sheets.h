// The game's font as the game shows it: every texture of entry 1050,
// decoded to BGRA, for the preview and for measuring the original font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "font/drawing/glyph_fit.h"
#include "font/font_file/texture_bundle.h"
#include "support/bytes.h"
#include "support/status.h"

struct DecodedSheet {
    TextureRecord record;
    Bytes bgra;  // record.nWidth x record.nHeight x 4
};

enum class GameFontVersion {
    Current,   // the font the archive holds now
    Original,  // the game's own font: the backup when the tool replaced it, else the current
};

// Reads the font entry of the game folder and decodes its textures,
// numbered on across the pieces (texture n is element n - 1). `onlyTexture`
// (from 1) decodes that one alone, leaving the others without pixels; 0
// decodes all. The game folder is only read, through `ops`.
Status ReadGameFontSheets(const std::string& gameDir, GameFontVersion version, unsigned threads,
                          FileOps& ops, std::vector<DecodedSheet>& sheets,
                          std::uint32_t onlyTexture = 0);

// How the game's own font (the backup when the tool replaced it) fills its
// cells: what the automatic fit matches a face to.
Status MeasureOriginalFont(const std::string& gameDir, unsigned threads, FileOps& ops,
                           FitReport& original);
