// The main window's template laid out as Qt widgets.
#pragma once

#include <QRect>
#include <array>

#include "app/model/dialog_template.h"

class QDialog;
class QPushButton;

// Where the background picture and the icon are embedded.
constexpr const char* BACKGROUND_RESOURCE = ":/typekiln/background.png";
constexpr const char* ICON_RESOURCE = ":/typekiln/icon.png";

// The property that carries a control's numeric id (its object name is the
// id's symbol, "IDC_...").
constexpr const char* CONTROL_ID_PROPERTY = "controlId";

QRect ToQRect(const DialogPixelRect& rect);
QSize MainWindowPixelSize();

// Gives `dialog` its fixed size, title and buttons (ids as properties, tab
// order as in the template); the buttons are returned in template order.
std::array<QPushButton*, 4> LayOutMainWindow(QDialog& dialog);
