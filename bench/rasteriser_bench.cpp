// Glyph rasteriser speed on the whole traditional list (13824 positions):
// RenderGlyphSheets with one thread and with all threads, against a plain
// FreeType loop (FT_Load_Char + FT_Render_Glyph of every code unit, same face,
// size and flags) measured in the same run. Each figure is the best of its
// iterations; "vs_plain" is the rate divided by the plain loop's rate.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "font/face_lookup.h"
#include "font/glyph_sheets.h"
#include "support/resources.h"

namespace {

constexpr const char* kFamily = "AR PL UKai TW";
double g_plainRate = 0;  // glyphs per second of the plain loop, set by the first benchmark

std::vector<char16_t> TraditionalList() {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    if (list) ReadCharacterList(*list, units);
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
double BestSeconds(benchmark::State& state, Work work) {
    double best = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(benchmark::State& state, std::size_t glyphs, double seconds, bool isBaseline) {
    double rate = double(glyphs) / seconds;
    if (isBaseline) g_plainRate = rate;
    state.counters["glyphs_per_s"] = rate;
    if (g_plainRate > 0) state.counters["vs_plain"] = rate / g_plainRate;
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
    double seconds = BestSeconds(state, [&] {
        for (char16_t u : units) {
            if (FT_Load_Char(face, u, flags) == 0 &&
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                ++rendered;
        }
        benchmark::DoNotOptimize(rendered);
    });
    Report(state, units.size(), seconds, true);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_RenderGlyphSheets(benchmark::State& state) {
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::string pattern = (std::filesystem::temp_directory_path() / "typekiln-bench-XXXXXX").string();
    if (!list || ::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no list or no temporary folder");
        return;
    }
    GlyphRenderOptions options;
    options.strFaceName = kFamily;
    options.nThreads = unsigned(state.range(0));
    Status status;
    double seconds = BestSeconds(state, [&] {
        GlyphCoverageReport report;
        status = RenderGlyphSheetsFromList(options, *list, 256, 0, GGO_GRAY2_BITMAP, 32, 2048,
                                           pattern, report);
    });
    std::filesystem::remove_all(pattern);
    if (!status.ok()) {
        state.SkipWithError(status.message().c_str());
        return;
    }
    Report(state, (list->size() - 2) / 2, seconds, false);
}

}  // namespace

BENCHMARK(BM_PlainFreeTypeLoop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderGlyphSheets)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
