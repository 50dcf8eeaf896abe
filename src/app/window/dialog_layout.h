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

// The scale at which the window, laid out for MainWindowPixelSize(), fits
// `available` (the screen's free area in the toolkit's pixels, which a
// display scale of 150 % makes two thirds of the screen's) with `frame` (the
// title bar and borders) around it: 1 when it fits, less when it does not.
double MainWindowScaleFor(const QSize& available, const QSize& frame);

// Gives the window and its buttons their size, places and button text size at
// `scale`, as one, so that the proportions stay those of the layout.
void ScaleMainWindow(QDialog& dialog, const std::array<QPushButton*, 4>& buttons, double scale);

// Gives `dialog` its fixed size, title and buttons (ids as properties, tab
// order as in the template); the buttons are returned in template order.
std::array<QPushButton*, 4> LayOutMainWindow(QDialog& dialog);
