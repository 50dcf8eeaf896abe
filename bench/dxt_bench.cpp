// DXT encoding of a font's worth of glyph sheets: 27 sheets of 2048 x 256
// (512 CJK glyphs each, from U+4E00 on) drawn with FreeType. Our encoder is
// timed against stb_dxt on the same sheets in the same run, on one thread and
// on all; each of our benchmarks reports `vs_stb`, its best time of 3 divided
// by stb_dxt's best DXT5 time of 3 for the same thread count.
//
// BM_GlyphAlphaBlocks times the DXT5 alpha halves alone of the sheets' blocks
// with ink, through the search with its memo (as before the glyph table) and
// through the encoder (the table); `vs_search` is the encoder's best time of 3
// divided by the search's, measured in the same run.
//
// BM_AlphaQuality runs once and reports alpha PSNR (dB) on the first sheet
// for our encoder, libsquish alone, stb_dxt and, for DXT5, the best any
// endpoint choice can reach. BM_ColourFit compares libsquish's two colour
// fits on an image with varied colour, the case where they differ.
// BM_RandomColourBlocks reports our colour error on random RGBA blocks
// divided by libsquish's (cluster fit), for DXT1 and the DXT3/5 colour half.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>  // stb_dxt uses memcpy without including it
#define STB_DXT_IMPLEMENTATION
#include <squish.h>
#include <stb/stb_dxt.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <random>
#include <vector>

#include "common/glyph_sheet_fixture.h"
#include "font/dxt/dxt_alpha_memo.h"
#include "font/dxt/dxt_decode.h"
#include "font/dxt/dxt_encoder.h"
#include "font/dxt/dxt_test_support.h"
#include "font/dxt/internal/dxt_alpha.h"
#include "font/dxt/internal/dxt_colour.h"
#include "support/parallel.h"

namespace {

constexpr int kSheets = 27;
constexpr std::uint32_t kWidth = 2048, kHeight = 256;

const std::vector<Bytes>& Sheets() {
    static const std::vector<Bytes> sheets = [] {
        GlyphSheetRenderer renderer;
        std::vector<Bytes> out;
        for (int i = 0; i < kSheets; ++i)
            out.push_back(renderer.Render(U'\u4E00' + 512 * i, kWidth, kHeight));
        return out;
    }();
    return sheets;
}

// The 16 pixels of a block in RGBA order, as stb_dxt and libsquish take them.
void GatherRgba(const Bytes& bgra, std::uint32_t width, std::uint32_t bx, std::uint32_t by,
                std::uint8_t out[64]) {
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* p =
            bgra.data() + ((std::size_t(by) * 4 + i / 4) * width + bx * 4 + i % 4) * 4;
        out[4 * i] = p[2];
        out[4 * i + 1] = p[1];
        out[4 * i + 2] = p[0];
        out[4 * i + 3] = p[3];
    }
}

// A whole image with stb_dxt (DXT5 when alpha, else DXT1), rows of blocks
// spread over threads as our encoder does.
void StbEncode(const Bytes& bgra, std::uint32_t width, std::uint32_t height, bool alpha,
               Bytes& dest, unsigned threads) {
    const std::size_t blockBytes = alpha ? 16 : 8;
    dest.resize(std::size_t(width / 4) * (height / 4) * blockBytes);
    ParallelFor(
        height / 4,
        [&](std::size_t by) {
            std::uint8_t rgba[64];
            for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
                GatherRgba(bgra, width, bx, std::uint32_t(by), rgba);
                stb_compress_dxt_block(dest.data() + (by * (width / 4) + bx) * blockBytes, rgba,
                                       alpha ? 1 : 0, STB_DXT_NORMAL);
            }
        },
        threads);
}

// Same for libsquish on its own (cluster fit, the defaults).
void SquishEncode(const Bytes& bgra, std::uint32_t width, std::uint32_t height, int variant,
                  Bytes& dest) {
    const int flags = variant == 1 ? squish::kDxt1 : variant == 3 ? squish::kDxt3 : squish::kDxt5;
    const std::size_t blockBytes = variant == 1 ? 8 : 16;
    dest.resize(std::size_t(width / 4) * (height / 4) * blockBytes);
    std::uint8_t rgba[64];
    for (std::uint32_t by = 0; by < height / 4; ++by) {
        for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
            GatherRgba(bgra, width, bx, by, rgba);
            squish::Compress(rgba, dest.data() + (std::size_t(by) * (width / 4) + bx) * blockBytes,
                             flags);
        }
    }
}

unsigned ThreadsFor(std::int64_t arg) {
    return arg == 0 ? HardwareThreads() : unsigned(arg);
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// stb_dxt's DXT5 time for all sheets, best of 3, per thread count.
double StbSeconds(unsigned threads) {
    static std::map<unsigned, double> measured;
    auto found = measured.find(threads);
    if (found != measured.end()) return found->second;
    Bytes dest;
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        for (const Bytes& sheet : Sheets()) StbEncode(sheet, kWidth, kHeight, true, dest, threads);
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return measured[threads] = best;
}

void BM_StbDxt5(benchmark::State& state) {
    const unsigned threads = ThreadsFor(state.range(0));
    Sheets();
    Bytes dest;
    for (auto _ : state) {
        for (const Bytes& sheet : Sheets()) StbEncode(sheet, kWidth, kHeight, true, dest, threads);
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_StbDxt5)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: variant, threads (0 = all).
void BM_Ours(benchmark::State& state) {
    const int variant = int(state.range(0));
    const unsigned threads = ThreadsFor(state.range(1));
    const double baseline = StbSeconds(threads);
    Bytes dest;
    double best = 1e30;
    for (auto _ : state) {
        // Each iteration is a whole font from a cold start: the endpoint memo
        // fills while the 27 sheets are encoded, as in a real job.
        DxtAlphaMemo memo;
        auto start = std::chrono::steady_clock::now();
        for (const Bytes& sheet : Sheets()) {
            Status status =
                ConvertSheetToDxt(dest, sheet.data(), kWidth, kHeight, 0, variant, threads, &memo);
            if (!status.ok()) state.SkipWithError(status.message().c_str());
        }
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["threads"] = threads;
    state.counters["vs_stb"] = best / baseline;
}
BENCHMARK(BM_Ours)
    ->Args({5, 1})
    ->Args({5, 0})
    ->Args({3, 1})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The alpha of every block with ink (the encoder passes empty ones by).
const std::vector<std::array<std::uint8_t, 16>>& InkedAlphaBlocks() {
    static const std::vector<std::array<std::uint8_t, 16>> blocks = [] {
        std::vector<std::array<std::uint8_t, 16>> out;
        for (const Bytes& sheet : Sheets()) {
            for (std::uint32_t by = 0; by < kHeight / 4; ++by) {
                for (std::uint32_t bx = 0; bx < kWidth / 4; ++bx) {
                    std::array<std::uint8_t, 16> alpha;
                    for (int i = 0; i < 16; ++i)
                        alpha[i] = sheet[((by * 4 + i / 4) * kWidth + bx * 4 + i % 4) * 4 + 3];
                    if (std::any_of(alpha.begin(), alpha.end(), [](int a) { return a != 0; }))
                        out.push_back(alpha);
                }
            }
        }
        return out;
    }();
    return blocks;
}

// Seconds for all inked blocks, best of 3, each from a fresh memo; table
// false is the search with its memo, true the encoder with the table.
double GlyphAlphaSeconds(bool table) {
    double best = 1e30;
    std::uint8_t out[8];
    for (int run = 0; run < 3; ++run) {
        DxtAlphaMemo memo;
        auto start = std::chrono::steady_clock::now();
        for (const auto& alpha : InkedAlphaBlocks()) {
            if (table) {
                EncodeDxt5AlphaBlock(alpha.data(), out, &memo);
            } else {
                WriteDxt5AlphaBlock(alpha.data(), FindDxt5AlphaEndpoints(alpha.data(), &memo), out);
            }
            benchmark::DoNotOptimize(out);
        }
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

void BM_GlyphAlphaBlocks(benchmark::State& state) {
    InkedAlphaBlocks();
    double search = 0, table = 0;
    for (auto _ : state) {
        search = GlyphAlphaSeconds(false);
        table = GlyphAlphaSeconds(true);
    }
    state.counters["blocks"] = double(InkedAlphaBlocks().size());
    state.counters["search_ms"] = search * 1e3;
    state.counters["table_ms"] = table * 1e3;
    state.counters["vs_search"] = table / search;
}
BENCHMARK(BM_GlyphAlphaBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

double AlphaPsnrOf(const Bytes& sheet, const Bytes& blocks, int variant) {
    return AlphaPsnr(sheet, DecodeDxtLevel(blocks.data(), kWidth, kHeight, variant));
}

// The best DXT5 alpha PSNR any endpoints reach, block by block (exhaustive,
// once per distinct sorted block).
double OptimumDxt5AlphaPsnr(const Bytes& sheet) {
    std::map<std::array<std::uint8_t, 16>, int> cache;
    double sum = 0;
    for (std::uint32_t by = 0; by < kHeight / 4; ++by) {
        for (std::uint32_t bx = 0; bx < kWidth / 4; ++bx) {
            std::array<std::uint8_t, 16> alpha;
            for (int i = 0; i < 16; ++i)
                alpha[i] = sheet[((by * 4 + i / 4) * kWidth + bx * 4 + i % 4) * 4 + 3];
            std::sort(alpha.begin(), alpha.end());
            auto found = cache.find(alpha);
            if (found == cache.end())
                found = cache.emplace(alpha, ExhaustiveDxt5AlphaError(alpha.data())).first;
            sum += found->second;
        }
    }
    return Psnr(sum, double(kWidth) * kHeight);
}

void BM_AlphaQuality(benchmark::State& state) {
    const Bytes& sheet = Sheets()[0];
    Bytes dest;
    for (auto _ : state) {
        for (int variant : {5, 3, 1}) {
            const std::string suffix = "_dxt" + std::to_string(variant);
            if (!ConvertSheetToDxt(dest, sheet.data(), kWidth, kHeight, 0, variant).ok())
                std::abort();
            state.counters["ours" + suffix] = AlphaPsnrOf(sheet, dest, variant);
            SquishEncode(sheet, kWidth, kHeight, variant, dest);
            state.counters["squish" + suffix] = AlphaPsnrOf(sheet, dest, variant);
        }
        // stb_dxt has no DXT3, and its DXT1 is always opaque.
        StbEncode(sheet, kWidth, kHeight, true, dest, 1);
        state.counters["stb_dxt5"] = AlphaPsnrOf(sheet, dest, 5);
        StbEncode(sheet, kWidth, kHeight, false, dest, 1);
        state.counters["stb_dxt1"] = AlphaPsnrOf(sheet, dest, 1);
        state.counters["optimum_dxt5"] = OptimumDxt5AlphaPsnr(sheet);
        state.counters["ours_below_optimum_dxt5"] =
            state.counters["optimum_dxt5"] - state.counters["ours_dxt5"];
    }
}
BENCHMARK(BM_AlphaQuality)->Iterations(1)->Unit(benchmark::kMillisecond);

// Arg: 0 = cluster fit, 1 = range fit. Colour PSNR and time of libsquish's
// DXT5 colour on a 512 x 512 gradient with noise, relative to cluster fit.
void BM_ColourFit(benchmark::State& state) {
    static const Bytes image = GradientNoiseImage(512, 512, 1);
    const int fit = state.range(0) == 0 ? squish::kColourClusterFit : squish::kColourRangeFit;
    auto encode = [&](int flags, Bytes& dest) {
        dest.resize(std::size_t(128) * 128 * 16);
        std::uint8_t rgba[64];
        for (std::uint32_t by = 0; by < 128; ++by) {
            for (std::uint32_t bx = 0; bx < 128; ++bx) {
                GatherRgba(image, 512, bx, by, rgba);
                squish::Compress(rgba, dest.data() + (by * 128 + bx) * 16, squish::kDxt5 | flags);
            }
        }
    };
    Bytes dest;
    auto start = std::chrono::steady_clock::now();
    encode(squish::kColourClusterFit, dest);
    const double clusterSeconds = Seconds(std::chrono::steady_clock::now() - start);
    double total = 0;
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        encode(fit, dest);
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["colour_psnr"] = ColourPsnr(image, DecodeDxtLevel(dest.data(), 512, 512, 5));
    state.counters["vs_cluster"] = total / double(state.iterations()) / clusterSeconds;
}
BENCHMARK(BM_ColourFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg: variant (1 or 5). 20,000 blocks of random colour and alpha (half of
// them opaque); the error is the plain sum of squared RGB differences over
// the pixels the variant shows (alpha at least 128 for DXT1, above 0 else).
void BM_RandomColourBlocks(benchmark::State& state) {
    const int variant = int(state.range(0));
    const int flags = (variant == 1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        std::mt19937 random(2026);
        ours = reference = 0;
        for (int n = 0; n < 20000; ++n) {
            std::uint8_t bgra[64], rgba[64];
            for (std::uint8_t& b : bgra) b = std::uint8_t(random());
            for (int i = 0; i < 16; ++i) {
                if (n % 2 == 0) bgra[4 * i + 3] = 255;
                rgba[4 * i] = bgra[4 * i + 2];
                rgba[4 * i + 1] = bgra[4 * i + 1];
                rgba[4 * i + 2] = bgra[4 * i];
                rgba[4 * i + 3] = bgra[4 * i + 3];
            }
            std::uint8_t block[16] = {255, 255};
            if (variant == 1) {
                EncodeDxt1ColourBlock(bgra, block);
            } else {
                EncodeDxt5ColourBlock(bgra, block + 8);
            }
            std::uint8_t decoded[64], squishBlock[16], squishDecoded[64];
            DecodeDxtBlock(block, variant, decoded);
            squish::Compress(rgba, squishBlock, flags);
            squish::Decompress(squishDecoded, squishBlock, flags);
            for (int i = 0; i < 16; ++i) {
                const int alpha = bgra[4 * i + 3];
                if (variant == 1 ? alpha < 128 : alpha == 0) continue;
                for (int c = 0; c < 3; ++c) {
                    const double d = double(decoded[4 * i + c]) - bgra[4 * i + c];
                    const double e = double(squishDecoded[4 * i + 2 - c]) - bgra[4 * i + c];
                    ours += d * d;
                    reference += e * e;
                }
            }
        }
    }
    state.counters["ours_vs_squish"] = ours / reference;
}
BENCHMARK(BM_RandomColourBlocks)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
