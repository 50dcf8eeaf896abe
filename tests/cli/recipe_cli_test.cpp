// The recipe from the command line: written at each save, printed by
// `recipe`, and made again by `generate --recipe` byte for byte, with the
// options beside it winning and a face that is not the recipe's told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"
#include "job/font_job.h"
#include "job/recipe.h"
#include "job/recipe_file.h"
#include "support/sha256.h"

namespace fs = std::filesystem;

namespace {

// A sample game saved once with the Kai face (17 grey levels, so that a
// setting other than the default is carried), and its recipe in a file
// outside the game folder.
struct SavedGame {
    TempDir game, outside;
    std::string recipePath;
    Bytes savedEntry;
    Recipe recipe;
};

void SaveOnce(SavedGame& saved) {
    ASSERT_TRUE(WriteDemoGame(saved.game.folder(), ArchiveByteOrder::Little()).ok());
    CliResult run = RunCli({"generate", "--game", saved.game.folder(), "--charset", "traditional",
                            "--font", kFaceUKaiTW, "--levels", "17", "--quiet"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    saved.recipePath = saved.outside / "recipe.json";
    CliResult written =
        RunCli({"recipe", "--game", saved.game.folder(), "--out", saved.recipePath});
    ASSERT_EQ(written.nExitCode, 0) << written.strErr;
    ASSERT_TRUE(ReadRecipeFile(saved.recipePath, saved.recipe).ok());
    saved.savedEntry = ReadAllEntries(saved.game.folder())[FONT_ENTRY_INDEX];
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(RecipeCommand, SaveRecipeRestoreAndGenerateGiveTheSameFontEntry) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedGame saved;
    SaveOnce(saved);
    EXPECT_EQ(saved.recipe.face.strFamily, kFaceUKaiTW);
    EXPECT_TRUE(saved.recipe.face.HasFile());
    EXPECT_EQ(saved.recipe.fit.nGreyLevels, 17);
    // Printed on standard output without --out, the same document.
    CliResult printed = RunCli({"recipe", "--game", saved.game.folder()});
    ASSERT_EQ(printed.nExitCode, 0) << printed.strErr;
    EXPECT_EQ(printed.strOut, Text(ReadFileBytes(saved.recipePath)));

    CliResult restored = RunCli({"restore", "--game", saved.game.folder()});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    EXPECT_NE(ReadAllEntries(saved.game.folder())[FONT_ENTRY_INDEX], saved.savedEntry);
    // The restore keeps the recipe, so that the font can be made again.
    EXPECT_TRUE(fs::exists(saved.game.path() / RECIPE_FILE));

    CliResult again =
        RunCli({"generate", "--game", saved.game.folder(), "--recipe", saved.recipePath});
    ASSERT_EQ(again.nExitCode, 0) << again.strErr;
    EXPECT_EQ(ReadAllEntries(saved.game.folder())[FONT_ENTRY_INDEX], saved.savedEntry);
    EXPECT_NE(again.strOut.find("逐字节相同"), std::string::npos) << again.strOut;
    EXPECT_EQ(again.strErr.find("警告"), std::string::npos) << again.strErr;
}

TEST(RecipeCommand, OptionsBesideTheRecipeWin) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedGame saved;
    SaveOnce(saved);
    CliResult run = RunCli({"generate", "--game", saved.game.folder(), "--recipe", saved.recipePath,
                            "--face-size", "28", "--placement", "left", "--quiet"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    Recipe made;
    ASSERT_TRUE(ReadGameRecipe(saved.game.folder(), made, SystemFileOps()).ok());
    EXPECT_EQ(made.fit.nFaceSize, 28);
    EXPECT_EQ(made.fit.ePlacement, GlyphPlacement::PenAtLeft);
    // What was not given comes from the recipe.
    EXPECT_EQ(made.fit.nGreyLevels, 17);
    EXPECT_EQ(made.face.strFamily, kFaceUKaiTW);
    EXPECT_NE(ReadAllEntries(saved.game.folder())[FONT_ENTRY_INDEX], saved.savedEntry);

    // A face given beside it is drawn instead of the recipe's.
    run = RunCli({"generate", "--game", saved.game.folder(), "--recipe", saved.recipePath, "--font",
                  kFaceUMingTW, "--quiet"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    ASSERT_TRUE(ReadGameRecipe(saved.game.folder(), made, SystemFileOps()).ok());
    EXPECT_EQ(made.face.strFamily, kFaceUMingTW);
    EXPECT_EQ(made.fit.nGreyLevels, 17);
}

TEST(RecipeCommand, AFaceFileThatIsNotTheRecipesIsUsedWithAWarning) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedGame saved;
    SaveOnce(saved);
    FaceLocation kai;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, kai));
    // The same faces with one byte more at the end: another file.
    const std::string copy = saved.outside / saved.recipe.face.strFileName;
    Bytes bytes = ReadFileBytes(kai.strFile);
    bytes.push_back(0);
    {
        std::ofstream(copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    CliResult run =
        RunCli({"generate", "--game", saved.game.folder(), "--recipe", saved.recipePath,
                "--font-file", copy, "--face-index", std::to_string(kai.nIndex), "--quiet"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("SHA-256 不同"), std::string::npos) << run.strErr;
    EXPECT_NE(run.strErr.find(copy), std::string::npos) << run.strErr;
}

// A recipe whose face is not installed, or that is not a recipe: refused
// with the reason, the game folder untouched.
TEST(RecipeCommand, RefusalsLeaveTheGameAsItWas) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedGame saved;
    SaveOnce(saved);
    std::string text = Text(ReadFileBytes(saved.recipePath));
    const std::string family = std::string("\"") + kFaceUKaiTW + "\"";
    text.replace(text.find(family), family.size(), "\"Typekiln No Such Face\"");
    const std::string missing = saved.outside / "missing.json";
    std::ofstream(missing) << text;
    const std::string broken = saved.outside / "broken.json";
    std::ofstream(broken) << text.substr(0, text.size() / 2);
    const struct {
        std::string path;
        std::vector<const char*> reasons;
    } cases[] = {
        {missing, {"Typekiln No Such Face", "ukai.ttc"}},
        {broken, {"JSON"}},
    };
    for (const auto& c : cases) {
        const auto before = Snapshot(saved.game.path());
        CliResult run = RunCli({"generate", "--game", saved.game.folder(), "--recipe", c.path});
        EXPECT_NE(run.nExitCode, 0) << c.path;
        for (const char* reason : c.reasons)
            EXPECT_NE(run.strErr.find(reason), std::string::npos) << run.strErr;
        EXPECT_EQ(Snapshot(saved.game.path()), before) << c.path;
    }
}

TEST(RecipeCommand, AGameWithoutASaveHasNoRecipe) {
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    CliResult run = RunCli({"recipe", "--game", game.folder()});
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_TRUE(run.strOut.empty()) << run.strOut;
    EXPECT_NE(run.strErr.find(NO_RECIPE_MESSAGE), std::string::npos) << run.strErr;
}

// A recipe that cannot be kept (its name taken by a folder of the player's)
// is a warning: the save stands, exit 0, and what was the player's stays.
TEST(RecipeCommand, ARecipeThatCannotBeKeptIsAWarningNotAFailure) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    const Bytes before = ReadAllEntries(game.folder())[FONT_ENTRY_INDEX];
    fs::create_directories(game.path() / RECIPE_FILE / "mine");
    CliResult run = RunCli({"generate", "--game", game.folder(), "--charset", "traditional",
                            "--font", kFaceUKaiTW, "--quiet"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strErr.find("配方没能保存"), std::string::npos) << run.strErr;
    EXPECT_NE(ReadAllEntries(game.folder())[FONT_ENTRY_INDEX], before);
    EXPECT_TRUE(fs::is_directory(game.path() / RECIPE_FILE / "mine"));
    EXPECT_FALSE(fs::exists(game.path() / (std::string(RECIPE_FILE) + ".tmp")));
    CliResult recipe = RunCli({"recipe", "--game", game.folder()});
    EXPECT_EQ(recipe.nExitCode, 1);
}

// After the game's own update, from a script: the recipe makes its font
// again, on the original the update put back (byte for byte the save) or on
// a new version's original (kept as the original first).
TEST(RecipeCommand, AfterAGameUpdateTheRecipeMakesTheFontAgain) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedGame saved;
    TempDir shipped, newVersion;
    ASSERT_TRUE(WriteDemoGame(shipped.folder(), ArchiveByteOrder::Little()).ok());
    ASSERT_TRUE(WriteDemoGame(newVersion.folder(), ArchiveByteOrder::Big()).ok());
    SaveOnce(saved);
    auto update = [&](const TempDir& from) {
        for (const auto& entry : fs::directory_iterator(from.path()))
            fs::copy_file(entry.path(), saved.game.path() / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        // Something of the update's own, so that it is no restore's result.
        std::ofstream(saved.game.path() / "DATA3.TRW", std::ios::binary | std::ios::app)
            << std::string(4096, 'u');
    };

    update(shipped);
    CliResult again =
        RunCli({"generate", "--game", saved.game.folder(), "--recipe", saved.recipePath});
    ASSERT_EQ(again.nExitCode, 0) << again.strErr;
    EXPECT_EQ(ReadAllEntries(saved.game.folder())[FONT_ENTRY_INDEX], saved.savedEntry);
    EXPECT_NE(again.strOut.find("逐字节相同"), std::string::npos) << again.strOut;

    update(newVersion);
    const Bytes newOriginal = ReadAllEntries(saved.game.folder())[FONT_ENTRY_INDEX];
    again = RunCli({"generate", "--game", saved.game.folder(), "--recipe", saved.recipePath});
    ASSERT_EQ(again.nExitCode, 0) << again.strErr;
    EXPECT_NE(again.strOut.find("游戏更新过"), std::string::npos) << again.strOut;
    Recipe made;
    ASSERT_TRUE(ReadGameRecipe(saved.game.folder(), made, SystemFileOps()).ok());
    EXPECT_EQ(made.strOriginalFontSha256, Sha256HexOf(newOriginal));
    EXPECT_NE(made.strOriginalFontSha256, saved.recipe.strOriginalFontSha256);
    EXPECT_EQ(made.fit.nGreyLevels, 17);
}

// A stop between a save's commit and its recipe leaves the save before's
// recipe: it is not taken for the last save's.
TEST(RecipeCommand, TheRecipeOfAnEarlierSaveIsNotTakenForTheLastOnes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedGame saved;
    SaveOnce(saved);
    const Bytes earlier = ReadFileBytes(saved.game.path() / RECIPE_FILE);
    CliResult run = RunCli({"generate", "--game", saved.game.folder(), "--charset", "traditional",
                            "--font", kFaceUMingTW, "--quiet"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    WriteFileBytes(saved.game.path() / RECIPE_FILE, earlier);
    CliResult printed = RunCli({"recipe", "--game", saved.game.folder()});
    EXPECT_EQ(printed.nExitCode, 1);
    EXPECT_NE(printed.strErr.find(STALE_RECIPE_MESSAGE), std::string::npos) << printed.strErr;
    // A restore of the font alone is Typekiln's last write too: the recipe holds.
    run = RunCli({"restore", "--game", saved.game.folder(), "--font-only"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    printed = RunCli({"recipe", "--game", saved.game.folder()});
    EXPECT_EQ(printed.nExitCode, 0) << printed.strErr;
}
