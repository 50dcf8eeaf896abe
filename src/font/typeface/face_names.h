// The rule for typeface names, the same on every platform: a name is taken
// only when an installed face really carries it as a family name (any of its
// localised names counts) or when it is one of the common Windows names of a
// Chinese face in our alias table and a face of that kind is installed.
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

// Installed families tried, in order, for a name no face literally carries.
// Empty for names outside the alias table.
std::vector<std::string> FaceAliasCandidates(const std::string& name);

// Finds the installed face literally named `family`; false when there is none.
using LiteralFaceSearch = std::function<bool(const std::string& family, FaceLocation& out)>;

// Applies the rule with the platform's literal search. Fails with kRefused
// for an empty name and with kNotFound ("找不到字体：<name>") for a name no
// installed face carries.
Status ChooseFaceByName(const std::string& name, const LiteralFaceSearch& findLiteral,
                        FaceLocation& out);

// Installed family names that the player may have meant by `name`: those
// that contain it or that it contains, ignoring case and blanks; at most
// `limit`, sorted.
std::vector<std::string> SimilarFamilyNames(const std::string& name,
                                            const std::vector<std::string>& installed,
                                            std::size_t limit);
