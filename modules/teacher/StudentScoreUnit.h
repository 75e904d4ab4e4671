#pragma once
// The statistics page ("成绩统计", TStudentScoreFrame): "选择班级小组" with the class chooser
// the teacher frame places at (120, 10), the period StartDate "至" EndDate, "搜索"
// (ConfirmSearch), "导出Excel" (ExportExcel), and the list of the class's students in
// ListRect (captions "序号", "账号", "姓名", "在线时间", "平均成绩", "学习次数",
// "完成作业次数"; twenty TStudyCountItemFrame rows a page) with the page bar. The page keeps
// the end not before the start and then raises its date event; the export button asks
// for a file (".xlsx", asking before overwriting) and raises the export event only when
// one was chosen, with it in FExcelFile.
//
// TStudyCountItemFrame is one row: number, account, name, online time, average, study
// count and finished homework, with the stripe BKColor on every other row.

#include "ClassPageKit.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

class TStudyCountItemFrame : public TListRow
{
public:
    static QSize DesignSize() { return {825, 22}; }
    explicit TStudyCountItemFrame(QWidget* Parent);
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);

    QLabel *No, *Account, *TrueName, *OnlineTime, *AvgScore, *StudyTimes, *FinishCount;
};

class TStudentScoreFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    // Rows: x 5, y row height x n + RowTop inside ListRect.
    static constexpr int RowTop = 36;
    static constexpr int RowHeight = 22;
    explicit TStudentScoreFrame(QWidget* Parent);

    QDate Start() const;
    QDate End() const;
    // Both dates without raising the date events.
    void SetDates(const QDate& Start, const QDate& End);
    void SetPage(const QString& Label, bool Pre, bool Next);
    void SetFontSize(int Size);

    void SetSearchClick(TEvent E) { FSearch = std::move(E); }
    void SetExportClick(TEvent E) { FExport = std::move(E); }
    // What the proposed file name of the export is made of (the class, the homework ...).
    void SetExportName(std::function<QStringList()> Name) { FExportName = std::move(Name); }
    void SetNextClick(TEvent E) { FNext = std::move(E); }
    void SetPreClick(TEvent E) { FPre = std::move(E); }
    void SetStartChange(TEvent E) { FStartChange = std::move(E); }
    void SetEndChange(TEvent E) { FEndChange = std::move(E); }

    QString FExcelFile;
    std::function<QStringList()> FExportName;

    QLabel* Label1; // "选择班级小组"
    QComboBox* ClassCombo; // kept hidden: the frame's chooser lies over it
    QDateEdit* StartDate;
    QDateEdit* EndDate;
    QPushButton* ConfirmSearch;
    QPushButton* ExportExcel;
    QWidget* ListRect;
    QLabel* ListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;

private:
    void DateChanged(const TEvent& Raise);
    void ExportExcelClick();

    bool FQuiet = false;
    TEvent FSearch, FExport, FNext, FPre, FStartChange, FEndChange;
};
