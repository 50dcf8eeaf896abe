/*
 * Finds an installed face that can draw the window's Chinese texts, by asking GDI for the glyphs
 * themselves. The string WindowTextsToCover gathers is meant for PickInterfaceFace, which has
 * MissingCharacters score the preferred faces first and the other installed ones only if none of
 * those covers it all. InstalledFaceFor stands apart and resolves a family name alone.
 */
#include "app/win32/ui_face.h"

#include <algorithm>
#include <set>

#include "app/model/dialog_template.h"
#include "app/model/progress_display.h"
#include "app/model/window_texts.h"
#include "app/win32/gdi_object.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/win32/gdi_faces.h"
#include "job/font_job.h"
#include "platform/win32/wide.h"

namespace {

// Chinese interface faces of Windows, the script's own first; the others
// still draw the other script's characters.
const std::vector<std::wstring>& PreferredFaces(TextLanguage language) {
    static const std::vector<std::wstring> traditional = {
        L"Microsoft JhengHei UI", L"Microsoft JhengHei", L"Microsoft YaHei UI",
        L"Microsoft YaHei",       L"PMingLiU",           L"SimSun"};
    static const std::vector<std::wstring> simplified = {
        L"Microsoft YaHei UI", L"Microsoft YaHei", L"Microsoft JhengHei UI",
        L"Microsoft JhengHei", L"SimSun",          L"PMingLiU"};
    return language == TextLanguage::kTraditional ? traditional : simplified;
}

// Each character outside ASCII once: what a face must draw.
std::wstring DistinctNonAscii(const std::wstring& text) {
    // The set counts a repeated character once. Surrogate halves are left out, since the glyph
    // lookup later works on single UTF-16 units and could not match half a character.
    std::set<wchar_t> distinct;
    for (wchar_t c : text)
        if (c > 0x7F && !(c >= 0xD800 && c <= 0xDFFF)) distinct.insert(c);
    return std::wstring(distinct.begin(), distinct.end());
}

}  // namespace

std::wstring WindowTextsToCover(TextLanguage language) {
    // The texts run together without separators because only their distinct characters matter.
    std::string all = MAIN_WINDOW_TITLE;
    for (const ButtonTemplate& button : MAIN_BUTTONS) all += button.pszCaption;
    for (const char* text :
         {CANCEL_BUTTON_CAPTION, STATE_ORIGINAL, STATE_MADE_BY_US, CHOOSE_FONT_FIRST,
          CLOSE_STOPS_TEXT, CLOSE_AFTER_WRITE_TEXT, SUCCESS_MESSAGE})
        all += text;
    // Converted before measuring, as the two scripts need different glyphs.
    return Widen(LocalizeTo(language, all));
}

std::size_t MissingCharacters(const std::wstring& face, const std::wstring& text) {
    std::wstring wanted = DistinctNonAscii(text);
    // This precedes every check of the face, so plain ASCII text gives 0 even for a face that is
    // not installed.
    if (wanted.empty()) return 0;
    LOGFONTW description{};
    description.lfHeight = -16;
    description.lfCharSet = DEFAULT_CHARSET;
    // LF_FACESIZE includes the terminating null, which the zeroed structure supplies after the
    // copy.
    if (face.size() >= LF_FACESIZE) return wanted.size();
    std::copy(face.begin(), face.end(), description.lfFaceName);
    UniqueFont font(CreateFontIndirectW(&description));
    MemoryDc dc;
    if (!font || dc.get() == nullptr) return wanted.size();
    SelectedObject selected(dc.get(), font.get());
    // A face GDI put in the requested one's place does not count.
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(dc.get(), LF_FACESIZE, actual);
    if (_wcsicmp(actual, face.c_str()) != 0) return wanted.size();
    std::vector<WORD> glyphs(wanted.size());
    if (GetGlyphIndicesW(dc.get(), wanted.c_str(), int(wanted.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return wanted.size();
    // GDI marks each character without a glyph as 0xFFFF; two marks among six characters give 2.
    return std::size_t(std::count(glyphs.begin(), glyphs.end(), WORD(0xFFFF)));
}

std::wstring PickInterfaceFace(const std::wstring& text, TextLanguage language) {
    for (const std::wstring& face : PreferredFaces(language)) {
        if (GdiTrueTypeFamilies(face).empty()) continue;
        if (MissingCharacters(face, text) == 0) return face;
    }
    // No known face draws them all: the installed face that lacks fewest,
    // by name among equals so that every start picks alike.
    std::vector<std::wstring> installed = GdiTrueTypeFamilies(L"");
    std::sort(installed.begin(), installed.end());
    std::wstring best;
    // Starts above any real count, so the first face measured is taken; after that only a strictly
    // lower count replaces it.
    std::size_t bestMissing = SIZE_MAX;
    for (const std::wstring& face : installed) {
        std::size_t missing = MissingCharacters(face, text);
        if (missing < bestMissing) {
            best = face;
            bestMissing = missing;
            if (missing == 0) break;
        }
    }
    // A face that lacks all 40 of 40 characters is no better than none.
    if (best.empty() || bestMissing >= DistinctNonAscii(text).size()) return L"";
    return best;
}

std::wstring InstalledFaceFor(const std::string& family) {
    FaceLocation face;
    // A failed lookup returns the given name, so the result does not tell whether the family is
    // installed.
    if (FindFaceByName(family, face).ok()) return Widen(face.strFamily);
    return Widen(family);
}
