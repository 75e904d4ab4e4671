/*
 * Builds the window that looks up one student's results, the row used in its result list, and a
 * small dialog for choosing what to do with selected group members. The constructors place the
 * controls at design coordinates and connect them; no data is loaded here. Clicks leave through
 * callbacks that the owner sets, while the widgets handle their own small rules: dates that adjust
 * each other, a study type that follows the chosen search, and a confirm button that needs a
 * choice. After filling the result list the owner has to call SetRowCount, or the rows lie outside
 * the scrolled area.
 */
#include "MemberDetailsUnit.h"

#include "ClassPageCore.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

QLabel* Heading(const char* Text, QWidget* Parent, const QRect& Rect)
{
    // The text goes through fromUtf8 because it comes as a plain char pointer. Right alignment
    // puts its end next to the control it names.
    QLabel* l = MakeLabel(QString(), QString::fromUtf8(Text), Parent, Rect, 14);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPushButton* Action(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* b = MakeButton(Name, Text, Parent, Rect, 15);
    // A dynamic property like this can be matched by a style sheet selector, which sets these
    // buttons apart from plain ones.
    b->setProperty("Action", true);
    return b;
}

} // namespace

TMemberDetailsFrame::TMemberDetailsFrame(QWidget* Parent) : QWidget(Parent)
{
    // A subclass of QWidget does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("Dialog", true);
    setStyleSheet(QLatin1String(ClassPageStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});

    Heading("班级", this, {10, 14, 60, 26});
    ClassName = MakeLabel(QStringLiteral("ClassName"), QString(), this, {80, 14, 200, 26}, 14);
    Heading("姓名", this, {290, 14, 60, 26});
    StudentsCombo = new QComboBox(this);
    StudentsCombo->setObjectName(QStringLiteral("StudentsCombo"));
    SetDesignRect(StudentsCombo, {360, 14, 160, 26});
    SetDesignFont(StudentsCombo, 13);
    Heading("查询对象", this, {10, 50, 60, 26});
    // Both radio buttons have the same parent, so Qt unticks one when the other is ticked; no
    // button group is needed.
    SearchScore = new QRadioButton(QStringLiteral("成绩查询"), this);
    SearchScore->setObjectName(QStringLiteral("SearchScore"));
    SetDesignRect(SearchScore, {80, 50, 100, 26});
    SearchCurve = new QRadioButton(QStringLiteral("成绩曲线"), this);
    SearchCurve->setObjectName(QStringLiteral("SearchCurve"));
    SetDesignRect(SearchCurve, {184, 50, 100, 26});
    // The page's own size: a radio button takes no font from the sheet.
    SetDesignFont(SearchScore, 13);
    SetDesignFont(SearchCurve, 13);
    // Ticked before the toggled signal is connected below, so that handler does not run now. The
    // study type box is enabled by default, which already fits this choice.
    SearchScore->setChecked(true);
    Heading("学习类型", this, {290, 50, 60, 26});
    StudyTypeCombo = new QComboBox(this);
    StudyTypeCombo->setObjectName(QStringLiteral("StudyTypeCombo"));
    SetDesignRect(StudyTypeCombo, {360, 50, 160, 26});
    SetDesignFont(StudyTypeCombo, 13);
    Heading("查询时间范围", this, {10, 86, 90, 26});
    StartDate = MakeDateEdit(QStringLiteral("StartDate"), this, {106, 86, 140, 26});
    MakeLabel(QString(), QStringLiteral("至"), this, {250, 86, 30, 26}, 14)->setAlignment(Qt::AlignCenter);
    EndDate = MakeDateEdit(QStringLiteral("EndDate"), this, {284, 86, 140, 26});
    SearchButton = Action(QStringLiteral("SearchButton"), QStringLiteral("查询"), this, {440, 85, 90, 28});
    MakeLabel(QString(), QStringLiteral("详情"), this, {10, 124, 60, 22}, 14);

    ListRect = MakePanel(QStringLiteral("ListRect"), this, {10, 150, 780, 400});
    ListRect->setAttribute(Qt::WA_StyledBackground);
    ListRect->setProperty("TabBackground", true);
    // Positions are relative to ListRect, not to the window.
    ListRectTopRect = MakePanel(QStringLiteral("ListRectTopRect"), ListRect, {5, 4, 750, 22});
    ListRectTopRect->setAttribute(Qt::WA_StyledBackground);
    ListRectTopRect->setProperty("Heading", true);
    // The columns join without gaps and fill the bar: 580 + 170 = 750. TStudentDetailsFrame
    // repeats the same positions and widths for its labels, so change both together or the
    // headings no longer stand over their columns.
    const struct
    {
        const char* Text;
        int X, Width;
    } columns[] = {{"课本", 0, 220}, {"课程", 220, 260}, {"成绩", 480, 100}, {"学习时间", 580, 170}};
    for (const auto& c : columns)
        MakeLabel(QString(), QString::fromUtf8(c.Text), ListRectTopRect, {c.X, 0, c.Width, 22}, 14)
            ->setAlignment(Qt::AlignCenter);
    // The headings start hidden, as the list has no rows yet.
    ListRectTopRect->hide();
    ItemsListBox = new QScrollArea(ListRect);
    ItemsListBox->setObjectName(QStringLiteral("ItemsListBox"));
    ItemsListBox->setFrameShape(QFrame::NoFrame);
    // No sideways scrolling is needed: the content is 752 wide in an area of 770, which leaves 18
    // for the vertical bar.
    ItemsListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(ItemsListBox, {5, 30, 770, 364});
    // Lets the background of ListRect show through behind the rows.
    ItemsListBox->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget takes ownership. The scroll area does not resize its
    // content by default, so the height set here, 0 for no rows, holds until SetRowCount changes
    // it.
    FItems = new QWidget;
    FItems->setObjectName(QStringLiteral("ItemsContent"));
    ItemsListBox->setWidget(FItems);
    SetDesignRect(FItems, {0, 0, 752, 0});

    CloseButton = Action(QStringLiteral("CloseButton"), QStringLiteral("关闭"), this, {690, 560, 100, 30});
    SetFamilyAll(this, TeacherFontFamily());

    // The callback is tested at the click, so it may be set after construction or left unset.
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        if (FCloseClick)
            FCloseClick();
    });
    connect(SearchButton, &QPushButton::clicked, this, [this] {
        if (FSearchClick)
            FSearchClick();
    });
    // A combo box reports index -1 when it is emptied; the study type chosen last is then kept.
    // The first item added to the empty box selects itself and arrives here as index 0.
    connect(StudyTypeCombo, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index >= 0)
            FStudyType = StudyTypeOf(Index);
    });
    // The study type can be chosen for the score search only; ticking the curve search greys the
    // box out.
    connect(SearchScore, &QRadioButton::toggled, this, [this](bool On) { StudyTypeCombo->setEnabled(On); });
    // The date just changed stays and the other one gives way. Setting the other date fires its
    // own dateChanged, and without FDating that handler would run in turn and could move this date
    // again.
    connect(StartDate, &QDateEdit::dateChanged, this, [this](QDate Day) {
        if (FDating)
            return;
        FDating = true;
        EndDate->setDate(StartDateChanged({StartDate->date(), EndDate->date()}, Day).End);
        FDating = false;
    });
    // The mirror of the handler above: here the start date gives way to the new end date.
    connect(EndDate, &QDateEdit::dateChanged, this, [this](QDate Day) {
        if (FDating)
            return;
        FDating = true;
        StartDate->setDate(EndDateChanged({StartDate->date(), EndDate->date()}, Day).Start);
        FDating = false;
    });
}

void TMemberDetailsFrame::SetRowCount(int Rows)
{
    // The content is as high as all rows together, which gives the scroll bar its range; a
    // negative count is taken as 0. The rows themselves are not created here.
    SetDesignRect(FItems, {0, 0, 752, std::max(Rows, 0) * TStudentDetailsFrame::DesignSize().height()});
}

TStudentDetailsFrame::TStudentDetailsFrame(QWidget* Parent) : TListRow(Parent, DesignSize())
{
    // The numbers are each label's left edge, width and font size, under the headings of book,
    // course, score and study time.
    Label1 = RowLabel(QStringLiteral("Label1"), 0, 220, 12);
    Label2 = RowLabel(QStringLiteral("Label2"), 220, 260, 12);
    Label3 = RowLabel(QStringLiteral("Label3"), 480, 100, 12);
    Label4 = RowLabel(QStringLiteral("Label4"), 580, 170, 12);
    AddHintLabel(Label1);
    AddHintLabel(Label2);
    // Runs after the base class's constructor, so it replaces any cursor set there.
    setCursor(Qt::ArrowCursor);
}

// Holds two sets of the same two options: radio buttons, of which one can be chosen, and check
// boxes, which can be ticked together. The radio buttons are the set visible at the start.
TEditGroupMembersFrame::TEditGroupMembersFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setProperty("Dialog", true);
    setStyleSheet(QLatin1String(ClassPageStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    Heading = MakeLabel(QStringLiteral("Heading"), QStringLiteral("请选择对所选学生要做的操作"), this, {20, 20, 312, 28}, 16);
    Heading->setAlignment(Qt::AlignCenter);
    ResetPasswordRadio = new QRadioButton(QStringLiteral("重置密码"), this);
    ResetPasswordRadio->setObjectName(QStringLiteral("ResetPasswordRadio"));
    RemoveGroupRadio = new QRadioButton(QStringLiteral("移出小组"), this);
    RemoveGroupRadio->setObjectName(QStringLiteral("RemoveGroupRadio"));
    // Both start unticked; choosing one unticks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(ResetPasswordRadio);
    group->addButton(RemoveGroupRadio);
    ResetPasswordCheck = new QCheckBox(QStringLiteral("重置密码"), this);
    ResetPasswordCheck->setObjectName(QStringLiteral("ResetPasswordCheck"));
    RemoveGroupCheck = new QCheckBox(QStringLiteral("移出小组"), this);
    RemoveGroupCheck->setObjectName(QStringLiteral("RemoveGroupCheck"));
    SetDesignRect(ResetPasswordRadio, {70, 80, 110, 30});
    SetDesignRect(RemoveGroupRadio, {190, 80, 110, 30});
    SetDesignRect(ResetPasswordCheck, {120, 80, 120, 30});
    SetDesignRect(RemoveGroupCheck, {120, 120, 120, 30});
    for (QWidget* w : std::initializer_list<QWidget*>{ResetPasswordRadio, RemoveGroupRadio, ResetPasswordCheck, RemoveGroupCheck})
        SetDesignFont(w, 15);
    // The two sets share the same space: the first check box spans x 120 to 240 and would cover
    // parts of both radio buttons, at 70 to 180 and 190 to 300. One set must be hidden while the
    // other shows.
    ResetPasswordCheck->hide();
    RemoveGroupCheck->hide();
    ConfirmButton = Action(QStringLiteral("ConfirmButton"), QStringLiteral("确定"), this, {60, 180, 100, 32});
    CancelButton = Action(QStringLiteral("CancelButton"), QStringLiteral("取消"), this, {192, 180, 100, 32});
    // Nothing is ticked yet, so there is nothing to confirm; Checked enables the button.
    ConfirmButton->setEnabled(false);
    SetFamilyAll(this, TeacherFontFamily());

    // The toggled signal also fires when code changes a tick, so the confirm button follows those
    // changes as well as clicks.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ResetPasswordRadio, RemoveGroupRadio,
                                                                      ResetPasswordCheck, RemoveGroupCheck})
        connect(b, &QAbstractButton::toggled, this, &TEditGroupMembersFrame::Checked);
    // The frame passes itself along, so the handler knows which dialog was confirmed.
    connect(ConfirmButton, &QPushButton::clicked, this, [this] {
        if (FConfirmClick)
            FConfirmClick(this);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (FCancelClick)
            FCancelClick(this);
    });
}

void TEditGroupMembersFrame::Checked()
{
    // One tick in either set is enough. Hidden buttons count too, so a tick left in the hidden set
    // keeps the button enabled.
    ConfirmButton->setEnabled(ResetPasswordRadio->isChecked() || RemoveGroupRadio->isChecked()
                              || ResetPasswordCheck->isChecked() || RemoveGroupCheck->isChecked());
}
