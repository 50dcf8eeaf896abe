// The pack of the font Typekiln last wrote into a game folder: its textures
// as the font entry holds them, the original entry's fingerprint, the
// recipe kept at the save, and the face's notices. Refused for a game that
// holds its own font and for a face whose licence forbids embedding.
#pragma once

#include <string>

#include "archive/file_ops.h"
#include "font/typeface/face_licence.h"
#include "job/font_pack.h"
#include "support/status.h"

// Told when the game folder holds no font of Typekiln's to pack.
constexpr const char* PACK_NEEDS_TYPEKILN_FONT =
    "游戏现在用的是它自己的字库，没有 Typekiln 做的字体可以打包";

// Reads the folder (the caller holds its lock); nothing is written.
// `licence`, when given, tells what the face's file said (also on a refusal).
Status MakeFontPack(const std::string& gameFolder, FileOps& ops, FontPack& pack,
                    FaceLicence* licence = nullptr);
