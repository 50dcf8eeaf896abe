/*
 * Ends a folder path in a separator through the shared path helper.
 */
#include "app/model/window_settings.h"

#include <utility>

#include "support/path_text.h"

std::string WithFinalSlash(std::string folder) {
    return WithFinalSeparator(std::move(folder));
}
