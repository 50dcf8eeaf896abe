#include "archive/archive_format.h"

#include "support/path_case.h"

std::string PackageNameFor(const std::string& indexPath, int package) {
    std::string base = indexPath.size() >= 5 ? indexPath.substr(0, indexPath.size() - 5) : "";
    // The packages are named like the index (data0.trw: data1.trw).
    std::string extension = indexPath.size() >= 4 ? indexPath.substr(indexPath.size() - 4) : "";
    if (!SameIgnoringAsciiCase(extension, ".TRW")) extension = ".TRW";
    return base + std::to_string(package + 1) + extension;
}

std::string PackagePathFor(const std::string& indexPath, int package) {
    // Found whatever the case of their own names.
    return ExistingPathIgnoringCase(PackageNameFor(indexPath, package));
}

std::string IndexPathOf(const std::string& gameFolder) {
    return ExistingPathIgnoringCase(gameFolder + INDEX_FILE_NAME);
}
