/*
 * Keeps the window's folders and each game folder's last face and fitting as strings in a key and
 * value store. A save's record is one text of "name=value" lines under a key hashed from the
 * folder, and the folder is written into the record as well. Reading goes the other way and trusts
 * nothing: the text is split into fields, each number must be whole and in its range, and one bad
 * field drops the whole record. Fields are read in two groups, those a record must have and those
 * it may lack, so writer and reader have to change together.
 */
#include "app/model/settings_store.h"

#include <cstdint>
#include <cstdio>

#include "font/drawing/sheet_geometry.h"

namespace {

// FNV-1a, 64 bits, as sixteen hex digits: a key of fixed form for any path.
std::string FolderKey(const std::string& folder) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The bytes are taken as unsigned: a sign-extended byte above 0x7F would change the hash. The
    // product wraps at 64 bits, as the hash intends. Any change here gives other keys, and records
    // already kept would no longer be found.
    for (unsigned char c : folder) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    // Sixteen digits and the closing NUL; the format pads with zeros, so the key's length is the
    // same for every hash.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(LAST_SAVE_KEY_PREFIX) + digits;
}

// "name=value" lines; a value never holds a line break (refused on writing).
std::map<std::string, std::string> ParseLines(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line needs no line break after it; RememberLastSave writes none.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::size_t equals = line.find('=');
        // Split at the first '=', so a value may hold more of them: "file=/a=b.ttf" gives "file"
        // and "/a=b.ttf". A line without '=' is skipped, and of two lines with the same name the
        // later one counts.
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

// A whole decimal integer within [low, high], or nothing.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
    // Six characters, the sign among them, keep the value between -99999 and 999999, so the sum
    // below cannot overflow a long.
    if (text.empty() || text.size() > 6) return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused.
    if (i == text.size()) return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < low || value > high) return std::nullopt;
    return int(value);
}

std::optional<bool> ParseFlag(const std::string& text) {
    if (text == "0") return false;
    if (text == "1") return true;
    return std::nullopt;
}

// The fields an earlier version did not write: each one absent keeps its
// default; each one present must read back as a value of its range.
bool RecallLaterFields(std::map<std::string, std::string>& fields, RememberedFace& face) {
    if (fields.count("levels")) {
        // The range given here is wide on purpose of the parse only; IsGreyLevelCount then decides
        // which counts are accepted.
        std::optional<int> levels = ParseInt(fields["levels"], 0, 0xFFFF);
        if (!levels || !IsGreyLevelCount(*levels)) return false;
        face.fit.nGreyLevels = *levels;
    }
    if (fields.count("punctuation") &&
        !ParsePunctuationPlacement(fields["punctuation"], face.fit.ePunctuation))
        return false;
    if (fields.count("hinting") && !ParseHintingMode(fields["hinting"], face.eHinting))
        return false;
    if (fields.count("fallback")) {
        std::optional<bool> fallback = ParseFlag(fields["fallback"]);
        if (!fallback) return false;
        face.bFallback = *fallback;
    }
    // Read after the switch, because the test below needs both. A record with a family but no
    // "fallback" line passes, since bFallback starts out true.
    if (fields.count("fallbackFace")) face.strFallbackFamily = fields["fallbackFace"];
    // A family named for a stand-in that is switched off says two things at once.
    if (!face.bFallback && !face.strFallbackFamily.empty()) return false;
    return true;
}

bool HasLineBreak(const std::string& text) {
    return text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
}

}  // namespace

std::string CMemorySettingsStore::Read(const std::string& key) const {
    // Looked up with find, since operator[] would add an empty entry and cannot be used on a const
    // map.
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

void CMemorySettingsStore::Write(const std::string& key, const std::string& value) {
    values[key] = value;
}

std::string RecallGameFolder(const CSettingsStore& store) {
    return store.Read(LAST_GAME_FOLDER_KEY);
}

void RememberGameFolder(CSettingsStore& store, const std::string& folder) {
    store.Write(LAST_GAME_FOLDER_KEY, folder);
}

std::string RecallPickedFolder(const CSettingsStore& store) {
    return store.Read(LAST_PICKED_FOLDER_KEY);
}

void RememberPickedFolder(CSettingsStore& store, const std::string& folder) {
    store.Write(LAST_PICKED_FOLDER_KEY, folder);
}

// Compares the fitting field by field. A new field of RememberedFace that is kept must be added
// here too, or two faces that differ in it alone count as equal.
bool RememberedFace::operator==(const RememberedFace& other) const {
    return strFaceName == other.strFaceName && strFontFile == other.strFontFile &&
           nFaceIndex == other.nFaceIndex && fit.nFaceSize == other.fit.nFaceSize &&
           fit.nBaselineOffset == other.fit.nBaselineOffset &&
           fit.ePlacement == other.fit.ePlacement && fit.bBold == other.fit.bBold &&
           fit.nGreyLevels == other.fit.nGreyLevels && fit.ePunctuation == other.fit.ePunctuation &&
           bAutoFit == other.bAutoFit && eHinting == other.eHinting &&
           bFallback == other.bFallback && strFallbackFamily == other.strFallbackFamily;
}

RememberedFace RememberedFaceOf(const GlyphRenderOptions& glyphs, bool autoFit) {
    RememberedFace face;
    // The file wins when the options hold both a file and a name, and the name is then left out,
    // since RecallLastSave accepts exactly one of the two.
    if (glyphs.strFontFile.empty()) {
        face.strFaceName = glyphs.strFaceName;
    } else {
        face.strFontFile = glyphs.strFontFile;
        face.nFaceIndex = glyphs.nFaceIndex;
    }
    face.fit = glyphs.fit;
    face.bAutoFit = autoFit;
    face.eHinting = glyphs.eHinting;
    face.bFallback = glyphs.bFallback;
    face.strFallbackFamily = glyphs.bFallback ? glyphs.strFallbackFamily : std::string();
    return face;
}

void RememberLastSave(CSettingsStore& store, const std::string& gameFolder,
                      const RememberedFace& face) {
    // A name or path with a line break cannot be kept in this form; nothing
    // is better than something that reads back as another face.
    if (HasLineBreak(gameFolder) || HasLineBreak(face.strFaceName) ||
        HasLineBreak(face.strFontFile) || HasLineBreak(face.strFallbackFamily))
        return;
    // The names before each '=' must match those RecallLastSave and RecallLaterFields look up.
    // "face=" and "file=" are both written even when one is empty, because the reader wants both
    // lines there.
    std::string text =
        "folder=" + gameFolder + "\nface=" + face.strFaceName + "\nfile=" + face.strFontFile +
        "\nindex=" + std::to_string(face.nFaceIndex) +
        "\nsize=" + std::to_string(face.fit.nFaceSize) +
        "\noffset=" + std::to_string(face.fit.nBaselineOffset) +
        "\nplacement=" + GlyphPlacementName(face.fit.ePlacement) +
        "\nbold=" + (face.fit.bBold ? "1" : "0") + "\nauto=" + (face.bAutoFit ? "1" : "0") +
        "\nlevels=" + std::to_string(face.fit.nGreyLevels) +
        "\npunctuation=" + PunctuationPlacementName(face.fit.ePunctuation) +
        "\nhinting=" + HintingModeName(face.eHinting) +
        "\nfallback=" + (face.bFallback ? "1" : "0") + "\nfallbackFace=" + face.strFallbackFamily;
    // The key comes from the folder's exact bytes, so "/a" and "/a/" are two records; saving and
    // recalling must spell the folder alike.
    store.Write(FolderKey(gameFolder), text);
}

std::optional<RememberedFace> RecallLastSave(const CSettingsStore& store,
                                             const std::string& gameFolder) {
    // An empty store gives no fields, and the check of the required names below then returns
    // nothing.
    std::map<std::string, std::string> fields = ParseLines(store.Read(FolderKey(gameFolder)));
    static const char* const kNames[] = {"folder", "face",      "file", "index", "size",
                                         "offset", "placement", "bold", "auto"};
    for (const char* name : kNames)
        if (fields.find(name) == fields.end()) return std::nullopt;
    // Two folders whose keys happen to agree are still told apart.
    if (fields["folder"] != gameFolder) return std::nullopt;
    RememberedFace face;
    face.strFaceName = fields["face"];
    face.strFontFile = fields["file"];
    // True when both are empty or both are filled: the record must name one face, by family or by
    // file.
    if (face.strFaceName.empty() == face.strFontFile.empty()) return std::nullopt;
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    std::optional<int> index = ParseInt(fields["index"], 0, 0xFFFF);
    // The limits follow from the height of the game's cell, so a size or offset kept under other
    // limits is refused, not clamped.
    std::optional<int> size = ParseInt(fields["size"], MIN_FACE_SIZE, MaxFaceSize(cell));
    std::optional<int> offset =
        ParseInt(fields["offset"], -MaxBaselineOffset(cell), MaxBaselineOffset(cell));
    std::optional<bool> bold = ParseFlag(fields["bold"]);
    std::optional<bool> autoFit = ParseFlag(fields["auto"]);
    if (!index || !size || !offset || !bold || !autoFit ||
        !ParseGlyphPlacement(fields["placement"], face.fit.ePlacement))
        return std::nullopt;
    // The optionals are read only from here on, after the test above has found each of them
    // filled.
    face.nFaceIndex = *index;
    face.fit.nFaceSize = *size;
    face.fit.nBaselineOffset = *offset;
    face.fit.bBold = *bold;
    face.bAutoFit = *autoFit;
    // Kept since grey levels, punctuation, hinting and the stand-in face
    // became settings: an earlier record has none of them and reads back
    // with their defaults, but one that is there must be whole.
    if (!RecallLaterFields(fields, face)) return std::nullopt;
    return face;
}
