#pragma once
// The score sheet ("考试场成绩单"): a period, a choice between each exam's best sheet and
// all sheets, four query buttons (spoken, listening, spoken and listening, sync training)
// and a list of past results, ten rows a page. The exam frame opens it over its home
// page, wires its buttons, sends the queries (2085) and hands it every reply 2086; the
// sheet shows a page and keeps its period valid. Main thread only.

#include "BaseHint.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TExamScoreLineFrame;

class TExamScoreQueryFrame : public QWidget
{
public:
    // The sheet's size at design scale: it covers the home page's frames.
    static constexpr int SheetWidth = 996;
    static constexpr int SheetHeight = 612;

    // Made on its parent at Rect (design scale), so its controls take the parent's scale.
    TExamScoreQueryFrame(QWidget* Parent, const QRect& Rect);
    ~TExamScoreQueryFrame() override;

    // One page of a reply 2086: "total" and the rows of "items".
    void DisplayResult(const QString& Reply);
    // Frees every row.
    void ClearResult();
    // Marks the clicked query button (any other sender counts as the sync-training one);
    // the marked button is the current query kind.
    void SetQueryButtonStatus(QObject* Sender);
    // The query button that carries the selected style, in the order spoken, listening,
    // spoken and listening, sync training; null when none is marked.
    QPushButton* MarkedQueryButton() const;
    // The "isOral" of a query button: 1, 2, 0 or 3.
    int IsOralOfButton(const QObject* Button) const;

    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }
    ICustomHintPtr CustomHint() const { return FCustomHint; }
    void SetLineCount(int Count) { FLineCount = Count; }
    int LineCount() const { return FLineCount; }
    void SetTotalCount(int Count) { FTotalCount = Count; }
    int TotalCount() const { return FTotalCount; }
    const std::vector<TExamScoreLineFrame*>& ExamScoreLines() const { return FLines; }

    QWidget* Rectangle_Background;
    QPushButton* Button_UsuallyBook;
    QPushButton* Button_Return;
    QLabel* Label1;
    QDateEdit* DateEdit_Start;
    QLabel* Label2;
    QDateEdit* DateEdit_End;
    QRadioButton* RadioButton_MaxScore;
    QRadioButton* RadioButton_AllScore;
    QPushButton* CornerButton_QuerySpoken;
    QPushButton* CornerButton_QueryListen;
    QPushButton* CornerButton_QuerySpokenListen;
    QPushButton* CornerButton_QuerySyncTraining;
    QWidget* Rectangle1;
    QLabel* Label_Order;
    QLabel* Label_ExamName;
    QLabel* Label_ExamType;
    QLabel* Label_Score;
    QLabel* Label_Time;
    QScrollArea* VertScrollBox_Details;
    QWidget* Rectangle_UnitPageControl;
    QPushButton* Button_PreviousPage;
    QLabel* Label_CurrentPage;
    QLabel* Label_TotalPage;
    QPushButton* Button_NextPage;
    QLabel* Label_EmptyRange; // "nothing in this period", over the list

private:
    QWidget* FDetails; // the rows' content
    std::vector<TExamScoreLineFrame*> FLines;
    ICustomHintPtr FCustomHint;
    int FLineCount = 10;
    int FTotalCount = 0;
};
