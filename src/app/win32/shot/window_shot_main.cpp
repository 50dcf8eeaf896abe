// typekiln-window-shot.exe: pictures of the Windows window for the
// documentation. Writes the sample game into a folder, starts typekiln.exe
// (beside this program) on it with a face chosen, and saves the window's
// client area as it shows on the screen, and the face picker's; then saves
// once more while the job's progress line shows (the character-set question answered "no") and
// lets the job end.
//
//   typekiln-window-shot.exe OUT_DIR GAME_DIR [FACE]
#include "app/win32/win32_api.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/model/dialog_template.h"
#include "app/model/fit_layout.h"
#include "app/model/window_settings.h"
#include "job/demo_game.h"
#include "platform/command_line.h"
#include "platform/win32/wide.h"
#include "support/module_dir.h"

using namespace std::chrono_literals;

namespace {

// The process's visible dialogs: the main window (it has the font button)
// or a message box.
HWND FindDialog(DWORD process, bool main) {
    struct Search {
        DWORD process;
        bool main;
        HWND found;
    } search{process, main, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (owner != s->process || !IsWindowVisible(window) || std::wstring(name) != L"#32770")
                return TRUE;
            if ((GetDlgItem(window, IDC_CHOOSEFONT) != nullptr) == s->main) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForDialog(DWORD process, bool main, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (HWND window = FindDialog(process, main)) return window;
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

// The client area as the screen shows it, as a PNG file.
bool SaveClientArea(HWND window, const std::string& path) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
        const auto* bgra = static_cast<const unsigned char*>(bits);
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
            rgb[3 * i] = bgra[4 * i + 2];
            rgb[3 * i + 1] = bgra[4 * i + 1];
            rgb[3 * i + 2] = bgra[4 * i];
        }
        ok = stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::printf("%s %s (%d x %d)\n", ok ? "wrote" : "could not write", path.c_str(), width, height);
    return ok;
}

// Picks entry `index` of the drop-down `id` as a click would.
void PickEntry(HWND main, int id, LRESULT index) {
    HWND list = GetDlgItem(main, id);
    SendMessageW(list, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// 65 grey levels, centred punctuation, a Ming stand-in face where one is
// listed and a text of the player's own with the marks Taiwan centres and a
// character the game's list lacks (这, of the simplified list only); or
// the defaults again.
void ChangeSettings(HWND main, bool changed) {
    PickEntry(main, IDC_GREYLEVELS, changed ? 2 : 0);
    CheckDlgButton(main, IDC_PUNCTUATION, changed ? BST_CHECKED : BST_UNCHECKED);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_PUNCTUATION, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(main, IDC_PUNCTUATION)));
    LRESULT ming = SendDlgItemMessageW(main, IDC_STANDIN, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(L"AR PL UMing TW"));
    PickEntry(main, IDC_STANDIN, changed && ming != CB_ERR ? ming : 0);
    SetDlgItemTextW(
        main, IDC_SAMPLETEXT,
        changed ? Widen("標點置中：逗號，頓號、句號。問號？驚嘆號！分號；冒號：这").c_str() : L"");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR GAME_DIR [FACE]\n", argv[0]);
        return 2;
    }
    std::string out = WithFinalSlash(argv[1]);
    std::string game = WithFinalSlash(argv[2]);
    std::string face = argc > 3 ? argv[3] : "AR PL UKai TW";
    Status demo = WriteDemoGame(game, ArchiveByteOrder::Little());
    if (!demo.ok()) {
        std::fprintf(stderr, "%s\n", demo.message().c_str());
        return 1;
    }

    std::string program = GetModuleDir() + "typekiln.exe";
    std::wstring line =
        QuoteCommandLine({Widen(program), L"--game", Widen(game), L"--face", Widen(face)});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(WidePath(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "could not start %s\n", program.c_str());
        return 1;
    }
    CloseHandle(process.hThread);
    int status = 1;
    if (HWND main = WaitForDialog(process.dwProcessId, true, 120s)) {
        // Painted with the face chosen (its coverage is measured first) and
        // the fit report's line measured.
        std::this_thread::sleep_for(10s);
        bool saved = SaveClientArea(main, out + "window-windows.png");
        // The settings beside the fitting changed and a text of the player's
        // own, as a player would change them, then back to the defaults.
        ChangeSettings(main, true);
        std::this_thread::sleep_for(8s);
        saved = SaveClientArea(main, out + "window-settings-windows.png") && saved;
        ChangeSettings(main, false);
        std::this_thread::sleep_for(4s);
        // The face picker, then cancelled.
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_CHOOSEFONT, BN_CLICKED), 0);
        if (HWND picker = WaitForDialog(process.dwProcessId, false, 120s)) {
            // Each face draws its own line: a moment for them all.
            std::this_thread::sleep_for(6s);
            saved = SaveClientArea(picker, out + "font-picker-windows.png") && saved;
            PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
            std::this_thread::sleep_for(1s);
        }
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_SAVEFONT, BN_CLICKED), 0);
        if (HWND question = WaitForDialog(process.dwProcessId, false, 60s)) {
            PostMessageW(question, WM_COMMAND, IDNO, 0);
            std::this_thread::sleep_for(2500ms);
            saved = SaveClientArea(main, out + "window-windows-progress.png") && saved;
        }
        if (HWND last = WaitForDialog(process.dwProcessId, false, 600s))
            PostMessageW(last, WM_COMMAND, IDOK, 0);
        if (saved) status = 0;
    }
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return status;
}
