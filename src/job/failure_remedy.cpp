/*
 * Maps a failure's kind to a remedy and builds the advice for it, worded for the window or the
 * command line where the two differ. Nothing is printed here; callers get strings, and an empty
 * one means there is nothing to add.
 */
#include "job/failure_remedy.h"

#include "font/typeface/face_lookup.h"

FailureRemedy RemedyFor(const Status& failure) {
    switch (failure.kind()) {
        case ErrorKind::kDenied:
            return FailureRemedy::kRunAsAdministrator;
        case ErrorKind::kInUse:
            return FailureRemedy::kCloseTheGame;
        default:
            // A missing face ends up here as well; its advice comes from WithInstallAdvice.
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

std::string MissingFaceAdvice(FrontEnd frontEnd) {
    const std::string packages = InstallFaceAdvice();
    // An empty answer means the platform has no packages to suggest, so a font file is offered
    // instead.
    if (!packages.empty()) return packages;
    return frontEnd == FrontEnd::kWindow
               ? "可以在“选择字体”里用“使用字体文件…”选一个含中文的字体文件"
               : "可以用 --font-file 给出一个含中文的字体文件";
}

std::string SetAsideJournalAdvice(FrontEnd frontEnd) {
    return frontEnd == FrontEnd::kWindow
               ? "有原字体的备份时，也可以点“还原字体”恢复原来的字库。"
               : "有原字体的备份时，也可以用 typekiln-cli restore 恢复原来的字库。";
}

std::string WithInstallAdvice(const Status& failure, FrontEnd frontEnd) {
    std::string message = failure.message();
    // Both the kind and this exact wording must match, so rewording that failure's message would
    // silently drop the advice.
    if (failure.kind() == ErrorKind::kNotFound && message.find("找不到字体：") != std::string::npos)
        message += "。" + MissingFaceAdvice(frontEnd) + "。";
    return message;
}
