// typekiln: the window.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/window/qt_translations.h"
#include "app/window/typekiln_app.h"
#include "app/window/window_arguments.h"
#include "support/texts.h"

namespace {

constexpr int kExitUsage = 2;

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0 ||
            std::strcmp(argv[i], "-?") == 0 || std::strcmp(argv[i], "--help-all") == 0)
            return true;
    }
    return false;
}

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
    // The command line is read before the window's application object exists,
    // so that help and argument errors need no display.
    {
        QCoreApplication console(argc, argv);
        InstallQtTranslations(CurrentTextLanguage());
        WindowSettings settings;
        std::string error;
        if (!ParseWindowSettings(QCoreApplication::arguments(), settings, error)) {
            if (AsksForHelp(argc, argv)) {
                std::fputs(error.c_str(), stdout);
                return 0;
            }
            std::fprintf(stderr, "%s\n",
                         Localize("错误：命令行参数无效。用“typekiln --help”查看用法。").c_str());
            return kExitUsage;
        }
    }
    if (!DisplayAvailable()) {
        std::fprintf(
            stderr, "%s\n",
            Localize("错误：没有图形显示，无法打开窗口。没有显示时请用 typekiln-cli。").c_str());
        return 1;
    }
    CTypekilnApp app(argc, argv);
    return app.InitInstance();
}
