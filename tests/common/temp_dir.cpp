/*
 * Gives a test its own folder on the real disk and deletes it in the destructor, with helpers that
 * read or write whole files and report failures to gtest.
 */
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/file_system.h"
#include "platform/utf8_path.h"
#include "support/file_io.h"

TempDir::TempDir() {
    std::string made;
    SysResult r = MakeTemporaryFolder("typekiln-test-", made);
    if (!r.ok()) throw std::runtime_error("no temporary folder: " + r.reason());
    m_path = PathFromUtf8(made);
}

std::string TempDir::folder() const {
    return Utf8FromPath(m_path) + "/";
}

std::string TempDir::operator/(const std::string& name) const {
    return Utf8FromPath(m_path / PathFromUtf8(name));
}

TempDir::~TempDir() {
    // Errors go into `ec`, since an exception leaving a destructor would end the program.
    std::error_code ec;
    // Tests make files read-only on purpose; give the rights back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Done before the iterator advances, so a locked folder is opened before it is entered.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(m_path, ec);
}

Bytes ReadFileBytes(const std::filesystem::path& path) {
    Bytes out;
    Status s = ReadWholeFile(path, out);
    // EXPECT, because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

void WriteFileBytes(const std::filesystem::path& path, ByteSpan data) {
    Status s = WriteWholeFile(path, data);
    ASSERT_TRUE(s.ok()) << s.message();
}
