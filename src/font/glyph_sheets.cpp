/*
 * Draws a character list into sheets of 512 cells and writes them as bitmaps, several sheets at a
 * time. RenderGlyphSheetsFromList decodes the list, checks the parameters and plans on one thread
 * which face and glyph each position gets. Worker threads then open the planned faces in the same
 * order, claim sheets from a shared counter and draw them from the unchanging plan. Face numbers
 * in the plan are indices into the report's face list, so the two must grow together. Results go
 * to separate slots per sheet or worker and are merged at the end.
 */
#include "font/glyph_sheets.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "font/glyph_blit.h"
#include "font/sheet_bitmap.h"
#include "support/file_io.h"
#include "support/parallel.h"

namespace {

// Also bounds the number of open faces, so that a real index never equals it.
constexpr std::uint16_t NO_FACE = 0xFFFF;
constexpr std::size_t MAX_REPORTED_EMPTY_UNITS = 64;
constexpr std::uint64_t MAX_SHEET_PIXELS = 16u << 20;  // 64 MiB per sheet buffer
constexpr std::int32_t MAX_FONT_HEIGHT = 1024;

// What one list position is drawn with, decided before any drawing starts so
// that every thread draws the same thing.
struct PositionPlan {
    std::uint16_t nFace = NO_FACE;
    std::uint32_t nGlyph = 0;
};

Status CheckParameters(std::uint32_t count, std::uint32_t sheetHeight, std::uint32_t cellSpacing,
                       std::int32_t outlineFormat, std::int32_t fontHeight,
                       std::uint32_t sheetWidth) {
    // Runs before any face is opened. A font height of 32 with spacing 4 gives a pitch of 36,
    // which must fit the sheet width so that a row holds at least one cell.
    if (outlineFormat != GGO_GRAY2_BITMAP && outlineFormat != GGO_BITMAP)
        return Status::Fail("未知的格式！");
    if (fontHeight <= 0 || fontHeight > MAX_FONT_HEIGHT) return Status::Fail("字体高度无效");
    // Summed in 64 bits so a huge spacing cannot wrap. Passing the width check also proves that
    // the later 32-bit sum for SheetLayout fits.
    std::uint64_t pitch = std::uint64_t(fontHeight) + cellSpacing;
    if (sheetWidth == 0 || sheetHeight == 0 ||
        std::uint64_t(sheetWidth) * sheetHeight > MAX_SHEET_PIXELS || pitch > sheetWidth)
        return Status::Fail("字形表尺寸无效");
    // Sheets from index 29 on ignore the requested size, so a list above 29 * 512 = 14848 units
    // must also fit its pitch into 512 pixels. Exactly 14848 units still end on sheet index 28.
    bool squareSheets = count > FIRST_SQUARE_SHEET_INDEX * GLYPHS_PER_SHEET;
    if (squareSheets && pitch > LARGE_SHEET_SIDE) return Status::Fail("字形表尺寸无效");
    return Status::Success();
}

// The chosen face opened as face 0 of `source`.
Status OpenChosenFace(const GlyphRenderOptions& options, CGlyphSource& source,
                      FaceLocation& chosen) {
    // A font file takes precedence over a name. Its family name is read back from the opened face
    // because the fallback search needs it.
    if (!options.strFontFile.empty()) {
        chosen.strFile = options.strFontFile;
        chosen.nIndex = options.nFaceIndex;
        TK_RETURN_IF_ERROR(source.AddFace(chosen));
        chosen.strFamily = source.FamilyName(0);
        return Status::Success();
    }
    TK_RETURN_IF_ERROR(FindFaceByName(options.strFaceName, chosen));
    return source.AddFace(chosen);
}

// Decides each position's face and glyph: the chosen face where it has the
// character, else the first fallback face that has it, else none.
Status PlanPositions(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                     CGlyphSource& source, std::vector<PositionPlan>& plan,
                     GlyphCoverageReport& report) {
    FaceLocation chosen;
    TK_RETURN_IF_ERROR(OpenChosenFace(options, source, chosen));
    report.aFaces.push_back({chosen, 0});
    plan.assign(units.size(), PositionPlan());
    std::vector<std::size_t> lacking;
    for (std::size_t p = 0; p < units.size(); ++p) {
        // Control characters and the space keep NO_FACE and count neither as drawn nor as lacking.
        if (units[p] <= 0x20) continue;
        std::uint32_t glyph = source.GlyphIndex(0, units[p]);
        if (glyph != 0) {
            plan[p] = {0, glyph};
            ++report.aFaces[0].nPositions;
        } else {
            lacking.push_back(p);
        }
    }
    report.nChosenLacks = std::uint32_t(lacking.size());

    if (options.bFallback && !lacking.empty()) {
        std::vector<FaceLocation> candidates;
        // A named fallback is the sole candidate, and failing to find it fails the whole call. If
        // it is the chosen face itself no candidate remains, since that face is already known to
        // lack these characters.
        if (!options.strFallbackFamily.empty()) {
            FaceLocation named;
            TK_RETURN_IF_ERROR(FindFaceByName(options.strFallbackFamily, named));
            if (!named.SameFace(chosen)) candidates.push_back(named);
        } else {
            std::vector<char32_t> needed;
            std::set<char16_t> distinct;
            for (std::size_t p : lacking) {
                if (distinct.insert(units[p]).second) needed.push_back(units[p]);
            }
            candidates = FallbackFaces(chosen.strFamily, chosen, needed);
        }
        for (const FaceLocation& candidate : candidates) {
            if (lacking.empty() || source.FaceCount() >= NO_FACE) break;
            // A face fontconfig lists but FreeType cannot open is passed over.
            if (!source.AddFace(candidate).ok()) continue;
            std::uint16_t face = std::uint16_t(source.FaceCount() - 1);
            FaceCoverage coverage{candidate, 0};
            std::vector<std::size_t> still;
            for (std::size_t p : lacking) {
                std::uint32_t glyph = source.GlyphIndex(face, units[p]);
                if (glyph != 0) {
                    plan[p] = {face, glyph};
                    ++coverage.nPositions;
                } else {
                    still.push_back(p);
                }
            }
            // A face that covers nothing is taken out again before the next one is added. This
            // keeps source indices equal to report.aFaces indices, which the workers rely on when
            // they reopen the faces from the report.
            if (coverage.nPositions == 0) {
                source.RemoveLastFace();
                continue;
            }
            report.aFaces.push_back(coverage);
            lacking.swap(still);
        }
    }
    // With fallback off this equals nChosenLacks.
    report.nEmpty = std::uint32_t(lacking.size());
    std::set<char16_t> reported;
    for (std::size_t p : lacking) {
        if (report.aEmptyUnits.size() >= MAX_REPORTED_EMPTY_UNITS) break;
        if (reported.insert(units[p]).second) report.aEmptyUnits.push_back(units[p]);
    }
    return Status::Success();
}

// Shared by all workers and not changed while they run; the plan it points to must outlive them.
struct SheetJob {
    const std::vector<PositionPlan>* pPlan;
    SheetLayout layout;
    CoverageLevels levels;
    int nBaseline;  // from a cell's top to the baseline
    std::filesystem::path outFolder;
};

// Draws the positions of one sheet, in list order, into `pixels` (cleared
// here) and writes the sheet file. Counts glyphs FreeType refused.
Status DrawSheet(const SheetJob& job, std::uint32_t sheet, CGlyphSource& source,
                 std::vector<std::uint8_t>& pixels, std::uint32_t& failures) {
    const std::vector<PositionPlan>& plan = *job.pPlan;
    std::uint32_t width = job.layout.Width(sheet);
    std::uint32_t height = job.layout.Height(sheet);
    std::size_t bytes = std::size_t(width) * height * 4;
    // The buffer is sized for the largest sheet and reused, so just this sheet's part is cleared
    // and later written.
    std::memset(pixels.data(), 0, bytes);
    std::size_t first = std::size_t(sheet) * GLYPHS_PER_SHEET;
    // The last sheet may be partly filled: sheet index 1 of a 600-unit list covers positions 512
    // to 599. An empty list gives an empty range and a blank sheet.
    std::size_t last = std::min(plan.size(), first + GLYPHS_PER_SHEET);
    GlyphImage glyph;
    for (std::size_t p = first; p < last; ++p) {
        if (plan[p].nFace == NO_FACE) continue;
        // A refused glyph is counted and skipped; it does not fail the sheet.
        if (!source.Render(plan[p].nFace, plan[p].nGlyph, glyph)) {
            ++failures;
            continue;
        }
        std::uint64_t x0 = 0, y0 = 0;
        job.layout.CellOrigin(std::uint32_t(p), x0, y0);
        // A glyph's box may reach into neighbouring cells, so one thread draws a sheet's positions
        // in order, which keeps overlaps the same on every run.
        BlitGlyph(glyph, job.levels, pixels.data(), width, height, std::int64_t(x0),
                  std::int64_t(y0) + job.nBaseline);
    }
    return WriteSheetBitmap(ByteSpan(pixels.data(), bytes), width, height,
                            job.outFolder / SheetFileName(sheet + 1));
}

// Hands progress to the caller's callback one call at a time.
class ProgressRelay {
  public:
    // Keeps a reference to the options' callback, so the options must outlive the relay.
    ProgressRelay(const GlyphRenderOptions& options, std::uint32_t total)
        : m_callback(options.onProgress), m_nTotal(total) {}
    void SheetDone() {
        // The lock is held during the callback, so the counts arrive in rising order, and a slow
        // callback holds up other workers that finish a sheet.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nDone;
        if (m_callback) m_callback(m_nDone, m_nTotal);
    }

  private:
    const std::function<void(std::uint32_t, std::uint32_t)>& m_callback;
    std::mutex m_mutex;
    std::uint32_t m_nDone = 0;
    std::uint32_t m_nTotal;
};

}  // namespace

std::uint32_t SheetLayout::Width(std::uint32_t sheetIndex) const {
    return sheetIndex >= FIRST_SQUARE_SHEET_INDEX ? LARGE_SHEET_SIDE : nSheetWidth;
}

std::uint32_t SheetLayout::Height(std::uint32_t sheetIndex) const {
    return sheetIndex >= FIRST_SQUARE_SHEET_INDEX ? LARGE_SHEET_SIDE : nSheetHeight;
}

std::uint32_t SheetLayout::Columns(std::uint32_t sheetIndex) const {
    return nPitch == 0 ? 0 : Width(sheetIndex) / nPitch;
}

// Cells fill rows from left to right. With pitch 36, spacing 4 and a 512-pixel width there are 14
// columns; position 600 is cell 88 of sheet index 1, in column 4 of row 6, so its origin is (148,
// 220).
void SheetLayout::CellOrigin(std::uint32_t position, std::uint64_t& x0, std::uint64_t& y0) const {
    std::uint32_t sheet = position / GLYPHS_PER_SHEET;
    std::uint32_t local = position % GLYPHS_PER_SHEET;
    // Avoids dividing by zero when the pitch is 0 or wider than the sheet.
    std::uint32_t columns = std::max<std::uint32_t>(1, Columns(sheet));
    x0 = std::uint64_t(local % columns) * nPitch + nSpacing;
    y0 = std::uint64_t(local / columns) * nPitch + nSpacing;
}

Status ReadCharacterList(ByteSpan bytes, std::vector<char16_t>& units) {
    units.clear();
    if (bytes.size() < 2 || LoadLE16(bytes.data()) != 0xFEFF)
        return Status::Fail("字库txt不是Unicode格式！");
    // The mark takes 2 bytes and the division drops an odd last byte: 7 bytes hold 2 units.
    std::size_t count = (bytes.size() - 2) / 2;
    if (count > MAX_LIST_UNITS) return Status::Fail("字库txt超过32768个字符！");
    units.resize(count);
    for (std::size_t i = 0; i < count; ++i) units[i] = char16_t(LoadLE16(bytes.data() + 2 + 2 * i));
    return Status::Success();
}

Status RenderGlyphSheets(const GlyphRenderOptions& options, const std::filesystem::path& listPath,
                         std::uint32_t sheetHeight, std::uint32_t cellSpacing,
                         std::int32_t outlineFormat, std::int32_t fontHeight,
                         std::uint32_t sheetWidth, const std::filesystem::path& outFolder,
                         GlyphCoverageReport& report) {
    report = GlyphCoverageReport();
    Bytes list;
    TK_RETURN_IF_ERROR(ReadWholeFile(listPath, list));
    return RenderGlyphSheetsFromList(options, list, sheetHeight, cellSpacing, outlineFormat,
                                     fontHeight, sheetWidth, outFolder, report);
}

Status RenderGlyphSheetsFromList(const GlyphRenderOptions& options, ByteSpan list,
                                 std::uint32_t sheetHeight, std::uint32_t cellSpacing,
                                 std::int32_t outlineFormat, std::int32_t fontHeight,
                                 std::uint32_t sheetWidth, const std::filesystem::path& outFolder,
                                 GlyphCoverageReport& report) {
    report = GlyphCoverageReport();
    std::vector<char16_t> units;
    TK_RETURN_IF_ERROR(ReadCharacterList(list, units));
    std::uint32_t count = std::uint32_t(units.size());
    TK_RETURN_IF_ERROR(
        CheckParameters(count, sheetHeight, cellSpacing, outlineFormat, fontHeight, sheetWidth));
    if (options.strFontFile.empty() && options.strFaceName.empty())
        return Status::Fail("没有给出字体名称");

    bool mono = outlineFormat == GGO_BITMAP;
    CGlyphSource planner;
    TK_RETURN_IF_ERROR(planner.Open(fontHeight, options.eHinting, mono));
    std::vector<PositionPlan> plan;
    TK_RETURN_IF_ERROR(PlanPositions(options, units, planner, plan, report));
    report.nListPositions = count;
    // The count is unsigned, so 0 is handled apart; 512 units need 1 sheet and 513 need 2.
    std::uint32_t sheets = count == 0 ? 1 : (count - 1) / GLYPHS_PER_SHEET + 1;
    report.nSheets = sheets;

    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
    if (!std::filesystem::is_directory(outFolder, ec))
        return Status::Fail("无法创建文件夹 " + PathText(outFolder));

    // The baseline comes from the chosen face for every glyph, so fallback glyphs stand on the
    // same line.
    SheetJob job{
        &plan,
        SheetLayout{sheetWidth, sheetHeight, std::uint32_t(fontHeight) + cellSpacing, cellSpacing},
        LevelsFor(outlineFormat), planner.Ascent(0) + options.nBaselineOffset, outFolder};
    std::vector<FaceLocation> faces;
    for (const FaceCoverage& used : report.aFaces) faces.push_back(used.face);
    // Sheets past index 28 can be larger than the requested size, so the maximum is taken over all
    // sheets.
    std::size_t bufferBytes = 0;
    for (std::uint32_t s = 0; s < sheets; ++s)
        bufferBytes =
            std::max(bufferBytes, std::size_t(job.layout.Width(s)) * job.layout.Height(s) * 4);

    unsigned threads = options.nThreads == 0 ? HardwareThreads() : options.nThreads;
    std::size_t workers = std::min<std::size_t>(threads, sheets);
    // One slot per sheet or worker, so writing them needs no lock.
    std::vector<Status> sheetStatus(sheets);
    std::vector<Status> workerStatus(workers);
    std::vector<std::uint32_t> failures(workers, 0);
    std::atomic<std::uint32_t> nextSheet{0};
    ProgressRelay progress(options, sheets);
    ParallelFor(
        workers,
        [&](std::size_t worker) {
            // Each worker owns its FreeType objects and its one sheet buffer.
            CGlyphSource source;
            Status opened = source.Open(fontHeight, options.eHinting, mono);
            for (std::size_t f = 0; opened.ok() && f < faces.size(); ++f)
                opened = source.AddFace(faces[f]);
            if (!opened.ok()) {
                workerStatus[worker] = opened;
                return;
            }
            std::vector<std::uint8_t> pixels(bufferBytes);
            // The atomic increment hands out each sheet once, and a worker that finishes early
            // takes the next one.
            for (std::uint32_t s = nextSheet++; s < sheets; s = nextSheet++) {
                // A failed sheet does not stop the others and still counts as progress.
                sheetStatus[s] = DrawSheet(job, s, source, pixels, failures[worker]);
                progress.SheetDone();
            }
        },
        unsigned(workers));

    // Worker errors come before sheet errors, and the lowest failing sheet is reported whichever
    // thread finished first.
    for (const Status& status : workerStatus) TK_RETURN_IF_ERROR(status);
    for (const Status& status : sheetStatus) TK_RETURN_IF_ERROR(status);
    for (std::uint32_t f : failures) report.nRenderFailures += f;
    return Status::Success();
}
