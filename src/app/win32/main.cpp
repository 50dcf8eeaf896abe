// typekiln.exe: the window on Windows.
#include "app/win32/win32_api.h"
// After <windows.h>.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "app/model/failure_offer.h"
#include "app/model/window_texts.h"
#include "app/win32/elevation_win32.h"
#include "app/win32/game_folder_chooser_win32.h"
#include "app/win32/message_boxes_win32.h"
#include "app/win32/typekiln_win32_dlg.h"
#include "app/win32/win32_arguments.h"
#include "archive/rewrite_recovery.h"
#include "job/font_job.h"
#include "job/game_folder_access.h"
#include "platform/win32/wide.h"
#include "support/module_dir.h"
#include "support/texts.h"

namespace {

constexpr int kExitUsage = 2;

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i]));
    LocalFree(words);
    return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    SetTextLanguage(SystemTextLanguage());
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The shell's folder chooser and ShellExecuteW want a single-threaded apartment.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    WindowSettings settings;
    int status = 0;
    switch (ParseWin32Arguments(CommandLineArguments(), GetModuleDir(), settings)) {
        case ArgumentsOutcome::kHelp:
            ShowWindowMessage(nullptr,
                              WindowMessage{Win32UsageText(), "typekiln", MessageKind::kNotice});
            break;
        case ArgumentsOutcome::kInvalid:
            ShowWindowMessage(nullptr,
                              WindowMessage{"错误：命令行参数无效。用“typekiln --help”查看用法。",
                                            ERROR_CAPTION, MessageKind::kError});
            status = kExitUsage;
            break;
        case ArgumentsOutcome::kRun: {
            // Started outside a game folder: the player is asked for it.
            if (!SettleGameFolderByQuestion(
                    settings, SystemGameFolderQuestion(),
                    [](const WindowMessage& message) { ShowWindowMessage(nullptr, message); }))
                break;
            // Before anything else: a rewrite cut short leaves the archive half
            // written, and nothing may read or write it until it is put back.
            // A protected folder is offered a restart as administrator; one the
            // running game holds, another try once the game is closed.
            RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
            Status recovered = RecoverGameFolderAtStart(settings.strGameFolder, outcome);
            while (!recovered.ok() &&
                   PresentFailureOffer(nullptr, OfferAfterFailure(recovered, !ProcessIsElevated()),
                                       RelaunchArguments(settings)) == OfferAnswer::kTryAgain)
                recovered = RecoverGameFolderAtStart(settings.strGameFolder, outcome);
            if (!recovered.ok()) break;
            std::string recoveryNote = RecoveryMessage(outcome);
            if (!recoveryNote.empty())
                ShowWindowMessage(
                    nullptr, WindowMessage{recoveryNote, NOTICE_CAPTION, MessageKind::kNotice});
            CTypekilnDlg dialog(settings);
            status = dialog.DoModal(instance);
            break;
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
