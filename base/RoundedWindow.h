#pragma once
// Frameless windows drawn as rounded boxes (the message boxes, the hint bubble, the
// transfer dialog). Their corners and shadow margin are transparent, which shows what
// lies behind only where a compositing manager blends windows; on a plain X11 desktop
// the transparent pixels come out black. There the window takes the shape of its box
// instead, so it looks the same with and without a compositor (less its soft shadow).

#include "FundoraGlobal.h"

#include <QRect>

#include <optional>

class QWidget;

// Whether transparent pixels of a window show through: on X11 only while a compositing
// manager owns the screen's _NET_WM_CM_S selection; elsewhere (Wayland, the offscreen and
// other platforms) always. Asked anew each time: a compositor may start or stop.
FUNDORA_EXPORT bool TranslucentWindowsWork();
// Tests: the answer to give instead of asking the display (nullopt: ask it).
FUNDORA_EXPORT void SetTranslucentWindowsForTest(std::optional<bool> Work);

// Without translucency, gives Window the shape of Box (in its own coordinates) with
// rounded corners of Radius; with it, takes any such shape off again. Call whenever the
// window is shown or resized.
FUNDORA_EXPORT void ShapeRoundedWindow(QWidget* Window, const QRect& Box, int Radius);
