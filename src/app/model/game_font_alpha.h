// How much alpha the game's font keeps: a DXT1 texture has one bit of it,
// so however many grey levels the glyphs are drawn with, the game shows each
// pixel either on or off there. The window says so beside the grey levels.
#pragma once

#include <cstdint>
#include <string>

#include "archive/file_ops.h"
#include "support/status.h"

struct GameFontAlpha {
    std::uint32_t nTextures = 0;
    std::uint32_t nOneBit = 0;  // of nTextures, the DXT1 ones
};

// The textures of the font the game folder's archive holds now (the ones a
// save replaces, each in its own format), read through `ops`.
Status ReadGameFontAlpha(const std::string& gameFolder, FileOps& ops, GameFontAlpha& alpha);

// What the window says about the grey levels for such a font; "" when every
// texture keeps the levels (DXT3, DXT5, uncompressed) or nothing is known.
std::string GreyLevelsNote(const GameFontAlpha& alpha);
