// A font pack (FILE.tkpack): what one player's Typekiln font is made of, for
// another player with the same version of the game. It carries only the new
// textures as the game's font file stores them (each texture record: its
// header and its pixel data), the fingerprint of the original font entry
// they replace, the recipe they were made with, and the face's own notices.
// Never the face file, never anything else of the game.
//
// Layout (integers little-endian):
//   0   8  magic "TKPACK\r\n"
//   8   2  format version (FONT_PACK_VERSION)
//   10  1  byte order of the texture records: 0 little-endian, 1 big-endian
//   11  1  0
//   12  8  the original font entry's stored length
//   20  4  the CRC-32 of its stored bytes
//   24  4  member count N
//   28     N members, each:
//          1  kind (FontPackMember)        1  0
//          2  name length L                4  texture number (0 if no texture)
//          4  unpacked length U            4  stored length S
//          L  name (letters, digits, '.', '_', '-')
//          S  the member's U bytes as one zlib stream
//   end 4  the CRC-32 of every byte before it
//
// The reader (DecodeFontPack) trusts nothing: every length and count is
// checked against the bytes that remain before it is used, names are kept
// to the member's own, each texture must be one sheet's record of its
// format, and the texts must be UTF-8 of a sane size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/byte_order.h"
#include "archive/file_ops.h"
#include "job/restore_record.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr std::uint16_t FONT_PACK_VERSION = 1;
constexpr const char* FONT_PACK_EXTENSION = ".tkpack";
// The recipe the job keeps beside the backup at each save; a pack carries
// it as it is when it is there.
constexpr const char* PACK_RECIPE_FILE = "recipe.json";
constexpr std::uint32_t MAX_PACK_MEMBERS = 256;
constexpr std::uint32_t MAX_PACK_NAME = 64;
constexpr std::uint32_t MAX_PACK_RECIPE_BYTES = 1u << 20;
constexpr std::uint32_t MAX_PACK_NOTICE_BYTES = 1u << 17;
// The face's name goes into the restore record and the window's lines: one
// short line.
constexpr std::uint32_t MAX_PACK_FACE_NAME_BYTES = 256;
// The face the restore record names for a pack that names none.
constexpr const char* UNNAMED_PACK_FACE = "字体包";
// Told when the game's original font entry is not the one a pack was made for.
constexpr const char* PACK_FOR_ANOTHER_VERSION_MESSAGE = "这个字体包是给另一个版本的游戏做的";

enum class FontPackMember : std::uint8_t {
    kTexture = 1,
    kRecipe = 2,
    kCopyright = 3,
    kLicence = 4,
    kLicenceUrl = 5,
    kFaceName = 6,
};

struct PackTexture {
    std::uint32_t nNumber = 0;  // the texture it replaces, from 1, as the job numbers them
    Bytes record;               // the texture record: header, then pixel data
};

struct FontPack {
    ArchiveByteOrder order;             // of the texture records (the game's archive)
    FontEntryIdentity original;         // the font entry the textures go into
    std::vector<PackTexture> textures;  // by number, each once
    std::optional<std::string> recipe;  // the recipe's bytes, when the save kept one
    std::string strFace;                // the face's family
    std::string strCopyright;
    std::string strLicence;
    std::string strLicenceUrl;
};

// The pack's bytes. Refuses (kRefused) what the reader would refuse, so
// that a pack written is a pack that reads.
Status EncodeFontPack(const FontPack& pack, Bytes& out);

// Reads a pack. Fails with kCorrupt and the reason for anything but a
// whole, well-formed pack; `pack` is then left empty.
Status DecodeFontPack(ByteSpan bytes, FontPack& pack);

// Reads and decodes the pack file at `path`; a file larger than any pack
// can be is refused before it is read.
Status ReadFontPackFile(const std::string& path, FontPack& pack, FileOps& ops);

// Whether `record` is one glyph sheet's texture record in `order`: a header
// the font file reader reads, the sheet's width and height, and exactly the
// pixel data its format and levels take. "" when it is; else why not.
std::string SheetRecordProblem(ByteSpan record, ArchiveByteOrder order);
// Whether `name` may be a pack's face name: at most MAX_PACK_FACE_NAME_BYTES
// of UTF-8 without control characters.
bool PlainFaceName(const std::string& name);
// The member name each kind is stored under.
std::string PackMemberName(FontPackMember kind, std::uint32_t textureNumber);
