// The model's fonts made as Qt fonts, as the platform makes them: a positive
// height is the character cell height (ascent plus descent), not the em size.
#pragma once

#include <QFont>
#include <optional>
#include <string>

#include "app/model/font_choice.h"

// The family Qt should use for a face name: the name itself when installed,
// else the first installed family the alias table offers for it ("楷体" finds
// a Kai face), else the name unchanged.
QString ResolveQtFamily(const std::string& name);

// A font whose cell (ascent + descent) is `cellHeight` pixels, upright, with
// the given weight.
QFont MakeCellHeightFont(const QString& family, int cellHeight, int weight);
// The same for the model's description of it (its family resolved).
QFont MakeCellFont(const CellFont& font);

// Makes the faces of a font file that is not installed known to Qt. Returns
// the family Qt draws the face named `family` with, or "" when Qt cannot load
// the file.
QString AddFontFileFace(const std::string& file, const std::string& family);
