/*
 * Draws the label's text itself with a stored colour; a changed colour asks for one repaint, an
 * equal one for none.
 */
#include "StudyColourLabel.h"

#include <QPainter>

void TColourLabel::SetColour(quint32 Argb)
{
    if (FColour == Argb)
        return;
    FColour = Argb;
    update();
}

void TColourLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(QColor::fromRgba(FColour));
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    p.drawText(contentsRect(), flags, text());
}
