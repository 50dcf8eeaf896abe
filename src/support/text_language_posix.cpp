// The user's language on POSIX systems: the locale variables, in the order
// in which they decide the language of messages.
#ifndef _WIN32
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
