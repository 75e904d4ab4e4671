#pragma once
// The contest score query panel: the user's own contest scores in a chosen date range,
// ten lines a page, paged with previous and next. The contest frame makes it over its
// home panel, sends the queries its buttons ask for and hands it the replies (2048).
// Main thread only.

#include "BaseHint.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QScrollArea;
class TContestScoreLineFrame;

class TContestScoreQueryFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PanelWidth = 992;
    static constexpr int PanelHeight = 623;

    explicit TContestScoreQueryFrame(QWidget* Parent);
    ~TContestScoreQueryFrame() override;

    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }
    void SetLineCount(int Value) { FLineCount = Value; }
    void SetTotalCount(int Value) { FTotalCount = Value; }
    int TotalCount() const { return FTotalCount; }

    // The contest frame's handlers of the four buttons.
    void SetQueryClick(std::function<void()> Click) { FQueryClick = std::move(Click); }
    void SetNextClick(std::function<void()> Click) { FNextClick = std::move(Click); }
    void SetPreviousClick(std::function<void()> Click) { FPreviousClick = std::move(Click); }
    void SetReturnClick(std::function<void()> Click) { FReturnClick = std::move(Click); }

    QDate StartDate() const;
    QDate EndDate() const;
    void SetDates(const QDate& Start, const QDate& End);
    QString CurrentPage() const;
    void SetCurrentPage(const QString& Text);
    QString TotalPage() const;

    // Reply 2048 accepted: the lines of the page shown in the page label.
    void DisplayResult(const QJsonObject& Reply);
    // A refused page: the page label goes back to the page whose lines are shown.
    void KeepShownPage();
    void ClearResult();
    QList<TContestScoreLineFrame*> Lines() const { return ContestScoreLines; }

private:
    QList<TContestScoreLineFrame*> ContestScoreLines;
    ICustomHintPtr FCustomHint;
    int FLineCount = 10;
    int FTotalCount = 0;
    QString FShownPage;
    std::function<void()> FQueryClick, FNextClick, FPreviousClick, FReturnClick;

    QDateEdit* DateEdit_Start;
    QDateEdit* DateEdit_End;
    QPushButton* CornerButton_Query;
    QPushButton* Button_Return;
    QScrollArea* VertScrollBox_Details;
    QWidget* FDetails;
    QPushButton* Button_PreviousPage;
    QPushButton* Button_NextPage;
    QLabel* Label_CurrentPage;
    QLabel* Label_TotalPage;
    QLabel* Label_EmptyRange; // "nothing in this period", over the list
};
