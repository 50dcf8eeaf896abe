// After the game's own update: whether the font of the game folder's recipe
// has gone from the game, so that the window can offer to make it again.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "job/recipe.h"

enum class RecipeAfterUpdate {
    kNone,           // the recipe's font is there, or the game was never updated under it
    kOriginalAgain,  // the update put the original font back over the recipe's
    kNewOriginal,    // the update brought a font of its own (a new version's original)
};

// What the game folder's font entry is next to `recipe` (its last save's).
// Only a change Typekiln did not make counts: a restore is the player's own
// undo, not an update.
RecipeAfterUpdate FontAfterGameUpdate(const std::string& gameFolder, const Recipe& recipe,
                                      FileOps& ops);
