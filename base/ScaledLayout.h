#pragma once
// Windows and screens are laid out at a design size (the main window at 1024 x 768,
// the exit dialog at 600 x 400, a module's screen at the size of its panel) and scaled
// as a whole: every control keeps its design rectangle and font size, and both are
// multiplied by the scale. Controls without a design rectangle (module screens) fill a
// parent that is marked to be filled.

#include "FundoraGlobal.h"

#include <QRect>
#include <QSize>

class QWidget;

// The control's rectangle inside its parent, and its font size in pixels (0: the
// font is left alone), both at design size. A control made inside a window or screen
// that is already scaled is placed at that scale at once.
FUNDORA_EXPORT void SetDesign(QWidget* Control, const QRect& Rect, int FontPx = 0);
FUNDORA_EXPORT void SetDesignRect(QWidget* Control, const QRect& Rect);
FUNDORA_EXPORT void SetDesignFont(QWidget* Control, int FontPx);
FUNDORA_EXPORT QRect DesignRect(const QWidget* Control);
FUNDORA_EXPORT bool HasDesign(const QWidget* Control);

// Children without a design rectangle are made as large as this control.
FUNDORA_EXPORT void SetFillsChildren(QWidget* Control);
FUNDORA_EXPORT bool FillsChildren(const QWidget* Control);

// The scale that fits the design size into the size.
FUNDORA_EXPORT double DesignScale(const QSize& Size, const QSize& Design);

// Places every descendant of Root that has a design rectangle, and sizes its fonts.
// The inside of a design frame (below) is left to the frame.
FUNDORA_EXPORT void ScaleChildren(QWidget* Root, double Scale);

// A screen drawn at a design size that scales its own children whenever it is resized:
// a module's screen follows the panel the host gives it, whenever and however often
// the panel changes. Its size starts at the design size.
FUNDORA_EXPORT void SetDesignFrame(QWidget* Frame, const QSize& Design);
// The design size of a design frame; empty for any other control.
FUNDORA_EXPORT QSize DesignFrameSize(const QWidget* Frame);

// The scale the children of Control are laid out at: that of the nearest scaled window
// or screen it belongs to (itself included), 1 when none has been scaled.
FUNDORA_EXPORT double CurrentScale(const QWidget* Control);
