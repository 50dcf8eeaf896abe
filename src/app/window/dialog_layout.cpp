#include "app/window/dialog_layout.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

namespace {

// a * b / c rounded half away from zero, for the non-negative values here.
int MulDiv(int a, int b, int c) {
    return (a * b * 2 + c) / (c * 2);
}

}  // namespace

int DialogUnitsToPixelsX(int dlu) {
    return MulDiv(dlu, 6, 4);
}

int DialogUnitsToPixelsY(int dlu) {
    return MulDiv(dlu, 13, 8);
}

QRect DialogRectToPixels(int left, int top, int width, int height) {
    int x0 = DialogUnitsToPixelsX(left);
    int y0 = DialogUnitsToPixelsY(top);
    int x1 = DialogUnitsToPixelsX(left + width);
    int y1 = DialogUnitsToPixelsY(top + height);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QSize MainWindowPixelSize() {
    return QSize(DialogUnitsToPixelsX(MAIN_WIDTH_DLU), DialogUnitsToPixelsY(MAIN_HEIGHT_DLU));
}

std::array<QPushButton*, 3> LayOutMainWindow(QDialog& dialog) {
    dialog.setObjectName("IDD_MAIN");
    dialog.setWindowTitle(QString::fromUtf8(MAIN_WINDOW_TITLE));
    // A fixed size: the picture and the texts are laid out for exactly this.
    dialog.setFixedSize(MainWindowPixelSize());
    dialog.setSizeGripEnabled(false);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    std::array<QPushButton*, 3> buttons{};
    for (std::size_t i = 0; i < MAIN_BUTTONS.size(); ++i) {
        const ButtonTemplate& t = MAIN_BUTTONS[i];
        auto* button = new QPushButton(QString::fromUtf8(t.pszCaption), &dialog);
        button->setObjectName(QString::fromUtf8(t.pszName));
        button->setProperty(CONTROL_ID_PROPERTY, t.nId);
        button->setGeometry(DialogRectToPixels(t.nLeft, t.nTop, t.nWidth, t.nHeight));
        button->setFocusPolicy(Qt::StrongFocus);
        // Enter presses the focused button only; none is a default that Enter
        // would press from anywhere.
        button->setAutoDefault(true);
        button->setDefault(false);
        buttons[i] = button;
    }
    QWidget::setTabOrder(buttons[0], buttons[1]);
    QWidget::setTabOrder(buttons[1], buttons[2]);
    return buttons;
}
