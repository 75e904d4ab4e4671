/*
 * Builds a page that picks a date period, asks for a search or an export and steps through a paged
 * list, plus the seven-label row shown in that list. One column table places both the headings and
 * the row labels, so they line up. The page fetches nothing itself: button clicks run stored
 * handlers, and paging state comes back through SetPage. Date edits go through DateChanged, which
 * shares the FQuiet flag with SetDates so that dates set by code raise no handler.
 */
#include "StudentScoreUnit.h"

#include "FileDialogs.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ScorePagesCore.h"
#include "TeacherWidgetKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

struct TColumn
{
    const char* Name;
    const char* Caption;
    int X, Width;
};
// Each X is the previous X plus Width: 60 + 150 = 210 starts TrueName, and the last column ends at
// 710 + 115 = 825, the width of the heading panel. Changing one width means shifting every column
// after it.
const TColumn Columns[] = {
    {"No", "序号", 0, 60},           {"Account", "账号", 60, 150},       {"TrueName", "姓名", 210, 140},
    {"OnlineTime", "在线时间", 350, 150}, {"AvgScore", "平均成绩", 500, 110}, {"StudyTimes", "学习次数", 610, 100},
    {"FinishCount", "完成作业次数", 710, 115},
};

} // namespace

// ---- a row ---------------------------------------------------------------------------------

TStudyCountItemFrame::TStudyCountItemFrame(QWidget* Parent) : TListRow(Parent, DesignSize())
{
    // Paired with Columns by index, so both must keep the same order and length; the loop is
    // bounded by Columns and would read past this array if only the table grew.
    QLabel** Targets[] = {&No, &Account, &TrueName, &OnlineTime, &AvgScore, &StudyTimes, &FinishCount};
    for (size_t i = 0; i < std::size(Columns); ++i)
        *Targets[i] = RowLabel(QLatin1String(Columns[i].Name), Columns[i].X, Columns[i].Width);
    AddHintLabel(Account);
    AddHintLabel(TrueName);
    setCursor(Qt::ArrowCursor);
}

void TStudyCountItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : {No, Account, TrueName, OnlineTime, AvgScore, StudyTimes, FinishCount})
        SetFamily(L, Family);
}

void TStudyCountItemFrame::SetFontSize(int Size)
{
    for (QLabel* L : {No, Account, TrueName, OnlineTime, AvgScore, StudyTimes, FinishCount})
        SetDesignFont(L, Size);
}

// ---- the page ------------------------------------------------------------------------------

TStudentScoreFrame::TStudentScoreFrame(QWidget* Parent) : QWidget(Parent)
{
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("PageRoot", true);
    setStyleSheet(QLatin1String(ClassPageStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("选择班级小组"), this, {16, 10, 100, 28}, 14);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClassCombo = new QComboBox(this);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    ClassCombo->hide();
    StartDate = MakeDateEdit(QStringLiteral("StartDate"), this, {340, 10, 130, 28});
    QLabel* To = MakeLabel(QStringLiteral("ToLabel"), QStringLiteral("至"), this, {474, 10, 24, 28}, 14);
    To->setAlignment(Qt::AlignCenter);
    EndDate = MakeDateEdit(QStringLiteral("EndDate"), this, {502, 10, 130, 28});
    ConfirmSearch = MakeButton(QStringLiteral("ConfirmSearch"), QStringLiteral("搜索"), this, {648, 9, 80, 30}, 14);
    ConfirmSearch->setProperty("Action", true);
    ConfirmSearch->setEnabled(false);
    ExportExcel = MakeButton(QStringLiteral("ExportExcel"), QStringLiteral("导出Excel"), this, {738, 9, 96, 30}, 14);
    ExportExcel->setProperty("Pager", true);
    ExportExcel->hide();

    ListRect = MakePanel(QStringLiteral("ListRect"), this, {5, 50, 835, 518});
    ListRect->setAttribute(Qt::WA_StyledBackground);
    ListRect->setProperty("TabBackground", true);
    QWidget* Heading = MakePanel(QStringLiteral("StudyCountHeading"), ListRect, {5, 6, 825, 26});
    Heading->setAttribute(Qt::WA_StyledBackground);
    Heading->setProperty("Heading", true);
    for (const TColumn& C : Columns)
        MakeLabel(QString(), QString::fromUtf8(C.Caption), Heading, {C.X, 0, C.Width, 26}, 14)->setAlignment(Qt::AlignCenter);

    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), this, {250, 580, 70, 26}, 13);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), this, {330, 580, 140, 26}, 14);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), this, {480, 580, 70, 26}, 13);
    for (QPushButton* B : {ListPre, ListNext}) {
        B->setProperty("Pager", true);
        B->hide();
    }
    SetFamilyAll(this, TeacherFontFamily());

    auto Raise = [](const TEvent& E) {
        if (E)
            E();
    };
    // The handler is read from the member at click time, so it may be set or replaced after
    // construction.
    connect(ConfirmSearch, &QPushButton::clicked, this, [this, Raise] { Raise(FSearch); });
    connect(ListPre, &QPushButton::clicked, this, [this, Raise] { Raise(FPre); });
    connect(ListNext, &QPushButton::clicked, this, [this, Raise] { Raise(FNext); });
    connect(ExportExcel, &QPushButton::clicked, this, &TStudentScoreFrame::ExportExcelClick);
    connect(StartDate, &QDateEdit::dateChanged, this, [this] { DateChanged(FStartChange); });
    connect(EndDate, &QDateEdit::dateChanged, this, [this] { DateChanged(FEndChange); });
}

QDate TStudentScoreFrame::Start() const
{
    return StartDate->date();
}

QDate TStudentScoreFrame::End() const
{
    return EndDate->date();
}

void TStudentScoreFrame::SetDates(const QDate& Start, const QDate& End)
{
    // Without the flag, moving 1-5 March to 10-20 March would first put the start after the old
    // end, drag the end to the 10th and raise the start handler halfway.
    FQuiet = true;
    StartDate->setDate(Start);
    EndDate->setDate(ScorePages::KeptEnd(Start, End));
    FQuiet = false;
}

// Raise belongs to the edit the user moved. With a start of the 10th, choosing the 7th as end puts
// the end back to the 10th and still raises the end handler, once.
void TStudentScoreFrame::DateChanged(const TEvent& Raise)
{
    if (FQuiet)
        return;
    // Whichever end moved, the period never ends before it starts: a start after the end
    // takes the end along (the end's own event stays quiet).
    if (EndDate->date() < StartDate->date()) {
        FQuiet = true;
        EndDate->setDate(StartDate->date());
        FQuiet = false;
    }
    if (Raise)
        Raise();
}

void TStudentScoreFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    ListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

void TStudentScoreFrame::SetFontSize(int Size)
{
    // The list type is spelled out because the pointers differ in class and could not be deduced.
    for (QWidget* W : std::initializer_list<QWidget*>{Label1, StartDate, EndDate, ListPage})
        SetDesignFont(W, Size);
}

void TStudentScoreFrame::ExportExcelClick()
{
    SaveExcelAs(this, FExcelFile, FExport, FExportName);
}
