// The application: owns Qt's application object, puts back an interrupted
// archive rewrite, and runs the main window until it ends.
#pragma once

#include <QApplication>
#include <memory>

#include "app/model/window_settings.h"

class CMessageBoxes;

struct GameFolderChooser;

// Everything the application does once Qt runs: the game folder settled
// (with `chooser`, when given, see game_folder_choice.h), recovery, then the
// window. Returns the program's exit status (0 in every case the window
// knows of: the player has been told what happened).
int RunTypekilnWindow(WindowSettings settings, CMessageBoxes& boxes,
                      const GameFolderChooser* chooser = nullptr);

class CTypekilnApp {
  public:
    CTypekilnApp(int& argc, char** argv);
    // Returns the exit status.
    int InitInstance();

  private:
    std::unique_ptr<QApplication> m_pApp;
};
