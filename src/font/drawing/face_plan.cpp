/*
 * Decides which face draws each list position. OpenChosenFace puts the chosen face into the source
 * first, at index 0, and PlanPositions relies on that: it assigns what this face can draw, then
 * offers the remaining positions to fallback faces one after another. The report is filled along
 * the way, and its face list is kept parallel to the faces in the source. CheckFontFile runs the
 * opening part alone, on a source it throws away.
 */
#include "font/drawing/face_plan.h"

#include <set>

namespace {

constexpr std::size_t MAX_REPORTED_EMPTY_UNITS = 64;

}  // namespace

Status OpenChosenFace(const GlyphRenderOptions& options, CGlyphSource& source,
                      FaceLocation& chosen) {
    chosen = FaceLocation();
    // A font file takes precedence over a face name. Its family name can be read only once the
    // face is in the source, and the fallback search uses it later.
    if (!options.strFontFile.empty()) {
        chosen.strFile = options.strFontFile;
        chosen.nIndex = options.nFaceIndex;
        TK_RETURN_IF_ERROR(source.AddFace(chosen));
        chosen.strFamily = source.FamilyName(0);
        return Status::Success();
    }
    if (options.strFaceName.empty()) return Status::Fail(ErrorKind::kRefused, "没有给出字体名称");
    TK_RETURN_IF_ERROR(FindFaceByName(options.strFaceName, chosen, options.fit.bBold));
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
                     std::vector<PositionPlan>& plan, GlyphCoverageReport& report) {
    report.aFaces.assign(1, {chosen, 0});
    report.aEmptyUnits.clear();
    plan.assign(units.size(), PositionPlan());
    std::vector<std::size_t> lacking;
    for (std::size_t p = 0; p < units.size(); ++p) {
        // Spaces and control units keep the default plan and count neither as drawn nor as
        // lacking.
        if (units[p] <= 0x20) continue;
        std::uint32_t glyph = source.GlyphIndex(0, units[p]);
        // A mapped glyph can still fail to load, so both are checked before the position is
        // assigned.
        if (glyph != 0 && source.CanLoad(0, glyph)) {
            plan[p] = {0, glyph};
            ++report.aFaces[0].nPositions;
        } else {
            lacking.push_back(p);
        }
    }
    report.nChosenLacks = std::uint32_t(lacking.size());
    // Copied now because the fallback pass below shrinks the working list.
    report.aLackingPositions.assign(lacking.begin(), lacking.end());

    if (options.bFallback && !lacking.empty()) {
        std::vector<FaceLocation> candidates;
        if (!options.strFallbackFamily.empty()) {
            FaceLocation named;
            TK_RETURN_IF_ERROR(FindFaceByName(options.strFallbackFamily, named, options.fit.bBold));
            // The chosen face has already failed on these positions, so trying it again would gain
            // nothing.
            if (!named.SameFace(chosen)) candidates.push_back(named);
        } else {
            std::vector<char32_t> needed;
            std::set<char16_t> distinct;
            for (std::size_t p : lacking) {
                // The list may repeat a character; the search needs each one once.
                if (distinct.insert(units[p]).second) needed.push_back(units[p]);
            }
            candidates = FallbackFaces(chosen.strFamily, chosen, needed);
        }
        for (const FaceLocation& candidate : candidates) {
            // Face indexes must stay below NO_FACE, which marks a position without a face.
            if (lacking.empty() || source.FaceCount() >= NO_FACE) break;
            // A face fontconfig lists but the glyph source cannot open is passed over.
            if (!source.AddFace(candidate).ok()) continue;
            std::uint16_t face = std::uint16_t(source.FaceCount() - 1);
            FaceCoverage coverage{candidate, 0};
            std::vector<std::size_t> still;
            for (std::size_t p : lacking) {
                std::uint32_t glyph = source.GlyphIndex(face, units[p]);
                if (glyph != 0 && source.CanLoad(face, glyph)) {
                    plan[p] = {face, glyph};
                    ++coverage.nPositions;
                } else {
                    still.push_back(p);
                }
            }
            // A face that draws nothing is removed again, so that indexes in the plan keep
            // matching entries in the report's face list.
            if (coverage.nPositions == 0) {
                source.RemoveLastFace();
                continue;
            }
            report.aFaces.push_back(coverage);
            // The next candidate sees just what is still missing. If 10 positions lack a glyph and
            // this face draws 7, 3 go on, so earlier candidates have priority.
            lacking.swap(still);
        }
    }
    report.nEmpty = std::uint32_t(lacking.size());
    report.aEmptyPositions.assign(lacking.begin(), lacking.end());
    report.aFallbackPositions.clear();
    // Positions the chosen face lacked but some fallback now draws, still in list order.
    for (std::uint32_t p : report.aLackingPositions)
        if (plan[p].nFace != NO_FACE) report.aFallbackPositions.push_back(p);
    std::set<char16_t> reported;
    for (std::size_t p : lacking) {
        // The limit counts distinct characters, while nEmpty and aEmptyPositions cover every
        // undrawn position, repeats included.
        if (report.aEmptyUnits.size() >= MAX_REPORTED_EMPTY_UNITS) break;
        if (reported.insert(units[p]).second) report.aEmptyUnits.push_back(units[p]);
    }
    return Status::Success();
}
