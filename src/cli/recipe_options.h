// generate --recipe: the recipe's face and settings under the options given
// beside it (each option given wins over the recipe's value), and, once the
// job is done, whether the font came out as the recipe's.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/face_options.h"
#include "job/recipe.h"
#include "support/status.h"

struct RecipeChoices {
    std::string strDefaultFace;  // the family to draw with when no face option was given
    std::string strWarnings;     // lines to tell before the job starts (simplified)
};

// Fills each of `face`'s options and `charset` that `sub`'s command line did
// not give from `recipe`, and finds the recipe's face unless --font or
// --font-file was given (refused when it is not there).
Status ApplyRecipe(const Recipe& recipe, const CLI::App& sub, FaceOptions& face,
                   std::string& charset, RecipeChoices& choices);

// After the job: the line telling whether the game's font entry is byte for
// byte the one the recipe was taken from (simplified); "" when the game
// folder kept no recipe of this save.
std::string RecipeOutcomeLine(const Recipe& recipe, const std::string& gameFolder);
