/*
 * Runs the position planner for a list against a single face and turns what the face lacks into
 * records and text lines. The planner reports bare positions; the code units are looked up from
 * the list, and the equivalents are then merged in by position. The line builder needs only these
 * records.
 */
#include "font/drawing/face_gaps.h"

#include <cstdio>

#include "font/drawing/face_plan.h"
#include "font/typeface/glyph_source.h"

Status ListLackingCharacters(const FaceLocation& face, const std::vector<char16_t>& units,
                             std::vector<FaceGap>& lacking) {
    lacking.clear();
    CGlyphSource source;
    TK_RETURN_IF_ERROR(source.Open(32, HintingMode::None, false));
    TK_RETURN_IF_ERROR(source.AddFace(face));
    GlyphRenderOptions options;
    options.bFallback = false;  // which faces would fill the gaps is not asked here
    std::vector<PositionPlan> plan;
    GlyphCoverageReport report;
    TK_RETURN_IF_ERROR(PlanPositions(options, face, units, source, plan, report));
    lacking = CharactersAt(report.aLackingPositions, units);
    std::size_t next = 0;  // both lists are in list order
    for (FaceGap& gap : lacking) {
        // `next` only moves forward, so one pass serves all gaps. With gaps at 3, 7 and 9 and one
        // equivalent at 7, gap 3 leaves `next` in place, gap 7 matches, and gap 9 runs past the
        // end and gets none.
        while (next < report.aEquivalents.size() &&
               report.aEquivalents[next].nPosition < gap.nPosition)
            ++next;
        if (next < report.aEquivalents.size() &&
            report.aEquivalents[next].nPosition == gap.nPosition)
            gap.pEquivalent = report.aEquivalents[next].pEquivalent;
    }
    return Status::Success();
}

std::vector<FaceGap> CharactersAt(const std::vector<std::uint32_t>& positions,
                                  const std::vector<char16_t>& units) {
    std::vector<FaceGap> out;
    out.reserve(positions.size());
    for (std::uint32_t p : positions)
        if (p < units.size()) out.push_back({p, units[p]});
    return out;
}

std::vector<FaceGap> EquivalentCharacters(const std::vector<EquivalentDrawn>& equivalents) {
    std::vector<FaceGap> out;
    out.reserve(equivalents.size());
    // The listed unit comes from the equivalent itself, so no list is needed, but `pEquivalent`
    // must not be null.
    for (const EquivalentDrawn& e : equivalents)
        out.push_back({e.nPosition, e.pEquivalent->cListed, e.pEquivalent});
    return out;
}

std::string EquivalentText(const GlyphEquivalent& equivalent, TextLanguage language) {
    char code[24];
    std::snprintf(code, sizeof code, "→ U+%04X ", unsigned(equivalent.cStandIn));
    std::string text = code;
    text += CodeUnitText(equivalent.cStandIn);
    text +=
        LocalizeTo(language, std::string("（") + EquivalentReasonText(equivalent.eReason) + "）");
    return text;
}

std::vector<std::string> LackingCharacterLines(const std::vector<FaceGap>& lacking,
                                               TextLanguage language) {
    std::vector<std::string> lines;
    lines.reserve(lacking.size());
    for (const FaceGap& c : lacking) {
        char head[40];
        // Ten digits of position, two tabs, "U+" with four hex digits and the terminator take 19
        // bytes at most. Position 12 holding 是 starts as "12\tU+662F\t".
        std::snprintf(head, sizeof head, "%u\tU+%04X\t", c.nPosition, unsigned(c.nUnit));
        std::string line = head;
        line += CodeUnitText(c.nUnit);
        if (c.pEquivalent != nullptr) {
            line += '\t';
            line += EquivalentText(*c.pEquivalent, language);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
