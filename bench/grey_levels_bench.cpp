// Grey levels: what 5, 17 and 65 levels give the player, and what they cost.
//
// 1. For each count and each texture format (DXT1, DXT3, DXT5, raw), the
//    mean alpha error on edge pixels (unrounded coverage strictly between 0
//    and 255) of the traditional list's sheets as the game shows them,
//    against FreeType's unrounded coverage of the same glyphs placed the
//    same way. The DXT1 sheets are drawn as the job draws them for a DXT1
//    texture (five levels). Goal: 65 levels after DXT5 at most 0.45 x the
//    five-level error.
// 2. The job's time (`generate` on a fresh sample game, whose 27 textures
//    are DXT5) with 17 and 65 levels against five, in the same run,
//    interleaved, best of the runs. Goal: 65 levels within 1.1 x five.
//
//   grey_levels_bench [--sheets N] [--runs R] [--face NAME] [typekiln-cli]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/grey_level_error.h"
#include "job/demo_game.h"
#include "support/resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevelCounts[] = {5, 17, 65};

int RunChild(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int EdgeErrors(const std::string& face, std::uint32_t sheets) {
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    if (!list || !ReadCharacterList(*list, units).ok()) return 1;
    units.resize(std::min<std::size_t>(units.size(), std::size_t(sheets) * GLYPHS_PER_SHEET));
    const std::uint32_t width = GAME_SHEET_GEOMETRY.nSheetWidth,
                        height = GAME_SHEET_GEOMETRY.nSheetHeight;
    auto options = [&](int levels) {
        GlyphRenderOptions o;
        o.strFaceName = face;
        o.bFallback = false;
        o.fit.nGreyLevels = levels;
        return o;
    };
    std::vector<Bytes> unrounded;
    Status drawn = DrawSheetsOfChosenFace(options(65), units, UnroundedLevels(), unrounded);
    if (!drawn.ok()) {
        std::fprintf(stderr, "%s\n", drawn.message().c_str());
        return 1;
    }
    std::printf("edge error (mean |alpha - unrounded coverage| on edge pixels), %s, %zu glyphs:\n",
                face.c_str(), units.size());
    std::printf("  %-5s %10s %10s %10s   %s\n", "", "5 levels", "17 levels", "65 levels", "65 / 5");
    std::map<int, std::map<int, double>> error;
    for (int format : kTextureFormats) {
        for (int n : kLevelCounts) {
            GlyphRenderOptions o = options(n);
            if (format == 1) o.isOneBitSheet = [](std::uint32_t) { return true; };
            std::vector<Bytes> drawnSheets;
            Status s = DrawSheetsWithRasteriser(o, units, drawnSheets);
            EdgeError e;
            for (std::size_t k = 0; s.ok() && k < drawnSheets.size(); ++k) {
                Bytes shown;
                s = SheetAsTextured(drawnSheets[k], width, height, format, shown);
                e.Add(unrounded[k], shown);
            }
            if (!s.ok()) {
                std::fprintf(stderr, "%s\n", s.message().c_str());
                return 1;
            }
            error[format][n] = e.Mean();
        }
        std::printf("  %-5s %10.2f %10.2f %10.2f   %.3f\n", TextureFormatName(format),
                    error[format][5], error[format][17], error[format][65],
                    error[format][65] / error[format][5]);
    }
    const double ratio = error[5][65] / error[5][5];
    std::printf("  goal: DXT5 65 levels <= 0.45 x five: %.3f, %s\n", ratio,
                ratio <= 0.45 ? "met" : "missed");
    return 0;
}

int JobTimes(const std::string& cli, const std::string& face, int runs) {
    char pattern[] = "/tmp/typekiln-levels-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    std::map<int, std::vector<double>> seconds;
    int failures = 0;
    for (int r = 0; r < runs; ++r) {
        for (int n : kLevelCounts) {
            const std::string folder = root + "/game/";
            std::error_code ec;
            fs::remove_all(folder, ec);
            if (!WriteDemoGame(folder, ArchiveByteOrder::Little(), 0).ok()) return 1;
            const auto start = std::chrono::steady_clock::now();
            const int exit =
                RunChild({cli, "generate", "--game", folder, "--font", face, "--charset",
                          "traditional", "--levels", std::to_string(n), "--quiet"});
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (exit != 0) {
                std::fprintf(stderr, "generate --levels %d exited %d\n", n, exit);
                ++failures;
            }
            seconds[n].push_back(s);
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    std::printf("job time (generate on the sample game, 27 DXT5 textures), best of %d:\n", runs);
    const double five = *std::min_element(seconds[5].begin(), seconds[5].end());
    for (int n : kLevelCounts) {
        const double best = *std::min_element(seconds[n].begin(), seconds[n].end());
        std::printf("  %2d levels %7.3f s   %.3f x five\n", n, best, best / five);
    }
    const double ratio = *std::min_element(seconds[65].begin(), seconds[65].end()) / five;
    std::printf("  goal: 65 levels within 1.1 x five: %.3f, %s\n", ratio,
                ratio <= 1.1 ? "met" : "missed");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t sheets = 27;
    int runs = 3;
    std::string face = "AR PL UKai TW";
    std::string cli;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheets" && i + 1 < argc) {
            sheets = std::uint32_t(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--face" && i + 1 < argc) {
            face = argv[++i];
        } else {
            cli = fs::absolute(arg).string();
        }
    }
    if (cli.empty())
        cli = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "typekiln-cli")
                  .string();
    int failed = EdgeErrors(face, sheets);
    std::fflush(stdout);
    failed |= JobTimes(cli, face, runs);
    return failed;
}
