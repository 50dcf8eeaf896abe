#include "app/model/window_settings.h"

std::string WithFinalSlash(std::string folder) {
    if (folder.empty()) return "./";
    if (folder.back() != '/') folder += '/';
    return folder;
}
