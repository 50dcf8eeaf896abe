// The window's recipe: "导出设置…" writes the last save's recipe to a file,
// "导入设置…" puts a recipe into the controls, and after the game's own update
// took the last save's font away the start offers to make it again, which
// one yes does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/model/recipe_choice.h"
#include "app/model/window_controller.h"
#include "common/archive_fixture.h"
#include "common/test_faces.h"
#include "fake_window_port.h"
#include "job/demo_game.h"
#include "job/font_restore.h"
#include "job/recipe_file.h"
#include "model_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJobLimitMs = 600000;

class QuietFrontEnd : public JobFrontEnd {
  public:
    void OnStep(JobStep) override {}
    void OnSheets(std::uint32_t, std::uint32_t) override {}
};

// A sample game, a copy of it as the game shipped it, and one save with the
// Kai face at 30 pixels and 17 grey levels.
struct SavedSample {
    TempDir game, shipped, outside;
    Bytes savedEntry;
};

void SaveSample(SavedSample& sample) {
    ASSERT_TRUE(WriteDemoGame(sample.game.folder(), ArchiveByteOrder::Little()).ok());
    // The sample game is files alone, copied one by one (a folder copied
    // into one that exists is refused by some standard libraries).
    for (const auto& entry : fs::directory_iterator(sample.game.path()))
        fs::copy_file(entry.path(), sample.shipped.path() / entry.path().filename());
    JobSettings settings;
    settings.strGameFolder = sample.game.folder();
    settings.glyphs.strFaceName = TEST_FACE;
    settings.glyphs.fit.nFaceSize = 30;
    settings.glyphs.fit.nGreyLevels = 17;
    QuietFrontEnd quiet;
    JobResult result = RunFontJob(settings, quiet, SystemFileOps());
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    ASSERT_TRUE(result.report.strRecipeWarning.empty()) << result.report.strRecipeWarning;
    sample.savedEntry = ReadAllEntries(sample.game.folder())[FONT_ENTRY_INDEX];
}

// The game's update: the archive as the game shipped it over the one
// Typekiln wrote, with something of the update's own at a package's end.
// (The shipped archive alone, byte for byte, is what a finished restore
// leaves: the start settles it as one.)
void UpdateTheGame(const SavedSample& sample) {
    // Each file removed first: the MinGW library's copy refuses to replace one.
    for (const auto& entry : fs::directory_iterator(sample.shipped.path())) {
        if (!entry.is_regular_file()) continue;
        const fs::path to = sample.game.path() / entry.path().filename();
        fs::remove(to);
        fs::copy_file(entry.path(), to);
    }
    std::ofstream(sample.game.path() / "DATA3.TRW", std::ios::binary | std::ios::app)
        << std::string(4096, 'u');
}

WindowSettings SettingsOf(const TempDir& game) {
    WindowSettings settings;
    settings.strGameFolder = game.folder();
    settings.bGameFolderGiven = true;
    return settings;
}

}  // namespace

TEST(RecipeWindow, ExportWritesTheLastSavesRecipe) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedSample sample;
    SaveSample(sample);
    CFakeWindowPort port;
    CWindowController controller(SettingsOf(sample.game), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    const std::string path = sample.outside / "mine.json";
    port.recipeFileAnswers.push_back(path);
    port.shown.clear();
    controller.OnExportRecipe();
    ASSERT_EQ(port.recipeChoosers, std::vector<bool>{true});
    Recipe exported, kept;
    ASSERT_TRUE(ReadRecipeFile(path, exported).ok());
    ASSERT_TRUE(ReadGameRecipe(sample.game.folder(), kept, SystemFileOps()).ok());
    EXPECT_EQ(exported, kept);
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kNotice);

    // Into the game folder's own data it is refused, nothing written.
    port.recipeFileAnswers.push_back(sample.game / "DATA0.TRW");
    const Bytes index = ReadFileBytes(sample.game.path() / "DATA0.TRW");
    controller.OnExportRecipe();
    EXPECT_EQ(ReadFileBytes(sample.game.path() / "DATA0.TRW"), index);
    ASSERT_EQ(port.shown.size(), 2u);
    EXPECT_EQ(port.shown[1].kind, MessageKind::kError);
}

TEST(RecipeWindow, ExportWithoutASaveSaysSoAndAsksNothing) {
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    CFakeWindowPort port;
    CWindowController controller(SettingsOf(game), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    port.shown.clear();
    controller.OnExportRecipe();
    EXPECT_TRUE(port.recipeChoosers.empty());
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].strText, NO_RECIPE_MESSAGE);
}

TEST(RecipeWindow, ImportSetsTheControlsAndAFaceNotThereChangesNothing) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ModelGameFolder game;
    TempDir outside;
    Recipe recipe;
    recipe.strToolVersion = "1.0.0";
    recipe.face.strFamily = kFaceUMingTW;
    recipe.fit.nFaceSize = 28;
    recipe.fit.nBaselineOffset = -1;
    recipe.fit.nGreyLevels = 65;
    recipe.fit.ePunctuation = PunctuationPlacement::Centred;
    recipe.eHinting = HintingMode::Light;
    recipe.bFallback = false;
    recipe.strCharListSha256 = recipe.strOriginalFontSha256 = recipe.strFontEntrySha256 =
        std::string(64, '0');
    const std::string good = outside / "good.json";
    std::ofstream(good) << RecipeToJson(recipe);
    recipe.face.strFamily = "Typekiln No Such Face";
    const std::string missing = outside / "missing.json";
    std::ofstream(missing) << RecipeToJson(recipe);
    const std::string broken = outside / "broken.json";
    std::ofstream(broken) << "{\"format\": 1,";

    CFakeWindowPort port;
    port.view.strCurrentFolder = game.folder();
    CWindowController controller(game.Settings(), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    for (const std::string& path : {missing, broken}) {
        port.shown.clear();
        port.recipeFileAnswers.push_back(path);
        controller.OnImportRecipe();
        EXPECT_FALSE(controller.Model().FontChosen()) << path;
        ASSERT_EQ(port.shown.size(), 1u) << path;
        EXPECT_EQ(port.shown[0].kind, MessageKind::kError);
    }
    EXPECT_NE(port.shown[0].strText.find("JSON"), std::string::npos);

    port.shown.clear();
    port.recipeFileAnswers.push_back(good);
    controller.OnImportRecipe();
    ASSERT_TRUE(controller.Model().FontChosen());
    EXPECT_EQ(controller.Model().FaceName(), kFaceUMingTW);
    const ControlsState state = controller.Controls();
    EXPECT_EQ(state.fit.nFaceSize, 28);
    EXPECT_EQ(state.fit.nBaselineOffset, -1);
    EXPECT_EQ(state.fit.nGreyLevels, 65);
    EXPECT_EQ(state.fit.ePunctuation, PunctuationPlacement::Centred);
    EXPECT_EQ(state.eHinting, HintingMode::Light);
    EXPECT_FALSE(state.bAutoFit);
    ASSERT_LT(state.nStandIn, state.aStandIns.size());
    EXPECT_TRUE(state.aStandIns[state.nStandIn].face.bNone);
    ASSERT_FALSE(port.shown.empty());
    EXPECT_EQ(port.shown.back().strText, RECIPE_IMPORTED);

    // The save's question offers the recipe's list first (Enter takes it).
    recipe.face.strFamily = kFaceUMingTW;
    recipe.bSimplified = true;
    const std::string simplified = outside / "simplified.json";
    std::ofstream(simplified) << RecipeToJson(recipe);
    port.recipeFileAnswers.push_back(simplified);
    controller.OnImportRecipe();
    bool drewSimplified = false;
    controller.ReplaceSaveWork([&](JobSettings& settings, JobFrontEnd&) {
        drewSimplified = settings.bSimplified;
        return Status::Success();
    });
    controller.OnSaveFont();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0].eDefault, QuestionAnswer::kYes);
    EXPECT_TRUE(drewSimplified);
}

// The game's update put its own font back over the save: the start asks once,
// and a yes makes the recipe's font again, byte for byte.
TEST(RecipeWindow, AfterTheGameUpdatedOneYesMakesTheFontAgain) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedSample sample;
    SaveSample(sample);
    UpdateTheGame(sample);
    ASSERT_NE(ReadAllEntries(sample.game.folder())[FONT_ENTRY_INDEX], sample.savedEntry);

    CFakeWindowPort port;
    port.answers.push_back(true);
    CWindowController controller(SettingsOf(sample.game), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    ASSERT_EQ(port.asked.size(), 1u);
    EXPECT_EQ(port.asked[0].strCaption, RECIPE_AGAIN_CAPTION);
    EXPECT_NE(port.asked[0].strText.find(TEST_FACE), std::string::npos) << port.asked[0].strText;
    // No charset question: the recipe answers it.
    EXPECT_TRUE(port.questions.empty());
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    EXPECT_EQ(ReadAllEntries(sample.game.folder())[FONT_ENTRY_INDEX], sample.savedEntry);
}

// A "no" changes nothing, and the player's own restore is no update: no offer.
TEST(RecipeWindow, NoOfferAfterANoOrAfterThePlayersOwnRestore) {
    TK_SKIP_WITHOUT_TEST_FACES();
    SavedSample sample;
    SaveSample(sample);
    {
        CFakeWindowPort port;
        CWindowController controller(SettingsOf(sample.game), port, SystemFileOps());
        ASSERT_TRUE(controller.Start());
        EXPECT_TRUE(port.asked.empty()) << "the save's own font is there";
    }
    UpdateTheGame(sample);
    const Bytes shipped = ReadAllEntries(sample.game.folder())[FONT_ENTRY_INDEX];
    {
        CFakeWindowPort port;
        port.answers.push_back(false);
        CWindowController controller(SettingsOf(sample.game), port, SystemFileOps());
        ASSERT_TRUE(controller.Start());
        EXPECT_EQ(port.asked.size(), 1u);
        EXPECT_FALSE(controller.JobRunning());
        EXPECT_EQ(ReadAllEntries(sample.game.folder())[FONT_ENTRY_INDEX], shipped);
    }
    TempDir restored;
    ASSERT_TRUE(WriteDemoGame(restored.folder(), ArchiveByteOrder::Little()).ok());
    {
        JobSettings settings;
        settings.strGameFolder = restored.folder();
        settings.glyphs.strFaceName = TEST_FACE;
        QuietFrontEnd quiet;
        ASSERT_TRUE(RunFontJob(settings, quiet, SystemFileOps()).status.ok());
        RestoreReport report;
        ASSERT_TRUE(
            RestoreGame(restored.folder(), RestoreMode::kExact, report, nullptr, SystemFileOps())
                .ok());
        ASSERT_TRUE(fs::exists(restored.path() / RECIPE_FILE));
        CFakeWindowPort port;
        CWindowController controller(SettingsOf(restored), port, SystemFileOps());
        ASSERT_TRUE(controller.Start());
        EXPECT_TRUE(port.asked.empty());
    }
}

// The window's save whose recipe cannot be kept says so under its success.
TEST(RecipeWindow, ARecipeThatCannotBeKeptIsToldWithTheSuccess) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    fs::create_directories(game.path() / RECIPE_FILE / "mine");
    CFakeWindowPort port;
    CWindowController controller(SettingsOf(game), port, SystemFileOps());
    ASSERT_TRUE(controller.Start());
    FaceChoice choice;
    choice.font = FontDescription{TEST_FACE, 240, 400, false};
    controller.TakeFontChoice(choice);
    port.shown.clear();
    controller.OnSaveFont();
    ASSERT_TRUE(port.RunUntil([&] { return !controller.JobRunning(); }, kJobLimitMs));
    ASSERT_EQ(port.shown.size(), 1u);
    EXPECT_EQ(port.shown[0].kind, MessageKind::kSuccess);
    EXPECT_NE(port.shown[0].strText.find("配方没能保存"), std::string::npos)
        << port.shown[0].strText;
}
