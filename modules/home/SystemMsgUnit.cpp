/*
 * Paints the carousel's two moving parts: the indicator dot, whose colour runs between white and
 * orange, and the picture area, which fades one picture over another. In both, an animation writes
 * a single value (FDot or FLevel) and asks for a repaint, and paintEvent draws from that value
 * alone. Starting, stopping and resetting the animation therefore decides all that is seen.
 */
#include "SystemMsgUnit.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

const QColor Orange(0xFF, 0xA4, 0x17);
constexpr int AnimationMs = 200;

QVariantAnimation* ColourAnimation(QObject* Parent, const QColor& From, const QColor& To)
{
    auto* a = new QVariantAnimation(Parent);
    a->setStartValue(From);
    a->setEndValue(To);
    a->setDuration(AnimationMs);
    return a;
}

} // namespace

TSystemMsgFrame::TSystemMsgFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    ColorAnimation1 = ColourAnimation(this, Qt::white, Orange);
    ColorAnimation2 = ColourAnimation(this, Orange, Qt::white);
    for (QVariantAnimation* a : {ColorAnimation1, ColorAnimation2})
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& Value) {
            FDot = Value.value<QColor>();
            update();
        });
}

// Picks the animation that leads to the wanted colour and stops the opposite one, since both write
// FDot and would fight over it if they ran together.
void TSystemMsgFrame::SetSelected(bool Value)
{
    FSelected = Value;
    QVariantAnimation* on = Value ? ColorAnimation1 : ColorAnimation2;
    QVariantAnimation* off = Value ? ColorAnimation2 : ColorAnimation1;
    off->stop();
    // A dot already in the colour it is asked for stays still.
    if (FDot == on->endValue().value<QColor>())
        return;
    on->stop();
    on->start();
}

void TSystemMsgFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A faint ring, so a white dot reads on a light picture.
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(FDot);
    // One pixel less than the widget, so the ring's pen is not cut off: at 12 x 12 the side is 11
    // and the circle starts at 0.5, which puts the pen's outer edge at 0 and 12.
    const double side = std::min(width(), height()) - 1.0;
    p.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}

TSysMsgArea::TSysMsgArea(QWidget* Parent) : TRectangle(Parent)
{
    SystemMsgAni = new QVariantAnimation(this);
    SystemMsgAni->setObjectName(QStringLiteral("SystemMsgAni"));
    SystemMsgAni->setStartValue(0.0);
    SystemMsgAni->setEndValue(1.0);
    SystemMsgAni->setDuration(AnimationMs);
    connect(SystemMsgAni, &QVariantAnimation::valueChanged, this, [this](const QVariant& Value) {
        FLevel = Value.toDouble();
        update();
    });
    // The animation's end does nothing more: the new picture is the fill already.
    connect(SystemMsgAni, &QVariantAnimation::finished, this, [this] {
        FFrom = QPixmap();
        FLevel = 1;
        update();
    });
}

// Stopping an animation early does not emit finished, so the fade's leftovers are cleared here by
// hand.
void TSysMsgArea::SetPicture(const QPixmap& Picture)
{
    SystemMsgAni->stop();
    FFrom = QPixmap();
    FLevel = 1;
    SetFillBitmap(Picture);
}

// The new picture becomes the fill at once and is drawn at level 0; the old one is held in FFrom
// just for the length of the fade.
void TSysMsgArea::FadeTo(const QPixmap& From, const QPixmap& To)
{
    SystemMsgAni->stop();
    FFrom = From;
    FLevel = 0;
    SetFillBitmap(To);
    SystemMsgAni->start();
}

bool TSysMsgArea::Fading() const
{
    return SystemMsgAni->state() == QAbstractAnimation::Running;
}

void TSysMsgArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // Rounded corners, as the page's other panels have.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    if (!FFrom.isNull() && FLevel < 1)
        p.drawPixmap(rect(), FFrom);
    if (!FillBitmap().isNull()) {
        // The old picture stays fully opaque while the new one gains opacity over it: at level 0.5
        // the new one is half seen. Without an old picture the new one is drawn in full from the
        // first frame.
        p.setOpacity(FFrom.isNull() ? 1.0 : FLevel);
        p.drawPixmap(rect(), FillBitmap());
    }
}
