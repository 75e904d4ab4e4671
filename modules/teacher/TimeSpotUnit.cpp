#include "TimeSpotUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QLabel>

TTimeSpotFrame::TTimeSpotFrame(QWidget* Parent) : QWidget(Parent)
{
    // The dot's middle sits on the axis (x 10 of the timeline).
    Dot = MakePicture(QStringLiteral("Dot"), this, {2, 4, 16, 16});
    TimeLabel = MakeLabel(QStringLiteral("TimeLabel"), QString(), this, {26, 0, 214, 24}, 14, QStringLiteral("#333333"));
    TimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetFamily(TimeLabel, TeacherFontFamily());
    QFont F = TimeLabel->font();
    F.setBold(true);
    TimeLabel->setFont(F);
}

void TTimeSpotFrame::SetText(const QString& Text)
{
    TimeLabel->setText(Text);
}

QString TTimeSpotFrame::Text() const
{
    return TimeLabel->text();
}

void TTimeSpotFrame::SetDotPicture(const QPixmap& Picture)
{
    Dot->SetFillBitmap(Picture);
}

void TTimeSpotFrame::SetFontStr(const QString& Family)
{
    SetFamily(TimeLabel, Family);
}

void TTimeSpotFrame::SetFontSize(int Size)
{
    SetDesignFont(TimeLabel, Size);
}
