// Glyph images of one or more faces at one cell height: the stand-in for the
// platform's font and glyph-outline calls. Backed by FreeType. One object
// belongs to one thread: FreeType objects are never shared between threads,
// so every drawing thread opens its own; the face files' bytes are read once
// for the process, from a mapping all of them share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "font/typeface/face_lookup.h"
#include "support/status.h"

// How outlines are fitted to the pixel grid.
enum class HintingMode {
    Native,      // the face's own instructions; FreeType's auto-hinter where it has none
    AutoHinter,  // FreeType's auto-hinter for every face
    Light,       // auto-hinter, vertical direction only (keeps the glyph shapes)
    None,        // outlines as designed, no fitting
};

// At 32-pixel cells the auto-hinter gives the crispest strokes of the four on
// the Kai, Ming and Hei faces compared (tools/hinting_compare.cpp): stems and
// horizontal strokes sit on whole pixels, dense characters keep their strokes
// apart. The faces' own instructions, where a CJK face has any, fit less
// well, and unhinted outlines come out grey and blurred.
constexpr HintingMode DEFAULT_HINTING = HintingMode::AutoHinter;

// "native", "auto", "light", "none".
const char* HintingModeName(HintingMode mode);
bool ParseHintingMode(const std::string& text, HintingMode& mode);

// A rendered glyph, valid until the next Render call on the same source.
struct GlyphImage {
    const std::uint8_t* pTopRow = nullptr;
    std::ptrdiff_t nPitch = 0;  // bytes from one row to the row below it
    std::uint32_t nWidth = 0;   // black box, in pixels
    std::uint32_t nHeight = 0;
    int nLeft = 0;       // from the pen position to the box's left edge
    int nTop = 0;        // from the baseline up to the box's top edge
    int nAdvance = 0;    // from this pen position to the next, in whole pixels
    bool bMono = false;  // one bit per pixel, most significant bit leftmost; else one byte of
                         // coverage 0..255
};

class CGlyphSource {
  public:
    CGlyphSource();
    ~CGlyphSource();
    CGlyphSource(const CGlyphSource&) = delete;
    CGlyphSource& operator=(const CGlyphSource&) = delete;

    // Starts FreeType for this source; faces are added afterwards. `mono`
    // selects one-bit images, otherwise 256-level coverage. `bold` draws
    // every face bold: a face whose own style is bold as it is, any other
    // with its outlines emboldened (wider by about a 24th of the em, in
    // whole pixels, so that hinted stems stay sharp; the advance grows by
    // as much). `greyLevels` (5, 17 or 65) is how many coverage levels the
    // glyph drawing keeps: FreeType's coverage has 256 and is rounded when
    // drawn, the platform's own bitmaps are asked for in that many.
    Status Open(int cellHeight, HintingMode mode, bool mono, bool bold = false, int greyLevels = 5);

    // Opens a face and scales it so that its ascent plus descent (OS/2
    // Windows metrics, else the horizontal header's) is the cell height in
    // pixels, as the platform's positive font height means. Faces are
    // numbered in the order they are added.
    Status AddFace(const FaceLocation& face);
    void RemoveLastFace();
    std::size_t FaceCount() const;

    // The scaled ascent of a face, rounded: from the cell's top to the baseline.
    int Ascent(std::size_t face) const;
    // The family name the face file itself gives.
    std::string FamilyName(std::size_t face) const;
    // The face's glyph for a character, 0 when it has none.
    std::uint32_t GlyphIndex(std::size_t face, char32_t c) const;

    // Whether a face's glyph can be read at all: damaged glyph data makes a
    // glyph count as missing, so that a stand-in face draws it. Cheaper than
    // Render (the outline is neither scaled nor hinted).
    bool CanLoad(std::size_t face, std::uint32_t glyphIndex);

    // Renders one glyph of a face. False when FreeType cannot load or render
    // it, or when its outline reaches more than a pixel outside the face's
    // own bounding box (damaged glyph data); an empty glyph (a space) gives
    // true with a 0 x 0 box.
    bool Render(std::size_t face, std::uint32_t glyphIndex, GlyphImage& out);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// How many of `units` (code units above 0x20) `face` has no glyph for.
Status CountLackingUnits(const FaceLocation& face, const std::vector<char16_t>& units,
                         std::uint32_t& lacking);

// The outline faces in the font file at `path` (a .ttc holds several), each
// with its index and family name. Fails with kNotFound when the file cannot
// be opened as a font, kRefused when it holds no outline face (bitmap faces
// cannot be drawn at the game's sizes).
Status OutlineFacesInFile(const std::string& path, std::vector<FaceLocation>& faces);
