#include "app/win32/message_boxes_win32.h"

#include "platform/win32/wide.h"
#include "support/path_text.h"
#include "support/texts.h"

namespace {

// Every text reaches the screen in the player's script, with its paths in
// backslashes as on the command line; CR LF stays as Windows draws it.
std::wstring Text(const std::string& text) {
    return Widen(InSystemSpelling(Localize(text)));
}

UINT OwnerFlags(HWND owner) {
    return owner == nullptr ? MB_TASKMODAL | MB_SETFOREGROUND : 0;
}

}  // namespace

void ShowWindowMessage(HWND owner, const WindowMessage& message) {
    UINT icon = message.kind == MessageKind::kError ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(owner, Text(message.strText).c_str(), Text(message.strCaption).c_str(),
                MB_OK | icon | OwnerFlags(owner));
}

bool AskWindowYesNo(HWND owner, const std::string& text, const std::string& caption) {
    return MessageBoxW(owner, Text(text).c_str(), Text(caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION | OwnerFlags(owner)) == IDYES;
}

QuestionAnswer AskWindowQuestion(HWND owner, const QuestionBox& question) {
    // The buttons are Yes, No, Cancel in this order.
    UINT defaultButton = question.eDefault == QuestionAnswer::kYes  ? MB_DEFBUTTON1
                         : question.eDefault == QuestionAnswer::kNo ? MB_DEFBUTTON2
                                                                    : MB_DEFBUTTON3;
    // With a Cancel button, Esc and the close box answer IDCANCEL.
    switch (MessageBoxW(owner, Text(question.strText).c_str(), Text(question.strCaption).c_str(),
                        MB_YESNOCANCEL | MB_ICONQUESTION | defaultButton | OwnerFlags(owner))) {
        case IDYES:
            return QuestionAnswer::kYes;
        case IDNO:
            return QuestionAnswer::kNo;
        default:
            return QuestionAnswer::kCancel;
    }
}
