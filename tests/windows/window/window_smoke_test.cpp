// typekiln.exe as a player sees it, driven from outside as a player's clicks
// would be: the window opens at the designed size with the designed buttons
// and its face picker, saving without a face is refused, and a whole save on
// the sample game with a face given on the command line answers the
// character-set question, reports success and ends with 0; opened again, the
// restore button puts the archive back as it was. Needs a display (run under
// Xvfb by run-window-smoke-test).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/model/access_keys.h"
#include "app/model/dialog_template.h"
#include "app/model/drawing_choices.h"
#include "app/model/face_picker.h"
#include "app/model/fit_layout.h"
#include "app/model/font_choice.h"
#include "app/model/window_texts.h"
#include "app/win32/face_picker_win32.h"
#include "app/win32/win32_api.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/line_preview.h"
#include "font/typeface/face_lookup.h"
#include "job/font_job.h"
#include "platform/command_line.h"
#include "platform/utf8_path.h"
#include "platform/win32/wide.h"
#include "support/path_text.h"
#include "support/texts.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Long enough for Wine's first start and a whole job on a slow machine;
// only a hang ever waits this long.
constexpr auto kWindowWait = 120s;
constexpr auto kJobWait = 600s;
const char* const kFace = "AR PL UKai TW";
constexpr UINT WM_ENABLEBUTTONS = 0x1818;

std::wstring Localized(const std::string& text) {
    return Widen(Localize(text));
}

std::wstring WindowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::wstring text(std::size_t(length) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// A control's text as it says it (a combo box's is its edit field's): asked
// by message, which GetWindowTextW does not do for another process.
std::wstring ControlText(HWND control) {
    wchar_t text[256] = {};
    SendMessageW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The dialogs (main window or message box) the process shows.
std::vector<HWND> DialogsOf(DWORD process) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window) && ClassOf(window) == L"#32770")
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitFor(const std::function<HWND()>& find, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (HWND window = find()) return window;
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

bool IsMainWindow(HWND window) {
    return GetDlgItem(window, IDC_CHOOSEFONT) != nullptr;
}

// The text of a message box: its static texts, the icon's empty one left out.
std::wstring BoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            if (ClassOf(child) == L"Static")
                *reinterpret_cast<std::wstring*>(data) += WindowText(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// The control with the keyboard focus in `window`'s thread.
HWND Focused(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// Enter, as the keyboard gives it to the focused control.
void PressEnter(HWND control) {
    PostMessageW(control, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(control, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

void Click(HWND dialog, int id) {
    // Posted, as a click is: the handler may open a box of its own.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Ink in the sample picture's first two cells as the screen shows the
// window now: pixels brighter than the picture's background.
struct SampleInk {
    int nFirst = 0;
    int nSecond = 0;
};
SampleInk InkOfSample(HWND main) {
    constexpr int kCell = 32, kMargin = 4;
    POINT origin{SAMPLE_PICTURE_LEFT, SAMPLE_PICTURE_TOP};
    ClientToScreen(main, &origin);
    HDC screen = GetDC(nullptr);
    SampleInk ink;
    for (int y = kMargin; y < kMargin + kCell; ++y)
        for (int x = kMargin; x < kMargin + 2 * kCell; ++x) {
            const COLORREF pixel = GetPixel(screen, origin.x + x, origin.y + y);
            if (pixel == CLR_INVALID || GetRValue(pixel) <= LINE_BACKGROUND + 8) continue;
            ++(x < kMargin + kCell ? ink.nFirst : ink.nSecond);
        }
    ReleaseDC(nullptr, screen);
    return ink;
}

// Picks entry `index` of the drop-down `id` as a click would.
void PickEntry(HWND main, int id, LRESULT index) {
    HWND list = GetDlgItem(main, id);
    SendMessageW(list, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::map<std::string, Bytes> ArchiveFiles(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".TRW")
            files[Utf8FromPath(entry.path().filename())] = ReadFileBytes(entry.path());
    return files;
}

// Every name under `folder`, folders too (their names end in '/').
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(Utf8FromPath(fs::relative(entry.path(), folder)) +
                        (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

// typekiln.exe started with `args`; ended at the test's end if still running.
class WindowProcess {
  public:
    explicit WindowProcess(const std::vector<std::string>& args) {
        std::vector<std::wstring> words = {Widen(TYPEKILN_WINDOW_PATH)};
        for (const std::string& a : args) words.push_back(Widen(a));
        std::wstring line = QuoteCommandLine(words);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring program = WidePath(TYPEKILN_WINDOW_PATH);
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &m_info)) {
            CloseHandle(m_info.hThread);
        }
    }
    ~WindowProcess() {
        if (m_info.hProcess == nullptr) return;
        if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_info.hProcess, 99);
            WaitForSingleObject(m_info.hProcess, 10000);
        }
        CloseHandle(m_info.hProcess);
    }
    bool Started() const { return m_info.hProcess != nullptr; }
    DWORD Id() const { return m_info.dwProcessId; }

    HWND MainWindow() const {
        return WaitFor(
            [this]() -> HWND {
                for (HWND w : DialogsOf(Id()))
                    if (IsMainWindow(w)) return w;
                return nullptr;
            },
            kWindowWait);
    }
    HWND MessageBoxShown(std::chrono::seconds limit) const {
        return WaitFor(
            [this]() -> HWND {
                for (HWND w : DialogsOf(Id()))
                    if (!IsMainWindow(w)) return w;
                return nullptr;
            },
            limit);
    }
    // The exit status, or -1 when the process has not ended in time.
    int Exit(std::chrono::seconds limit) const {
        if (WaitForSingleObject(m_info.hProcess, DWORD(limit.count() * 1000)) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(m_info.hProcess, &code);
        return int(code);
    }

  private:
    PROCESS_INFORMATION m_info{};
};

class WindowSmoke : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTextLanguage(SystemTextLanguage());
        CliResult demo = RunCli({"demo", Utf8FromPath(game)});
        ASSERT_EQ(demo.nExitCode, 0) << demo.strErr;
        before = ArchiveFiles(game);
        ASSERT_FALSE(before.empty());
        namesBefore = NamesIn(game);
    }

    TempDir root;
    fs::path game = root.path() / "game";
    std::map<std::string, Bytes> before;
    std::vector<std::string> namesBefore;
};

TEST_F(WindowSmoke, OpensAsDesignedAndRefusesToSaveWithoutAFace) {
    WindowProcess window({"--game", Utf8FromPath(game)});
    ASSERT_TRUE(window.Started());
    HWND main = window.MainWindow();
    ASSERT_NE(main, nullptr) << "the window did not open";

    EXPECT_EQ(WindowText(main), Localized(MAIN_WINDOW_TITLE));
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, MainWindowPixelWidth());
    EXPECT_EQ(client.bottom, MainWindowPixelHeight());
    std::vector<HWND> buttons;
    for (const ButtonTemplate& design : MAIN_BUTTONS) {
        HWND button = GetDlgItem(main, design.nId);
        ASSERT_NE(button, nullptr) << design.pszName;
        buttons.push_back(button);
        // With its access key, underlined.
        EXPECT_EQ(WindowText(button),
                  Widen(WithAccessKey(Localize(design.pszCaption), AccessKeyOf(design.nId))))
            << design.pszName;
        // Restore only where there is a backup; this folder has none (the
        // window may still be starting up: it is disabled once it has).
        if (design.nId == IDC_RESTOREFONT) {
            EXPECT_TRUE(WaitFor([&]() -> HWND { return IsWindowEnabled(button) ? nullptr : main; },
                                kWindowWait));
        } else {
            EXPECT_TRUE(IsWindowEnabled(button)) << design.pszName;
        }
        RECT rect{};
        GetWindowRect(button, &rect);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        DialogPixelRect expected =
            DialogRectToPixels(design.nLeft, design.nTop, design.nWidth, design.nHeight);
        EXPECT_EQ(
            (DialogPixelRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
            expected)
            << design.pszName;
    }
    // The fitting controls follow, showing the model's defaults.
    for (const FitControlTemplate& control : FIT_CONTROLS) {
        HWND made = GetDlgItem(main, control.nId);
        ASSERT_NE(made, nullptr) << control.pszName;
        buttons.push_back(made);
    }
    // The drop-downs beside the fitting list their entries at the defaults,
    // the stand-in face's with the automatic choice and none first.
    EXPECT_EQ(SendDlgItemMessageW(main, IDC_GREYLEVELS, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageW(main, IDC_GREYLEVELS, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageW(main, IDC_HINTING, CB_GETCOUNT, 0, 0), 4);
    EXPECT_GE(SendDlgItemMessageW(main, IDC_STANDIN, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessageW(main, IDC_STANDIN, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(IsDlgButtonChecked(main, IDC_PUNCTUATION), BST_UNCHECKED);
    // The sample's own line, empty: the sentence is drawn.
    ASSERT_NE(GetDlgItem(main, IDC_SAMPLETEXT), nullptr);
    EXPECT_EQ(ControlText(GetDlgItem(main, IDC_SAMPLETEXT)), L"");
    EXPECT_EQ(ControlText(GetDlgItem(main, IDC_FACESIZE)), std::to_wstring(GlyphFit().nFaceSize));
    EXPECT_EQ(ControlText(GetDlgItem(main, IDC_BASELINEOFFSET)),
              std::to_wstring(GlyphFit().nBaselineOffset));
    // The template's order is the tab order; a disabled control (restore,
    // with no backup here) is passed over.
    for (std::size_t i = 0; i + 1 < buttons.size(); ++i) {
        if (!IsWindowEnabled(buttons[i])) continue;
        std::size_t next = i + 1;
        while (next + 1 < buttons.size() && !IsWindowEnabled(buttons[next])) ++next;
        EXPECT_EQ(GetNextDlgTabItem(main, buttons[i], FALSE), buttons[next]) << i;
    }

    // Enter on the first focus, the choose button, opens the picker: no Tab
    // is needed first.
    ASSERT_EQ(Focused(main), buttons[0]);
    PressEnter(buttons[0]);
    HWND entered = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(entered, nullptr) << "Enter on the first focus did nothing";
    EXPECT_EQ(WindowText(entered), Localized(FACE_PICKER_TITLE));
    PostMessageW(entered, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(entered) ? nullptr : main; }, kWindowWait));

    // Esc does not close the window: the click posted after it is still answered.
    PostMessageW(buttons[0], WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(buttons[0], WM_KEYUP, VK_ESCAPE, 0xC0010001);
    Click(main, IDC_SAVEFONT);
    HWND box = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(box, nullptr) << "no refusal";
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(WindowText(box), Localized(NOTICE_CAPTION));
    EXPECT_EQ(BoxText(box), Localized(CHOOSE_FONT_FIRST));
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(box) ? nullptr : main; }, kWindowWait));
    // After a box the focus is back on the choose button, and Enter presses it at once.
    ASSERT_TRUE(WaitFor([&]() -> HWND { return Focused(main); }, kWindowWait));
    EXPECT_EQ(Focused(main), buttons[0]);
    PressEnter(Focused(main));
    entered = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(entered, nullptr) << "Enter after a box did nothing";
    EXPECT_EQ(WindowText(entered), Localized(FACE_PICKER_TITLE));
    PostMessageW(entered, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(entered) ? nullptr : main; }, kWindowWait));
    // Nothing started: the buttons stay (restore only where there is a
    // backup; the hinting only where GDI would follow it), the archive is
    // as it was.
    for (HWND button : buttons)
        EXPECT_EQ(IsWindowEnabled(button) != FALSE,
                  button != GetDlgItem(main, IDC_RESTOREFONT) &&
                      (HINTING_TAKES_EFFECT || button != GetDlgItem(main, IDC_HINTING)));

    // The face picker opens over the faces ranked by what they lack, at the
    // default face (through the alias table) when one is installed, and a
    // cancel changes nothing.
    Click(main, IDC_CHOOSEFONT);
    HWND picker = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(picker, nullptr) << "no face picker";
    EXPECT_EQ(GetWindow(picker, GW_OWNER), main);
    EXPECT_EQ(WindowText(picker), Localized(FACE_PICKER_TITLE));
    HWND faces = GetDlgItem(picker, IDC_FACELIST);
    ASSERT_NE(faces, nullptr);
    EXPECT_GT(SendMessageW(faces, LB_GETCOUNT, 0, 0), 0);
    FaceLocation kai;
    if (FindFaceByName(DEFAULT_FACE_NAME, kai).ok()) {
        LRESULT row = SendMessageW(faces, LB_GETCURSEL, 0, 0);
        ASSERT_NE(row, LB_ERR);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(picker, IDOK)));
    }
    PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(picker) ? nullptr : main; }, kWindowWait));
    Click(main, IDC_SAVEFONT);
    box = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(box, nullptr) << "no refusal after a cancelled choice";
    EXPECT_EQ(BoxText(box), Localized(CHOOSE_FONT_FIRST));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(box) ? nullptr : main; }, kWindowWait));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(window.Exit(kWindowWait), 0);
    EXPECT_TRUE(ArchiveFiles(game) == before);
    // Opened and closed without a save: nothing was made in the game folder.
    EXPECT_EQ(NamesIn(game), namesBefore);
}

// The sample's own line and the stand-in face's box reach the sample at
// once, beside 永, which the face has. The simplified list holds 嵚, which
// the Kai face lacks and has no equivalent of: left empty without a stand-in
// face, drawn by the system's with one. Every character of the traditional
// list the face draws itself (its lacking U+FFE3 from U+00AF), with or
// without a stand-in face.
TEST_F(WindowSmoke, TheSamplesOwnTextAndTheStandInFaceShowAtOnce) {
    WindowProcess window({"--game", Utf8FromPath(game), "--face", kFace});
    ASSERT_TRUE(window.Started());
    HWND main = window.MainWindow();
    ASSERT_NE(main, nullptr) << "the window did not open";
    // The sentence first, every cell drawn by the face.
    ASSERT_TRUE(WaitFor([&]() -> HWND { return InkOfSample(main).nFirst > 0 ? main : nullptr; },
                        kWindowWait));
    PickEntry(main, IDC_STANDIN, 1);
    const bool simplified = CurrentTextLanguage() == TextLanguage::kSimplified;
    SetDlgItemTextW(main, IDC_SAMPLETEXT, simplified ? L"\x5D5A\x6C38" : L"\xFFE3\x6C38");
    EXPECT_TRUE(WaitFor(
        [&]() -> HWND {
            const SampleInk ink = InkOfSample(main);
            return (simplified ? ink.nFirst == 0 : ink.nFirst > 0) && ink.nSecond > 0 ? main
                                                                                      : nullptr;
        },
        kWindowWait))
        << "without a stand-in face the lacking character's cell stays empty, and the face"
           " draws its own equivalent";
    PickEntry(main, IDC_STANDIN, 0);
    EXPECT_TRUE(WaitFor(
        [&]() -> HWND {
            const SampleInk ink = InkOfSample(main);
            return ink.nFirst > 0 && ink.nSecond > 0 ? main : nullptr;
        },
        kWindowWait))
        << "the system's stand-in face draws it";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(window.Exit(kWindowWait), 0);
    EXPECT_TRUE(ArchiveFiles(game) == before);
}

TEST_F(WindowSmoke, WholeSaveThenRestore) {
    WindowProcess window({"--game", Utf8FromPath(game), "--face", kFace});
    ASSERT_TRUE(window.Started());
    HWND main = window.MainWindow();
    ASSERT_NE(main, nullptr) << "the window did not open";

    Click(main, IDC_SAVEFONT);
    HWND question = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(question, nullptr) << "no character-set question";
    EXPECT_EQ(WindowText(question), Localized(CHARSET_CAPTION));
    EXPECT_EQ(BoxText(question), Localized(CHARSET_QUESTION));
    // Asked before anything starts: the buttons are as they were.
    for (int id : {IDC_CHOOSEFONT, IDC_SAVEFONT, IDC_FORUM})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, id))) << id;
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(
        WaitFor([&]() -> HWND { return IsWindow(question) ? nullptr : main; }, kWindowWait));
    // The design's message gives the buttons back while the job goes on.
    PostMessageW(main, WM_ENABLEBUTTONS, 0, 0);
    EXPECT_TRUE(WaitFor(
        [&]() -> HWND { return IsWindowEnabled(GetDlgItem(main, IDC_SAVEFONT)) ? main : nullptr; },
        kWindowWait));

    HWND last = window.MessageBoxShown(kJobWait);
    ASSERT_NE(last, nullptr) << "the job told nothing";
    std::wstring caption = WindowText(last), text = BoxText(last);
    ASSERT_EQ(caption, Localized(SUCCESS_CAPTION)) << Narrow(text);
    EXPECT_TRUE(IsWindow(main)) << "closed before the job's end";
    EXPECT_EQ(text.rfind(Localized(SUCCESS_MESSAGE), 0), 0u) << Narrow(text);
    PostMessageW(last, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(window.Exit(kWindowWait), 0);

    std::map<std::string, Bytes> after = ArchiveFiles(game);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(after == before) << "the archive is unchanged";
    EXPECT_TRUE(fs::is_directory(game / BACKUP_FOLDER));

    // Opened again, the restore button asks, puts the original back and
    // leaves the window open.
    WindowProcess again({"--game", Utf8FromPath(game)});
    ASSERT_TRUE(again.Started());
    HWND second = again.MainWindow();
    ASSERT_NE(second, nullptr) << "the window did not open again";
    Click(second, IDC_RESTOREFONT);
    HWND ask = again.MessageBoxShown(kWindowWait);
    ASSERT_NE(ask, nullptr) << "no restore question";
    EXPECT_EQ(WindowText(ask), Localized(RESTORE_CAPTION));
    PostMessageW(ask, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(ask) ? nullptr : second; }, kWindowWait));
    HWND done = again.MessageBoxShown(kJobWait);
    ASSERT_NE(done, nullptr) << "the restore told nothing";
    EXPECT_EQ(BoxText(done), Localized(RESTORE_DONE));
    PostMessageW(done, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&]() -> HWND { return IsWindow(done) ? nullptr : second; }, kWindowWait));
    PostMessageW(second, WM_CLOSE, 0, 0);
    EXPECT_EQ(again.Exit(kWindowWait), 0);
    EXPECT_TRUE(ArchiveFiles(game) == before) << "the archive is the original again";
}

TEST(WindowStart, AFolderWithoutTheIndexIsToldAndLeftAsItWas) {
    SetTextLanguage(SystemTextLanguage());
    TempDir empty;
    WindowProcess window({"--game", empty.folder()});
    ASSERT_TRUE(window.Started());
    HWND box = window.MessageBoxShown(kWindowWait);
    ASSERT_NE(box, nullptr) << "nothing said";
    EXPECT_EQ(WindowText(box), Localized(ERROR_CAPTION));
    // The path as the system spells it, backslashes throughout.
    EXPECT_EQ(BoxText(box),
              Localized(InSystemSpelling(MissingIndexMessage(empty.folder() + "DATA0.TRW"))));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(window.Exit(kWindowWait), 0);
    EXPECT_TRUE(fs::is_empty(empty.path()));
}

}  // namespace
