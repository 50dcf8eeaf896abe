/*
 * Resolves a recipe's face and copies the recipe's settings into the values the window's controls
 * take. The result is built in a local and moved into `out` last, so a refused recipe leaves `out`
 * as it was. The face's own warning and the character list's are joined with a line break when
 * both are there.
 */
#include "app/model/recipe_choice.h"

#include "app/model/face_picker.h"
#include "job/recipe_face.h"

Status RecipeToChoice(const Recipe& recipe, RecipeChoice& out) {
    RecipeFaceFound found;
    TK_RETURN_IF_ERROR(FindRecipeFace(recipe, "", -1, found));
    RecipeChoice choice;
    choice.face.font.nSizeTenths = DIALOG_START_POINTS * 10;
    choice.face.font.nWeight = recipe.fit.bBold ? FACE_PICKER_BOLD_WEIGHT : 400;
    choice.face.font.strFamily = recipe.face.strFamily;
    // Either the file or the name is set, not both: RecallLastSave refuses a record that holds
    // both.
    if (!found.strFontFile.empty()) {
        choice.face.file = FontFileFace{found.strFontFile, found.nFaceIndex};
        choice.fitting.strFontFile = found.strFontFile;
        choice.fitting.nFaceIndex = found.nFaceIndex;
    } else {
        choice.fitting.strFaceName = found.strFaceName;
    }
    choice.fitting.fit = recipe.fit;
    choice.fitting.bAutoFit = false;
    choice.fitting.eHinting = recipe.eHinting;
    choice.fitting.bFallback = recipe.bFallback;
    choice.fitting.strFallbackFamily = recipe.bFallback ? recipe.strFallbackFamily : std::string();
    choice.bSimplified = recipe.bSimplified;
    choice.strWarning = found.strWarning;
    const std::string list = CharListWarning(recipe);
    if (!list.empty()) choice.strWarning += (choice.strWarning.empty() ? "" : "\n") + list;
    out = std::move(choice);
    return Status::Success();
}

std::string WithValue(const char* format, const std::string& value) {
    std::string text = format;
    // Just the first %s is replaced; a format without one comes back unchanged.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}
