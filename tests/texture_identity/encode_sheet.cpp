// Encodes one sheet (raw BGRA) into DXT1, DXT3 and DXT5 with all its mip
// levels, so that the Linux and the Windows build can be shown to write the
// same bytes for the same pixels:
//   encode_sheet SHEET WIDTH HEIGHT PREFIX   writes PREFIX.dxt1, .dxt3, .dxt5
// The Linux build also makes the sheets to compare on:
//   encode_sheet --make-sheets PREFIX        writes PREFIX-glyphs.bgra (CJK
//   glyphs drawn by FreeType, 2048 x 256) and PREFIX-noise.bgra (a colour
//   gradient with noise in every channel, 256 x 256)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font/dxt/dxt_encoder.h"
#include "platform/utf8_path.h"
#include "support/file_io.h"

#ifndef _WIN32
#include "common/glyph_sheet_fixture.h"
#include "font/dxt/dxt_test_support.h"
#endif

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "encode_sheet: %s\n", what.c_str());
    return 1;
}

int Encode(const std::string& sheet, std::uint32_t width, std::uint32_t height,
           const std::string& prefix) {
    Bytes pixels;
    Status read = ReadWholeFile(PathFromUtf8(sheet), pixels);
    if (!read.ok()) return Fail(read.message());
    if (pixels.size() != std::size_t(width) * height * 4) return Fail("wrong sheet size");
    for (int variant : {1, 3, 5}) {
        Bytes dxt;
        Status encoded = ConvertSheetToDxt(dxt, pixels.data(), width, height, 0xFFFFFFFFu, variant);
        if (!encoded.ok()) return Fail(encoded.message());
        Status written =
            WriteWholeFile(PathFromUtf8(prefix + ".dxt" + std::to_string(variant)), dxt);
        if (!written.ok()) return Fail(written.message());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    if (argc == 3 && std::string(argv[1]) == "--make-sheets") {
        GlyphSheetRenderer renderer;
        if (!renderer.ok()) return Fail("no FreeType face for the glyph sheet");
        const std::string prefix = argv[2];
        Status glyphs =
            WriteWholeFile(PathFromUtf8(prefix + "-glyphs.bgra"), renderer.Render(U'\u4E00'));
        Status noise =
            WriteWholeFile(PathFromUtf8(prefix + "-noise.bgra"), GradientNoiseImage(256, 256, 9));
        if (!glyphs.ok() || !noise.ok()) return Fail("cannot write the sheets");
        return 0;
    }
#endif
    if (argc != 5) return Fail("usage: encode_sheet SHEET WIDTH HEIGHT PREFIX");
    return Encode(argv[1], std::uint32_t(std::strtoul(argv[2], nullptr, 10)),
                  std::uint32_t(std::strtoul(argv[3], nullptr, 10)), argv[4]);
}
