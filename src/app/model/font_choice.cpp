/*
 * Turns a font choice into the cell font the preview draws with, and prepares the font the chooser
 * opens at. The functions keep no state, so the result depends on the arguments alone.
 */
#include "app/model/font_choice.h"

int PreviewPixelHeight(int sizeInTenths) {
    // Integer division drops the tenths before the test: 109 becomes 10 and gives 24, while 110
    // gives 11.
    int height = sizeInTenths / 10;
    return height == 10 ? 24 : height;
}

int PreviewWeight(int weight) {
    return weight > 400 ? 550 : 400;
}

CellFont PreviewFontOf(const FontDescription& chosen) {
    return CellFont{chosen.strFamily, PreviewPixelHeight(chosen.nSizeTenths),
                    PreviewWeight(chosen.nWeight)};
}

CellFont DefaultTextFont() {
    return CellFont{DEFAULT_FACE_NAME, DEFAULT_TEXT_HEIGHT, 400};
}

FontDescription ChooserStartFont(const std::optional<FontDescription>& previous) {
    FontDescription font = previous ? *previous : FontDescription{};
    if (!previous) {
        font.nWeight = 400;
        font.bItalic = false;
    }
    font.strFamily = DEFAULT_FACE_NAME;
    font.nSizeTenths = DIALOG_START_POINTS * 10;
    return font;
}

std::string FaceNameOf(const std::string& family) {
    std::string name = family;
    std::size_t bracket = name.find(" [");
    // A bracket at position 0 is left alone, since cutting there would leave an empty name.
    if (bracket != std::string::npos && bracket > 0 && name.back() == ']') name.resize(bracket);
    std::size_t first = name.find_first_not_of(" \t");
    std::size_t last = name.find_last_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return name.substr(first, last - first + 1);
}
