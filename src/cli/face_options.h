// The options that choose a face and how it is drawn, shared by the
// commands that draw glyphs.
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
    int nFontHeight = DEFAULT_FONT_HEIGHT;
    int nBaselineOffset = 0;
    unsigned nThreads = 0;
};

// Adds --font, --font-file, --face-index, --hinting, --no-fallback,
// --fallback-font, --font-height, --baseline-offset and --threads.
void AddFaceOptions(CLI::App* sub, FaceOptions& options);

// The rasteriser's options for these choices; `defaultFace` when none was named.
GlyphRenderOptions ToRenderOptions(const FaceOptions& options, const std::string& defaultFace = "");
