// The window's resource ids. The resource compiler reads them here; C++
// takes the control and template ids from the window model, which is where
// every window gets them, and the smoke test checks that both agree.
#pragma once

#ifdef RC_INVOKED
#define IDD_MAIN 102
#define IDI_MAIN 128
#define IDB_BACKGROUND 129
#define IDC_CHOOSEFONT 1000
#define IDC_SAVEFONT 1001
#define IDC_FORUM 1002
#define IDC_RESTOREFONT 1003
#else
#include "app/model/dialog_template.h"
constexpr int IDB_BACKGROUND = 129;
#endif
