/*
 * Lays out the exam assignment form in five outlined sections and passes the user's actions to the
 * owner's callbacks. An edit of a date or time is read back as a whole window, put through a rule
 * and written to the four edits again by ApplyWindow. FApplying marks changes made by the code
 * itself, so that they start neither a rule nor the type callback. The text boxes are cut to their
 * limits by Keep, and an event filter on the sections' widgets moves the highlight.
 */
#include "ExamListenSpeakUnit.h"

#include "DateTimeField.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimeEdit>

namespace {

// The Outline, Section and hot selectors match dynamic properties. Outline and Section are set
// once in MakeSection; hot changes at run time and needs Repolish.
const char* const PageStyle = R"(
#Background { background: #FFFFFF; }
QWidget[Outline="true"] { background: transparent; border: 1px solid #EAEAEA; border-radius: 4px; }
QWidget[Outline="true"][hot="true"] { border: 1px solid #FFA417; }
QPushButton[Section="true"] { color: #555555; background: #F4F4F4; border: none; border-radius: 3px; text-align: center; }
QPushButton[Section="true"][hot="true"] { color: #FFFFFF; background: #FFA417; }
QPlainTextEdit, QLineEdit { border: 1px solid #D6D6D6; border-radius: 3px; background: #FFFFFF; color: #333333; }
QPlainTextEdit:focus, QLineEdit:focus { border: 1px solid #FFA417; }
#ExamTitleNote, #ExamNoteNote { color: #B0B0B0; background: transparent; }
#ExamPaperNote { color: #2D7FD3; background: transparent; }
#Till { color: #555555; background: transparent; }
#ConfirmExam { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
#ConfirmExam:hover { background: #FF8A12; }
#ConfirmExam:disabled { background: #D2D2D2; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

// Needed after a change of the hot property, because Qt does not re-evaluate property selectors by
// itself.
void Repolish(QWidget* W)
{
    W->style()->unpolish(W);
    W->style()->polish(W);
    W->update();
}

// Returns the scroll area and hands its content widget back through Content. The scroll area owns
// that content, which starts with height 0 and shows no rows until SetClassListHeight or
// SetPaperListHeight gives it one.
QScrollArea* MakeList(const QString& Name, QWidget* Parent, const QRect& Rect, QWidget** Content)
{
    auto* Box = new QScrollArea(Parent);
    Box->setObjectName(Name);
    Box->setFrameShape(QFrame::NoFrame);
    Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Box->viewport()->setAutoFillBackground(false);
    SetDesignRect(Box, Rect);
    *Content = new QWidget;
    (*Content)->setObjectName(Name + QStringLiteral("Content"));
    // This has to come before the auto-fill is switched off, because setWidget switches it on.
    Box->setWidget(*Content);
    // The section's white shows through (the scroll area fills what it holds).
    (*Content)->setAutoFillBackground(false);
    SetDesignRect(*Content, {0, 0, Rect.width(), 0});
    return Box;
}

} // namespace

TExamListenSpeakFrame::TExamListenSpeakFrame(QWidget* Parent) : QWidget(Parent)
{
    setStyleSheet(QLatin1String(PageStyle));
    QWidget* Back = MakePanel(QStringLiteral("Background"), this, {0, 0, 845, 626});
    Back->setAttribute(Qt::WA_StyledBackground);

    // The index given here is the position in FSections that the Inside lists and Highlight use.
    // The outlines are made before the controls, so the controls, being later siblings, lie above
    // them and receive the mouse.
    MakeSection(0, QStringLiteral("ClassSection"), QStringLiteral("布置对象"), {12, 10, 330, 200});
    MakeSection(1, QStringLiteral("TitleSection"), QStringLiteral("考试名称"), {12, 220, 330, 90});
    MakeSection(2, QStringLiteral("TimeSection"), QStringLiteral("时间范围"), {12, 320, 330, 96});
    MakeSection(3, QStringLiteral("NoteSection"), QStringLiteral("考试要求"), {12, 426, 330, 190});
    MakeSection(4, QStringLiteral("TypeSection"), QStringLiteral("考试类型"), {352, 10, 485, 606});

    ClassListVerScrollBox = MakeList(QStringLiteral("ClassListVerScrollBox"), this, {18, 46, 318, 158}, &FClassContent);

    ExamTitle = new QPlainTextEdit(this);
    ExamTitle->setObjectName(QStringLiteral("ExamTitle"));
    SetDesign(ExamTitle, {22, 252, 310, 50}, 13);
    ExamTitleNote = MakeLabel(QStringLiteral("ExamTitleNote"), QStringLiteral("最多输入五十个字符"), this, {28, 256, 240, 20}, 12);
    // The hint lies over the edit, so it lets the mouse through; otherwise a click on the hint
    // text would not put the cursor in the edit.
    ExamTitleNote->setAttribute(Qt::WA_TransparentForMouseEvents);

    StartDate = new QDateEdit(this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    StartDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    StartDate->setCalendarPopup(true);
    SetDesign(StartDate, {46, 352, 130, 26}, 13);
    StartTime = new QTimeEdit(this);
    StartTime->setObjectName(QStringLiteral("StartTime"));
    StartTime->setDisplayFormat(QStringLiteral("HH:mm"));
    SetDesign(StartTime, {182, 352, 80, 26}, 13);
    QLabel* Till = MakeLabel(QStringLiteral("Till"), QStringLiteral("至"), this, {22, 384, 20, 26}, 13);
    Till->setAlignment(Qt::AlignCenter);
    EndDate = new QDateEdit(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    EndDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EndDate->setCalendarPopup(true);
    SetDesign(EndDate, {46, 384, 130, 26}, 13);
    EndTime = new QTimeEdit(this);
    EndTime->setObjectName(QStringLiteral("EndTime"));
    EndTime->setDisplayFormat(QStringLiteral("HH:mm"));
    SetDesign(EndTime, {182, 384, 80, 26}, 13);
    for (QDateTimeEdit* E : std::initializer_list<QDateTimeEdit*>{StartDate, StartTime, EndDate, EndTime})
        MakeTypable(E);

    ExamNote = new QPlainTextEdit(this);
    ExamNote->setObjectName(QStringLiteral("ExamNote"));
    SetDesign(ExamNote, {22, 458, 310, 150}, 13);
    ExamNoteNote = MakeLabel(QStringLiteral("ExamNoteNote"), QStringLiteral("最多输入三百个字符"), this, {28, 462, 240, 20}, 12);
    ExamNoteNote->setAttribute(Qt::WA_TransparentForMouseEvents);

    EmuTest = new QRadioButton(QStringLiteral("模拟考"), this);
    EmuTest->setObjectName(QStringLiteral("EmuTest"));
    EmuTest->setFocusPolicy(Qt::NoFocus);
    SetDesign(EmuTest, {452, 16, 80, 24}, 13);
    NormalExam = new QRadioButton(QStringLiteral("正式考"), this);
    NormalExam->setObjectName(QStringLiteral("NormalExam"));
    NormalExam->setFocusPolicy(Qt::NoFocus);
    SetDesign(NormalExam, {536, 16, 80, 24}, 13);
    // Checked before the toggled signal is connected, so the initial choice raises no type change.
    EmuTest->setChecked(true);
    FastSearch = MakeEdit(QStringLiteral("FastSearch"), this, {362, 48, 465, 26}, 13);
    FastSearch->setPlaceholderText(QStringLiteral("输入考卷名称，快速查找"));
    ExamPaperNote = MakeLabel(QStringLiteral("ExamPaperNote"), QString(), this, {362, 78, 465, 20}, 12);
    ExamPaperVerScrollBox = MakeList(QStringLiteral("ExamPaperVerScrollBox"), this, {354, 100, 482, 464}, &FPaperContent);
    ConfirmExam = MakeButton(QStringLiteral("ConfirmExam"), QStringLiteral("布置"), this, {717, 574, 110, 34}, 14);
    // Starts disabled, and no method of this class enables it; the owner does so through the
    // public member.
    ConfirmExam->setEnabled(false);

    // The controls are siblings of the outline and not its children, so the pointer leaves the
    // outline when it moves onto one of them. Listing them here keeps their section highlighted.
    // Viewports are listed too, because in a scroll area or text box the viewport is what lies
    // under the pointer.
    FSections[0].Inside = {ClassListVerScrollBox, ClassListVerScrollBox->viewport()};
    FSections[1].Inside = {ExamTitle, ExamTitle->viewport()};
    FSections[2].Inside = {StartDate, StartTime, EndDate, EndTime};
    FSections[3].Inside = {ExamNote, ExamNote->viewport()};
    FSections[4].Inside = {EmuTest, NormalExam, FastSearch, ExamPaperVerScrollBox, ExamPaperVerScrollBox->viewport(),
                           ConfirmExam};
    for (TSection& S : FSections) {
        S.Outline->installEventFilter(this);
        // The const view keeps the loop from detaching the list.
        for (QWidget* W : std::as_const(S.Inside))
            W->installEventFilter(this);
    }
    ExamPaperNote->installEventFilter(this);
    ExamPaperNote->setAttribute(Qt::WA_Hover);

    // Runs once the form's widgets exist, since findChildren sees only those already made; rows
    // added later have to set their own font.
    for (QWidget* W : findChildren<QWidget*>())
        SetFamily(W, TeacherFontFamily());

    // The text is cut before the callback runs, so the owner reads at most TitleMax characters.
    connect(ExamTitle, &QPlainTextEdit::textChanged, this, [this] {
        Keep(ExamTitle, TitleMax, ExamTitleNote);
        if (FExamTitleChange)
            FExamTitleChange(ExamTitle);
    });
    connect(ExamNote, &QPlainTextEdit::textChanged, this, [this] { Keep(ExamNote, NoteMax, ExamNoteNote); });
    // The two radio buttons share a parent and exclude each other, so this one signal reports a
    // switch in either direction.
    connect(EmuTest, &QRadioButton::toggled, this, [this](bool) {
        if (!FApplying)
            EmuTestChange();
    });
    connect(ConfirmExam, &QPushButton::clicked, this, [this] {
        if (FExamConfirmed)
            FExamConfirmed(ConfirmExam);
    });
    connect(FastSearch, &QLineEdit::returnPressed, this, [this] {
        if (FSearchChange)
            FSearchChange(FastSearch);
    });
    // The four edits share one pattern: the handler reads the complete window, applies its rule
    // and writes the result back with signals blocked, so a correction does not start another
    // rule.
    connect(StartDate, &QDateEdit::dateChanged, this, &TExamListenSpeakFrame::StartDateChanged);
    connect(StartTime, &QTimeEdit::timeChanged, this, &TExamListenSpeakFrame::StartTimeChanged);
    connect(EndDate, &QDateEdit::dateChanged, this, &TExamListenSpeakFrame::EndDateChanged);
    connect(EndTime, &QTimeEdit::timeChanged, this, &TExamListenSpeakFrame::EndTimeChanged);
}

// Fills one entry of FSections; Index must be 0 to 4. The title button sits 10 right of and 6
// below the outline's corner, so an outline at 12, 10 puts it at 22, 16. It is a child of the
// page, like the outline.
void TExamListenSpeakFrame::MakeSection(int Index, const QString& Name, const QString& Caption, const QRect& Outline)
{
    TSection& S = FSections[Index];
    S.Outline = MakePanel(Name, this, Outline);
    S.Outline->setProperty("Outline", true);
    S.Outline->setAttribute(Qt::WA_StyledBackground);
    S.Outline->setAttribute(Qt::WA_Hover);
    S.Title = MakeButton(Name + QStringLiteral("Button"), Caption, this, {Outline.x() + 10, Outline.y() + 6, 80, 24}, 14);
    S.Title->setProperty("Section", true);
}

void TExamListenSpeakFrame::Highlight(int Section)
{
    for (int i = 0; i < 5; ++i) {
        const bool Hot = i == Section;
        // An outline whose property was never set reads as false. Moving from section 1 to section
        // 3 therefore restyles only those two and skips the other three.
        if (FSections[i].Outline->property("hot").toBool() == Hot)
            continue;
        FSections[i].Outline->setProperty("hot", Hot);
        FSections[i].Title->setProperty("hot", Hot);
        Repolish(FSections[i].Outline);
        Repolish(FSections[i].Title);
    }
}

// Only Enter is handled, so the last section entered stays lit until the pointer enters another
// one. The event is never consumed here, and the watched widget still gets it.
bool TExamListenSpeakFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Enter) {
        if (Watched == ExamPaperNote) {
            // The note goes once the pointer has read it.
            ExamPaperNote->hide();
            return false;
        }
        for (int i = 0; i < 5; ++i)
            if (Watched == FSections[i].Outline || FSections[i].Inside.contains(qobject_cast<QWidget*>(Watched)))
                Highlight(i);
    }
    return QWidget::eventFilter(Watched, Event);
}

// Enforces the limit after the fact. With Max 50, a text of 53 is cut to its first 50 characters,
// so typing in the middle of a full text pushes characters off the end. Length is counted in
// UTF-16 units, so a character outside the basic plane counts as two.
void TExamListenSpeakFrame::Keep(QPlainTextEdit* Memo, int Max, QLabel* Placeholder)
{
    const QString Text = Memo->toPlainText();
    if (Text.size() > Max) {
        // Without the blocker, setPlainText would emit textChanged and enter this method again.
        QSignalBlocker Quiet(Memo);
        Memo->setPlainText(Text.left(Max));
        // Replacing the text sends the cursor to the start, so it is moved to the end for typing
        // to go on there.
        QTextCursor C = Memo->textCursor();
        C.movePosition(QTextCursor::End);
        Memo->setTextCursor(C);
    }
    // Read again from the box, since the text may just have been cut.
    Placeholder->setVisible(Memo->toPlainText().isEmpty());
}

// Changes the note's text but not its visibility: a note already hidden by the pointer stays
// hidden until ShowNote. The mock or official choice is left as it is.
void TExamListenSpeakFrame::SetExamType(TExamType Type)
{
    FExamType = Type;
    ExamPaperNote->setText(OpenNote(Type));
}

void TExamListenSpeakFrame::ShowNote(const QString& Text)
{
    ExamPaperNote->setText(Text);
    ExamPaperNote->show();
}

bool TExamListenSpeakFrame::Mock() const
{
    return EmuTest->isChecked();
}

void TExamListenSpeakFrame::CheckMock()
{
    // The toggled handler checks this flag, so neither the note nor the owner's callback reacts to
    // the reset.
    FApplying = true;
    EmuTest->setChecked(true);
    FApplying = false;
}

// The note is set before the callback runs, so the owner can replace it from there with ShowNote.
void TExamListenSpeakFrame::EmuTestChange()
{
    ShowNote(PaperNote(FExamType, EmuTest->isChecked()));
    if (FExamTypeChange)
        FExamTypeChange(EmuTest);
}

void TExamListenSpeakFrame::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    for (TSection& S : FSections)
        SetFamily(S.Title, Family);
    SetFamily(ConfirmExam, Family);
}

void TExamListenSpeakFrame::SetButtonSize(int Size)
{
    FButtonSize = Size;
    for (TSection& S : FSections)
        SetDesignFont(S.Title, Size);
    SetDesignFont(ConfirmExam, Size);
}

void TExamListenSpeakFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    for (QWidget* W : std::initializer_list<QWidget*>{ExamTitle, ExamTitleNote, StartDate, StartTime, EndDate, EndTime,
                                                      ExamNote, ExamNoteNote, EmuTest, NormalExam, FastSearch, ExamPaperNote})
        SetFamily(W, Family);
}

void TExamListenSpeakFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    for (QWidget* W : std::initializer_list<QWidget*>{ExamTitle, StartDate, StartTime, EndDate, EndTime, ExamNote,
                                                      EmuTest, NormalExam, FastSearch})
        SetDesignFont(W, Size);
    // The notes are one size smaller, but never below 6: 13 gives 12, and 6 stays 6.
    for (QWidget* W : std::initializer_list<QWidget*>{ExamTitleNote, ExamNoteNote, ExamPaperNote})
        SetDesignFont(W, std::max(6, Size - 1));
}

// The content is 10 narrower than its box, so the initial width of 318 gives 308. The owner must
// call this when its rows change, because the scroll range follows the content's height.
void TExamListenSpeakFrame::SetClassListHeight(int Height)
{
    SetDesignRect(FClassContent, {0, 0, DesignRect(ClassListVerScrollBox).width() - 10, Height});
}

void TExamListenSpeakFrame::SetPaperListHeight(int Height)
{
    // Unlike the class list, the paper list uses the full width of its box.
    SetDesignRect(FPaperContent, {0, 0, DesignRect(ExamPaperVerScrollBox).width(), Height});
}

// ---- the time window -----------------------------------------------------------------

TExamWindow TExamListenSpeakFrame::Window() const
{
    TExamWindow W;
    W.StartDate = StartDate->date();
    W.StartTime = StartTime->time();
    W.EndDate = EndDate->date();
    W.EndTime = EndTime->time();
    return W;
}

void TExamListenSpeakFrame::SetWindow(const TExamWindow& W)
{
    ApplyWindow(W);
}

// Signals of the four edits are blocked before the first value is written. Otherwise setting the
// start date would run a rule on a window that still holds the old end, and that rule's result
// would overwrite the rest.
void TExamListenSpeakFrame::ApplyWindow(const TExamWindow& W)
{
    FApplying = true;
    for (QWidget* E : std::initializer_list<QWidget*>{StartDate, StartTime, EndDate, EndTime})
        E->blockSignals(true);
    StartDate->setDate(W.StartDate);
    StartTime->setTime(W.StartTime);
    EndDate->setDate(W.EndDate);
    EndTime->setTime(W.EndTime);
    for (QWidget* E : std::initializer_list<QWidget*>{StartDate, StartTime, EndDate, EndTime})
        E->blockSignals(false);
    FApplying = false;
}

void TExamListenSpeakFrame::StartDateChanged()
{
    if (FApplying)
        return;
    TExamWindow W = Window();
    // The leading colons select the free rule function; without them the name would mean this
    // member. FNow is called without a check, so SetClock must be given a callable function.
    const bool Refused = ::StartDateChanged(W, FNow());
    ApplyWindow(W);
    // The message comes after the corrected window is back in the edits, and is skipped when no
    // message service was set.
    if (Refused && FMyCustomMsg)
        FMyCustomMsg->ShowMessage(QStringLiteral("开始日期不能小于当天"));
}

void TExamListenSpeakFrame::StartTimeChanged()
{
    if (FApplying)
        return;
    // Uses the clock as the start date rule does, but a correction here is silent.
    TExamWindow W = Window();
    ::StartTimeChanged(W, FNow());
    ApplyWindow(W);
}

void TExamListenSpeakFrame::EndDateChanged()
{
    if (FApplying)
        return;
    // The end rules take no clock; they work from the window alone.
    TExamWindow W = Window();
    ::EndDateChanged(W);
    ApplyWindow(W);
}

void TExamListenSpeakFrame::EndTimeChanged()
{
    if (FApplying)
        return;
    TExamWindow W = Window();
    ::CheckEndTime(W);
    ApplyWindow(W);
}
