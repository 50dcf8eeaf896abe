// Our texts in the player's script. Every text is written in simplified
// characters in the sources (as the design's own texts are); the traditional
// form of each comes from text_table.cpp. Front ends choose the language once
// at start-up and pass every text they show through Localize.
#pragma once

#include <string>
#include <string_view>

#include "support/value_marks.h"

enum class TextLanguage { kSimplified, kTraditional };

// The language for a locale name ("zh_CN.UTF-8", "zh-Hant-TW", "zh_HK"):
// simplified for mainland China and Singapore and for simplified script tags,
// traditional for everything else, as the game's edition is traditional.
TextLanguage LanguageForLocaleName(std::string_view localeName);

// The name of the user's interface language as the system gives it: on
// POSIX the first of LC_ALL, LC_MESSAGES and LANG that is set; on Windows the
// user's UI language (platform/ui_language.h). Empty when unknown.
std::string SystemLocaleName();

// LanguageForLocaleName(SystemLocaleName()).
TextLanguage SystemTextLanguage();

// The process-wide language of Localize; simplified until a front end sets it.
void SetTextLanguage(TextLanguage language);
TextLanguage CurrentTextLanguage();

// `text` in `language`. Works on whole texts, on printf formats and on
// messages composed of texts and other values ("step：reason", "找不到" + a
// path): each run of a known text is replaced by its form in the language;
// values marked by KeptValue, and paths, are kept as they are, with their
// marks. A text missing from the table stays in simplified.
std::string LocalizeTo(TextLanguage language, std::string_view text);

// LocalizeTo(CurrentTextLanguage(), text).
std::string Localize(std::string_view text);
