/*
 * Shows the window's messages and questions as modal Qt boxes and translates the pressed button
 * into the program's own answers. Text passes through one conversion on its way to a box, captions
 * included, so callers hand over their texts unconverted.
 */
#include "app/window/message_boxes.h"

#include <QMessageBox>
#include <QString>

#include "support/path_text.h"
#include "support/texts.h"

namespace {

// Every text reaches the screen in the player's script, its paths as the
// system spells them.
QString Qs(const std::string& text) {
    // Works from the inside out: line breaks first, then the script, and the spelling of paths
    // last, on the text as it will be shown.
    return QString::fromStdString(InSystemSpelling(Localize(DisplayText(text))));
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
        // Yes is the default button, so Enter accepts; any result other than Yes counts as no.
        return QMessageBox::question(owner, Qs(caption), Qs(text),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    }

    QuestionAnswer Ask(QWidget* owner, const QuestionBox& question) override {
        QMessageBox box(QMessageBox::Question, Qs(question.strCaption), Qs(question.strText),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
        box.setDefaultButton(ButtonFor(question.eDefault));
        // The title bar's close button and Esc both press the escape button.
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return QuestionAnswer::kYes;
            case QMessageBox::No:
                return QuestionAnswer::kNo;
            // Cancel arrives here, and with it Esc and the title bar, so an unanswered question
            // never turns into a yes or a no.
            default:
                return QuestionAnswer::kCancel;
        }
    }

  private:
    static QMessageBox::StandardButton ButtonFor(QuestionAnswer answer) {
        switch (answer) {
            case QuestionAnswer::kYes:
                return QMessageBox::Yes;
            case QuestionAnswer::kNo:
                return QMessageBox::No;
            case QuestionAnswer::kCancel:
                break;
        }
        // Reached for kCancel and for any value outside the enumeration, so a default button is
        // always set.
        return QMessageBox::Cancel;
    }
};

}  // namespace

CMessageBoxes& SystemMessageBoxes() {
    // Built on the first call and kept until the program ends; callers share this one object and
    // must not delete it.
    static CSystemMessageBoxes boxes;
    return boxes;
}
