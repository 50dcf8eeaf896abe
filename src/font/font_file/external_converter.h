// Conversion of a sheet into DXT blocks by an external texture converter
// program, for players who keep one: the sheet is handed over as temp.bmp in
// a work folder, the program is run once as
//   <program> -f DXT<variant> <folder>/temp.bmp -o <folder>
// (an argument vector, never through a shell) and its temp.dds is read back
// from offset 128, past the DDS magic and header.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/status.h"

constexpr std::uint32_t DDS_HEADER_SIZE = 128;  // 4-byte magic and 124-byte header
constexpr std::chrono::seconds CONVERTER_TIMEOUT{60};

struct ExternalConverter {
    std::string strProgram;     // the converter's path
    std::string strWorkFolder;  // ends in '/': temp.bmp, temp.dds, and the program's working folder
    std::chrono::milliseconds timeout = CONVERTER_TIMEOUT;
};

// The bytes taken from temp.dds: over the levels 0..extraLevels that are at
// least 4 pixels wide, ((width x height) / d) >> 2k each, d = 2 for DXT1.
std::size_t ConverterReadSize(std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                              int variant);

// The converter's input image: a sheet bitmap header (top-down) whose file
// and image sizes are exact, then the pixels with no padding.
Bytes ConverterInputBitmap(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height);

// Runs `argv` (argv[0] is the program's path) in `workFolder` with its
// standard output discarded, waiting at most `timeout`; a program still
// running then is stopped with every process it started. `exitCode` receives the
// exit status of a program that ended by itself.
Status RunProgram(const std::vector<std::string>& argv, const std::string& workFolder,
                  std::chrono::milliseconds timeout, int& exitCode);

// Converts width x height BGRA pixels (rows top to bottom) into
// ConverterReadSize bytes of DXT<variant> data (variant 1, 3, anything else
// 5). temp.bmp and temp.dds are removed before the run, so that a file left
// by an earlier run is never taken, and after it. Fails when the program
// cannot start, fails, times out, or leaves no or too short a temp.dds.
Status ConvertSheetWithProgram(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width,
                               std::uint32_t height, std::uint32_t extraLevels, int variant,
                               const ExternalConverter& converter);
