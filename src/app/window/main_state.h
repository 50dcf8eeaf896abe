// The main window's process-wide state, shared by the window's thread, the
// job thread and the progress display. Everything but the progress values is
// set on the window's thread before a job starts and only read by the job
// through the copy it is handed, so only the progress values are atomic.
#pragma once

#include <QFont>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class CTypekilnDlg;

// The one main window (null when none is open).
extern CTypekilnDlg* g_hMainWnd;

// Set at start-up from the game folder; each folder path ends in '/'.
extern std::string g_strIndexPath;
extern std::string g_strTempFontDir;
extern std::string g_strPluginDir;
// False when the marker file was there at start-up: the job keeps its folders.
extern bool g_bCleanUp;

// Fonts live only while the window does (Qt's font cache must outlive them),
// hence optional.
extern std::optional<QFont> g_fontDefault;
// The font dialog's last result; it opens at the previous style each time.
extern std::optional<QFont> g_logFont;
// The one preview font, present once a face has been chosen.
extern std::optional<QFont> g_fontPreview;
extern bool g_bFontChosen;
extern std::string g_strFaceName;

// Progress: the ticker runs while the flag is set and counts ticks; the job's
// thread clears both at its end. Read by painting.
extern std::atomic<std::int32_t> g_bTickerRunning;
extern std::atomic<std::uint32_t> g_nTick;
// The job's current step (-1 before the first) and its glyph sheets so far,
// written by the job's thread.
extern std::atomic<std::int32_t> g_nJobStep;
extern std::atomic<std::uint32_t> g_nSheetsDone;
extern std::atomic<std::uint32_t> g_nSheetsTotal;

// Back to the state before any window: no fonts, nothing chosen, no progress.
void ResetMainWindowState();
