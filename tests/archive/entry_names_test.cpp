#include "archive/entry_names.h"

#include <gtest/gtest.h>

#include "archive/file_ops.h"

TEST(EntryNames, WithTrailingSlash) {
    struct Case {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"", "./"},  // the current folder, never the root
        {".", "./"}, {"game", "game/"}, {"game/", "game/"}, {"/", "/"}, {"/a/b", "/a/b/"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithTrailingSlash(c.folder), c.expected) << c.folder;
}

TEST(EntryNames, WorkingFileNamesCarryEightDigits) {
    EXPECT_EQ(EntryBinPath("T/", 1050), "T/00001050.bin");
    EXPECT_EQ(EntryDataPath("T/", 7), "T/00000007.data");
    EXPECT_EQ(EntryNumberText(123456789), "123456789");
}

#ifdef _WIN32
// On Windows a folder keeps the separators it was typed with: a final
// backslash is its end, and a path splits at its last separator of either
// kind (the program's own names are joined with '/').
TEST(EntryNames, FoldersTypedWithBackslashes) {
    EXPECT_EQ(WithTrailingSlash("C:\\游戏 文件夹\\"), "C:\\游戏 文件夹\\");
    EXPECT_EQ(WithTrailingSlash("C:\\游戏 文件夹"), "C:\\游戏 文件夹/");
    EXPECT_EQ(FolderOf("C:\\游戏 文件夹\\DATA0.TRW"), "C:\\游戏 文件夹\\");
    EXPECT_EQ(FolderOf("\\\\server\\share\\游戏/TypekilnBackup\\00001050.bin"),
              "\\\\server\\share\\游戏/TypekilnBackup\\");
    EXPECT_EQ(FolderOf("DATA0.TRW"), "./");
}
#endif
