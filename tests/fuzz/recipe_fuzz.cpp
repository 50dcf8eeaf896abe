// Fuzzes the recipe reader, between a recipe file a player was given (or a
// font pack carries) and the settings a job draws with.
//
// Checked: nothing reads out of bounds (the sanitizers); a recipe that is
// accepted holds only values inside their ranges (a face file's name
// without a folder, hashes in their one form), and what the writer makes of
// it reads back as the same recipe, so nothing accepted is lost on the way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font/drawing/sheet_geometry.h"
#include "job/recipe.h"
#include "support/sha256.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "recipe_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recipe recipe;
    if (!RecipeFromJson(text, recipe).ok()) return 0;
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    Check(recipe.nFormat == RECIPE_FORMAT_VERSION, "a format it does not know accepted");
    Check(recipe.fit.nFaceSize >= MIN_FACE_SIZE && recipe.fit.nFaceSize <= MaxFaceSize(cell),
          "a face size out of range accepted");
    Check(recipe.fit.nBaselineOffset >= -MaxBaselineOffset(cell) &&
              recipe.fit.nBaselineOffset <= MaxBaselineOffset(cell),
          "an offset out of range accepted");
    Check(IsGreyLevelCount(recipe.fit.nGreyLevels), "a grey level count out of range accepted");
    Check(!recipe.face.strFamily.empty(), "a recipe without a family accepted");
    Check(recipe.face.strFileName.find_first_of("/\\") == std::string::npos,
          "a face file name with a folder accepted");
    Check(!recipe.face.HasFile() || IsSha256Hex(recipe.face.strFileSha256),
          "a face file without its hash accepted");
    Check(IsSha256Hex(recipe.strCharListSha256) && IsSha256Hex(recipe.strOriginalFontSha256) &&
              IsSha256Hex(recipe.strFontEntrySha256),
          "a hash not in its form accepted");
    Check(recipe.bFallback || recipe.strFallbackFamily.empty(),
          "a stand-in family with the stand-in off accepted");
    Recipe again;
    Check(RecipeFromJson(RecipeToJson(recipe), again).ok(), "what the writer made is refused");
    Check(again == recipe, "what the writer made reads back otherwise");
    return 0;
}
