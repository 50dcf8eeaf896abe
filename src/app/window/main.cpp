// typekiln: the window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/model/window_arguments.h"
#include "app/model/window_texts.h"
#include "app/window/typekiln_app.h"
#include "support/texts.h"

namespace {

constexpr int kExitUsage = 2;

// Whether a window can be shown at all: without a display Qt aborts.
bool DisplayAvailable() {
#if defined(__linux__)
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    SetTextLanguage(SystemTextLanguage());
    // The command line is read before the window's application object
    // exists, so that help and argument errors need no display.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    WindowSettings settings;
    switch (ParseWindowArguments(arguments, settings)) {
        case ArgumentsOutcome::kHelp:
            std::printf("%s\n", DisplayText(WindowUsageText()).c_str());
            return 0;
        case ArgumentsOutcome::kInvalid:
            std::fprintf(stderr, "%s\n", Localize(ARGUMENTS_INVALID).c_str());
            return kExitUsage;
        case ArgumentsOutcome::kRun:
            break;
    }
    if (!DisplayAvailable()) {
        std::fprintf(
            stderr, "%s\n",
            Localize("错误：没有图形显示，无法打开窗口。没有显示时请用 typekiln-cli。").c_str());
        return 1;
    }
    CTypekilnApp app(argc, argv);
    return app.InitInstance(settings);
}
