// Paths as text: where a path is split, and how a message shows its paths.
// The program joins names with '/'; on Windows a folder the player typed or
// the system gave keeps its backslashes, so there every split accepts both
// separators. One rule for every place that splits a path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// '/' everywhere; on Windows '\' as well.
bool IsPathSeparator(char c);

// The position of the last separator in `path`, or npos.
std::size_t LastSeparator(std::string_view path);

// `path` without the separators at its end; a lone root separator stays.
std::string WithoutFinalSeparators(std::string path);

// `folder` ending in a separator: its own when it has one (a folder typed
// "C:\游戏\" stays so), else '/'. "" (the current folder) gives "./".
std::string WithFinalSeparator(std::string folder);

// The byte ranges [begin, end) of `text` that are paths, or parts of one, as
// far as the words tell: every word (between white space and Chinese
// punctuation) holding a slash or a backslash, together with the words
// between two such words on one line without Chinese punctuation (a path's
// own spaces split it into words, some of which hold no slash:
// "D:\游戏 合集 二\").
std::vector<std::pair<std::size_t, std::size_t>> PathRuns(std::string_view text);

// `text` with the forward slashes of its paths turned into backslashes, as
// Windows writes paths. In a run of PathRuns, from the first word that is
// plainly a path (it begins with a drive "C:", "\\", "/", "./" or "../",
// holds a backslash, ends in a slash, or ends in a file name with an
// extension) to the run's end. Other slashes ("3/27", "TrueType/OpenType",
// "DXT1/3/5") and addresses ("https://") stay.
std::string WithBackslashPaths(std::string_view text);

// One path as the system spells it: with backslashes on Windows (where the
// program's own joins use '/'), as it is elsewhere. For a value known to be
// a path as a whole (a JSON field), never for a message.
std::string PathInSystemSpelling(std::string_view path);

// A message as the system spells its paths, ready to show: WithBackslashPaths
// on Windows (values marked by KeptValue left as they are), `text` itself
// elsewhere; the marks of values taken out. Every front end passes what it shows the player
// through it; machine output (JSON) never.
std::string InSystemSpelling(std::string_view text);
