// How well a chosen face covers the game's character lists, worked out before
// anything is saved, so that a player sees which characters another face
// will fill in (or leave empty) while a different choice is still possible.
// Both lists are measured: which one the job draws is asked only later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/drawing/glyph_equivalents.h"

// A character of one of the game's lists that the chosen face has no glyph for.
struct LackingCharacter {
    bool bTraditional = true;     // of the traditional list, else the simplified one
    std::uint32_t nPosition = 0;  // its place in that list
    char16_t cUnit = 0;
    // Set when the face draws it all the same, from this equivalent.
    const GlyphEquivalent* pEquivalent = nullptr;
    bool operator==(const LackingCharacter&) const = default;
};

struct FaceCoverageSummary {
    bool bFaceFound = false;  // the name leads to a face file
    bool bReadable = false;   // and FreeType can open it
    bool bNoStandIn = false;  // measured without any stand-in face
    struct ListGaps {
        std::uint32_t nListPositions = 0;
        std::uint32_t nLacking = 0;     // positions the face has no glyph for
        std::uint32_t nEquivalent = 0;  // of those, positions it draws from an equivalent
        std::uint32_t nEmpty = 0;       // of those, positions no face can draw
    };
    ListGaps traditional;
    ListGaps simplified;
    struct Filler {
        std::string strFamily;
        std::uint32_t nPositions = 0;  // of the traditional list
    };
    // Stand-in faces that fill gaps of either list, in the order the job uses them.
    std::vector<Filler> aFillers;
    // Every position of either list the face lacks, the traditional list's first.
    std::vector<LackingCharacter> aLacking;
};

struct FaceLocation;
struct GlyphRenderOptions;

// Measured against the traditional and the simplified list, with the
// stand-in faces `standIn` asks for (its bFallback and strFallbackFamily;
// the defaults: the system's choice).
FaceCoverageSummary MeasureFaceCoverage(const std::string& faceName);
FaceCoverageSummary MeasureFaceCoverage(const std::string& faceName,
                                        const GlyphRenderOptions& standIn);
// The same for a face of a font file (one that may not be installed).
FaceCoverageSummary MeasureFaceCoverage(const FaceLocation& face);
FaceCoverageSummary MeasureFaceCoverage(const FaceLocation& face,
                                        const GlyphRenderOptions& standIn);

// One or two plain sentences for the window, "" when there is nothing to say.
std::string CoverageNote(const FaceCoverageSummary& summary);

// The face's name for the window: drawn bold or not, and the faces that fill its gaps.
std::string FaceLine(const std::string& face, bool bold, const std::vector<std::string>& fillers);

// The lacking characters as a plain list, one a line: the list, then the
// line `fonts --missing` prints (position, code point, the character, and
// what one drawn from an equivalent is drawn as).
std::string LackingCharactersText(const std::vector<LackingCharacter>& lacking);
