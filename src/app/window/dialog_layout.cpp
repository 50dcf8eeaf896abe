#include "app/window/dialog_layout.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cmath>

#include "app/model/access_keys.h"
#include "app/model/window_placement.h"
#include "support/texts.h"

QRect ToQRect(const DialogPixelRect& rect) {
    return QRect(rect.nLeft, rect.nTop, rect.nWidth, rect.nHeight);
}

QSize MainWindowPixelSize() {
    return QSize(MainWindowPixelWidth(), MainWindowPixelHeight());
}

double MainWindowScaleFor(const QSize& available, const QSize& frame) {
    // Qt scales for the display itself: the window is only ever made smaller.
    return ScaleToFit(
        1.0, SceneSize{MainWindowPixelWidth(), MainWindowPixelHeight()},
        SceneSize{available.width() - frame.width(), available.height() - frame.height()});
}

void ScaleMainWindow(QDialog& dialog, const std::array<QPushButton*, 4>& buttons, double scale) {
    const QSize design = MainWindowPixelSize();
    dialog.setFixedSize(int(std::lround(design.width() * scale)),
                        int(std::lround(design.height() * scale)));
    // Only the buttons receive the scaled font. The dialog keeps its own, so a second call starts
    // from the unscaled size again.
    QFont text = dialog.font();
    // A QFont is sized in points or in pixels, and the unused one reads as -1. The pixel size is
    // kept at 1 or more because Qt rejects zero.
    if (text.pointSizeF() > 0)
        text.setPointSizeF(text.pointSizeF() * scale);
    else if (text.pixelSize() > 0)
        text.setPixelSize(std::max(1, int(std::lround(text.pixelSize() * scale))));
    for (std::size_t i = 0; i < MAIN_BUTTONS.size() && i < buttons.size(); ++i) {
        const ButtonTemplate& t = MAIN_BUTTONS[i];
        QRect rect = ToQRect(DialogRectToPixels(t.nLeft, t.nTop, t.nWidth, t.nHeight));
        buttons[i]->setGeometry(
            QRect(int(std::lround(rect.left() * scale)), int(std::lround(rect.top() * scale)),
                  int(std::lround(rect.width() * scale)), int(std::lround(rect.height() * scale))));
        buttons[i]->setFont(text);
    }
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
        // With the key that presses it (Alt + the letter), underlined.
        auto* button = new QPushButton(
            QString::fromStdString(WithAccessKey(Localize(t.pszCaption), AccessKeyOf(t.nId))),
            &dialog);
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
