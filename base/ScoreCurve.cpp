/*
 * Draws the best and average scores of dated points as two lines over a month axis, with a value
 * beside each mark. SetPoints fills the series, sets both axis ranges and rebuilds the value
 * labels, and PlaceLabels puts each label next to its point. Dragging scrolls or zooms the chart,
 * which changes the axis ranges, and their signals call PlaceLabels again. Series and labels are
 * matched by index, 0 for the best and 1 for the average, so they must be filled in the same
 * order.
 */
#include "ScoreCurve.h"

#include "Clock.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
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

// Drags shorter than this are clicks.
constexpr int DragSlack = 4;
// The side axis reaches a little above 100, so that the value of a best score of 100
// stands inside the plot above its mark; its labels stay 0, 20, ... 100.
constexpr double ScoreTop = 100, AxisTop = 108, ScoreTick = 20;
// Months labelled along the bottom before every second (third, ...) one is left out.
constexpr int MostMonthLabels = 12;
// The gap between a mark and its value.
constexpr double LabelGap = 5;

// Months counted from year 0, a day's place inside its month as the fraction.
double MonthValue(const QDate& Day)
{
    // 16 March 2024 gives 2024 * 12 + 2 + 15 / 31, about 24290.48; the first of a month gives a
    // whole number equal to MonthIndex.
    return Day.year() * 12.0 + (Day.month() - 1) + (Day.day() - 1) / double(Day.daysInMonth());
}

int MonthIndex(const QDate& Day)
{
    return Day.year() * 12 + (Day.month() - 1);
}

QDate MonthOf(int Index)
{
    // The inverse of MonthIndex: 24290 / 12 is 2024 with 2 left over, so 1 March 2024.
    return QDate(Index / 12, Index % 12 + 1, 1);
}

QString ValueText(double Value)
{
    // Rounded to one decimal, and 'g' drops a trailing zero: 87.25 becomes "87.3" and 90.0 becomes
    // "90".
    return QString::number(std::round(Value * 10) / 10, 'g', 6);
}

// The chart view with the curve's drags.
class TCurveView : public QChartView
{
public:
    TCurveView(QChart* Chart, QWidget* Parent) : QChartView(Chart, Parent)
    {
        setRenderHint(QPainter::Antialiasing);
        // The view's own rubber band is off because the right button draws FBand instead.
        setRubberBand(QChartView::NoRubberBand);
        FBand = new QWidget(this);
        FBand->setObjectName(QStringLiteral("ZoomBand"));
        FBand->setStyleSheet(QStringLiteral("background: rgba(255,164,23,40); border: 1px dashed #FF8A12;"));
        FBand->hide();
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        FButton = Event->button();
        FFrom = FLast = Event->position();
        // Left and right presses are kept from the base class, so they start a drag here and do
        // not reach the items of the chart.
        if (FButton == Qt::RightButton || FButton == Qt::LeftButton) {
            Event->accept();
            return;
        }
        QChartView::mousePressEvent(Event);
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        const QPointF At = Event->position();
        // The signs differ because screen y grows downwards while scores grow upwards: 10 pixels
        // to the right scroll by -10 and 10 pixels down scroll by +10, and the curve moves with
        // the pointer in both cases.
        if (FButton == Qt::LeftButton) {
            // The curve follows the pointer.
            chart()->scroll(FLast.x() - At.x(), At.y() - FLast.y());
            // Each move scrolls only by the step since the last one; measured from FFrom, the
            // curve would run ahead of the pointer.
            FLast = At;
            return;
        }
        if (FButton == Qt::RightButton) {
            // A drag up or to the left would give a negative size, which normalized turns round.
            FBand->setGeometry(QRectF(FFrom, At).normalized().toRect());
            FBand->setVisible((At - FFrom).manhattanLength() > DragSlack);
            return;
        }
        QChartView::mouseMoveEvent(Event);
    }
    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        if (FButton == Qt::RightButton && Event->button() == Qt::RightButton) {
            FBand->hide();
            const QPointF At = Event->position();
            if ((At - FFrom).manhattanLength() > DragSlack) {
                // Only the horizontal direction decides: a drag that ends left of its start resets
                // the zoom, whatever its height.
                if (At.x() < FFrom.x())
                    chart()->zoomReset(); // dragged back: the whole curve again
                else
                    chart()->zoomIn(QRectF(FFrom, At).normalized());
            }
        }
        // The release of any button ends the drag, so later moves no longer scroll or draw the
        // band.
        FButton = Qt::NoButton;
        Event->accept();
    }

private:
    Qt::MouseButton FButton = Qt::NoButton;
    QPointF FFrom, FLast;
    QWidget* FBand = nullptr;
};

} // namespace

// The chart parts are plain pointers because Qt owns them: the view owns the chart, and the chart
// owns its series, axes and text items.
struct TScoreCurveFrame::TPrivate
{
    QChart* Chart = nullptr;
    QLineSeries* Series[2] = {nullptr, nullptr};
    QCategoryAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    QList<TCurvePoint> Points;
    // Each point's value: the best's above its mark, the average's below.
    QList<QGraphicsSimpleTextItem*> Labels[2];
    QGraphicsSimpleTextItem* EmptyNote = nullptr;
    QFont Font;
    // Month numbers as MonthIndex counts them, both ends included.
    int FirstMonth = 0, LastMonth = 0;

    void SetAxisX()
    {
        // The old categories are removed first, since append would otherwise add to them and a
        // category label has to be unique.
        const QStringList Old = AxisX->categoriesLabels();
        for (const QString& Label : Old)
            AxisX->remove(Label);
        const int Months = LastMonth - FirstMonth + 1;
        // Rounds up to the step that keeps within the limit: 12 months give 23 / 12 = 1, 13 give
        // 24 / 12 = 2, and 30 give 41 / 12 = 3, so 10 labels.
        const int Step = std::max(1, (Months + MostMonthLabels - 1) / MostMonthLabels);
        for (int M = FirstMonth; M <= LastMonth; M += Step)
            AxisX->append(MonthOf(M).toString(QStringLiteral("yyyy年M月")), M);
        AxisX->setRange(FirstMonth - 0.5, LastMonth + 0.5);
    }

    void MakeLabels()
    {
        // Deleting a text item also takes it off the chart, so no value of the former points stays
        // behind.
        for (QList<QGraphicsSimpleTextItem*>& List : Labels) {
            qDeleteAll(List);
            List.clear();
        }
        for (const TCurvePoint& P : Points)
            for (int S = 0; S < 2; ++S) {
                // As a child of the chart the label uses the chart's coordinates, the same ones
                // mapToPosition returns.
                auto* Label = new QGraphicsSimpleTextItem(ValueText(S == 0 ? P.Max : P.Avg), Chart);
                Label->setBrush(S == 0 ? QColor(0xB0, 0x84, 0x00) : QColor(0x2A, 0x7F, 0xCF));
                Label->setFont(Font);
                // Keeps the values in front of the lines.
                Label->setZValue(20);
                Labels[S].append(Label);
            }
        EmptyNote->setVisible(Points.isEmpty());
        EmptyNote->setFont(Font);
    }

    void PlaceLabels()
    {
        const QRectF Plot = Chart->plotArea();
        // Both counts bound the loop because axis signals can call this in the middle of
        // SetPoints, when the series are already refilled but the labels still belong to the
        // former points.
        for (int S = 0; S < 2; ++S)
            for (int i = 0; i < Labels[S].size() && i < Series[S]->count(); ++i) {
                QGraphicsSimpleTextItem* Label = Labels[S][i];
                const QPointF At = Chart->mapToPosition(Series[S]->at(i), Series[S]);
                // One pixel of tolerance keeps the label of a mark that lies on the plot's edge in
                // spite of rounding.
                if (!Plot.adjusted(-1, -1, 1, 1).contains(At)) {
                    Label->hide(); // scrolled or zoomed out of sight
                    continue;
                }
                const QRectF Box = Label->boundingRect();
                const double Above = At.y() - LabelGap - Box.height();
                const double Below = At.y() + LabelGap;
                double Y = S == 0 ? Above : Below;
                // A label that would leave the plot moves to the other side of its mark: with the
                // plot's top at 40, a mark at 45 and a height of 14, above would be 26, so the
                // label goes to 50.
                if (S == 0 && Y < Plot.top())
                    Y = Below;
                else if (S == 1 && Y + Box.height() > Plot.bottom())
                    Y = Above;
                const double X = std::clamp(At.x() - Box.width() / 2, Plot.left(), Plot.right() - Box.width());
                Label->setPos(X, Y);
                Label->show();
            }
        const QRectF Note = EmptyNote->boundingRect();
        // The note is centred even while hidden, so it is in place as soon as it is shown.
        EmptyNote->setPos(Plot.center().x() - Note.width() / 2, Plot.center().y() - Note.height() / 2);
    }
};

TScoreCurveFrame::TScoreCurveFrame(QWidget* Parent) : QWidget(Parent), d(std::make_unique<TPrivate>())
{
    QChart* Chart = d->Chart = new QChart;
    Chart->setObjectName(QStringLiteral("Chart1"));
    Chart->legend()->setVisible(true);
    Chart->legend()->setAlignment(Qt::AlignTop);
    Chart->legend()->setBackgroundVisible(false);
    Chart->setBackgroundRoundness(0);
    Chart->setDropShadowEnabled(false);
    Chart->setMargins(QMargins(6, 6, 16, 6));
    const QString Names[2] = {QStringLiteral("最高分"), QStringLiteral("平均分")};
    const QColor Colours[2] = {QColor(0xFF, 0xCF, 0x02), QColor(0x5F, 0xB8, 0xFD)};
    // The average first, so that the best is drawn over it where the two are equal.
    for (int S : {1, 0}) {
        auto* Series = d->Series[S] = new QLineSeries;
        Series->setName(Names[S]);
        Series->setColor(Colours[S]);
        QPen Pen = Series->pen();
        Pen.setWidth(4);
        Series->setPen(Pen);
        // Each point a filled circle of 8 x 8 in the series' colour.
        QImage Dot(8, 8, QImage::Format_ARGB32_Premultiplied);
        Dot.fill(Qt::transparent);
        QPainter P(&Dot);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(Qt::NoPen);
        P.setBrush(Colours[S]);
        // The half pixel left free on each side gives the smoothed edge room inside the 8 x 8
        // image.
        P.drawEllipse(QRectF(0.5, 0.5, 7, 7));
        P.end();
        Series->setMarkerSize(8);
        Series->setLightMarker(Dot);
        Series->setPointsVisible(true);
        Chart->addSeries(Series);
    }
    d->AxisX = new QCategoryAxis;
    // Puts each month's name at the value given to append; by default it would stand in the middle
    // of the category.
    d->AxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    d->AxisY = new QValueAxis;
    d->AxisY->setLabelFormat(QStringLiteral("%d"));
    d->AxisY->setRange(0, AxisTop);
    // Dynamic ticks count from the anchor in steps of 20, so the marks stay on 0, 20 and so on
    // although the axis ends at 108. A fixed number of ticks would divide 108 evenly instead.
    d->AxisY->setTickType(QValueAxis::TicksDynamic);
    d->AxisY->setTickAnchor(0);
    d->AxisY->setTickInterval(ScoreTick);
    Chart->addAxis(d->AxisX, Qt::AlignBottom);
    Chart->addAxis(d->AxisY, Qt::AlignLeft);
    // An axis can be attached only when both it and the series already belong to the chart, so
    // this follows addSeries and addAxis.
    for (QLineSeries* Series : d->Series) {
        Series->attachAxis(d->AxisX);
        Series->attachAxis(d->AxisY);
    }
    d->EmptyNote = new QGraphicsSimpleTextItem(QStringLiteral("所选时间段内暂无成绩"), Chart);
    d->EmptyNote->setBrush(QColor(0x99, 0x99, 0x99));
    d->EmptyNote->hide();
    // The view takes over the chart and is itself a child of this widget, so both go with it.
    auto* View = new TCurveView(Chart, this);
    View->setObjectName(QStringLiteral("ChartView"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(View);
    // The values follow their marks wherever the plot goes.
    connect(Chart, &QChart::plotAreaChanged, this, [this] { d->PlaceLabels(); });
    connect(d->AxisX, &QValueAxis::rangeChanged, this, [this] { d->PlaceLabels(); });
    connect(d->AxisY, &QValueAxis::rangeChanged, this, [this] { d->PlaceLabels(); });
    // These two calls come last because they use the axes, the legend and the note created above.
    SetFontSize(12);
    SetPoints({});
}

TScoreCurveFrame::~TScoreCurveFrame() = default;

void TScoreCurveFrame::SetPoints(const QList<TCurvePoint>& Points, const QDate& From, const QDate& To)
{
    // The zoom is undone before the new ranges are set; a reset afterwards could bring the former
    // ranges back.
    d->Chart->zoomReset();
    d->Points = Points;
    for (QLineSeries* Series : d->Series)
        Series->clear();
    int First = 0, Last = 0;
    bool Any = false;
    // The period counts only when both dates are valid, and they may come in either order. Points
    // outside it widen the range further down, they are not left out.
    if (From.isValid() && To.isValid()) {
        First = MonthIndex(std::min(From, To));
        Last = MonthIndex(std::max(From, To));
        Any = true;
    }
    double Top = ScoreTop;
    for (const TCurvePoint& P : Points) {
        const double X = MonthValue(P.At.date());
        d->Series[0]->append(X, P.Max);
        d->Series[1]->append(X, P.Avg);
        // Scores above 100 raise the axis, so the highest value is collected from both series.
        Top = std::max({Top, P.Max, P.Avg});
        const int M = MonthIndex(P.At.date());
        // The first month seen sets both ends when no period was given; comparing with the initial
        // 0 would stretch the axis back to year 0.
        First = Any ? std::min(First, M) : M;
        Last = Any ? std::max(Last, M) : M;
        Any = true;
    }
    if (!Any)
        First = Last = MonthIndex(TClock::Today());
    d->FirstMonth = First;
    d->LastMonth = Last;
    d->SetAxisX();
    // A top of 113 rounds up to 120 and gets the same 8 of headroom as usual, giving 128; up to
    // 100 the axis ends at 108.
    d->AxisY->setRange(0, Top > ScoreTop ? std::ceil(Top / ScoreTick) * ScoreTick + AxisTop - ScoreTop : AxisTop);
    // Labels are made after the series and ranges are set and before they are placed, since
    // placing reads all three.
    d->MakeLabels();
    d->PlaceLabels();
    QStringList Values;
    for (const TCurvePoint& P : Points)
        Values << QStringLiteral("%1 %2 %3").arg(P.At.date().toString(QStringLiteral("yyyy-MM-dd"))).arg(P.Max).arg(P.Avg);
    // The plotted data is also set as dynamic properties of the widget, with one string per point
    // such as "2024-03-16 90 75.5".
    setProperty("Points", int(Points.size()));
    setProperty("Values", Values);
    setProperty("FirstMonth", FirstMonth().toString(QStringLiteral("yyyy-MM")));
    setProperty("LastMonth", LastMonth().toString(QStringLiteral("yyyy-MM")));
}

void TScoreCurveFrame::SetFontStr(const QString& Family)
{
    // An empty family keeps the present one, and the call below still hands the font out again.
    if (!Family.isEmpty())
        d->Font.setFamily(Family);
    // pixelSize is -1 for a font whose size was set in points; 12 is used then.
    SetFontSize(d->Font.pixelSize() > 0 ? d->Font.pixelSize() : 12);
}

void TScoreCurveFrame::SetFontSize(int Size)
{
    // Each part holds its own copy of the font, so a change has to be given to all of them. The
    // labels are placed again at the end because their boxes have a new size.
    d->Font.setPixelSize(Size);
    d->AxisX->setLabelsFont(d->Font);
    d->AxisY->setLabelsFont(d->Font);
    d->Chart->legend()->setFont(d->Font);
    for (QList<QGraphicsSimpleTextItem*>& List : d->Labels)
        for (QGraphicsSimpleTextItem* Label : List)
            Label->setFont(d->Font);
    d->EmptyNote->setFont(d->Font);
    d->PlaceLabels();
}

int TScoreCurveFrame::PointCount() const
{
    // SetPoints adds to both series together, so the count of the first one holds for both.
    return int(d->Series[0]->count());
}

QDate TScoreCurveFrame::FirstMonth() const
{
    return MonthOf(d->FirstMonth);
}

QDate TScoreCurveFrame::LastMonth() const
{
    return MonthOf(d->LastMonth);
}
