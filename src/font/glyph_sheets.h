// The glyph rasteriser: draws every position of a character list into glyph
// sheets, one cell per position, white glyphs with their coverage in the
// alpha channel, and writes each sheet as "00001050.data_<n>.bmp".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "font/face_lookup.h"
#include "font/glyph_blit.h"
#include "font/glyph_source.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr std::uint32_t GLYPHS_PER_SHEET = 512;
constexpr std::uint32_t MAX_LIST_UNITS = 32768;
// From this sheet index on every sheet is LARGE_SHEET_SIDE pixels square.
constexpr std::uint32_t FIRST_SQUARE_SHEET_INDEX = 29;
constexpr std::uint32_t LARGE_SHEET_SIDE = 512;

constexpr std::int32_t DEFAULT_FONT_HEIGHT = 32;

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
    // Moves every glyph down (positive) or up, in pixels.
    int nBaselineOffset = 0;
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
    // Positions whose glyph exists but FreeType could not load or render.
    std::uint32_t nRenderFailures = 0;
};

// Where sheets and cells lie for given parameters.
struct SheetLayout {
    std::uint32_t nSheetWidth = 0;
    std::uint32_t nSheetHeight = 0;
    std::uint32_t nPitch = 0;  // font height + cell spacing
    std::uint32_t nSpacing = 0;

    std::uint32_t Width(std::uint32_t sheetIndex) const;
    std::uint32_t Height(std::uint32_t sheetIndex) const;
    std::uint32_t Columns(std::uint32_t sheetIndex) const;
    // Top-left corner of list position p's cell on its sheet (index p / 512).
    // It may lie outside the sheet (rows below the bottom edge).
    void CellOrigin(std::uint32_t position, std::uint64_t& x0, std::uint64_t& y0) const;
};

// The code units of a character list file: the bytes FF FE, then one
// little-endian code unit per position. Fails with "字库txt不是Unicode格式！"
// without the mark, and with "字库txt超过32768个字符！" when it holds more
// than MAX_LIST_UNITS units; a last odd byte (half a code unit) is ignored.
Status ReadCharacterList(ByteSpan bytes, std::vector<char16_t>& units);

// Draws the list at `listPath` into sheets written to `outFolder` (created
// when missing). Sheets 1 to ceil(count / 512) are written (sheet 1 for an
// empty list). Nothing is written when the list, the parameters or the face
// are refused. `report` tells which faces drew how many positions.
Status RenderGlyphSheets(const GlyphRenderOptions& options, const std::filesystem::path& listPath,
                         std::uint32_t sheetHeight, std::uint32_t cellSpacing,
                         std::int32_t outlineFormat, std::int32_t fontHeight,
                         std::uint32_t sheetWidth, const std::filesystem::path& outFolder,
                         GlyphCoverageReport& report);

// The same from a list already in memory (the list file's bytes).
Status RenderGlyphSheetsFromList(const GlyphRenderOptions& options, ByteSpan list,
                                 std::uint32_t sheetHeight, std::uint32_t cellSpacing,
                                 std::int32_t outlineFormat, std::int32_t fontHeight,
                                 std::uint32_t sheetWidth, const std::filesystem::path& outFolder,
                                 GlyphCoverageReport& report);
