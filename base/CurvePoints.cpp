/*
 * Turns the items of a reply into dated points, skipping those whose year and month form no date.
 */
#include "CurvePoints.h"

#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonObject>

QList<TCurvePoint> CurvePoints(const QJsonArray& Items)
{
    QList<TCurvePoint> Points;
    for (const QJsonValue& V : Items) {
        const QJsonObject O = V.toObject();
        const QDate Day(int(JsonInt64(O, QStringLiteral("myYear"))), int(JsonInt64(O, QStringLiteral("myMonth"))), 1);
        // Month 0 or 13 gives an invalid QDate, so that item adds nothing.
        if (!Day.isValid())
            continue;
        Points.append({QDateTime(Day, QTime(0, 0)), JsonDouble(O, QStringLiteral("maxScore")),
                       JsonDouble(O, QStringLiteral("avgScore"))});
    }
    return Points;
}
