// The command line's results as JSON (--json) and the lists of characters
// behind the counts (--report): the same figures the prose prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/game_archive.h"
#include "cli/folder_facts.h"
#include "cli/json_writer.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/glyph_render_options.h"
#include "job/font_job.h"

JsonWriter InspectJson(const InspectFacts& facts);

// {"family", "file", "index"}.
void WriteFaceJson(JsonWriter& json, const FaceLocation& face);

// Members of the open object: "face", "fallback", "fit", "fit_report",
// "list_positions", "sheets", "missing", "equivalent_drawn", "equivalents"
// (the characters drawn from an equivalent, with "drawn_as"),
// "fallback_drawn", "empty", "clipped", "render_failures".
void WriteCoverageJson(JsonWriter& json, const GlyphCoverageReport& report,
                       const GlyphRenderOptions& options);

// "changes": what a rewrite changed or would change.
void WritePlanJson(JsonWriter& json, const RewritePlan& plan);

// [{"position", "code_point", "character"}] for `positions` of `units`.
void WriteCharacterListJson(JsonWriter& json, const std::vector<std::uint32_t>& positions,
                            const std::vector<char16_t>& units);
// The same; with `drawnAs` each entry also has "drawn_as": null, or for one
// drawn from an equivalent {"code_point", "character", "big5", "reason"}.
void WriteCharacterListJson(JsonWriter& json, const std::vector<FaceGap>& characters,
                            bool drawnAs = false);

// Writes the characters behind the counts of `report` to `path`: the ones
// the chosen face lacks, those it drew from an equivalent, those a fallback
// face drew, those no face drew and those clipped by their cell; as text (a heading per list, then
// one line per character: position, code point, character) or as JSON.
Status WriteCharacterReport(const std::string& path, const GlyphCoverageReport& report,
                            const std::vector<char16_t>& units, bool json);
// What WriteCharacterReport writes.
std::string CharacterReportText(const GlyphCoverageReport& report,
                                const std::vector<char16_t>& units, bool json);
