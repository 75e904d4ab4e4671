#pragma once
// The results table of one exam over the check page: its title (shown whole on hover by
// the hint service), the back button, the two header rows (CommonTitleLayout for the
// spoken kinds with their level heading, ListenTitleLayout for listening), the rows on
// Background, and the page bar (MemberListPage with the previous and next buttons). The
// spreadsheet button ExportExcel asks for a file (a save dialog for ".xlsx" that asks
// before overwriting) and raises the export event with it in FExcelFile; it shows only
// once an export event is set. FLastPageCount keeps the frame's page number from before
// the table opened.

#include "BaseHint.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class TExamResultFrame : public QWidget
{
    Q_OBJECT
public:
    using TTableEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    // Rows: x 5, y 70 + row height x n.
    static constexpr int RowTop = 70;

    explicit TExamResultFrame(QWidget* Parent);

    void SetTitle(const QString& Title);
    // The spoken kinds' header with its level heading, or the listening header.
    void ShowCommonTitle(const QString& LevelHeading);
    void ShowListenTitle();
    void SetPage(const QString& Label, bool Pre, bool Next);
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetCloseClick(TTableEvent E) { FClose = std::move(E); }
    void SetNextClick(TTableEvent E) { FNext = std::move(E); }
    void SetPreClick(TTableEvent E) { FPre = std::move(E); }
    void SetExportClick(TTableEvent E);
    // What the proposed file name of the export is made of (the class, the homework ...).
    void SetExportName(std::function<QStringList()> Name) { FExportName = std::move(Name); }
    // The message shown in place of the rows ("没有人参加考试"); empty hides it.
    void SetEmptyText(const QString& Text);

    int FLastPageCount = 1;
    QString FExcelFile;
    std::function<QStringList()> FExportName;

    QWidget* Background;
    QLabel* ExamTitle;
    QPushButton* Back;
    QPushButton* ExportExcel;
    QPushButton* Details; // the header "详情"
    QWidget* CommonTitleLayout;
    QWidget* ListenTitleLayout;
    QLabel* Label9; // the common header's level heading
    QLabel* MemberListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;
    QLabel* EmptyLabel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ExportExcelClick();
    QList<QLabel*> Headers() const;
    ICustomHintPtr FMyHint;
    TTableEvent FClose, FNext, FPre, FExport;
};
