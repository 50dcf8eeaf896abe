#include "archive/archive_format.h"

std::string PackagePathFor(const std::string& indexPath, int package) {
    std::string base = indexPath.size() >= 5 ? indexPath.substr(0, indexPath.size() - 5) : "";
    return base + std::to_string(package + 1) + ".TRW";
}

std::string IndexPathOf(const std::string& gameFolder) {
    return gameFolder + INDEX_FILE_NAME;
}
