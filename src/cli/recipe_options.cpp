/*
 * Settles the job's options from a saved recipe and the command line: an option present among the
 * parsed arguments keeps its value and the rest take the recipe's. Only then is the face searched
 * for, so that the search sees the settled weight and character list. Once the job is done, the
 * recipe kept in the game folder is compared with the requested one by its hashes.
 */
#include "cli/recipe_options.h"

#include "archive/file_ops.h"
#include "job/recipe_face.h"
#include "job/recipe_file.h"

namespace {

// An option that the subcommand does not define counts as not given, because the lookup returns
// null for it instead of throwing.
bool Given(const CLI::App& sub, const char* name) {
    const CLI::Option* option = sub.get_option_no_throw(name);
    return option != nullptr && option->count() > 0;
}

void AddWarning(RecipeChoices& choices, const std::string& warning) {
    if (!warning.empty()) choices.strWarnings += warning + "\n";
}

}  // namespace

Status ApplyRecipe(const Recipe& recipe, const CLI::App& sub, FaceOptions& face,
                   std::string& charset, RecipeChoices& choices) {
    choices = RecipeChoices();
    if (!Given(sub, "--charset")) charset = recipe.bSimplified ? "simplified" : "traditional";
    // Auto-fit measures size and offset anew; the recipe's stand otherwise.
    if (!face.AutoFit()) {
        if (!Given(sub, "--face-size")) face.nFaceSize = recipe.fit.nFaceSize;
        if (!Given(sub, "--baseline-offset")) face.nBaselineOffset = recipe.fit.nBaselineOffset;
    }
    if (!Given(sub, "--placement")) face.strPlacement = GlyphPlacementName(recipe.fit.ePlacement);
    if (!Given(sub, "--bold")) face.bBold = recipe.fit.bBold;
    if (!Given(sub, "--levels")) face.nGreyLevels = recipe.fit.nGreyLevels;
    if (!Given(sub, "--punctuation"))
        face.strPunctuation = PunctuationPlacementName(recipe.fit.ePunctuation);
    if (!Given(sub, "--hinting")) face.strHinting = HintingModeName(recipe.eHinting);
    // The stand-in: either option given decides it whole.
    if (!Given(sub, "--no-fallback") && !Given(sub, "--fallback-font")) {
        face.bNoFallback = !recipe.bFallback;
        face.strFallbackFont = recipe.bFallback ? recipe.strFallbackFamily : std::string();
    }
    // With --font no search is made, and `choices` stays as empty as it was reset above.
    if (Given(sub, "--font")) return Status::Success();
    // The search works on a copy holding the settled weight and list, so a --bold or --charset
    // that overrides the recipe counts there too.
    Recipe drawn = recipe;
    drawn.fit.bBold = face.bBold;
    drawn.bSimplified = charset == "simplified";
    RecipeFaceFound found;
    TK_RETURN_IF_ERROR(FindRecipeFace(drawn, face.strFontFile,
                                      Given(sub, "--face-index") ? face.nFaceIndex : -1, found));
    if (found.strFontFile.empty()) {
        choices.strDefaultFace = found.strFaceName;
    } else {
        face.strFontFile = found.strFontFile;
        face.nFaceIndex = found.nFaceIndex;
    }
    AddWarning(choices, found.strWarning);
    // The warning concerns the recipe's own list, so it is left out when --charset switched to the
    // other one.
    if (drawn.bSimplified == recipe.bSimplified) AddWarning(choices, CharListWarning(recipe));
    return Status::Success();
}

std::string RecipeOutcomeLine(const Recipe& recipe, const std::string& gameFolder) {
    Recipe made;
    // Any failure to read the kept recipe gives the empty line, not just its absence.
    if (!ReadGameRecipe(gameFolder, made, SystemFileOps()).ok()) return {};
    if (made.strFontEntrySha256 == recipe.strFontEntrySha256)
        return "游戏字库与配方所记录的逐字节相同";
    // The entries differ from here on. A changed original font is told first, as it alone can
    // explain the difference.
    if (made.strOriginalFontSha256 != recipe.strOriginalFontSha256)
        return "游戏的原字库与配方所用的不同（游戏更新过），已按配方在现在的原字库上重做";
    return "游戏字库与配方所记录的不同（所用的字体或设置与配方不同）";
}
