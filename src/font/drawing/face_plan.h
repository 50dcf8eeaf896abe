// Which face draws each list position: the chosen face where it has the
// character, else the chosen face with an equivalent code point where it has
// one (glyph_equivalents.h), else the first stand-in face that has the
// character, else none. Decided once, before drawing, by the rasteriser and
// by the window's coverage note alike, so that what the player is told is
// what the job will draw. The note loads every glyph of the chosen face to
// find damaged ones ahead; the rasteriser plans by glyph index, on one
// thread, and finds them as it draws, on all of its threads: a glyph that
// cannot be loaded then goes where the note's plan put it, and one that
// loads but fails when drawn is drawn with the next face, as if it were
// missing; its report counts both so (glyph_sheets.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "font/drawing/glyph_equivalents.h"
#include "font/drawing/glyph_render_options.h"
#include "support/status.h"

constexpr std::uint16_t NO_FACE = 0xFFFF;

struct PositionPlan {
    std::uint16_t nFace = NO_FACE;  // index in the glyph source
    std::uint32_t nGlyph = 0;
    // Set when the glyph is the chosen face's for this equivalent of the
    // position's character, which the face lacks.
    const GlyphEquivalent* pEquivalent = nullptr;
};

// How far the plan looks at the chosen face's glyphs. Loading each glyph
// finds damaged glyph data before anything is drawn, for a note that says
// ahead what a job will draw; the drawing itself goes by the glyph indices
// alone, since a glyph that then fails to load falls, when drawn, to what
// the loading plan would have given it (glyph_sheets.cpp).
enum class GlyphCheck {
    kLoadEach,
    kIndexOnly,
};

// Finds the chosen face (by file and index, or by family name) and opens
// it as face 0 of `source`; `chosen` tells where it was found.
Status OpenChosenFace(const GlyphRenderOptions& options, CGlyphSource& source,
                      FaceLocation& chosen);

// Opens the chosen face once and lets it go: a face file that cannot be
// opened as a font (a FIFO, a folder, a damaged file) is refused at once.
Status CheckFontFile(const GlyphRenderOptions& options);

// With the chosen face open as face 0 of `source`, decides every position's
// face and glyph, adding the stand-in faces used to `source` (in the order
// of report.aFaces). Equivalents are looked for in the chosen face alone,
// with or without stand-in faces. Fills the face counts of `report`
// (aFaces, nChosenLacks, aEquivalents, nEmpty, aEmptyUnits). Code units up
// to 0x20 are never drawn. Equivalents and stand-in faces are always
// loaded before they are taken; `check` says whether the chosen face's own
// glyphs are too.
Status PlanPositions(const GlyphRenderOptions& options, const FaceLocation& chosen,
                     const std::vector<char16_t>& units, CGlyphSource& source,
                     std::vector<PositionPlan>& plan, GlyphCoverageReport& report,
                     GlyphCheck check = GlyphCheck::kLoadEach);

// The first equivalent of `unit` whose code point `face` has and can load,
// with its glyph; nullptr (and glyph 0) when none.
const GlyphEquivalent* EquivalentInFace(CGlyphSource& source, std::size_t face, char16_t unit,
                                        std::uint32_t& glyph);

// A glyph that loads but fails when drawn falls to the faces after its own
// in `faces`; where the plan gave no stand-in face that fontconfig would
// pick for the chosen face's own characters, that first stand-in is
// appended to `faces` (and opened in `source`), so that a damaged face whose
// every character was found still has one to fall to. Nothing is added
// without fallback or when no stand-in opens.
Status AddDrawingStandIn(const GlyphRenderOptions& options, const FaceLocation& chosen,
                         const std::vector<char16_t>& units, const std::vector<PositionPlan>& plan,
                         CGlyphSource& source, std::vector<FaceLocation>& faces);

// Fills the face counts of `report` from the face that draws each position
// (NO_FACE: none): aFaces (the chosen face, then each of `faces` that draws
// at least one position, in that order), nChosenLacks, aLackingPositions,
// aEquivalents, aFallbackPositions, nEmpty, aEmptyPositions, aEmptyUnits.
void CountPositionFaces(const std::vector<char16_t>& units, const std::vector<PositionPlan>& plan,
                        const std::vector<FaceLocation>& faces, GlyphCoverageReport& report);
