#pragma once
// One line of the contest score query: number, contest name, score and time of an
// attempt. Main thread only.

#include "BaseHint.h"

#include <QWidget>

class QLabel;
class TFrameClicks;

class TContestScoreLineFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LineWidth = 862;
    static constexpr int LineHeight = 40;

    explicit TContestScoreLineFrame(QWidget* Parent);

    void SetOrder(const QString& Value);
    void SetContestName(const QString& Value);
    void SetScore(const QString& Value);
    void SetTime(const QString& Value);
    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }

    QString Order() const { return FOrder; }
    QString ContestName() const { return FContestName; }
    QString Score() const { return FScore; }
    QString Time() const { return FTime; }

private:
    QString FOrder, FScore, FContestName, FTime;
    ICustomHintPtr FCustomHint;
    TFrameClicks* FClicks;
    QLabel* Label_Order;
    QLabel* Label_ContestName;
    QLabel* Label_Score;
    QLabel* Label_Time;
};
