// The forum button: the address once it is a real one, the players' guide
// while it is the placeholder.
#include "app/model/forum_target.h"

#include <gtest/gtest.h>

#include <set>

#include "app/model/window_settings.h"

// A real address wins even where a guide is installed. For the placeholder, the guide in the
// wanted script comes first, then the one in the other script, and the address is the last resort.
TEST(ForumTarget, PlaceholderOpensTheGuideShippedWithTheProgram) {
    // The guides lie in a folder beside the program. Both scripts are present, so the language
    // alone decides between them; the folder is passed with and without its final slash and must
    // lead to the same paths.
    const std::set<std::string> zip = {"C:/Tools/Typekiln/guide/players-guide.zh-TW.md",
                                       "C:/Tools/Typekiln/guide/players-guide.zh-CN.md"};
    // Here the guide is reached by stepping up from the program's folder. Paths are compared as
    // plain text, so the ".." has to stay unresolved.
    const std::set<std::string> deb = {
        "/usr/bin/../share/doc/typekiln/guide/players-guide.zh-CN.md"};
    struct Case {
        std::string url;
        std::string folder;
        const std::set<std::string>* files;
        TextLanguage language;
        ForumTarget expected;
    } cases[] = {
        {"https://forum.example.org/tarrow",
         "C:/Tools/Typekiln/",
         &zip,
         TextLanguage::kTraditional,
         {false, "https://forum.example.org/tarrow"}},
        {DEFAULT_FORUM_URL,
         "C:/Tools/Typekiln/",
         &zip,
         TextLanguage::kTraditional,
         {true, "C:/Tools/Typekiln/guide/players-guide.zh-TW.md"}},
        {DEFAULT_FORUM_URL,
         "C:/Tools/Typekiln",
         &zip,
         TextLanguage::kSimplified,
         {true, "C:/Tools/Typekiln/guide/players-guide.zh-CN.md"}},
        // Only the other script's guide is installed.
        {DEFAULT_FORUM_URL,
         "/usr/bin/",
         &deb,
         TextLanguage::kTraditional,
         {true, "/usr/bin/../share/doc/typekiln/guide/players-guide.zh-CN.md"}},
        // No guide anywhere: the address after all.
        {DEFAULT_FORUM_URL,
         "/home/player/",
         &deb,
         TextLanguage::kTraditional,
         {false, DEFAULT_FORUM_URL}},
    };
    for (const Case& c : cases) {
        // The file check is handed in as a function, so the cases need no files on disk.
        ForumTarget target =
            ForumButtonTarget(c.url, c.folder, c.language,
                              [&](const std::string& path) { return c.files->count(path) > 0; });
        EXPECT_EQ(target.bLocalFile, c.expected.bLocalFile) << c.url << " " << c.folder;
        EXPECT_EQ(target.strTarget, c.expected.strTarget) << c.url << " " << c.folder;
    }
}
