// typekiln.exe: the window on Windows.
#include "app/win32/win32_api.h"
// After <windows.h>.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "app/model/window_arguments.h"
#include "app/model/window_texts.h"
#include "app/win32/message_boxes_win32.h"
#include "app/win32/typekiln_win32_dlg.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

constexpr int kExitUsage = 2;

// The words after the program's name, taken from the wide command line because WinMain's LPSTR is
// in the ANSI code page; empty when the line can't be split.
std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i]));
    // The array and its strings are one block, so a single call frees them, after the copies are
    // made.
    LocalFree(words);
    return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Comes before the argument check, whose message boxes already localize their text.
    SetTextLanguage(SystemTextLanguage());
    // The up-down class has to be registered before the window creates the arrows beside its
    // number boxes.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    // The shell's folder chooser and ShellExecuteW want a single-threaded apartment.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    WindowSettings settings;
    int status = 0;
    switch (ParseWindowArguments(CommandLineArguments(), settings)) {
        case ArgumentsOutcome::kHelp:
            ShowWindowMessage(nullptr,
                              WindowMessage{WindowUsageText(), "typekiln", MessageKind::kNotice});
            break;
        case ArgumentsOutcome::kInvalid:
            ShowWindowMessage(nullptr,
                              WindowMessage{ARGUMENTS_INVALID, ERROR_CAPTION, MessageKind::kError});
            status = kExitUsage;
            break;
        case ArgumentsOutcome::kRun: {
            // Everything else, the game folder and its recovery included, is
            // the window's controller's.
            CTypekilnDlg dialog(settings);
            // Returns once the window has ended, or 1 if it could not be created. The dialog is
            // destroyed at the end of this block, shutting its controller down while COM is still
            // up.
            status = dialog.DoModal(instance);
            break;
        }
    }
    // S_FALSE counts as success and needs its matching call too; a failed CoInitializeEx must not
    // get one.
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
