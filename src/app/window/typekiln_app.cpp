/*
 * Sets up Qt with its translations, then runs the window as a modal dialog on this function's
 * stack.
 */
#include "app/window/typekiln_app.h"

#include "app/window/message_boxes.h"
#include "app/window/qt_translations.h"
#include "app/window/typekiln_dlg.h"

int RunTypekilnWindow(const WindowSettings& settings, CMessageBoxes& boxes) {
    CTypekilnDlg dialog(settings, boxes);
    if (!dialog.OnInitDialog()) return 0;
    dialog.exec();
    // The status comes from the controller, since exec() tells only accepted from rejected.
    return dialog.ExitCode();
}

// The QApplication comes first: without an instance InstallQtTranslations does nothing.
CTypekilnApp::CTypekilnApp(int& argc, char** argv)
    : m_pApp(std::make_unique<QApplication>(argc, argv)) {
    // The standard boxes' buttons (是/否, 確定) in the player's script.
    InstallQtTranslations(CurrentTextLanguage());
}

int CTypekilnApp::InitInstance(const WindowSettings& settings) {
    return RunTypekilnWindow(settings, SystemMessageBoxes());
}
