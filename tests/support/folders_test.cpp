/*
 * Tests the folder helpers on real trees in temporary folders. The deletion tests build a small
 * tree, delete it by path and then check both what has gone and what must remain, reading files
 * back where their contents matter.
 */
#include "support/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/temp_dir.h"
#include "support/module_dir.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
    // Writes the characters alone, with no terminator or line end, so ReadText returns exactly the
    // same string.
    WriteFileBytes(path, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ReadText(const fs::path& path) {
    Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Two files and a sub-folder with one file.
void MakeTree(const fs::path& dir) {
    // Creates missing parents too, and has to run before the writes into `sub`.
    fs::create_directories(dir / "sub");
    WriteText(dir / "one.bin", "1");
    WriteText(dir / "two.data", "2");
    WriteText(dir / "sub" / "three.bmp", "3");
}

}  // namespace

TEST(DeleteFolderTree, RemovesATreeWithOrWithoutTrailingSlash) {
    for (std::string suffix : {"", "/"}) {
        SCOPED_TRACE("suffix '" + suffix + "'");
        TempDir dir;
        fs::path tree = dir.path() / "TEMPFONT";
        MakeTree(tree);
        Status s = DeleteFolderTree(tree.string() + suffix);
        EXPECT_TRUE(s.ok()) << s.message();
        EXPECT_FALSE(fs::exists(tree));
        // Only the named folder may go; its parent stays.
        EXPECT_TRUE(fs::exists(dir.path()));
    }
}

TEST(DeleteFolderTree, MissingFolderIsSuccess) {
    TempDir dir;
    EXPECT_TRUE(DeleteFolderTree(dir.path() / "never-made").ok());
    EXPECT_TRUE(DeleteFolderTree(dir.folder() + "never-made/").ok());
}

TEST(DeleteFolderTree, RemovesALinkButNotWhatItPointsTo) {
    for (std::string suffix : {"", "/"}) {
        SCOPED_TRACE("suffix '" + suffix + "'");
        TempDir dir;
        fs::path kept = dir.path() / "game-data";
        MakeTree(kept);
        fs::path link = dir.path() / "TEMPFONT";
        fs::create_directory_symlink(kept, link);
        // On POSIX systems a path ending in a slash resolves through the link to the folder behind
        // it, so the "/" round is the one that could reach the kept files.
        Status s = DeleteFolderTree(link.string() + suffix);
        EXPECT_TRUE(s.ok()) << s.message();
        // symlink_status looks at the link itself. Plain fs::exists(link) follows it, and would
        // also report false for a link left behind after its target was deleted.
        EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
        EXPECT_EQ(ReadText(kept / "one.bin"), "1");
        EXPECT_EQ(ReadText(kept / "sub" / "three.bmp"), "3");
    }
}

TEST(DeleteFolderTree, RefusesAFileAnEmptyPathAndTheRoot) {
    TempDir dir;
    fs::path file = dir.path() / "DATA0.TRW";
    WriteText(file, "index");
    EXPECT_FALSE(DeleteFolderTree(file).ok());
    EXPECT_EQ(ReadText(file), "index");
    EXPECT_FALSE(DeleteFolderTree("").ok());
    // This passes the real root, so the refusal must come before anything is removed.
    EXPECT_FALSE(DeleteFolderTree("/").ok());
    EXPECT_TRUE(fs::exists(dir.path()));
}

// The slash stays with the folder, so a file name can be appended directly; a path without one
// gives an empty folder.
TEST(FolderOfPath, SplitsAtTheLastSlash) {
    struct Case {
        const char* szPath;
        const char* szFolder;
    };
    const Case cases[] = {
        {"/games/x/tool", "/games/x/"},
        {"/tool", "/"},
        {"tool", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOfPath(c.szPath), c.szFolder) << c.szPath;
    }
}

TEST(GetModuleDir, IsTheFolderOfThisTestProgram) {
    std::string dir = GetModuleDir();
    // Must stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(fs::is_directory(dir));
}
