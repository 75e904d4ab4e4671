#pragma once
// The months of a score curve as the server's curve reply (1060) gives them.

#include "FundoraGlobal.h"

#include <QDateTime>
#include <QList>

class QJsonArray;

// One month of a score curve.
struct TCurvePoint
{
    QDateTime At; // the first day of the month
    double Max = 0;
    double Avg = 0;
};

// The points of a curve reply's "items" ("myYear", "myMonth", "maxScore", "avgScore"),
// in arrival order (not sorted), each on the first day of its month; an item naming no
// valid month is left out. No items: no points (the curve shows its empty range).
FUNDORA_EXPORT QList<TCurvePoint> CurvePoints(const QJsonArray& Items);
