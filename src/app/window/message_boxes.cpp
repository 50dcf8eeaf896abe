#include "app/window/message_boxes.h"

#include <QMessageBox>
#include <QString>

#include "app/window/progress_display.h"
#include "job/font_job.h"

namespace {

class CSystemMessageBoxes : public CMessageBoxes {
  public:
    void Show(QWidget* owner, const std::string& text, const std::string& caption) override {
        QString title = QString::fromStdString(DisplayText(caption));
        QString body = QString::fromStdString(DisplayText(text));
        // A failure looks like one; everything else is a plain notice.
        if (caption == ERROR_CAPTION) {
            QMessageBox::warning(owner, title, body, QMessageBox::Ok);
        } else {
            QMessageBox::information(owner, title, body, QMessageBox::Ok);
        }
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
