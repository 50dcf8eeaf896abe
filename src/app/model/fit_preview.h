// What the window shows of a face's fitting before anything is saved: the
// sample sentence drawn from the very cells a job would put on the glyph
// sheets, and the fit report's one line, measured over the whole list (with
// the automatic fit first, when asked for). Toolkit-free: every window draws
// the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archive/file_ops.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_render_options.h"
#include "font/drawing/line_preview.h"
#include "support/status.h"

// Background around each line of cells: lines of the sample lie a cell
// plus twice this apart.
constexpr std::uint32_t SAMPLE_LINE_MARGIN = 4;

// `text` (UTF-8, lines split at CR LF) composed line by line as the game
// composes it: each character's cell of the built-in list `listId`
// (IDR_CHARS_TRADITIONAL or IDR_CHARS_SIMPLIFIED), drawn at `options`' face
// and fitting, white by coverage over a dark background; a character the
// list lacks leaves its cell empty. RGB, rows top to bottom.
Status DrawSamplePicture(const GlyphRenderOptions& options, const std::string& text, int listId,
                         LinePicture& picture);

// A measurement of the fit, asked for by the model and run by the window
// away from its own thread (it takes a second or more), then handed back.
struct FitRequest {
    std::uint64_t nGeneration = 0;      // answers to older requests are dropped
    GlyphRenderOptions options;         // the face and the fitting to measure
    bool bAuto = false;                 // pick size and offset first
    std::string strGameFolder;          // whose original font the automatic fit matches
    std::optional<FitReport> original;  // that font, when measured before
};

struct FitResult {
    std::uint64_t nGeneration = 0;
    Status status;  // a failed automatic fit says why
    GlyphFit fit;   // the automatic fit's choice, else the request's
    std::string strSummary;
    std::optional<FitReport> original;  // kept for later requests
};

// The game folder's original font is read through `ops`.
FitResult MeasureFit(const FitRequest& request, FileOps& ops);
