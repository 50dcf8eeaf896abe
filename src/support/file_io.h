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

// The same calls for UTF-8 text paths, the form the program passes paths
// around in: converted by std::filesystem itself, a std::string is read in
// the C runtime's narrow code page on Windows and Chinese names are mangled.
inline Status ReadWholeFile(const std::string& path, Bytes& out) {
    return ReadWholeFile(PathFromText(path), out);
}
inline Status WriteWholeFile(const std::string& path, ByteSpan data) {
    return WriteWholeFile(PathFromText(path), data);
}
