/*
 * Tells whether the process has administrator rights, and starts the program again with them
 * through the shell. The arguments are widened and quoted into one command line, joined by the
 * executable's path and the current folder, and the shell's answer is sorted into started, refused
 * or failed.
 */
#include "app/win32/elevation_win32.h"

// After <windows.h>.
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/own_path.h"
#include "platform/win32/wide.h"

bool ProcessIsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    UniqueHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    // A failed query gives the same answer as a process without the rights.
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
        return false;
    return elevation.TokenIsElevated != 0;
}

std::wstring RelaunchParameters(const std::vector<std::string>& arguments) {
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) wide.push_back(Widen(argument));
    return QuoteCommandLine(wide);
}

ElevationOutcome RestartAsAdministrator(HWND owner, const std::vector<std::string>& arguments) {
    ElevationOutcome outcome;
    std::wstring program = Widen(OwnExecutablePath());
    if (program.empty()) {
        outcome.strReason = "GetModuleFileNameW";
        return outcome;
    }
    std::wstring parameters = RelaunchParameters(arguments);
    // A game folder given relative to here means the same to the new process.
    std::wstring here(GetCurrentDirectoryW(0, nullptr), L'\0');
    // The first call's count includes the closing null, the second's does not, so this resize
    // drops it: C:\Game gives 8, then 7.
    here.resize(GetCurrentDirectoryW(DWORD(here.size()), here.data()));
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Synchronous, and without the shell's own error box: ours says it in the player's words.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = here.empty() ? nullptr : here.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) {
        outcome.result = ElevationResult::kStarted;
        return outcome;
    }
    // Read at once, before another call can replace it. ERROR_CANCELLED means the prompt was
    // declined; other codes become the reason, with the result still at its initial kFailed.
    DWORD code = GetLastError();
    if (code == ERROR_CANCELLED) {
        outcome.result = ElevationResult::kRefused;
        return outcome;
    }
    outcome.strReason = Win32Result(code).reason();
    return outcome;
}
