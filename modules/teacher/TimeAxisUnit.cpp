#include "TimeAxisUnit.h"

#include "Rectangle.h"

#include <QResizeEvent>

TTimeAxisFrame::TTimeAxisFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Axis = new TRectangle(this);
    Axis->setObjectName(QStringLiteral("Axis"));
}

void TTimeAxisFrame::SetAxisPicture(const QPixmap& Picture)
{
    Axis->SetFillBitmap(Picture);
}

void TTimeAxisFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The picture is stretched over the whole axis, however tall it grows.
    Axis->setGeometry(rect());
}
