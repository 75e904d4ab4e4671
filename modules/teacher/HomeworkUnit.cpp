/*
 * Builds the page for assigning homework and the row widget used in its list of homework already
 * given. User actions leave through std::function events, while the holder fills in texts, page
 * state and selection through setters. Each of the two classes has its own FQuiet flag, raised
 * while code changes a control, so that a setter does not look like a user action. Date edits pass
 * through HomeworkStart and HomeworkEnd before they stand, and the note is cut to its limit as it
 * changes. Event filters turn clicks on the memo and on rows into events and light up the section
 * captions.
 */
#include "HomeworkUnit.h"

#include "Clock.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "HomeworkCore.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>

namespace {

// The page has a few dozen controls: a style sheet of its own is quick enough here (the
// rows of its list take none).
const char* const PageStyle = R"(
#Background { background: #FFFFFF; }
#Caption1, #Caption2, #Caption3, #Caption4, #Caption5 { color: #333333; background: transparent; font-weight: bold; }
#Caption1[hot="true"], #Caption2[hot="true"], #Caption3[hot="true"], #Caption4[hot="true"], #Caption5[hot="true"] { color: #FF8A12; }
#ClassListVerScrollBox, #SelectedBook, #HomeworkNote { background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; }
#ClassListContent { background: #FFFFFF; }
#SelectedBookNote, #HomeworkNoteNote { color: #B0B0B0; background: transparent; }
#OldHomeworkRect { background: #FFFFFF; border: 1px solid #EFE7DA; border-radius: 6px; }
#ListHeader { background: #FFF1DB; }
#ListHeader QLabel { color: #7A4B00; background: transparent; }
QDateEdit { background: #FFFFFF; border: 1px solid #E6DED2; border-radius: 6px; padding: 0 6px; color: #333333; }
QDateEdit:hover { border-color: #FFA417; }
#ConfirmHomework { color: #FFFFFF; background: #FFA417; border: none; border-radius: 6px; }
#ConfirmHomework:hover { background: #FF8A12; }
#ConfirmHomework:disabled { background: #D6D6D6; }
#DeleteOldHomeworkLabel { color: #E5533D; background: transparent; border: none; }
#ListPre, #ListNext { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#ListPre:hover, #ListNext:hover { color: #FFFFFF; background: #FFA417; }
#ListPage { color: #555555; background: transparent; }
#DisableRect { background: rgba(255, 255, 255, 150); }
)";

// Colours the text through the palette, which spares each row a style sheet of its own.
void Ink(QLabel* L, const QColor& C)
{
    QPalette P = L->palette();
    P.setColor(QPalette::WindowText, C);
    L->setPalette(P);
}

// Counted in UTF-16 units as QString::size does, so a character outside the basic plane, such as
// many emoji, uses two.
constexpr int MaxNote = 300;

} // namespace

// ---- a row of the list -------------------------------------------------------------------

TOldHomeworkItemFrame::TOldHomeworkItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    ItemCheckBox = new QCheckBox(this);
    ItemCheckBox->setObjectName(QStringLiteral("ItemCheckBox"));
    ItemCheckBox->setFocusPolicy(Qt::NoFocus);
    SetDesignRect(ItemCheckBox, {8, 0, 20, 21});
    StartTime = MakeLabel(QStringLiteral("StartTime"), QString(), this, {34, 0, 150, 21}, 12);
    EndTime = MakeLabel(QStringLiteral("EndTime"), QString(), this, {190, 0, 150, 21}, 12);
    Content = MakeLabel(QStringLiteral("Content"), QString(), this, {346, 0, 455, 21}, 12);
    for (QLabel* L : {StartTime, EndTime, Content}) {
        L->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The labels cover most of the row; letting the mouse through makes their clicks and tool
        // tips belong to the row.
        L->setAttribute(Qt::WA_TransparentForMouseEvents);
        Ink(L, QColor(0x44, 0x44, 0x44));
        SetFamily(L, TeacherFontFamily());
    }
    // FSelected is updated before the event is raised, so a handler asking Selected() gets the new
    // state. It is updated in quiet mode too; only the event is held back.
    connect(ItemCheckBox, &QCheckBox::toggled, this, [this](bool Checked) {
        FSelected = Checked;
        if (!FQuiet && FItemClick)
            FItemClick(this);
    });
    // The row filters its own events, so clicks and entering are handled in one place,
    // eventFilter.
    installEventFilter(this);
}

// The text is shortened with the font and width Content has at this moment, so set the font first:
// a later size change does not measure it again.
void TOldHomeworkItemFrame::SetTexts(const QString& Start, const QString& End, const QString& Text)
{
    StartTime->setText(Start);
    EndTime->setText(End);
    // One line: the rest is elided; the whole text is the row's tool tip.
    Content->setText(Content->fontMetrics().elidedText(Text, Qt::ElideRight, Content->width()));
    setToolTip(Text);
}

// setChecked emits toggled only on a real change; FSelected is assigned as well so that both agree
// in either case.
void TOldHomeworkItemFrame::SetSelected(bool Selected)
{
    FQuiet = true;
    ItemCheckBox->setChecked(Selected);
    FSelected = Selected;
    FQuiet = false;
}

void TOldHomeworkItemFrame::SetFontStr(const QString& Family)
{
    for (QLabel* L : {StartTime, EndTime, Content})
        SetFamily(L, Family);
}

void TOldHomeworkItemFrame::SetFontSize(int Size)
{
    for (QLabel* L : {StartTime, EndTime, Content})
        SetDesignFont(L, Size);
}

bool TOldHomeworkItemFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the row's own events count; those of a child are left to the child.
    if (Watched != this)
        return false;
    // Entering only notifies; the same event still goes on to RowClick.
    if (Event->type() == QEvent::Enter && FMouseEnter)
        FMouseEnter(this);
    // The box's change raises the click.
    return RowClick(Event, [this] { ItemCheckBox->setChecked(!ItemCheckBox->isChecked()); });
}

// ---- the page ----------------------------------------------------------------------------

THomeworkFrame::THomeworkFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(PageStyle));
    Background = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Background->setAttribute(Qt::WA_StyledBackground);

    // The names given here are the ones PageStyle selects, both for the normal look and for the
    // hot state; a renamed caption would lose both.
    auto Caption = [this](const char* Name, const char* Text, const QRect& R) {
        QLabel* L = MakeLabel(QLatin1String(Name), QString::fromUtf8(Text), Background, R, 14);
        L->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return L;
    };
    QLabel* Caption1 = Caption("Caption1", "布置对象", {20, 8, 120, 24});
    ClassListVerScrollBox = new QScrollArea(Background);
    ClassListVerScrollBox->setObjectName(QStringLiteral("ClassListVerScrollBox"));
    ClassListVerScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetDesignRect(ClassListVerScrollBox, {20, 36, 380, 116});
    // Made without a parent because setWidget hands it to the scroll area, which then owns it. The
    // scroll area does not resize its widget by default, so the size set below stands until the
    // holder of the class rows changes it.
    ClassListContent = new QWidget;
    ClassListContent->setObjectName(QStringLiteral("ClassListContent"));
    ClassListVerScrollBox->setWidget(ClassListContent);
    SetDesignRect(ClassListContent, {0, 0, 370, 112});

    QLabel* Caption2 = Caption("Caption2", "布置内容", {420, 8, 90, 24});
    ByUnit = new QRadioButton(QStringLiteral("按单元"), Background);
    ByUnit->setObjectName(QStringLiteral("ByUnit"));
    ByLesson = new QRadioButton(QStringLiteral("按课程"), Background);
    ByLesson->setObjectName(QStringLiteral("ByLesson"));
    ByWordRadio = new QRadioButton(QStringLiteral("单词"), Background);
    ByWordRadio->setObjectName(QStringLiteral("ByWordRadio"));
    FModes = new QButtonGroup(this);
    // The mode buttons start at 520, 620 and 720; each is 90 wide, so the last ends at 810, inside
    // the page's 845.
    int X = 520;
    for (QRadioButton* R : {ByUnit, ByLesson, ByWordRadio}) {
        R->setFocusPolicy(Qt::NoFocus);
        R->setCursor(Qt::PointingHandCursor);
        SetDesign(R, {X, 8, 90, 24}, 13);
        X += 100;
        FModes->addButton(R);
    }
    // The ids are the values Mode() returns and SetMode() looks up, so they must stay those of the
    // homework modes.
    FModes->setId(ByUnit, hmUnit);
    FModes->setId(ByLesson, hmLesson);
    FModes->setId(ByWordRadio, hmWord);
    ByUnit->setChecked(true);
    SelectedBook = new QPlainTextEdit(Background);
    SelectedBook->setObjectName(QStringLiteral("SelectedBook"));
    SelectedBook->setReadOnly(true);
    SelectedBook->viewport()->setCursor(Qt::PointingHandCursor);
    SetDesign(SelectedBook, {420, 36, 405, 116}, 12);
    SelectedBookNote = MakeLabel(QStringLiteral("SelectedBookNote"), QStringLiteral("点击选择课本单元"), Background,
                                 {430, 44, 380, 24}, 13);
    // The note covers the memo's top line, and a click on it has to reach the viewport below to
    // open the chooser.
    SelectedBookNote->setAttribute(Qt::WA_TransparentForMouseEvents);

    QLabel* Caption3 = Caption("Caption3", "作业期限", {20, 164, 90, 28});
    StartDate = new QDateEdit(Background);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    EndDate = new QDateEdit(Background);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    for (QDateEdit* D : {StartDate, EndDate}) {
        D->setCalendarPopup(true);
        D->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        MakeTypable(D);
    }
    SetDesign(StartDate, {110, 164, 140, 28}, 13);
    QLabel* To = MakeLabel(QStringLiteral("ToLabel"), QStringLiteral("至"), Background, {256, 164, 24, 28}, 13);
    To->setAlignment(Qt::AlignCenter);
    SetDesign(EndDate, {284, 164, 140, 28}, 13);

    QLabel* Caption4 = Caption("Caption4", "作业要求", {20, 202, 90, 24});
    HomeworkNote = new QPlainTextEdit(Background);
    HomeworkNote->setObjectName(QStringLiteral("HomeworkNote"));
    SetDesign(HomeworkNote, {20, 228, 700, 62}, 12);
    HomeworkNoteNote = MakeLabel(QStringLiteral("HomeworkNoteNote"), QStringLiteral("最多输入三百个字符"), Background,
                                 {30, 234, 300, 22}, 12);
    HomeworkNoteNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    ConfirmHomework = MakeButton(QStringLiteral("ConfirmHomework"), QStringLiteral("布置"), Background, {735, 228, 90, 62}, 16);
    // Off from the start; SetConfirmEnabled turns it on, as nothing in this class judges whether
    // the input is complete.
    ConfirmHomework->setEnabled(false);

    // Rows begin at y 50. Eleven rows of 21 end at 50 + 231 = 281, just inside the height of 286,
    // so a taller row or a twelfth one would not fit.
    OldHomeworkRect = MakePanel(QStringLiteral("OldHomeworkRect"), Background, {10, 298, 825, 286});
    OldHomeworkRect->setAttribute(Qt::WA_StyledBackground);
    QLabel* Caption5 = MakeLabel(QStringLiteral("Caption5"), QStringLiteral("已布置的作业"), OldHomeworkRect, {10, 2, 200, 24}, 14);
    CheckAll = new QCheckBox(QStringLiteral("全选"), OldHomeworkRect);
    CheckAll->setObjectName(QStringLiteral("CheckAll"));
    CheckAll->setFocusPolicy(Qt::NoFocus);
    SetDesign(CheckAll, {640, 2, 70, 24}, 13);
    DeleteOldHomeworkLabel = MakeButton(QStringLiteral("DeleteOldHomeworkLabel"), QStringLiteral("删除所选"), OldHomeworkRect,
                                        {720, 2, 90, 24}, 13);
    DeleteOldHomeworkLabel->hide();
    QWidget* Header = MakePanel(QStringLiteral("ListHeader"), OldHomeworkRect, {1, 26, 823, 22});
    Header->setAttribute(Qt::WA_StyledBackground);
    // Headings line up with the row texts, although their parents start at different places: the
    // header lies at x 1 and a row at x 10, so 1 + 43 equals 10 + 34 for the start time, and
    // likewise 200 and 356 for the others.
    const std::pair<const char*, QRect> Heads[] = {
        {"开始时间", {43, 0, 150, 22}}, {"结束时间", {199, 0, 150, 22}}, {"作业要求", {355, 0, 400, 22}}};
    for (const auto& [Text, R] : Heads)
        MakeLabel(QStringLiteral("Head") + QString::number(R.x()), QString::fromUtf8(Text), Header, R, 12)
            ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), Background, {300, 592, 70, 24}, 12);
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), Background, {380, 592, 84, 24}, 13);
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), Background, {474, 592, 70, 24}, 12);
    ListPre->hide();
    ListNext->hide();
    // A child of the page and not of Background, made after it, so it lies over all the controls
    // and takes the mouse while shown.
    DisableRect = MakePanel(QStringLiteral("DisableRect"), this, {0, 0, 845, 626});
    DisableRect->setAttribute(Qt::WA_StyledBackground);
    DisableRect->hide();

    for (QLabel* C : {Caption1, Caption2, Caption3, Caption4, Caption5}) {
        C->setProperty("Section", true);
        C->setAttribute(Qt::WA_Hover);
    }
    // The captions light up while the pointer is over their area.
    for (QWidget* W : std::initializer_list<QWidget*>{ClassListVerScrollBox, SelectedBook, StartDate, EndDate, HomeworkNote,
                                                      OldHomeworkRect})
        W->setAttribute(Qt::WA_Hover);
    // Both date fields share one caption. The pairs link the area under the pointer to the caption
    // that lights up.
    const std::pair<QWidget*, QLabel*> Areas[] = {{ClassListVerScrollBox, Caption1}, {SelectedBook, Caption2},
                                                  {StartDate, Caption3},           {EndDate, Caption3},
                                                  {HomeworkNote, Caption4},        {OldHomeworkRect, Caption5}};
    for (const auto& [Area, Label] : Areas) {
        // Stored as QObject* because eventFilter reads exactly that type back from the property;
        // another pointer type would come out as null.
        Area->setProperty("SectionCaption", QVariant::fromValue<QObject*>(Label));
        Area->installEventFilter(this);
    }
    // The viewport needs a filter besides the one on SelectedBook: clicks arrive at the viewport,
    // while the hover link sits on the memo.
    SelectedBook->viewport()->installEventFilter(this);
    // Has to follow the creation of the labels, since Texts() collects those that exist when it is
    // called.
    SetFontStr(TeacherFontFamily());
    SetButtonStr(TeacherFontFamily());

    connect(StartDate, &QDateEdit::dateChanged, this, &THomeworkFrame::StartChanged);
    connect(EndDate, &QDateEdit::dateChanged, this, &THomeworkFrame::EndChanged);
    connect(HomeworkNote, &QPlainTextEdit::textChanged, this, &THomeworkFrame::NoteChanged);
    // A change of mode toggles the old button off and the new one on; only the second of these
    // raises the event.
    connect(FModes, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
        if (Checked && !FQuiet && FTypeChange)
            FTypeChange();
    });
    // The event carries no state, so a handler reads the new one from CheckAll.
    connect(CheckAll, &QCheckBox::toggled, this, [this] {
        if (!FQuiet && FSelectAll)
            FSelectAll();
    });
    OnClicked(DeleteOldHomeworkLabel, FDelete);
    OnClicked(ConfirmHomework, FConfirm);
    OnClicked(ListNext, FNext);
    OnClicked(ListPre, FPre);
}

// Names the controls that are not labels, then adds every label found at any depth under
// Background. Labels of rows placed there are therefore included, but only those present at the
// time of the call. The contains test keeps the labels already named from being listed twice.
QList<QWidget*> THomeworkFrame::Texts() const
{
    QList<QWidget*> All{SelectedBook, SelectedBookNote, StartDate, EndDate, HomeworkNote, HomeworkNoteNote, ListPage,
                        ByUnit, ByLesson, ByWordRadio, CheckAll};
    for (QLabel* L : Background->findChildren<QLabel*>())
        if (!All.contains(L))
            All << L;
    return All;
}

QList<QWidget*> THomeworkFrame::Buttons() const
{
    return {ConfirmHomework, DeleteOldHomeworkLabel, ListPre, ListNext};
}

void THomeworkFrame::SetButtonStr(const QString& Family)
{
    for (QWidget* W : Buttons())
        SetFamily(W, Family);
}

void THomeworkFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : Texts())
        SetFamily(W, Family);
}

// Resizes only the confirm button; the delete and page buttons keep their design size.
void THomeworkFrame::SetButtonSize(int Size)
{
    SetDesignFont(ConfirmHomework, Size);
}

void THomeworkFrame::SetFontSize(int Size)
{
    for (QWidget* W : std::initializer_list<QWidget*>{SelectedBook, HomeworkNote, SelectedBookNote, HomeworkNoteNote})
        SetDesignFont(W, Size);
}

// Keeps Today as the lower limit for later start changes, then sets both fields in quiet mode, so
// neither the limit check nor its message runs. A Today of 28 January puts the end on 4 February.
void THomeworkFrame::ResetDates(const QDate& Today)
{
    FToday = Today;
    FQuiet = true;
    StartDate->setDate(Today);
    EndDate->setDate(Today.addDays(7));
    FQuiet = false;
}

QDate THomeworkFrame::Start() const
{
    return StartDate->date();
}

QDate THomeworkFrame::End() const
{
    return EndDate->date();
}

// Handles a start changed outside quiet mode. HomeworkStart gives the date to use and says through
// Refused whether the entered one was turned down. Before ResetDates has run FToday is invalid, so
// the clock's date serves as the limit.
void THomeworkFrame::StartChanged()
{
    if (FQuiet)
        return;
    bool Refused = false;
    const QDate Start = HomeworkStart(StartDate->date(), FToday.isValid() ? FToday : TClock::Today(), &Refused);
    // Stays set through the message as well, so corrections to either field do not come back here
    // or into EndChanged.
    FQuiet = true;
    // The field is corrected before the message appears, so the user already sees the accepted
    // date behind it. Without a message service a plain message box is used.
    if (Refused) {
        StartDate->setDate(Start);
        if (FMsg)
            FMsg->ShowMessage(QStringLiteral("开始日期不能小于当天"));
        else
            QMessageBox::information(this, QString(), QStringLiteral("开始日期不能小于当天"));
    }
    // Any start change moves the end a week on.
    EndDate->setDate(Start.addDays(7));
    FQuiet = false;
}

// Corrects the end without a message. The field is written only if HomeworkEnd returns another
// date, and FQuiet keeps that write from calling this method again.
void THomeworkFrame::EndChanged()
{
    if (FQuiet)
        return;
    const QDate End = HomeworkEnd(EndDate->date(), StartDate->date());
    if (End != EndDate->date()) {
        FQuiet = true;
        EndDate->setDate(End);
        FQuiet = false;
    }
}

void THomeworkFrame::NoteChanged()
{
    const QString Text = HomeworkNote->toPlainText();
    // With 340 units pasted at the end of an empty note, the last 40 go. The blocker keeps
    // setPlainText from emitting textChanged and entering this method again; it ends with this
    // block.
    if (Text.size() > MaxNote) {
        // Typed or pasted beyond the limit: the end is cut, the cursor stays at the end.
        const QSignalBlocker Block(HomeworkNote);
        HomeworkNote->setPlainText(Text.left(MaxNote));
        HomeworkNote->moveCursor(QTextCursor::End);
    }
    // Reads the text anew, as it may just have been cut. Blanks alone leave the hint visible.
    HomeworkNoteNote->setVisible(HomeworkNote->toPlainText().trimmed().isEmpty());
}

// Sets the memo only; the hint over it is controlled separately by SetSelectedNote.
void THomeworkFrame::SetSelectedLines(const QStringList& Lines)
{
    SelectedBook->setPlainText(Lines.join(QLatin1Char('\n')));
}

// A memo of nothing but blanks or line breaks counts as no selection.
bool THomeworkFrame::HasSelectedLines() const
{
    return !SelectedBook->toPlainText().trimmed().isEmpty();
}

// An empty Note hides the label, any other text shows it, whatever the memo holds.
void THomeworkFrame::SetSelectedNote(const QString& Note)
{
    SelectedBookNote->setText(Note);
    SelectedBookNote->setVisible(!Note.isEmpty());
}

void THomeworkFrame::SetConfirmEnabled(bool Enabled)
{
    ConfirmHomework->setEnabled(Enabled);
}

void THomeworkFrame::SetPage(const QString& Label, bool Pre, bool Next)
{
    ListPage->setText(Label);
    ListPre->setVisible(Pre);
    ListNext->setVisible(Next);
}

// Quiet, so showing the state of the rows in the box does not raise the select-all event and
// change the rows in turn.
void THomeworkFrame::SetCheckAll(bool Checked)
{
    FQuiet = true;
    CheckAll->setChecked(Checked);
    FQuiet = false;
}

void THomeworkFrame::SetDeleteShown(bool Shown)
{
    DeleteOldHomeworkLabel->setVisible(Shown);
    DeleteOldHomeworkLabel->setEnabled(Shown);
}

// Raised each time, because a child added to the page after the cover would otherwise lie above it
// and stay usable.
void THomeworkFrame::SetCovered(bool Covered)
{
    DisableRect->setVisible(Covered);
    if (Covered)
        DisableRect->raise();
}

int THomeworkFrame::Mode() const
{
    return FModes->checkedId();
}

// Raises no type change. An id without a button is ignored and the current mode stays; otherwise
// the exclusive group unchecks the old button by itself.
void THomeworkFrame::SetMode(int Mode)
{
    FQuiet = true;
    if (QAbstractButton* B = FModes->button(Mode))
        B->setChecked(true);
    FQuiet = false;
}

// Serves two purposes: clicks on the memo's viewport, and hovering over the areas linked in the
// constructor. A left release is consumed only if a book handler is set and was called.
bool THomeworkFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == SelectedBook->viewport()) {
        if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
            SelectedBook->isEnabled() && FBook) {
            FBook();
            return true;
        }
        return false;
    }
    if (Event->type() == QEvent::HoverEnter || Event->type() == QEvent::HoverLeave) {
        // Areas without the property give null here and are passed over.
        if (auto* Label = qobject_cast<QLabel*>(Watched->property("SectionCaption").value<QObject*>())) {
            Label->setProperty("hot", Event->type() == QEvent::HoverEnter);
            // Qt does not apply style sheet rules anew when a dynamic property changes; unpolish
            // and polish make the [hot="true"] selector take effect.
            Label->style()->unpolish(Label);
            Label->style()->polish(Label);
        }
    }
    // Hover events are only observed, so the areas still get them for their own hover look.
    return false;
}
