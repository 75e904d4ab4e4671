#pragma once
// TStudyScoreQueryFrame: the study score report ("学习场成绩单") laid over the course home:
// a day range, the choice of all results or the best per lesson, the query button, a
// table of ten rows (TStudyScoreLineFrame: number, book, unit and lesson, score, time of
// study, kind of exercise) and the pager. The study frame sends the queries and hands it
// the replies (StudyScoreReport.h holds the rules). Long book and lesson names show in
// full as a hint while the pointer is over them.
//
// Design size 992 x 623; a row 862 x 40. Main thread.

#include "BaseHint.h"
#include "StudyScoreReport.h"

#include <QList>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TFrameClicks;

class TStudyScoreLineFrame : public QWidget
{
public:
    explicit TStudyScoreLineFrame(QWidget* Parent = nullptr);

    void SetBookName(const QString& Value);
    void SetLessonName(const QString& Value);
    QString BookName() const { return FBookName; }
    QString LessonName() const { return FLessonName; }
    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }

    QLabel* Label_Order;
    QLabel* Label_BookName;
    QLabel* Label_LessonName;
    QLabel* Label_Score;
    QLabel* Label_Time;
    QLabel* Label1_StudyType;

private:
    void NameHover(const QString& Text, bool In);

    QString FBookName;
    QString FLessonName;
    ICustomHintPtr FCustomHint;
    TFrameClicks* FClicks;
};

class TStudyScoreQueryFrame : public QWidget
{
public:
    static constexpr int DesignWidth = 992;
    static constexpr int DesignHeight = 623;

    explicit TStudyScoreQueryFrame(QWidget* Parent = nullptr);
    ~TStudyScoreQueryFrame() override;

    void SetCustomHint(const ICustomHintPtr& Hint) { FCustomHint = Hint; }
    int LineCount() const { return FLineCount; }
    qint64 TotalCount() const { return FTotalCount; }

    // Frees every row.
    void ClearResult();
    // One page of a reply 1062.
    void DisplayResult(const QJsonObject& Reply);
    // The range of the two dates as they stand (in either order).
    TStudyScoreRange Range() const;
    bool BestOnly() const;

    const QList<TStudyScoreLineFrame*>& Lines() const { return studyScoreLines; }
    QDateEdit* DateEdit_Start() const { return FDateEdit_Start; }
    QDateEdit* DateEdit_End() const { return FDateEdit_End; }
    QRadioButton* RadioButton_MaxScore() const { return FRadioButton_MaxScore; }
    QRadioButton* RadioButton_AllScore() const { return FRadioButton_AllScore; }
    QPushButton* CornerButton_Query() const { return FCornerButton_Query; }
    QPushButton* Button_Return() const { return FButton_Return; }
    QPushButton* Button_PreviousPage() const { return FButton_PreviousPage; }
    QPushButton* Button_NextPage() const { return FButton_NextPage; }
    QLabel* Label_CurrentPage() const { return FLabel_CurrentPage; }
    QLabel* Label_TotalPage() const { return FLabel_TotalPage; }

private:
    QList<TStudyScoreLineFrame*> studyScoreLines;
    ICustomHintPtr FCustomHint;
    int FLineCount = StudyScoreLineCount;
    qint64 FTotalCount = 0;

    QDateEdit* FDateEdit_Start;
    QDateEdit* FDateEdit_End;
    QRadioButton* FRadioButton_MaxScore;
    QRadioButton* FRadioButton_AllScore;
    QPushButton* FCornerButton_Query;
    QPushButton* FButton_Return;
    QScrollArea* FVertScrollBox_Details;
    QPushButton* FButton_PreviousPage;
    QPushButton* FButton_NextPage;
    QLabel* FLabel_CurrentPage;
    QLabel* FLabel_TotalPage;
    QLabel* FLabel_EmptyRange; // "nothing in this period", over the list
};
