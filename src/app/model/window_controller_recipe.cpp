// The window's recipe commands and the offer after a game update: the
// controller's part that reads and writes recipes.
#include "app/model/recipe_choice.h"
#include "app/model/window_controller.h"
#include "job/output_guard.h"
#include "job/recipe_file.h"
#include "support/texts.h"

void CWindowController::OnExportRecipe() {
    if (m_pJob || !m_model.ButtonsEnabled()) return;
    const std::string& folder = m_model.Settings().strGameFolder;
    Recipe recipe;
    Status read = ReadGameRecipe(folder, recipe, m_ops);
    if (!read.ok()) {
        Show(WindowMessage{
            read.message(), read.kind() == ErrorKind::kNotFound ? NOTICE_CAPTION : ERROR_CAPTION,
            read.kind() == ErrorKind::kNotFound ? MessageKind::kNotice : MessageKind::kError});
        return;
    }
    std::optional<std::string> path = m_port.ChooseRecipeFile(true, RECIPE_SUGGESTED_NAME);
    if (!path) return;
    // Written anew from what was read: only a recipe that reads whole goes out.
    const std::string text = RecipeToJson(recipe);
    // Never over the game's data, nor any name the tool keeps for itself there.
    Status refused = RefuseGameDataAsOutput(*path, folder);
    if (!refused.ok()) {
        Show(WindowMessage{refused.message(), ERROR_CAPTION, MessageKind::kError});
        return;
    }
    Status written = m_ops.WriteFile(
        *path, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (written.ok()) written = m_ops.SyncFile(*path);
    if (!written.ok()) {
        // Half a recipe would make another font: what was written goes.
        (void)m_ops.Remove(*path);
        Show(WindowMessage{written.message(), ERROR_CAPTION, MessageKind::kError});
        return;
    }
    Show(WindowMessage{WithValue(RECIPE_EXPORTED_FORMAT, *path), NOTICE_CAPTION,
                       MessageKind::kNotice});
}

void CWindowController::OnImportRecipe() {
    if (m_pJob || !m_model.ButtonsEnabled()) return;
    std::optional<std::string> path = m_port.ChooseRecipeFile(false, "");
    if (!path) return;
    Recipe recipe;
    Status read = ReadRecipeFile(*path, recipe);
    if (!read.ok()) {
        Show(WindowMessage{read.message(), ERROR_CAPTION, MessageKind::kError});
        return;
    }
    bool simplified = false;
    if (!TakeRecipe(recipe, simplified)) return;
    m_importedSimplified = simplified;
    Show(WindowMessage{RECIPE_IMPORTED, NOTICE_CAPTION, MessageKind::kNotice});
}

bool CWindowController::TakeRecipe(const Recipe& recipe, bool& simplified) {
    RecipeChoice choice;
    Status found = RecipeToChoice(recipe, choice);
    if (!found.ok()) {
        Show(WindowMessage{found.message(), ERROR_CAPTION, MessageKind::kError});
        return false;
    }
    ApplyFace(choice.face, choice.fitting);
    simplified = choice.bSimplified;
    if (!choice.strWarning.empty())
        Show(WindowMessage{choice.strWarning, NOTICE_CAPTION, MessageKind::kNotice});
    return true;
}

void CWindowController::OfferRecipeAgain() {
    if (!m_recipeAgain || m_pJob) return;
    const Recipe recipe = std::move(*m_recipeAgain);
    m_recipeAgain.reset();
    const char* format = m_eRecipeAgain == RecipeAfterUpdate::kOriginalAgain
                             ? RECIPE_AGAIN_ORIGINAL_FORMAT
                             : RECIPE_AGAIN_NEW_FORMAT;
    if (!m_port.AskYesNo(WithValue(format, KeptValue(recipe.face.strFamily)), RECIPE_AGAIN_CAPTION))
        return;
    bool simplified = false;
    if (!TakeRecipe(recipe, simplified)) return;
    // One click: the list the recipe was drawn from is the answer to the
    // save's question.
    StartSave(simplified);
}
