#include "app/window/message_boxes.h"

#include <QMessageBox>
#include <QString>

#include "app/window/progress_display.h"

namespace {

class CSystemMessageBoxes : public CMessageBoxes {
public:
    void Show(QWidget* owner, const std::string& text, const std::string& caption) override {
        QMessageBox::information(owner, QString::fromStdString(DisplayText(caption)),
                                 QString::fromStdString(DisplayText(text)), QMessageBox::Ok);
    }

    bool AskYesNo(QWidget* owner, const std::string& text, const std::string& caption) override {
        return QMessageBox::question(owner, QString::fromStdString(DisplayText(caption)),
                                     QString::fromStdString(DisplayText(text)),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    }
};

}  // namespace

std::string MissingIndexMessage(const std::string& indexPath) {
    std::string format = MISSING_INDEX_FORMAT;
    std::size_t at = format.find("%s");
    return format.substr(0, at) + indexPath + format.substr(at + 2);
}

CMessageBoxes& SystemMessageBoxes() {
    static CSystemMessageBoxes boxes;
    return boxes;
}
