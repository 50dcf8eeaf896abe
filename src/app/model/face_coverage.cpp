#include "app/model/face_coverage.h"

#include <optional>

#include "font/face_lookup.h"
#include "font/face_plan.h"
#include "font/glyph_sheets.h"
#include "font/glyph_source.h"
#include "support/resources.h"

FaceCoverageSummary MeasureFaceCoverage(const std::string& faceName) {
    FaceLocation face;
    if (!FindFaceByName(faceName, face).ok()) return FaceCoverageSummary();
    return MeasureFaceCoverage(face);
}

FaceCoverageSummary MeasureFaceCoverage(const FaceLocation& face) {
    FaceCoverageSummary summary;
    summary.bFaceFound = true;

    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    if (!list || !ReadCharacterList(*list, units).ok()) return summary;
    summary.nListPositions = static_cast<std::uint32_t>(units.size());

    // The rasteriser's own choice of stand-in faces, so that the note tells
    // what the job will draw.
    CGlyphSource source;
    if (!source.Open(GAME_SHEET_GEOMETRY.nFontHeight, HintingMode::None, false).ok() ||
        !source.AddFace(face).ok())
        return summary;
    summary.bReadable = true;
    GlyphRenderOptions options;
    std::vector<PositionPlan> plan;
    GlyphCoverageReport report;
    if (!PlanPositions(options, face, units, source, plan, report).ok()) {
        summary.nLacking = summary.nEmpty = report.nChosenLacks;
        return summary;
    }
    summary.nLacking = report.nChosenLacks;
    for (std::size_t i = 1; i < report.aFaces.size(); ++i)
        summary.aFillers.push_back({report.aFaces[i].face.strFamily, report.aFaces[i].nPositions});
    summary.nEmpty = report.nEmpty;
    return summary;
}

std::string CoverageNote(const FaceCoverageSummary& summary) {
    if (!summary.bFaceFound) return "找不到这个字体的文件，不能用它生成字库，请换一个字体。";
    if (!summary.bReadable) return "读不了这个字体的文件，不能用它生成字库，请换一个字体。";
    if (summary.nLacking == 0) return "这个字体包含字表里的全部字。";
    std::string note = "这个字体缺少字表里的 " + std::to_string(summary.nLacking) + " 个字";
    if (summary.aFillers.empty()) return note + "，没有别的字体能补上，这些字将留空。";
    std::string names;
    for (const FaceCoverageSummary::Filler& filler : summary.aFillers) {
        if (!names.empty()) names += "、";
        names += filler.strFamily;
    }
    if (summary.nEmpty == 0) return note + "，将用 " + names + " 补上。";
    return note + "，其中 " + std::to_string(summary.nLacking - summary.nEmpty) + " 个将用 " +
           names + " 补上，其余 " + std::to_string(summary.nEmpty) + " 个留空。";
}
