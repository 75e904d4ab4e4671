#pragma once
// The host's windows are laid out at a design size (the main window at 1024 x 768,
// the exit dialog at 600 x 400) and scaled as a whole with the window: every control
// keeps its design rectangle and font size, and both are multiplied by the window's
// scale. Controls without a design rectangle (module screens) fill a parent that is
// marked to be filled.

#include <QRect>
#include <QSize>

class QWidget;

// The control's rectangle inside its parent, and its font size in pixels (0: the
// font is left alone), both at design size.
void SetDesign(QWidget* Control, const QRect& Rect, int FontPx = 0);
void SetDesignRect(QWidget* Control, const QRect& Rect);
void SetDesignFont(QWidget* Control, int FontPx);
QRect DesignRect(const QWidget* Control);
bool HasDesign(const QWidget* Control);

// Children without a design rectangle are made as large as this control.
void SetFillsChildren(QWidget* Control);

// The scale that fits the design size into the size.
double DesignScale(const QSize& Size, const QSize& Design);

// Places every descendant of Root that has a design rectangle, and sizes its fonts.
void ScaleChildren(QWidget* Root, double Scale);
