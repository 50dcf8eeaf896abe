// What the rasteriser is asked to draw with (face, fallback, fitting) and
// what it reports back about the faces it used and how the glyphs fitted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font/drawing/glyph_fit.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"

struct GlyphRenderOptions {
    // The face: by family name, or by font file and face index when
    // strFontFile is given.
    std::string strFaceName;
    std::string strFontFile;
    int nFaceIndex = 0;
    HintingMode eHinting = DEFAULT_HINTING;
    // Characters the face lacks are drawn with another face that has them:
    // strFallbackFamily when given, else fontconfig's choices for the face.
    bool bFallback = true;
    std::string strFallbackFamily;
    // Size and place of the face inside the fixed cells.
    GlyphFit fit;
    // Sheets (by index) that go into a texture with one bit of alpha (DXT1):
    // drawn in five grey levels whatever fit.nGreyLevels, so that their one
    // bit comes out exactly as with five. Empty: none.
    std::function<bool(std::uint32_t sheetIndex)> isOneBitSheet;
    unsigned nThreads = 0;  // 0: one per core
    // Sheets written so far out of all sheets. Called from any drawing
    // thread, never from two at once.
    std::function<void(std::uint32_t done, std::uint32_t total)> onProgress;
};

struct FaceCoverage {
    FaceLocation face;
    std::uint32_t nPositions = 0;  // list positions drawn with this face
};

struct GlyphCoverageReport {
    std::uint32_t nListPositions = 0;
    std::uint32_t nSheets = 0;
    // The chosen face first, then each fallback face that drew something.
    std::vector<FaceCoverage> aFaces;
    // Positions above 0x20 that the chosen face has no glyph for.
    std::uint32_t nChosenLacks = 0;
    // Positions above 0x20 that no face could draw; their cells stay empty.
    std::uint32_t nEmpty = 0;
    // Distinct code units behind nEmpty, in list order (at most 64 kept).
    std::vector<char16_t> aEmptyUnits;
    // Every position the chosen face lacks, in list order; of those, the ones
    // a stand-in face drew and the ones left empty.
    std::vector<std::uint32_t> aLackingPositions;
    std::vector<std::uint32_t> aFallbackPositions;
    std::vector<std::uint32_t> aEmptyPositions;
    // Positions whose planned glyph loaded but failed when drawn, in list
    // order. Each was drawn by the next face that renders its character or,
    // where none did, left empty: the counts above already hold them as
    // drawn (a failed glyph of the chosen face counts as lacking in it).
    std::uint32_t nRenderFailures = 0;
    std::vector<std::uint32_t> aRenderFailedPositions;
    // How the drawn glyphs sit in their cells.
    FitReport fit;
};
