// Reading a folder of glyph sheets for `import`: the BMPs `render` writes,
// or PNGs of the same size and names that a person edited. Everything is
// checked before the job starts, so that a wrong sheet is refused, with its
// name and why, while nothing of the game folder has changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/font_file/piece_sheet_import.h"
#include "support/bytes.h"
#include "support/status.h"

// The ground `render --png` puts under its white glyphs: a grey PNG's
// value at or below it is no coverage, 255 is full coverage.
constexpr std::uint8_t SHEET_PNG_DARK_GROUND = 0x20;

// Reads the sheets of `folder`: files named "00001050.data_<n>.bmp" or
// ".png" (any case) with n from 1 to `sheetCount`; other files are passed
// over, but an image (.bmp, .png) with another name is refused. `only`, when
// not empty, picks the sheet numbers to take (each must be there). Every
// sheet must be `width` x `height`; a BMP must be the 32-bit form `render`
// writes (white, coverage in alpha); a PNG grey (its value is the coverage,
// over render's dark ground) or with alpha (the alpha is the coverage). The
// sheets come out in number order: a BMP's pixels as they are, a PNG's as
// the rasteriser draws (white with the coverage in alpha, 0 where there is none). Fails (kRefused,
// naming the file) on the first wrong one, and when there is no sheet at all.
// A file larger than a sheet's can be is refused unread, and an image of
// another size by its header, before it is decoded.
Status ReadImportSheets(const std::string& folder, const std::vector<std::uint32_t>& only,
                        std::uint32_t sheetCount, std::uint32_t width, std::uint32_t height,
                        std::vector<ImportedSheet>& sheets);

// One sheet file's bytes as a sheet (`name` decides BMP or PNG); an image
// whose header gives another size than `width` x `height` is refused before
// its pixels are decoded.
Status DecodeImportSheet(const std::string& name, ByteSpan file, std::uint32_t width,
                         std::uint32_t height, SheetImage& image);
