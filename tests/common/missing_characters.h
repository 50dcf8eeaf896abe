// The characters a face lacks in a built-in list, as plain lines (list
// position, code point, the character) the way `fonts --missing` prints
// them: what the tests hold the window's coverage note and the command
// line's list against.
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
