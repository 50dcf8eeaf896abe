// The recipe's document: written and read back whole, and every fault of a
// hand-edited or hostile one refused with its reason.
#include "job/recipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Values here are tied to the literal text the refusal cases search for, such as "size": 30 or
// "offset": -2, so a change here needs the same change there.
Recipe SampleRecipe() {
    Recipe recipe;
    recipe.strToolVersion = "1.0.0";
    recipe.face.strFamily = "AR PL UKai TW";
    recipe.face.strFileName = "ukai.ttc";
    recipe.face.nFileSize = 17151049;
    // Each hash repeats its own character (c, 1, 2, 3), so a mix-up between fields breaks the
    // comparison and an edit hits just the hash it means. This one is a letter because the
    // uppercase case needs a digit that has a case.
    recipe.face.strFileSha256 = std::string(64, 'c');
    recipe.face.nIndex = 2;
    recipe.fit.nFaceSize = 30;
    recipe.fit.nBaselineOffset = -2;
    recipe.fit.ePlacement = GlyphPlacement::PenAtLeft;
    recipe.fit.bBold = true;
    recipe.fit.nGreyLevels = 17;
    recipe.fit.ePunctuation = PunctuationPlacement::Centred;
    recipe.eHinting = HintingMode::Light;
    recipe.strFallbackFamily = "AR PL UMing TW";
    recipe.bSimplified = true;
    recipe.strCharListSha256 = std::string(64, '1');
    recipe.strOriginalFontSha256 = std::string(64, '2');
    recipe.strFontEntrySha256 = std::string(64, '3');
    return recipe;
}

// The sample's text with `from` replaced by `to` (once).
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = RecipeToJson(SampleRecipe());
    const std::size_t at = text.find(from);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
    // miss prints the text sought and hands back the unedited recipe, whose case then fails as
    // well because nothing in it is refused.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(Recipe, ReadsBackWhatItWrote) {
    Recipe read;
    ASSERT_TRUE(RecipeFromJson(RecipeToJson(SampleRecipe()), read).ok());
    EXPECT_EQ(read, SampleRecipe());

    // A face known by family alone (GDI's installed faces), no stand-in.
    Recipe bare = SampleRecipe();
    // Name, size and hash are cleared together: a null file name beside a size and hash is among
    // the refused cases below.
    bare.face.strFileName.clear();
    bare.face.nFileSize = 0;
    bare.face.strFileSha256.clear();
    // The flag and the family go together too, as a family left behind with "standIn" false is
    // refused.
    bare.bFallback = false;
    bare.strFallbackFamily.clear();
    // The same object is read into again while it still holds the full sample, so the comparison
    // also shows that old values are replaced by the empty ones.
    ASSERT_TRUE(RecipeFromJson(RecipeToJson(bare), read).ok());
    EXPECT_EQ(read, bare);
}

// Each line: an edit of a whole recipe, and a piece of the reason given.
TEST(Recipe, RefusesMalformedRecipes) {
    // The reason is matched as a substring, mostly the field's path, so the wording around it may
    // change freely. Some values sit just past a limit: index 65536 is one more than 16 bits hold,
    // and 99999999999999999999 exceeds even an unsigned 64-bit integer. In the last case the 13
    // characters of JSON come on top of RECIPE_MAX_BYTES spaces, and the size must be the reason
    // given, not the absent fields.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "JSON"},
        {"[]", "对象"},
        {Edited("\"format\": 1", "\"format\": 2"), "第 2 版"},
        {Edited("\"format\": 1", "\"format\": \"1\""), "format"},
        {Edited("\"format\": 1,", ""), "format"},
        {Edited("\"toolVersion\"", "\"tool\""), "tool"},
        {Edited("\"family\": \"AR PL UKai TW\"", "\"family\": \"\""), "face.family"},
        {Edited("\"family\": \"AR PL UKai TW\"", "\"family\": 7"), "face.family"},
        {Edited("\"ukai.ttc\"", "\"../ukai.ttc\""), "文件夹"},
        {Edited("\"ukai.ttc\"", "\"C:\\\\ukai.ttc\""), "文件夹"},
        {Edited("\"fileSize\": 17151049", "\"fileSize\": -1"), "face.fileSize"},
        {Edited("\"fileSize\": 17151049", "\"fileSize\": 1.5"), "face.fileSize"},
        {Edited(std::string(64, 'c'), std::string(63, 'c')), "face.fileSha256"},
        {Edited(std::string(64, 'c'), std::string(64, 'C')), "face.fileSha256"},
        {Edited("\"file\": \"ukai.ttc\"", "\"file\": null"), "null"},
        {Edited("\"index\": 2", "\"index\": 65536"), "face.index"},
        {Edited("\"chosenAs\": \"family\"", "\"chosenAs\": \"path\""), "face.chosenAs"},
        {Edited("\"size\": 30", "\"size\": 7"), "fitting.size"},
        {Edited("\"size\": 30", "\"size\": 99999999999999999999"), "fitting.size"},
        {Edited("\"offset\": -2", "\"offset\": -40"), "fitting.offset"},
        {Edited("\"placement\": \"left\"", "\"placement\": \"right\""), "fitting.placement"},
        {Edited("\"bold\": true", "\"bold\": 1"), "fitting.bold"},
        {Edited("\"levels\": 17", "\"levels\": 16"), "fitting.levels"},
        {Edited("\"punctuation\": \"centred\"", "\"punctuation\": \"centered\""),
         "fitting.punctuation"},
        {Edited("\"hinting\": \"light\"", "\"hinting\": \"full\""), "fitting.hinting"},
        {Edited("\"standIn\": true", "\"standIn\": false"), "后备字体"},
        {Edited("\"charset\": \"simplified\"", "\"charset\": \"both\""), "charset"},
        {Edited("\"fontEntrySha256\": \"" + std::string(64, '3') + "\"",
                "\"fontEntrySha256\": null"),
         "fontEntrySha256"},
        {Edited("\"charListSha256\"", "\"charListSHA256\""), "charListSHA256"},
        {Edited("\"fontEntrySha256\"", "\"extra\": 1, \"fontEntrySha256\""), "extra"},
        {"{\"format\": 1}" + std::string(RECIPE_MAX_BYTES, ' '), "太大"},
    };
    for (const auto& c : cases) {
        Recipe recipe = SampleRecipe();
        // A marker that differs from the "1.0.0" in the edited texts, so a reader that stored the
        // version before finding the fault would be noticed.
        recipe.strToolVersion = "untouched";
        Status status = RecipeFromJson(c.text, recipe);
        EXPECT_EQ(status.kind(), ErrorKind::kCorrupt) << c.text;
        EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message() << "\n"
                                                                      << c.text;
        EXPECT_EQ(recipe.strToolVersion, "untouched") << "a refused recipe changed the output";
    }
}
