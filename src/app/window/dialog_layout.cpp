#include "app/window/dialog_layout.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

#include "support/texts.h"

QRect ToQRect(const DialogPixelRect& rect) {
    return QRect(rect.nLeft, rect.nTop, rect.nWidth, rect.nHeight);
}

QSize MainWindowPixelSize() {
    return QSize(MainWindowPixelWidth(), MainWindowPixelHeight());
}

std::array<QPushButton*, 4> LayOutMainWindow(QDialog& dialog) {
    dialog.setObjectName("IDD_MAIN");
    dialog.setWindowTitle(QString::fromStdString(Localize(MAIN_WINDOW_TITLE)));
    // A fixed size: the picture and the texts are laid out for exactly this.
    dialog.setFixedSize(MainWindowPixelSize());
    dialog.setSizeGripEnabled(false);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    std::array<QPushButton*, 4> buttons{};
    for (std::size_t i = 0; i < MAIN_BUTTONS.size(); ++i) {
        const ButtonTemplate& t = MAIN_BUTTONS[i];
        auto* button = new QPushButton(QString::fromStdString(Localize(t.pszCaption)), &dialog);
        button->setObjectName(QString::fromUtf8(t.pszName));
        button->setProperty(CONTROL_ID_PROPERTY, t.nId);
        button->setGeometry(ToQRect(DialogRectToPixels(t.nLeft, t.nTop, t.nWidth, t.nHeight)));
        button->setFocusPolicy(Qt::StrongFocus);
        // Enter presses the focused button only; none is a default that Enter
        // would press from anywhere.
        button->setAutoDefault(true);
        button->setDefault(false);
        buttons[i] = button;
    }
    QWidget::setTabOrder(buttons[0], buttons[1]);
    QWidget::setTabOrder(buttons[1], buttons[2]);
    QWidget::setTabOrder(buttons[2], buttons[3]);
    return buttons;
}
