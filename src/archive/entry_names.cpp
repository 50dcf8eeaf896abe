/*
 * Builds the working-file names of an entry from its number and recognises the .bin ones again;
 * paths are joined by plain concatenation, so the folder passed in must already end in a
 * separator.
 */
#include "archive/entry_names.h"

#include <cstdio>
#include <utility>

#include "support/path_text.h"

std::string EntryNumberText(std::uint32_t entry) {
    char text[16];
    std::snprintf(text, sizeof text, "%.8u", entry);
    return text;
}

std::string WithTrailingSlash(std::string folder) {
    return WithFinalSeparator(std::move(folder));
}

std::string EntryBinPath(const std::string& folder, std::uint32_t entry) {
    return folder + EntryNumberText(entry) + ".bin";
}

bool IsEntryBinName(const std::string& name) {
    const std::string suffix = ".bin";
    // The length test comes first so that the eight positions read below exist: 00001050.bin has
    // 12 characters.
    if (name.size() != 8 + suffix.size() || name.compare(8, suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string EntryDataPath(const std::string& folder, std::uint32_t entry) {
    return folder + EntryNumberText(entry) + ".data";
}
