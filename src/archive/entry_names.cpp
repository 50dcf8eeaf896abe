#include "archive/entry_names.h"

#include <cstdio>

std::string EntryNumberText(std::uint32_t entry) {
    char text[16];
    std::snprintf(text, sizeof text, "%.8u", entry);
    return text;
}

std::string WithTrailingSlash(std::string folder) {
    // An empty folder is the current one; a bare "/" would be the root.
    if (folder.empty()) return "./";
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string EntryBinPath(const std::string& folder, std::uint32_t entry) {
    return folder + EntryNumberText(entry) + ".bin";
}

std::string EntryDataPath(const std::string& folder, std::uint32_t entry) {
    return folder + EntryNumberText(entry) + ".data";
}

std::string EntryPiecePath(const std::string& folder, std::uint32_t entry, std::uint32_t piece) {
    return folder + EntryNumberText(entry) + "_" + std::to_string(piece) + ".data";
}
