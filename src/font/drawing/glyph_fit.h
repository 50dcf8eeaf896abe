// Fitting a face into the game's fixed cells: the player's settings (face
// size, baseline offset, horizontal placement), where each glyph goes inside
// its cell, and what that does to the glyphs' ink (the fit report). Works on
// glyph images from any glyph source, so every source is fitted alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/drawing/glyph_blit.h"
#include "font/typeface/glyph_source.h"
#include "support/status.h"

enum class GlyphPlacement {
    PenAtLeft,  // the pen at the cell's left edge, as the platform draws a line's first glyph
    Centred,    // the glyph's advance centred in the cell
};

// Centred: the Kai and Ming faces' advances fill the 32-pixel cell, so for
// them the two placements differ by at most a pixel; a Hei face whose
// advance is narrower than the cell (WenQuanYi Zen Hei: 25 of 32 pixels)
// sits flush left with the pen at the edge, with a gap on the right and some
// strokes reaching left of the pen, out of the cell.
constexpr GlyphPlacement DEFAULT_PLACEMENT = GlyphPlacement::Centred;

// "left", "centre".
const char* GlyphPlacementName(GlyphPlacement placement);
bool ParseGlyphPlacement(const std::string& text, GlyphPlacement& placement);

// How many grey levels a glyph's coverage is rounded to: the platform's
// GRAY2 bitmaps have 5 (0, 63, 126, 189, 252), GRAY4 17 and GRAY8 65.
constexpr int DEFAULT_GREY_LEVELS = 5;
// Whether n is one of the counts offered (5, 17, 65).
bool IsGreyLevelCount(int n);

// Full-width punctuation: as the face's character map draws it, or with its
// ink centred in the cell, as Taiwan writes it (the mainland puts several
// marks in a corner).
enum class PunctuationPlacement {
    AsDrawn,
    Centred,
};
constexpr PunctuationPlacement DEFAULT_PUNCTUATION = PunctuationPlacement::AsDrawn;

// "as-drawn", "centred".
const char* PunctuationPlacementName(PunctuationPlacement placement);
bool ParsePunctuationPlacement(const std::string& text, PunctuationPlacement& placement);

constexpr int DEFAULT_FACE_SIZE = 32;
constexpr int MIN_FACE_SIZE = 8;

struct GlyphFit {
    // The face's ascent plus descent in pixels, the platform's positive
    // font height (its "cell height"); the cell itself does not change.
    int nFaceSize = DEFAULT_FACE_SIZE;
    // Moves every glyph down (positive) or up, in pixels.
    int nBaselineOffset = 0;
    GlyphPlacement ePlacement = DEFAULT_PLACEMENT;
    // Drawn bold: with the face's own bold style where the family has one,
    // else with its outlines emboldened. Clipped to the cell like any glyph.
    bool bBold = false;
    // Grey levels of the drawn coverage (5, 17 or 65).
    int nGreyLevels = DEFAULT_GREY_LEVELS;
    PunctuationPlacement ePunctuation = DEFAULT_PUNCTUATION;
};

// Largest face size and baseline offset accepted for a cell of `cell` pixels.
int MaxFaceSize(int cell);
int MaxBaselineOffset(int cell);

// Refuses (ErrorKind::kRefused) a face size outside MIN_FACE_SIZE..MaxFaceSize
// or an offset beyond ±MaxBaselineOffset, in words a player understands.
Status CheckGlyphFit(const GlyphFit& fit, int cell);

// Pen position and baseline of a glyph, from its cell's top-left corner.
// The face's own cell (ascent + descent = face size) is centred vertically
// on the game's cell, so at the cell's own size the baseline lies `ascent`
// below the top, as the platform draws it.
struct CellPen {
    int nPenX = 0;
    int nBaselineY = 0;
};
CellPen PlaceGlyph(const GlyphFit& fit, int cell, int ascent, int advance);

// A glyph's ink (pixels with non-zero alpha) relative to its cell's top-left
// corner, before clipping: right and bottom exclusive.
struct GlyphInCell {
    bool bInk = false;
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    // How far the ink reaches out of the cell at most, in pixels (0: inside).
    int Overflow(int cell) const;
};
GlyphInCell MeasureGlyphInCell(const GlyphImage& glyph, const CoverageLevels& levels,
                               const CellPen& pen);

// Where a drawn glyph of the character `unit` goes in its cell: PlaceGlyph
// by its advance, with the advance centred whatever the placement when
// `asFullWidth` (a narrow glyph standing in for a full-width mark). Under
// PunctuationPlacement::Centred a mark of CentredPunctuationMarks() has its
// ink box centred in the cell instead, whatever the baseline offset, rounded
// alike for every mark (an odd leftover pixel goes to the right and below);
// it is clipped to the cell like any glyph.
CellPen PlaceGlyphImage(const GlyphFit& fit, int cell, int ascent, char32_t unit,
                        const GlyphImage& glyph, const CoverageLevels& levels, bool asFullWidth);

// The CJK ideographs (unified, extension A, compatibility): the characters
// whose size the automatic fit matches.
bool IsIdeograph(char32_t c);

struct FitReport {
    int nCell = 0;
    std::uint32_t nGlyphs = 0;  // glyphs with ink
    std::uint32_t nMedianInkWidth = 0;
    std::uint32_t nMedianInkHeight = 0;
    std::uint32_t nIdeographs = 0;  // of nGlyphs
    std::uint32_t nMedianIdeographWidth = 0;
    std::uint32_t nMedianIdeographHeight = 0;
    // Glyphs whose ink reaches each edge of the cell (or beyond it).
    std::uint32_t nTouchLeft = 0, nTouchTop = 0, nTouchRight = 0, nTouchBottom = 0;
    // Glyphs that lost ink to their cell's edges, and the most any lost.
    std::uint32_t nClipped = 0;
    std::uint32_t nMaxClip = 0;
    std::uint32_t nMaxIdeographClip = 0;
    // Ideographs: twice the median middle of the ink from the cell's top
    // (top + bottom), and how far their ink reaches out of each edge at most.
    int nMedianIdeographMiddle2 = 0;
    int nIdeographOverLeft = 0, nIdeographOverTop = 0, nIdeographOverRight = 0,
        nIdeographOverBottom = 0;
    // Every clipped glyph's list position, in list order.
    std::vector<std::uint32_t> aClippedPositions;
    // Code units of the first clipped glyphs, in list order (at most 16).
    std::vector<char16_t> aClippedUnits;
};

// Gathers glyphs' measurements, position by position, for a FitReport.
class FitTally {
  public:
    explicit FitTally(int cell = 0) : m_nCell(cell) {}
    void Add(std::uint32_t position, char16_t unit, const GlyphInCell& ink);
    // Glyphs of another tally (another thread's positions).
    void Merge(const FitTally& other);
    FitReport Finish() const;

  private:
    struct Entry {
        std::uint32_t nPosition;
        char16_t nUnit;
        GlyphInCell ink;
    };
    int m_nCell;
    std::vector<Entry> m_aEntries;
};

// The report's lines in the player's words, for the command line and logs.
std::vector<std::string> FitReportLines(const FitReport& report, const GlyphFit& fit);
// One line for the window.
std::string FitReportSummary(const FitReport& report);
