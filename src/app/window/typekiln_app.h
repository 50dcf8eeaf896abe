// The application: owns Qt's application object and runs the main window
// until it ends.
#pragma once

#include <QApplication>
#include <memory>

#include "app/model/window_settings.h"

class CMessageBoxes;

// The window on `settings`, with its boxes shown by `boxes`. Returns the
// program's exit status (0 in every case the window knows of: the player
// has been told what happened).
int RunTypekilnWindow(const WindowSettings& settings, CMessageBoxes& boxes);

class CTypekilnApp {
  public:
    CTypekilnApp(int& argc, char** argv);
    // Runs the window with `settings`; returns the exit status.
    int InitInstance(const WindowSettings& settings);

  private:
    std::unique_ptr<QApplication> m_pApp;
};
