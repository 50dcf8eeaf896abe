/*
 * Finds the embedded character list for the chosen script and decodes it into code units.
 */
#include "font/drawing/built_in_list.h"

#include <optional>

#include "font/drawing/glyph_sheets.h"
#include "support/resources.h"

Status BuiltInListBytes(bool simplified, ByteSpan& bytes) {
    std::optional<ByteSpan> list =
        FindEmbeddedResource(simplified ? IDR_CHARS_SIMPLIFIED : IDR_CHARS_TRADITIONAL);
    if (!list) return Status::Fail("程序缺少内置字表");
    bytes = *list;
    return Status::Success();
}

Status BuiltInListUnits(bool simplified, std::vector<char16_t>& units) {
    // Cleared before the lookup, so that a missing resource leaves no units of an earlier list
    // behind.
    units.clear();
    ByteSpan bytes;
    TK_RETURN_IF_ERROR(BuiltInListBytes(simplified, bytes));
    return ReadCharacterList(bytes, units);
}
