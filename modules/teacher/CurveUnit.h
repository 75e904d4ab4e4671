#pragma once
// The score curve of the class page and the member details dialog (TCurveFrame): the
// shared score curve of the base (ScoreCurve.h) in the teacher centre's font. The module
// has one and moves it between the class page and the member details dialog.

#include "ScoreCurve.h"

class TCurveFrame : public TScoreCurveFrame
{
public:
    explicit TCurveFrame(QWidget* Parent);
    // Places the chart on Parent at a design rectangle, shown; or takes it away (hidden,
    // without a parent) when Parent is null.
    void PlaceOn(QWidget* Parent, const QRect& Rect);
};
