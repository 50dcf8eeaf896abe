#include "job/failure_remedy.h"

#include "font/typeface/face_lookup.h"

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
    return std::string(NEEDS_ADMINISTRATOR_TEXT) + "\n" + RUN_CONSOLE_AS_ADMINISTRATOR_TEXT + "\n" +
           SECURITY_SOFTWARE_TEXT;
}

std::string WithInstallAdvice(const Status& failure) {
    std::string message = failure.message();
    if (failure.kind() == ErrorKind::kNotFound && message.find("找不到字体：") != std::string::npos)
        message += std::string("。") + InstallFaceAdvice() + "。";
    return message;
}
