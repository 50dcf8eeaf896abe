/*
 * Looks up substitute code points for a listed character and converts list positions to Big5
 * codes. Lookups return spans into one constant table, so pointers to its rows stay valid for the
 * whole run and plans can hold them.
 */
#include "font/drawing/glyph_equivalents.h"

#include <algorithm>

namespace {

constexpr GlyphEquivalent kEquivalents[] = {
#include "font/drawing/internal/glyph_equivalent_table.inc"
};

constexpr std::uint32_t TRAILS_PER_LEAD = 160;  // 0x40..0x7F, 0xA0..0xFF
constexpr std::uint32_t FIRST_LEAD = 0xA1, LAST_LEAD = 0xF9;
// The user-defined block C6A0..C8FF: from the middle of lead C6 to the end of C8.
constexpr std::uint32_t USER_DEFINED_FIRST = (0xC6 - FIRST_LEAD) * TRAILS_PER_LEAD + 64;
// Trails A0..FF of lead C6 make 96, and leads C7 and C8 add 160 each: 416 codes.
constexpr std::uint32_t USER_DEFINED_COUNT = 96 + 2 * TRAILS_PER_LEAD;

}  // namespace

std::span<const GlyphEquivalent> GlyphEquivalentsOf(char16_t unit) {
    const GlyphEquivalent* end = std::end(kEquivalents);
    // The binary search needs the table sorted by cListed; rows sharing a character must be
    // adjacent, in the order they should be tried.
    const GlyphEquivalent* first =
        std::lower_bound(std::begin(kEquivalents), end, unit,
                         [](const GlyphEquivalent& e, char16_t u) { return e.cListed < u; });
    const GlyphEquivalent* last = first;
    while (last != end && last->cListed == unit) ++last;
    return {first, last};
}

std::span<const GlyphEquivalent> GlyphEquivalentTable() {
    return kEquivalents;
}

const char* EquivalentReasonName(EquivalentReason reason) {
    switch (reason) {
        case EquivalentReason::Canonical:
            return "canonical";
        case EquivalentReason::OtherBig5Mapping:
            return "other-big5-mapping";
        case EquivalentReason::Compatibility:
            return "compatibility";
        case EquivalentReason::LookAlike:
            return "look-alike";
    }
    return "";
}

const char* EquivalentReasonText(EquivalentReason reason) {
    switch (reason) {
        case EquivalentReason::Canonical:
            return "同一个字的标准码位";
        case EquivalentReason::OtherBig5Mapping:
            return "另一种 Big5 对照表的码位";
        case EquivalentReason::Compatibility:
            return "同一个符号的另一种宽度";
        case EquivalentReason::LookAlike:
            return "Big5 同一行里形状相同的符号";
    }
    return "";
}

std::uint16_t Big5CodeOfPosition(std::uint32_t position) {
    // Position 5983 is C67F; position 5984 becomes 6400, which is row 40, trail 0: C940.
    if (position >= USER_DEFINED_FIRST) position += USER_DEFINED_COUNT;
    const std::uint32_t lead = FIRST_LEAD + position / TRAILS_PER_LEAD;
    // The first position to end here is 13824, which becomes 14240, row 89, lead FA.
    if (lead > LAST_LEAD) return 0;
    const std::uint32_t k = position % TRAILS_PER_LEAD;
    const std::uint32_t trail = k < 64 ? 0x40 + k : 0xA0 + (k - 64);
    return std::uint16_t(lead << 8 | trail);
}
