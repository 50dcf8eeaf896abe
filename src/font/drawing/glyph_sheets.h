// The glyph rasteriser: draws every position of a character list into glyph
// sheets, one cell per position, white glyphs with their coverage in the
// alpha channel, and writes each sheet as "00001050.data_<n>.bmp". The grid
// comes from the sheet geometry alone; the face is fitted into each cell
// (glyph_fit.h) and clipped to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "font/drawing/glyph_blit.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_render_options.h"
#include "font/drawing/sheet_geometry.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"
#include "support/bytes.h"
#include "support/file_io.h"
#include "support/status.h"

constexpr std::uint32_t MAX_LIST_UNITS = 32768;

// The code units of a character list file: the bytes FF FE, then one
// little-endian code unit per position. Fails with "字库txt不是Unicode格式！"
// without the mark, and with "字库txt超过32768个字符！" when it holds more
// than MAX_LIST_UNITS units; a last odd byte (half a code unit) is ignored.
Status ReadCharacterList(ByteSpan bytes, std::vector<char16_t>& units);

// Draws the list (the list file's bytes) into sheets written to `outFolder`
// (created when missing). Sheets 1 to ceil(count / 512) are written (sheet 1
// for an empty list). Nothing is written when the list, the geometry, the
// fitting or the face are refused. `report` tells which faces drew how many
// positions and how the glyphs fitted their cells.
Status RenderGlyphSheetsFromList(const GlyphRenderOptions& options, ByteSpan list,
                                 const SheetGeometry& geometry,
                                 const std::filesystem::path& outFolder,
                                 GlyphCoverageReport& report);
inline Status RenderGlyphSheetsFromList(const GlyphRenderOptions& options, ByteSpan list,
                                        const SheetGeometry& geometry, const std::string& outFolder,
                                        GlyphCoverageReport& report) {
    return RenderGlyphSheetsFromList(options, list, geometry, PathFromText(outFolder), report);
}

// A sheet just drawn, lent to the sink on the thread that drew it: sheet
// index (number - 1), size and pixels (rows top to bottom, 4 bytes each as
// in the sheet file). `nWorker` (below DrawingThreads(...)) tells the
// drawing thread, for whatever the sink keeps per thread.
struct DrawnSheet {
    std::uint32_t nIndex = 0;
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    ByteSpan pixels;
    unsigned nWorker = 0;
};
using SheetSink = std::function<Status(const DrawnSheet&)>;

// Drawing threads for a request of `threads` (0: one per core).
unsigned DrawingThreads(unsigned threads);

// Draws the list's sheets as RenderGlyphSheetsFromList does and hands each
// to `sink` instead of writing it; sheets are taken in order, one per
// drawing thread at a time. A sink's failure is the drawing's failure.
// Progress is reported after the sink has taken the sheet.
Status DrawGlyphSheets(const GlyphRenderOptions& options, ByteSpan list,
                       const SheetGeometry& geometry, const SheetSink& sink,
                       GlyphCoverageReport& report);

// Draws only `positions` of the list, each into its own cell image (side x
// side x 4 bytes, as on a sheet), exactly as the sheets would hold them.
// Faces are planned for these positions alone (a stand-in face is the one
// the sheets would take for the character, whatever else the list holds);
// the report counts them alone.
Status RenderListCells(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                       const SheetGeometry& geometry, const std::vector<std::uint32_t>& positions,
                       std::vector<Bytes>& cells, GlyphCoverageReport& report);

// Fits every glyph of the list into its cell without writing anything and
// reports the faces used and the fit (report.fit).
Status MeasureGlyphFit(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                       const SheetGeometry& geometry, GlyphCoverageReport& report);

// Measures a list's fit at one fitting after another, as MeasureGlyphFit
// would at each, with the faces planned once for all of them: the trials of
// the automatic fit.
class CGlyphFitTrials {
  public:
    CGlyphFitTrials();
    ~CGlyphFitTrials();
    CGlyphFitTrials(const CGlyphFitTrials&) = delete;
    CGlyphFitTrials& operator=(const CGlyphFitTrials&) = delete;

    // Plans `units` (kept by reference until the last trial) with the
    // faces, threads and fitting of `options`.
    Status Plan(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                const SheetGeometry& geometry);
    // Measures `positions` of the list (all of it when null) at `fit`, which
    // may differ from the planned fitting in face size, baseline offset and
    // placement only. report.fit is the fit of those positions; its face
    // counts are the whole list's.
    Status Measure(const GlyphFit& fit, const std::vector<std::uint32_t>* positions,
                   GlyphCoverageReport& report);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
