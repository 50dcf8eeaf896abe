// The characters behind the coverage note's count: what a window's "show
// the characters" list holds for a face, one plain line per character
// (list position, code point, the character), as `fonts --missing` prints.
#pragma once

#include <string>
#include <vector>

#include "support/status.h"

struct FaceLocation;

// The characters of the traditional (or, with `simplified`, the simplified)
// list that the face lacks, with a heading line naming the list and the
// count. The face is given by name, or by its file and index.
Status MissingCharacterList(const std::string& faceName, bool simplified,
                            std::vector<std::string>& lines);
Status MissingCharacterList(const FaceLocation& face, bool simplified,
                            std::vector<std::string>& lines);
