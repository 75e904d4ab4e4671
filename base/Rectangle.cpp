/*
 * Gives two kinds of widget one way to set and read a picture: TRectangle paints its own pixmap,
 * and the free functions choose the handling by the target's class.
 */
#include "Rectangle.h"

#include <QLabel>
#include <QPainter>

TRectangle::TRectangle(QWidget* parent) : QWidget(parent) {}

void TRectangle::SetFillBitmap(const QPixmap& Bitmap)
{
    FFillBitmap = Bitmap;
    update();
}

void TRectangle::paintEvent(QPaintEvent*)
{
    if (FFillBitmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture's proportions are not kept.
    painter.drawPixmap(rect(), FFillBitmap);
}

bool SetFillBitmap(QWidget* Target, const QPixmap& Bitmap)
{
    // qobject_cast turns a null target into null, so that case falls through both tests to false.
    if (auto* rectangle = qobject_cast<TRectangle*>(Target)) {
        rectangle->SetFillBitmap(Bitmap);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(Target)) {
        label->setScaledContents(true);
        label->setPixmap(Bitmap);
        return true;
    }
    return false;
}

QPixmap GetFillBitmap(const QWidget* Target)
{
    if (auto* rectangle = qobject_cast<const TRectangle*>(Target))
        return rectangle->FillBitmap();
    if (auto* label = qobject_cast<const QLabel*>(Target))
        return label->pixmap();
    return QPixmap();
}
