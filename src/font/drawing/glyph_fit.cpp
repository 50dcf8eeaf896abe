/*
 * Works out where a glyph's pen goes in a square cell, measures the ink that results and
 * summarises how well a face fits. Settings are checked against the cell first; each glyph image
 * is then placed and measured, and its ink box is added to a tally. Tallies can be filled
 * separately and merged before one of them is finished into a report, which is then worded for the
 * player. Cell coordinates run right and down from the top left corner, with right and bottom
 * edges exclusive.
 */
#include "font/drawing/glyph_fit.h"

#include <algorithm>

#include "font/drawing/centred_punctuation.h"
#include "font/drawing/code_unit_text.h"

namespace {

constexpr std::size_t MAX_REPORTED_CLIPPED_UNITS = 16;

// Rounds towards minus infinity, where plain division rounds towards zero: -3 gives -2, not -1.
// Oversized glyphs, whose leftover space is negative, thus follow the same rounding as small ones.
int FloorHalf(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Takes the upper of the two middle values for an even count: 10, 20, 30, 40 gives 30. The vector
// is left reordered, and an empty one gives 0.
std::uint32_t Median(std::vector<std::uint32_t>& values) {
    if (values.empty()) return 0;
    auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

const char* GlyphPlacementName(GlyphPlacement placement) {
    return placement == GlyphPlacement::PenAtLeft ? "left" : "centre";
}

bool ParseGlyphPlacement(const std::string& text, GlyphPlacement& placement) {
    // Comparing with the name function keeps parsing and naming in step. On no match `placement`
    // is left as it was.
    for (GlyphPlacement p : {GlyphPlacement::PenAtLeft, GlyphPlacement::Centred}) {
        if (text == GlyphPlacementName(p)) {
            placement = p;
            return true;
        }
    }
    return false;
}

// These counts have 4, 16 and 64 steps; the tie-free rounding in glyph_blit.cpp rests on the step
// count being a power of two.
bool IsGreyLevelCount(int n) {
    return n == 5 || n == 17 || n == 65;
}

const char* PunctuationPlacementName(PunctuationPlacement placement) {
    return placement == PunctuationPlacement::Centred ? "centred" : "as-drawn";
}

bool ParsePunctuationPlacement(const std::string& text, PunctuationPlacement& placement) {
    for (PunctuationPlacement p : {PunctuationPlacement::AsDrawn, PunctuationPlacement::Centred}) {
        if (text == PunctuationPlacementName(p)) {
            placement = p;
            return true;
        }
    }
    return false;
}

int MaxFaceSize(int cell) {
    return 2 * cell;
}

int MaxBaselineOffset(int cell) {
    return cell / 2;
}

// The first setting out of range decides the message; later ones are not looked at. For a 24-pixel
// cell the size may go up to 48 and the baseline offset from -12 to 12.
Status CheckGlyphFit(const GlyphFit& fit, int cell) {
    if (fit.nFaceSize < MIN_FACE_SIZE || fit.nFaceSize > MaxFaceSize(cell))
        return Status::Fail(ErrorKind::kRefused, "字体大小须在 " + std::to_string(MIN_FACE_SIZE) +
                                                     " 到 " + std::to_string(MaxFaceSize(cell)) +
                                                     " 像素之间（字格是 " + std::to_string(cell) +
                                                     " 像素），现在是 " +
                                                     std::to_string(fit.nFaceSize));
    if (fit.nBaselineOffset < -MaxBaselineOffset(cell) ||
        fit.nBaselineOffset > MaxBaselineOffset(cell))
        return Status::Fail(ErrorKind::kRefused,
                            "基线偏移须在 -" + std::to_string(MaxBaselineOffset(cell)) + " 到 " +
                                std::to_string(MaxBaselineOffset(cell)) + " 像素之间，现在是 " +
                                std::to_string(fit.nBaselineOffset));
    // An enum variable can hold a value outside its enumerators, and GlyphPlacementName would
    // report such a value as "centre".
    if (fit.ePlacement != GlyphPlacement::PenAtLeft && fit.ePlacement != GlyphPlacement::Centred)
        return Status::Fail(ErrorKind::kRefused, "未知的字形摆放方式");
    if (!IsGreyLevelCount(fit.nGreyLevels))
        return Status::Fail(ErrorKind::kRefused,
                            "灰度级数须是 5、17 或 65，现在是 " + std::to_string(fit.nGreyLevels));
    if (fit.ePunctuation != PunctuationPlacement::AsDrawn &&
        fit.ePunctuation != PunctuationPlacement::Centred)
        return Status::Fail(ErrorKind::kRefused, "未知的标点摆放方式");
    return Status::Success();
}

CellPen PlaceGlyph(const GlyphFit& fit, int cell, int ascent, int advance) {
    CellPen pen;
    // Centres a box of nFaceSize rows in the cell and goes down by the ascent. With cell 24, size
    // 20, ascent 17 and no offset, the baseline is 2 + 17 = 19. A positive offset lowers the
    // glyph.
    pen.nBaselineY = FloorHalf(cell - fit.nFaceSize) + ascent + fit.nBaselineOffset;
    // An odd leftover pixel goes to the left of the glyph: CJK faces tend
    // to keep a wider side bearing on the right, so their ink sits a little
    // left of the advance's middle.
    pen.nPenX = fit.ePlacement == GlyphPlacement::Centred ? FloorHalf(cell - advance + 1) : 0;
    return pen;
}

// Gives the largest overhang on any one side, not a sum: in a 24-pixel cell, ink from -2 to 25
// across overflows by 2.
int GlyphInCell::Overflow(int cell) const {
    if (!bInk) return 0;
    return std::max({0, -nLeft, -nTop, nRight - cell, nBottom - cell});
}

// Counts as ink only what still has alpha after rounding to grey levels. With five GRAY2 levels,
// coverage 31 becomes level 0 and is ignored, while 32 becomes level 1 and counts.
GlyphInCell MeasureGlyphInCell(const GlyphImage& glyph, const CoverageLevels& levels,
                               const CellPen& pen) {
    GlyphInCell ink;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    const int width = int(glyph.nWidth);
    for (std::uint32_t r = 0; r < glyph.nHeight; ++r) {
        const std::uint8_t* row = glyph.pTopRow + std::ptrdiff_t(r) * glyph.nPitch;
        auto on = [&](int j) {
            return glyph.bMono ? ((row[j >> 3] >> (7 - (j & 7))) & 1) != 0
                               : levels.aGray[row[j]] != 0;
        };
        // Each row is searched from both ends: only its first and last ink count.
        int first = 0;
        while (first < width && !on(first)) ++first;
        if (first == width) continue;
        // This search needs no lower bound, because the pixel at `first` is known to be inked.
        int last = width - 1;
        while (!on(last)) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, int(r));
        // Rows are visited downwards, so the latest inked row is always the lowest and no maximum
        // is needed.
        y1 = int(r) + 1;
    }
    if (x0 == INT32_MAX) return ink;
    // Must match the placement arithmetic in BlitGlyph; otherwise the report would describe other
    // pixels than those drawn.
    int left = pen.nPenX + glyph.nLeft;
    int top = pen.nBaselineY - glyph.nTop;
    ink.bInk = true;
    ink.nLeft = left + x0;
    ink.nRight = left + x1;
    ink.nTop = top + y0;
    ink.nBottom = top + y1;
    return ink;
}

CellPen PlaceGlyphImage(const GlyphFit& fit, int cell, int ascent, char32_t unit,
                        const GlyphImage& glyph, const CoverageLevels& levels, bool asFullWidth) {
    GlyphFit placed = fit;
    // Changes a copy, so the override holds for this glyph alone and leaves the caller's settings
    // untouched.
    if (asFullWidth) placed.ePlacement = GlyphPlacement::Centred;
    CellPen pen = PlaceGlyph(placed, cell, ascent, glyph.nAdvance);
    if (fit.ePunctuation != PunctuationPlacement::Centred || !IsCentredPunctuation(unit))
        return pen;
    // The ink box as seen from the pen at the cell's corner.
    const GlyphInCell ink = MeasureGlyphInCell(glyph, levels, CellPen{});
    // With no ink there is no box to centre, so the placement by advance stands.
    if (!ink.bInk) return pen;
    // Centres the ink itself, ignoring the advance. Ink from 3 to 7 in a 24-pixel cell gives 10 -
    // 3 = 7, so it lands on 10 to 14.
    pen.nPenX = FloorHalf(cell - (ink.nRight - ink.nLeft)) - ink.nLeft;
    // Replaces the baseline outright, so neither the ascent nor nBaselineOffset affects centred
    // punctuation.
    pen.nBaselineY = FloorHalf(cell - (ink.nBottom - ink.nTop)) - ink.nTop;
    return pen;
}

// Covers the Unified Ideographs block, Extension A and the Compatibility Ideographs block. Other
// characters, U+3007 among them, count towards the overall figures but not the ideograph ones.
bool IsIdeograph(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

void FitTally::Add(std::uint32_t position, char16_t unit, const GlyphInCell& ink) {
    // Blank glyphs are dropped here, so the report's counts and medians describe inked glyphs
    // only.
    if (ink.bInk) m_aEntries.push_back({position, unit, ink});
}

// Only entries are taken over, not the cell size, so both tallies must have been measured for the
// same cell. Merge order does not matter for distinct positions, since Finish sorts by position.
void FitTally::Merge(const FitTally& other) {
    m_aEntries.insert(m_aEntries.end(), other.m_aEntries.begin(), other.m_aEntries.end());
}

FitReport FitTally::Finish() const {
    FitReport report;
    report.nCell = m_nCell;
    // Sorts a copy, which lets Finish stay const and be called again after more entries arrive.
    std::vector<Entry> entries = m_aEntries;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.nPosition < b.nPosition; });
    std::vector<std::uint32_t> widths, heights, ideoWidths, ideoHeights, ideoMiddles;
    const int cell = m_nCell;
    for (const Entry& e : entries) {
        const GlyphInCell& ink = e.ink;
        std::uint32_t w = std::uint32_t(ink.nRight - ink.nLeft);
        std::uint32_t h = std::uint32_t(ink.nBottom - ink.nTop);
        widths.push_back(w);
        heights.push_back(h);
        bool ideograph = IsIdeograph(e.nUnit);
        if (ideograph) {
            ideoWidths.push_back(w);
            ideoHeights.push_back(h);
            // Shifted by a cell so that ink above the top still sorts as a number.
            ideoMiddles.push_back(std::uint32_t(ink.nTop + ink.nBottom + 2 * cell));
            // These four keep the worst overhang for each side separately, whereas
            // nMaxIdeographClip takes the worst over all sides.
            report.nIdeographOverLeft = std::max(report.nIdeographOverLeft, -ink.nLeft);
            report.nIdeographOverTop = std::max(report.nIdeographOverTop, -ink.nTop);
            report.nIdeographOverRight = std::max(report.nIdeographOverRight, ink.nRight - cell);
            report.nIdeographOverBottom = std::max(report.nIdeographOverBottom, ink.nBottom - cell);
        }
        // Touching includes lying exactly on the edge. In a 24-pixel cell, ink with nRight 24
        // fills the last column and counts as touching, but is not clipped; at 25 it is both.
        report.nTouchLeft += ink.nLeft <= 0;
        report.nTouchTop += ink.nTop <= 0;
        report.nTouchRight += ink.nRight >= cell;
        report.nTouchBottom += ink.nBottom >= cell;
        std::uint32_t overflow = std::uint32_t(ink.Overflow(cell));
        if (overflow == 0) continue;
        ++report.nClipped;
        report.aClippedPositions.push_back(e.nPosition);
        report.nMaxClip = std::max(report.nMaxClip, overflow);
        if (ideograph) report.nMaxIdeographClip = std::max(report.nMaxIdeographClip, overflow);
        // Entries come in position order, so these are the first clipped characters of the list,
        // while nClipped goes on counting.
        if (report.aClippedUnits.size() < MAX_REPORTED_CLIPPED_UNITS)
            report.aClippedUnits.push_back(e.nUnit);
    }
    report.nGlyphs = std::uint32_t(widths.size());
    report.nIdeographs = std::uint32_t(ideoWidths.size());
    report.nMedianInkWidth = Median(widths);
    report.nMedianInkHeight = Median(heights);
    report.nMedianIdeographWidth = Median(ideoWidths);
    report.nMedianIdeographHeight = Median(ideoHeights);
    // Undoes the shift and leaves twice the middle, so that half pixels survive. With cell 24, ink
    // from 2 to 21 is stored as 23 + 48 = 71 and comes back as 23, a middle of 11.5.
    if (!ideoMiddles.empty()) report.nMedianIdeographMiddle2 = int(Median(ideoMiddles)) - 2 * cell;
    return report;
}

// Returns four lines in a fixed order: settings, median ink, edge contacts, clipping. Bold, grey
// levels and centred punctuation are mentioned only when they differ from the plain settings.
std::vector<std::string> FitReportLines(const FitReport& r, const GlyphFit& fit) {
    std::vector<std::string> lines;
    lines.push_back(
        "适配：字体大小 " + std::to_string(fit.nFaceSize) + " 像素，基线偏移 " +
        std::to_string(fit.nBaselineOffset) + " 像素，" +
        (fit.ePlacement == GlyphPlacement::Centred ? "按步进宽度居中" : "笔位在字格左边") +
        (fit.bBold ? "，粗体" : "") +
        (fit.nGreyLevels != DEFAULT_GREY_LEVELS
             ? "，灰度 " + std::to_string(fit.nGreyLevels) + " 级"
             : std::string()) +
        (fit.ePunctuation == PunctuationPlacement::Centred ? "，全角标点居中" : "") + "；字格 " +
        std::to_string(r.nCell) + " × " + std::to_string(r.nCell) + " 像素");
    lines.push_back("墨迹中位数：高 " + std::to_string(r.nMedianInkHeight) + " 宽 " +
                    std::to_string(r.nMedianInkWidth) + " 像素（" + std::to_string(r.nGlyphs) +
                    " 个字）；汉字 高 " + std::to_string(r.nMedianIdeographHeight) + " 宽 " +
                    std::to_string(r.nMedianIdeographWidth) + " 像素（" +
                    std::to_string(r.nIdeographs) + " 个）");
    lines.push_back("碰到字格边的字：左 " + std::to_string(r.nTouchLeft) + "，上 " +
                    std::to_string(r.nTouchTop) + "，右 " + std::to_string(r.nTouchRight) +
                    "，下 " + std::to_string(r.nTouchBottom));
    std::string clipped = "被字格裁掉墨迹的字：" + std::to_string(r.nClipped) + " 个";
    if (r.nClipped != 0) {
        clipped += "，最多裁掉 " + std::to_string(r.nMaxClip) + " 像素（汉字最多 " +
                   std::to_string(r.nMaxIdeographClip) + " 像素）：";
        for (char16_t u : r.aClippedUnits) clipped += CodeUnitText(u);
        // The ellipsis shows that the list was cut short: 20 clipped glyphs give 16 characters
        // followed by it.
        if (r.aClippedUnits.size() < r.nClipped) clipped += "……";
    }
    lines.push_back(clipped);
    return lines;
}

// The medians here are for ideographs, height before width, but the clipping figures cover all
// inked glyphs.
std::string FitReportSummary(const FitReport& r) {
    std::string line = "汉字墨迹中位数 " + std::to_string(r.nMedianIdeographHeight) + "×" +
                       std::to_string(r.nMedianIdeographWidth) + " 像素（字格 " +
                       std::to_string(r.nCell) + "），";
    if (r.nClipped == 0) return line + "没有字被裁切";
    return line + std::to_string(r.nClipped) + " 个字被裁切，最多 " + std::to_string(r.nMaxClip) +
           " 像素";
}
