// The floor of the font job: a plain FreeType loop that draws the built-in
// traditional list (13,824 positions) with the same face, the same size and
// the same hinting as the job's default, into sheets of the game's geometry
// (2048 x 256, 512 cells of 32 x 32, white with the coverage in alpha), on
// the job's default number of threads, one sheet per thread at a time. No
// fitting, no fallback faces, no sheet files: what drawing these glyphs
// costs at the least. scripts/bench-job runs it beside the job.
//
//   freetype_floor_bench [--face NAME] [--threads N] [--size PX]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_geometry.h"
#include "font/typeface/face_lookup.h"
#include "support/parallel.h"
#include "support/resources.h"

namespace {

// The em size (1/64 pixel) that makes the face's Windows ascent plus
// descent (else its horizontal header's) `cell` pixels, as the platform's
// positive font height means; the job's glyph source sizes faces so.
long EmSizeFor(FT_Face face, int cell, long& ascent, long& descent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else if (hhea != nullptr && hhea->Ascender - hhea->Descender > 0) {
        ascent = hhea->Ascender;
        descent = -hhea->Descender;
    } else {
        ascent = face->units_per_EM;
        descent = 0;
    }
    const long long total = ascent + descent;
    return long((2LL * cell * 64 * face->units_per_EM + total) / (2 * total));
}

struct Worker {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;
    std::vector<std::uint8_t> sheet;
};

bool OpenWorker(const FaceLocation& where, int size, Worker& worker) {
    if (FT_Init_FreeType(&worker.library) != 0) return false;
    if (FT_New_Face(worker.library, where.strFile.c_str(), where.nIndex, &worker.face) != 0)
        return false;
    FT_Select_Charmap(worker.face, FT_ENCODING_UNICODE);
    long ascent = 0, descent = 0;
    const long em = EmSizeFor(worker.face, size, ascent, descent);
    if (FT_Set_Char_Size(worker.face, 0, em, 72, 72) != 0) return false;
    worker.ascent = int((2LL * size * ascent + ascent + descent) / (2 * (ascent + descent)));
    return true;
}

// Draws the sheet's positions, each glyph on the baseline of its cell,
// pen at the cell's left edge, clipped to the cell.
void DrawSheet(Worker& worker, const std::vector<char16_t>& units, std::uint32_t sheetIndex) {
    const SheetGeometry& geometry = GAME_SHEET_GEOMETRY;
    const std::uint32_t width = geometry.nSheetWidth, height = geometry.nSheetHeight;
    const int cell = geometry.nFontHeight;
    const std::uint32_t columns = width / std::uint32_t(cell);
    worker.sheet.assign(std::size_t(width) * height * 4, 0);
    const std::size_t first = std::size_t(sheetIndex) * GLYPHS_PER_SHEET;
    const std::size_t last = std::min(units.size(), first + GLYPHS_PER_SHEET);
    for (std::size_t p = first; p < last; ++p) {
        if (units[p] <= 0x20) continue;
        const FT_UInt glyph = FT_Get_Char_Index(worker.face, units[p]);
        if (glyph == 0) continue;
        if (FT_Load_Glyph(worker.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT) != 0)
            continue;
        FT_GlyphSlot slot = worker.face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const std::uint32_t q = std::uint32_t(p - first);
        const int x0 = int(q % columns) * cell, y0 = int(q / columns) * cell;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            const int y = y0 + worker.ascent - slot->bitmap_top + int(r);
            if (y < y0 || y >= y0 + cell || y >= int(height)) continue;
            const std::uint8_t* source = bitmap.buffer + std::ptrdiff_t(r) * bitmap.pitch;
            for (unsigned j = 0; j < bitmap.width; ++j) {
                const int x = x0 + slot->bitmap_left + int(j);
                if (x < x0 || x >= x0 + cell) continue;
                std::uint8_t* pixel = &worker.sheet[(std::size_t(y) * width + std::size_t(x)) * 4];
                pixel[0] = pixel[1] = pixel[2] = 0xFF;
                pixel[3] = source[j];
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string faceName = "楷体";
    unsigned threads = 0;
    int size = DEFAULT_FACE_SIZE;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--face") {
            faceName = argv[i + 1];
        } else if (arg == "--threads") {
            threads = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (arg == "--size") {
            size = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--face NAME] [--threads N] [--size PX]\n", argv[0]);
            return 2;
        }
    }
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    if (!list || !ReadCharacterList(*list, units).ok()) {
        std::fprintf(stderr, "the built-in list cannot be read\n");
        return 1;
    }
    FaceLocation where;
    Status found = FindFaceByName(faceName, where);
    if (!found.ok() || where.strFile.empty()) {
        std::fprintf(stderr, "no face %s: %s\n", faceName.c_str(), found.message().c_str());
        return 1;
    }
    if (threads == 0) threads = HardwareThreads();
    const std::uint32_t sheets =
        std::uint32_t((units.size() + GLYPHS_PER_SHEET - 1) / GLYPHS_PER_SHEET);
    threads = std::min<unsigned>(threads, sheets);
    std::vector<Worker> workers(threads);
    std::atomic<std::uint32_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            Worker& worker = workers[t];
            if (!OpenWorker(where, size, worker)) {
                failed = true;
                return;
            }
            for (std::uint32_t s = next++; s < sheets; s = next++) DrawSheet(worker, units, s);
            FT_Done_Face(worker.face);
            FT_Done_FreeType(worker.library);
        });
    }
    for (std::thread& thread : running) thread.join();
    if (failed) {
        std::fprintf(stderr, "FreeType cannot open %s\n", where.strFile.c_str());
        return 1;
    }
    return 0;
}
