// The faces the window's font picker offers: installed outline faces only,
// the ones that draw most of the game's characters first, and those that
// cannot draw most of them set apart with the reason. The same counts as
// `typekiln-cli fonts` prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PickableFace {
    std::string strFamily;
    std::uint32_t nLacking = 0;  // positions of the game's list the face has no glyph for
    bool bOffered = false;       // draws most of the list
};

struct PickableFaces {
    std::uint32_t nListPositions = 0;
    std::vector<PickableFace> faces;  // in ArrangePickableFaces's order
};

// A face is offered when it draws more than half of the list: below that the
// game's texts would be mostly stand-in faces, or empty cells.
bool OfferedFace(std::uint32_t lacking, std::uint32_t listPositions);

// Marks and orders `faces` (their lack counts given) for a list of
// `listPositions` characters: offered ones first, each part by lack, then
// faces of the traditional list's regions first (Taiwan's, then Hong
// Kong's), then by name.
PickableFaces ArrangePickableFaces(std::vector<PickableFace> faces, std::uint32_t listPositions);

// The installed scalable faces measured against the game's own (traditional)
// list. Faces FreeType cannot open are left out.
PickableFaces ListPickableFaces();

struct FaceLocation;

// One face of a font file measured the same way; false when FreeType cannot
// open it.
bool MeasurePickableFace(const FaceLocation& face, std::uint32_t listPositions, PickableFace& out);

// The short line the picker shows beside a face: how many characters it
// lacks, and for a face not offered, why.
std::string PickableFaceNote(const PickableFace& face, std::uint32_t listPositions);
