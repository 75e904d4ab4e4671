#pragma once
// The deadline page ("作业延期", TDelayHomeworkFrame): the teacher's homework ten to a page
// ("已布置的作业" with the captions "布置对象", "作业期限", "作业要求", rows in
// HomeworkListRect, the page bar ListPage, ListPre, ListNext), and the homework chosen
// ("已选作业信息": its classes in DetailsMemo, its period in OldTimeRangeLabel, its
// requirement in OldContentMemo, the new end in EndDate after "延期至", and "确认延期"). The
// new end never goes below the day after the old end. FHomeworkID is the homework chosen
// (-1: none).
//
// TDelayHomeworkItemFrame is one row: a radio ItemRadio with the classes, the period and
// the requirement; checking it raises the item click.

#include <QDate>
#include <QWidget>

#include <functional>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TDelayHomeworkItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(TDelayHomeworkItemFrame*)>;
    static QSize DesignSize() { return {805, 30}; }
    explicit TDelayHomeworkItemFrame(QWidget* Parent);

    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetTexts(const QString& Classes, const QString& Time, const QString& Content);
    // Without raising the item click.
    void SetChecked(bool Checked);
    bool Checked() const;
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetItemClick(TRowEvent E) { FItemClick = std::move(E); }
    void SetMouseEnter(TRowEvent E) { FMouseEnter = std::move(E); }

    QRadioButton* ItemRadio;
    QLabel* ClassLabel;
    QLabel* TimeLabel;
    QLabel* ContentLabel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    qint64 FID = 0;
    bool FQuiet = false;
    TRowEvent FItemClick, FMouseEnter;
};

class TDelayHomeworkFrame : public QWidget
{
    Q_OBJECT
public:
    using TPageEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    // Rows: x 10, y row height x i + 60 inside HomeworkListRect.
    static constexpr int RowTop = 60;
    explicit TDelayHomeworkFrame(QWidget* Parent);

    void SetHomeworkID(qint64 ID) { FHomeworkID = ID; }
    qint64 HomeworkID() const { return FHomeworkID; }
    // The old end: the new end starts a week later and never goes below the next day.
    void SetOldEndDate(const QDate& OldEnd);
    QDate OldEndDate() const { return FOldEndDate; }
    QDate EndDateValue() const;
    void SetEndDate(const QDate& Date);
    void SetDetails(const QString& Classes, const QString& TimeRange, const QString& Content);
    // "确认延期", the date and "延期至" shown.
    void ShowConfirm();
    // The page label "0/0", the confirm, date and "延期至" hidden, the date today, the
    // details cleared.
    void InitAll(const QDate& Today);
    void SetPage(const QString& Label, bool Pre, bool Next);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetNextClick(TPageEvent E) { FNext = std::move(E); }
    void SetPreClick(TPageEvent E) { FPre = std::move(E); }
    void SetConfirmClick(TPageEvent E) { FConfirm = std::move(E); }

    QWidget* Background;
    QWidget* HomeworkListRect;
    QLabel* ListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;
    QWidget* DetailRect;
    QPlainTextEdit* DetailsMemo;
    QLabel* OldTimeRangeLabel;
    QPlainTextEdit* OldContentMemo;
    QLabel* DelayToLabel; // "延期至"
    QDateEdit* EndDate;
    QPushButton* ConfirmDelayButton;

private:
    void EndChanged();
    qint64 FHomeworkID = -1;
    QDate FOldEndDate;
    bool FQuiet = false;
    TPageEvent FNext, FPre, FConfirm;
};
