// The restart as administrator: the command line it is started with gives
// the new process back exactly the options of this one.
// The core's glyph constants come before <windows.h>.
#include "app/win32/win32_api.h"
// After <windows.h>.
#include <gtest/gtest.h>
#include <shellapi.h>

#include "app/model/failure_offer.h"
#include "app/model/window_arguments.h"
#include "app/win32/elevation_win32.h"
#include "platform/win32/wide.h"

namespace {

// The words the new process's parser finds in `parameters`, after its program name.
std::vector<std::string> Split(const std::wstring& parameters) {
    std::wstring line = L"typekiln.exe " + parameters;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(Narrow(words[i]));
    LocalFree(words);
    return out;
}

}  // namespace

TEST(RestartAsAdministrator, TheNewProcessGetsTheSameOptionsBack) {
    for (const char* folder :
         {"C:\\Program Files (x86)\\Tarrow\\", "D:\\游戏 文件夹\\Tarrow",
          "\\\\server\\share\\游戏\\", "E:\\a \"quoted\" name\\\\", "C:/Games/Tarrow/"}) {
        SCOPED_TRACE(folder);
        WindowSettings settings;
        settings.strGameFolder = WithFinalSlash(folder);
        settings.strForumUrl = "https://forum.example.org/a b?c=\"d\"";
        settings.strFaceName = "標楷體";
        std::vector<std::string> arguments = RelaunchArguments(settings);
        EXPECT_EQ(Split(RelaunchParameters(arguments)), arguments);
        // Parsed by the window as at its first start: the same settings.
        WindowSettings again;
        ASSERT_EQ(ParseWindowArguments(Split(RelaunchParameters(arguments)), again),
                  ArgumentsOutcome::kRun);
        EXPECT_EQ(again.strGameFolder, settings.strGameFolder);
        EXPECT_EQ(again.strForumUrl, settings.strForumUrl);
        EXPECT_EQ(again.strFaceName, settings.strFaceName);
        EXPECT_TRUE(again.bGameFolderGiven);
    }
}
