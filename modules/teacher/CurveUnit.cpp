/*
 * Sets up a score chart that starts hidden, in the teacher font, and can be moved between parents.
 */
#include "CurveUnit.h"

#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

TCurveFrame::TCurveFrame(QWidget* Parent) : TScoreCurveFrame(Parent)
{
    setObjectName(QStringLiteral("CurvePanel"));
    SetFontStr(TeacherFontFamily());
    SetFontSize(13);
    hide();
}

void TCurveFrame::PlaceOn(QWidget* Parent, const QRect& Rect)
{
    if (!Parent) {
        hide();
        setParent(nullptr);
        return;
    }
    if (parentWidget() != Parent)
        setParent(Parent);
    SetDesignRect(this, Rect);
    // Changing the parent hides a widget, so it is shown again afterwards.
    show();
    raise();
}
