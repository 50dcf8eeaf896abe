// The window's command line, the same on every platform.
#include "app/model/window_arguments.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Runs ParseWindowArguments over a table of argument lists, then checks which source of the forum
// address wins. The parser reports an outcome and fills the WindowSettings passed to it, so each
// parse gets a fresh object. The second test changes the process environment, so its parses depend
// on their order: variable set, variable set but overridden by the option, variable removed.
TEST(WindowArguments, GameFolderFaceForumAndHelp) {
    struct Case {
        std::vector<std::string> args;
        ArgumentsOutcome outcome;
        // The folder is expected to end in one slash: "D:/g/" stays as it is, while "D:/游戏 文件夹"
        // gains one.
        std::string folder, face, forum;
        bool given;
    } cases[] = {
        {{}, ArgumentsOutcome::kRun, "", "", "", false},  // no folder until the start rule's
        {{"--game", "D:/游戏 文件夹"}, ArgumentsOutcome::kRun, "D:/游戏 文件夹/", "", "", true},
        {{"--game=D:/g/", "--face", "標楷體"}, ArgumentsOutcome::kRun, "D:/g/", "標楷體", "", true},
        {{"--forum", "https://x.example/"},
         ArgumentsOutcome::kRun,
         "",
         "",
         "https://x.example/",
         false},
        {{"--help"}, ArgumentsOutcome::kHelp, "", "", "", false},
        {{"/?"}, ArgumentsOutcome::kHelp, "", "", "", false},
        {{"--game"}, ArgumentsOutcome::kInvalid, "", "", "", false},
        {{"--game="}, ArgumentsOutcome::kInvalid, "", "", "", false},
        {{"--colour", "red"}, ArgumentsOutcome::kInvalid, "", "", "", false},
        {{"D:/g"}, ArgumentsOutcome::kInvalid, "", "", "", false},
    };
    for (const Case& c : cases) {
        WindowSettings settings;
        ArgumentsOutcome outcome = ParseWindowArguments(c.args, settings);
        // The empty list has no first argument to label a failure with.
        std::string name = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_EQ(outcome, c.outcome) << name;
        // Help and invalid rows are checked for their outcome alone; their other columns are
        // fillers.
        if (outcome != ArgumentsOutcome::kRun) continue;
        EXPECT_EQ(settings.strGameFolder, c.folder) << name;
        EXPECT_EQ(settings.bGameFolderGiven, c.given) << name;
        EXPECT_EQ(settings.strFaceName, c.face) << name;
        // An empty forum column means unchecked, since the address then comes from the environment
        // or the default.
        if (!c.forum.empty()) {
            EXPECT_EQ(settings.strForumUrl, c.forum) << name;
        }
    }
}

// The forum address: the default, then the environment's, then --forum's.
TEST(WindowArguments, ForumAddressFromTheEnvironmentUnlessGiven) {
    WindowSettings settings;
#if defined(_WIN32)
    _putenv_s(FORUM_URL_ENVIRONMENT, "https://a.example.org/");
#else
    setenv(FORUM_URL_ENVIRONMENT, "https://a.example.org/", 1);
#endif
    ASSERT_EQ(ParseWindowArguments({}, settings), ArgumentsOutcome::kRun);
    EXPECT_EQ(settings.strForumUrl, "https://a.example.org/");
    WindowSettings given;
    // The variable is still set here, which is what proves that the option outranks it.
    ASSERT_EQ(ParseWindowArguments({"--forum", "https://b.example.org/"}, given),
              ArgumentsOutcome::kRun);
    EXPECT_EQ(given.strForumUrl, "https://b.example.org/");
#if defined(_WIN32)
    // An empty value removes the variable on Windows, matching unsetenv below.
    _putenv_s(FORUM_URL_ENVIRONMENT, "");
#else
    unsetenv(FORUM_URL_ENVIRONMENT);
#endif
    WindowSettings plain;
    ASSERT_EQ(ParseWindowArguments({}, plain), ArgumentsOutcome::kRun);
    EXPECT_EQ(plain.strForumUrl, DEFAULT_FORUM_URL);
    EXPECT_NE(WindowUsageText().find("--game"), std::string::npos);
}
