/*
 * Gives the name of the user's Windows display language, such as "zh-CN", or "" on failure.
 */
#include "platform/ui_language.h"

#include "platform/win32/wide.h"

std::string UserUiLanguageName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) == 0)
        return {};
    return Narrow(name);
}
