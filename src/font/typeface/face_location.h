// Where a typeface lives: the value the face lookup finds, the naming rule
// chooses and the glyph sources open.
#pragma once

#include <string>

// One face, the same on every platform: a face of a font file (a collection
// holds several, told apart by index) and the family it goes by. Faces that
// fontconfig finds always have their file. On Windows an installed face is
// known to GDI by its family alone and has no file; a face the player gives
// as a file keeps its file, which the glyph source registers for the process.
struct FaceLocation {
    std::string strFile;  // the font file's path (UTF-8), or "" for a face known by family only
    int nIndex = 0;
    std::string strFamily;  // the face's family name as the platform knows it

    bool SameFace(const FaceLocation& other) const {
        if (strFile.empty() || other.strFile.empty())
            return strFile.empty() && other.strFile.empty() && strFamily == other.strFamily;
        return strFile == other.strFile && nIndex == other.nIndex;
    }
};
