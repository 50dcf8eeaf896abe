// Glyph sheet files: 32-bit top-down BMP, white pixels with the coverage in
// the alpha byte (blue, green, red, alpha in file order).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/bytes.h"
#include "support/file_io.h"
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
inline Status WriteSheetBitmap(ByteSpan pixels, std::uint32_t width, std::uint32_t height,
                               const std::string& path) {
    return WriteSheetBitmap(pixels, width, height, PathFromText(path));
}

// A sheet in memory: BGRA pixels, rows top to bottom.
struct SheetImage {
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    Bytes pixels;  // nWidth x nHeight x 4 bytes
};

// Reads a sheet file as the rasteriser writes it: int32 width at 18, int32
// height at 22 (negative: rows top to bottom; positive: bottom to top, as
// other bitmap writers store them), 4-byte pixels from 54. Rows come out
// top to bottom either way. Fails (kCorrupt) when the file is shorter than
// its header or than the pixels the header declares, or when a dimension is
// 0 or the width negative.
Status ParseSheetBitmap(ByteSpan file, SheetImage& image);
Status ReadSheetBitmap(const std::filesystem::path& path, SheetImage& image);
inline Status ReadSheetBitmap(const std::string& path, SheetImage& image) {
    return ReadSheetBitmap(PathFromText(path), image);
}

// "00001050.data_<number>.bmp": sheet number n (counted from 1) of the font file.
std::string SheetFileName(std::uint32_t number);
