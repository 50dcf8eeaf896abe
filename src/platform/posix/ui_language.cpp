#include "platform/ui_language.h"

#include <cstdlib>

std::string UserUiLanguageName() {
    // The order in which they decide the language of messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}
