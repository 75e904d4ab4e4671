/*
 * Turns days and label counts into positions in one pass, with Y as the running top of the current
 * spot.
 */
#include "TimelineLayout.h"

#include <algorithm>

QString SpotText(const TMyDate& Date)
{
    if (Date.year == 0)
        return QStringLiteral("日期不详");
    return QString::number(Date.year) + QStringLiteral("年") + QString::number(Date.month) + QStringLiteral("月") +
           QString::number(Date.day) + QStringLiteral("日");
}

TTimeline LayoutTimeline(QList<TMyDate> Days, const QHash<TMyDate, int>& LabelCounts, const TTimelineSizes& Sizes)
{
    // Sorted, then reversed: the newest day first.
    std::sort(Days.begin(), Days.end());
    std::reverse(Days.begin(), Days.end());
    TTimeline T;
    int Y = 0;
    int PreviousRows = 0;
    for (int i = 0; i < Days.size(); ++i) {
        // Steps over the day before, whose rows are known by now: with the default sizes, 3 labels
        // make 2 rows, so the next spot lies 24 + 186 x 2 = 396 lower.
        if (i > 0)
            Y += Sizes.SpotHeight + (Sizes.LabelHeight + Sizes.RowGap) * PreviousRows;
        TTimelineDay D;
        D.Date = Days[i];
        D.Index = i;
        D.Spot = QPoint(Sizes.SpotX, Y);
        D.Text = SpotText(D.Date);
        const int Count = LabelCounts.value(D.Date);
        for (int j = 0; j < Count; ++j) {
            // Label 3 falls in column 1, row 1: with the default sizes x is 25 + 385 = 410 and y
            // is Y + 24 + 186.
            D.Labels.append(QPoint(Sizes.SpotX + Sizes.LabelIndent + (Sizes.LabelWidth + Sizes.ColumnGap) * (j % 2),
                                   Y + Sizes.SpotHeight + (Sizes.LabelHeight + Sizes.RowGap) * (j / 2)));
            D.Numbers.append(Count - j);
        }
        PreviousRows = (Count + 1) / 2;
        T.AxisHeight = Y;
        T.Days.append(D);
    }
    T.Height = Days.isEmpty() ? 0 : Y + Sizes.SpotHeight + (Sizes.LabelHeight + Sizes.RowGap) * PreviousRows;
    return T;
}

QString NumberedLabel(int Number, const QString& Content)
{
    return QString::number(Number) + QStringLiteral(". ") + Content;
}
