// A temporary folder removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

#include "support/bytes.h"

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder with a '/' at its end, as the working-folder code expects
    // (UTF-8, as every path the program handles).
    std::string folder() const;
    // A path inside the folder (UTF-8 in, UTF-8 out).
    std::string operator/(const std::string& name) const;

  private:
    std::filesystem::path m_path;
};

Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, ByteSpan data);
