// Whole-file reads and writes with failures as values.
#pragma once

#include <filesystem>

#include "support/bytes.h"
#include "support/status.h"

// Reads the whole regular file at `path` into `out` (emptied first).
Status ReadWholeFile(const std::filesystem::path& path, Bytes& out);

// Creates or truncates `path` and writes `data`; the file is flushed to the
// operating system before success is reported.
Status WriteWholeFile(const std::filesystem::path& path, ByteSpan data);

// Path text for messages and the command line (UTF-8).
std::string PathText(const std::filesystem::path& path);

// The path a UTF-8 text names (a std::string is not read as UTF-8 on every system).
std::filesystem::path PathFromText(const std::string& text);
