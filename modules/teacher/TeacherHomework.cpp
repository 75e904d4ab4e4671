// The homework page ("布置作业") and the book chooser: the class rows, the content chosen in
// the chooser (the teacher's books, a book's units fetched with every unit's lessons one
// request at a time, the ticked units or lessons gathered over confirmations), the
// assignment (1017), the list of the teacher's homework eleven to a page with a look-ahead
// of the next server page, and deleting (1019). The 2040 replies of every homework page
// arrive here and go to the page that asked.

#include "Clock.h"
#include "TeacherUnit.h"

#include "CheckHomeworkUnit.h"
#include "ComboUnit.h"
#include "DelayHomeworkUnit.h"
#include "ExamItemUnit.h"
#include "HomeworkScoreUnit.h"
#include "HomeworkUnit.h"
#include "JsonValues.h"
#include "ModuleWindow.h"
#include "ScaledLayout.h"
#include "TeacherBooksUnit.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherText.h"
#include "TeacherWidgetKit.h"
#include "CommonConst.h"
#include "tools.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

// One string serves as the widget's object name, the key in FPages and the name WordMode passes to
// PageVisible, so all three must stay the same.
const QString HomeworkPageField = QStringLiteral("HomeworkPanel");
constexpr int ClassRowHeight = 24;
constexpr int OldRowHeight = 21;

using TeacherPageKit::BySize;

// The note over the empty memo by mode.
QString ModeNote(THomeworkMode Mode)
{
    // hmUnit leaves the switch and shares the final return with any value outside the three cases,
    // so the caller gets a note even for an unexpected mode.
    switch (Mode) {
    case hmLesson: return QStringLiteral("点击选择课本课程");
    case hmWord: return QStringLiteral("点击选择单词单元");
    case hmUnit: break;
    }
    return QStringLiteral("点击选择课本单元");
}

using TeacherPageKit::FreeRows;

} // namespace

// ---- the page --------------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareHomeworkPanel(const TPageEntry&)
{
    // The chooser goes first: if it is still on show, HideChooser tells the host to close the
    // module before the page is set up again.
    FreeSelectPanel();
    InitHomeworkPanel();
    return HomeworkPanel;
}

// Two counters run side by side in FPaging: PageCount is the server page asked for, CurPageCount
// the page of rows on show. The list must be emptied before sending, because AssignmentsReply
// appends to it.
void TTeacherFrame::LoadHomeworkPanel(const TPageEntry&)
{
    FPaging.Start(HomeworkServerPage);
    FPaging.CurPageCount = 1;
    OldHomeworkInfoList.clear();
    TotalOldHomework = 0;
    SendOldHomework();
}

void TTeacherFrame::InitHomeworkPanel()
{
    // The frame and its callbacks are made once and kept. Everything below this block runs at each
    // visit and puts the kept frame back to its starting state.
    if (!HomeworkPanel) {
        auto* Page = new THomeworkFrame(Details);
        Page->setObjectName(HomeworkPageField);
        Page->setGeometry(Details->rect());
        Page->SetMsgForm(FServices.Msg);
        Page->SetButtonSize(BySize(16, 14));
        Page->SetFontSize(BySize(14, 12));
        Page->SetSelectAllClick([this] { OldHomeworkSelectAll(); });
        Page->SetNextClick([this] { NextPageClick(); });
        Page->SetPreClick([this] { PrePageClick(); });
        Page->SetBookClick([this] { OwnBookClick(); });
        Page->SetDeleteClick([this] { DeleteHomework(); });
        Page->SetConfirmClick([this] { ConfirmHomework(); });
        Page->SetSelectedTypeChange([this] { SelectTypeChange(); });
        Page->hide();
        HomeworkPanel = Page;
        FPages.insert(HomeworkPageField, Page);
    }
    THomeworkFrame* Page = HomeworkPanel;
    Page->SetMsgForm(FServices.Msg);
    Page->SetConfirmEnabled(false);
    Page->SetDeleteShown(false);
    Page->ResetDates(TClock::Today());
    Page->SetPage(PageLabel(0, 0), false, false);
    // One tick row per class.
    FreeRows(HomeworkClassList);
    for (int i = 0; i < ClassList.size(); ++i) {
        auto* Row = new TExamItemFrame(Page->ClassListContent);
        Row->setObjectName(QStringLiteral("Class") + QString::number(i));
        SetDesignRect(Row, {5, ClassRowHeight * i + 3, 360, 20});
        Row->SetText(ClassList.at(i).ClassName);
        Row->SetID(ClassList.at(i).ClassID);
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(13, 11));
        Row->SetItemClicked([this](TExamItemFrame*) { CheckHomeworkSend(); });
        Row->show();
        HomeworkClassList.append(Row);
    }
    // The content is never lower than 112, so few classes still fill the area. Four classes need
    // 24 * 4 + 6 = 102 and get 112; five need 126 and get it.
    SetDesignRect(Page->ClassListContent, {0, 0, 370, std::max(112, ClassRowHeight * int(ClassList.size()) + 6)});
    FBooks.ClearSelection();
    Page->SetMode(hmUnit);
    Page->SetSelectedLines({});
    Page->SetSelectedNote(ModeNote(hmUnit));
    Page->SelectedBook->setEnabled(true);
    FreeRows(OldHomeworkList);
}

// The visibility test matters: the frame keeps its mode after the user leaves the page, and a page
// left in hmWord must not make another page's chooser ask for word books.
bool TTeacherFrame::WordMode() const
{
    return HomeworkPanel && PageVisible(HomeworkPageField) && HomeworkPanel->Mode() == hmWord;
}

// The score page is asked first because HomeworkPanel may exist, hidden, with a mode of its own.
// With neither page to ask, the mode is hmUnit.
THomeworkMode TTeacherFrame::HomeworkMode() const
{
    // The score page chooses lesson books: by lesson a unit opens its lessons.
    if (ScorePageChoosing())
        return HomeworkScorePanel->Query() == sqLesson ? hmLesson : hmUnit;
    return HomeworkPanel ? THomeworkMode(HomeworkPanel->Mode()) : hmUnit;
}

void TTeacherFrame::SelectTypeChange()
{
    // A new mode starts a new choice; what the server told of the books stays.
    if (!HomeworkPanel)
        return;
    FBooks.ClearSelection();
    HomeworkPanel->SetSelectedLines({});
    HomeworkPanel->SetSelectedNote(ModeNote(HomeworkMode()));
    HomeworkPanel->SetConfirmEnabled(false);
}

// Runs after a class tick and after ConfirmBook. Both halves are needed: at least one class ticked
// and at least one line of chosen content.
void TTeacherFrame::CheckHomeworkSend()
{
    if (!HomeworkPanel)
        return;
    bool Ticked = false;
    for (TExamItemFrame* Row : std::as_const(HomeworkClassList))
        Ticked = Ticked || Row->Checked();
    HomeworkPanel->SetConfirmEnabled(Ticked && HomeworkPanel->HasSelectedLines());
}

// ---- the chooser -----------------------------------------------------------------------

void TTeacherFrame::FreeSelectPanel()
{
    // The rows are children of the panel, so they are released before it. The panel goes by
    // deleteLater since SelectPanelClose reaches this from the panel's own close button, whose
    // handler is still running. Clearing the pointer makes ChooserPanel build a new one next time.
    FreeRows(OwnBooksList);
    if (HomeworkSelectPanel) {
        HideChooser();
        HomeworkSelectPanel->deleteLater();
        HomeworkSelectPanel = nullptr;
    }
}

// The early return keeps "close module" paired with the "show module" of ShowOwnBooks. After
// ConfirmBook has hidden the chooser, a later FreeSelectPanel passes here again and sends nothing.
void TTeacherFrame::HideChooser()
{
    if (!HomeworkSelectPanel || HomeworkSelectPanel->isHidden())
        return;
    HomeworkSelectPanel->hide();
    DoJobs(QStringLiteral("close module"));
}

// Builds the window on first use and leaves it hidden; ShowOwnBooks is what puts it on show.
// Callers can use the result without a null check.
TTeacherBooksFrame* TTeacherFrame::ChooserPanel()
{
    if (!HomeworkSelectPanel) {
        // A window of the module: over the module area, above the host's cover.
        auto* Panel = new TTeacherBooksFrame(ModuleWindowLayer(this, FServices.FatherLayout));
        Panel->setObjectName(QStringLiteral("HomeworkSelectPanel"));
        PlaceModuleWindow(Panel, this);
        Panel->SetButtonSize(BySize(20, 18));
        Panel->SetCloseClick([this] { SelectPanelClose(); });
        Panel->SetBackClick([this] { PreStepClick(); });
        Panel->SetConfirmClick([this] { ConfirmBook(); });
        Panel->hide();
        HomeworkSelectPanel = Panel;
    }
    return HomeworkSelectPanel;
}

void TTeacherFrame::OwnBookClick()
{
    if (!FCanChange)
        return;
    if (ScorePageChoosing()) {
        HomeworkScorePanel->SelectedBookNote->hide();
        HomeworkScorePanel->SelectedBook->setEnabled(false);
    } else if (HomeworkPanel) {
        HomeworkPanel->SetSelectedNote(QString());
        HomeworkPanel->SelectedBook->setEnabled(false);
    } else {
        return;
    }
    if (MyComboBox)
        MyComboBox->ScrollUp();
    // These two IDs record the chooser's level, with -1 for none: both -1 is the book list, a book
    // alone is its units, a book and a unit are that unit's lessons. PreStepClick reads them to
    // step back.
    FBooks.SelectedBook = -1;
    FBooks.SelectedUnit = -1;
    // Books already received are shown without a request. Otherwise ComboItemsReply stores them
    // and calls ShowOwnBooks.
    if (FBooks.BooksKnown(WordMode()))
        ShowOwnBooks();
    else
        SendOwnBooks();
}

void TTeacherFrame::SendOwnBooks()
{
    Send(OwnBooksRequest(Uid(), WordMode()));
    SetCanChange(false);
}

// Fills the chooser for all three levels, and OwnBooksList holds only the rows of the level on
// show. Changing level therefore drops the ticks of the level left, and ConfirmBook sees just the
// current one.
void TTeacherFrame::FillChooser(const QList<TBookInfo>& Items, const QString& Prefix,
                                void (TTeacherFrame::*Click)(TBookInfoItemFrame*), bool SelectSingle)
{
    TTeacherBooksFrame* Panel = ChooserPanel();
    FreeRows(OwnBooksList);
    // Painting is held back while the rows are replaced, so the half-built list is not drawn. It
    // must be switched on again at the end or the box stays frozen.
    Panel->BookInfosScrollBox->setUpdatesEnabled(false);
    for (int i = 0; i < Items.size(); ++i) {
        auto* Row = new TBookInfoItemFrame(Panel->Rows());
        Row->setObjectName(Prefix + QString::number(i));
        SetDesignRect(Row, {0, TTeacherBooksFrame::RowHeight * i, TBookInfoItemFrame::DesignSize().width(),
                            TBookInfoItemFrame::DesignSize().height()});
        Row->SetText(Items.at(i).Name);
        Row->SetID(Items.at(i).ID);
        Row->SetFontSize(BySize(13, 11));
        // Click has to come last. Opening a book or a unit can lead back into FillChooser, which
        // frees the rows, R among them, and refills OwnBooksList; nothing after the call may touch
        // either.
        Row->SetItemClick([this, Click, SelectSingle](TBookInfoItemFrame* R) {
            // A book is opened alone: its row is the only one ticked.
            if (SelectSingle)
                for (TBookInfoItemFrame* Other : std::as_const(OwnBooksList))
                    Other->SetSelected(Other == R);
            (this->*Click)(R);
        });
        Row->show();
        OwnBooksList.append(Row);
    }
    Panel->SetRowCount(int(Items.size()));
    Panel->BookInfosScrollBox->setUpdatesEnabled(true);
}

void TTeacherFrame::ShowOwnBooks()
{
    // The chooser is a window of the module: the host covers everything else while it is
    // on show.
    if (!HomeworkSelectPanel || HomeworkSelectPanel->isHidden())
        DoJobs(QStringLiteral("show module"));
    TTeacherBooksFrame* Panel = ChooserPanel();
    Panel->PreviousStep->hide();
    Panel->ConfirmSelect->hide();
    Panel->SetCaption(QStringLiteral("选择课本"));
    Panel->show();
    Panel->raise();
    const bool Word = WordMode();
    FillChooser(FBooks.Books(Word), QStringLiteral("books"), &TTeacherFrame::BookItemClick, !Word);
    StartRepaint();
}

// Enabling the panel at the end undoes the disabling in BookItemClick, made so that no second row
// can be clicked while the first is being opened. ShowUnitLessons does the same for UnitItemClick.
void TTeacherFrame::ShowBookUnits()
{
    TTeacherBooksFrame* Panel = ChooserPanel();
    Panel->SetCaption(QStringLiteral("选择单元"));
    FillChooser(FBooks.Units(WordMode(), FBooks.SelectedBook), QStringLiteral("bookunits"), &TTeacherFrame::UnitItemClick,
                false);
    Panel->SetDisabled(false);
    Panel->PreviousStep->show();
}

void TTeacherFrame::ShowUnitLessons()
{
    TTeacherBooksFrame* Panel = ChooserPanel();
    Panel->SetCaption(QStringLiteral("选择课程"));
    FillChooser(FBooks.Lessons(FBooks.SelectedUnit), QStringLiteral("unitlessons"), &TTeacherFrame::LessonItemClick, false);
    Panel->SetDisabled(false);
}

// A book has three outcomes: its units are known and show at once, the score page takes the book
// itself, or the units are requested. In the last case the panel stays disabled and FCanChange
// false until ComboItemsReply ends the walk.
void TTeacherFrame::BookItemClick(TBookInfoItemFrame* Row)
{
    if (!FCanChange)
        return;
    ChooserPanel()->SetDisabled(true);
    FBooks.SelectedBook = Row->ID();
    FBooks.SelectedUnit = -1;
    const bool Word = WordMode();
    if (!FBooks.NeedsUnits(Word, FBooks.SelectedBook)) {
        if (ScoreByBook()) {
            // By book the book itself is the choice.
            ChooserPanel()->SetDisabled(false);
            ChooserPanel()->ConfirmSelect->show();
            return;
        }
        ShowBookUnits();
        return;
    }
    // The units, then each unit's lessons, one request at a time; the units show after
    // the last.
    Send(ChooserLevelRequest(Uid(), FBooks.SelectedBook));
    SetCanChange(false);
}

void TTeacherFrame::UnitItemClick(TBookInfoItemFrame* Row)
{
    if (HomeworkMode() != hmLesson) {
        // Units are the choice: "确定" takes the ticked ones.
        ChooserPanel()->ConfirmSelect->show();
        return;
    }
    ChooserPanel()->SetDisabled(true);
    FBooks.SelectedUnit = Row->ID();
    ShowUnitLessons();
}

void TTeacherFrame::LessonItemClick(TBookInfoItemFrame*)
{
    ChooserPanel()->ConfirmSelect->show();
}

// Goes up one level at a time. With book 12 and unit 40 open, the first click clears the unit and
// shows the units of book 12; the second clears the book and shows the book list. ShowBookUnits
// leaves the confirm button alone, so it is hidden here.
void TTeacherFrame::PreStepClick()
{
    if (FBooks.SelectedBook >= 0 && FBooks.SelectedUnit >= 0) {
        ChooserPanel()->ConfirmSelect->hide();
        FBooks.SelectedUnit = -1;
        ShowBookUnits();
        return;
    }
    FBooks.SelectedBook = -1;
    ShowOwnBooks();
}

// Closing drops the ticks on show but keeps what was confirmed earlier. OwnBookClick blanked the
// note on opening, so with nothing confirmed the note has to be put back.
void TTeacherFrame::SelectPanelClose()
{
    if (ScorePageChoosing()) {
        HomeworkScorePanel->SelectedBook->setEnabled(true);
        HomeworkScorePanel->SetSelectedLines(FScoreCourse.Empty() ? QStringList() : FScoreCourse.MemoLines());
        FreeSelectPanel();
        return;
    }
    if (HomeworkPanel) {
        HomeworkPanel->SelectedBook->setEnabled(true);
        if (!FBooks.HasSelection()) {
            HomeworkPanel->SetSelectedLines({});
            HomeworkPanel->SetSelectedNote(QStringLiteral("点击选择课程"));
            HomeworkPanel->SetConfirmEnabled(false);
        }
    }
    FreeSelectPanel();
}

void TTeacherFrame::ConfirmBook()
{
    if (ScorePageChoosing()) {
        ScoreBookConfirmed();
        return;
    }
    if (!HomeworkPanel || !HomeworkSelectPanel)
        return;
    // The chooser is only hidden here, not freed: FreeSelectPanel would release OwnBooksList
    // before the ticks are read below.
    HideChooser();
    HomeworkPanel->SelectedBook->setEnabled(true);
    QList<TBookInfo> Ticked;
    for (TBookInfoItemFrame* Row : std::as_const(OwnBooksList))
        if (Row->Selected())
            Ticked.append({Row->Text(), Row->ID()});
    FBooks.Confirm(WordMode(), HomeworkMode() == hmLesson, Ticked);
    const QStringList Lines = FBooks.MemoLines();
    HomeworkPanel->SetSelectedLines(Lines);
    HomeworkPanel->SetSelectedNote(Lines.isEmpty() ? ModeNote(HomeworkMode()) : QString());
    // Must follow SetSelectedLines, since the check reads the lines from the panel.
    CheckHomeworkSend();
}

// Serves both the book lists and the walk through a book's units; comboName tells them apart. A
// book list ends the wait at once, while the walk keeps changes locked from reply to reply until
// no unit is left.
void TTeacherFrame::ComboItemsReply(const QJsonObject& Reply)
{
    const QString Combo = JsonString(Reply, QLatin1String("comboName"));
    if (Refused(TeacherCode::ComboItemsReply, Reply)) {
        // A walk that fails ends as after its last unit; the chooser can be used again.
        FBooks.WalkFailed();
        if (HomeworkSelectPanel)
            HomeworkSelectPanel->SetDisabled(false);
        SetCanChange(true);
        return;
    }
    if (Combo == QLatin1String("userOwnLesson") || Combo == QLatin1String("userOwnWord")) {
        SetCanChange(true);
        // The reply's own name, not the mode on the page, decides whether the books are stored as
        // word books or lesson books.
        FBooks.AddBooks(Combo == QLatin1String("userOwnWord"), ReadBookInfos(Reply));
        ShowOwnBooks();
        return;
    }
    if (Combo != QLatin1String("Lesson") || FBooks.SelectedBook < 0)
        return;
    // Next is the unit to ask for, or empty when the walk is done. For a book with three units,
    // the reply with the units gives the first, the lessons of the first and second give the next,
    // and the lessons of the third give none: four replies in all.
    const std::optional<qint64> Next = FBooks.LessonReply(WordMode(), ReadBookInfos(Reply));
    if (Next) {
        Send(ChooserLevelRequest(Uid(), *Next));
        return;
    }
    // Every unit's lessons are in (or the book has no unit): the units show, or by book on
    // the score page the book is the choice.
    if (HomeworkSelectPanel)
        HomeworkSelectPanel->SetDisabled(false);
    SetCanChange(true);
    if (ScoreByBook()) {
        ChooserPanel()->ConfirmSelect->show();
        return;
    }
    ShowBookUnits();
}

// ---- giving the homework ----------------------------------------------------------------

void TTeacherFrame::ConfirmHomework()
{
    if (!HomeworkPanel || !FCanChange)
        return;
    THomeworkForm Form;
    Form.Content = HomeworkPanel->HomeworkNote->toPlainText();
    Form.Start = HomeworkPanel->Start();
    Form.End = HomeworkPanel->End();
    Form.Mode = HomeworkMode();
    for (TExamItemFrame* Row : std::as_const(HomeworkClassList))
        if (Row->Checked())
            Form.Classes.append(Row->ID());
    Form.Lessons = FBooks.AssignedLessons(Form.Mode);
    // Repeats the condition behind the confirm button on the data itself, so a form without
    // classes or lessons is never sent.
    if (Form.Classes.isEmpty() || Form.Lessons.isEmpty())
        return;
    Send(AssignHomeworkRequest(Uid(), Form, TClock::Now()));
    // Keeps a second click from sending the same form again. CheckHomeworkSend enables the button
    // after the next class tick or confirmed choice.
    HomeworkPanel->SetConfirmEnabled(false);
    FreeSelectPanel();
}

void TTeacherFrame::AssignHomeworkReply(const QJsonObject& Reply)
{
    // A refusal keeps the choice and the text; "布置" waits for a change.
    if (Refused(TeacherCode::AssignHomeworkReply, Reply))
        return;
    FBooks.ClearSelection();
    if (HomeworkPanel) {
        HomeworkPanel->SetSelectedLines({});
        HomeworkPanel->HomeworkNote->clear();
        HomeworkPanel->SetSelectedNote(QStringLiteral("点击选择课程"));
    }
    ShowText(QStringLiteral("布置作业成功"));
    // The list is fetched anew from the first page. Without the clear below, the reply would be
    // appended to the old entries and show them twice.
    FPaging.Start(HomeworkServerPage);
    FPaging.CurPageCount = 1;
    OldHomeworkInfoList.clear();
    SendOldHomework();
}

// ---- the list of given homework ----------------------------------------------------------

void TTeacherFrame::SendOldHomework()
{
    // AssignmentsReply dispatches on this field alone, so it must be set before sending and keep
    // its value until the reply arrives.
    HomeworkQueryType = hptHomework;
    Send(AssignmentListRequest(Uid(), 0, FPaging.PageCount, FPaging.PerPageNumbers, false));
    SetCanChange(false);
    if (HomeworkPanel)
        HomeworkPanel->SetCovered(true);
}

// Draws the current page from the entries already fetched and sends nothing. P.First is an index
// into the whole list: with eleven rows a page, the first row of page 2 is entry 11.
void TTeacherFrame::ShowOldHomework()
{
    if (!HomeworkPanel)
        return;
    FreeRows(OldHomeworkList);
    const TResultPage P = HomeworkListPage(int(OldHomeworkInfoList.size()), TotalOldHomework, FPaging.CurPageCount,
                                           OldHomeworkRowsPerPage);
    for (int i = 0; i < P.Count; ++i) {
        const THomeworkInfo& H = OldHomeworkInfoList.at(P.First + i);
        auto* Row = new TOldHomeworkItemFrame(HomeworkPanel->OldHomeworkRect);
        Row->setObjectName(QStringLiteral("OldHomework") + QString::number(i));
        SetDesignRect(Row, {10, THomeworkFrame::RowTop + OldRowHeight * i, TOldHomeworkItemFrame::DesignSize().width(),
                            OldRowHeight});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(12, 10));
        Row->SetID(H.AssignmentID);
        Row->SetTexts(H.StartTime, H.EndTime, HomeworkRowContent(H.Content, true));
        Row->SetItemClick([this](TOldHomeworkItemFrame* R) { OldHomeworkItemClick(R); });
        Row->show();
        OldHomeworkList.append(Row);
    }
    HomeworkPanel->SetPage(P.Label, P.Pre, P.Next);
    // The rows are new and unticked, so the check-all box and the delete button are reset with
    // them. Lifting the cover ends the wait begun by SendOldHomework.
    HomeworkPanel->SetCheckAll(false);
    HomeworkPanel->SetDeleteShown(false);
    HomeworkPanel->SetCovered(false);
}

void TTeacherFrame::OldHomeworkItemClick(TOldHomeworkItemFrame*)
{
    if (!HomeworkPanel)
        return;
    // All starts false for an empty list, which would otherwise count as fully ticked. With two of
    // three rows ticked, All ends false and Any true: the box is clear and the delete button
    // shows.
    bool All = !OldHomeworkList.isEmpty(), Any = false;
    for (TOldHomeworkItemFrame* Row : std::as_const(OldHomeworkList)) {
        All = All && Row->Selected();
        Any = Any || Row->Selected();
    }
    HomeworkPanel->SetCheckAll(All);
    HomeworkPanel->SetDeleteShown(Any);
}

void TTeacherFrame::OldHomeworkSelectAll()
{
    if (!HomeworkPanel)
        return;
    const bool All = HomeworkPanel->CheckAll->isChecked();
    for (TOldHomeworkItemFrame* Row : std::as_const(OldHomeworkList))
        Row->SetSelected(All);
    HomeworkPanel->SetDeleteShown(All && !OldHomeworkList.isEmpty());
}

void TTeacherFrame::NextPageClick()
{
    if (!HomeworkPanel || !FCanChange)
        return;
    HomeworkPanel->SetDeleteShown(false);
    ++FPaging.CurPageCount;
    // The page is drawn before the request goes out because ShowOldHomework lifts the cover that
    // SendOldHomework puts on. In the other order the page would be uncovered while the reply is
    // pending.
    ShowOldHomework();
    // The next server page is fetched ahead, while this page is read.
    if (OldHomeworkInfoList.size() < TotalOldHomework) {
        // With 40 of 55 entries fetched, the next server page is asked for; with all 55 in,
        // turning the page sends nothing.
        ++FPaging.PageCount;
        SendOldHomework();
    }
}

// Needs no request: the list only grows between resets, so the entries of earlier pages are still
// in it.
void TTeacherFrame::PrePageClick()
{
    if (!HomeworkPanel || !FCanChange || FPaging.CurPageCount < 2)
        return;
    HomeworkPanel->SetDeleteShown(false);
    --FPaging.CurPageCount;
    ShowOldHomework();
}

void TTeacherFrame::DeleteHomework()
{
    if (!HomeworkPanel || !FCanChange || !FServices.Msg)
        return;
    // Only rows on show can be deleted, as ticks do not outlive a page change.
    QList<qint64> Ids;
    for (TOldHomeworkItemFrame* Row : std::as_const(OldHomeworkList))
        if (Row->Selected())
            Ids.append(Row->ID());
    if (Ids.isEmpty())
        return;
    if (FServices.Msg->MessageDialog(QStringLiteral("确定要删除所选的作业吗？"), mbOK | mbCancel) != mrYes)
        return;
    Send(RemoveHomeworkRequest(Uid(), Ids));
    SetCanChange(false);
    HomeworkPanel->SetCovered(true);
}

void TTeacherFrame::RemoveHomeworkReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::RemoveHomeworkReply, Reply)) {
        // The page is usable again at once.
        if (HomeworkPanel)
            HomeworkPanel->SetCovered(false);
        SetCanChange(true);
        return;
    }
    ShowText(QStringLiteral("删除成功"));
    if (HomeworkPanel)
        HomeworkPanel->SetCheckAll(false);
    // Deleting moves later entries up, so the server's page borders no longer match what was
    // fetched. With two entries gone from page 1, page 2 would start two entries further on and
    // skip those between; hence the fresh start.
    FPaging.Start(HomeworkServerPage);
    FPaging.CurPageCount = 1;
    OldHomeworkInfoList.clear();
    SendOldHomework();
}

// ---- 2040: every page's homework lists ----------------------------------------------------

void TTeacherFrame::AssignmentsReply(const QJsonObject& Reply)
{
    // Taken once, so the whole reply is handled as one type even if a call below starts another
    // query.
    const THomeworkPanelType Type = HomeworkQueryType;
    if (Refused(TeacherCode::AssignmentsReply, Reply)) {
        if (Type == hptHomework && HomeworkPanel)
            HomeworkPanel->SetCovered(false);
        if (Type == hptCheckHomework) {
            SetHomeworkComboEnabled(true);
            if (CheckHomeworkPanel)
                CheckHomeworkPanel->TimeScrollBox->show();
        }
        SetCanChange(true);
        return;
    }
    // Details are handled before the shared total and list are touched, so the list they were
    // opened from stays whole. This is also why their case in the switch is empty.
    if (Type == hptDelayHomeworkDetail) {
        SetCanChange(true);
        ShowDelayHomeworkDetails(Reply);
        return;
    }
    TotalOldHomework = JsonInt(Reply, QLatin1String("total"));
    const QList<THomeworkInfo> Page = ReadHomeworkInfos(Reply);
    OldHomeworkInfoList += Page;
    const int Count = int(Page.size());
    // Tests everything gathered so far, not this reply: an empty page after a full one is the end
    // of the list, not a lack of homework.
    if (OldHomeworkInfoList.isEmpty()) {
        ShowText(QStringLiteral("没有布置过作业。"));
        if (Type == hptHomework) {
            // After the last homework is deleted this path clears the old rows and lifts the
            // cover, both through ShowOldHomework.
            FPaging.CurPageCount = 1;
            ShowOldHomework();
        } else if (Type == hptCheckHomework) {
            ClearHomeworkTimeline();
            SetHomeworkComboEnabled(true);
            if (CheckHomeworkPanel)
                CheckHomeworkPanel->TimeScrollBox->show();
        } else if (Type == hptDelayHomework) {
            SingleDelayID = -1;
            ShowDelayHomework();
        }
        SetCanChange(true);
        return;
    }
    switch (Type) {
    case hptHomework:
        SetCanChange(true);
        // A look-ahead page only lifts the cover and brings the page bar up to date: the
        // rows on show (and what is ticked on them) stay.
        if (FPaging.CurPageCount < 2) {
            // Below 2 the reply is the first page of a fresh load. Look-ahead requests are sent
            // only after NextPageClick has raised the counter, and the lock keeps it from changing
            // before the reply, so 2 or more means look-ahead.
            ShowOldHomework();
        } else if (HomeworkPanel) {
            const TResultPage P = HomeworkListPage(int(OldHomeworkInfoList.size()), TotalOldHomework,
                                                   FPaging.CurPageCount, OldHomeworkRowsPerPage);
            HomeworkPanel->SetPage(P.Label, P.Pre, P.Next);
            HomeworkPanel->SetCovered(false);
        }
        break;
    case hptCheckHomework:
        // A page that is not full is the last. With 20 to a page, 40 entries arrive as 20, 20 and
        // 0, and the empty third reply ends the loop. Changes stay locked between these requests.
        if (Count < FPaging.PerPageNumbers) {
            // Every page is in: the class's members, then the timeline.
            if (MyComboBox)
                CurClassIndex = MyComboBox->ItemIndex();
            // The index may be out of range when no class is chosen. Then no member request
            // follows, so the lock has to be released here.
            if (CurClassIndex >= 0 && CurClassIndex < ClassList.size())
                SendClassMemberInfos(ClassList.at(CurClassIndex).ClassID);
            else
                SetCanChange(true);
        } else {
            ++FPaging.PageCount;
            SendClassHomework();
        }
        break;
    case hptDelayHomework:
        // Count is the size of this reply alone; its entries are already in OldHomeworkInfoList.
        DelayAssignmentsReply(Count);
        break;
    case hptDelayHomeworkDetail:
        break;
    }
}
