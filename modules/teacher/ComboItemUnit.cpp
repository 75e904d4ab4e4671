/*
 * Builds one entry of a drop-down list and turns a left-button release on it into a callback. The
 * bar Rectangle1 takes the pointer and the frame watches it through an event filter: entering and
 * leaving swap the fill, and a release hands the frame itself to FChecked, so the receiver can
 * read its tag.
 */
#include "ComboItemUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr QRgb HoverFill = 0x555FC0FD; // a translucent light blue
constexpr QRgb NoFill = 0x00000000;
} // namespace

TComboItemFrame::TComboItemFrame(QWidget* Parent) : QWidget(Parent)
{
    Rectangle1 = MakePanel(QStringLiteral("Rectangle1"), this, {5, 1, 180, 18});
    Rectangle1->setAttribute(Qt::WA_StyledBackground);
    Rectangle1->setCursor(Qt::PointingHandCursor);
    Label1 = MakeLabel(QStringLiteral("Label1"), QString(), Rectangle1, {5, 0, 170, 18}, 13,
                       QStringLiteral("#333333"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetFill(NoFill);
    Rectangle1->installEventFilter(this);
}

void TComboItemFrame::SetContent(const QString& Content)
{
    FContent = Content;
    Label1->setText(Content);
}

// The colour is written as #AARRGGBB, so HoverFill becomes #555fc0fd with its alpha kept. The
// #Rectangle1 selector keeps the fill off the label.
void TComboItemFrame::SetFill(QRgb Argb)
{
    // Corner radius 9: the item is a rounded bar.
    Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1{background:%1;border:none;border-radius:9px;}")
                                  .arg(QColor::fromRgba(Argb).name(QColor::HexArgb)));
}

bool TComboItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != Rectangle1)
        return false;
    switch (Event->type()) {
    case QEvent::Enter:
        SetFill(HoverFill);
        break;
    case QEvent::Leave:
        SetFill(NoFill);
        break;
    case QEvent::MouseButtonPress:
        // A left press ends here, while other buttons' presses go on to the bar.
        return static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton && FChecked)
            FChecked(this);
        return true;
    }
    default:
        break;
    }
    return false;
}
