#include "archive/entry_names.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(EntryPiecePath("T/", 1050, 12), "T/00001050_12.data");
    EXPECT_EQ(EntryNumberText(123456789), "123456789");
}
