/*
 * Asks for a folder with the shell's own open dialog and hands the path back with '/' separators.
 * The calling thread must have COM initialized, or the dialog can't be created. Cancelling and
 * failing both come back as nullopt, so a caller can't tell them apart.
 */
#include "app/win32/game_folder_chooser_win32.h"

#include "app/win32/win32_api.h"
// After <windows.h>.
#include <shobjidl.h>

#include <string>

#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// Releases a COM interface on every way out.
template <typename Interface>
struct ComReleaser {
    Interface* p = nullptr;
    ~ComReleaser() {
        if (p != nullptr) p->Release();
    }
};

// Windows' separators for the shell; '/' inside the program.
std::wstring ShellPath(const std::string& folder) {
    std::wstring path = Widen(folder);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::string ProgramPath(const wchar_t* path) {
    std::string text = Narrow(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

}  // namespace

std::optional<std::string> ChooseFolderWin32(HWND owner, const std::string& title,
                                             const std::string& start) {
    ComReleaser<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog.p))))
        return std::nullopt;
    DWORD options = 0;
    dialog.p->GetOptions(&options);
    // Added to the options the dialog already has. FOS_FORCEFILESYSTEM keeps out items without a
    // file system path, which GetDisplayName asks for below.
    dialog.p->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog.p->SetTitle(Widen(Localize(title)).c_str());
    if (!start.empty()) {
        ComReleaser<IShellItem> folder;
        // A start folder the shell can't parse, such as a deleted one, is skipped and the dialog
        // opens where it would by itself.
        if (SUCCEEDED(SHCreateItemFromParsingName(ShellPath(start).c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(&folder.p))))
            dialog.p->SetFolder(folder.p);
    }
    if (FAILED(dialog.p->Show(owner))) return std::nullopt;
    ComReleaser<IShellItem> result;
    if (FAILED(dialog.p->GetResult(&result.p))) return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(result.p->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr)
        return std::nullopt;
    std::string chosen = ProgramPath(path);
    // The shell allocated this string; `chosen` already holds its own copy.
    CoTaskMemFree(path);
    return chosen;
}
