/*
 * Decides whether transparency in a window shows, and masks the window when it does not. A test
 * answer wins over everything else; otherwise platforms other than xcb count as translucent, and
 * on xcb the X server is asked who owns the compositor selection. Those questions are blocking
 * round trips, repeated on each call.
 */
#include "RoundedWindow.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

std::optional<bool>& TestAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

// The X screen number of the display the program is on ("host:0.1" -> 1).
int ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    // The dot is looked for only after the last colon, so dots in a host name do not count; ":0"
    // has none and gives screen 0.
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

bool CompositorOnX11()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;  // not knowable: keep the translucent look
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(ScreenNumber());
    // The 1 asks for an existing atom only, so the question does not create the name. xcb replies
    // are allocated with malloc, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;  // no program ever claimed it
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

bool TranslucentWindowsWork()
{
    if (TestAnswer())
        return *TestAnswer();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return CompositorOnX11();
}

void SetTranslucentWindowsForTest(std::optional<bool> Work)
{
    TestAnswer() = Work;
}

void ShapeRoundedWindow(QWidget* Window, const QRect& Box, int Radius)
{
    if (!Window)
        return;
    if (TranslucentWindowsWork()) {
        Window->clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(Box), Radius, Radius);
    Window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}
