// The window's answer to a change of fitting: the fit report's measure of
// the whole traditional list (what the window runs away from its own thread
// before it redraws the report's line) and the sample sentence drawn from
// the cells a job would draw, each at one face size after another, as the
// player steps the size. Prints the median and the slowest of each.
//
//   window_fit_bench [--face NAME] [--runs N] [--threads N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/model/fit_preview.h"
#include "app/model/progress_display.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string face = "楷体";
    int runs = 9;
    unsigned threads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--face") {
            face = argv[i + 1];
        } else if (arg == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (arg == "--threads") {
            threads = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--face NAME] [--runs N] [--threads N]\n", argv[0]);
            return 2;
        }
    }
    const std::string sentence = LocalizeTo(TextLanguage::kTraditional, SAMPLE_TEXT);
    std::vector<double> report, sample;
    for (int r = 0; r < runs; ++r) {
        GlyphRenderOptions options;
        options.strFaceName = face;
        options.nThreads = threads;
        options.fit.nFaceSize = 30 + r % 3;  // a step of the size control each time
        FitRequest request;
        request.nGeneration = std::uint64_t(r) + 1;
        request.options = options;
        auto start = std::chrono::steady_clock::now();
        const FitResult result = MeasureFit(request, SystemFileOps());
        report.push_back(Seconds(start));
        if (!result.status.ok()) {
            std::fprintf(stderr, "%s\n", result.status.message().c_str());
            return 1;
        }
        LinePicture picture;
        start = std::chrono::steady_clock::now();
        const Status drawn = DrawSamplePicture(options, sentence, IDR_CHARS_TRADITIONAL, picture);
        sample.push_back(Seconds(start));
        if (!drawn.ok()) {
            std::fprintf(stderr, "%s\n", drawn.message().c_str());
            return 1;
        }
    }
    std::printf("face %s, %d changes of the face size\n", face.c_str(), runs);
    std::printf("fit report's measure: median %.0f ms, slowest %.0f ms\n", Median(report) * 1000,
                *std::max_element(report.begin(), report.end()) * 1000);
    std::printf("sample sentence:      median %.0f ms, slowest %.0f ms\n", Median(sample) * 1000,
                *std::max_element(sample.begin(), sample.end()) * 1000);
    return 0;
}
