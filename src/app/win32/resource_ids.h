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
#define IDD_FACEPICKER 110
#define IDC_FACELIST 1101
#define IDC_PICKERSIZE 1102
#define IDC_PICKERSIZEARROWS 1103
#define IDC_PICKERBOLD 1104
#define IDC_PICKERPREVIEW 1105
#define IDC_PICKERFILE 1106
#define IDC_PICKERHEADING 1107
#define IDC_PICKERSIZELABEL 1108
#else
#include "app/model/dialog_template.h"
constexpr int IDB_BACKGROUND = 129;
constexpr int IDD_FACEPICKER = 110;
// IDC_FACELIST is in face_picker_win32.h, for whoever drives the picker.
constexpr int IDC_PICKERSIZE = 1102;
constexpr int IDC_PICKERSIZEARROWS = 1103;
constexpr int IDC_PICKERBOLD = 1104;
constexpr int IDC_PICKERPREVIEW = 1105;
constexpr int IDC_PICKERFILE = 1106;
constexpr int IDC_PICKERHEADING = 1107;
constexpr int IDC_PICKERSIZELABEL = 1108;
#endif
