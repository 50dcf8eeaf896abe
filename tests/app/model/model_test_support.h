// Helpers for the window model's tests.
#pragma once

#include <fstream>
#include <string>

#include "app/model/window_settings.h"
#include "common/temp_dir.h"

// A folder with an (empty) index file in it: enough for the window to start.
class ModelGameFolder {
  public:
    ModelGameFolder() { std::ofstream(m_dir / "DATA0.TRW").put('\0'); }
    std::string folder() const { return m_dir.folder(); }
    const TempDir& dir() const { return m_dir; }
    WindowSettings Settings() const {
        WindowSettings settings;
        settings.strGameFolder = folder();
        settings.strForumUrl = "https://forum.example.org/test";
        return settings;
    }

  private:
    TempDir m_dir;
};

// The family the tests choose: a traditional Kai face the test machine has.
constexpr const char* TEST_FACE = "AR PL UKai TW";
