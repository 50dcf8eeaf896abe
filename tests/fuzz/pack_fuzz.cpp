// Fuzzes the font pack reader (DecodeFontPack). The first input byte says
// (bit 0) whether the pack's trailing checksum is made good before reading,
// so that mutations reach past it into the members; the rest is the pack.
//
// Checked: nothing reads out of bounds (the sanitizers); a failure is
// kCorrupt with its reason and leaves the pack empty; a success holds at
// least one texture, by rising number, each one sheet's record, texts that
// are UTF-8, and writing it again gives a pack that reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "archive/rewrite_journal.h"
#include "job/font_pack.h"
#include "support/utf8.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "pack_fuzz: %s\n", what);
    std::abort();
}

bool SameTexts(const FontPack& a, const FontPack& b) {
    return a.recipe == b.recipe && a.strFace == b.strFace && a.strCopyright == b.strCopyright &&
           a.strLicence == b.strLicence && a.strLicenceUrl == b.strLicenceUrl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    Bytes input(bytes + 1, bytes + size);
    if ((bytes[0] & 1) && input.size() >= 4) {
        const std::uint32_t crc = Crc32(0, ByteSpan(input).first(input.size() - 4));
        StoreLE32(input.data() + input.size() - 4, crc);
    }
    FontPack pack;
    Status s = DecodeFontPack(input, pack);
    if (!s.ok()) {
        Check(s.kind() == ErrorKind::kCorrupt && !s.message().empty(), "failure without its kind");
        Check(pack.textures.empty() && !pack.recipe && pack.strFace.empty() &&
                  pack.strLicence.empty(),
              "a failed read kept members");
        return 0;
    }
    Check(!pack.textures.empty(), "a pack without textures read");
    std::uint32_t previous = 0;
    for (const PackTexture& texture : pack.textures) {
        Check(texture.nNumber > previous, "texture numbers do not rise");
        previous = texture.nNumber;
        Check(SheetRecordProblem(texture.record, pack.order).empty(), "a texture is no sheet");
    }
    Check(!pack.recipe || IsValidUtf8(*pack.recipe), "a recipe that is no UTF-8");
    Check(IsValidUtf8(pack.strLicence) && IsValidUtf8(pack.strCopyright), "a notice is no UTF-8");

    Bytes again;
    Check(EncodeFontPack(pack, again).ok(), "a pack read does not write");
    FontPack reread;
    Check(DecodeFontPack(again, reread).ok(), "a pack written does not read");
    Check(reread.original == pack.original && reread.order == pack.order &&
              SameTexts(reread, pack) && reread.textures.size() == pack.textures.size(),
          "a pack written reads otherwise");
    for (std::size_t i = 0; i < pack.textures.size(); ++i)
        Check(reread.textures[i].nNumber == pack.textures[i].nNumber &&
                  reread.textures[i].record == pack.textures[i].record,
              "a texture written reads otherwise");
    return 0;
}
