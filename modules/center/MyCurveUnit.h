#pragma once
// The score curve of the personal centre (TMyCurveFrame): the shared score curve of the
// base (ScoreCurve.h) under the name the page finds it by.

#include "ScoreCurve.h"

class TMyCurveFrame : public TScoreCurveFrame
{
public:
    explicit TMyCurveFrame(QWidget* Parent);
};
