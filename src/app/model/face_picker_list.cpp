/*
 * Measures faces against the game's character list and ranks them for the picker. Installed faces
 * and faces of a font file go through the same count and the same threshold, so their numbers can
 * be compared. If the list cannot be read, nothing is measured: the result is then an empty list
 * or false.
 */
#include "app/model/face_picker_list.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/face_names.h"
#include "font/typeface/glyph_source.h"
#include "support/resources.h"

// Exactly half is not enough: of 100 positions, lacking 49 is offered and lacking 50 is not. The
// product is 64-bit so that doubling cannot overflow, and an empty list offers no face.
bool OfferedFace(std::uint32_t lacking, std::uint32_t listPositions) {
    return std::uint64_t(lacking) * 2 < listPositions;
}

PickableFaces ArrangePickableFaces(std::vector<PickableFace> faces, std::uint32_t listPositions) {
    for (PickableFace& face : faces) face.bOffered = OfferedFace(face.nLacking, listPositions);
    // The game's list is traditional: of a family's regional faces, which
    // lack alike, Taiwan's comes first, then Hong Kong's.
    auto key = [](const PickableFace& face) {
        // False sorts before true, hence the negated bOffered. The name is held by reference, so
        // comparisons copy no strings, and it settles ties so that the order doesn't depend on the
        // input.
        return std::make_tuple(!face.bOffered, face.nLacking,
                               RegionRank(face.strFamily, ListScript::kTraditional),
                               std::cref(face.strFamily));
    };
    std::sort(faces.begin(), faces.end(),
              [&](const PickableFace& a, const PickableFace& b) { return key(a) < key(b); });
    return PickableFaces{listPositions, std::move(faces)};
}

namespace {

std::vector<char16_t> GameListUnits() {
    std::vector<char16_t> units;
    if (!BuiltInListUnits(false, units).ok()) return {};
    return units;
}

}  // namespace

// `listPositions` serves only the threshold, while the count uses the list read here, so it must
// be that list's size. On false, `out` may already hold the family name.
bool MeasurePickableFace(const FaceLocation& face, std::uint32_t listPositions, PickableFace& out) {
    std::vector<char16_t> units = GameListUnits();
    if (units.empty()) return false;
    out.strFamily = face.strFamily;
    if (!CountLackingUnits(face, units, out.nLacking).ok()) return false;
    out.bOffered = OfferedFace(out.nLacking, listPositions);
    return true;
}

PickableFaces ListPickableFaces() {
    std::vector<char16_t> units = GameListUnits();
    if (units.empty()) return {};
    std::vector<PickableFace> faces;
    for (const FaceLocation& location : InstalledScalableFamilies()) {
        PickableFace face;
        face.strFamily = location.strFamily;
        // The list is read once, before the loop, and a face whose count fails is dropped without
        // stopping the others.
        if (CountLackingUnits(location, units, face.nLacking).ok()) faces.push_back(face);
    }
    return ArrangePickableFaces(std::move(faces), static_cast<std::uint32_t>(units.size()));
}

std::string PickableFaceNote(const PickableFace& face, std::uint32_t listPositions) {
    if (face.nLacking == 0) return "字表里的字全都有";
    std::string note = "缺 " + std::to_string(face.nLacking) + " 个字";
    if (face.bOffered) return note;
    return note + "（共 " + std::to_string(listPositions) + " 个），游戏里大半的字画不出";
}
