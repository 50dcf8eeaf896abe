// Glyph sheet files: 32-bit top-down BMP, white pixels with the coverage in
// the alpha byte (blue, green, red, alpha in file order).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/bytes.h"
#include "support/status.h"

constexpr std::uint32_t SHEET_BMP_HEADER_SIZE = 54;

// Length of the file WriteSheetBitmap writes: the header, 4 bytes per pixel,
// then zero bytes up to a multiple of 4 (the header's odd 54 bytes leave 2).
std::uint64_t SheetBitmapFileSize(std::uint32_t width, std::uint32_t height);

// The 54-byte header of a width x height sheet (negative height: rows top to bottom).
void FillSheetBitmapHeader(std::uint8_t* header, std::uint32_t width, std::uint32_t height);

// Creates or truncates `path` and writes the header, width x height x 4 bytes
// of `pixels` and the padding. Fails when `pixels` is shorter than the
// sheet, when the sheet is too large for the header's 32-bit sizes, or when
// the file cannot be written.
Status WriteSheetBitmap(ByteSpan pixels, std::uint32_t width, std::uint32_t height,
                        const std::filesystem::path& path);

// "00001050.data_<number>.bmp": sheet number n (counted from 1) of the font file.
std::string SheetFileName(std::uint32_t number);
