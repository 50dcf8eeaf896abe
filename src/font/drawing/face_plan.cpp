#include "font/drawing/face_plan.h"

#include <algorithm>
#include <set>

namespace {

// Caps only the list of distinct characters shown; nEmpty and aEmptyPositions still cover every
// empty position.
constexpr std::size_t MAX_REPORTED_EMPTY_UNITS = 64;

// The stand-in faces to try, in order, for the characters at `positions`:
// the named stand-in family, else fontconfig's choices for the chosen face.
Status StandInCandidates(const GlyphRenderOptions& options, const FaceLocation& chosen,
                         const std::vector<char16_t>& units,
                         const std::vector<std::size_t>& positions,
                         std::vector<FaceLocation>& candidates) {
    candidates.clear();
    // A named family replaces fontconfig's choices entirely. If it resolves to the chosen face
    // itself, the list stays empty and nothing else is tried, since that face has already been
    // searched.
    if (!options.strFallbackFamily.empty()) {
        FaceLocation named;
        TK_RETURN_IF_ERROR(FindFaceByName(options.strFallbackFamily, named, options.fit.bBold,
                                          options.eListScript));
        if (!named.SameFace(chosen)) candidates.push_back(named);
        return Status::Success();
    }
    // Each character is asked for once, in order of first appearance, however many positions
    // repeat it.
    std::vector<char32_t> needed;
    std::set<char16_t> distinct;
    for (std::size_t p : positions)
        if (distinct.insert(units[p]).second) needed.push_back(units[p]);
    candidates = FallbackFaces(chosen.strFamily, chosen, needed);
    return Status::Success();
}

}  // namespace

const GlyphEquivalent* EquivalentInFace(CGlyphSource& source, std::size_t face, char16_t unit,
                                        std::uint32_t& glyph) {
    for (const GlyphEquivalent& equivalent : GlyphEquivalentsOf(unit)) {
        glyph = source.GlyphIndex(face, equivalent.cStandIn);
        // Having an index is not enough: an equivalent whose glyph data will not load is passed
        // over and the next row is tried.
        if (glyph != 0 && source.CanLoad(face, glyph)) return &equivalent;
    }
    // The loop leaves the last glyph tried in the output, so it is cleared here to match the null
    // result.
    glyph = 0;
    return nullptr;
}

Status OpenChosenFace(const GlyphRenderOptions& options, CGlyphSource& source,
                      FaceLocation& chosen) {
    // Clears whatever the caller left in `chosen`, so no old path or family name survives into the
    // search.
    chosen = FaceLocation();
    // A font file wins over a face name when both are given.
    if (!options.strFontFile.empty()) {
        chosen.strFile = options.strFontFile;
        chosen.nIndex = options.nFaceIndex;
        TK_RETURN_IF_ERROR(source.AddFace(chosen));
        // A file path carries no family name, yet StandInCandidates passes one to FallbackFaces,
        // so it is read back from the opened face. Index 0 is right only if `source` held no face
        // before the call.
        chosen.strFamily = source.FamilyName(0);
        return Status::Success();
    }
    if (options.strFaceName.empty()) return Status::Fail(ErrorKind::kRefused, "没有给出字体名称");
    TK_RETURN_IF_ERROR(
        FindFaceByName(options.strFaceName, chosen, options.fit.bBold, options.eListScript));
    return source.AddFace(chosen);
}

Status CheckFontFile(const GlyphRenderOptions& options) {
    CGlyphSource source;
    TK_RETURN_IF_ERROR(source.Open(options.fit.nFaceSize, options.eHinting, false));
    FaceLocation chosen;
    return OpenChosenFace(options, source, chosen);
}

Status PlanPositions(const GlyphRenderOptions& options, const FaceLocation& chosen,
                     const std::vector<char16_t>& units, CGlyphSource& source,
                     std::vector<PositionPlan>& plan, GlyphCoverageReport& report,
                     GlyphCheck check) {
    std::vector<FaceLocation> faces{chosen};  // in glyph-source order
    // Every position starts as NO_FACE. Skipped units and characters that nothing can draw simply
    // keep that value.
    plan.assign(units.size(), PositionPlan());
    std::vector<std::size_t> lacking;
    for (std::size_t p = 0; p < units.size(); ++p) {
        if (units[p] <= 0x20) continue;
        std::uint32_t glyph = source.GlyphIndex(0, units[p]);
        // Under kIndexOnly a damaged glyph is still planned for face 0. Under kLoadEach it falls
        // through to the equivalents, just as a missing character does.
        if (glyph != 0 && (check == GlyphCheck::kIndexOnly || source.CanLoad(0, glyph))) {
            plan[p] = {0, glyph};
        } else if (const GlyphEquivalent* equivalent =
                       EquivalentInFace(source, 0, units[p], glyph)) {
            // EquivalentInFace has overwritten `glyph` with the equivalent's index, so this is not
            // the index looked up for units[p].
            plan[p] = {0, glyph, equivalent};
        } else {
            lacking.push_back(p);
        }
    }

    if (options.bFallback && !lacking.empty()) {
        std::vector<FaceLocation> candidates;
        TK_RETURN_IF_ERROR(StandInCandidates(options, chosen, units, lacking, candidates));
        for (const FaceLocation& candidate : candidates) {
            // Stops before an index could reach 0xFFFF: the last face that can be added gets
            // 0xFFFE, which keeps NO_FACE distinct from any real face.
            if (lacking.empty() || source.FaceCount() >= NO_FACE) break;
            // A face fontconfig lists but the glyph source cannot open is passed over.
            if (!source.AddFace(candidate).ok()) continue;
            std::uint16_t face = std::uint16_t(source.FaceCount() - 1);
            std::uint32_t drawn = 0;
            std::vector<std::size_t> still;
            for (std::size_t p : lacking) {
                std::uint32_t glyph = source.GlyphIndex(face, units[p]);
                if (glyph != 0 && source.CanLoad(face, glyph)) {
                    plan[p] = {face, glyph};
                    ++drawn;
                } else {
                    still.push_back(p);
                }
            }
            // No plan entry refers to this face yet, so it can be removed. Leaving it in the
            // source would shift later indices away from `faces`.
            if (drawn == 0) {
                source.RemoveLastFace();
                continue;
            }
            faces.push_back(candidate);
            lacking.swap(still);
        }
    }
    CountPositionFaces(units, plan, faces, report);
    return Status::Success();
}

Status AddDrawingStandIn(const GlyphRenderOptions& options, const FaceLocation& chosen,
                         const std::vector<char16_t>& units, const std::vector<PositionPlan>& plan,
                         CGlyphSource& source, std::vector<FaceLocation>& faces) {
    if (!options.bFallback || source.FaceCount() >= NO_FACE) return Status::Success();
    // The characters that can fail when drawn are those the chosen face was
    // found to have: the stand-in is the first choice for them.
    std::vector<std::size_t> drawn;
    // Face 0 also covers positions drawn through an equivalent; their listed characters are what
    // the candidates are chosen for.
    for (std::size_t p = 0; p < plan.size() && p < units.size(); ++p)
        if (plan[p].nFace == 0) drawn.push_back(p);
    if (drawn.empty()) return Status::Success();
    std::vector<FaceLocation> candidates;
    TK_RETURN_IF_ERROR(StandInCandidates(options, chosen, units, drawn, candidates));
    for (const FaceLocation& candidate : candidates) {
        auto same = [&](const FaceLocation& f) { return f.SameFace(candidate); };
        // The best candidate that is already in use will serve, so no further face is opened. A
        // candidate that fails to open passes the same test on to the next one.
        if (std::any_of(faces.begin(), faces.end(), same)) return Status::Success();
        if (!source.AddFace(candidate).ok()) continue;
        faces.push_back(candidate);
        return Status::Success();
    }
    return Status::Success();
}

void CountPositionFaces(const std::vector<char16_t>& units, const std::vector<PositionPlan>& plan,
                        const std::vector<FaceLocation>& faces, GlyphCoverageReport& report) {
    std::vector<std::uint32_t> drawn(faces.size(), 0);
    report.aLackingPositions.clear();
    report.aEquivalents.clear();
    report.aFallbackPositions.clear();
    report.aEmptyPositions.clear();
    report.aEmptyUnits.clear();
    std::set<char16_t> reported;
    for (std::uint32_t p = 0; p < plan.size() && p < units.size(); ++p) {
        if (units[p] <= 0x20) continue;
        const std::uint16_t face = plan[p].nFace;
        // NO_FACE lies beyond the end of `drawn`, so undrawn positions are counted for no face.
        if (face < drawn.size()) ++drawn[face];
        if (face == 0 && plan[p].pEquivalent == nullptr) continue;
        // From here each position goes to exactly one of the equivalent, fallback or empty lists,
        // so nChosenLacks is the sum of their sizes.
        report.aLackingPositions.push_back(p);
        if (face == 0) {
            report.aEquivalents.push_back({p, plan[p].pEquivalent});
            continue;
        }
        if (face != NO_FACE) {
            report.aFallbackPositions.push_back(p);
            continue;
        }
        report.aEmptyPositions.push_back(p);
        // The size test comes first, so once the list is full no more characters are put in the
        // set.
        if (report.aEmptyUnits.size() < MAX_REPORTED_EMPTY_UNITS &&
            reported.insert(units[p]).second)
            report.aEmptyUnits.push_back(units[p]);
    }
    report.nChosenLacks = std::uint32_t(report.aLackingPositions.size());
    report.nEmpty = std::uint32_t(report.aEmptyPositions.size());
    report.aFaces.clear();
    // The chosen face is listed even with a count of 0. A later face without positions is left
    // out, so an index in aFaces need not equal the plan's nFace.
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (f == 0 || drawn[f] != 0) report.aFaces.push_back({faces[f], drawn[f]});
}
