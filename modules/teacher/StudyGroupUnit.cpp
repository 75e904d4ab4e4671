/*
 * Builds the study group page as four tab panels lying in the same place, plus the two row widgets
 * its owner puts into the lists. The constructor creates the widgets at design size, connects
 * their signals and opens tab 1; from then on SelectPanel does the switching between panels. User
 * actions end in std::function events set by the owner, while the page itself looks after button
 * states, notes and the selected tab. FFilling in the page and FQuiet in the student row mark
 * changes made by code, so that these are not reported as choices of the user.
 */
#include "StudyGroupUnit.h"

#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>

namespace {

// The four panels share this rectangle, so only one may be visible at a time. It starts at y 42,
// where the tab buttons end (10 + 32), and ends at y 568, which leaves the strip below it for the
// page bar and the apply button.
QWidget* TabBackground(const QString& Name, QWidget* Parent)
{
    QWidget* w = MakePanel(Name, Parent, {5, 42, 835, 526});
    w->setAttribute(Qt::WA_StyledBackground);
    w->setProperty("TabBackground", true);
    return w;
}

// Headings get an empty object name, so they cannot be found or styled by name. Text must be
// UTF-8.
QLabel* Heading(const char* Text, QWidget* Parent, const QRect& Rect)
{
    return MakeLabel(QString(), QString::fromUtf8(Text), Parent, Rect, 15);
}

QPushButton* Action(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* b = MakeButton(Name, Text, Parent, Rect, 14);
    b->setProperty("Action", true);
    return b;
}

QComboBox* Combo(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* c = new QComboBox(Parent);
    c->setObjectName(Name);
    SetDesignRect(c, Rect);
    SetDesignFont(c, 14);
    return c;
}

// Enter in the quick search runs the search.
class TEnterFilter : public QObject
{
public:
    // The parent owns the filter through QObject, so nobody has to delete it.
    TEnterFilter(QObject* Parent, std::function<void()> Enter) : QObject(Parent), FEnter(std::move(Enter)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Both the main key (Key_Return) and the keypad key (Key_Enter) count. Returning true eats
        // the key press, so the edit does not handle it as well; without a handler the key takes
        // the normal path.
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FEnter) {
                FEnter();
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FEnter;
};

} // namespace

TStudyGroupFrame::TStudyGroupFrame(QWidget* Parent) : QWidget(Parent)
{
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("PageRoot", true);
    setStyleSheet(QLatin1String(ClassPageStyle));
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    CreateStudyGroupButton =
        MakeTabButton(QStringLiteral("CreateStudyGroupButton"), QStringLiteral("建立学习小组"), this, {10, 10, 130, 32});
    StudyGroupInfoButton =
        MakeTabButton(QStringLiteral("StudyGroupInfoButton"), QStringLiteral("设定基本资料"), this, {144, 10, 130, 32});
    ApplyForMemberButton =
        MakeTabButton(QStringLiteral("ApplyForMemberButton"), QStringLiteral("审核申请加入成员"), this, {278, 10, 160, 32});
    DeleteStudyGroupButton =
        MakeTabButton(QStringLiteral("DeleteStudyGroupButton"), QStringLiteral("解散学习小组"), this, {442, 10, 130, 32});

    // Create.
    CreateStudyGroupBackground = TabBackground(QStringLiteral("CreateStudyGroupBackground"), this);
    Heading("学习小组名称", CreateStudyGroupBackground, {30, 24, 300, 26});
    NewGroupName = MakeEdit(QStringLiteral("NewGroupName"), CreateStudyGroupBackground, {30, 56, 520, 32}, 14);
    // The limit and the number in the placeholder text state the same rule and must be changed
    // together, here and for ChangeGroupName.
    NewGroupName->setMaxLength(50);
    NewGroupName->setPlaceholderText(QStringLiteral("最多输入50个字符"));
    Heading("学习小组简介", CreateStudyGroupBackground, {30, 104, 300, 26});
    NewGroupNote = MakeMemo(QStringLiteral("NewGroupNote"), CreateStudyGroupBackground, {30, 136, 520, 200}, 300);
    NewGroupNoteNote = MakeMemoNote(QStringLiteral("NewGroupNoteNote"), QStringLiteral("最多输入300个字符"), NewGroupNote);
    ConfirmCreate = Action(QStringLiteral("ConfirmCreate"), QStringLiteral("确定创建"), CreateStudyGroupBackground,
                           {30, 356, 120, 32});
    // The name starts empty, so the button starts disabled; the textChanged handler of
    // NewGroupName switches it from then on.
    ConfirmCreate->setEnabled(false);

    // The selection panel: on the module's cover while it is open.
    SelectMember = MakePanel(QStringLiteral("SelectMember"), this, {222, 60, 400, 520});
    SelectMember->setAttribute(Qt::WA_StyledBackground);
    SelectMember->setProperty("Dialog", true);
    // The panel carries the page's style sheet itself, because under another parent it would no
    // longer inherit the one set on the page.
    SelectMember->setStyleSheet(QLatin1String(ClassPageStyle));
    MakeLabel(QStringLiteral("SelectMemberTitle"), QStringLiteral("选择加入小组的学生"), SelectMember, {16, 10, 300, 28}, 16);
    CloseSelectMember = MakeButton(QStringLiteral("CloseSelectMember"), QStringLiteral("×"), SelectMember, {364, 10, 26, 26}, 18);
    FastSearch = MakeEdit(QStringLiteral("FastSearch"), SelectMember, {16, 44, 368, 28}, 12);
    FastSearch->setPlaceholderText(QStringLiteral("输入学生姓（名），按回车（Enter）键后可快速查找"));
    SelectMemberVertScrollBox = new QScrollArea(SelectMember);
    SelectMemberVertScrollBox->setObjectName(QStringLiteral("SelectMemberVertScrollBox"));
    SelectMemberVertScrollBox->setFrameShape(QFrame::NoFrame);
    SelectMemberVertScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(SelectMemberVertScrollBox, {16, 80, 368, 300});
    SelectMemberVertScrollBox->viewport()->setAutoFillBackground(false);
    FSelectContent = new QWidget;
    FSelectContent->setObjectName(QStringLiteral("SelectMemberContent"));
    // The scroll area takes ownership of the content widget here.
    SelectMemberVertScrollBox->setWidget(FSelectContent);
    // The width of 350 leaves 18 of the scroll box's 368 for the vertical bar, as sideways
    // scrolling is off. The height stays 0 until SetSelectHeight is called.
    SetDesignRect(FSelectContent, {0, 0, 350, 0});
    SelectedMemo = new QPlainTextEdit(SelectMember);
    SelectedMemo->setObjectName(QStringLiteral("SelectedMemo"));
    SelectedMemo->setReadOnly(true);
    SetDesignRect(SelectedMemo, {16, 388, 368, 80});
    SetDesignFont(SelectedMemo, 12);
    SelectedMemo->hide();
    CloseSelect = Action(QStringLiteral("CloseSelect"), QStringLiteral("取消"), SelectMember, {80, 478, 100, 30});
    ConfirmSelect = Action(QStringLiteral("ConfirmSelect"), QStringLiteral("确定"), SelectMember, {220, 478, 100, 30});
    SelectMember->hide();

    // Information.
    StudyGroupInfoBackground = TabBackground(QStringLiteral("StudyGroupInfoBackground"), this);
    Heading("选择学习小组", StudyGroupInfoBackground, {30, 24, 300, 26});
    ChangeGroupCombo = Combo(QStringLiteral("ChangeGroupCombo"), StudyGroupInfoBackground, {30, 56, 300, 30});
    Heading("学习小组名称", StudyGroupInfoBackground, {30, 100, 300, 26});
    ChangeGroupName = MakeEdit(QStringLiteral("ChangeGroupName"), StudyGroupInfoBackground, {30, 132, 520, 32}, 14);
    ChangeGroupName->setMaxLength(50);
    ChangeGroupName->setPlaceholderText(QStringLiteral("最多输入50个字符"));
    Heading("学习小组简介", StudyGroupInfoBackground, {30, 178, 300, 26});
    ChangeGroupSummary = MakeMemo(QStringLiteral("ChangeGroupSummary"), StudyGroupInfoBackground, {30, 210, 520, 180}, 300);
    ChangeGroupSummaryNote =
        MakeMemoNote(QStringLiteral("ChangeGroupSummaryNote"), QStringLiteral("最多输入300个字符"), ChangeGroupSummary);
    ConfirmChange = Action(QStringLiteral("ConfirmChange"), QStringLiteral("确定更改"), StudyGroupInfoBackground,
                           {30, 410, 120, 32});
    ConfirmChange->setEnabled(false);

    // Join requests: rows of 25 from y 60 under the heading.
    ApplyForMemberBackground = TabBackground(QStringLiteral("ApplyForMemberBackground"), this);
    ListRect = MakePanel(QStringLiteral("ListRect"), ApplyForMemberBackground, {0, 0, 835, 526});
    QWidget* heading = MakePanel(QStringLiteral("ApplyHeading"), ListRect, {5, 30, 815, 24});
    heading->setAttribute(Qt::WA_StyledBackground);
    heading->setProperty("Heading", true);
    // Each column starts where the one before ends: 0 + 60 = 60, 60 + 240 = 300, 300 + 220 = 520,
    // and 520 + 295 = 815 is the full heading width. TApplyForMemberItemFrame places its labels at
    // the same numbers, so a change here has to be made there too.
    const struct
    {
        const char* Text;
        int X, Width;
    } columns[] = {{"选择", 0, 60}, {"账号", 60, 240}, {"姓名", 300, 220}, {"申请加入的小组", 520, 295}};
    for (const auto& c : columns)
        MakeLabel(QString(), QString::fromUtf8(c.Text), heading, {c.X, 0, c.Width, 24}, 14)->setAlignment(Qt::AlignCenter);
    MakeLabel(QStringLiteral("ApplyTip"), QStringLiteral("勾选要加入小组的学生，点击“确定”通过申请"), ListRect,
              {5, 4, 600, 24}, 13);
    // The button is a child of the page and not of the tab's background, since y 574 lies below
    // the panel's end at 568. It therefore does not disappear with the panel, and SelectPanel has
    // to show and hide it separately.
    ConfirmApply = Action(QStringLiteral("ConfirmApply"), QStringLiteral("确定"), this, {730, 574, 100, 28});
    ConfirmApply->setEnabled(false);

    // Dissolve.
    DeleteStudyGroupBackground = TabBackground(QStringLiteral("DeleteStudyGroupBackground"), this);
    Heading("选择学习小组", DeleteStudyGroupBackground, {30, 24, 300, 26});
    DeleteClassCombo = Combo(QStringLiteral("DeleteClassCombo"), DeleteStudyGroupBackground, {30, 56, 300, 30});
    Heading("当前成员数", DeleteStudyGroupBackground, {360, 56, 100, 30});
    GroupMembers = MakeLabel(QStringLiteral("GroupMembers"), QStringLiteral("0 人"), DeleteStudyGroupBackground,
                             {460, 56, 120, 30}, 15);
    Heading("解散原因", DeleteStudyGroupBackground, {30, 100, 300, 26});
    DeleteReason = MakeMemo(QStringLiteral("DeleteReason"), DeleteStudyGroupBackground, {30, 132, 520, 180}, 300);
    DeleteReasonNote = MakeMemoNote(QStringLiteral("DeleteReasonNote"), QStringLiteral("最多输入300个字符"), DeleteReason);
    ConfirmDelete = Action(QStringLiteral("ConfirmDelete"), QStringLiteral("删除"), DeleteStudyGroupBackground,
                           {30, 332, 120, 32});
    // No handler in this class enables the button again; that is left to the owner, through the
    // public pointer.
    ConfirmDelete->setEnabled(false);

    PagePanel = MakePanel(QStringLiteral("PagePanel"), this, {250, 574, 300, 30});
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), PagePanel, {0, 2, 70, 26}, 13);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), PagePanel, {80, 2, 140, 26}, 14);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), PagePanel, {230, 2, 70, 26}, 13);
    ListPre->setProperty("Pager", true);
    ListNext->setProperty("Pager", true);
    // SelectPanel switches only the bar as a whole, so these two stay hidden until the owner shows
    // them.
    ListPre->hide();
    ListNext->hide();
    SetFamilyAll(this, TeacherFontFamily());

    // Events may be unset, so each is tested before the call. The connections below capture this
    // and read the event member when the signal arrives, which is why handlers set after
    // construction still work.
    auto raise = [](const TEvent& E) {
        if (E)
            E();
    };
    connect(CreateStudyGroupButton, &QPushButton::clicked, this, [this] { SelectPanel(1); });
    connect(StudyGroupInfoButton, &QPushButton::clicked, this, [this] { SelectPanel(2); });
    connect(ApplyForMemberButton, &QPushButton::clicked, this, [this] { SelectPanel(3); });
    connect(DeleteStudyGroupButton, &QPushButton::clicked, this, [this] { SelectPanel(4); });
    connect(ConfirmCreate, &QPushButton::clicked, this, [this, raise] { raise(FCreateClick); });
    connect(ConfirmChange, &QPushButton::clicked, this, [this, raise] { raise(FChangeClick); });
    connect(ConfirmApply, &QPushButton::clicked, this, [this, raise] { raise(FApplyClick); });
    connect(ConfirmDelete, &QPushButton::clicked, this, [this, raise] { raise(FDeleteClick); });
    connect(ListPre, &QPushButton::clicked, this, [this, raise] { raise(FApplyPreClick); });
    connect(ListNext, &QPushButton::clicked, this, [this, raise] { raise(FApplyNextClick); });
    connect(CloseSelect, &QPushButton::clicked, this, [this, raise] { raise(FSelectStudentCloseClick); });
    connect(CloseSelectMember, &QPushButton::clicked, this, [this, raise] { raise(FSelectStudentCloseClick); });
    connect(ConfirmSelect, &QPushButton::clicked, this, [this, raise] { raise(FSelectStudentConfirmClick); });
    FastSearch->installEventFilter(new TEnterFilter(this, [this, raise] { raise(FSearchStudentChange); }));
    // The owner's event runs before the button is updated, so a name that the owner fills in
    // during the event already counts. While FillGroups runs, both steps are skipped.
    connect(ChangeGroupCombo, &QComboBox::currentIndexChanged, this, [this, raise] {
        if (FFilling)
            return;
        raise(FChangeGroupComboChanged);
        UpdateChangeButton();
    });
    connect(DeleteClassCombo, &QComboBox::currentIndexChanged, this, [this, raise] {
        if (!FFilling)
            raise(FDeleteComboChange);
    });
    // Blanks alone do not count as a name: "   " trims to an empty text and keeps the button
    // disabled.
    connect(NewGroupName, &QLineEdit::textChanged, this,
            [this](const QString& Text) { ConfirmCreate->setEnabled(!Text.trimmed().isEmpty()); });
    connect(ChangeGroupName, &QLineEdit::textChanged, this, &TStudyGroupFrame::UpdateChangeButton);
    connect(ChangeGroupSummary, &QPlainTextEdit::textChanged, this, [this] {
        UpdateMemoNote(ChangeGroupSummary, ChangeGroupSummaryNote);
        UpdateChangeButton();
    });
    connect(NewGroupNote, &QPlainTextEdit::textChanged, this, [this] { UpdateMemoNote(NewGroupNote, NewGroupNoteNote); });
    // The reason's note goes with the first key and does not come back.
    connect(DeleteReason, &QPlainTextEdit::textChanged, this, [this] { DeleteReasonNote->hide(); });
    // Comes last because it touches widgets of all four tabs. FPanelClicked is still empty at this
    // point, so the owner gets no event for the first tab.
    SelectPanel(1);
}

// Panel must be 1 to 4, because Panel - 1 indexes the tab array: 3 gives tabs[2],
// ApplyForMemberButton. The event at the end is raised for calls from code, InitSelected included,
// and also when the tab already open is chosen again.
void TStudyGroupFrame::SelectPanel(int Panel)
{
    FSelectedPanel = Panel;
    QPushButton* tabs[] = {CreateStudyGroupButton, StudyGroupInfoButton, ApplyForMemberButton, DeleteStudyGroupButton};
    LatchTab(tabs[Panel - 1], {CreateStudyGroupButton, StudyGroupInfoButton, ApplyForMemberButton, DeleteStudyGroupButton});
    CreateStudyGroupBackground->setVisible(Panel == 1);
    StudyGroupInfoBackground->setVisible(Panel == 2);
    ApplyForMemberBackground->setVisible(Panel == 3);
    DeleteStudyGroupBackground->setVisible(Panel == 4);
    // The page bar and the apply button lie outside the tab backgrounds and belong to the join
    // requests alone.
    PagePanel->setVisible(Panel == 3);
    ConfirmApply->setVisible(Panel == 3);
    // Entering the create tab closes a selection panel left open and derives the button's state
    // from the name again, whatever state it was left in.
    if (Panel == 1) {
        SelectMember->hide();
        ConfirmCreate->setEnabled(!NewGroupName->text().trimmed().isEmpty());
    }
    // Each entry into the requests tab starts with the button disabled; the owner enables it once
    // there is something to confirm.
    if (Panel == 3)
        ConfirmApply->setEnabled(false);
    // Raised after all the switching, so the handler sees the new SelectedPanel() and may change
    // the states set above.
    if (FPanelClicked)
        FPanelClicked();
}

// Height is in design units. Rows are 30 high, so 12 rows need 360, of which the 300 high box
// shows ten at a time. A negative height is taken as 0.
void TStudyGroupFrame::SetSelectHeight(int Height)
{
    SetDesignRect(FSelectContent, {0, 0, 350, std::max(Height, 0)});
}

// Reads back the text that FillGroups stored: an entry with the data "42" gives 42. Nothing chosen
// gives 0, and so does data that is not a number, since toLongLong returns 0 when it fails.
qint64 TStudyGroupFrame::ChosenId(const QComboBox* Combo)
{
    return Combo->currentIndex() < 0 ? 0 : Combo->currentData().toString().toLongLong();
}

// Needs a chosen group and a name that is not blank; the introduction may be empty.
void TStudyGroupFrame::UpdateChangeButton()
{
    ConfirmChange->setEnabled(ChangeGroupCombo->currentIndex() >= 0 && !ChangeGroupName->text().trimmed().isEmpty());
}

// Clearing, adding the first entry and resetting the index can each emit currentIndexChanged.
// FFilling makes the combo handlers ignore these, so it must stay set until the last of them.
void TStudyGroupFrame::FillGroups(QComboBox* Combo, const QList<QPair<QString, qint64>>& Groups)
{
    FFilling = true;
    Combo->clear();
    // Each entry carries its group's id as text, the tag the page reads back.
    for (const auto& [name, id] : Groups)
        Combo->addItem(name, QString::number(id));
    // Adding to an empty combo selects its first entry, so the choice has to be taken back
    // afterwards.
    Combo->setCurrentIndex(-1);
    FFilling = false;
}

TSelectStudentItemFrame::TSelectStudentItemFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    // Created before the box and the name, so it lies beneath them and colours the row without
    // covering them. It lets mouse events through, so the highlight never takes a click.
    MouseOvering = MakePanel(QStringLiteral("MouseOvering"), this, {0, 0, 300, 30});
    MouseOvering->setAutoFillBackground(true);
    QPalette p = MouseOvering->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xE2));
    MouseOvering->setPalette(p);
    MouseOvering->setAttribute(Qt::WA_TransparentForMouseEvents);
    MouseOvering->hide();
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    SetDesignRect(CheckBox, {8, 5, 20, 20});
    StudentName = MakeLabel(QStringLiteral("StudentName"), QString(), this, {32, 0, 260, 30}, 14);
    StudentName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->hide();
    connect(CheckBox, &QCheckBox::toggled, this, [this] {
        if (!FQuiet && FCheckChange)
            FCheckChange(this);
    });
    // Only switching on is reported, so a move from one radio button to another does not raise the
    // event for the one that goes off.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool On) {
        if (On && !FQuiet && FCheckChange)
            FCheckChange(this);
    });
}

// Turns the row into a class heading for good, as nothing sets FHeader back. StudentID() stays 0
// unless SetStudent is called.
void TSelectStudentItemFrame::SetHeader(const QString& ClassName)
{
    FHeader = true;
    CheckBox->hide();
    StudentName->setText(ClassName);
    SetDesignRect(StudentName, {4, 0, 290, 30});
    SetDesignFont(StudentName, 15);
    QFont f = StudentName->font();
    f.setBold(true);
    StudentName->setFont(f);
    // A disabled widget gets no mouse clicks, which makes the heading unclickable.
    setEnabled(false);
}

void TSelectStudentItemFrame::SetStudent(const QString& Name, qint64 Id)
{
    StudentName->setText(Name);
    FStudentID = Id;
}

// The toggled signal is still emitted; FQuiet only keeps this row's handlers from calling
// FCheckChange.
void TSelectStudentItemFrame::SetCheckedQuietly(bool Checked)
{
    FQuiet = true;
    CheckBox->setChecked(Checked);
    FQuiet = false;
}

// Headings get no highlight, as they cannot be chosen.
void TSelectStudentItemFrame::enterEvent(QEnterEvent* Event)
{
    if (!FHeader)
        MouseOvering->show();
    QWidget::enterEvent(Event);
}

void TSelectStudentItemFrame::leaveEvent(QEvent* Event)
{
    MouseOvering->hide();
    QWidget::leaveEvent(Event);
}

TApplyForMemberItemFrame::TApplyForMemberItemFrame(QWidget* Parent) : TListRow(Parent, DesignSize())
{
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    SetDesignRect(CheckBox, {22, 3, 20, 20});
    Account = RowLabel(QStringLiteral("Account"), 60, 240);
    TrueName = RowLabel(QStringLiteral("TrueName"), 300, 220);
    ApplyGroupName = RowLabel(QStringLiteral("ApplyGroupName"), 520, 295);
    // FSelected is stored before the event, so the handler already reads the new state from
    // Selected(). Clicks on the box and on the row both arrive here.
    connect(CheckBox, &QCheckBox::toggled, this, [this](bool On) {
        FSelected = On;
        if (FItemClick)
            FItemClick(this);
    });
    // A click on the row ticks its box.
    Clicked = [this] { CheckBox->toggle(); };
}

// Sets the state without raising FItemClick. The blocker also silences the toggled handler that
// normally stores FSelected, so it is assigned by hand.
void TApplyForMemberItemFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    const QSignalBlocker quiet(CheckBox);
    CheckBox->setChecked(Selected);
}
