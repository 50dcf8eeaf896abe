/*
 * Turns the gaps between a built-in list and one face into text lines; the overload taking a name
 * looks the face up, then hands over to the one taking a location.
 */
#include "common/missing_characters.h"

#include <optional>

#include "font/drawing/built_in_list.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/face_lookup.h"
#include "support/resources.h"

Status MissingCharacterList(const FaceLocation& face, bool simplified,
                            std::vector<std::string>& lines) {
    lines.clear();
    std::vector<char16_t> units;
    TK_RETURN_IF_ERROR(BuiltInListUnits(simplified, units));
    std::vector<FaceGap> lacking;
    TK_RETURN_IF_ERROR(ListLackingCharacters(face, units, lacking));
    // The heading is pushed even when nothing is lacking, with a count of 0.
    lines.push_back(std::string(simplified ? "简体字表" : "繁体字表") + "里这个字体缺少的字：" +
                    std::to_string(lacking.size()) + " 个（位置、码位、字）");
    for (std::string& line : LackingCharacterLines(lacking)) lines.push_back(std::move(line));
    return Status::Success();
}

Status MissingCharacterList(const std::string& faceName, bool simplified,
                            std::vector<std::string>& lines) {
    // Cleared here too, so a name that isn't found leaves no lines from an earlier call.
    lines.clear();
    FaceLocation face;
    TK_RETURN_IF_ERROR(FindFaceByName(
        faceName, face, false, simplified ? ListScript::kSimplified : ListScript::kTraditional));
    return MissingCharacterList(face, simplified, lines);
}
