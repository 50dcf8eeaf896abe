#include "common/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "support/file_io.h"

TempDir::TempDir() {
#ifdef _WIN32
    // No mkdtemp here: a name of our own, taken only when creating it succeeds.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("typekiln-test-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) m_path = candidate;
    }
    if (m_path.empty()) throw std::runtime_error("no temporary folder");
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / "typekiln-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = made;
#endif
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests make files read-only on purpose; give the rights back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(m_path, ec);
}

Bytes ReadFileBytes(const std::filesystem::path& path) {
    Bytes out;
    Status s = ReadWholeFile(path, out);
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

void WriteFileBytes(const std::filesystem::path& path, ByteSpan data) {
    Status s = WriteWholeFile(path, data);
    ASSERT_TRUE(s.ok()) << s.message();
}
