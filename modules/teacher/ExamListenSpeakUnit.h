#pragma once
// The exam assignment page (TExamListenSpeakFrame; the entries "布置口语考试",
// "布置听力考试", "布置听说考试" and "布置同步训练" share it). Five sections, each with an
// outline shown while the pointer is over it and a title button: "布置对象" (the class
// rows), "考试名称" (at most 50 characters), "时间范围" (start and end, date and time,
// corrected while they are edited), "考试要求" (at most 300 characters) and "考试类型"
// (mock or official, the quick search, the paper rows, "布置").
//
// The page keeps the time window's rules itself (ExamAssignCore) and shows its one
// message through the message service; everything else goes to its owner through its
// events. Main thread only.

#include "BaseMessage.h"
#include "Clock.h"
#include "ExamAssignCore.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimeEdit;

class TExamListenSpeakFrame : public QWidget
{
    Q_OBJECT
public:
    using TPageEvent = std::function<void(QObject* Sender)>;
    static QSize DesignSize() { return {845, 626}; }
    static constexpr int TitleMax = 50;
    static constexpr int NoteMax = 300;

    explicit TExamListenSpeakFrame(QWidget* Parent);

    void SetExamType(TExamType Type);
    TExamType ExamType() const { return FExamType; }
    void SetExamTypeChange(TPageEvent E) { FExamTypeChange = std::move(E); }
    void SetExamTitleChange(TPageEvent E) { FExamTitleChange = std::move(E); }
    void SetExamConfirmed(TPageEvent E) { FExamConfirmed = std::move(E); }
    void SetSearchChange(TPageEvent E) { FSearchChange = std::move(E); }
    void SetMyCustomMsg(const ICustomMessagePtr& Msg) { FMyCustomMsg = Msg; }
    void SetButtonStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    // The clock of the time window's rules (tests give their own).
    void SetClock(std::function<QDateTime()> Now) { FNow = std::move(Now); }
    QDateTime Now() const { return FNow(); }

    // The window the four edits hold, and setting all four (no rule runs).
    TExamWindow Window() const;
    void SetWindow(const TExamWindow& W);
    bool Mock() const;
    // Checks "模拟考" without raising the type change (the page is being reset).
    void CheckMock();
    // The note over the paper list, shown.
    void ShowNote(const QString& Text);

    // The content the class rows and the paper rows are children of.
    QWidget* ClassList() const { return FClassContent; }
    QWidget* PaperList() const { return FPaperContent; }
    void SetClassListHeight(int Height);
    void SetPaperListHeight(int Height);

    QScrollArea* ClassListVerScrollBox;
    QPlainTextEdit* ExamTitle;
    QLabel* ExamTitleNote;
    QDateEdit* StartDate;
    QTimeEdit* StartTime;
    QDateEdit* EndDate;
    QTimeEdit* EndTime;
    QPlainTextEdit* ExamNote;
    QLabel* ExamNoteNote;
    QRadioButton* EmuTest;
    QRadioButton* NormalExam;
    QLineEdit* FastSearch;
    QScrollArea* ExamPaperVerScrollBox;
    QPushButton* ConfirmExam;
    QLabel* ExamPaperNote;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TSection
    {
        QWidget* Outline = nullptr;
        QPushButton* Title = nullptr;
        QList<QWidget*> Inside;
    };
    void MakeSection(int Index, const QString& Name, const QString& Caption, const QRect& Outline);
    void Highlight(int Section);
    void Keep(QPlainTextEdit* Memo, int Max, QLabel* Placeholder);
    void EmuTestChange();
    // A rule changed the window: the edits show it without raising their events.
    void ApplyWindow(const TExamWindow& W);
    void StartDateChanged();
    void StartTimeChanged();
    void EndDateChanged();
    void EndTimeChanged();

    TSection FSections[5];
    QWidget* FClassContent;
    QWidget* FPaperContent;
    TExamType FExamType = etSpeak;
    TPageEvent FExamTypeChange, FExamTitleChange, FExamConfirmed, FSearchChange;
    ICustomMessagePtr FMyCustomMsg;
    QString FButtonStr, FFontStr;
    int FFontSize = 13;
    int FButtonSize = 14;
    bool FApplying = false;
    std::function<QDateTime()> FNow = [] { return TClock::Now(); };
};
