// Draws the same sample of Han characters with every hinting mode and two
// faces side by side into one PNG, to judge which mode gives the crispest
// strokes at the game's 32-pixel cells. Each sample goes through the real
// rasteriser (five coverage levels) and is shown black on white.
//
// Built with the tests (tools/CMakeLists.txt).
// Run:
//   build/tools/hinting_compare OUT.png [SCALE] [COUNT] [FIRST]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_bitmap.h"
#include "support/file_io.h"
#include "support/resources.h"

namespace {

constexpr int CELL = 32;
constexpr int GAP = 8;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [SCALE] [COUNT] [FIRST]\n", argv[0]);
        return 1;
    }
    int scale = argc > 2 ? std::atoi(argv[2]) : 1;
    int count = argc > 3 ? std::atoi(argv[3]) : 64;
    int first = argc > 4 ? std::atoi(argv[4]) : 0;
    if (scale < 1 || count < 1 || count > 512 || first < 0) return 1;

    // The first Han characters of the traditional list (after `first` of them).
    std::optional<ByteSpan> builtIn = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    if (!builtIn || !ReadCharacterList(*builtIn, units).ok()) return 1;
    Bytes list = {0xFF, 0xFE};
    int skipped = 0;
    for (char16_t u : units) {
        if (u < 0x4E00 || u > 0x9FFF) continue;
        if (skipped++ < first) continue;
        list.push_back(std::uint8_t(u));
        list.push_back(std::uint8_t(u >> 8));
        if (int(list.size()) >= 2 + 2 * count) break;
    }
    const HintingMode modes[] = {HintingMode::Native, HintingMode::AutoHinter, HintingMode::Light,
                                 HintingMode::None};
    const char* faces[] = {"AR PL UKai TW", "AR PL UMing TW"};
    int side = 1;
    while (side * side < count) ++side;
    int panel = side * CELL;
    int width = 2 * panel + 3 * GAP, height = 4 * panel + 5 * GAP;
    std::vector<std::uint8_t> image(std::size_t(width) * height, 160);

    std::filesystem::path temp = std::filesystem::temp_directory_path() / "typekiln-hinting";
    for (int m = 0; m < 4; ++m) {
        for (int f = 0; f < 2; ++f) {
            GlyphRenderOptions options;
            options.strFaceName = faces[f];
            options.eHinting = modes[m];
            options.bFallback = false;
            GlyphCoverageReport report;
            Status drawn =
                RenderGlyphSheetsFromList(options, list, GAME_SHEET_GEOMETRY, temp, report);
            Bytes sheet;
            if (!drawn.ok() || !ReadWholeFile(temp / SheetFileName(1), sheet).ok()) {
                std::fprintf(stderr, "%s\n", drawn.message().c_str());
                return 1;
            }
            // Share of inked pixels left grey: lower means crisper strokes.
            long inked = 0, grey = 0;
            int px = GAP + f * (panel + GAP), py = GAP + m * (panel + GAP);
            for (int i = 0; i < count; ++i) {
                int sx = (i % 64) * CELL, sy = (i / 64) * CELL;
                int dx = px + (i % side) * CELL, dy = py + (i / side) * CELL;
                for (int y = 0; y < CELL; ++y)
                    for (int x = 0; x < CELL; ++x) {
                        std::uint8_t a = sheet[54 + (std::size_t(sy + y) * 2048 + sx + x) * 4 + 3];
                        image[std::size_t(dy + y) * width + dx + x] = std::uint8_t(255 - a);
                        inked += a != 0;
                        grey += a != 0 && a != 252;
                    }
            }
            std::printf("row %d: %-6s column %d: %-15s grey share of inked pixels %.3f\n", m,
                        HintingModeName(modes[m]), f, faces[f], inked ? double(grey) / inked : 0.0);
        }
    }
    std::filesystem::remove_all(temp);
    std::vector<std::uint8_t> scaled(std::size_t(width) * scale * height * scale);
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x)
            scaled[std::size_t(y) * width * scale + x] =
                image[std::size_t(y / scale) * width + x / scale];
    return stbi_write_png(argv[1], width * scale, height * scale, 1, scaled.data(), width * scale)
               ? 0
               : 1;
}
