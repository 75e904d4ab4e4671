#include "CurveUnit.h"

#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLineSeries>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Drags shorter than this are clicks.
constexpr int DragSlack = 4;
}

TCurveView::TCurveView(QChart* Chart, QWidget* Parent) : QChartView(Chart, Parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    FBand = new QWidget(this);
    FBand->setObjectName(QStringLiteral("ZoomBand"));
    FBand->setStyleSheet(QStringLiteral("background: rgba(255,164,23,40); border: 1px dashed #FF8A12;"));
    FBand->hide();
}

void TCurveView::mousePressEvent(QMouseEvent* Event)
{
    FButton = Event->button();
    FFrom = FLast = Event->position();
    if (FButton == Qt::RightButton || FButton == Qt::LeftButton) {
        Event->accept();
        return;
    }
    QChartView::mousePressEvent(Event);
}

void TCurveView::mouseMoveEvent(QMouseEvent* Event)
{
    const QPointF at = Event->position();
    if (FButton == Qt::LeftButton) {
        // The curve follows the pointer.
        chart()->scroll(FLast.x() - at.x(), at.y() - FLast.y());
        FLast = at;
        return;
    }
    if (FButton == Qt::RightButton) {
        FBand->setGeometry(QRectF(FFrom, at).normalized().toRect());
        FBand->setVisible((at - FFrom).manhattanLength() > DragSlack);
        return;
    }
    QChartView::mouseMoveEvent(Event);
}

void TCurveView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FButton == Qt::RightButton && Event->button() == Qt::RightButton) {
        FBand->hide();
        const QPointF at = Event->position();
        if ((at - FFrom).manhattanLength() > DragSlack) {
            if (at.x() < FFrom.x())
                chart()->zoomReset(); // dragged back: the whole curve again
            else
                chart()->zoomIn(QRectF(FFrom, at).normalized());
        }
    }
    FButton = Qt::NoButton;
    Event->accept();
}

TCurveFrame::TCurveFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("CurvePanel"));
    Chart1 = new QChart;
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->legend()->setVisible(true);
    Chart1->legend()->setAlignment(Qt::AlignTop);
    Chart1->setBackgroundRoundness(0);
    Chart1->setMargins(QMargins(6, 6, 12, 6));
    Series1 = new QLineSeries;
    Series1->setName(QStringLiteral("最高分"));
    Series1->setColor(QColor(0xFF, 0xCF, 0x02));
    Series2 = new QLineSeries;
    Series2->setName(QStringLiteral("平均分"));
    Series2->setColor(QColor(0x5F, 0xB8, 0xFD));
    // The average first: the best is drawn over it, and stays seen where the two are equal.
    for (QLineSeries* s : {Series2, Series1}) {
        QPen pen = s->pen();
        pen.setWidth(2);
        s->setPen(pen);
        // Each point a filled circle of 8 x 8 in the series' colour.
        QImage dot(8, 8, QImage::Format_ARGB32_Premultiplied);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(s->color());
        painter.drawEllipse(QRectF(0.5, 0.5, 7, 7));
        painter.end();
        s->setMarkerSize(8);
        s->setLightMarker(dot);
        s->setPointsVisible(true);
        s->setPointLabelsVisible(true);
        s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        s->setPointLabelsClipping(false);
        Chart1->addSeries(s);
    }
    // The data is monthly: one mark and label per month, on the month.
    AxisX = new QCategoryAxis;
    AxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    AxisY = new QValueAxis;
    AxisY->setLabelFormat(QStringLiteral("%d"));
    AxisY->setRange(0, 100);
    Chart1->addAxis(AxisX, Qt::AlignBottom);
    Chart1->addAxis(AxisY, Qt::AlignLeft);
    for (QLineSeries* s : {Series1, Series2}) {
        s->attachAxis(AxisX);
        s->attachAxis(AxisY);
    }
    ChartView = new TCurveView(Chart1, this);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ChartView);
    SetFontStr(TeacherFontFamily());
    SetFontSize(13);
    hide();
}

void TCurveFrame::SetPoints(const QList<TCurvePoint>& Points)
{
    Chart1->zoomReset();
    Series1->clear();
    Series2->clear();
    double top = 0;
    // A point's place along the bottom is its month (the year's months counted on).
    auto MonthOf = [](const QDateTime& At) { return At.date().year() * 12 + At.date().month() - 1; };
    int first = 0, last = 0;
    for (int i = 0; i < Points.size(); ++i) {
        const TCurvePoint& p = Points.at(i);
        const int month = MonthOf(p.At);
        Series1->append(double(month), p.Max);
        Series2->append(double(month), p.Avg);
        top = std::max({top, p.Max, p.Avg});
        first = i == 0 ? month : std::min(first, month);
        last = i == 0 ? month : std::max(last, month);
    }
    for (const QString& label : AxisX->categoriesLabels())
        AxisX->remove(label);
    for (int month = first; month <= last; ++month)
        AxisX->append(QStringLiteral("%1年%2月").arg(month / 12).arg(month % 12 + 1), month);
    // Half a month either side, so the first and last marks are not cut.
    AxisX->setStartValue(first - 0.5);
    AxisX->setRange(first - 0.5, last + 0.5);
    AxisY->setRange(0, top > 100 ? std::ceil(top / 10) * 10 : 100);
    // What the chart shows, readable from outside the library.
    setProperty("Points", int(Points.size()));
}

void TCurveFrame::SetFontStr(const QString& Family)
{
    for (QLineSeries* s : {Series1, Series2}) {
        QFont f = s->pointLabelsFont();
        f.setFamily(Family);
        s->setPointLabelsFont(f);
    }
    QFont f = AxisX->labelsFont();
    f.setFamily(Family);
    AxisX->setLabelsFont(f);
    AxisY->setLabelsFont(f);
    QFont l = Chart1->legend()->font();
    l.setFamily(Family);
    Chart1->legend()->setFont(l);
}

void TCurveFrame::SetFontSize(int Size)
{
    for (QLineSeries* s : {Series1, Series2}) {
        QFont f = s->pointLabelsFont();
        f.setPixelSize(Size);
        s->setPointLabelsFont(f);
    }
    QFont f = AxisX->labelsFont();
    f.setPixelSize(Size);
    AxisX->setLabelsFont(f);
    AxisY->setLabelsFont(f);
    QFont l = Chart1->legend()->font();
    l.setPixelSize(Size);
    Chart1->legend()->setFont(l);
}

void TCurveFrame::PlaceOn(QWidget* Parent, const QRect& Rect)
{
    if (!Parent) {
        hide();
        setParent(nullptr);
        return;
    }
    if (parentWidget() != Parent)
        setParent(Parent);
    SetDesignRect(this, Rect);
    show();
    raise();
}

int TCurveFrame::PointCount(int Series) const
{
    return int((Series == 1 ? Series1 : Series2)->count());
}
