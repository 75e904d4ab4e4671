#pragma once
// The homework page ("布置作业", THomeworkFrame): the classes to assign to ("布置对象", one
// tick row per class in ClassListVerScrollBox), the course content ("布置内容": the modes
// ByUnit "按单元", ByLesson "按课程", ByWordRadio "单词" and the read-only memo
// SelectedBook whose click opens the book chooser; SelectedBookNote lies over it while it
// is empty), the period ("作业期限": StartDate "至" EndDate), the requirement ("作业要求":
// HomeworkNote, at most 300 characters, with the note "最多输入三百个字符" while it is
// blank) with "布置", and the homework already given ("已布置的作业": OldHomeworkRect with
// eleven rows a page, "全选", "删除所选", the page bar). DisableRect covers the page while
// its list is asked. The page keeps its dates by the rules of the homework core and says
// "开始日期不能小于当天" through its message service.
//
// TOldHomeworkItemFrame is one row of the list: the start, the end and the requirement
// with a tick box; a click on the row or the box toggles it and raises the item click.

#include "BaseMessage.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

class TOldHomeworkItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(TOldHomeworkItemFrame*)>;
    static QSize DesignSize() { return {805, 21}; }
    explicit TOldHomeworkItemFrame(QWidget* Parent);

    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetTexts(const QString& Start, const QString& End, const QString& Content);
    bool Selected() const { return FSelected; }
    // Without raising the item click (the page's "全选").
    void SetSelected(bool Selected);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetItemClick(TRowEvent E) { FItemClick = std::move(E); }
    void SetMouseEnter(TRowEvent E) { FMouseEnter = std::move(E); }

    QLabel* StartTime;
    QLabel* EndTime;
    QLabel* Content;
    QCheckBox* ItemCheckBox;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    qint64 FID = 0;
    bool FSelected = false;
    bool FQuiet = false;
    TRowEvent FItemClick, FMouseEnter;
};

class THomeworkFrame : public QWidget
{
    Q_OBJECT
public:
    using TPageEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    // Rows of the list: x 10, y 50 + row height x i inside OldHomeworkRect.
    static constexpr int RowTop = 50;

    explicit THomeworkFrame(QWidget* Parent);

    void SetMsgForm(const ICustomMessagePtr& Msg) { FMsg = Msg; }
    void SetButtonStr(const QString& Family);
    void SetFontStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetFontSize(int Size);

    // The dates: today and a week on; Today is what the start may not go below.
    void ResetDates(const QDate& Today);
    QDate Start() const;
    QDate End() const;
    // The memo's lines (the chosen books, units and lessons); empty restores the note.
    void SetSelectedLines(const QStringList& Lines);
    bool HasSelectedLines() const;
    void SetSelectedNote(const QString& Note);
    void SetConfirmEnabled(bool Enabled);
    // The list's page bar and "全选" (set without raising its event).
    void SetPage(const QString& Label, bool Pre, bool Next);
    void SetCheckAll(bool Checked);
    void SetDeleteShown(bool Shown);
    void SetCovered(bool Covered);
    // Unit, lesson or word (THomeworkMode's values).
    int Mode() const;
    void SetMode(int Mode);

    void SetSelectAllClick(TPageEvent E) { FSelectAll = std::move(E); }
    void SetNextClick(TPageEvent E) { FNext = std::move(E); }
    void SetPreClick(TPageEvent E) { FPre = std::move(E); }
    void SetBookClick(TPageEvent E) { FBook = std::move(E); }
    void SetDeleteClick(TPageEvent E) { FDelete = std::move(E); }
    void SetConfirmClick(TPageEvent E) { FConfirm = std::move(E); }
    void SetSelectedTypeChange(TPageEvent E) { FTypeChange = std::move(E); }

    QWidget* Background;
    QScrollArea* ClassListVerScrollBox;
    QWidget* ClassListContent; // the class rows' parent
    QPlainTextEdit* SelectedBook;
    QLabel* SelectedBookNote;
    QRadioButton* ByUnit;
    QRadioButton* ByLesson;
    QRadioButton* ByWordRadio;
    QDateEdit* StartDate;
    QDateEdit* EndDate;
    QPlainTextEdit* HomeworkNote;
    QLabel* HomeworkNoteNote;
    QPushButton* ConfirmHomework;
    QWidget* OldHomeworkRect;
    QLabel* ListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;
    QCheckBox* CheckAll;
    QPushButton* DeleteOldHomeworkLabel;
    QWidget* DisableRect;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void StartChanged();
    void EndChanged();
    void NoteChanged();
    QList<QWidget*> Texts() const;
    QList<QWidget*> Buttons() const;

    ICustomMessagePtr FMsg;
    QDate FToday;
    bool FQuiet = false;
    QButtonGroup* FModes;
    TPageEvent FSelectAll, FNext, FPre, FBook, FDelete, FConfirm, FTypeChange;
};
