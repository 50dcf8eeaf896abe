/*
 * Copies a font's OS/2 and name tables out of GDI by family name alone: the font is selected into
 * a memory DC, then each table is read in two calls, size first and bytes second.
 */
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "font/typeface/internal/family_tables.h"
#include "platform/win32/wide.h"

namespace {

// 'n', 'a', 'm', 'e' gives 0x656D616E, the first letter in the lowest byte.
constexpr DWORD TableTag(char a, char b, char c, char d) {
    // GetFontData takes the tag's four bytes in file order, read as a little-endian word.
    return DWORD(std::uint8_t(a)) | DWORD(std::uint8_t(b)) << 8 | DWORD(std::uint8_t(c)) << 16 |
           DWORD(std::uint8_t(d)) << 24;
}

// A table of the font selected into `dc`, or false when the face has none.
bool ReadTable(HDC dc, DWORD tag, Bytes& out) {
    const DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
    if (size == GDI_ERROR) return false;
    out.assign(size, 0);
    if (size == 0) return true;
    // After a short read `out` still holds `size` bytes, so go by the result.
    return GetFontData(dc, tag, 0, out.data(), size) == size;
}

}  // namespace

Status ReadFamilyTables(const std::string& family, FamilyTables& out) {
    out = FamilyTables();
    const std::wstring wide = Widen(family);
    LOGFONTW logFont{};
    logFont.lfHeight = -32;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // Cuts the name to 31 units; the zeroed struct supplies the terminator.
    wcsncpy(logFont.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&logFont);
    if (!font) return Status::Fail(ErrorKind::kNotFound, "找不到字体 " + family);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc ? SelectObject(dc, font) : nullptr;
    if (dc && old) {
        // A missing table only leaves its flag false; the status stays success.
        out.bHasOs2 = ReadTable(dc, TableTag('O', 'S', '/', '2'), out.os2);
        out.bHasName = ReadTable(dc, TableTag('n', 'a', 'm', 'e'), out.name);
        // A font must be out of the DC before DeleteObject can free it.
        SelectObject(dc, old);
    }
    if (dc) DeleteDC(dc);
    DeleteObject(font);
    if (!dc || !old) return Status::Fail(ErrorKind::kFailed, "无法读取字体 " + family + " 的数据");
    return Status::Success();
}
