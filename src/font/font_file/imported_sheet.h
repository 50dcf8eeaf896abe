// A ready-made glyph sheet (a player's edited copy of a sheet the rasteriser
// writes), kept apart from piece_sheet_import.h so that the job's settings
// can hold sheets without the font file's own headers.
#pragma once

#include <cstdint>
#include <string>

#include "font/drawing/sheet_bitmap.h"

struct ImportedSheet {
    std::uint32_t nNumber = 0;  // the texture it replaces, from 1
    std::string strName;        // the file it came from, for messages
    std::string strPath;        // that file's path as it was read (empty: not from a file)
    SheetImage image;           // BGRA, rows top to bottom
};
