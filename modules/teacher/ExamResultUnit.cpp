/*
 * Builds the fixed layout of the exam results table and forwards its clicks to events that the
 * owner sets. The constructor creates both header rows in the same place, and ShowCommonTitle or
 * ShowListenTitle then picks the one on view. Title, page label, button visibility and empty
 * message are pushed in through setters. Export hands FExcelFile and the export event to
 * SaveExcelAs, and hovering the title reaches the hint service through the event filter.
 */
#include "ExamResultUnit.h"

#include "FileDialogs.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// The selectors are object names, so each must stay equal to the name given to its widget in the
// constructor, or that widget loses its style.
const char* const TableStyle = R"(
#Background { background: #FFFFFF; }
#ExamTitle { color: #333333; background: transparent; }
#Back { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
#Back:hover { background: #FF8A12; }
#ExportExcel { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#Details { color: #FFFFFF; background: #FF8A12; border: none; border-top-left-radius: 6px; border-top-right-radius: 6px; }
#CommonTitleLayout, #ListenTitleLayout { background: #FFF1DB; border-bottom: 2px solid #FFA417; }
#CommonTitleLayout QLabel, #ListenTitleLayout QLabel { color: #7A4B00; background: transparent; }
#MemberListPage { color: #555555; background: transparent; }
#ListPre, #ListNext { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#ListPre:hover, #ListNext:hover { color: #FFFFFF; background: #FFA417; }
#EmptyLabel { color: #B0B0B0; background: transparent; }
)";

// One header caption; X and Width are positions inside the 835 wide header panel, and Name becomes
// the label's object name.
struct THeader
{
    const char* Name;
    const char* Text;
    int X, Width;
};
// The last column ends at 770 + 65 = 835, the panel's full width. A change of position here has to
// be matched in the result rows, or captions and cells no longer line up.
const THeader Common[] = {
    {"Label1", "序号", 0, 40},        {"Label2", "考试号", 40, 90},    {"Label3", "姓名", 130, 80},
    {"Label4", "百分制得分", 210, 80}, {"Label5", "卷面得分", 300, 80},  {"Label6", "封闭题型", 380, 80},
    {"Label7", "开放题型", 460, 80},   {"Label8", "完成时间", 540, 150}, {"Label9", "听说水平级别", 690, 80},
    {"Label10", "阅卷", 770, 65},
};
const THeader Listen[] = {
    {"ListenLabel1", "序号", 0, 40},        {"ListenLabel2", "考试号", 42, 90},   {"ListenLabel3", "姓名", 141, 80},
    {"ListenLabel4", "百分制得分", 220, 80}, {"ListenLabel5", "卷面得分", 300, 80}, {"ListenLabel6", "完成时间", 450, 150},
    {"ListenLabel7", "听力水平级别", 690, 90},
};
} // namespace

TExamResultFrame::TExamResultFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(TableStyle));
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Background->setAttribute(Qt::WA_StyledBackground);
    Back = MakeButton(QStringLiteral("Back"), QStringLiteral("返回"), Background, {10, 6, 60, 22}, 13);
    ExamTitle = MakeLabel(QStringLiteral("ExamTitle"), QString(), Background, {80, 4, 640, 26}, 15);
    ExamTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont Bold = ExamTitle->font();
    Bold.setBold(true);
    ExamTitle->setFont(Bold);
    ExportExcel = MakeButton(QStringLiteral("ExportExcel"), QStringLiteral("导出Excel"), Background, {735, 6, 100, 22}, 13);
    ExportExcel->hide();
    Details = MakeButton(QStringLiteral("Details"), QStringLiteral("详情"), Background, {5, 32, 64, 16}, 11);
    // Details is a caption in button form: no click is connected in this class, so the pointer
    // stays an arrow over it.
    Details->setCursor(Qt::ArrowCursor);
    // The header ends where the rows begin (y 70).
    CommonTitleLayout = MakePanel(QStringLiteral("CommonTitleLayout"), Background, {5, 48, 835, 22});
    CommonTitleLayout->setAttribute(Qt::WA_StyledBackground);
    // Shares the rectangle of CommonTitleLayout, so only one of the two may be visible at a time;
    // the common one is the starting state.
    ListenTitleLayout = MakePanel(QStringLiteral("ListenTitleLayout"), Background, {5, 48, 835, 22});
    ListenTitleLayout->setAttribute(Qt::WA_StyledBackground);
    ListenTitleLayout->hide();
    for (const THeader& H : Common) {
        QLabel* L = MakeLabel(QLatin1String(H.Name), QString::fromUtf8(H.Text), CommonTitleLayout, {H.X, 0, H.Width, 20}, 12);
        L->setAlignment(Qt::AlignCenter);
    }
    for (const THeader& H : Listen) {
        QLabel* L = MakeLabel(QLatin1String(H.Name), QString::fromUtf8(H.Text), ListenTitleLayout, {H.X, 0, H.Width, 20}, 12);
        L->setAlignment(Qt::AlignCenter);
    }
    // ShowCommonTitle relies on this pointer, so an entry named Label9 has to stay in Common and
    // the lookup has to follow the loop that creates it.
    Label9 = CommonTitleLayout->findChild<QLabel*>(QStringLiteral("Label9"));
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), Background, {300, 592, 70, 24}, 12);
    MemberListPage = MakeLabel(QStringLiteral("MemberListPage"), QStringLiteral("0/0"), Background, {380, 592, 84, 24}, 13);
    MemberListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), Background, {474, 592, 70, 24}, 12);
    ListPre->hide();
    ListNext->hide();
    EmptyLabel = MakeLabel(QStringLiteral("EmptyLabel"), QString(), Background, {5, 260, 835, 40}, 18);
    EmptyLabel->setAlignment(Qt::AlignCenter);
    EmptyLabel->hide();
    // Runs after the labels exist, because it walks both headers and the three other labels.
    // SetFontStr leaves the buttons out, so they get their family separately, once.
    SetFontStr(TeacherFontFamily());
    for (QWidget* W : std::initializer_list<QWidget*>{Back, ExportExcel, Details, ListPre, ListNext})
        SetFamily(W, TeacherFontFamily());

    OnClicked(Back, FClose);
    OnClicked(ListNext, FNext);
    OnClicked(ListPre, FPre);
    connect(ExportExcel, &QPushButton::clicked, this, &TExamResultFrame::ExportExcelClick);
    ExamTitle->installEventFilter(this);
}

// Collects the captions of both headers, the hidden one included, so a font change also holds
// after a switch of header.
QList<QLabel*> TExamResultFrame::Headers() const
{
    QList<QLabel*> All = CommonTitleLayout->findChildren<QLabel*>();
    All += ListenTitleLayout->findChildren<QLabel*>();
    return All;
}

void TExamResultFrame::SetTitle(const QString& Title)
{
    ExamTitle->setText(Title);
}

void TExamResultFrame::ShowCommonTitle(const QString& LevelHeading)
{
    Label9->setText(LevelHeading);
    CommonTitleLayout->show();
    ListenTitleLayout->hide();
}

void TExamResultFrame::ShowListenTitle()
{
    CommonTitleLayout->hide();
    ListenTitleLayout->show();
}

void TExamResultFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    MemberListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

void TExamResultFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : Headers())
        SetFamily(L, Family);
    for (QWidget* W : std::initializer_list<QWidget*>{ExamTitle, MemberListPage, EmptyLabel})
        SetFamily(W, Family);
}

// Affects the header captions and the title only; page label, empty message and buttons keep their
// sizes. With Size 12 the title gets 11, and from 7 downwards it stays at 6.
void TExamResultFrame::SetFontSize(int Size)
{
    for (QLabel* L : Headers())
        SetDesignFont(L, Size);
    // The title one point smaller than the headers' text (it is bold).
    SetDesignFont(ExamTitle, std::max(6, Size - 1));
}

// Passing an empty function hides the button again, since its visibility follows whether an event
// is held.
void TExamResultFrame::SetExportClick(TTableEvent E)
{
    FExport = std::move(E);
    ExportExcel->setVisible(bool(FExport));
}

void TExamResultFrame::SetEmptyText(const QString& Text)
{
    EmptyLabel->setText(Text);
    EmptyLabel->setVisible(!Text.isEmpty());
}

void TExamResultFrame::ExportExcelClick()
{
    SaveExcelAs(this, FExcelFile, FExport, FExportName);
}

bool TExamResultFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ExamTitle && FMyHint) {
        if (Event->type() == QEvent::Enter)
            FMyHint->ShowHint(ExamTitle);
        else if (Event->type() == QEvent::Leave)
            FMyHint->Hide();
    }
    // False lets the title process its enter and leave events as usual; the filter only watches.
    return false;
}
