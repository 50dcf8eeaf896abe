// A font choice as the window keeps it, without any toolkit's font type, and
// the rules that turn it into the preview font. A positive height is the
// character cell height (ascent plus descent), not the em size.
#pragma once

#include <optional>
#include <string>

// The face the window's texts use and the font chooser opens at.
constexpr const char* DEFAULT_FACE_NAME = "楷体";
constexpr int DEFAULT_TEXT_HEIGHT = 24;  // pixels, cell height
constexpr int DIALOG_START_POINTS = 24;

// What a font chooser returns: the face, the size and the style picked.
struct FontDescription {
    std::string strFamily;
    int nSizeTenths = 0;  // tenths of a point
    int nWeight = 0;      // 0 until a choice has set it
    bool bItalic = false;
    bool operator==(const FontDescription&) const = default;
};

// A face of a font file that need not be installed, chosen by the player:
// the job draws with this file and face instead of looking the family up.
struct FontFileFace {
    std::string strFile;
    int nIndex = 0;
    bool operator==(const FontFileFace&) const = default;
};

// A font to draw with: face, cell height in pixels, weight; upright, plain.
struct CellFont {
    std::string strFamily;
    int nCellHeight = 0;
    int nWeight = 400;
    bool operator==(const CellFont&) const = default;
};

// The chosen size in tenths of a point gives the preview height in pixels:
// the whole points, except that 10 points (10.0 to 10.9) gives 24.
int PreviewPixelHeight(int sizeInTenths);
// Above 400 the preview is drawn at 550, otherwise at 400.
int PreviewWeight(int weight);

// The preview font for a chosen font: only the face, size and weight carry over.
CellFont PreviewFontOf(const FontDescription& chosen);
// The window's default text font: 楷体, 24 pixels, weight 400.
CellFont DefaultTextFont();

// The font the chooser opens at: the previous choice's style, but always the
// default face at 24 points.
FontDescription ChooserStartFont(const std::optional<FontDescription>& previous);

// The face name a chosen family hands to the job (a "[foundry]" suffix, which
// only tells apart families of the same name, is dropped).
std::string FaceNameOf(const std::string& family);
