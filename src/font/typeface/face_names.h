// The rule for typeface names, the same on every platform: a name is taken
// only when an installed face really carries it as a family name (any of its
// localised names counts), when it is such a family name without its region
// and the family's regional faces are installed, or when it is one of the
// common Windows names of a Chinese face in our alias table and a face of
// that kind is installed.
// Anything else is refused: a face is never silently put in another's place.
// The platform's face lookup supplies only the literal search.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "font/typeface/face_location.h"
#include "support/status.h"

// A family name as family names compare: ASCII case and blanks do not count
// ("ar pl ukai tw" names "AR PL UKai TW").
std::string FoldedFamilyName(const std::string& name);

// The list a face is chosen for. Families whose faces differ by region
// (AR PL UKai CN / HK / TW, Noto Sans CJK SC / TC / HK / JP) draw several
// characters in that region's forms (令, 骨): the traditional list takes
// the Taiwan face (then Hong Kong's), the simplified list the mainland's.
enum class ListScript {
    kTraditional,
    kSimplified,
};

// Where one of the words of `family` names a region (TW, TC, HK, MO, CN,
// SC, SG, JP, KR), how well that region suits `script`: 0 for the list's
// own first region (Taiwan, or the mainland), then its others; every other
// family, regional or not, ranks after them all.
int RegionRank(const std::string& family, ListScript script);

// Installed families tried, in order, for a name no face literally carries.
// Empty for names outside the alias table. A family of the table that has
// regional faces is tried in each region, the list's first.
std::vector<std::string> FaceAliasCandidates(const std::string& name,
                                             ListScript script = ListScript::kTraditional);

// Every family tried for `name`, in order: the name itself; where it names
// no region, the name with each region, the list's first ("AR PL UKai" is
// "AR PL UKai TW" for the traditional list); then the alias table's
// families as above. A name that names one region is taken as given.
std::vector<std::string> FaceNameCandidates(const std::string& name,
                                            ListScript script = ListScript::kTraditional);

// Finds the installed face literally named `family`; false when there is none.
using LiteralFaceSearch = std::function<bool(const std::string& family, FaceLocation& out)>;

// Applies the rule with the platform's literal search, trying the families
// of FaceNameCandidates in order. Fails with kRefused for an empty name and
// with kNotFound ("找不到字体：<name>") for a name no installed face carries.
Status ChooseFaceByName(const std::string& name, const LiteralFaceSearch& findLiteral,
                        FaceLocation& out, ListScript script = ListScript::kTraditional);

// Installed family names that the player may have meant by `name`: those
// that contain it or that it contains, ignoring case and blanks; at most
// `limit`, sorted.
std::vector<std::string> SimilarFamilyNames(const std::string& name,
                                            const std::vector<std::string>& installed,
                                            std::size_t limit);
