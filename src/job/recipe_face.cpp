/*
 * Turns a recipe back into what drawing needs: a face, the glyph options, and warnings where the
 * result may differ from the recipe's font. A font file given by the caller skips the lookup;
 * otherwise the family is looked up with the recipe's boldness and script, and comes back either
 * as a file with an index or as a family name. On both paths the file's hash is then held against
 * the recipe's, and a mismatch fills the warning while the status stays a success.
 */
#include "job/recipe_face.h"

#include "font/typeface/face_lookup.h"
#include "support/resources.h"
#include "support/sha256.h"
#include "support/texts.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The warning for drawing with `file` in place of the recipe's face file.
std::string CompareWithRecipe(const Recipe& recipe, const std::string& file) {
    // Without a file in the recipe there is no hash to compare with, so even a file the player
    // gave brings no warning.
    if (!recipe.face.HasFile()) return {};
    if (file.empty())
        return "无法核对字体“" + KeptValue(recipe.face.strFamily) + "”是不是配方所用的字体文件 " +
               KeptValue(recipe.face.strFileName) + "，做出的字库可能与配方的不同";
    Sha256Digest digest;
    std::uint64_t size = 0;
    if (!Sha256OfFile(file, digest, size).ok()) return {};  // drawing says what is wrong
    // Only the content decides: a renamed copy of the same file passes.
    if (Sha256Hex(digest) == recipe.face.strFileSha256) return {};
    return "字体文件 " + file + " 与配方所用的 " + recipe.face.strFileName +
           " 不是同一个文件（SHA-256 不同），做出的字库可能与配方的不同";
}

}  // namespace

Status FindRecipeFace(const Recipe& recipe, const std::string& fontFile, int faceIndex,
                      RecipeFaceFound& out) {
    out = RecipeFaceFound();
    if (!fontFile.empty()) {
        out.strFontFile = fontFile;
        // Zero is a real index, so only a negative one falls back to the recipe's.
        out.nFaceIndex = faceIndex >= 0 ? faceIndex : recipe.face.nIndex;
        out.strWarning = CompareWithRecipe(recipe, fontFile);
        return Status::Success();
    }
    FaceLocation found;
    Status lookup =
        FindFaceByName(recipe.face.strFamily, found, recipe.fit.bBold,
                       recipe.bSimplified ? ListScript::kSimplified : ListScript::kTraditional);
    if (!lookup.ok()) {
        const std::string family = "找不到配方所用的字体“" + KeptValue(recipe.face.strFamily);
        if (!recipe.face.HasFile())
            return Status::Fail(ErrorKind::kNotFound, family + "”。请安装这个字体");
        return Status::Fail(ErrorKind::kNotFound, family + "”（字体文件 " +
                                                      KeptValue(recipe.face.strFileName) +
                                                      "）。请安装这个字体，或指定该字体文件");
    }
    if (recipe.face.bChosenAsFile && !found.strFile.empty()) {
        // The recipe drew the file's face itself (a bold style emboldened,
        // not looked up): so is this one.
        out.strFontFile = found.strFile;
        // An index only has meaning inside its own file: with index 2 recorded for a.ttc, a found
        // a.ttc is drawn with face 2, but a found b.ttc with the index the lookup gave.
        out.nFaceIndex = FileNameOf(found.strFile) == recipe.face.strFileName ? recipe.face.nIndex
                                                                              : found.nIndex;
    } else {
        out.strFaceName = recipe.face.strFamily;
    }
    out.strWarning = CompareWithRecipe(recipe, found.strFile);
    return Status::Success();
}

std::string CharListWarning(const Recipe& recipe) {
    std::optional<ByteSpan> list =
        FindEmbeddedResource(recipe.bSimplified ? IDR_CHARS_SIMPLIFIED : IDR_CHARS_TRADITIONAL);
    // If the built-in list cannot be found, nothing is compared and no warning is given.
    if (!list || Sha256HexOf(*list) == recipe.strCharListSha256) return {};
    return "本程序的字表与配方所用的不同（配方来自另一个版本），做出的字库可能与配方的不同";
}

void ApplyRecipeSettings(const Recipe& recipe, GlyphRenderOptions& glyphs) {
    glyphs.fit = recipe.fit;
    glyphs.eHinting = recipe.eHinting;
    glyphs.bFallback = recipe.bFallback;
    glyphs.strFallbackFamily = recipe.bFallback ? recipe.strFallbackFamily : std::string();
    glyphs.eListScript = recipe.bSimplified ? ListScript::kSimplified : ListScript::kTraditional;
}
