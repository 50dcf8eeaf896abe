// Where a typeface lives: the value the face lookup finds, the naming rule
// chooses and the glyph sources open.
#pragma once

#include <string>

// One face of one font file (a collection holds several, told apart by index).
// On Windows, where GDI finds faces by name, strFile holds the face name.
struct FaceLocation {
    std::string strFile;
    int nIndex = 0;
    std::string strFamily;  // the face's first family name, for reports

    bool SameFace(const FaceLocation& other) const {
        return strFile == other.strFile && nIndex == other.nIndex;
    }
};
