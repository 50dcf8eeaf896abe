/*
 * Holds the main window's shared state and puts it back to its starting values.
 */
#include "app/window/main_state.h"

#include "app/window/progress_display.h"

CTypekilnDlg* g_hMainWnd = nullptr;
std::string g_strIndexPath;
std::string g_strTempFontDir;
std::string g_strPluginDir;
bool g_bCleanUp = true;
std::optional<QFont> g_fontDefault;
std::optional<QFont> g_logFont;
std::optional<QFont> g_fontPreview;
bool g_bFontChosen = false;
std::string g_strFaceName;
std::atomic<std::int32_t> g_bTickerRunning{0};
std::atomic<std::uint32_t> g_nTick{0};
std::atomic<std::int32_t> g_nJobStep{-1};
std::atomic<std::uint32_t> g_nSheetsDone{0};
std::atomic<std::uint32_t> g_nSheetsTotal{0};

void ResetMainWindowState() {
    g_hMainWnd = nullptr;
    g_strIndexPath.clear();
    g_strTempFontDir.clear();
    g_strPluginDir.clear();
    g_bCleanUp = true;
    // Destroys the fonts now; left set, they would last until after main has returned and its
    // application object is gone.
    g_fontDefault.reset();
    g_logFont.reset();
    g_fontPreview.reset();
    g_bFontChosen = false;
    g_strFaceName.clear();
    // The atomic progress values are not reset above; this call does it.
    ClearProgress();
}
