// What the job commands write besides the game: a report file the player
// names, made before the job so that a path that cannot be written is
// refused first, and standard output that cannot take the document.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"
#include "support/file_io.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted.append("'\\''");
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

// The program with its standard output on `out` (a device, say).
CliResult RunWithOutputOn(const std::vector<std::string>& args, const std::string& out) {
    TempDir capture;
    std::string command = "env -u LC_ALL -u LC_MESSAGES LANG=";
    command.append(TEST_LOCALE).append(" ").append(Quoted(TYPEKILN_CLI_PATH));
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    command.append(" >").append(Quoted(out));
    command.append(" 2>").append(Quoted(capture / "err")).append(" </dev/null");
    const int status = std::system(command.c_str());
    CliResult result;
    if (status != -1 && WIFEXITED(status)) result.nExitCode = WEXITSTATUS(status);
    const Bytes err = ReadFileBytes(capture / "err");
    result.strErr.assign(err.begin(), err.end());
    return result;
}

}  // namespace

// generate --report: {a folder that is not there, a device that takes no
// bytes, a new file, a file of the player's, a job that fails}: refused
// before anything changes, or told after the commit that the font is in
// the game; a failed job leaves no report it made.
TEST(NamedOutputs, AReportThatCannotBeWrittenIsRefusedFirstOrToldAfterTheCommit) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Case {
        const char* what;
        std::string report;  // under `outside` unless absolute
        bool breakGame;      // the job fails: a package is missing
        int exitCode;
        bool gameChanged;
        const char* message;
        bool reportThere;
    } cases[] = {
        {"a folder that is not there", "NOWHERE/r.txt", false, 1, false, "无法写入文件", false},
        {"a device that takes no bytes", "/dev/full", false, 1, true,
         "新字体已经写入游戏，但无法写入文件 /dev/full", true},
        {"a new file", "r.txt", false, 0, true, "", true},
        {"a file of the player's", "old.txt", false, 0, true, "", true},
        {"a job that fails", "r.txt", true, 1, false, "DATA2.TRW", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir game, outside;
        ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
        if (c.breakGame) fs::remove(game.path() / "DATA2.TRW");
        WriteFileBytes(outside.path() / "old.txt", Bytes(5000, 'x'));
        const std::map<std::string, Bytes> before = Snapshot(game.path());
        const std::string report = c.report[0] == '/' ? c.report : outside / c.report;
        CliResult run = RunCli({"generate", "--game", game.folder(), "--charset", "traditional",
                                "--font", kFaceUMingTW, "--quiet", "--report", report});
        EXPECT_EQ(run.nExitCode, c.exitCode) << run.strErr;
        EXPECT_TRUE(Contains(run.strErr, c.message)) << run.strErr;
        EXPECT_EQ(Snapshot(game.path()) != before, c.gameChanged);
        if (c.report[0] == '/') continue;
        EXPECT_EQ(fs::exists(report), c.reportThere);
        if (c.exitCode == 0) {
            const Bytes written = ReadFileBytes(report);
            EXPECT_TRUE(Contains(std::string(written.begin(), written.end()), "# "));
        }
    }
}

// Standard output on a device that takes nothing: a command that only
// reads fails; a job keeps its result and says on stderr that its output
// is lost.
TEST(NamedOutputs, AStandardOutputThatTakesNothingIsNeverASilentSuccess) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"inspect --json", {"inspect", "--game", game.folder(), "--json"}, 1, "输出不完整"},
        {"inspect", {"inspect", "--game", game.folder()}, 1, "输出不完整"},
        {"fonts", {"fonts"}, 1, "输出不完整"},
        {"generate --json",
         {"generate", "--game", game.folder(), "--charset", "traditional", "--font", kFaceUMingTW,
          "--json"},
         0,
         "输出的结果已丢失"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliResult run = RunWithOutputOn(c.args, "/dev/full");
        EXPECT_EQ(run.nExitCode, c.exitCode) << run.strErr;
        EXPECT_TRUE(Contains(run.strErr, c.message)) << run.strErr;
    }
}
