// The options that choose a face and how it is fitted into the game's cells,
// shared by the commands that draw glyphs.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "archive/file_ops.h"
#include "font/drawing/glyph_sheets.h"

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
    bool bBold = false;
    int nGreyLevels = DEFAULT_GREY_LEVELS;
    std::string strFit;  // "auto": size and offset measured against the game's own font
    unsigned nThreads = 0;

    bool AutoFit() const { return strFit == "auto"; }
    bool FaceNamed() const { return !strFont.empty() || !strFontFile.empty(); }
    // Set by AddFaceOptions: tells "--font" given empty from no --font.
    const CLI::Option* pFontOption = nullptr;
};

// Adds --font, --font-file, --face-index, --hinting, --no-fallback,
// --fallback-font, --face-size (alias --font-height), --baseline-offset,
// --placement, --bold, --levels, --fit and --threads.
void AddFaceOptions(CLI::App* sub, FaceOptions& options);

// The rasteriser's options for these choices; `defaultFace` when neither
// --font nor --font-file was given. Refuses fitting values outside their
// ranges for the game's cells.
Status ToRenderOptions(const FaceOptions& options, GlyphRenderOptions& render,
                       const std::string& defaultFace = "");

// With --fit auto: measures the original font of the game folder `gameDir`
// (read through `ops`) and sets render.fit to the automatic fit for `units`, saying on stdout
// what it chose unless `quiet`. Without it, nothing changes.
Status ApplyAutoFit(const FaceOptions& options, const std::string& gameDir,
                    const std::vector<char16_t>& units, GlyphRenderOptions& render, FileOps& ops,
                    bool quiet = false);

// Refuses, before any work starts, a face name (or fallback face name) that
// no installed face carries, with the installed names it may have meant and
// a hint to list the installed faces. Returns 0, or EXIT_USAGE after saying why.
int CheckFaceNames(const GlyphRenderOptions& options);
