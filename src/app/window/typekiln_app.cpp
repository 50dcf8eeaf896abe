#include "app/window/typekiln_app.h"

#include <cstdio>

#include "app/window/game_folder_choice.h"
#include "app/window/message_boxes.h"
#include "app/window/qt_translations.h"
#include "app/window/typekiln_dlg.h"
#include "app/window/window_arguments.h"
#include "job/font_job.h"
#include "job/game_folder_access.h"

int RunTypekilnWindow(WindowSettings settings, CMessageBoxes& boxes,
                      const GameFolderChooser* chooser) {
    if (chooser != nullptr && !SettleGameFolder(settings, boxes, *chooser)) return 0;
    // Before anything else: a rewrite cut short leaves the archive half
    // written, and nothing may read or write it until it is put back.
    RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
    Status recovered = RecoverGameFolderAtStart(settings.strGameFolder, outcome);
    if (!recovered.ok()) {
        // A job on an archive that could not be put back would build on a
        // broken one; the recovery runs again at the next start.
        boxes.Show(nullptr, WindowMessage{recovered.message(), ERROR_CAPTION, MessageKind::kError});
        return 0;
    }
    std::string recoveryNote = RecoveryMessage(outcome);
    if (!recoveryNote.empty())
        boxes.Show(nullptr, WindowMessage{recoveryNote, NOTICE_CAPTION, MessageKind::kNotice});

    CTypekilnDlg dialog(settings, boxes);
    if (!dialog.OnInitDialog()) return 0;
    dialog.exec();
    return dialog.ExitCode();
}

CTypekilnApp::CTypekilnApp(int& argc, char** argv)
    : m_pApp(std::make_unique<QApplication>(argc, argv)) {
    // The standard boxes' buttons (是/否, 確定) in the player's script.
    InstallQtTranslations(CurrentTextLanguage());
}

int CTypekilnApp::InitInstance() {
    WindowSettings settings;
    std::string error;
    if (!ParseWindowSettings(QCoreApplication::arguments(), settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 0;
    }
    GameFolderChooser chooser = SystemGameFolderChooser();
    return RunTypekilnWindow(settings, SystemMessageBoxes(), &chooser);
}
