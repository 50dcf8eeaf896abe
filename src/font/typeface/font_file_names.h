// What a font file says about its own faces, read from its bytes: how many
// faces it holds and the family names of each. The Windows glyph source
// needs them to tell which of the families a registered file brings is the
// face the player asked for by file and index; GDI has no call for that.
// Safe on untrusted bytes: every read is checked against the buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

// The number of faces in `file`: a collection's count, 1 for a single face
// (TrueType or CFF outlines), 0 when the bytes are not a font file.
std::uint32_t FaceCountInFontFile(ByteSpan file);

// The family names (name table, name 1, Unicode and Windows records, in the
// table's order, each once) of face `index` of `file`, as UTF-8. Empty when
// there is no such face or it names no family.
std::vector<std::string> FamilyNamesInFontFile(ByteSpan file, std::uint32_t index);
