#include "app/model/drawing_choices.h"

#include "app/model/fit_layout.h"

const std::vector<PlacementEntry> PLACEMENT_ENTRIES = {
    {GlyphPlacement::Centred, PLACEMENT_CENTRED_CAPTION},
    {GlyphPlacement::PenAtLeft, PLACEMENT_LEFT_CAPTION},
};

const std::vector<GreyLevelsEntry> GREY_LEVELS_ENTRIES = {
    {5, "5 级"},
    {17, "17 级"},
    {65, "65 级"},
};

const std::vector<HintingEntry> HINTING_ENTRIES = {
    {HintingMode::AutoHinter, "自动微调"},
    {HintingMode::Native, "字体自带"},
    {HintingMode::Light, "只调竖向"},
    {HintingMode::None, "不微调"},
};

std::vector<StandInEntry> StandInEntries(const std::vector<std::string>& families,
                                         const StandInFace& current) {
    std::vector<StandInEntry> entries;
    entries.push_back({StandInFace{}, STAND_IN_AUTOMATIC_CAPTION});
    entries.push_back({StandInFace{true, ""}, STAND_IN_NONE_CAPTION});
    // None and automatic already have the first two rows. With families A and B, a current C gets
    // a fifth row, index 4.
    bool listed = current.bNone || current.strFamily.empty();
    for (const std::string& family : families) {
        // An empty name would equal the automatic value and give it a second row.
        if (family.empty()) continue;
        entries.push_back({StandInFace{false, family}, family});
        listed = listed || family == current.strFamily;
    }
    if (!listed) entries.push_back({current, current.strFamily});
    return entries;
}

// Equality covers both fields, so the none row matches only a face with bNone set and an empty
// family.
std::size_t StandInEntryIndex(const std::vector<StandInEntry>& entries, const StandInFace& face) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].face == face) return i;
    return 0;
}

std::size_t PlacementEntryIndex(GlyphPlacement placement) {
    for (std::size_t i = 0; i < PLACEMENT_ENTRIES.size(); ++i)
        if (PLACEMENT_ENTRIES[i].ePlacement == placement) return i;
    return 0;
}

// An unlisted count such as 33 gives 0, the row for 5 levels.
std::size_t GreyLevelsEntryIndex(int levels) {
    for (std::size_t i = 0; i < GREY_LEVELS_ENTRIES.size(); ++i)
        if (GREY_LEVELS_ENTRIES[i].nLevels == levels) return i;
    return 0;
}

std::size_t HintingEntryIndex(HintingMode mode) {
    for (std::size_t i = 0; i < HINTING_ENTRIES.size(); ++i)
        if (HINTING_ENTRIES[i].eMode == mode) return i;
    return 0;
}
