// The command line on a real console: what it writes is read back from the
// console's own screen buffer and must be the text it writes to a file, in
// whatever code page the console was left.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "platform/command_line.h"
#include "platform/win32/wide.h"

namespace {

constexpr SHORT kBufferWidth = 200;
constexpr SHORT kWindowWidth = 100;
constexpr SHORT kBufferHeight = 300;

// The buffer's size as the console gave it.
COORD BufferSize(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    return info.dwSize;
}

// Runs the program with both its output and its errors on `console`.
int RunOnConsole(HANDLE console, const std::vector<std::string>& args) {
    std::vector<std::wstring> words = {Widen(TYPEKILN_CLI_PATH)};
    for (const std::string& a : args) words.push_back(Widen(a));
    std::wstring line = QuoteCommandLine(words);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    std::wstring program = WidePath(TYPEKILN_CLI_PATH);
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

// The buffer's rows as text, trailing blanks and trailing empty rows left out.
std::string ReadBack(HANDLE console) {
    const COORD size = BufferSize(console);
    std::vector<std::string> rows;
    for (SHORT y = 0; y < size.Y; ++y) {
        std::wstring row(std::size_t(size.X), L' ');
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(console, row.data(), DWORD(size.X), COORD{0, y}, &read))
            break;
        row.resize(read);
        while (!row.empty() && (row.back() == L' ' || row.back() == L'\0')) row.pop_back();
        rows.push_back(Narrow(row));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

std::string WithoutTrailingBlanks(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A file gets the C runtime's CR LF line ends.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

class WindowsConsole : public ::testing::Test {
  protected:
    void SetUp() override {
        FreeConsole();
        if (!AllocConsole()) GTEST_SKIP() << "no console can be made here";
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // The console's own screen buffer (Wine's console without a display
        // has no second buffer to give).
        m_console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_console, INVALID_HANDLE_VALUE);
        // As large as the console allows: the help must not scroll out.
        SetConsoleScreenBufferSize(m_console, COORD{kBufferWidth, kBufferHeight});
        SMALL_RECT window{0, 0, SHORT(kWindowWidth - 1), 24};
        SetConsoleWindowInfo(m_console, TRUE, &window);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        // Wine's console draws (and keeps) its buffer only with a display.
        if (!GetConsoleScreenBufferInfo(m_console, &info))
            GTEST_SKIP() << "the console has no screen buffer here (no display: run under Xvfb)";
        m_nColumns = info.srWindow.Right - info.srWindow.Left + 1;
        // A Western console: UTF-8 bytes written to it as they are would show
        // as mojibake.
        SetConsoleOutputCP(437);
        // The run into a file is laid out for the same width.
        SetEnvironmentVariableW(L"COLUMNS", std::to_wstring(m_nColumns).c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"COLUMNS", nullptr);
        if (m_console != INVALID_HANDLE_VALUE) CloseHandle(m_console);
        FreeConsole();
    }

    // The program's output on the console against its output into files.
    void Compare(const std::vector<std::string>& args) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        CliResult file = RunCli(args);
        ASSERT_FALSE(file.strOut.empty() && file.strErr.empty()) << shown;
        int code = RunOnConsole(m_console, args);
        EXPECT_EQ(code, file.nExitCode) << shown;
        EXPECT_EQ(ReadBack(m_console), WithoutTrailingBlanks(file.strOut + file.strErr)) << shown;
        // Clear the buffer and put the cursor home for the next run.
        DWORD written = 0;
        const COORD size = BufferSize(m_console);
        FillConsoleOutputCharacterW(m_console, L' ', DWORD(size.X) * DWORD(size.Y), COORD{0, 0},
                                    &written);
        SetConsoleCursorPosition(m_console, COORD{0, 0});
    }

    HANDLE m_console = INVALID_HANDLE_VALUE;
    int m_nColumns = 0;
};

TEST_F(WindowsConsole, HelpAndMessagesReadBackAsWritten) {
    Compare({"--help"});
    Compare({"generate", "--help"});
    TempDir dir;
    // A message with a Chinese path, in backslashes.
    const std::string missing = dir / "遊戲 資料夾";
    Compare({"inspect", "--game", missing});
    CliResult file = RunCli({"inspect", "--game", missing});
    EXPECT_EQ(file.strErr.find('/'), std::string::npos) << file.strErr;
    // A usage error.
    Compare({"generate", "--face-size", "100"});
}

// The progress bar redraws its line with the console's own calls: no escape
// sequence reaches a console that would show it as text (Wine's, older
// Windows'), and the bar ends full.
TEST_F(WindowsConsole, TheProgressBarClearsItsLineWithoutEscapes) {
    TempDir dir;
    const std::string game = dir / "游戏 文件夹";
    ASSERT_EQ(RunCli({"demo", game}).nExitCode, 0);
    EXPECT_EQ(RunOnConsole(m_console, {"generate", "--game", game, "--charset", "traditional"}), 0);
    const std::string shown = ReadBack(m_console);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("[K"), std::string::npos) << shown;
    const std::size_t last = shown.find("] 10/10");
    ASSERT_NE(last, std::string::npos) << shown;
    const std::size_t open = shown.rfind('[', last);
    ASSERT_NE(open, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(open, last - open).find('.'), std::string::npos) << shown;
}

}  // namespace
