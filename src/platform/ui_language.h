// The language the user reads the system in, for choosing our texts.
#pragma once

#include <string>

// A locale name for the user's interface language: on POSIX the first of
// LC_ALL, LC_MESSAGES and LANG that is set ("zh_TW.UTF-8"); on Windows the
// user's UI language ("zh-TW"), not the regional format. Empty when unknown.
std::string UserUiLanguageName();
