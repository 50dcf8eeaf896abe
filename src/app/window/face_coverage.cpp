/*
 * Measures how far a named face covers the embedded traditional character list, and turns the
 * result into one Chinese sentence for the user. The measuring fills the summary in stages and
 * returns it as soon as a stage fails, so its two flags tell the sentence how far the measuring
 * got. Characters the face lacks are offered to other faces in turn, and what none of them has is
 * counted as empty.
 */
#include "app/window/face_coverage.h"

#include <optional>
#include <set>

#include "font/face_lookup.h"
#include "font/glyph_sheets.h"
#include "font/glyph_source.h"
#include "support/resources.h"

FaceCoverageSummary MeasureFaceCoverage(const std::string& faceName) {
    FaceCoverageSummary summary;
    FaceLocation face;
    if (!FindFaceByName(faceName, face).ok()) return summary;
    summary.bFaceFound = true;

    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    // A missing or unreadable list ends here with bReadable still false, so it gets the same note
    // as an unreadable font file.
    if (!list || !ReadCharacterList(*list, units).ok()) return summary;
    summary.nListPositions = static_cast<std::uint32_t>(units.size());
    if (!CountLackingUnits(face, units, summary.nLacking).ok()) return summary;
    summary.bReadable = true;
    if (summary.nLacking == 0) return summary;

    // The same choice of stand-in faces the rasteriser makes: fontconfig's
    // order for the face, each taking what it has of what is still missing.
    CGlyphSource source;
    if (!source.Open(DEFAULT_FONT_HEIGHT, HintingMode::None, false).ok() ||
        !source.AddFace(face).ok()) {
        // No other face can be tried, so everything lacking is reported as empty and no filler is
        // named.
        summary.nEmpty = summary.nLacking;
        return summary;
    }
    std::vector<char16_t> lacking;
    std::vector<char32_t> needed;
    std::set<char16_t> distinct;
    for (char16_t u : units) {
        if (u <= 0x20 || source.GlyphIndex(0, u) != 0) continue;
        lacking.push_back(u);
        // A lacking character listed twice enters lacking twice but needed once: the counts go by
        // list position, the search for faces by character.
        if (distinct.insert(u).second) needed.push_back(u);
    }
    for (const FaceLocation& candidate : FallbackFaces(face.strFamily, face, needed)) {
        if (lacking.empty()) break;
        if (!source.AddFace(candidate).ok()) continue;
        // The face just added is the last one; asking it by index credits it only with glyphs of
        // its own.
        std::size_t index = source.FaceCount() - 1;
        std::vector<char16_t> still;
        std::uint32_t filled = 0;
        for (char16_t u : lacking) {
            if (source.GlyphIndex(index, u) != 0) {
                ++filled;
            } else {
                still.push_back(u);
            }
        }
        if (filled == 0) continue;
        summary.aFillers.push_back({candidate.strFamily, filled});
        lacking.swap(still);
    }
    summary.nEmpty = static_cast<std::uint32_t>(lacking.size());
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
    // With 10 lacking and 3 empty, the note says 7 are filled and 3 stay blank.
    return note + "，其中 " + std::to_string(summary.nLacking - summary.nEmpty) + " 个将用 " +
           names + " 补上，其余 " + std::to_string(summary.nEmpty) + " 个留空。";
}
