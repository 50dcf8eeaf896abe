/*
 * Finds the listed characters a face does not map and formats them as text. ListLackingCharacters
 * opens a temporary glyph source with the face at index 0, and LackingCharacterLines turns its
 * result into lines, using CodeUnitText for the readable character.
 */
#include "font/drawing/face_gaps.h"

#include <cstdio>

#include "font/typeface/glyph_source.h"

Status ListLackingCharacters(const FaceLocation& face, const std::vector<char16_t>& units,
                             std::vector<FaceGap>& lacking) {
    lacking.clear();
    CGlyphSource source;
    TK_RETURN_IF_ERROR(source.Open(32, HintingMode::None, false));
    TK_RETURN_IF_ERROR(source.AddFace(face));
    for (std::size_t p = 0; p < units.size(); ++p) {
        // Glyph 0 is the face's missing-glyph entry. This asks for the mapping alone and does not
        // try to load the outline.
        if (units[p] > 0x20 && source.GlyphIndex(0, units[p]) == 0)
            lacking.push_back({std::uint32_t(p), units[p]});
    }
    return Status::Success();
}

std::string CodeUnitText(char16_t unit) {
    char32_t c = unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit;
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        // Three-byte form: U+4E2D becomes E4 B8 AD.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::vector<std::string> LackingCharacterLines(const std::vector<FaceGap>& lacking) {
    std::vector<std::string> lines;
    lines.reserve(lacking.size());
    for (const FaceGap& c : lacking) {
        char head[40];
        std::snprintf(head, sizeof head, "%u\tU+%04X\t", c.nPosition, unsigned(c.nUnit));
        lines.push_back(head + CodeUnitText(c.nUnit));
    }
    return lines;
}
