#pragma once
// The score curve of the personal centre (TMyCurveFrame): Chart1 with the series
// "最高分" (the monthly best) and "平均分" (the monthly average), 4-pixel lines with
// circles of 8 x 8 and their values, points kept in the order they come; dates along the
// bottom ("yyyy年M月d日"), whole numbers up the side, the legend on top. Dragging with
// the right button zooms into the dragged box (dragged to the left: the whole curve
// again), with the left button scrolls.

#include "CenterRules.h"

#include <QChartView>
#include <QWidget>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

class TMyCurveView : public QChartView
{
public:
    explicit TMyCurveView(QChart* Chart, QWidget* Parent);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    Qt::MouseButton FButton = Qt::NoButton;
    QPointF FFrom, FLast;
};

class TMyCurveFrame : public QWidget
{
public:
    explicit TMyCurveFrame(QWidget* Parent);
    // Both series anew (arrival order kept).
    void SetPoints(const QList<TCurvePoint>& Points);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    int PointCount() const;

    QChart* Chart1;
    TMyCurveView* ChartView;
    QLineSeries* Series1;
    QLineSeries* Series2;
    QDateTimeAxis* AxisX;
    QValueAxis* AxisY;

private:
    QString FFontStr;
    int FFontSize = 12;
};
