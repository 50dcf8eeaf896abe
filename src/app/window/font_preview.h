// The rules that turn a font choice into the preview font, and the window's
// fonts made as the platform makes them: a positive height is the character
// cell height (ascent plus descent), not the em size.
#pragma once

#include <QFont>
#include <optional>
#include <string>

// The face the window's texts use and the font dialog opens at.
constexpr const char* DEFAULT_FACE_NAME = "楷体";
constexpr int DEFAULT_TEXT_HEIGHT = 24;  // pixels, cell height
constexpr int DIALOG_START_POINTS = 24;

// The chosen size in tenths of a point gives the preview height in pixels:
// the whole points, except that 10 points (10.0 to 10.9) gives 24.
int PreviewPixelHeight(int sizeInTenths);
// Above 400 the preview is drawn at 550, otherwise at 400.
int PreviewWeight(int weight);

// The family Qt should use for a face name: the name itself when installed,
// else the first installed family the alias table offers for it ("楷体" finds
// a Kai face), else the name unchanged.
QString ResolveQtFamily(const std::string& name);

// A font whose cell (ascent + descent) is `cellHeight` pixels, upright, with
// the given weight.
QFont MakeCellHeightFont(const QString& family, int cellHeight, int weight);

// The window's default text font: 楷体, 24 pixels, weight 400.
QFont MakeDefaultTextFont();

// The font the dialog opens at: the previous choice's style, but always the
// default face at 24 points.
QFont DialogStartFont(const std::optional<QFont>& previous);

// The size of a chosen font in tenths of a point.
int SizeInTenths(const QFont& font);
// The face name a chosen font hands to the job (Qt's "[foundry]" suffix, which
// only tells apart families of the same name, is dropped).
std::string FaceNameOf(const QFont& font);
// The preview font for a chosen font.
QFont MakePreviewFont(const QFont& chosen);
