// Game folders where players have them: under a path longer than MAX_PATH
// (260), with Chinese characters and spaces, given as a share path; every
// command works there, and messages show the path as it was typed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "platform/win32/wide.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Runs every command that reads or changes a game folder in `game` (as the
// player would type it) and checks the archive comes back byte for byte.
void RunEveryCommandIn(const std::string& game, const std::string& outFolder) {
    CliResult demo = RunCli({"demo", game});
    ASSERT_EQ(demo.nExitCode, 0) << demo.strErr;
    const std::vector<Bytes> original = ReadAllEntries(game + "/");
    ASSERT_GT(original.size(), FONT_ENTRY_INDEX);

    CliResult inspect = RunCli({"inspect", "--game", game});
    EXPECT_EQ(inspect.nExitCode, 0) << inspect.strErr;
    CliResult generated =
        RunCli({"generate", "--game", game, "--charset", "traditional", "--quiet"});
    ASSERT_EQ(generated.nExitCode, 0) << generated.strErr;
    EXPECT_NE(ReadAllEntries(game + "/")[FONT_ENTRY_INDEX], original[FONT_ENTRY_INDEX]);
    CliResult preview =
        RunCli({"preview", "--game", game, "--sheet", "1", "--out", outFolder + "/预览 1.png"});
    EXPECT_EQ(preview.nExitCode, 0) << preview.strErr;
    CliResult extract =
        RunCli({"extract", "--game", game, "--entry", "5", "--out", outFolder + "/第 5 项.bin"});
    EXPECT_EQ(extract.nExitCode, 0) << extract.strErr;

    // A running game holds every package: the message names one as typed.
    std::vector<HANDLE> held;
    for (const char* name : {"DATA1.TRW", "DATA2.TRW", "DATA3.TRW"}) {
        HANDLE file = CreateFileW(WidePath(game + "/" + name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) held.push_back(file);
    }
    ASSERT_FALSE(held.empty());
    const std::vector<Bytes> before = ReadAllEntries(game + "/");
    CliResult busy = RunCli({"restore", "--game", game});
    for (HANDLE file : held) CloseHandle(file);
    EXPECT_EQ(busy.nExitCode, 1);
    // As typed, not made verbatim or full. (Its Chinese words are compared
    // apart: the traditional script's texts are put in word by word.)
    const std::string tail = game.substr(game.find_last_of("/\\") + 1);
    // The file's own name may follow a backslash: messages on Windows turn
    // the separator of a word that is plainly a path.
    const std::string end = tail.substr(tail.size() - 10);
    EXPECT_TRUE(Has(busy.strErr, end + "/DATA") || Has(busy.strErr, end + "\\DATA")) << busy.strErr;
    if (!Has(game, "\\\\?\\")) {
        EXPECT_FALSE(Has(busy.strErr, "\\\\?\\")) << busy.strErr;
    }
    EXPECT_TRUE(Has(busy.strErr, "请先关闭游戏") || Has(busy.strErr, "請先關閉遊戲"))
        << busy.strErr;
    EXPECT_EQ(ReadAllEntries(game + "/"), before) << "nothing changed";

    CliResult restored = RunCli({"restore", "--game", game});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    EXPECT_EQ(ReadAllEntries(game + "/"), original);
}

}  // namespace

TEST(PlayerPaths, AGameFolderLongerThanMaxPath) {
    TempDir root;
    std::string game = root.folder() + "游戏 文件夹";
    while (Widen(game).size() < 300) game += "/很长的 文件夹 名字 0123456789";
    ASSERT_GT(Widen(game + "/DATA0.TRW").size(), std::size_t(MAX_PATH));
    RunEveryCommandIn(game, root.folder());
}

// Wine has no share to reach by \\server\share; a verbatim path (\\?\C:\...)
// is the share path's own form, and is what a player may paste.
TEST(PlayerPaths, AGameFolderGivenAsAVerbatimPath) {
    TempDir root;
    std::string game = "\\\\?\\" + root.folder() + "游戏 文件夹 0123456789";
    for (char& c : game)
        if (c == '/') c = '\\';
    RunEveryCommandIn(game, root.folder());
}

// A game folder typed with backslashes (a drive, Chinese characters, spaces;
// with and without a final backslash): every message naming a path in it
// shows the folder as typed and the program's own names after it with
// backslashes too ("C:\游戏 文件夹\Tarrow 二\TypekilnBackup\").
TEST(PlayerPaths, MessagesShowAFolderTypedWithBackslashesAsTyped) {
    TempDir root;
    std::string base = root.folder();
    for (char& c : base)
        if (c == '/') c = '\\';
    ASSERT_EQ(base.substr(1, 2), ":\\") << base;
    const std::string folder = base + "游戏 文件夹\\Tarrow 二";
    for (const std::string& typed : {folder, folder + "\\"}) {
        SCOPED_TRACE(typed);
        const std::string shown = folder + "\\";
        ASSERT_EQ(RunCli({"demo", typed}).nExitCode, 0);
        const std::vector<Bytes> original = ReadAllEntries(shown);

        // Held by a running game, file by file: the failure names the file.
        auto heldRun = [&](const char* name, const std::vector<std::string>& args) {
            HANDLE file = CreateFileW(WidePath(shown + name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(file, INVALID_HANDLE_VALUE) << name;
            CliResult run = RunCli(args);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            return run;
        };
        struct Case {
            const char* what;
            CliResult run;
            int nExit;
            std::string expected;
        };
        std::vector<Case> cases;
        cases.push_back(
            {"the index, held while generating",
             heldRun("DATA0.TRW", {"generate", "--game", typed, "--charset", "traditional"}), 1,
             shown + "DATA0.TRW"});
        EXPECT_EQ(ReadAllEntries(shown), original) << "nothing changed";
        cases.push_back({"success of generate: the backup folder",
                         RunCli({"generate", "--game", typed, "--charset", "traditional"}), 0,
                         shown + "TypekilnBackup\\"});
        const std::vector<Bytes> changed = ReadAllEntries(shown);
        // The package the font is in: one the restore need not write back is only read.
        cases.push_back({"a package, held while restoring",
                         heldRun("DATA2.TRW", {"restore", "--game", typed}), 1,
                         shown + "DATA2.TRW"});
        EXPECT_EQ(ReadAllEntries(shown), changed) << "nothing changed";
        cases.push_back({"success of restoring the font: the backup folder",
                         RunCli({"restore", "--game", typed, "--font-only"}), 0,
                         shown + "TypekilnBackup\\"});
        for (const Case& c : cases) {
            const std::string told = c.run.strOut + c.run.strErr;
            EXPECT_EQ(c.run.nExitCode, c.nExit) << c.what << ":\n" << told;
            EXPECT_TRUE(Has(told, c.expected)) << c.what << ":\n" << told;
            EXPECT_FALSE(Has(told, "Tarrow 二/")) << c.what << ":\n" << told;
            EXPECT_FALSE(Has(told, "\\\\DATA") || Has(told, "\\\\Typekiln")) << c.what << ":\n"
                                                                             << told;
        }
        ASSERT_EQ(RunCli({"restore", "--game", typed}).nExitCode, 0);
        EXPECT_EQ(ReadAllEntries(shown), original);
    }
}
