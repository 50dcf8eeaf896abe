#include "font/drawing/auto_fit.h"

#include <algorithm>
#include <cstdlib>

#include "font/drawing/glyph_sheets.h"

namespace {

// Every how many ideographs one is measured while the size is searched.
constexpr std::size_t SIZE_SAMPLE_STEP = 8;
// Settings tried at most after the size search, each a measurement of the list.
constexpr int MAX_CLIP_ROUNDS = 12;

// The positions of every `step`th ideograph of the list.
std::vector<std::uint32_t> IdeographsOf(const std::vector<char16_t>& units, std::size_t step) {
    std::vector<std::uint32_t> kept;
    std::size_t seen = 0;
    for (std::size_t p = 0; p < units.size(); ++p) {
        if (IsIdeograph(units[p]) && seen++ % step == 0) kept.push_back(std::uint32_t(p));
    }
    return kept;
}

// The offset that puts the median ideograph's middle where the original's is.
int OffsetToward(const FitReport& measured, const FitReport& original, int offsetNow, int cell) {
    // Middles are compared in doubled units, so half pixels survive until here. The halving rounds
    // away from zero: a difference of 3 moves by 2, and -3 by -2.
    int move2 = original.nMedianIdeographMiddle2 - measured.nMedianIdeographMiddle2;
    int offset = offsetNow + (move2 >= 0 ? (move2 + 1) / 2 : -((-move2 + 1) / 2));
    return std::clamp(offset, -MaxBaselineOffset(cell), MaxBaselineOffset(cell));
}

}  // namespace

void TallySheetInk(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t height,
                   std::uint32_t sheetIndex, const SheetLayout& layout,
                   const std::vector<char16_t>& units, FitTally& tally) {
    const std::size_t first = std::size_t(sheetIndex) * GLYPHS_PER_SHEET;
    const std::size_t last = std::min(units.size(), first + GLYPHS_PER_SHEET);
    const std::uint32_t cell = layout.nCell;
    for (std::size_t p = first; p < last; ++p) {
        std::uint64_t x0 = 0, y0 = 0;
        layout.CellOrigin(std::uint32_t(p), x0, y0);
        if (x0 + cell > width || y0 + cell > height) continue;
        GlyphInCell ink;
        int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (std::uint32_t y = 0; y < cell; ++y) {
            const std::uint8_t* row = bgra + ((y0 + y) * width + x0) * 4;
            auto ink = [row](std::uint32_t x) { return row[x * 4 + 3] > SHEET_INK_ALPHA; };
            // Only the row's first and last ink count: search from both ends.
            std::uint32_t first = 0;
            while (first < cell && !ink(first)) ++first;
            if (first == cell) continue;
            std::uint32_t last = cell - 1;
            while (!ink(last)) --last;
            left = std::min(left, int(first));
            right = std::max(right, int(last) + 1);
            top = std::min(top, int(y));
            bottom = int(y) + 1;
        }
        if (left != INT32_MAX) {
            ink.bInk = true;
            ink.nLeft = left, ink.nTop = top, ink.nRight = right, ink.nBottom = bottom;
        }
        tally.Add(std::uint32_t(p), units[p], ink);
    }
}

Status AutoFitGlyphs(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                     const SheetGeometry& geometry, const FitReport& original, GlyphFit& fit,
                     GlyphCoverageReport& report) {
    const int cell = geometry.nFontHeight;
    if (original.nIdeographs == 0 || original.nMedianIdeographHeight == 0)
        return Status::Fail(ErrorKind::kRefused, "原字库里量不到汉字，无法自动适配");
    const int target = int(original.nMedianIdeographHeight);

    // Every trial measures with the same faces: they are planned once.
    fit = options.fit;
    fit.nFaceSize = DEFAULT_FACE_SIZE;
    fit.nBaselineOffset = 0;
    GlyphRenderOptions planned = options;
    planned.fit = fit;
    CGlyphFitTrials trials;
    TK_RETURN_IF_ERROR(trials.Plan(planned, units, geometry));

    // Size: the ink height grows with the face size, so step from a
    // proportional guess toward the target on a sample of the ideographs.
    const std::vector<std::uint32_t> sample = IdeographsOf(units, SIZE_SAMPLE_STEP);
    GlyphCoverageReport measured;
    TK_RETURN_IF_ERROR(trials.Measure(fit, &sample, measured));
    if (measured.fit.nMedianIdeographHeight == 0)
        return Status::Fail(ErrorKind::kRefused, "这个字体画不出字表里的汉字，无法自动适配");
    int size = (DEFAULT_FACE_SIZE * target + int(measured.fit.nMedianIdeographHeight) / 2) /
               int(measured.fit.nMedianIdeographHeight);
    size = std::clamp(size, MIN_FACE_SIZE, MaxFaceSize(cell));
    fit.nFaceSize = size;
    TK_RETURN_IF_ERROR(trials.Measure(fit, &sample, measured));
    int bestSize = size;
    FitReport bestReport = measured.fit;
    auto miss = [target](const FitReport& r) {
        return std::abs(int(r.nMedianIdeographHeight) - target);
    };
    const int height = int(measured.fit.nMedianIdeographHeight);
    const int step = height < target ? 1 : height > target ? -1 : 0;
    for (int tries = 0; step != 0 && tries < 8; ++tries) {
        int next = std::clamp(size + step, MIN_FACE_SIZE, MaxFaceSize(cell));
        if (next == size) break;
        fit.nFaceSize = size = next;
        TK_RETURN_IF_ERROR(trials.Measure(fit, &sample, measured));
        if (miss(measured.fit) < miss(bestReport) ||
            (miss(measured.fit) == miss(bestReport) && size < bestSize)) {
            bestSize = size;
            bestReport = measured.fit;
        }
        int reached = int(measured.fit.nMedianIdeographHeight);
        if (step > 0 ? reached >= target : reached <= target) break;
    }
    fit.nFaceSize = bestSize;
    fit.nBaselineOffset = OffsetToward(bestReport, original, 0, cell);

    // Clipping: the whole list's ideographs at these settings. Move the
    // baseline away from an edge they cross; when they cross both (or the
    // sides), the face is too large for the cell: one size smaller. Each
    // round measures the whole list, whose ideographs' figures are their own,
    // so that the round that settles the fitting is the report as well.
    int lastMove = 0;
    bool reportIsFit = false;
    for (int round = 0; round < MAX_CLIP_ROUNDS; ++round) {
        TK_RETURN_IF_ERROR(trials.Measure(fit, nullptr, report));
        reportIsFit = true;
        const FitReport& r = report.fit;
        const int limit = int(AUTO_FIT_MAX_CLIP);
        bool top = r.nIdeographOverTop > limit, bottom = r.nIdeographOverBottom > limit;
        bool sides = r.nIdeographOverLeft > limit || r.nIdeographOverRight > limit;
        if (!top && !bottom && !sides) break;
        int move = top && !bottom   ? r.nIdeographOverTop - limit
                   : bottom && !top ? -(r.nIdeographOverBottom - limit)
                                    : 0;
        bool reversing = move != 0 && lastMove != 0 && (move > 0) != (lastMove > 0);
        int offset = fit.nBaselineOffset + move;
        if (sides || move == 0 || reversing || std::abs(offset) > MaxBaselineOffset(cell)) {
            if (fit.nFaceSize <= MIN_FACE_SIZE) break;
            --fit.nFaceSize;
            lastMove = 0;
            reportIsFit = false;
            continue;
        }
        fit.nBaselineOffset = offset;
        lastMove = move;
        reportIsFit = false;
    }
    if (reportIsFit) return Status::Success();
    return trials.Measure(fit, nullptr, report);
}
