// Packing and unpacking a 16 MiB entry container on one thread and on all of
// them. The input looks like the font's textures: DXT5 glyph sheets, where
// most 4 x 4 blocks are empty (all zero) and the glyph strokes give blocks of
// full alpha endpoints with varied indices, so it compresses about as the
// real font does. At the end the best all-threads throughput is printed as a
// ratio of the best one-thread throughput measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "archive/container.h"
#include "support/parallel.h"

namespace {

constexpr std::size_t kInputBytes = 16u << 20;
constexpr std::size_t kBlockBytes = 16;        // one DXT5 block
constexpr std::size_t kSheetBlocksWide = 512;  // 2048 pixels
constexpr std::size_t kCellBlocks = 8;         // a 32 x 32 glyph cell

// One DXT5 block of a white glyph: alpha endpoints 255 and 0, 48 bits of
// alpha indices, then white colour endpoints with zero indices.
void WriteStrokeBlock(std::uint8_t* block, std::uint64_t indices) {
    block[0] = 0xFF;
    block[1] = 0x00;
    for (int i = 0; i < 6; ++i) block[2 + i] = std::uint8_t(indices >> (8 * i));
    block[8] = block[9] = block[10] = block[11] = 0xFF;
}

const Bytes& GlyphSheetTextures() {
    static const Bytes data = [] {
        Bytes out(kInputBytes, 0);
        std::uint64_t state = 0x9E3779B97F4A7C15u;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (std::size_t b = 0; b < kInputBytes / kBlockBytes; ++b) {
            std::size_t x = b % kSheetBlocksWide % kCellBlocks;
            std::size_t y = b / kSheetBlocksWide % kCellBlocks;
            // Glyphs keep a margin inside their cell, and strokes cover only
            // part of the rest; a few index patterns recur, as in real strokes.
            bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 6;
            std::uint64_t r = next();
            if (!inside || r % 8 >= 3) continue;
            std::uint64_t indices = (r >> 8) % 4 == 0 ? 0x249249249249u : next();
            WriteStrokeBlock(out.data() + b * kBlockBytes, indices);
        }
        return out;
    }();
    return data;
}

const Bytes& PackedGlyphSheetTextures() {
    static const Bytes packed = [] {
        Bytes out;
        if (!PackContainer(GlyphSheetTextures(), ArchiveByteOrder::Little(), out).ok())
            std::abort();
        return out;
    }();
    return packed;
}

unsigned ThreadsOf(const benchmark::State& state) {
    return unsigned(state.range(0));
}

void BM_Pack(benchmark::State& state) {
    const Bytes& input = GlyphSheetTextures();
    Bytes out;
    for (auto _ : state) {
        Status s = PackContainer(input, ArchiveByteOrder::Little(), out, ThreadsOf(state));
        if (!s.ok()) state.SkipWithError(s.message().c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
    state.counters["packed_share"] = double(out.size()) / double(input.size());
}

void BM_Unpack(benchmark::State& state) {
    const Bytes& input = GlyphSheetTextures();
    const Bytes& packed = PackedGlyphSheetTextures();
    Bytes out;
    for (auto _ : state) {
        Status s = UnpackContainer(packed, ArchiveByteOrder::Little(), out, ThreadsOf(state));
        if (!s.ok()) state.SkipWithError(s.message().c_str());
        benchmark::DoNotOptimize(out.data());
    }
    if (out != input) state.SkipWithError("unpacked bytes differ from the input");
    // Throughput counts the unpacked bytes, so that both directions compare.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
}

void ThreadArguments(benchmark::internal::Benchmark* b) {
    b->ArgName("threads")->Arg(1);
    if (HardwareThreads() > 1) b->Arg(HardwareThreads());
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

BENCHMARK(BM_Pack)->Apply(ThreadArguments);
BENCHMARK(BM_Unpack)->Apply(ThreadArguments);

// Prints as usual and remembers each run's throughput, so that the all-threads
// runs can be stated as a multiple of the one-thread baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end()) continue;
            double& slot = m_rates[run.run_name.function_name][run.run_name.args];
            if (run.run_type == Run::RT_Iteration) {
                // Best of the repetitions, as noise only ever slows a run down.
                slot = std::max(slot, rate->second.value);
            } else if (run.aggregate_name == "median" && slot == 0) {
                slot = rate->second.value;  // only aggregates are reported
            }
        }
    }

    // In the units of the table above (1024-based), so the figures match.
    static constexpr double kMiB = 1024.0 * 1024.0;

    void PrintRatios() const {
        for (const auto& [function, byArgs] : m_rates) {
            auto baseline = byArgs.find("threads:1");
            if (baseline == byArgs.end() || baseline->second <= 0) continue;
            std::printf("%s: one thread %.1f MiB/s\n", function.c_str(), baseline->second / kMiB);
            for (const auto& [args, rate] : byArgs) {
                if (args == baseline->first) continue;
                std::printf("%s: %s %.1f MiB/s, %.2f x one thread\n", function.c_str(),
                            args.c_str(), rate / kMiB, rate / baseline->second);
            }
        }
    }

  private:
    std::map<std::string, std::map<std::string, double>> m_rates;
};

}  // namespace

int main(int argc, char** argv) {
    // The machine is shared: repeat the runs and interleave one-thread and
    // all-thread repetitions, so that a busy spell slows both alike and the
    // best of each stands for it. Arguments given on the command line win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=8";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
