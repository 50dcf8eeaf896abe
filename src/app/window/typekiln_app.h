// The application: owns Qt's application object, puts back an interrupted
// archive rewrite, and runs the main window until it ends.
#pragma once

#include <QApplication>
#include <memory>

#include "app/model/window_settings.h"

class CMessageBoxes;

// Everything the application does once Qt runs: recovery first, then the
// window. Returns the program's exit status (0 in every case the window
// knows of: the player has been told what happened).
int RunTypekilnWindow(const WindowSettings& settings, CMessageBoxes& boxes);

class CTypekilnApp {
  public:
    CTypekilnApp(int& argc, char** argv);
    // Returns the exit status.
    int InitInstance();

  private:
    std::unique_ptr<QApplication> m_pApp;
};
