/*
 * Maps hinting modes to text names and back; parsing compares against the names the first function
 * returns, so both directions share one spelling.
 */
#include "font/typeface/glyph_source.h"

const char* HintingModeName(HintingMode mode) {
    switch (mode) {
        case HintingMode::Native:
            return "native";
        case HintingMode::AutoHinter:
            return "auto";
        case HintingMode::Light:
            return "light";
        case HintingMode::None:
            return "none";
    }
    return "?";
}

bool ParseHintingMode(const std::string& text, HintingMode& mode) {
    for (HintingMode m :
         {HintingMode::Native, HintingMode::AutoHinter, HintingMode::Light, HintingMode::None}) {
        if (text == HintingModeName(m)) {
            mode = m;
            return true;
        }
    }
    // With no exact match, case included, mode keeps its old value.
    return false;
}
