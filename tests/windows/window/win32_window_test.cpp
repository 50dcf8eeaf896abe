// The Win32 window's pieces that need no display: the face its controls are
// written in, and its command line.
#include <gtest/gtest.h>

#include "app/win32/ui_face.h"
#include "app/win32/win32_arguments.h"
#include "font/typeface/win32/gdi_faces.h"
#include "platform/win32/wide.h"

TEST(InterfaceFace, DrawsEveryCharacterOfTheWindowInEitherScript) {
    for (TextLanguage language : {TextLanguage::kSimplified, TextLanguage::kTraditional}) {
        std::wstring texts = WindowTextsToCover(language);
        std::wstring face = PickInterfaceFace(texts, language);
        ASSERT_FALSE(face.empty()) << int(language);
        EXPECT_EQ(MissingCharacters(face, texts), 0u) << Narrow(face);
        EXPECT_FALSE(GdiTrueTypeFamilies(face).empty()) << Narrow(face);
    }
}

TEST(InterfaceFace, AFaceWithoutChineseIsSeenToLackIt) {
    std::wstring texts = WindowTextsToCover(TextLanguage::kTraditional);
    // A face that is not installed lacks everything; so does a Latin face.
    // Each character counts once.
    EXPECT_EQ(MissingCharacters(L"No Such Face 123", L"字体字"), 2u);
    for (const std::wstring& face : GdiTrueTypeFamilies(L"")) {
        if (MissingCharacters(face, L"A") == 0 && MissingCharacters(face, L"体") == 1) {
            EXPECT_GT(MissingCharacters(face, texts), 0u) << Narrow(face);
            break;
        }
    }
    // Text outside Chinese asks nothing of a face.
    EXPECT_EQ(MissingCharacters(L"No Such Face 123", L"Typekiln 1.0"), 0u);
}

TEST(Win32Arguments, TakesTheLinuxWindowsOptions) {
    struct Case {
        std::vector<std::string> args;
        ArgumentsOutcome outcome;
        std::string folder, face, forum;
        bool given;
    } cases[] = {
        {{}, ArgumentsOutcome::kRun, "C:/Tool/", "", "", false},
        {{"--game", "D:/游戏 文件夹"}, ArgumentsOutcome::kRun, "D:/游戏 文件夹/", "", "", true},
        {{"--game=D:/g/", "--face", "標楷體"}, ArgumentsOutcome::kRun, "D:/g/", "標楷體", "", true},
        {{"--forum", "https://x.example/"},
         ArgumentsOutcome::kRun,
         "C:/Tool/",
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
        ArgumentsOutcome outcome = ParseWin32Arguments(c.args, "C:/Tool/", settings);
        std::string name = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_EQ(outcome, c.outcome) << name;
        if (outcome != ArgumentsOutcome::kRun) continue;
        EXPECT_EQ(settings.strGameFolder, c.folder) << name;
        EXPECT_EQ(settings.bGameFolderGiven, c.given) << name;
        EXPECT_EQ(settings.strFaceName, c.face) << name;
        if (!c.forum.empty()) {
            EXPECT_EQ(settings.strForumUrl, c.forum) << name;
        }
    }
}
