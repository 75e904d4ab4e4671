#pragma once
// The score curve (TCurveFrame): one chart, Chart1, with the series "最高分" (the monthly
// best) and "平均分" (the monthly average), points kept in the order they come, each a
// circle of 8 x 8 with its value, the best drawn over the average; the months along the
// bottom ("yyyy年M月", one mark each), whole numbers
// up the side. Dragging with the right button zooms into the dragged box (a drag to the
// left gives the whole curve back), with the left button scrolls. The module has one
// and moves it between the class page and the member details dialog.

#include "ClassPageCore.h"

#include <QChartView>
#include <QWidget>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// The chart view with the drags of the curve.
class TCurveView : public QChartView
{
public:
    explicit TCurveView(QChart* Chart, QWidget* Parent);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    Qt::MouseButton FButton = Qt::NoButton;
    QPointF FFrom, FLast;
    QWidget* FBand = nullptr;
};

class TCurveFrame : public QWidget
{
public:
    explicit TCurveFrame(QWidget* Parent);
    // Both series anew from the points (arrival order kept).
    void SetPoints(const QList<TCurvePoint>& Points);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    // Places the chart on Parent at a design rectangle, shown; or takes it away (hidden,
    // without a parent) when Parent is null.
    void PlaceOn(QWidget* Parent, const QRect& Rect);
    int PointCount(int Series) const;

    QChart* Chart1;
    TCurveView* ChartView;
    QLineSeries* Series1;
    QLineSeries* Series2;
    QCategoryAxis* AxisX;
    QValueAxis* AxisY;
};
