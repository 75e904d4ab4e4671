/*
 * Builds the class page in fixed design coordinates and passes its clicks on. A tab button leads
 * to SelectPanel, which shows one tab's widgets, hides the rest and then calls the owner's panel
 * event; the other buttons call whichever event the owner has set, if it has set one. The two row
 * classes place their labels at the column offsets used by the headings above them, so a column
 * moved in one place must be moved in the other.
 */
#include "ManageGroupUnit.h"

#include "ClassPageCore.h"
#include "Clock.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// One column label of a heading bar; X counts from the bar's left edge, and Text is read as UTF-8.
struct THeading
{
    const char* Text;
    int X, Width;
};

// A heading bar over a list, its labels at the columns of the rows below it.
QWidget* MakeHeading(const QString& Name, QWidget* Parent, const QRect& Rect, std::initializer_list<THeading> Columns)
{
    QWidget* bar = MakePanel(Name, Parent, Rect);
    // A plain QWidget paints a style sheet's background reliably only with this attribute.
    bar->setAttribute(Qt::WA_StyledBackground);
    // A dynamic property, which a style sheet can match with a selector such as [Heading="true"].
    bar->setProperty("Heading", true);
    for (const THeading& h : Columns) {
        QLabel* l = MakeLabel(QString(), QString::fromUtf8(h.Text), bar, {h.X, 0, h.Width, Rect.height()}, 14);
        l->setAlignment(Qt::AlignCenter);
    }
    return bar;
}

QWidget* MakeTabBackground(const QString& Name, QWidget* Parent)
{
    // The top, 42, is the lower edge of the tab buttons (10 + 32), so a tab and its background
    // touch. The bottom, 42 + 526 = 568, leaves room for the page bar at 572 and the member
    // buttons at 574.
    QWidget* w = MakePanel(Name, Parent, {5, 42, 835, 526});
    w->setAttribute(Qt::WA_StyledBackground);
    w->setProperty("TabBackground", true);
    return w;
}

QPushButton* MakeAction(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* b = MakeButton(Name, Text, Parent, Rect, 14);
    b->setProperty("Action", true);
    return b;
}

} // namespace

TManageGroupFrame::TManageGroupFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setProperty("PageRoot", true);
    setStyleSheet(QLatin1String(ClassPageStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});

    MembersListButton = MakeTabButton(QStringLiteral("MembersListButton"), QStringLiteral("成员列表"), this, {10, 10, 110, 32});
    ScoreCurveButton = MakeTabButton(QStringLiteral("ScoreCurveButton"), QStringLiteral("成绩曲线"), this, {124, 10, 110, 32});
    Top10Button = MakeTabButton(QStringLiteral("Top10Button"), QStringLiteral("学霸榜"), this, {238, 10, 110, 32});
    InfosButton = MakeTabButton(QStringLiteral("InfosButton"), QStringLiteral("信息设置"), this, {352, 10, 110, 32});

    // Members: 20 rows of 20 with 5 between them, from y 30 under the heading.
    MemberListBackground = MakeTabBackground(QStringLiteral("MemberListBackground"), this);
    // The columns repeat the offsets and widths in TGroupMemberFrame, and 805 is that row's width.
    MakeHeading(QStringLiteral("MemberListHeading"), MemberListBackground, {5, 4, 805, 22},
                {{"序号", 0, 60}, {"账号", 60, 300}, {"姓名", 360, 300}});
    // Covers the whole tab, heading included, so the y of a row counts from the tab's top and not
    // from below the heading.
    MemberListRect = MakePanel(QStringLiteral("MemberListRect"), MemberListBackground, {0, 0, 835, 526});
    // These two lie below the background, at y 574, and so are children of the page. Hiding the
    // member tab's background does not hide them, and SelectPanel has to do it by name.
    MemberDetails = MakeAction(QStringLiteral("MemberDetails"), QStringLiteral("详细情况"), this, {620, 574, 100, 28});
    ResetPassword = MakeAction(QStringLiteral("ResetPassword"), QStringLiteral("成员设置"), this, {730, 574, 100, 28});
    // Nothing in this class enables these buttons again; that is left to code that uses the public
    // pointers. The same holds for SearchButton.
    MemberDetails->setEnabled(false);
    ResetPassword->setEnabled(false);

    // The curve: the period above the chart's place.
    ScoreCurveBackground = MakeTabBackground(QStringLiteral("ScoreCurveBackground"), this);
    ScoreCurveRect = MakePanel(QStringLiteral("ScoreCurveRect"), ScoreCurveBackground, {0, 0, 835, 526});
    MakeLabel(QStringLiteral("StartDateLabel"), QStringLiteral("查询起始于"), ScoreCurveRect, {10, 12, 90, 26}, 14)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StartDate = MakeDateEdit(QStringLiteral("StartDate"), ScoreCurveRect, {106, 12, 140, 26});
    MakeLabel(QStringLiteral("EndDateLabel"), QStringLiteral("查询终止于"), ScoreCurveRect, {262, 12, 90, 26}, 14)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EndDate = MakeDateEdit(QStringLiteral("EndDate"), ScoreCurveRect, {358, 12, 140, 26});
    SearchButton = MakeAction(QStringLiteral("SearchButton"), QStringLiteral("查询"), ScoreCurveRect, {520, 11, 90, 28});
    SearchButton->setEnabled(false);

    // The ranking: 23 rows of 20 with 2 between them.
    Top10Background = MakeTabBackground(QStringLiteral("Top10Background"), this);
    Top10Rect = MakePanel(QStringLiteral("Top10Rect"), Top10Background, {0, 0, 835, 526});
    MakeHeading(QStringLiteral("Top10Heading"), Top10Rect, {5, 4, 805, 22},
                {{"序号", 0, 60}, {"账号", 60, 170}, {"姓名", 230, 150}, {"平均分", 380, 120},
                 {"用户等级", 500, 120}, {"荣誉级别", 620, 185}});

    // The information form.
    InfosBackground = MakeTabBackground(QStringLiteral("InfosBackground"), this);
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("修改班级名称"), InfosBackground, {30, 24, 300, 26}, 15);
    ChangeClassName = MakeEdit(QStringLiteral("ChangeClassName"), InfosBackground, {30, 56, 520, 32}, 14);
    ChangeClassName->setMaxLength(50);
    ChangeClassName->setPlaceholderText(QStringLiteral("最多输入50个字符"));
    MakeLabel(QStringLiteral("SummaryLabel"), QStringLiteral("简介"), InfosBackground, {30, 104, 300, 26}, 15);
    ClassSummary = MakeMemo(QStringLiteral("ClassSummary"), InfosBackground, {30, 136, 520, 200}, 300);
    ClassSummaryNote = MakeMemoNote(QStringLiteral("ClassSummaryNote"), QStringLiteral("最多输入300个字符"), ClassSummary);
    ConfirmChangeInfos = MakeAction(QStringLiteral("ConfirmChangeInfos"), QStringLiteral("确定更改"), InfosBackground,
                                    {30, 356, 120, 32});

    // Shared by the member list and the ranking, hence a child of the page and not of either tab.
    PagePanel = MakePanel(QStringLiteral("PagePanel"), this, {250, 572, 300, 30});
    MemberListPre = MakeButton(QStringLiteral("MemberListPre"), QStringLiteral("上一页"), PagePanel, {0, 2, 70, 26}, 13);
    MemberListPage = MakeLabel(QStringLiteral("MemberListPage"), QStringLiteral("0/0"), PagePanel, {80, 2, 140, 26}, 14);
    MemberListPage->setAlignment(Qt::AlignCenter);
    MemberListNext = MakeButton(QStringLiteral("MemberListNext"), QStringLiteral("下一页"), PagePanel, {230, 2, 70, 26}, 13);
    MemberListPre->setProperty("Pager", true);
    MemberListNext->setProperty("Pager", true);
    // A child hidden explicitly stays hidden when its parent is shown, so SelectPanel showing
    // PagePanel brings up the page number without these two buttons.
    MemberListPre->hide();
    MemberListNext->hide();
    SetFontStr(TeacherFontFamily());

    // Calling an empty std::function throws, so an event the owner has not set is skipped. The
    // lambdas below read the member at the time of the click, which lets the owner set or replace
    // an event after construction.
    auto raise = [](const TEvent& E) {
        if (E)
            E();
    };
    connect(MembersListButton, &QPushButton::clicked, this, [this] { SelectPanel(1); });
    connect(ScoreCurveButton, &QPushButton::clicked, this, [this] { SelectPanel(2); });
    connect(Top10Button, &QPushButton::clicked, this, [this] { SelectPanel(3); });
    connect(InfosButton, &QPushButton::clicked, this, [this] { SelectPanel(4); });
    connect(MemberListNext, &QPushButton::clicked, this, [this, raise] { raise(FNextPageClick); });
    connect(MemberListPre, &QPushButton::clicked, this, [this, raise] { raise(FPrePageClick); });
    connect(MemberDetails, &QPushButton::clicked, this, [this, raise] { raise(FMemberDetailsClick); });
    connect(ResetPassword, &QPushButton::clicked, this, [this, raise] { raise(FResetPasswordClicked); });
    connect(SearchButton, &QPushButton::clicked, this, [this, raise] { raise(FScoreCurveClicked); });
    connect(ConfirmChangeInfos, &QPushButton::clicked, this, [this, raise] { raise(FChangeClassInfoClick); });
    // A name of blanks alone disables the button. Trimming serves this test only; the text in the
    // box stays as typed.
    connect(ChangeClassName, &QLineEdit::textChanged, this,
            [this](const QString& Text) { ConfirmChangeInfos->setEnabled(!Text.trimmed().isEmpty()); });
    connect(ClassSummary, &QPlainTextEdit::textChanged, this, [this] { UpdateMemoNote(ClassSummary, ClassSummaryNote); });
    // The date pair rule: one date moved past the other takes it along.
    connect(StartDate, &QDateEdit::dateChanged, this, [this](QDate Day) {
        // Moving the other date emits its own dateChanged, which would run the opposite rule on a
        // pair still being changed; FDating stops that.
        if (FDating)
            return;
        FDating = true;
        // Only End is taken from the result, because StartDate already holds the new day when this
        // signal arrives.
        EndDate->setDate(StartDateChanged({StartDate->date(), EndDate->date()}, Day).End);
        FDating = false;
    });
    connect(EndDate, &QDateEdit::dateChanged, this, [this](QDate Day) {
        if (FDating)
            return;
        FDating = true;
        StartDate->setDate(EndDateChanged({StartDate->date(), EndDate->date()}, Day).Start);
        FDating = false;
    });
    // Comes last because SelectPanel touches widgets of every tab. No panel event is set yet, so
    // the owner is not told of this first selection.
    SelectPanel(1);
}

// Panel must be from 1 to 4, as Panel - 1 indexes the tab buttons. Selecting the tab already shown
// runs all the steps again, the event included.
void TManageGroupFrame::SelectPanel(int Panel)
{
    FSelectedPanel = Panel;
    QPushButton* tabs[] = {MembersListButton, ScoreCurveButton, Top10Button, InfosButton};
    LatchTab(tabs[Panel - 1], {MembersListButton, ScoreCurveButton, Top10Button, InfosButton});
    MemberListBackground->setVisible(Panel == 1);
    ScoreCurveBackground->setVisible(Panel == 2);
    Top10Background->setVisible(Panel == 3);
    InfosBackground->setVisible(Panel == 4);
    MemberDetails->setVisible(Panel == 1);
    ResetPassword->setVisible(Panel == 1);
    // The page bar sits under the member rows, a little lower under the ranking.
    PagePanel->setVisible(Panel == 1 || Panel == 3);
    SetDesignRect(PagePanel, {250, Panel == 3 ? 582 : 572, 300, 30});
    // Each selection of the curve tab sets the period to the 365 days up to today, replacing dates
    // picked earlier. FDating keeps the pair rule out while both dates are set, and today is read
    // once so that both ends rest on the same day.
    if (Panel == 2) {
        FDating = true;
        const QDate today = TClock::Today();
        StartDate->setDate(today.addDays(-365));
        EndDate->setDate(today);
        FDating = false;
    }
    // Raised last, so the owner's handler finds SelectedPanel, the visible widgets and the dates
    // already settled. Calls from code raise it just as clicks do.
    if (FPanelClicked)
        FPanelClicked();
}

// Type 2 gets the wording for a group, any other value the wording for a class.
void TManageGroupFrame::SetInfoHeading(int ClassType)
{
    Label1->setText(ClassType == 2 ? QStringLiteral("修改小组名称") : QStringLiteral("修改班级名称"));
}

// The constructor has already applied TeacherFontFamily this way; a later call replaces that
// family.
void TManageGroupFrame::SetFontStr(const QString& Family)
{
    SetFamilyAll(this, Family);
}

TGroupMemberFrame::TGroupMemberFrame(QWidget* Parent) : TListRow(Parent, DesignSize())
{
    Label1 = RowLabel(QStringLiteral("Label1"), 0, 60);
    Label2 = RowLabel(QStringLiteral("Label2"), 60, 300);
    Label3 = RowLabel(QStringLiteral("Label3"), 360, 300);
    // The mark is toggled before the event, so the handler reads the new state from Selected().
    // The row changes only itself; a rule that spans rows, such as a single choice, is up to the
    // handler.
    Clicked = [this] {
        SetSelected(!FSelected);
        if (FItemClicked)
            FItemClicked(this);
    };
}

void TGroupMemberFrame::SetOrder(int Order)
{
    Label1->setText(QString::number(Order));
}

// The number is kept only as the label's text and parsed back here; a text that is no number gives
// 0.
int TGroupMemberFrame::GetOrder() const
{
    return Label1->text().toInt();
}

void TGroupMemberFrame::SetAccountName(const QString& Text)
{
    Label2->setText(Text);
}

QString TGroupMemberFrame::GetAccountName() const
{
    return Label2->text();
}

void TGroupMemberFrame::SetTrueName(const QString& Text)
{
    Label3->setText(Text);
}

QString TGroupMemberFrame::GetTrueName() const
{
    return Label3->text();
}

// Does not raise the item event, so a handler may call it on any row without being called again.
void TGroupMemberFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    SetMarked(Selected);
}

// The columns are those of Top10Heading and end at 620 + 185 = 805, the row's full width.
TTop10ItemFrame::TTop10ItemFrame(QWidget* Parent) : TListRow(Parent, DesignSize())
{
    No = RowLabel(QStringLiteral("No"), 0, 60);
    Account = RowLabel(QStringLiteral("Account"), 60, 170);
    StudentName = RowLabel(QStringLiteral("StudentName"), 230, 150);
    Score = RowLabel(QStringLiteral("Score"), 380, 120);
    Level = RowLabel(QStringLiteral("Level"), 500, 120);
    Honor = RowLabel(QStringLiteral("Honor"), 620, 185);
    AddHintLabel(Account);
    AddHintLabel(StudentName);
    // No click handler is set for a ranking row, so it shows the plain arrow.
    setCursor(Qt::ArrowCursor);
}
