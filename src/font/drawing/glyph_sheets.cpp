#include "font/drawing/glyph_sheets.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>

#include "font/drawing/face_plan.h"
#include "font/drawing/glyph_sanity.h"
#include "font/drawing/sheet_bitmap.h"
#include "support/file_io.h"
#include "support/large_buffer.h"
#include "support/parallel.h"

namespace {

// Positions measured per task when nothing is drawn.
constexpr std::uint32_t MEASURE_CHUNK = 512;

// Everything a drawing thread needs, decided before any drawing starts so
// that every thread draws the same thing.
struct DrawPlan {
    std::vector<PositionPlan> aPositions;
    std::vector<FaceLocation> aFaces;  // in glyph-source order
    const std::vector<char16_t>* pUnits = nullptr;
    // The list with only the positions asked for left to draw, when not all are.
    std::vector<char16_t> aOnlyAsked;
    SheetLayout layout;
    CoverageLevels levels;
    CoverageLevels fiveLevels;  // for sheets of one-bit textures
    GlyphFit fit;
    int nCell = 0;
    int nAscent = 0;  // the chosen face's: every glyph stands on its baseline
    bool bMono = false;
    HintingMode eHinting = DEFAULT_HINTING;
};

// Plans the drawing of `units`, of only the positions of `asked` where it is
// given (each below the list's length): the faces of the others are not
// looked for, and the report counts the positions asked for alone.
Status PrepareDrawing(const GlyphRenderOptions& options, const std::vector<char16_t>& list,
                      const SheetGeometry& geometry, DrawPlan& plan, GlyphCoverageReport& report,
                      const std::vector<std::uint32_t>* asked = nullptr) {
    report = GlyphCoverageReport();
    std::uint32_t count = std::uint32_t(list.size());
    TK_RETURN_IF_ERROR(CheckSheetGeometry(geometry, count));
    TK_RETURN_IF_ERROR(CheckGlyphFit(options.fit, geometry.nFontHeight));
    if (options.strFontFile.empty() && options.strFaceName.empty())
        return Status::Fail(ErrorKind::kRefused, "没有给出字体名称");

    plan.pUnits = &list;
    if (asked != nullptr) {
        // Code units up to 0x20 are never drawn: the others become spaces.
        plan.aOnlyAsked.assign(list.size(), u' ');
        for (std::uint32_t p : *asked) plan.aOnlyAsked[p] = list[p];
        plan.pUnits = &plan.aOnlyAsked;
    }
    const std::vector<char16_t>& units = *plan.pUnits;
    plan.layout = SheetLayout::For(geometry);
    plan.levels = LevelsFor(geometry.nOutlineFormat, options.fit.nGreyLevels);
    plan.fiveLevels = LevelsFor(geometry.nOutlineFormat, DEFAULT_GREY_LEVELS);
    plan.fit = options.fit;
    plan.nCell = geometry.nFontHeight;
    plan.bMono = geometry.nOutlineFormat == GGO_BITMAP;
    plan.eHinting = options.eHinting;
    CGlyphSource planner;
    TK_RETURN_IF_ERROR(planner.Open(options.fit.nFaceSize, options.eHinting, plan.bMono,
                                    options.fit.bBold, options.fit.nGreyLevels));
    FaceLocation chosen;
    TK_RETURN_IF_ERROR(OpenChosenFace(options, planner, chosen));
    TK_RETURN_IF_ERROR(PlanPositions(options, chosen, units, planner, plan.aPositions, report,
                                     GlyphCheck::kIndexOnly));
    plan.nAscent = planner.Ascent(0);
    for (const FaceCoverage& used : report.aFaces) plan.aFaces.push_back(used.face);
    TK_RETURN_IF_ERROR(
        AddDrawingStandIn(options, chosen, units, plan.aPositions, planner, plan.aFaces));
    report.nListPositions = count;
    report.nSheets = SheetLayout::SheetCount(count);
    return Status::Success();
}

// A position whose planned glyph failed when drawn, and the face that drew
// it in its place (NO_FACE: none did), from an equivalent where one is
// given. `bUnreadable`: the chosen face's glyph, planned by its index, could
// not even be loaded, and counts as missing from the face, as a plan that
// loaded each glyph would have found it, rather than as failing when drawn.
struct Redrawn {
    std::uint32_t nPosition = 0;
    std::uint16_t nFace = NO_FACE;
    const GlyphEquivalent* pEquivalent = nullptr;
    bool bUnreadable = false;
};

// A glyph source holding the planned faces, asking for `greyLevels`.
Status OpenPlannedSource(const DrawPlan& plan, int greyLevels, CGlyphSource& source) {
    TK_RETURN_IF_ERROR(
        source.Open(plan.fit.nFaceSize, plan.eHinting, plan.bMono, plan.fit.bBold, greyLevels));
    for (const FaceLocation& face : plan.aFaces) TK_RETURN_IF_ERROR(source.AddFace(face));
    return Status::Success();
}

// What one drawing thread has counted, and its source for five-level
// sheets, opened when the first is drawn (only where the fit asks for more).
struct WorkerTally {
    explicit WorkerTally(int cell) : fit(cell) {}
    FitTally fit;
    std::vector<Redrawn> aRedrawn;
    std::shared_ptr<CGlyphSource> pFiveLevelSource;
};

// A glyph fails when the source cannot draw it (damaged data, an outline
// far outside its face's box) or when it draws no ink for a character that
// has ink (GlyphDrawnSanely). `ink` is its ink from a pen at the cell's
// corner, which fitting it into the cell only moves.
bool RenderSanely(CGlyphSource& source, const CoverageLevels& levels, std::size_t face,
                  std::uint32_t index, char16_t unit, GlyphImage& glyph, GlyphInCell& ink) {
    if (!source.Render(face, index, glyph)) return false;
    ink = MeasureGlyphInCell(glyph, levels, CellPen());
    return ink.bInk || MayBeBlank(unit);
}

// The ink of a glyph measured from a pen at the cell's corner, with the pen at `pen`.
GlyphInCell InkAtPen(GlyphInCell ink, const CellPen& pen) {
    if (!ink.bInk) return ink;
    ink.nLeft += pen.nPenX;
    ink.nRight += pen.nPenX;
    ink.nTop += pen.nBaselineY;
    ink.nBottom += pen.nBaselineY;
    return ink;
}

// Renders position p with its planned face or, where that glyph fails, with
// the first face after it in the source that has the character and draws
// it sanely, as the plan would have chosen had the glyph been missing. A
// glyph of the chosen face that cannot be loaded at all first tries the
// face's equivalents, as the plan does for a glyph it finds unreadable. Ink
// is judged in the levels the cell is drawn with. Returns the face that drew
// it, NO_FACE for none, and in `equivalent` the equivalent it was drawn from.
std::uint16_t RenderPosition(const DrawPlan& plan, CGlyphSource& source,
                             const CoverageLevels& levels, std::uint32_t p, GlyphImage& glyph,
                             GlyphInCell& ink, WorkerTally& tally,
                             const GlyphEquivalent*& equivalent) {
    const PositionPlan& planned = plan.aPositions[p];
    equivalent = planned.pEquivalent;
    if (planned.nFace == NO_FACE) return NO_FACE;
    const char16_t unit = (*plan.pUnits)[p];
    if (RenderSanely(source, levels, planned.nFace, planned.nGlyph, unit, glyph, ink))
        return planned.nFace;
    equivalent = nullptr;
    Redrawn redrawn{p, NO_FACE};
    if (planned.nFace == 0 && planned.pEquivalent == nullptr &&
        !source.CanLoad(0, planned.nGlyph)) {
        redrawn.bUnreadable = true;
        std::uint32_t index = 0;
        if (const GlyphEquivalent* stand = EquivalentInFace(source, 0, unit, index)) {
            if (RenderSanely(source, levels, 0, index, unit, glyph, ink)) {
                redrawn.nFace = 0;
                redrawn.pEquivalent = equivalent = stand;
                tally.aRedrawn.push_back(redrawn);
                return 0;
            }
            // Planned from the equivalent, that glyph would have failed when drawn.
            redrawn.bUnreadable = false;
        }
    }
    for (std::size_t face = planned.nFace + 1u; face < source.FaceCount(); ++face) {
        std::uint32_t index = source.GlyphIndex(face, unit);
        if (index != 0 && RenderSanely(source, levels, face, index, unit, glyph, ink)) {
            redrawn.nFace = std::uint16_t(face);
            break;
        }
    }
    tally.aRedrawn.push_back(redrawn);
    return redrawn.nFace;
}

// Fits position p into the cell at (x0, y0) and, when `pixels` is given,
// draws it there, clipped to the cell.
void DrawPosition(const DrawPlan& plan, CGlyphSource& source, const CoverageLevels& levels,
                  std::uint32_t p, std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                  std::int64_t x0, std::int64_t y0, WorkerTally& tally) {
    GlyphImage glyph;
    GlyphInCell ink;
    const GlyphEquivalent* equivalent = nullptr;
    const std::uint16_t face =
        RenderPosition(plan, source, levels, p, glyph, ink, tally, equivalent);
    if (face == NO_FACE) return;
    const bool asFullWidth = equivalent != nullptr && equivalent->bFullWidth;
    const char16_t unit = (*plan.pUnits)[p];
    CellPen pen =
        PlaceGlyphImage(plan.fit, plan.nCell, plan.nAscent, unit, glyph, levels, asFullWidth);
    tally.fit.Add(p, unit, InkAtPen(ink, pen));
    if (pixels == nullptr) return;
    PixelRect cell{x0, y0, x0 + plan.nCell, y0 + plan.nCell};
    BlitGlyph(glyph, levels, pixels, width, height, x0 + pen.nPenX, y0 + pen.nBaselineY, cell);
}

// The report's face counts as drawn: the plan, with each position redrawn
// at drawing time given the face that drew it.
void CountDrawnFaces(const DrawPlan& plan, std::vector<Redrawn> redrawn,
                     GlyphCoverageReport& report) {
    std::sort(redrawn.begin(), redrawn.end(),
              [](const Redrawn& a, const Redrawn& b) { return a.nPosition < b.nPosition; });
    // A position asked for twice was redrawn alike each time.
    redrawn.erase(
        std::unique(redrawn.begin(), redrawn.end(),
                    [](const Redrawn& a, const Redrawn& b) { return a.nPosition == b.nPosition; }),
        redrawn.end());
    report.nRenderFailures = 0;
    report.aRenderFailedPositions.clear();
    if (redrawn.empty()) return;
    std::vector<PositionPlan> drawn = plan.aPositions;
    for (const Redrawn& r : redrawn) {
        drawn[r.nPosition].nFace = r.nFace;
        // The next faces draw the character itself.
        drawn[r.nPosition].pEquivalent = r.pEquivalent;
        if (r.bUnreadable) continue;
        ++report.nRenderFailures;
        report.aRenderFailedPositions.push_back(r.nPosition);
    }
    CountPositionFaces(*plan.pUnits, drawn, plan.aFaces, report);
}

using WorkerTask = std::function<Status(CGlyphSource&, unsigned, std::uint32_t, WorkerTally&)>;

// Runs `task(source, worker, index, tally)` for indices 0 .. tasks - 1 on
// up to `threads` workers, each with its own glyph source holding the
// planned faces (glyph-source objects are never shared between threads).
Status RunWorkers(const DrawPlan& plan, unsigned threads, std::uint32_t tasks,
                  const WorkerTask& task, GlyphCoverageReport& report) {
    if (threads == 0) threads = HardwareThreads();
    std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads, tasks));
    std::vector<Status> taskStatus(tasks);
    std::vector<Status> workerStatus(workers);
    std::vector<WorkerTally> tallies(workers, WorkerTally(plan.nCell));
    std::atomic<std::uint32_t> next{0};
    ParallelFor(
        workers,
        [&](std::size_t worker) {
            CGlyphSource source;
            Status opened = OpenPlannedSource(plan, plan.fit.nGreyLevels, source);
            if (!opened.ok()) {
                workerStatus[worker] = opened;
                return;
            }
            for (std::uint32_t t = next++; t < tasks; t = next++)
                taskStatus[t] = task(source, unsigned(worker), t, tallies[worker]);
        },
        unsigned(workers));
    for (const Status& status : workerStatus) TK_RETURN_IF_ERROR(status);
    for (const Status& status : taskStatus) TK_RETURN_IF_ERROR(status);
    FitTally all(plan.nCell);
    std::vector<Redrawn> redrawn;
    for (WorkerTally& tally : tallies) {
        all.Merge(tally.fit);
        redrawn.insert(redrawn.end(), tally.aRedrawn.begin(), tally.aRedrawn.end());
    }
    report.fit = all.Finish();
    CountDrawnFaces(plan, std::move(redrawn), report);
    return Status::Success();
}

// Hands progress to the caller's callback one call at a time.
class ProgressRelay {
  public:
    ProgressRelay(const GlyphRenderOptions& options, std::uint32_t total)
        : m_callback(options.onProgress), m_nTotal(total) {}
    void SheetDone() {
        // The callback runs under the lock, so the count reaches it as 1, 2, 3 and so on. A slow
        // callback holds up other workers that finish a sheet meanwhile.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nDone;
        if (m_callback) m_callback(m_nDone, m_nTotal);
    }

  private:
    // A reference, not a copy: the options must outlive the relay.
    const std::function<void(std::uint32_t, std::uint32_t)>& m_callback;
    std::mutex m_mutex;
    std::uint32_t m_nDone = 0;
    std::uint32_t m_nTotal;
};

}  // namespace

// Expects UTF-16 little-endian with its byte order mark, the bytes FF FE. `units` is empty after a
// refusal.
Status ReadCharacterList(ByteSpan bytes, std::vector<char16_t>& units) {
    units.clear();
    if (bytes.size() < 2 || LoadLE16(bytes.data()) != 0xFEFF)
        return Status::Fail(ErrorKind::kCorrupt, "字库txt不是Unicode格式！");
    // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units. The mark itself is not
    // counted as a position.
    std::size_t count = (bytes.size() - 2) / 2;
    if (count > MAX_LIST_UNITS)
        return Status::Fail(ErrorKind::kRefused, "字库txt超过32768个字符！");
    units.resize(count);
    for (std::size_t i = 0; i < count; ++i) units[i] = char16_t(LoadLE16(bytes.data() + 2 + 2 * i));
    return Status::Success();
}

unsigned DrawingThreads(unsigned threads) {
    return threads == 0 ? HardwareThreads() : threads;
}

Status DrawGlyphSheets(const GlyphRenderOptions& options, ByteSpan list,
                       const SheetGeometry& geometry, const SheetSink& sink,
                       GlyphCoverageReport& report) {
    report = GlyphCoverageReport();
    std::vector<char16_t> units;
    TK_RETURN_IF_ERROR(ReadCharacterList(list, units));
    DrawPlan plan;
    TK_RETURN_IF_ERROR(PrepareDrawing(options, units, geometry, plan, report));
    const std::uint32_t sheets = report.nSheets;

    std::size_t bufferBytes = 0;
    for (std::uint32_t s = 0; s < sheets; ++s)
        bufferBytes =
            std::max(bufferBytes, std::size_t(plan.layout.Width(s)) * plan.layout.Height(s) * 4);
    // One sheet buffer per worker, kept from sheet to sheet.
    const unsigned threads = DrawingThreads(options.nThreads);
    std::vector<Bytes> buffers(threads);
    ProgressRelay progress(options, sheets);
    auto drawSheet = [&](CGlyphSource& source, unsigned worker, std::uint32_t sheet,
                         WorkerTally& tally) -> Status {
        Bytes& buffer = buffers[worker];
        if (buffer.empty()) AssignLargeZeroed(buffer, bufferBytes);
        std::uint32_t width = plan.layout.Width(sheet);
        std::uint32_t height = plan.layout.Height(sheet);
        std::size_t bytes = std::size_t(width) * height * 4;
        // Only the glyphs' pixels are drawn: the rest of the sheet must be clear.
        std::memset(buffer.data(), 0, bytes);
        // A sheet for a one-bit texture is drawn as with five levels, from
        // the platform's five-level bitmaps where it has its own.
        CGlyphSource* drawWith = &source;
        const CoverageLevels* levels = &plan.levels;
        if (plan.fit.nGreyLevels != DEFAULT_GREY_LEVELS && options.isOneBitSheet &&
            options.isOneBitSheet(sheet)) {
            if (!tally.pFiveLevelSource) {
                auto five = std::make_shared<CGlyphSource>();
                TK_RETURN_IF_ERROR(OpenPlannedSource(plan, DEFAULT_GREY_LEVELS, *five));
                tally.pFiveLevelSource = std::move(five);
            }
            drawWith = tally.pFiveLevelSource.get();
            levels = &plan.fiveLevels;
        }
        std::size_t first = std::size_t(sheet) * GLYPHS_PER_SHEET;
        std::size_t last = std::min(units.size(), first + GLYPHS_PER_SHEET);
        for (std::size_t p = first; p < last; ++p) {
            std::uint64_t x0 = 0, y0 = 0;
            plan.layout.CellOrigin(std::uint32_t(p), x0, y0);
            DrawPosition(plan, *drawWith, *levels, std::uint32_t(p), buffer.data(), width, height,
                         std::int64_t(x0), std::int64_t(y0), tally);
        }
        DrawnSheet drawn;
        drawn.nIndex = sheet;
        drawn.nWidth = width;
        drawn.nHeight = height;
        drawn.pixels = ByteSpan(buffer.data(), bytes);
        drawn.nWorker = worker;
        Status taken = sink(drawn);
        progress.SheetDone();
        return taken;
    };
    return RunWorkers(plan, threads, sheets, drawSheet, report);
}

Status RenderGlyphSheetsFromList(const GlyphRenderOptions& options, ByteSpan list,
                                 const SheetGeometry& geometry,
                                 const std::filesystem::path& outFolder,
                                 GlyphCoverageReport& report) {
    report = GlyphCoverageReport();
    // The folder is made once the first sheet is drawn: a list, face or
    // fitting that is refused leaves nothing behind.
    std::once_flag made;
    // Written once inside call_once, which makes the other threads wait, so they can read it
    // afterwards without a lock.
    Status folder;
    auto write = [&](const DrawnSheet& sheet) {
        std::call_once(made, [&] {
            // The error code is not looked at: what counts is whether a folder is there
            // afterwards, whoever made it.
            std::error_code ec;
            std::filesystem::create_directories(outFolder, ec);
            if (!std::filesystem::is_directory(outFolder, ec))
                folder = Status::Fail(ErrorKind::kIo, "无法创建文件夹 " + PathText(outFolder));
        });
        // If the folder could not be made, every sheet ends with that error and no file is tried.
        TK_RETURN_IF_ERROR(folder);
        return WriteSheetBitmap(sheet.pixels, sheet.nWidth, sheet.nHeight,
                                outFolder / SheetFileName(sheet.nIndex + 1));
    };
    return DrawGlyphSheets(options, list, geometry, write, report);
}

Status RenderListCells(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                       const SheetGeometry& geometry, const std::vector<std::uint32_t>& positions,
                       std::vector<Bytes>& cells, GlyphCoverageReport& report) {
    cells.clear();
    for (std::uint32_t p : positions) {
        if (p >= units.size())
            return Status::Fail(ErrorKind::kRefused, "字表里没有第" + std::to_string(p) + "个位置");
    }
    DrawPlan plan;
    TK_RETURN_IF_ERROR(PrepareDrawing(options, units, geometry, plan, report, &positions));
    const std::uint32_t side = std::uint32_t(plan.nCell);
    cells.assign(positions.size(), Bytes(std::size_t(side) * side * 4, 0));
    auto drawCell = [&](CGlyphSource& source, unsigned, std::uint32_t i,
                        WorkerTally& tally) -> Status {
        DrawPosition(plan, source, plan.levels, positions[i], cells[i].data(), side, side, 0, 0,
                     tally);
        return Status::Success();
    };
    return RunWorkers(plan, options.nThreads, std::uint32_t(positions.size()), drawCell, report);
}

namespace {

// Measures `positions` of the plan (all of the list when null) without
// drawing them, on `threads` workers.
Status MeasurePlanned(const DrawPlan& plan, unsigned threads,
                      const std::vector<std::uint32_t>* positions, GlyphCoverageReport& report) {
    const std::uint32_t count =
        std::uint32_t(positions != nullptr ? positions->size() : plan.pUnits->size());
    const std::uint32_t chunks = (count + MEASURE_CHUNK - 1) / MEASURE_CHUNK;
    auto measureChunk = [&](CGlyphSource& source, unsigned, std::uint32_t chunk,
                            WorkerTally& tally) -> Status {
        std::uint32_t last = std::min(count, (chunk + 1) * MEASURE_CHUNK);
        for (std::uint32_t i = chunk * MEASURE_CHUNK; i < last; ++i)
            DrawPosition(plan, source, plan.levels, positions != nullptr ? (*positions)[i] : i,
                         nullptr, 0, 0, 0, 0, tally);
        return Status::Success();
    };
    return RunWorkers(plan, threads, chunks, measureChunk, report);
}

}  // namespace

Status MeasureGlyphFit(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                       const SheetGeometry& geometry, GlyphCoverageReport& report) {
    DrawPlan plan;
    TK_RETURN_IF_ERROR(PrepareDrawing(options, units, geometry, plan, report));
    return MeasurePlanned(plan, options.nThreads, nullptr, report);
}

struct CGlyphFitTrials::Impl {
    DrawPlan plan;
    GlyphCoverageReport planned;  // the plan's face counts
    unsigned nThreads = 0;
};

CGlyphFitTrials::CGlyphFitTrials() : m_pImpl(std::make_unique<Impl>()) {}
CGlyphFitTrials::~CGlyphFitTrials() = default;

Status CGlyphFitTrials::Plan(const GlyphRenderOptions& options, const std::vector<char16_t>& units,
                             const SheetGeometry& geometry) {
    m_pImpl = std::make_unique<Impl>();
    m_pImpl->nThreads = options.nThreads;
    return PrepareDrawing(options, units, geometry, m_pImpl->plan, m_pImpl->planned);
}

Status CGlyphFitTrials::Measure(const GlyphFit& fit, const std::vector<std::uint32_t>* positions,
                                GlyphCoverageReport& report) {
    DrawPlan& plan = m_pImpl->plan;
    if (plan.pUnits == nullptr) return Status::Fail("字形还没有规划");
    if (fit.bBold != plan.fit.bBold || fit.nGreyLevels != plan.fit.nGreyLevels)
        return Status::Fail("试排的粗细或灰阶与规划的不同");
    TK_RETURN_IF_ERROR(CheckGlyphFit(fit, plan.nCell));
    if (positions != nullptr) {
        for (std::uint32_t p : *positions)
            if (p >= plan.pUnits->size())
                return Status::Fail(ErrorKind::kRefused,
                                    "字表里没有第" + std::to_string(p) + "个位置");
    }
    if (fit.nFaceSize != plan.fit.nFaceSize) {
        // Every glyph stands on the chosen face's baseline at this size.
        CGlyphSource sized;
        TK_RETURN_IF_ERROR(
            sized.Open(fit.nFaceSize, plan.eHinting, plan.bMono, fit.bBold, fit.nGreyLevels));
        TK_RETURN_IF_ERROR(sized.AddFace(plan.aFaces[0]));
        plan.nAscent = sized.Ascent(0);
    }
    plan.fit = fit;
    report = m_pImpl->planned;
    return MeasurePlanned(plan, m_pImpl->nThreads, positions, report);
}
