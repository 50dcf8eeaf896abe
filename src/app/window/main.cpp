// typekiln: the window.
#include "app/window/typekiln_app.h"

int main(int argc, char** argv) {
    CTypekilnApp app(argc, argv);
    return app.InitInstance();
}
