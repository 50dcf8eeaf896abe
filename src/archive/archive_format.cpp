#include "archive/archive_format.h"

#include "support/path_case.h"

namespace {

bool SameAsciiCaseInsensitive(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string PackagePathFor(const std::string& indexPath, int package) {
    std::string base = indexPath.size() >= 5 ? indexPath.substr(0, indexPath.size() - 5) : "";
    // The packages are named like the index (data0.trw: data1.trw), and found
    // whatever the case of their own names.
    std::string extension = indexPath.size() >= 4 ? indexPath.substr(indexPath.size() - 4) : "";
    if (!SameAsciiCaseInsensitive(extension, ".TRW")) extension = ".TRW";
    return ExistingPathIgnoringCase(base + std::to_string(package + 1) + extension);
}

std::string IndexPathOf(const std::string& gameFolder) {
    return ExistingPathIgnoringCase(gameFolder + INDEX_FILE_NAME);
}
