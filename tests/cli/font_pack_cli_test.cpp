// pack and apply as a player runs them: a pack made from the Kai face on one
// copy of the sample game, applied to a second copy, gives the same font
// entry byte for byte and restores to the original; another version of the
// game, a game with its own font and a damaged pack are refused with nothing
// changed. (Runs on both platforms.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/font_job.h"
#include "job/font_pack.h"
#include "job/font_pack_maker.h"
#include "support/texts.h"

namespace fs = std::filesystem;

namespace {

// The program's words, in either script: on Windows the program takes its
// language from the system, not from LANG.
bool Says(const std::string& output, const std::string& simplified) {
    return output.find(simplified) != std::string::npos ||
           output.find(LocalizeTo(TextLanguage::kTraditional, simplified)) != std::string::npos;
}

void RunOk(const std::vector<std::string>& args) {
    CliResult run = RunCli(args);
    ASSERT_EQ(run.nExitCode, 0) << args[0] << ": " << run.strErr;
}

Bytes FontEntryOf(const TempDir& work, const std::string& game) {
    const std::string out = work / "entry.bin";
    fs::remove(out);
    CliResult run = RunCli({"extract", "--game", game, "--entry", "1050", "--out", out});
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    return ReadFileBytes(out);
}

}  // namespace

TEST(FontPackCli, APackAppliedToASecondCopyGivesTheSameFontAndRestoresToTheOriginal) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir work;
    const std::string first = work / "first", second = work / "second";
    const std::string pack = work / "kai.tkpack";
    RunOk({"demo", first});
    RunOk({"demo", second});
    const std::map<std::string, Bytes> original = Snapshot(second);
    RunOk({"generate", "--game", first, "--font", kFaceUKaiTW, "--quiet"});
    CliResult packed = RunCli({"pack", "--game", first, "--out", pack});
    ASSERT_EQ(packed.nExitCode, 0) << packed.strErr;
    EXPECT_NE(packed.strOut.find("ARPHIC PUBLIC LICENSE"), std::string::npos) << packed.strOut;

    // The pack holds textures and notices, never the face.
    FontPack read;
    ASSERT_TRUE(ReadFontPackFile(pack, read, SystemFileOps()).ok());
    EXPECT_EQ(read.textures.size(), 27u);
    EXPECT_EQ(read.strFace, kFaceUKaiTW);
    EXPECT_EQ(read.strLicence.rfind("ARPHIC PUBLIC LICENSE", 0), 0u);
    // The save's own recipe goes in as it is kept.
    const Bytes kept = ReadFileBytes(first + "/" + RECIPE_FILE);
    ASSERT_TRUE(read.recipe.has_value());
    EXPECT_EQ(*read.recipe, std::string(kept.begin(), kept.end()));
    EXPECT_LT(fs::file_size(pack), fs::file_size(first + "/DATA0.TRW") + 4u * 1024 * 1024);

    RunOk({"apply", "--pack", pack, "--game", second, "--quiet"});
    EXPECT_EQ(FontEntryOf(work, second), FontEntryOf(work, first));
    for (const char* name : {"DATA0.TRW", "DATA1.TRW"})
        EXPECT_EQ(ReadFileBytes(second + "/" + name), ReadFileBytes(first + "/" + name)) << name;
    // Applied again over its own font, it changes nothing of the font; a
    // script is told where the textures came from.
    CliResult again = RunCli({"apply", "--pack", pack, "--game", second, "--json"});
    ASSERT_EQ(again.nExitCode, 0) << again.strErr;
    EXPECT_NE(again.strOut.find("\"sheet_source\": \"pack\""), std::string::npos) << again.strOut;
    EXPECT_EQ(FontEntryOf(work, second), FontEntryOf(work, first));

    RunOk({"restore", "--game", second, "--quiet"});
    fs::remove(work / "entry.bin");
    EXPECT_EQ(Snapshot(second), original);
}

TEST(FontPackCli, ARecipeThatDoesNotReadRefusesThePack) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir work;
    const std::string game = work / "game", pack = work / "p.tkpack";
    RunOk({"demo", game});
    RunOk({"generate", "--game", game, "--font", kFaceUKaiTW, "--quiet"});
    for (const std::string& damaged :
         {std::string("\xFF\xFE{}", 4), std::string("{\"face\": \"AR PL UKai TW\"}\n")}) {
        std::ofstream(game + "/" + RECIPE_FILE, std::ios::binary | std::ios::trunc) << damaged;
        CliResult run = RunCli({"pack", "--game", game, "--out", pack});
        EXPECT_EQ(run.nExitCode, 1) << damaged;
        EXPECT_NE(run.strErr.find("配方"), std::string::npos) << run.strErr;
        EXPECT_FALSE(fs::exists(pack));
    }
}

TEST(FontPackCli, AnotherVersionOfTheGameIsRefusedWithNothingChanged) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir work;
    const std::string first = work / "first", other = work / "other", pack = work / "kai.tkpack";
    RunOk({"demo", first});
    RunOk({"demo", "--big-endian", other});  // every byte of its font differs
    RunOk({"generate", "--game", first, "--font", kFaceUKaiTW, "--quiet"});
    RunOk({"pack", "--game", first, "--out", pack, "--quiet"});
    // Its own font first, so that the original is the backed-up one.
    RunOk({"generate", "--game", other, "--font", kFaceUMingTW, "--quiet"});
    const std::map<std::string, Bytes> before = Snapshot(other);
    for (const char* locale : {TEST_LOCALE, "zh_TW.UTF-8"}) {
        CliResult run = RunCli({"apply", "--pack", pack, "--game", other}, locale);
        EXPECT_EQ(run.nExitCode, 1) << locale;
        EXPECT_TRUE(Says(run.strErr, PACK_FOR_ANOTHER_VERSION_MESSAGE)) << run.strErr;
#ifndef _WIN32
        const std::string message = locale == std::string(TEST_LOCALE)
                                        ? PACK_FOR_ANOTHER_VERSION_MESSAGE
                                        : "這個字型包是給另一個版本的遊戲做的";
        EXPECT_NE(run.strErr.find(message), std::string::npos) << run.strErr;
#endif
        EXPECT_EQ(Snapshot(other), before) << locale;
    }
}

TEST(FontPackCli, AGameWithItsOwnFontAndADamagedPackAreRefused) {
    TempDir work;
    const std::string game = work / "game", pack = work / "p.tkpack";
    RunOk({"demo", game});
    const std::map<std::string, Bytes> before = Snapshot(game);
    CliResult run = RunCli({"pack", "--game", game, "--out", pack});
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_TRUE(Says(run.strErr, PACK_NEEDS_TYPEKILN_FONT)) << run.strErr;
    EXPECT_FALSE(fs::exists(pack));

    WriteFileBytes(pack, Bytes{'T', 'K', 'P', 'A', 'C', 'K', '\r', '\n', 1, 0});
    run = RunCli({"apply", "--pack", pack, "--game", game});
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_TRUE(Says(run.strErr, "字体包已损坏或不是 Typekiln 的字体包")) << run.strErr;
    // Nor is a pack written over the game's own data.
    run = RunCli({"pack", "--game", game, "--out", game + "/DATA1.TRW"});
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_EQ(Snapshot(game), before);
}
