// Glyph rasteriser speed on the whole traditional list (13824 positions):
// RenderGlyphSheets with one thread and with all threads, against a plain
// FreeType loop (FT_Load_Char + FT_Render_Glyph of every code unit, same face,
// size and flags) measured in the same run. Each figure is the best of its
// iterations; "vs_plain" is the rate divided by the plain loop's rate. On a
// busy machine the wall clock wanders, so the one-thread run (which draws on
// the calling thread) also gets "cpu_vs_plain": the same ratio from the
// thread's own processor time, sheet files written included. MeasureGlyphFit
// is the fit report alone (every glyph rendered, placed and measured, nothing
// drawn or written): what `fonts --font` and each round of the automatic fit
// cost.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "font/drawing/glyph_sheets.h"
#include "font/typeface/face_lookup.h"
#include "support/resources.h"

namespace {

constexpr const char* kFamily = "AR PL UKai TW";
// Glyphs per second of the plain loop, by the wall clock and by the thread's
// processor time; set by the first benchmark.
double g_plainRate = 0;
double g_plainCpuRate = 0;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct BestTimes {
    double wall = 1e30;
    double cpu = 1e30;
};

std::vector<char16_t> TraditionalList() {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    if (!list || !ReadCharacterList(*list, units).ok()) std::abort();
    return units;
}

// The em size, in 1/64 pixel, that makes ascent + descent (OS/2 Windows
// metrics) 32 pixels, as the rasteriser scales faces.
FT_F26Dot6 CellScaledEm(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    long cell = os2->usWinAscent + os2->usWinDescent;
    return FT_F26Dot6((2LL * 32 * 64 * face->units_per_EM + cell) / (2 * cell));
}

template <class Work>
BestTimes BestSeconds(benchmark::State& state, Work work) {
    BestTimes best;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = ThreadCpuSeconds();
        work();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best.wall = std::min(best.wall, took.count());
        best.cpu = std::min(best.cpu, ThreadCpuSeconds() - cpuStart);
    }
    return best;
}

void Report(benchmark::State& state, std::size_t glyphs, BestTimes best, bool isBaseline,
            bool oneThread) {
    double rate = double(glyphs) / best.wall;
    double cpuRate = double(glyphs) / best.cpu;
    if (isBaseline) {
        g_plainRate = rate;
        g_plainCpuRate = cpuRate;
    }
    state.counters["glyphs_per_s"] = rate;
    if (g_plainRate > 0) state.counters["vs_plain"] = rate / g_plainRate;
    if (oneThread && g_plainCpuRate > 0) state.counters["cpu_vs_plain"] = cpuRate / g_plainCpuRate;
}

void BM_PlainFreeTypeLoop(benchmark::State& state) {
    std::vector<char16_t> units = TraditionalList();
    FaceLocation location;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!FindFaceByName(kFamily, location).ok() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, location.strFile.c_str(), location.nIndex, &face) != 0) {
        state.SkipWithError("face not available");
        return;
    }
    FT_Set_Char_Size(face, 0, CellScaledEm(face), 72, 72);
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT;  // the default hinting
    std::size_t rendered = 0;
    BestTimes best = BestSeconds(state, [&] {
        for (char16_t u : units) {
            if (FT_Load_Char(face, u, flags) == 0 &&
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                ++rendered;
        }
        benchmark::DoNotOptimize(rendered);
    });
    Report(state, units.size(), best, true, true);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_RenderGlyphSheets(benchmark::State& state) {
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "typekiln-bench-XXXXXX").string();
    if (!list || ::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no list or no temporary folder");
        return;
    }
    GlyphRenderOptions options;
    options.strFaceName = kFamily;
    options.nThreads = unsigned(state.range(0));
    Status status;
    BestTimes best = BestSeconds(state, [&] {
        GlyphCoverageReport report;
        status = RenderGlyphSheetsFromList(options, *list, GAME_SHEET_GEOMETRY, pattern, report);
    });
    std::filesystem::remove_all(pattern);
    if (!status.ok()) {
        state.SkipWithError(status.message().c_str());
        return;
    }
    Report(state, (list->size() - 2) / 2, best, false, options.nThreads == 1);
}

void BM_MeasureGlyphFit(benchmark::State& state) {
    std::vector<char16_t> units = TraditionalList();
    GlyphRenderOptions options;
    options.strFaceName = kFamily;
    options.nThreads = unsigned(state.range(0));
    Status status;
    BestTimes best = BestSeconds(state, [&] {
        GlyphCoverageReport report;
        status = MeasureGlyphFit(options, units, GAME_SHEET_GEOMETRY, report);
    });
    if (!status.ok()) {
        state.SkipWithError(status.message().c_str());
        return;
    }
    Report(state, units.size(), best, false, options.nThreads == 1);
}

}  // namespace

BENCHMARK(BM_PlainFreeTypeLoop)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderGlyphSheets)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_MeasureGlyphFit)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
