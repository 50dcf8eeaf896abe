// Finding installed faces on Windows through GDI: family enumeration for
// names (GDI matches localised family names itself) and glyph indices with
// missing glyphs marked for coverage.
#include <windows.h>

#include <algorithm>
#include <set>

#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"
#include "font/typeface/win32/gdi_faces.h"
#include "platform/win32/wide.h"

namespace {

struct Enumeration {
    std::vector<std::wstring> families;
    std::set<std::wstring> seen;
};

int CALLBACK OnFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
    auto* found = reinterpret_cast<Enumeration*>(context);
    if (!(type & TRUETYPE_FONTTYPE)) return 1;
    std::wstring name = font->lfFaceName;
    if (name.empty() || name[0] == L'@') return 1;
    if (found->seen.insert(name).second) found->families.push_back(name);
    return 1;
}

FaceLocation LocationOfFamily(const std::wstring& family) {
    FaceLocation face;
    face.strFamily = Narrow(family);
    return face;
}

// How many of `wanted` the family has glyphs for, with a mark per character.
std::vector<bool> Covered(HDC dc, const std::wstring& family, const std::vector<wchar_t>& wanted) {
    std::vector<bool> covered(wanted.size(), false);
    LOGFONTW font{};
    font.lfHeight = 32;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    wcsncpy(font.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirectW(&font);
    if (handle == nullptr) return covered;
    HGDIOBJ previous = SelectObject(dc, handle);
    std::vector<WORD> indices(wanted.size(), 0xFFFF);
    if (!wanted.empty() && GetGlyphIndicesW(dc, wanted.data(), int(wanted.size()), indices.data(),
                                            GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
        for (std::size_t i = 0; i < wanted.size(); ++i) covered[i] = indices[i] != 0xFFFF;
    }
    SelectObject(dc, previous);
    DeleteObject(handle);
    return covered;
}

}  // namespace

std::vector<std::wstring> GdiTrueTypeFamilies(const std::wstring& name) {
    Enumeration found;
    if (name.size() >= LF_FACESIZE) return found.families;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return found.families;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    EnumFontFamiliesExW(dc, &query, OnFamily, reinterpret_cast<LPARAM>(&found), 0);
    DeleteDC(dc);
    return found.families;
}

// No packages: a font file is the way, which each front end offers its own way.
const char* InstallFaceAdvice() {
    return "";
}

// GDI takes the family's bold face itself when the glyph source asks for
// bold, so the family is all there is to find.
Status FindFaceByName(const std::string& name, FaceLocation& out, bool bold, ListScript script) {
    (void)bold;
    auto findLiteral = [](const std::string& family, FaceLocation& found) {
        std::vector<std::wstring> families = GdiTrueTypeFamilies(Widen(family));
        if (families.empty()) return false;
        found = LocationOfFamily(families.front());
        return true;
    };
    return ChooseFaceByName(name, findLiteral, out, script);
}

std::vector<FaceLocation> FallbackFaces(const std::string& family, const FaceLocation& exclude,
                                        const std::vector<char32_t>& needed) {
    std::vector<FaceLocation> faces;
    (void)family;
    std::vector<wchar_t> remaining;
    for (char32_t c : needed)
        if (c <= 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF)) remaining.push_back(wchar_t(c));
    if (remaining.empty()) return faces;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return faces;
    std::vector<std::wstring> candidates = GdiTrueTypeFamilies(L"");
    // GDI gives no order of preference: the face that covers most of what is
    // still missing goes first, then again among the rest, as long as one
    // adds anything. Ties go by name so that every run chooses alike.
    std::sort(candidates.begin(), candidates.end());
    std::wstring excluded = Widen(exclude.strFamily);
    candidates.erase(std::remove(candidates.begin(), candidates.end(), excluded), candidates.end());
    std::vector<std::vector<bool>> coverage;
    for (const std::wstring& candidate : candidates)
        coverage.push_back(Covered(dc, candidate, remaining));
    DeleteDC(dc);
    std::vector<bool> open(remaining.size(), true);
    std::vector<bool> used(candidates.size(), false);
    for (;;) {
        std::size_t best = candidates.size(), bestCount = 0;
        for (std::size_t f = 0; f < candidates.size(); ++f) {
            if (used[f]) continue;
            std::size_t count = 0;
            for (std::size_t i = 0; i < remaining.size(); ++i) count += open[i] && coverage[f][i];
            if (count > bestCount) {
                best = f;
                bestCount = count;
            }
        }
        if (best == candidates.size()) break;
        used[best] = true;
        for (std::size_t i = 0; i < remaining.size(); ++i)
            if (coverage[best][i]) open[i] = false;
        faces.push_back(LocationOfFamily(candidates[best]));
    }
    return faces;
}

std::vector<FaceLocation> InstalledScalableFamilies() {
    std::vector<std::wstring> families = GdiTrueTypeFamilies(L"");
    std::vector<FaceLocation> faces;
    for (const std::wstring& family : families) faces.push_back(LocationOfFamily(family));
    std::sort(faces.begin(), faces.end(), [](const FaceLocation& a, const FaceLocation& b) {
        return a.strFamily < b.strFamily;
    });
    return faces;
}

std::vector<std::string> InstalledFamilyNames() {
    std::vector<std::string> names;
    for (const FaceLocation& face : InstalledScalableFamilies()) names.push_back(face.strFamily);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// GDI draws by family name: a font file's faces are registered for this
// process only, each known by its file and index, and named by its family.
Status OutlineFacesInFile(const std::string& path, std::vector<FaceLocation>& faces) {
    faces.clear();
    std::vector<std::wstring> families;
    TK_RETURN_IF_ERROR(RegisterFontFile(path, families));
    for (std::size_t i = 0; i < families.size(); ++i) {
        if (families[i].empty()) continue;
        FaceLocation face;
        face.strFile = path;
        face.nIndex = int(i);
        face.strFamily = Narrow(families[i]);
        faces.push_back(face);
    }
    if (faces.empty())
        return Status::Fail(ErrorKind::kRefused, "这个字体文件里没有能用的轮廓字体：" + path);
    return Status::Success();
}
