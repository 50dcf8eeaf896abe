// The user's language on Windows: the user's UI language (the language of
// the system's own menus and dialogs), not the regional format.
//
// Hook for the Windows build: return the locale name of
// GetUserDefaultUILanguage() (LCIDToLocaleName gives "zh-TW", "zh-CN", ...);
// LanguageForLocaleName understands those names. Until then the locale
// variables are read as on POSIX (set under Wine), so both builds agree.
#ifdef _WIN32
#include <cstdlib>

#include "support/texts.h"

std::string SystemLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}
#endif
