// The command line after the game's own update replaced the archive Typekiln
// wrote (another game's archive copied over): inspect says so, in words and
// in its document, and restore --font-only refuses with nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/job_steps.h"
#include "common/json_value.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/font_job.h"
#include "job/font_restore.h"

namespace fs = std::filesystem;

namespace {

JsonValue InspectDocument(const std::string& game) {
    CliResult run = RunCli({"inspect", "--json", "--game", game});
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    JsonValue doc;
    std::string error;
    EXPECT_TRUE(ParseJson(run.strOut, doc, error)) << error;
    return doc;
}

}  // namespace

TEST(GameUpdateCli, InspectAndRestoreSayTheGameUpdatedItsFont) {
    TempDir a, b;
    const Bytes fontA = SweepFont(300000, 77);
    const Bytes fontB = SweepFont(320000, 88);
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &fontA), a.folder());
    WriteFixtureArchive(SimpleArchive({1100, 45, 20}, &fontB), b.folder());
    ASSERT_TRUE(GenerateFileSteps(a.folder(), SystemFileOps(), SweepFont(200000, 1), "T1").ok());

    JsonValue doc = InspectDocument(a.folder());
    EXPECT_EQ(doc["state"]["font"].text, "typekiln_font");
    EXPECT_TRUE(doc["backup"]["present"].bValue);
    EXPECT_TRUE(doc["backup"]["exact_restore"].bValue);

    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW"})
        fs::copy_file(b.path() / name, a.path() / name, fs::copy_options::overwrite_existing);
    const std::map<std::string, Bytes> updated = Snapshot(a.path());

    doc = InspectDocument(a.folder());
    EXPECT_EQ(doc["state"]["font"].text, "game_updated_font");
    EXPECT_EQ(doc["state"]["description"].text.rfind("游戏更新了字库", 0), 0u)
        << doc["state"]["description"].text;
    // A backup is there, but no restore of it is exact (or allowed) here.
    EXPECT_TRUE(doc["backup"]["present"].bValue);
    EXPECT_FALSE(doc["backup"]["exact_restore"].bValue);
    CliResult text = RunCli({"inspect", "--game", a.folder()});
    EXPECT_NE(text.strOut.find("游戏更新了字库"), std::string::npos) << text.strOut;

    for (const char* extra : {"--font-only", ""}) {
        std::vector<std::string> args = {"restore", "--game", a.folder()};
        if (*extra) args.push_back(extra);
        CliResult run = RunCli(args);
        EXPECT_EQ(run.nExitCode, 1) << extra;
        EXPECT_NE(run.strErr.find(RESTORE_OTHER_VERSION_MESSAGE), std::string::npos) << run.strErr;
        EXPECT_EQ(Snapshot(a.path()), updated);
    }
}

// Two independent sample games (the second in the other byte order, so that
// every byte of its archive differs): generate on the first, the second's
// archive copied over it as an update would, generate again. The second run
// says it kept the update's font as the original (in the player's script),
// and restore gives the updated game's archive back byte for byte.
TEST(GameUpdateCli, GenerateAfterAnUpdateKeepsTheNewOriginalAndSaysSo) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir a, b;
    ASSERT_EQ(RunCli({"demo", a.folder()}).nExitCode, 0);
    ASSERT_EQ(RunCli({"demo", b.folder(), "--big-endian"}).nExitCode, 0);
    const std::vector<std::string> generate = {
        "generate", "--game", a.folder(), "--charset", "traditional", "--font", "AR PL UMing TW"};
    CliResult first = RunCli(generate);
    ASSERT_EQ(first.nExitCode, 0) << first.strErr;
    EXPECT_EQ(first.strOut.find("游戏更新了字库"), std::string::npos) << first.strOut;
    std::map<std::string, Bytes> updated;
    for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW"}) {
        fs::copy_file(b.path() / name, a.path() / name, fs::copy_options::overwrite_existing);
        updated[name] = ReadFileBytes(b.path() / name);
    }
    CliResult second = RunCliAt(TYPEKILN_CLI_PATH, generate, "zh_TW.UTF-8");
    ASSERT_EQ(second.nExitCode, 0) << second.strErr;
    EXPECT_NE(second.strOut.find("遊戲更新了字庫，已把新的原字庫備份"), std::string::npos)
        << second.strOut;
    CliResult restored = RunCli({"restore", "--game", a.folder()});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    for (const auto& [name, bytes] : updated) EXPECT_EQ(ReadFileBytes(a.path() / name), bytes);
}
