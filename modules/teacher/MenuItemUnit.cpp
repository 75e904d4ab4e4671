/*
 * Builds a menu entry from a picture and a title label, and turns the label's mouse events into
 * hover colour, hint and click. The constructor installs the frame as the title's event filter, so
 * the picture and the rest of the row do not react. The hint and the click handler are set later
 * by the owner, and the filter skips whichever is missing.
 */
#include "MenuItemUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

TMenuItemFrame::TMenuItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground); // the selected entry's band
    ItemImg = MakePicture(QStringLiteral("ItemImg"), this, {0, 0, 25, 25});
    ItemTitle = MakeLabel(QStringLiteral("ItemTitle"), QString(), this, {30, 0, 114, 25}, FFontSize);
    ItemTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ItemTitle->setCursor(Qt::PointingHandCursor);
    SetLabelColor(ItemTitle, QColor::fromRgba(TLabelColorAnimation::Rest));
    ItemTitleAni = new TLabelColorAnimation(ItemTitle, this);
    ItemTitleAni->setObjectName(QStringLiteral("ItemTitleAni"));
    ItemTitle->setAttribute(Qt::WA_Hover);
    ItemTitle->installEventFilter(this);
}

void TMenuItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    SetDesignFont(ItemTitle, Size);
}

void TMenuItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFamily(ItemTitle, Family);
}

bool TMenuItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != ItemTitle)
        return false;
    switch (Event->type()) {
    case QEvent::Enter:
        ItemTitleAni->Hover(true);
        if (FMyHint)
            FMyHint->ShowHint(ItemTitle);
        break;
    case QEvent::Leave:
        ItemTitleAni->Hover(false);
        if (FMyHint)
            FMyHint->Hide();
        break;
    // Taking the left press keeps it from the label, which would ignore it and let it pass to the
    // parent widget. Other buttons go on as usual.
    case QEvent::MouseButtonPress:
        return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // The click counts on release, and only with the pointer still over the title, so dragging
        // off before letting go cancels it. The handler gets this frame and can read its class id.
        if (mouse->button() == Qt::LeftButton && ItemTitle->rect().contains(mouse->position().toPoint()) &&
            FTitleClick)
            FTitleClick(this);
        return true;
    }
    default:
        break;
    }
    return false;
}
