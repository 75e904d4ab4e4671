/*
 * Paints a date spot by hand: the setters store a value and ask for a repaint, and paintEvent
 * draws the dot, then the text.
 */
#include "TimeSpotUnit.h"

#include "TeacherWidgetKit.h"

#include <QPainter>

TTimeSpotFrame::TTimeSpotFrame(QWidget* Parent) : QWidget(Parent), FFamily(TeacherFontFamily())
{
}

void TTimeSpotFrame::SetText(const QString& Text)
{
    FText = Text;
    update();
}

void TTimeSpotFrame::SetDotPicture(const QPixmap& Picture)
{
    FDot = Picture;
    update();
}

void TTimeSpotFrame::SetFontStr(const QString& Family)
{
    FFamily = Family;
    update();
}

void TTimeSpotFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    update();
}

void TTimeSpotFrame::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    if (!FDot.isNull()) {
        P.setRenderHint(QPainter::SmoothPixmapTransform);
        P.drawPixmap(ScaledPart(this, DotRect()), FDot);
    }
    QFont F = font();
    F.setFamily(FFamily);
    F.setBold(true);
    // FFontSize stays in design units and is scaled at each paint, so a new scale needs only a
    // repaint.
    P.setFont(ScaledFont(this, F, FFontSize));
    P.setPen(QColor(0x33, 0x33, 0x33));
    P.drawText(ScaledPart(this, TextRect()), Qt::AlignLeft | Qt::AlignVCenter, FText);
}
