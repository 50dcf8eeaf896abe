// Finding installed typefaces: by family name (localised names included), the
// faces that stand in for characters a face lacks, and the list of installed
// scalable families. Backed by fontconfig; every call may run on any thread,
// but none is needed while glyphs are drawn.
#pragma once

#include <string>
#include <vector>

#include "support/status.h"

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

// The installed scalable face whose family is `name` (compared as fontconfig
// does: case and blanks ignored, any of the face's localised family names).
// Among the styles of that family the upright regular one is taken. When no
// face is literally so named, the common Windows names of Chinese faces
// ("楷体", "宋体", "新細明體", "黑体", ...) lead to an installed face of the same
// kind (FaceAliasCandidates). Fails with "找不到字体：<name>" otherwise; a
// different family is never put in its place.
Status FindFaceByName(const std::string& name, FaceLocation& out);

// A family name as names are compared: ASCII case and blanks left out.
std::string FoldedName(const std::string& name);

// Installed families tried, in order, for a name no face literally carries.
// Empty for names outside the alias table.
std::vector<std::string> FaceAliasCandidates(const std::string& name);

// Faces that can stand in for `family` where it lacks characters, in
// fontconfig's order of preference for that family, scalable faces only,
// `exclude` left out. Only faces that, by fontconfig's character sets, add
// at least one of `needed` not covered by a face before them are returned.
std::vector<FaceLocation> FallbackFaces(const std::string& family, const FaceLocation& exclude,
                                        const std::vector<char32_t>& needed);

// One face (the upright regular style) per installed scalable family, sorted
// by family name.
std::vector<FaceLocation> InstalledScalableFamilies();
