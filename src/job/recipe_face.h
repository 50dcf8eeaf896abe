// Finding the face a recipe names, to make its font again: the installed
// family (or a font file the player gives in its place), checked against the
// file the recipe was made with. A face that cannot be found is refused
// with the family and file to look for; a file that is not the recipe's is
// used with a warning that the font may come out otherwise.
#pragma once

#include <string>

#include "font/drawing/glyph_render_options.h"
#include "job/recipe.h"
#include "support/status.h"

struct RecipeFaceFound {
    // Set on success: the face to draw with, by family or by file.
    std::string strFaceName;
    std::string strFontFile;
    int nFaceIndex = 0;
    // Why the font may come out otherwise (simplified characters); "" when
    // the face file is the recipe's, or nothing could be compared.
    std::string strWarning;
};

// `fontFile` (and `faceIndex`, -1 for the recipe's): a file given in place of
// the recipe's face; "" to look the family up.
Status FindRecipeFace(const Recipe& recipe, const std::string& fontFile, int faceIndex,
                      RecipeFaceFound& out);

// The warning for a character list that is not the one the recipe was
// drawn from (another version's list), "" otherwise.
std::string CharListWarning(const Recipe& recipe);

// The recipe's settings (face aside) as the rasteriser's options.
void ApplyRecipeSettings(const Recipe& recipe, GlyphRenderOptions& glyphs);
