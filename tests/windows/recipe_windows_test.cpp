// The recipe as a Windows player uses it, in a game folder whose path holds
// Chinese characters and a space: a save with GDI's installed face (known
// by family alone, so its recipe names no file) and one with a font file,
// each made again byte for byte from its recipe after a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "job/recipe.h"
#include "job/recipe_file.h"
#include "platform/utf8_path.h"
#include "support/texts.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kHostKai = L"Z:\\usr\\share\\fonts\\truetype\\arphic\\ukai.ttc";

class RecipeGameFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        game = root / "游戏 文件夹";
        folder = game + "/";
        CliResult demo = RunCli({"demo", game});
        ASSERT_EQ(demo.nExitCode, 0) << demo.strErr;
    }

    // Saves with `face`, takes the recipe, restores, and makes the font
    // again from the recipe with `again` beside it.
    void RoundTrip(const std::vector<std::string>& face, const std::vector<std::string>& again,
                   Recipe& recipe) {
        std::vector<std::string> args = {"generate",  "--game",      folder,
                                         "--charset", "traditional", "--quiet"};
        args.insert(args.end(), face.begin(), face.end());
        CliResult saved = RunCli(args);
        ASSERT_EQ(saved.nExitCode, 0) << saved.strErr;
        const Bytes entry = ReadAllEntries(folder)[FONT_ENTRY_INDEX];
        const std::string path = root / "配方 1.json";
        CliResult written = RunCli({"recipe", "--game", folder, "--out", path});
        ASSERT_EQ(written.nExitCode, 0) << written.strErr;
        ASSERT_TRUE(ReadRecipeFile(path, recipe).ok());
        CliResult restored = RunCli({"restore", "--game", folder});
        ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
        ASSERT_NE(ReadAllEntries(folder)[FONT_ENTRY_INDEX], entry);
        std::vector<std::string> remake = {"generate", "--game", folder, "--recipe", path};
        remake.insert(remake.end(), again.begin(), again.end());
        CliResult made = RunCli(remake);
        ASSERT_EQ(made.nExitCode, 0) << made.strErr;
        EXPECT_EQ(made.strErr.find("警告"), std::string::npos) << made.strErr;
        EXPECT_EQ(ReadAllEntries(folder)[FONT_ENTRY_INDEX], entry);
    }

    TempDir root;
    std::string game;
    std::string folder;
};

}  // namespace

TEST_F(RecipeGameFolder, AnInstalledFaceByFamilyAlone) {
    CliResult none = RunCli({"recipe", "--game", folder});
    EXPECT_EQ(none.nExitCode, 1);
    // In the script of the system's language.
    EXPECT_TRUE(none.strErr.find(NO_RECIPE_MESSAGE) != std::string::npos ||
                none.strErr.find(LocalizeTo(TextLanguage::kTraditional, NO_RECIPE_MESSAGE)) !=
                    std::string::npos)
        << none.strErr;
    Recipe recipe;
    RoundTrip({}, {}, recipe);
    EXPECT_FALSE(recipe.face.strFamily.empty());
    EXPECT_FALSE(recipe.face.HasFile()) << "GDI knows an installed face by its family";
}

TEST_F(RecipeGameFolder, AFontFileGivenAgainBesideTheRecipe) {
    std::error_code ec;
    if (!fs::exists(fs::path(kHostKai), ec)) GTEST_SKIP() << "the host has no ukai.ttc";
    const fs::path copy = PathFromUtf8(root / "我的 字体.ttc");
    ASSERT_TRUE(fs::copy_file(fs::path(kHostKai), copy, ec)) << ec.message();
    std::string file = Utf8FromPath(copy);
    std::replace(file.begin(), file.end(), '/', '\\');
    Recipe recipe;
    RoundTrip({"--font-file", file, "--face-index", "2"}, {"--font-file", file}, recipe);
    EXPECT_EQ(recipe.face.strFileName, "我的 字体.ttc");
    EXPECT_EQ(recipe.face.nIndex, 2);
    EXPECT_TRUE(recipe.face.bChosenAsFile);
}
