/*
 * Answers name, fallback and listing queries by building fontconfig patterns and reducing the
 * returned sets to plain FaceLocation values or names. ListScalable feeds the search by name and
 * both listings, while FallbackFaces relies on fontconfig's own sorting. The public queries share
 * one configuration and check FontconfigReady before using it, because fontconfig takes a null
 * configuration to mean its process-wide one.
 */
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "font/typeface/face_lookup.h"
#include "font/typeface/face_names.h"

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
// Destroying a set also releases its patterns, so an FcPattern pointer taken from `fonts` must not
// be used after the set is gone.
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// Our own loaded configuration rather than fontconfig's process-wide one: it
// is loaded once, on first use, and released when the program ends, so
// nothing of it outlives the program's own objects.
FcConfig* Config() {
    // C++ runs this initialisation once even when threads race for it. A failed load stays null
    // for the rest of the run, and fonts installed later are not noticed.
    static const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    return config.get();
}

bool FontconfigReady() {
    return Config() != nullptr;
}

const FcChar8* Utf8(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// `n` picks one of several values, as with localised family names. A missing value and an empty
// one both come back as "", which callers use as their end or skip mark. The text is copied
// because the pattern owns it.
std::string StringOf(FcPattern* font, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, n, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

int IntegerOf(FcPattern* font, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(font, object, 0, &value) == FcResultMatch ? value : fallback;
}

FaceLocation LocationOf(FcPattern* font) {
    FaceLocation face;
    face.strFile = StringOf(font, FC_FILE);
    face.nIndex = IntegerOf(font, FC_INDEX, 0);
    face.strFamily = StringOf(font, FC_FAMILY);
    return face;
}

// How far a style is from the upright regular one (smaller is closer); file
// and index last so that the choice never depends on fontconfig's order.
auto StyleDistance(FcPattern* font, int wantedWeight = FC_WEIGHT_REGULAR) {
    int slant = IntegerOf(font, FC_SLANT, FC_SLANT_ROMAN);
    int weight = IntegerOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
    int width = IntegerOf(font, FC_WIDTH, FC_WIDTH_NORMAL);
    // Tuples compare from the left, so slant outweighs weight and weight outweighs width. With
    // regular at 80 and bold at 200, an upright bold face (false, 120) still beats an italic
    // regular one (true, 0).
    return std::make_tuple(slant != FC_SLANT_ROMAN, std::abs(weight - wantedWeight),
                           std::abs(width - FC_WIDTH_NORMAL), StringOf(font, FC_FILE),
                           IntegerOf(font, FC_INDEX, 0));
}

FontSetPtr ListScalable(const std::string* family) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return nullptr;
    // A null `family` leaves the pattern open to every scalable face.
    if (family != nullptr) FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(*family));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The listed patterns carry only the properties named here. One that StyleDistance or
    // LocationOf reads but this list omits would silently take its fallback value. The end mark is
    // cast because a variadic call needs a real null pointer.
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SLANT, FC_WEIGHT,
                                          FC_WIDTH, static_cast<char*>(nullptr)));
    if (!objects) return nullptr;
    return FontSetPtr(FcFontList(Config(), pattern.get(), objects.get()));
}

// The installed scalable face literally named `name`, if any: its upright
// style nearest to regular, or with `bold` its bold style when it has one.
bool FindLiteral(const std::string& name, bool bold, FaceLocation& out) {
    FontSetPtr fonts = ListScalable(&name);
    if (!fonts || fonts->nfont == 0) return false;
    FcPattern* best = nullptr;
    FcPattern* boldest = nullptr;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        if (StringOf(font, FC_FILE).empty()) continue;
        if (best == nullptr || StyleDistance(font) < StyleDistance(best)) best = font;
        // Demibold (180) and heavier count as bold, and the nearest to 200 wins: between upright
        // faces of 180 and 210, the distances 20 and 10 choose the heavier.
        if (IntegerOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD &&
            (boldest == nullptr ||
             StyleDistance(font, FC_WEIGHT_BOLD) < StyleDistance(boldest, FC_WEIGHT_BOLD)))
            boldest = font;
    }
    // Any face that became `boldest` was first offered to `best`, so this one check covers both.
    if (best == nullptr) return false;
    // A bold style in italics only is no bold for an upright text.
    if (bold && boldest != nullptr &&
        IntegerOf(boldest, FC_SLANT, FC_SLANT_ROMAN) == IntegerOf(best, FC_SLANT, FC_SLANT_ROMAN))
        best = boldest;
    out = LocationOf(best);
    return true;
}

}  // namespace

Status FindFaceByName(const std::string& name, FaceLocation& out, bool bold, ListScript script) {
    out = FaceLocation();
    if (!FontconfigReady()) return Status::Fail("无法读取系统的字体配置（fontconfig）");
    // The callback runs once for each family tried, so a face reached through an alias gets the
    // same choice of style as one named directly.
    return ChooseFaceByName(
        name,
        [bold](const std::string& family, FaceLocation& found) {
            return FindLiteral(family, bold, found);
        },
        out, script);
}

const char* InstallFaceAdvice() {
    return "可以安装含中文的字体，例如在终端里输入：sudo apt install fonts-arphic-ukai"
           "（楷体；也可以是 fonts-noto-cjk 或 fonts-wqy-zenhei）";
}

std::vector<std::string> InstalledFamilyNames() {
    std::vector<std::string> names;
    if (!FontconfigReady()) return names;
    FontSetPtr fonts = ListScalable(nullptr);
    if (!fonts) return names;
    for (int i = 0; i < fonts->nfont; ++i) {
        // A face's family names are numbered from 0, and the first empty answer marks the end.
        for (int n = 0;; ++n) {
            std::string family = StringOf(fonts->fonts[i], FC_FAMILY, n);
            if (family.empty()) break;
            names.push_back(family);
        }
    }
    // Styles of one family repeat its names, and unique needs the repeats side by side.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<FaceLocation> FallbackFaces(const std::string& family, const FaceLocation& exclude,
                                        const std::vector<char32_t>& needed) {
    std::vector<FaceLocation> faces;
    if (!FontconfigReady() || needed.empty()) return faces;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return faces;
    FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(family));
    // fontconfig expects both substitutions before a sort: the first applies the configuration's
    // rules for the family, the second fills in what is still unset.
    FcConfigSubstitute(Config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off. Trimming drops faces that add no characters to earlier ones, yet
    // an earlier one may be `exclude` or a bitmap face, which the loop skips.
    FontSetPtr sorted(FcFontSort(Config(), pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) return faces;

    // Characters still without a face. If A, B and C are needed and the faces in order cover AB, B
    // and C, the first leaves C, the second adds nothing and is passed over, and the third empties
    // the list and ends the loop. A character no face covers merely makes the loop run to the end.
    std::vector<char32_t> remaining = needed;
    std::set<std::pair<std::string, int>> seen;
    for (int i = 0; i < sorted->nfont && !remaining.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcBool scalable = FcFalse;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        FaceLocation face = LocationOf(font);
        if (face.strFile.empty() || face.SameFace(exclude)) continue;
        if (!seen.insert({face.strFile, face.nIndex}).second) continue;
        FcCharSet* charset = nullptr;
        // The character set still belongs to the pattern, so it is not released here.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        auto covered = [&](char32_t c) { return FcCharSetHasChar(charset, c) == FcTrue; };
        auto firstCovered = std::find_if(remaining.begin(), remaining.end(), covered);
        if (firstCovered == remaining.end()) continue;
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(), covered),
                        remaining.end());
        faces.push_back(std::move(face));
    }
    return faces;
}

std::vector<FaceLocation> InstalledScalableFamilies() {
    std::vector<FaceLocation> faces;
    if (!FontconfigReady()) return faces;
    FontSetPtr fonts = ListScalable(nullptr);
    if (!fonts) return faces;
    std::map<std::string, FcPattern*> bestOfFamily;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        std::string family = StringOf(font, FC_FAMILY);
        if (family.empty() || StringOf(font, FC_FILE).empty()) continue;
        // A reference into the map: a new family starts as null and takes its first face, and a
        // later face replaces it only when strictly closer to upright regular.
        FcPattern*& best = bestOfFamily[family];
        if (best == nullptr || StyleDistance(font) < StyleDistance(best)) best = font;
    }
    // The map runs in order of family name, which gives the sorted result. Its pointers lead into
    // `fonts`, so the locations are copied while that set is alive.
    for (const auto& [family, font] : bestOfFamily) faces.push_back(LocationOf(font));
    return faces;
}
