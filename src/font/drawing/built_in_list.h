// The character lists the program carries: the game's own (traditional)
// list and its simplified twin, in the game's glyph order.
#pragma once

#include <vector>

#include "support/bytes.h"
#include "support/status.h"

// The list file's bytes as the program carries them.
Status BuiltInListBytes(bool simplified, ByteSpan& bytes);

// Its code units, one per position (ReadCharacterList).
Status BuiltInListUnits(bool simplified, std::vector<char16_t>& units);
