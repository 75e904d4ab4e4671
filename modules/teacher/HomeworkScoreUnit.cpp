/*
 * Builds the page where homework scores are queried and passes the user's actions on to handlers
 * stored as std::function members. The constructor lays everything out in design coordinates and
 * connects the signals; after that the holder reads the query kind, the period and the memo, and
 * pushes back lines, captions and page state. FQuiet is shared by the setters and the signal
 * handlers: while it is set, date and query changes made in code trigger no further work.
 */
#include "HomeworkScoreUnit.h"

#include "ClassPageKit.h"
#include "FileDialogs.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Appended after ClassPageStyle, so these rules win where selectors weigh the same. They match
// object names, so renaming either widget in the constructor loses its styling.
const char* const ScoreStyle = R"(
#SelectedBookNote { color: #B0B0B0; background: transparent; }
#BottomRect { background: #FFFFFF; border-top: 2px solid #FFA417; }
)";

// The captions over the rows, where the result rows put their columns.
struct TColumn
{
    const char* Caption;
    int X, Width;
};
// Each column starts where the one before it ends, for example 530 + 80 = 610, so a new width
// shifts every X to its right. The order counts too: the sixth entry becomes Label6, whose text
// SetWordCaption swaps.
const TColumn Columns[] = {{"序号", 0, 50},    {"账号", 50, 100},   {"姓名", 150, 100},     {"平均分", 250, 90},
                           {"最高分", 340, 90}, {"完成度", 430, 100}, {"学习次数", 530, 80}, {"完成时间", 610, 170}};

} // namespace

THomeworkScoreFrame::THomeworkScoreFrame(QWidget* Parent) : QWidget(Parent)
{
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("PageRoot", true);
    setStyleSheet(QLatin1String(ClassPageStyle) + QLatin1String(ScoreStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});

    auto Caption = [this](const char* Name, const char* Text, const QRect& R) {
        QLabel* L = MakeLabel(QLatin1String(Name), QString::fromUtf8(Text), this, R, 14);
        L->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return L;
    };
    Caption("Caption1", "查询对象", {10, 6, 88, 28});
    ClassCombo = new QComboBox(this);
    ClassCombo->setObjectName(QStringLiteral("ClassCombo"));
    ClassCombo->hide();
    Caption("Caption2", "查询方式", {330, 6, 88, 28});
    ByBook = new QRadioButton(QStringLiteral("按书本"), this);
    ByBook->setObjectName(QStringLiteral("ByBook"));
    ByUnit = new QRadioButton(QStringLiteral("按单元"), this);
    ByUnit->setObjectName(QStringLiteral("ByUnit"));
    ByLesson = new QRadioButton(QStringLiteral("按课程"), this);
    ByLesson->setObjectName(QStringLiteral("ByLesson"));
    FQueries = new QButtonGroup(this);
    // The buttons are 90 wide and 96 apart, so they start at 428, 524 and 620.
    int X = 428;
    for (QRadioButton* R : {ByBook, ByUnit, ByLesson}) {
        R->setFocusPolicy(Qt::NoFocus);
        R->setCursor(Qt::PointingHandCursor);
        SetDesign(R, {X, 6, 90, 28}, 13);
        X += 96;
        FQueries->addButton(R);
    }
    FQueries->setId(ByBook, sqBook);
    FQueries->setId(ByUnit, sqUnit);
    FQueries->setId(ByLesson, sqLesson);
    // Checked before idToggled is connected, so the initial choice raises no query change.
    ByBook->setChecked(true);
    Caption("Caption3", "查询课程", {10, 44, 88, 28});
    SelectedBook = new QPlainTextEdit(this);
    SelectedBook->setObjectName(QStringLiteral("SelectedBook"));
    SelectedBook->setReadOnly(true);
    SelectedBook->viewport()->setCursor(Qt::PointingHandCursor);
    SetDesign(SelectedBook, {104, 44, 520, 76}, 12);
    SelectedBookNote = MakeLabel(QStringLiteral("SelectedBookNote"), QStringLiteral("点击选择课程"), this,
                                 {114, 50, 380, 24}, 13);
    // The note lies over the memo; letting the mouse through means a click on it still reaches the
    // memo's viewport and opens the chooser.
    SelectedBookNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    Caption("Caption4", "作业期限", {10, 130, 88, 28});
    StartDate = MakeDateEdit(QStringLiteral("StartDate"), this, {104, 130, 140, 28});
    QLabel* To = MakeLabel(QStringLiteral("ToLabel"), QStringLiteral("至"), this, {248, 130, 24, 28}, 14);
    To->setAlignment(Qt::AlignCenter);
    EndDate = MakeDateEdit(QStringLiteral("EndDate"), this, {276, 130, 140, 28});
    ConfirmSearch = MakeButton(QStringLiteral("ConfirmSearch"), QStringLiteral("搜索"), this, {640, 88, 100, 32}, 16);
    ConfirmSearch->setProperty("Action", true);
    // Stays disabled until the holder of the public pointer enables it; no method of this class
    // does.
    ConfirmSearch->setEnabled(false);

    BottomRect = MakePanel(QStringLiteral("BottomRect"), this, {5, 172, 835, 414});
    BottomRect->setAttribute(Qt::WA_StyledBackground);
    QWidget* Heading = MakePanel(QStringLiteral("ScoreHeading"), BottomRect, {0, 2, 835, 24});
    Heading->setAttribute(Qt::WA_StyledBackground);
    Heading->setProperty("Heading", true);
    // Names the headings Label1 to Label8 in table order; the Label6 lookup below depends on this
    // count starting at 1.
    int n = 1;
    for (const TColumn& C : Columns) {
        QLabel* L = MakeLabel(QStringLiteral("Label") + QString::number(n++), QString::fromUtf8(C.Caption), Heading,
                              {C.X, 0, C.Width, 24}, 13);
        L->setAlignment(Qt::AlignCenter);
    }
    Label6 = Heading->findChild<QLabel*>(QStringLiteral("Label6"));
    RowsParent = BottomRect;
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), this, {250, 592, 70, 26}, 13);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), this, {330, 592, 140, 26}, 14);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), this, {480, 592, 70, 26}, 13);
    ExportExcel = MakeButton(QStringLiteral("ExportExcel"), QStringLiteral("导出Excel"), this, {730, 591, 100, 28}, 14);
    for (QPushButton* B : {ListPre, ListNext, ExportExcel}) {
        B->setProperty("Pager", true);
        B->hide();
    }
    SetFamilyAll(this, TeacherFontFamily());

    // Mouse events of a scroll area arrive at its viewport, so a filter on the memo itself would
    // miss the clicks.
    SelectedBook->viewport()->installEventFilter(this);
    // Calling an empty std::function throws, so unset events are skipped. The lambdas below read
    // the member at click time, which lets handlers be set after construction.
    auto Raise = [](const TEvent& E) {
        if (E)
            E();
    };
    connect(ConfirmSearch, &QPushButton::clicked, this, [this, Raise] { Raise(FConfirm); });
    connect(ListPre, &QPushButton::clicked, this, [this, Raise] { Raise(FPre); });
    connect(ListNext, &QPushButton::clicked, this, [this, Raise] { Raise(FNext); });
    connect(ExportExcel, &QPushButton::clicked, this, &THomeworkScoreFrame::ExportExcelClick);
    // Switching the choice toggles two buttons, the old one off and the new one on; testing
    // Checked raises the event once.
    connect(FQueries, &QButtonGroup::idToggled, this, [this, Raise](int, bool Checked) {
        if (Checked && !FQuiet)
            Raise(FQueryChange);
    });
    connect(StartDate, &QDateEdit::dateChanged, this, [this] { DateChanged(true); });
    connect(EndDate, &QDateEdit::dateChanged, this, [this] { DateChanged(false); });
}

// checkedId gives -1 when nothing is checked; that case counts as a query by book.
TScoreQuery THomeworkScoreFrame::Query() const
{
    const int Id = FQueries->checkedId();
    return Id < 0 ? sqBook : TScoreQuery(Id);
}

QDate THomeworkScoreFrame::Start() const
{
    return StartDate->date();
}

QDate THomeworkScoreFrame::End() const
{
    return EndDate->date();
}

// Without FQuiet the first setDate would run DateChanged against the old end date, before the new
// one is in place.
void THomeworkScoreFrame::SetDates(const QDate& Start, const QDate& End)
{
    FQuiet = true;
    StartDate->setDate(Start);
    EndDate->setDate(ScorePages::KeptEnd(Start, End));
    FQuiet = false;
}

void THomeworkScoreFrame::DateChanged(bool)
{
    if (FQuiet)
        return;
    // Whichever end moved, the period never ends before it starts.
    if (EndDate->date() < StartDate->date()) {
        // setDate emits dateChanged again, and the flag stops that second round. Only the end is
        // ever moved: with a start of 20 May, an end of 12 May becomes 20 May.
        FQuiet = true;
        EndDate->setDate(StartDate->date());
        FQuiet = false;
    }
}

void THomeworkScoreFrame::SetSelectedLines(const QStringList& Lines)
{
    SelectedBook->setPlainText(Lines.join(QLatin1Char('\n')));
    SelectedBookNote->setVisible(Lines.isEmpty());
}

// Trimmed first, so a memo holding nothing but spaces or line breaks counts as no selection.
bool THomeworkScoreFrame::HasSelectedLines() const
{
    return !SelectedBook->toPlainText().trimmed().isEmpty();
}

// Touches only the page bar; ExportExcel starts hidden as well and is shown separately through its
// pointer.
void THomeworkScoreFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    ListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

void THomeworkScoreFrame::SetWordCaption(bool Words)
{
    Label6->setText(Words ? QStringLiteral("单词完成量") : QStringLiteral("完成度"));
}

void THomeworkScoreFrame::SetButtonSize(int Size)
{
    SetDesignFont(ConfirmSearch, Size);
}

void THomeworkScoreFrame::SetFontSize(int Size)
{
    for (QWidget* W : std::initializer_list<QWidget*>{SelectedBook, SelectedBookNote, StartDate, EndDate})
        SetDesignFont(W, Size);
}

// Acts on the release of the left button and consumes it, even when no book handler is set. All
// other events go on to the viewport.
bool THomeworkScoreFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == SelectedBook->viewport() && Event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && SelectedBook->isEnabled()) {
        if (FBook)
            FBook();
        return true;
    }
    return false;
}

void THomeworkScoreFrame::ExportExcelClick()
{
    SaveExcelAs(this, FExcelFile, FExport, FExportName);
}
