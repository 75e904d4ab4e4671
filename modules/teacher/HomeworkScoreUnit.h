#pragma once
// The homework score page ("查询成绩", THomeworkScoreFrame). Top: "查询对象" with the class
// chooser the teacher frame places at (104, 6); "查询方式" with ByBook "按书本", ByUnit
// "按单元", ByLesson "按课程"; the read-only memo SelectedBook whose click opens the book
// chooser (SelectedBookNote "点击选择课程" lies over it while it is empty); "作业期限"
// StartDate "至" EndDate (the end kept not before the start); "搜索" (ConfirmSearch).
// Bottom (BottomRect): the captions "序号", "账号", "姓名", "平均分", "最高分", "完成度",
// "学习次数", "完成时间" over the result rows (RowsParent), the page bar and "导出Excel",
// which asks for a file (".xlsx", asking before overwriting) and raises the export event
// only when one was chosen, with it in FExcelFile.

#include "ScorePagesCore.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class THomeworkScoreFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    // Rows: x 0, y (row height + 1) x n + RowTop inside BottomRect.
    static constexpr int RowTop = 28;
    static constexpr int RowHeight = 21;
    explicit THomeworkScoreFrame(QWidget* Parent);

    TScoreQuery Query() const;
    QDate Start() const;
    QDate End() const;
    // Both dates without raising anything.
    void SetDates(const QDate& Start, const QDate& End);
    // The memo's lines; empty restores the note "点击选择课程".
    void SetSelectedLines(const QStringList& Lines);
    bool HasSelectedLines() const;
    void SetPage(const QString& Label, bool Pre, bool Next);
    // "单词完成量" in place of "完成度" (the first row is word homework), or back.
    void SetWordCaption(bool Words);
    void SetButtonSize(int Size);
    void SetFontSize(int Size);

    void SetBookClick(TEvent E) { FBook = std::move(E); }
    void SetQueryChange(TEvent E) { FQueryChange = std::move(E); }
    void SetConfirmClick(TEvent E) { FConfirm = std::move(E); }
    void SetNextClick(TEvent E) { FNext = std::move(E); }
    void SetPreClick(TEvent E) { FPre = std::move(E); }
    void SetExportClick(TEvent E) { FExport = std::move(E); }
    // What the proposed file name of the export is made of (the class, the homework ...).
    void SetExportName(std::function<QStringList()> Name) { FExportName = std::move(Name); }

    QString FExcelFile;
    std::function<QStringList()> FExportName;

    QComboBox* ClassCombo; // kept hidden: the frame's chooser lies over it
    QRadioButton* ByBook;
    QRadioButton* ByUnit;
    QRadioButton* ByLesson;
    QPlainTextEdit* SelectedBook;
    QLabel* SelectedBookNote;
    QDateEdit* StartDate;
    QDateEdit* EndDate;
    QPushButton* ConfirmSearch;
    QWidget* BottomRect;
    QWidget* RowsParent;
    QLabel* Label6; // "完成度"
    QLabel* ListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;
    QPushButton* ExportExcel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void DateChanged(bool StartMoved);
    void ExportExcelClick();

    bool FQuiet = false;
    QButtonGroup* FQueries;
    TEvent FBook, FQueryChange, FConfirm, FNext, FPre, FExport;
};
