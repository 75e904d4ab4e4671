// The score curve shared by the personal centre and the teacher's class page: the points
// of a curve reply, and the chart drawn over the months asked for with every value
// readable beside its mark.

#include "ScoreCurve.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {

TEST(ScoreCurvePoints, ArrivalOrderValidMonthsAndNone)
{
    // Not sorted: the order the server gave stays; a month that does not exist is left out.
    const QJsonArray items{QJsonObject{{"myYear", 2026}, {"myMonth", 3}, {"maxScore", 90}, {"avgScore", 70.5}},
                           QJsonObject{{"myYear", 2025}, {"myMonth", 12}, {"maxScore", "88"}, {"avgScore", 66}},
                           QJsonObject{{"myYear", 2026}, {"myMonth", 13}, {"maxScore", 1}, {"avgScore", 1}}};
    const QList<TCurvePoint> points = CurvePoints(items);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].At, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(points[0].Max, 90);
    EXPECT_EQ(points[0].Avg, 70.5);
    EXPECT_EQ(points[1].At, QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    EXPECT_EQ(points[1].Max, 88) << "a number sent as text";
    EXPECT_TRUE(CurvePoints(QJsonArray{}).isEmpty()) << "no made-up zero point";
}

TCurvePoint Month(int Year, int Month, double Max, double Avg)
{
    return {QDateTime(QDate(Year, Month, 1), QTime(0, 0)), Max, Avg};
}

struct TDrawn
{
    QRectF Plot;
    QList<QPointF> Marks[2];
    QList<QRectF> Values[2]; // the value labels, in point order
    QList<bool> Shown[2];
    bool EmptyNote = false;
};

// Where the chart put each mark and each value (chart coordinates).
TDrawn Drawn(TScoreCurveFrame& Frame)
{
    TDrawn D;
    auto* View = Frame.findChild<QChartView*>(QStringLiteral("ChartView"));
    if (!View)
        return D;
    QChart* Chart = View->chart();
    D.Plot = Chart->plotArea();
    const QList<QAbstractSeries*> Series = Chart->series();
    QList<QGraphicsSimpleTextItem*> Texts;
    for (QGraphicsItem* Item : Chart->childItems())
        if (auto* T = dynamic_cast<QGraphicsSimpleTextItem*>(Item))
            Texts << T;
    for (int S = 0; S < 2 && S < Series.size(); ++S) {
        auto* Line = static_cast<QLineSeries*>(Series[S]);
        for (int i = 0; i < Line->count(); ++i)
            D.Marks[S] << Chart->mapToPosition(Line->at(i), Line);
    }
    // The value labels are made best then average for each point in turn; the note last.
    int k = 0;
    for (QGraphicsSimpleTextItem* T : Texts) {
        if (T->text() == QStringLiteral("所选时间段内暂无成绩")) {
            D.EmptyNote = T->isVisible();
            continue;
        }
        const int S = k % 2;
        D.Values[S] << T->mapRectToParent(T->boundingRect());
        D.Shown[S] << T->isVisible();
        ++k;
    }
    return D;
}

class ScoreCurve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Frame.resize(900, 500);
        Frame.SetFontSize(14);
        Frame.show();
        QApplication::processEvents();
    }
    void Shot(const QString& Name)
    {
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        Frame.grab().save(QStringLiteral(SHOTS_DIR "/") + Name + QStringLiteral(".png"));
    }
    QValueAxis* AxisX()
    {
        auto* View = Frame.findChild<QChartView*>(QStringLiteral("ChartView"));
        return qobject_cast<QValueAxis*>(View->chart()->axes(Qt::Horizontal).value(0));
    }
    TScoreCurveFrame Frame{nullptr};
};

TEST_F(ScoreCurve, ValuesStandBesideTheirMarksInsideThePlot)
{
    // The best above its mark, the average below: close values do not cover each other,
    // a best of 100 is not cut at the top, an average of 0 not at the bottom.
    Frame.SetPoints({Month(2026, 2, 74, 71.2), Month(2026, 3, 100, 78.1), Month(2026, 4, 30, 0)}, QDate(2026, 2, 16),
                    QDate(2026, 4, 18));
    QApplication::processEvents();
    const TDrawn D = Drawn(Frame);
    ASSERT_EQ(D.Marks[0].size(), 3);
    ASSERT_EQ(D.Values[0].size(), 3);
    ASSERT_EQ(D.Values[1].size(), 3);
    for (int i = 0; i < 3; ++i) {
        for (int S = 0; S < 2; ++S) {
            EXPECT_TRUE(D.Shown[S][i]) << S << i;
            EXPECT_TRUE(D.Plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(D.Values[S][i])) << S << i;
        }
        EXPECT_FALSE(D.Values[0][i].intersects(D.Values[1][i])) << i;
    }
    EXPECT_LE(D.Values[0][0].bottom(), D.Marks[0][0].y()) << "the best above its mark";
    EXPECT_GE(D.Values[1][0].top(), D.Marks[1][0].y()) << "the average below its mark";
    EXPECT_FALSE(D.EmptyNote);
    EXPECT_EQ(Frame.property("Values").toStringList(),
              (QStringList{"2026-02-01 74 71.2", "2026-03-01 100 78.1", "2026-04-01 30 0"}));
    Shot(QStringLiteral("score_curve_values"));
}

TEST_F(ScoreCurve, TheBottomAxisIsTheRangeAskedFor)
{
    // A year asked for, two months with results: the axis runs over all thirteen months,
    // each point on its own month.
    Frame.SetPoints({Month(2026, 2, 74, 71.2), Month(2026, 3, 90, 78.1)}, QDate(2025, 3, 18), QDate(2026, 3, 18));
    EXPECT_EQ(Frame.FirstMonth(), QDate(2025, 3, 1));
    EXPECT_EQ(Frame.LastMonth(), QDate(2026, 3, 1));
    QValueAxis* X = AxisX();
    ASSERT_NE(X, nullptr);
    QApplication::processEvents();
    const TDrawn D = Drawn(Frame);
    ASSERT_EQ(D.Marks[0].size(), 2);
    // Thirteen months across the plot: March 2026 sits one month's width right of February.
    const double MonthWidth = D.Plot.width() / (X->max() - X->min());
    EXPECT_NEAR(D.Marks[0][1].x() - D.Marks[0][0].x(), MonthWidth, 0.5);
    EXPECT_NEAR(D.Marks[0][1].x(), D.Plot.right() - MonthWidth / 2, 0.5) << "the last month at the end";
    Shot(QStringLiteral("score_curve_year"));

    // Nothing in the range: the empty axes with a note, no point.
    Frame.SetPoints({}, QDate(2026, 2, 16), QDate(2026, 3, 18));
    QApplication::processEvents();
    EXPECT_EQ(Frame.PointCount(), 0);
    EXPECT_EQ(Frame.FirstMonth(), QDate(2026, 2, 1));
    EXPECT_EQ(Frame.LastMonth(), QDate(2026, 3, 1));
    EXPECT_TRUE(Drawn(Frame).EmptyNote);
    Shot(QStringLiteral("score_curve_empty"));

    // A point outside the range widens the axis rather than falling off it.
    Frame.SetPoints({Month(2025, 12, 80, 70)}, QDate(2026, 2, 16), QDate(2026, 3, 18));
    EXPECT_EQ(Frame.FirstMonth(), QDate(2025, 12, 1));
    EXPECT_EQ(Frame.LastMonth(), QDate(2026, 3, 1));
}

} // namespace
