#include "app/model/window_settings.h"

std::string WithFinalSlash(std::string folder) {
    if (folder.empty()) return "./";
#ifdef _WIN32
    // A folder typed with backslashes keeps them, so that every message shows
    // it (and the files in it) as the player typed it.
    if (folder.back() == '\\') return folder;
    if (folder.back() != '/')
        folder += folder.find('/') == std::string::npos && folder.find('\\') != std::string::npos
                      ? '\\'
                      : '/';
    return folder;
#else
    if (folder.back() != '/') folder += '/';
    return folder;
#endif
}
