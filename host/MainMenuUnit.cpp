/*
 * Draws and handles one clickable menu item. Pointer events set the hover and press flags and ask
 * for a repaint, and paintEvent picks the look from those flags and the checked mark. A left press
 * followed by a release inside the item runs the click handler with the item itself as argument.
 * The checked mark is set from outside or by ClickEffect, not by the click. The fade animation
 * drives the same opacity effect that SetOpacity writes.
 */
#include "MainMenuUnit.h"

#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QGraphicsOpacityEffect>
#include <QIODevice>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

const QColor HoverFill(0xFF2E2E2E);
const QColor PressFill(0xFF4E4E4E);
const QColor CheckedStroke(0xFFFF6B00);

} // namespace

TMainMenuFrame::TMainMenuFrame(QWidget* Parent)
    : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    FImg = new TRectangle(this);
    FImg->setObjectName(QStringLiteral("Img"));
    FImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesign(FImg, {14, 8, 52, 52});
    FTextLabel = new QLabel(this);
    FTextLabel->setObjectName(QStringLiteral("TextLabel"));
    FTextLabel->setAlignment(Qt::AlignCenter);
    FTextLabel->setStyleSheet(QStringLiteral("color:#FFFFFF;background:transparent;"));
    FTextLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesign(FTextLabel, {0, 62, 80, 26}, 16);

    FOpacity = new QGraphicsOpacityEffect(this);
    FOpacity->setOpacity(1.0);
    setGraphicsEffect(FOpacity);
    FFadeAni = new QPropertyAnimation(FOpacity, "opacity", this);
    FFadeAni->setObjectName(QStringLiteral("FadeAni"));
    FFadeAni->setStartValue(0.0);
    FFadeAni->setEndValue(1.0);
    FFadeAni->setDuration(1000);
}

void TMainMenuFrame::SetText(const QString& Text)
{
    FTextLabel->setText(Text);
}

void TMainMenuFrame::SetOpacity(double Value)
{
    FOpacity->setOpacity(Value);
}

double TMainMenuFrame::Opacity() const
{
    return FOpacity->opacity();
}

void TMainMenuFrame::LoadImg(QIODevice* Stream)
{
    if (!Stream)
        return;
    QPixmap pic;
    pic.loadFromData(Stream->readAll());
    FImg->SetFillBitmap(pic);
}

void TMainMenuFrame::MarkChecked(bool Checked)
{
    FIsChecked = Checked;
    update();
}

void TMainMenuFrame::ClickEffect()
{
    if (!FIsChecked)
        MarkChecked(true);
}

void TMainMenuFrame::ResetEffect() {}

void TMainMenuFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Sizes follow the height against the 92 units of the design: at 184 pixels s is 2, so the
    // inset is 4 and the corner radius 12.
    const double s = height() / 92.0;
    const QRectF box = QRectF(rect()).adjusted(2 * s, 2 * s, -2 * s, -2 * s);
    const double radius = 6 * s;
    if (FIsChecked) {
        // The shadow under the checked item, then its frame.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(box.translated(0, 2 * s), radius, radius);
        p.setBrush(PressFill);
        p.setPen(QPen(CheckedStroke, 3 * s));
        // The rectangle is drawn in by half of the 3-unit pen, so the stroke ends on the edge of
        // the box instead of spilling over it.
        p.drawRoundedRect(box.adjusted(1.5 * s, 1.5 * s, -1.5 * s, -1.5 * s), radius, radius);
        return;
    }
    // Hovering changes only an item that is not checked.
    if (FPressed || FHover) {
        p.setPen(Qt::NoPen);
        p.setBrush(FPressed ? PressFill : HoverFill);
        p.drawRoundedRect(box, radius, radius);
    }
}

void TMainMenuFrame::enterEvent(QEnterEvent* Event)
{
    FHover = true;
    update();
    QWidget::enterEvent(Event);
}

void TMainMenuFrame::leaveEvent(QEvent* Event)
{
    FHover = false;
    // The press is dropped too, so a release that arrives after this does not count as a click.
    FPressed = false;
    update();
    QWidget::leaveEvent(Event);
}

void TMainMenuFrame::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        BackgroundMouseDown();
}

void TMainMenuFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    // Both conditions are needed: the press must still be held by this item, and the pointer must
    // be over it at the release.
    if (Event->button() == Qt::LeftButton && FPressed && rect().contains(Event->position().toPoint()))
        BackgroundMouseUp();
    FPressed = false;
    update();
}

void TMainMenuFrame::BackgroundMouseDown()
{
    FPressed = true;
    update();
}

void TMainMenuFrame::BackgroundMouseUp()
{
    FPressed = false;
    FHover = true;
    update();
    // The flags are settled before the handler runs, because it may switch the module and change
    // this item's checked mark.
    if (FIconClick)
        FIconClick(this);
}
