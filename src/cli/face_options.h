// The options that choose a face and how it is fitted into the game's cells,
// shared by the commands that draw glyphs.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "font/glyph_sheets.h"

struct FaceOptions {
    std::string strFont;
    std::string strFontFile;
    int nFaceIndex = 0;
    std::string strHinting = HintingModeName(DEFAULT_HINTING);
    bool bNoFallback = false;
    std::string strFallbackFont;
    int nFaceSize = DEFAULT_FACE_SIZE;
    int nBaselineOffset = 0;
    std::string strPlacement = GlyphPlacementName(DEFAULT_PLACEMENT);
    std::string strFit;  // "auto": size and offset measured against the game's own font
    unsigned nThreads = 0;

    bool AutoFit() const { return strFit == "auto"; }
    bool FaceNamed() const { return !strFont.empty() || !strFontFile.empty(); }
};

// Adds --font, --font-file, --face-index, --hinting, --no-fallback,
// --fallback-font, --face-size (alias --font-height), --baseline-offset,
// --placement, --fit and --threads.
void AddFaceOptions(CLI::App* sub, FaceOptions& options);

// The rasteriser's options for these choices; `defaultFace` when none was
// named. Refuses fitting values outside their ranges for the game's cells.
Status ToRenderOptions(const FaceOptions& options, GlyphRenderOptions& render,
                       const std::string& defaultFace = "");

// With --fit auto: measures the original font of the game folder `gameDir`
// and sets render.fit to the automatic fit for `units`, saying on stdout
// what it chose unless `quiet`. Without it, nothing changes.
Status ApplyAutoFit(const FaceOptions& options, const std::string& gameDir,
                    const std::vector<char16_t>& units, GlyphRenderOptions& render,
                    bool quiet = false);
