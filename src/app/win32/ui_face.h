// The face the window's own controls are written in. The shell dialog font
// has no Chinese glyphs on many systems, so the window picks an installed
// face that has them: a known Chinese interface face when one is installed
// and covers the window's texts, else the installed face that lacks the
// fewest of them.
#pragma once

#include <string>
#include <vector>

#include "support/texts.h"

// The window's own texts (title, captions, notes, messages) in `language`.
std::wstring WindowTextsToCover(TextLanguage language);

// How many of the distinct characters of `text` (outside ASCII) the face
// has no glyph for; the count of them all when the face cannot be made.
std::size_t MissingCharacters(const std::wstring& face, const std::wstring& text);

// The face for the controls, "" when no installed face has any of `text`.
std::wstring PickInterfaceFace(const std::wstring& text, TextLanguage language);

// The installed face GDI knows `family` by, through the alias table (楷体
// finds the installed Kai face); `family` itself when none is installed.
std::wstring InstalledFaceFor(const std::string& family);
