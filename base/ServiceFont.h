#pragma once
// The font of the shared services' own windows (message dialogs, hint bubbles, course
// tiles). The host names the family at start; until it has, and in tools and tests that
// run without a host, the Chinese-capable family the program ships with is used, so
// Chinese texts never fall back to boxes.

#include "CommonConst.h"

#include <QFont>

inline QString ServiceFontFamily()
{
    return FontWQYdzStr.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : FontWQYdzStr;
}

// A font of the service family at a size in pixels: the windows are laid out in pixels,
// so they look the same whatever the screen's dots per inch.
inline QFont ServiceFont(int PixelSize, QFont::Weight Weight = QFont::Normal)
{
    QFont f(ServiceFontFamily());
    f.setPixelSize(PixelSize);
    f.setWeight(Weight);
    return f;
}
