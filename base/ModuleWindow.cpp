#include "ModuleWindow.h"

#include "ScaledLayout.h"

#include <QPointer>
#include <QWidget>

namespace {

const char* const WindowProperty = "VocendoModuleWindow";

// A child of the screen that takes the screen's windows along when the screen goes.
class TWindowKeeper : public QObject
{
public:
    TWindowKeeper(QWidget* Window, QObject* Frame) : QObject(Frame), FWindow(Window)
    {
        // A window closed before its screen takes its keeper along.
        connect(Window, &QObject::destroyed, this, &QObject::deleteLater);
    }
    ~TWindowKeeper() override
    {
        if (FWindow) {
            disconnect(FWindow, nullptr, this, nullptr);
            delete FWindow.data();
        }
    }

private:
    QPointer<QWidget> FWindow;
};

} // namespace

QWidget* ModuleWindowLayer(QWidget* Frame, QWidget* FatherLayout)
{
    return FatherLayout && FatherLayout->isAncestorOf(Frame) ? FatherLayout : Frame;
}

void PlaceModuleWindow(QWidget* Window, QWidget* Frame)
{
    Window->setProperty(WindowProperty, true);
    QWidget* Layer = Window->parentWidget();
    if (!Layer || Layer == Frame) {
        const QSize Design = DesignFrameSize(Frame);
        SetDesignRect(Window, {QPoint(0, 0), Design.isEmpty() ? Frame->size() : Design});
        return;
    }
    new TWindowKeeper(Window, Frame);
    // The screen's area on the layer, back at the layer's design size.
    const double Scale = CurrentScale(Layer);
    const QRect Area(Frame->mapTo(Layer, QPoint(0, 0)), Frame->size());
    SetDesignRect(Window, {qRound(Area.x() / Scale), qRound(Area.y() / Scale), qRound(Area.width() / Scale),
                           qRound(Area.height() / Scale)});
}

bool IsModuleWindow(const QWidget* Widget)
{
    return Widget && Widget->property(WindowProperty).toBool();
}

void RaiseModuleWindows(QWidget* Layout)
{
    if (!Layout)
        return;
    for (QObject* Child : Layout->children()) {
        auto* W = qobject_cast<QWidget*>(Child);
        if (W && IsModuleWindow(W) && !W->isHidden())
            W->raise();
    }
}
