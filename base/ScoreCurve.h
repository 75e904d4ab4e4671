#pragma once
// The score curve of the personal centre and of the teacher's class page: a line chart
// with the series "最高分" (a month's best, colour 0xFFCF02) and "平均分" (its average,
// 0x5FB8FD), 4-pixel lines with round marks of 8 x 8, and each point's value beside it
// (the best above its mark, the average below, kept inside the plot so that neither is
// cut or drawn over the other). The points are months: the bottom axis runs over the
// months of the range asked for, one label "yyyy年M月" on each month (every second,
// third, ... month when there are many), the side axis over 0 to 100 in whole numbers,
// the legend on top. Dragging with the right button zooms into the dragged box (dragged
// to the left: the whole curve again); dragging with the left button scrolls.
//
// What it shows is readable from outside the library: the property "Points" (the number
// of points), "Values" (one "yyyy-MM-dd max avg" a point, in order) and "FirstMonth",
// "LastMonth" (the bottom axis, "yyyy-MM").

#include "CurvePoints.h"

#include <QDate>
#include <QWidget>

#include <memory>

class FUNDORA_EXPORT TScoreCurveFrame : public QWidget
{
public:
    explicit TScoreCurveFrame(QWidget* Parent);
    ~TScoreCurveFrame() override;

    // Both series anew, in the order given (not sorted), over the months from From to To
    // (the range asked for; months of points outside it widen the axis). No points: the
    // empty axes of the range. An invalid range: the months of the points, or this month.
    void SetPoints(const QList<TCurvePoint>& Points, const QDate& From = {}, const QDate& To = {});
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    int PointCount() const;
    // The months the bottom axis runs over, as asked for or widened (first days).
    QDate FirstMonth() const;
    QDate LastMonth() const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};
