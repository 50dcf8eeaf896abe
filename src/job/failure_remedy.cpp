#include "job/failure_remedy.h"

FailureRemedy RemedyFor(const Status& failure) {
    switch (failure.kind()) {
        case ErrorKind::kDenied:
            return FailureRemedy::kRunAsAdministrator;
        case ErrorKind::kInUse:
            return FailureRemedy::kCloseTheGame;
        default:
            return FailureRemedy::kNone;
    }
}

std::string CommandLineRemedyText(FailureRemedy remedy, bool windows) {
    // Elsewhere more rights mean root, whose files the player could then no
    // longer change: that is not advice to give.
    if (remedy != FailureRemedy::kRunAsAdministrator || !windows) return std::string();
    return std::string(NEEDS_ADMINISTRATOR_TEXT) + "\n" + RUN_CONSOLE_AS_ADMINISTRATOR_TEXT;
}
