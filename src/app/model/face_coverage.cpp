#include "app/model/face_coverage.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "font/drawing/built_in_list.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/face_plan.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

// The rasteriser's own choice of stand-in faces for list `listId`, so that
// the note tells what the job will draw. False when the face cannot be read.
bool MeasureList(const FaceLocation& face, const GlyphRenderOptions& standIn, int listId,
                 FaceCoverageSummary::ListGaps& gaps,
                 std::vector<FaceCoverageSummary::Filler>* fillers,
                 std::vector<std::string>& fillerNames, std::vector<LackingCharacter>& lacking) {
    std::vector<char16_t> units;
    // False is kept for a face that cannot be read, so a list that fails to load returns true and
    // leaves the gap counts untouched.
    if (!BuiltInListUnits(listId == IDR_CHARS_SIMPLIFIED, units).ok()) return true;
    gaps.nListPositions = static_cast<std::uint32_t>(units.size());
    CGlyphSource source;
    if (!source.Open(GAME_SHEET_GEOMETRY.nFontHeight, HintingMode::None, false).ok() ||
        !source.AddFace(face).ok())
        return false;
    GlyphRenderOptions options;
    options.bFallback = standIn.bFallback;
    options.strFallbackFamily = standIn.strFallbackFamily;
    std::vector<PositionPlan> plan;
    GlyphCoverageReport report;
    if (!PlanPositions(options, face, units, source, plan, report).ok()) {
        gaps.nLacking = gaps.nEmpty = report.nChosenLacks;
        return true;
    }
    gaps.nLacking = report.nChosenLacks;
    gaps.nEquivalent = std::uint32_t(report.aEquivalents.size());
    gaps.nEmpty = report.nEmpty;
    // Walks the equivalents alongside the gaps, moving on only when the positions agree. With gaps
    // at 3, 7 and 9 and one equivalent at 7, the entries get null, the equivalent and null. Out of
    // order, the cursor would stop at an entry already passed and later equivalents would be
    // missed.
    std::size_t next = 0;  // both in list order
    for (const FaceGap& gap : CharactersAt(report.aLackingPositions, units)) {
        const GlyphEquivalent* equivalent = nullptr;
        if (next < report.aEquivalents.size() &&
            report.aEquivalents[next].nPosition == gap.nPosition)
            equivalent = report.aEquivalents[next++].pEquivalent;
        lacking.push_back({listId == IDR_CHARS_TRADITIONAL, gap.nPosition, gap.nUnit, equivalent});
    }
    for (std::size_t i = 1; i < report.aFaces.size(); ++i) {
        const std::string& family = report.aFaces[i].face.strFamily;
        if (fillers) fillers->push_back({family, report.aFaces[i].nPositions});
        if (std::find(fillerNames.begin(), fillerNames.end(), family) == fillerNames.end())
            fillerNames.push_back(family);
    }
    return true;
}

// Each list measured with its own face: a family's regional faces differ by list.
FaceCoverageSummary MeasureFacesOfLists(const FaceLocation& traditional,
                                        const FaceLocation& simplified,
                                        const GlyphRenderOptions& standIn) {
    FaceCoverageSummary summary;
    summary.bFaceFound = true;
    summary.bNoStandIn = !standIn.bFallback;
    std::vector<std::string> names;
    if (!MeasureList(traditional, standIn, IDR_CHARS_TRADITIONAL, summary.traditional,
                     &summary.aFillers, names, summary.aLacking))
        return summary;
    // Set only after the traditional face has been read; CoverageNote checks it before it uses any
    // count.
    summary.bReadable = true;
    MeasureList(simplified, standIn, IDR_CHARS_SIMPLIFIED, summary.simplified, nullptr, names,
                summary.aLacking);
    // Faces that fill only simplified gaps are named too.
    for (const std::string& name : names) {
        bool listed = std::any_of(summary.aFillers.begin(), summary.aFillers.end(),
                                  [&](const auto& f) { return f.strFamily == name; });
        // The counts in aFillers are of traditional positions, hence 0 here. A family that fills
        // 12 traditional and 5 simplified gaps keeps its 12.
        if (!listed) summary.aFillers.push_back({name, 0});
    }
    return summary;
}

}  // namespace

FaceCoverageSummary MeasureFaceCoverage(const std::string& faceName) {
    return MeasureFaceCoverage(faceName, GlyphRenderOptions());
}

FaceCoverageSummary MeasureFaceCoverage(const std::string& faceName,
                                        const GlyphRenderOptions& standIn) {
    FaceLocation traditional, simplified;
    // The lookup is made once per list because the script can lead to different faces of one
    // family. If either fails, the summary goes back without bFaceFound having been set.
    if (!FindFaceByName(faceName, traditional, false, ListScript::kTraditional).ok() ||
        !FindFaceByName(faceName, simplified, false, ListScript::kSimplified).ok())
        return FaceCoverageSummary();
    return MeasureFacesOfLists(traditional, simplified, standIn);
}

FaceCoverageSummary MeasureFaceCoverage(const FaceLocation& face) {
    return MeasureFaceCoverage(face, GlyphRenderOptions());
}

FaceCoverageSummary MeasureFaceCoverage(const FaceLocation& face,
                                        const GlyphRenderOptions& standIn) {
    // A face already located is used for both lists as it is, with no choice by script.
    return MeasureFacesOfLists(face, face, standIn);
}

// The order of the tests matters: the counts mean something only once the face was found and read,
// and each later return relies on the cases before it being ruled out.
std::string CoverageNote(const FaceCoverageSummary& summary) {
    if (!summary.bFaceFound) return "找不到这个字体的文件，不能用它生成字库，请换一个字体。";
    if (!summary.bReadable) return "读不了这个字体的文件，不能用它生成字库，请换一个字体。";
    const FaceCoverageSummary::ListGaps& t = summary.traditional;
    const FaceCoverageSummary::ListGaps& s = summary.simplified;
    if (t.nLacking == 0 && s.nLacking == 0) return "这个字体包含繁体和简体字表里的全部字。";
    std::string note = "这个字体缺少繁体字表里的 " + std::to_string(t.nLacking) +
                       " 个字、简体字表里的 " + std::to_string(s.nLacking) + " 个字";
    // Drawn from the face itself, in its own style: told apart from the stand-ins.
    const bool equivalents = t.nEquivalent != 0 || s.nEquivalent != 0;
    // Compared list by list, so both must be covered in full. With 10 lacking and 10 equivalents
    // in one list but 6 and 5 in the other, the sentence goes on to tell what happens to the rest.
    if (equivalents && t.nEquivalent == t.nLacking && s.nEquivalent == s.nLacking)
        return note + "，都用这个字体里的等同字形画，不用别的字体。";
    // Short enough for the note's three lines in the window.
    if (equivalents)
        note +=
            "，" + std::to_string(t.nEquivalent + s.nEquivalent) + " 个用本字体的等同字形画，其余";
    else
        note += "，";
    // With equivalents the sentence so far ends in "其余", which is already the subject, so the
    // ending leaves out "这些字".
    if (summary.bNoStandIn)
        return note + (equivalents ? "不用后备字体，将留空。" : "不用后备字体，这些字将留空。");
    if (summary.aFillers.empty())
        return note + (equivalents ? "没有别的字体能补上，将留空。"
                                   : "没有别的字体能补上，这些字将留空。");
    std::string names;
    for (const FaceCoverageSummary::Filler& filler : summary.aFillers) {
        if (!names.empty()) names += "、";
        names += KeptValue(filler.strFamily);
    }
    if (t.nEmpty == 0 && s.nEmpty == 0) return note + "将用 " + names + " 补上。";
    return note + "将用 " + names + " 补上一部分，" + (equivalents ? "还有" : "其余") + "繁体 " +
           std::to_string(t.nEmpty) + " 个、简体 " + std::to_string(s.nEmpty) + " 个留空。";
}

// Bold face A with fillers B and C gives "字体：A（粗体）" and, on a second line, "缺字由 B、C 补上". Without
// fillers there is no second line and no line break.
std::string FaceLine(const std::string& face, bool bold, const std::vector<std::string>& fillers) {
    // Face names are the faces' own: shown as they are in either script.
    std::string line = "字体：" + KeptValue(face) + (bold ? "（粗体）" : "");
    if (fillers.empty()) return line;
    std::string names;
    for (const std::string& filler : fillers) {
        if (!names.empty()) names += "、";
        names += KeptValue(filler);
    }
    return line + "\n缺字由 " + names + " 补上";
}

// One gap is passed at a time, so that front() is that character's line and can follow its own
// list's label. Each line ends in a line break; an empty list gives an empty text.
std::string LackingCharactersText(const std::vector<LackingCharacter>& lacking) {
    std::string text;
    for (const LackingCharacter& c : lacking) {
        // The list's label in the player's script, then the line the command
        // line prints for the character (the character itself as the list has it).
        const FaceGap gap{c.nPosition, c.cUnit, c.pEquivalent};
        text += Localize(c.bTraditional ? "繁体字表" : "简体字表") + " " +
                LackingCharacterLines({gap}, CurrentTextLanguage()).front() + "\n";
    }
    return text;
}
