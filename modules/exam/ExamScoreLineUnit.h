#pragma once
// One row of the score sheet: number, exam name, kind (mock or official), score and time
// of one past exam result. The sheet writes the number, score and time labels itself;
// the name and kind go through their setters. The full name shows in the hint bubble for
// 3 seconds while the pointer is over it. Main thread only.

#include "BaseHint.h"

#include <QString>
#include <QWidget>

class QLabel;

class TExamScoreLineFrame : public QWidget
{
public:
    static constexpr int LineWidth = 862;
    static constexpr int LineHeight = 40;

    explicit TExamScoreLineFrame(QWidget* Parent = nullptr);

    QString Order() const { return FOrder; }
    QString Score() const { return FScore; }
    QString ExamType() const { return FExamType; }
    QString ExamName() const { return FExamName; }
    QString Time() const { return FTime; }
    ICustomHintPtr CustomHint() const { return FCustomHint; }

    // Stores the name and shows it.
    void SetExamName(const QString& Text);
    // Stores the kind and shows "模拟考试" for "S", else "正式考试".
    void SetExamType(const QString& Text);
    // Store only.
    void SetOrder(const QString& Text) { FOrder = Text; }
    void SetScore(const QString& Text) { FScore = Text; }
    void SetTime(const QString& Text) { FTime = Text; }
    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }

    QLabel* Label_Order;
    QLabel* Label_ExamName;
    QLabel* Label_ExamType;
    QLabel* Label_Score;
    QLabel* Label_Time;

private:
    void Label_ExamNameMouseEnter();
    void Label_ExamNameMouseLeave();
    void Label_ExamTypeMouseLeave();

    QString FOrder, FScore, FExamType, FExamName, FTime;
    ICustomHintPtr FCustomHint;
};
