// A recipe: what a successful save was made of, as a small JSON document,
// so that the same font can be made again (after a game update, on another
// day, by another player with the same face file). It names the face by
// family and file (with the file's size and SHA-256, so that a different
// file of the same name is noticed), every fitting and drawing setting, the
// character list, and the game's original font entry it was drawn for.
//
// The reader is strict: anything that is not a whole recipe of a format it
// knows, with every value of its type and inside its range, is refused with
// the reason; it never reads outside the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "font/drawing/glyph_fit.h"
#include "font/typeface/glyph_source.h"
#include "support/status.h"

// The format this version writes and the only one it reads.
constexpr int RECIPE_FORMAT_VERSION = 1;
// A recipe is a few hundred bytes; anything far larger is not one.
constexpr std::size_t RECIPE_MAX_BYTES = 64 * 1024;

struct RecipeFace {
    std::string strFamily;  // the family the face goes by
    // The font file's name without its folder, its size and SHA-256
    // (64 lower-case hex digits); all empty or zero where the platform knows
    // an installed face by its family alone (GDI).
    std::string strFileName;
    std::uint64_t nFileSize = 0;
    std::string strFileSha256;
    int nIndex = 0;  // the face inside a collection
    // The player chose the file itself rather than an installed family.
    bool bChosenAsFile = false;
    bool HasFile() const { return !strFileName.empty(); }
    bool operator==(const RecipeFace&) const = default;
};

struct Recipe {
    int nFormat = RECIPE_FORMAT_VERSION;
    std::string strToolVersion;
    RecipeFace face;
    GlyphFit fit;
    HintingMode eHinting = DEFAULT_HINTING;
    // The stand-in face: the platform's choice when strFallbackFamily is "",
    // that family when given, none when bFallback is off.
    bool bFallback = true;
    std::string strFallbackFamily;
    bool bSimplified = false;
    std::string strCharListSha256;
    // The game's original font entry (its stored bytes) the save replaced,
    // and the font entry the save wrote.
    std::string strOriginalFontSha256;
    std::string strFontEntrySha256;

    bool operator==(const Recipe& other) const;
};

// The recipe as JSON text (UTF-8, ending in a line break).
std::string RecipeToJson(const Recipe& recipe);
// kCorrupt, with the reason in the system's words, for anything but a
// whole recipe; `recipe` is left as it was then.
Status RecipeFromJson(std::string_view text, Recipe& recipe);

// The version of the program that writes recipes.
const char* RecipeToolVersion();
