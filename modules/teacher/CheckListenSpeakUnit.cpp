/*
 * Adds one red tip, hidden at first, to the shared check page and extends the font setters to
 * cover it. The base constructor has to run first, because the tip is placed in the Background it
 * provides.
 */
#include "CheckListenSpeakUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QLabel>

TCheckListenSpeakFrame::TCheckListenSpeakFrame(QWidget* Parent) : TCheckPageFrame(Parent, QStringLiteral("Background"))
{
    StopTip = MakeLabel(QStringLiteral("StopTip"), QStringLiteral("要终止考试，请点击标签右上角的 X"), Background,
                        {340, 6, 480, 24}, 13);
    StopTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetLabelColor(StopTip, QColor(0xE5, 0x53, 0x3D));
    StopTip->hide();
    SetFamily(StopTip, TeacherFontFamily());
}

void TCheckListenSpeakFrame::SetFontStr(const QString& Family)
{
    TCheckPageFrame::SetFontStr(Family);
    SetFamily(StopTip, Family);
}

void TCheckListenSpeakFrame::SetFontSize(int Size)
{
    TCheckPageFrame::SetFontSize(Size);
    SetDesignFont(StopTip, Size);
}
