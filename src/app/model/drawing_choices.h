// The drop-down lists beside the fitting controls, as every window shows
// them: the grey levels, the hinting and the stand-in face, each entry with
// its caption (in simplified; a toolkit shows it localised) and the value
// it stands for. Toolkit-free, so that both windows offer the same entries
// in the same order.
#pragma once

#include <string>
#include <vector>

#include "font/drawing/glyph_fit.h"
#include "font/typeface/glyph_source.h"

// Where the chosen face lacks a character: the stand-in face the system
// picks for it (strFamily ""), the family named, or none (the cell stays
// empty).
struct StandInFace {
    bool bNone = false;
    std::string strFamily;
    bool operator==(const StandInFace&) const = default;
};

struct PlacementEntry {
    GlyphPlacement ePlacement;
    const char* pszCaption;
};
// Centred first: the default.
extern const std::vector<PlacementEntry> PLACEMENT_ENTRIES;

struct GreyLevelsEntry {
    int nLevels;
    const char* pszCaption;
};
// 5 first: the default, as the platform's GRAY2 bitmaps have it.
extern const std::vector<GreyLevelsEntry> GREY_LEVELS_ENTRIES;

// Whether the platform's glyph source follows the hinting mode: FreeType
// does; GDI fits outlines its own way, so the Windows window shows the mode
// without offering a change that would not show.
#ifdef _WIN32
constexpr bool HINTING_TAKES_EFFECT = false;
#else
constexpr bool HINTING_TAKES_EFFECT = true;
#endif

struct HintingEntry {
    HintingMode eMode;
    const char* pszCaption;
};
// The default first.
extern const std::vector<HintingEntry> HINTING_ENTRIES;

constexpr const char* STAND_IN_AUTOMATIC_CAPTION = "自动选择";
constexpr const char* STAND_IN_NONE_CAPTION = "不用（缺字留空）";

struct StandInEntry {
    StandInFace face;
    std::string strCaption;  // a family's own name, or one of the captions above
};

// The automatic choice, none, then `families` (the installed ones) in their
// order; `current` is added after them when it names a family not among
// them (a remembered face since removed), so that the list shows what is in
// force.
std::vector<StandInEntry> StandInEntries(const std::vector<std::string>& families,
                                         const StandInFace& current);
// The entry of `entries` that stands for `face`; 0 (automatic) when none does.
std::size_t StandInEntryIndex(const std::vector<StandInEntry>& entries, const StandInFace& face);
std::size_t PlacementEntryIndex(GlyphPlacement placement);
std::size_t GreyLevelsEntryIndex(int levels);
std::size_t HintingEntryIndex(HintingMode mode);
