// A damaged copy of an installed face, the same bytes on every run: 5 MB of
// seeded random bytes written into the middle of AR PL UKai. Thousands of its
// glyphs no longer load, and a few dozen load but fail when drawn hinted, so
// it shows both ways a face can fail a character that its map still lists.
#pragma once

#include <string>

#include "common/temp_dir.h"

// The copy's path inside `dir`; "" when the face is not installed.
std::string WriteDamagedFaceCopy(const TempDir& dir);
