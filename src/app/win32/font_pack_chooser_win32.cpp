/*
 * Runs the system's open-file dialog for a single existing file and returns the pick with forward
 * slashes, or nothing.
 */
#include "app/win32/font_pack_chooser_win32.h"

// After <windows.h>.
#include <commdlg.h>

#include <vector>

#include "job/font_pack.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

std::optional<std::string> ChooseFontPackWin32(HWND owner, const std::string& title) {
    // "name\0*.tkpack\0\0": the filter's pairs, each ended by a NUL.
    std::wstring filter = Widen(Localize("字体包"));
    filter += L'\0';
    filter += L"*" + Widen(FONT_PACK_EXTENSION);
    // Ends the pattern; the NUL that c_str() keeps after it is the second one, which closes the
    // list.
    filter += L'\0';
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring caption = Widen(Localize(title));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags =
        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // Zero means cancelled, but also a dialog that failed, as on a path too long for the buffer;
    // both return nothing.
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    std::string chosen = Narrow(file.data());
    for (char& c : chosen)
        if (c == '\\') c = '/';
    return chosen;
}
