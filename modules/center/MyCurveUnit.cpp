/*
 * Gives the shared base score curve its fixed object name.
 */
#include "MyCurveUnit.h"

TMyCurveFrame::TMyCurveFrame(QWidget* Parent) : TScoreCurveFrame(Parent)
{
    setObjectName(QStringLiteral("ScoreCurvePanel"));
}
