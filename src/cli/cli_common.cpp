#include "cli/cli_common.h"

#include <cstdio>

#include "archive/entry_names.h"

int ReportFailure(const Status& status) {
    std::fprintf(stderr, "错误：%s\n", status.message().c_str());
    return EXIT_FAILED;
}

std::string GameFolder(const std::string& gameDir) {
    return WithTrailingSlash(gameDir.empty() ? std::string(".") : gameDir);
}

std::string IndexPathIn(const std::string& gameDir) {
    return GameFolder(gameDir) + "DATA0.TRW";
}
