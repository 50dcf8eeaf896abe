// The text console the command line writes to.
#pragma once

#include <string_view>

enum class StdStream { kIn, kOut, kErr };

// Prepares the console for the program's UTF-8: input read as UTF-8.
void PrepareConsoleForUtf8();

// Writes UTF-8 text to stdout or stderr (kIn is taken as stdout). On a
// Windows console it goes through the console's wide-character interface,
// which shows Chinese whatever the console's code page; to a file or pipe,
// and on POSIX, the bytes are written as they are. What the C stream holds
// is flushed first, so the order of everything written stays.
void WriteConsoleText(StdStream stream, std::string_view text);

// Blanks the stream's line from the cursor to its end, the cursor staying
// where it is; nothing when the stream is not a terminal or console. A
// terminal gets the escape sequence; a Windows console gets the console's
// own calls, which every console understands (Wine's and older Windows
// consoles show an escape sequence as text).
void ClearRestOfLine(StdStream stream);

// True when the stream is an interactive terminal or console, not a file or pipe.
bool IsTerminal(StdStream stream);

// Width in columns of the terminal or console the stream shows in; 0 when it
// is not one or the system does not say.
int TerminalWidth(StdStream stream);

#include <string>
#include <vector>

// The program's arguments in UTF-8. On Windows main's argv is in the ANSI
// code page, which cannot hold every Chinese path, so the wide command line
// is read instead.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
