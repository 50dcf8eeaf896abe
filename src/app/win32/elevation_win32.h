// Starting the program again with administrator rights, for the window's
// port (the controller decides when, from a failure's offer).
#pragma once

#include <string>
#include <vector>

#include "app/model/failure_offer.h"
#include "app/win32/win32_api.h"

// Whether this process already runs with administrator rights: then
// starting again elevated would change nothing.
bool ProcessIsElevated();

enum class ElevationResult {
    kStarted,  // the elevated program runs; this one is to end
    kRefused,  // the player said no to the system's prompt
    kFailed,   // it could not be started (the reason says why)
};
struct ElevationOutcome {
    ElevationResult result = ElevationResult::kFailed;
    std::string strReason;
};

// The command line (after the program's name) for `arguments`, quoted so
// that the new process's parser gives back exactly the same words.
std::wstring RelaunchParameters(const std::vector<std::string>& arguments);

// Starts this program again through the shell with the verb "runas" and
// `arguments`, in this process's current folder. Returns once the system's
// prompt has been answered.
ElevationOutcome RestartAsAdministrator(HWND owner, const std::vector<std::string>& arguments);
