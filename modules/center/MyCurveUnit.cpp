#include "MyCurveUnit.h"

#include <QDateTimeAxis>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {
constexpr int DragSlack = 4; // shorter drags are clicks
}

TMyCurveView::TMyCurveView(QChart* Chart, QWidget* Parent) : QChartView(Chart, Parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
}

void TMyCurveView::mousePressEvent(QMouseEvent* Event)
{
    FButton = Event->button();
    FFrom = FLast = Event->position();
    Event->accept();
}

void TMyCurveView::mouseMoveEvent(QMouseEvent* Event)
{
    if (FButton == Qt::LeftButton) {
        const QPointF At = Event->position();
        chart()->scroll(FLast.x() - At.x(), At.y() - FLast.y());
        FLast = At;
    }
    Event->accept();
}

void TMyCurveView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FButton == Qt::RightButton && Event->button() == Qt::RightButton) {
        const QPointF At = Event->position();
        if ((At - FFrom).manhattanLength() > DragSlack) {
            if (At.x() < FFrom.x())
                chart()->zoomReset();
            else
                chart()->zoomIn(QRectF(FFrom, At).normalized());
        }
    }
    FButton = Qt::NoButton;
    Event->accept();
}

TMyCurveFrame::TMyCurveFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ScoreCurvePanel"));
    Chart1 = new QChart;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->legend()->setAlignment(Qt::AlignTop);
    Chart1->legend()->setBackgroundVisible(false);
    Chart1->setBackgroundRoundness(0);
    Chart1->setDropShadowEnabled(false);
    Chart1->setMargins(QMargins(6, 6, 16, 6));
    Series1 = new QLineSeries;
    Series1->setName(QStringLiteral("最高分"));
    Series1->setColor(QColor(0xFF, 0xCF, 0x02));
    Series2 = new QLineSeries;
    Series2->setName(QStringLiteral("平均分"));
    Series2->setColor(QColor(0x5F, 0xB8, 0xFD));
    for (QLineSeries* S : {Series1, Series2}) {
        QPen Pen = S->pen();
        Pen.setWidth(4);
        S->setPen(Pen);
        QImage Dot(8, 8, QImage::Format_ARGB32_Premultiplied);
        Dot.fill(Qt::transparent);
        QPainter P(&Dot);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(Qt::NoPen);
        P.setBrush(S->color());
        P.drawEllipse(QRectF(0.5, 0.5, 7, 7));
        P.end();
        S->setMarkerSize(8);
        S->setLightMarker(Dot);
        S->setPointsVisible(true);
        S->setPointLabelsVisible(true);
        S->setPointLabelsFormat(QStringLiteral("@yPoint"));
        S->setPointLabelsClipping(false);
        Chart1->addSeries(S);
    }
    AxisX = new QDateTimeAxis;
    AxisX->setFormat(QStringLiteral("yyyy年M月d日"));
    AxisX->setTickCount(6);
    AxisY = new QValueAxis;
    AxisY->setLabelFormat(QStringLiteral("%d"));
    AxisY->setRange(0, 100);
    Chart1->addAxis(AxisX, Qt::AlignBottom);
    Chart1->addAxis(AxisY, Qt::AlignLeft);
    for (QLineSeries* S : {Series1, Series2}) {
        S->attachAxis(AxisX);
        S->attachAxis(AxisY);
    }
    ChartView = new TMyCurveView(Chart1, this);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(ChartView);
}

void TMyCurveFrame::SetPoints(const QList<TCurvePoint>& Points)
{
    Chart1->zoomReset();
    Series1->clear();
    Series2->clear();
    double Top = 0;
    qint64 First = 0, Last = 0;
    for (const TCurvePoint& P : Points) {
        const qint64 Ms = P.At.toMSecsSinceEpoch();
        Series1->append(double(Ms), P.Max);
        Series2->append(double(Ms), P.Avg);
        Top = std::max({Top, P.Max, P.Avg});
        First = First == 0 ? Ms : std::min(First, Ms);
        Last = std::max(Last, Ms);
    }
    // Half a month either side, so the first and last marks are not cut.
    constexpr qint64 Margin = 15LL * 24 * 3600 * 1000;
    AxisX->setRange(QDateTime::fromMSecsSinceEpoch(First - Margin), QDateTime::fromMSecsSinceEpoch(Last + Margin));
    AxisY->setRange(0, Top > 100 ? std::ceil(Top / 10) * 10 : 100);
    // What the chart shows, readable from outside the library: "yyyy-MM-dd max avg" a point.
    QStringList Values;
    for (const TCurvePoint& P : Points)
        Values << QStringLiteral("%1 %2 %3").arg(P.At.date().toString(QStringLiteral("yyyy-MM-dd"))).arg(P.Max).arg(P.Avg);
    setProperty("Points", int(Points.size()));
    setProperty("Values", Values);
}

int TMyCurveFrame::PointCount() const
{
    return Series1->count();
}

void TMyCurveFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFontSize(FFontSize);
}

void TMyCurveFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    QFont F(FFontStr.isEmpty() ? font().family() : FFontStr);
    F.setPixelSize(Size);
    for (QLineSeries* S : {Series1, Series2})
        S->setPointLabelsFont(F);
    AxisX->setLabelsFont(F);
    AxisY->setLabelsFont(F);
    Chart1->legend()->setFont(F);
}
