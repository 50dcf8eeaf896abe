#include "app/window/message_boxes.h"

#include <QMessageBox>
#include <QString>

#include "support/texts.h"

namespace {

// Every text reaches the screen in the player's script.
QString Qs(const std::string& text) {
    return QString::fromStdString(Localize(DisplayText(text)));
}

class CSystemMessageBoxes : public CMessageBoxes {
  public:
    void Show(QWidget* owner, const WindowMessage& message) override {
        // A failure looks like one; everything else is a plain notice.
        if (message.kind == MessageKind::kError) {
            QMessageBox::warning(owner, Qs(message.strCaption), Qs(message.strText),
                                 QMessageBox::Ok);
        } else {
            QMessageBox::information(owner, Qs(message.strCaption), Qs(message.strText),
                                     QMessageBox::Ok);
        }
    }

    bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) override {
        return QMessageBox::question(owner, Qs(caption), Qs(text),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    }
};

}  // namespace

CMessageBoxes& SystemMessageBoxes() {
    static CSystemMessageBoxes boxes;
    return boxes;
}
