/*
 * Turns fitting options into what the window shows ahead of a save. DrawSamplePicture maps each
 * text line to positions in a built-in list, renders those cells in one batch, then deals them
 * back line by line into one stacked picture. MeasureFit works over the whole traditional list and
 * returns its outcome, failure included, in a FitResult. Neither keeps state between calls.
 */
#include "app/model/fit_preview.h"

#include <vector>

#include "font/drawing/auto_fit.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "job/game_font_sheets.h"
#include "support/resources.h"

namespace {

// An id other than IDR_CHARS_SIMPLIFIED passes false, the same split eListScript gets below.
Status BuiltInList(int id, std::vector<char16_t>& units) {
    return BuiltInListUnits(id == IDR_CHARS_SIMPLIFIED, units);
}

}  // namespace

Status DrawSamplePicture(const GlyphRenderOptions& options, const std::string& text, int listId,
                         LinePicture& picture) {
    std::vector<char16_t> list;
    TK_RETURN_IF_ERROR(BuiltInList(listId, list));
    std::vector<std::vector<std::int64_t>> lines;
    std::vector<std::uint32_t> drawn;
    std::size_t start = 0;
    // With <= an empty text still gives one empty line, as does a CR LF at the end: for "A" CR LF,
    // start goes 0, 3, 5 and the lines are "A" and "".
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::vector<char16_t> units;
        TK_RETURN_IF_ERROR(Utf8ToUnits(text.substr(start, end - start), units));
        lines.push_back(ListPositionsOf(units, list));
        // A repeated character is entered once per occurrence, since its cell is moved out below
        // and could not serve twice.
        for (std::int64_t p : lines.back())
            if (p >= 0) drawn.push_back(std::uint32_t(p));
        start = end + 2;
    }
    // All lines at once: the faces are planned a single time, for the characters drawn.
    // Drawn with the face the job would take for this list.
    GlyphRenderOptions forList = options;
    forList.eListScript =
        listId == IDR_CHARS_SIMPLIFIED ? ListScript::kSimplified : ListScript::kTraditional;
    std::vector<Bytes> cells;
    GlyphCoverageReport report;
    TK_RETURN_IF_ERROR(RenderListCells(forList, list, GAME_SHEET_GEOMETRY, drawn, cells, report));
    const std::uint32_t side = std::uint32_t(GAME_SHEET_GEOMETRY.nFontHeight);
    const std::uint32_t pitch = side + GAME_SHEET_GEOMETRY.nCellSpacing;
    std::vector<LinePicture> pictures;
    std::size_t next = 0;
    for (const std::vector<std::int64_t>& positions : lines) {
        std::vector<Bytes> lineCells(positions.size());
        // Positions {5, -1, 7} put 5 and 7 into drawn, so cells 0 and 1 go to places 0 and 2;
        // place 1 keeps empty Bytes.
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (positions[i] >= 0) lineCells[i] = std::move(cells[next++]);
        pictures.push_back(ComposeLine(lineCells, side, pitch, SAMPLE_LINE_MARGIN));
    }
    picture = StackPictures(pictures);
    return Status::Success();
}

FitResult MeasureFit(const FitRequest& request, FileOps& ops) {
    FitResult result;
    result.nGeneration = request.nGeneration;
    // Stands unless the automatic fit writes its own choice over it.
    result.fit = request.options.fit;
    result.original = request.original;
    std::vector<char16_t> list;
    result.status = BuiltInList(IDR_CHARS_TRADITIONAL, list);
    if (!result.status.ok()) return result;
    GlyphCoverageReport report;
    if (request.bAuto) {
        if (!result.original) {
            FitReport original;
            result.status =
                MeasureOriginalFont(request.strGameFolder, request.options.nThreads, ops, original)
                    .WithContext("自动适配要量游戏原字库");
            if (!result.status.ok()) return result;
            // Stored before the fit runs, so a fit that then fails still hands this measurement
            // back.
            result.original = original;
        }
        // Fitted on the game's own list, as the command line does.
        result.status = AutoFitGlyphs(request.options, list, GAME_SHEET_GEOMETRY, *result.original,
                                      result.fit, report);
    } else {
        result.status = MeasureGlyphFit(request.options, list, GAME_SHEET_GEOMETRY, report);
    }
    if (result.status.ok()) result.strSummary = FitReportSummary(report.fit);
    return result;
}
