// The exam assignment pages: the four entries of "考试管理" open one page of their kind;
// it asks the papers of that kind page by page (2289), the teacher ticks classes and
// papers, names the exam, sets its window and requirements, previews a paper (2289
// "single"), and assigns: one official exam of the ticked papers (1183), or one mock
// exam per paper in an order the teacher confirms (1761). The rows' ticks and numbers
// are kept by the page's model (TPaperTicks); the rows only show it.

#include "TeacherUnit.h"

#include "CommonConst.h"
#include "ExamItemUnit.h"
#include "ExamListenSpeakUnit.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "MultiExamItemUnit.h"
#include "PaperReviewUnit.h"
#include "ScaledLayout.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherRequests.h"
#include "TeacherText.h"
#include "TeacherThreads.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Serves as both the page's object name and its key in FPages, so the two must stay the same
// string.
const QString AssignPageField = QStringLiteral("ExamListenSpeakPanel");
// Goes to FPaging.Start in LoadExamPanel. The page size FPaging then holds is used twice, in the
// request sent by SendPapers and in PaperPageStep when the reply's item count is judged.
constexpr int PaperPage = 30;
// In design units. Class and paper rows sit at RowHeight * i + 3 and their lists are RowHeight * n
// + 6 high, which leaves 3 above the first row and 3 below the last. With 5 rows the last one
// spans 83 to 103 in a list 106 high.
constexpr int RowHeight = 20;

using TeacherPageKit::BySize;

// The rows of a 2080 or 2148 list reply (the older list forms): id from "examPaperId"
// or, for listening papers, "hearPaperId" (those are old-format listening papers).
QList<TPaperTick> ListRows(const QJsonObject& Reply, bool Listening)
{
    QList<TPaperTick> Rows;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject O = V.toObject();
        TPaperTick T;
        T.Id = JsonInt64(O, Listening ? TeacherKey::HearPaperId : TeacherKey::ExamPaperId);
        // The -1 travels with the row and later makes ExamButtonClick and the reply handler treat
        // the paper as old format, with its own cache and its own way of building the preview.
        T.IsOral = Listening ? -1 : JsonInt(O, TeacherKey::IsOral);
        T.Text = JsonString(O, TeacherKey::Title);
        Rows.append(T);
    }
    return Rows;
}

} // namespace

// ---- the page ------------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareExamPanel(const TPageEntry& Entry)
{
    // Must come first: it creates the page on the first visit, so the pointer used below is set,
    // and it resets FPaperTicks before the kind of this entry is put into it.
    InitExamPanel();
    const TExamType Kind = ExamTypeOfEntry(QLatin1String(Entry.Entry));
    ExamListenSpeakPanel->SetExamType(Kind);
    FPaperTicks.SetKind(Kind);
    // What the page shows, readable from outside the library.
    ExamListenSpeakPanel->setProperty("ExamType", int(Kind));
    return ExamListenSpeakPanel;
}

// Asks the first page of papers. The old rows go before the request because ShowPapers appends to
// whatever is in the list, and because PaperPageStep is told whether the list is still empty.
void TTeacherFrame::LoadExamPanel(const TPageEntry& Entry)
{
    FPaging.Start(PaperPage);
    // Kept in a member because TeacherPapersReply asks each following page with the same value,
    // when the entry is no longer at hand.
    ExamPaperType = PaperQueryIsOral(ExamTypeOfEntry(QLatin1String(Entry.Entry)));
    ClearPaperRows();
    SendPapers(ExamPaperType);
}

// Builds the page once and gives it a fresh form on each later visit. Paper rows are not touched
// here; LoadExamPanel clears them.
void TTeacherFrame::InitExamPanel()
{
    // The reply handlers use this flag to tell a preview from a list. Left set from an earlier
    // visit, it would send the first list reply into the preview branch.
    bReviewPaper = false;
    if (!ExamListenSpeakPanel) {
        auto* Page = new TExamListenSpeakFrame(Details);
        Page->setObjectName(AssignPageField);
        Page->setGeometry(Details->rect());
        SetDesignRect(Page, {0, 0, TExamListenSpeakFrame::DesignSize().width(), TExamListenSpeakFrame::DesignSize().height()});
        // The page reports through these callbacks only. Title edits, paper ticks and class ticks
        // all end in ExamSpeakCheck, which alone decides from the inputs whether the confirm
        // button is enabled.
        Page->SetExamTypeChange([this](QObject*) { ExamTypeChanged(); });
        Page->SetExamTitleChange([this](QObject*) { ExamSpeakCheck(); });
        Page->SetExamConfirmed([this](QObject*) { ExamConfirmClick(); });
        Page->SetSearchChange([this](QObject*) { FastSearchChange(); });
        Page->SetMyCustomMsg(FServices.Msg);
        Page->SetButtonStr(TeacherFontFamily());
        Page->SetFontStr(TeacherFontFamily());
        Page->SetButtonSize(BySize(14, 12));
        Page->SetFontSize(BySize(13, 11));
        Page->hide();
        ExamListenSpeakPanel = Page;
        FPages.insert(AssignPageField, Page);
    }
    TExamListenSpeakFrame* Page = ExamListenSpeakPanel;
    Page->SetMyCustomMsg(FServices.Msg);
    Page->CheckMock();
    FPaperTicks.Reset();
    Page->ExamPaperNote->show();
    Page->ConfirmExam->setEnabled(false);
    // Computed from the page's own clock on each visit, so a page kept from earlier does not offer
    // an outdated window.
    Page->SetWindow(InitialWindow(Page->Now()));
    {
        // A fresh form: no title, no requirements.
        QSignalBlocker Title(Page->ExamTitle);
        // The title's signals are blocked here, so clearing it triggers no check while the class
        // rows of the previous visit are still in the list. The note over the field is therefore
        // shown by hand.
        Page->ExamTitle->clear();
        Page->ExamTitleNote->show();
        Page->ExamNote->clear();
        Page->ExamNoteNote->show();
    }
    for (TExamItemFrame* Row : std::as_const(ExamCheckClassList))
        delete Row;
    // Class rows are made anew on each visit because ClassList may have been replaced by a newer
    // TeacherClassesReply. The pointers must be dropped right after the deletes, since
    // ExamSpeakCheck walks this list.
    ExamCheckClassList.clear();
    for (int i = 0; i < ClassList.size(); ++i) {
        auto* Row = new TExamItemFrame(Page->ClassList());
        Row->setObjectName(QStringLiteral("Class") + QString::number(i));
        Row->SetText(ClassList.at(i).ClassName);
        Row->SetID(ClassList.at(i).ClassID);
        SetDesignRect(Row, {5, RowHeight * i + 3, TExamItemFrame::DesignSize().width(), RowHeight});
        Row->SetItemClicked([this](TExamItemFrame*) { ExamSpeakCheck(); });
        Row->SetMouseEnter([](TExamItemFrame*) {});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(13, 11));
        Row->show();
        ExamCheckClassList.append(Row);
    }
    Page->SetClassListHeight(RowHeight * int(ClassList.size()) + 6);
    Page->FastSearch->clear();
    // Called explicitly so that the search rows go even if clearing the field raises no change
    // event, for instance because it was already empty.
    ClearSearchRows();
}

void TTeacherFrame::ReleaseExamPages()
{
    ExamReviewClose();
    // The order rows are children of MultiExamPaperScroll, not of the assignment page, so they are
    // deleted here while the class and paper rows are only forgotten.
    ClearMultiExamList();
    MultiExamConfirmRect->hide();
    // The rows go with the page (FPages); only the lists are let go here.
    ExamCheckClassList.clear();
    ExamPapersList.clear();
    ExamPaperSearchedList.clear();
    // The model is emptied together with the two row lists, since SyncPaperRows and the click
    // handlers match rows to ticks by index alone.
    FPaperTicks.Reset();
    FPreviewCache.Clear();
    bReviewPaper = false;
}

// Asks the page FPaging stands at and bars page changes until an answer ends the loading.
// TeacherPapersReply lifts the bar when it is refused, finds no papers or shows the last page, but
// not while it goes on to the next page.
void TTeacherFrame::SendPapers(int IsOral)
{
    Send(TeacherPapersRequest(Uid(), FPaging.PageCount, FPaging.PerPageNumbers, IsOral));
    SetCanChange(false);
}

// Makes one row for the full list, the search list or the older list forms. The caller must append
// it to the row list at the same index as its tick in the model, because the callbacks find the
// tick by the row's position. Y is in design units.
TExamItemFrame* TTeacherFrame::MakePaperRow(const TPaperTick& Tick, const QString& Name, int Y, QWidget* Parent)
{
    auto* Row = new TExamItemFrame(Parent);
    Row->setObjectName(Name);
    Row->SetText(Tick.Text);
    Row->SetID(Tick.Id);
    Row->SetIsOral(Tick.IsOral);
    // A negative number means the paper has no place in the order. A new row starts without tick
    // or number; SyncPaperRows brings both over from the model.
    Row->SetSelectedNum(-1);
    Row->SetSingleSelect(Tick.SingleSelect);
    Row->SetShowReview(true);
    // What the row is for, readable from outside the library.
    Row->setProperty("PaperId", Tick.Id);
    Row->setProperty("IsOral", Tick.IsOral);
    SetDesignRect(Row, {0, Y, TExamItemFrame::DesignSize().width(), RowHeight});
    Row->SetItemClicked([this](TExamItemFrame* R) { ExamPaperClick(R); });
    Row->SetButtonClick([this](TExamItemFrame* R) { ExamButtonClick(R); });
    Row->SetSingleFalse([this](TExamItemFrame* R) { SingleUnselected(R); });
    Row->SetMouseEnter([](TExamItemFrame*) {});
    Row->SetMyHint(FServices.Hint);
    Row->SetFontStr(TeacherFontFamily());
    Row->SetFontSize(BySize(13, 11));
    Row->show();
    return Row;
}

// Adds one reply's papers below those already shown. Names and positions continue from the current
// count: after 30 rows the next is "ExamPaper30" at y 603.
void TTeacherFrame::ShowPapers(const QJsonObject& Reply)
{
    if (!ExamListenSpeakPanel)
        return;
    const QList<TPaperTick> Rows = ReadPaperTicks(Reply);
    // The model grows by the same papers in the same order as the widgets below, which keeps index
    // i of ExamPapersList and of Full() on the same paper.
    FPaperTicks.Append(Rows);
    QWidget* List = ExamListenSpeakPanel->PaperList();
    // Painting is held back until the rows are in and the height is set, so the list does not
    // repaint for each row.
    List->setUpdatesEnabled(false);
    for (const TPaperTick& T : Rows) {
        const int Index = int(ExamPapersList.size());
        ExamPapersList.append(MakePaperRow(T, QStringLiteral("ExamPaper") + QString::number(Index), RowHeight * Index + 3, List));
    }
    ExamListenSpeakPanel->SetPaperListHeight(RowHeight * int(ExamPapersList.size()) + 6);
    List->setUpdatesEnabled(true);
}

void TTeacherFrame::ShowListPapers(const QList<TPaperTick>& Rows, bool Listening)
{
    // The older list forms (2080, 2148): the list made anew, rows 440 wide at x 5.
    if (!ExamListenSpeakPanel)
        return;
    // Unlike ShowPapers, this replaces the list, so the row index can start at 0 and the height
    // can come from Rows alone.
    ClearPaperRows();
    FPaperTicks.Append(Rows);
    QWidget* List = ExamListenSpeakPanel->PaperList();
    const QString Style = Listening || ExamListenSpeakPanel->Mock() ? QStringLiteral("checkBoxCustom2")
                                                                    : QStringLiteral("checkBoxCustom");
    for (int i = 0; i < Rows.size(); ++i) {
        TExamItemFrame* Row = MakePaperRow(Rows.at(i), (Listening ? QStringLiteral("ListenPaper") : QStringLiteral("SpeakPaper")) +
                                                           QString::number(i), RowHeight * i + 3, List);
        // Replaces the rectangle MakePaperRow has just set, which starts at x 0 and has the usual
        // row width.
        SetDesignRect(Row, {5, RowHeight * i + 3, 440, RowHeight});
        Row->setProperty("StyleLookup", Style);
        ExamPapersList.append(Row);
    }
    ExamListenSpeakPanel->SetPaperListHeight(RowHeight * int(Rows.size()) + 6);
    // The rows are all new, so an old scroll position would mean nothing. ShowPapers leaves the
    // position alone because it only adds rows at the end.
    ExamListenSpeakPanel->ExamPaperVerScrollBox->verticalScrollBar()->setValue(0);
}

// Empties widgets and model together, search rows included, so that indexes never refer to a list
// that is half cleared. The rows are deleted at once, so this must not be called from within a
// row's own callback.
void TTeacherFrame::ClearPaperRows()
{
    ClearSearchRows();
    for (TExamItemFrame* Row : std::as_const(ExamPapersList))
        delete Row;
    ExamPapersList.clear();
    FPaperTicks.Full().clear();
    if (ExamListenSpeakPanel)
        ExamListenSpeakPanel->SetPaperListHeight(0);
}

// Drops the found rows on both sides, widgets and model. The full list and its ticks stay as they
// are.
void TTeacherFrame::ClearSearchRows()
{
    for (TExamItemFrame* Row : std::as_const(ExamPaperSearchedList))
        delete Row;
    ExamPaperSearchedList.clear();
    FPaperTicks.Searched().clear();
}

void TTeacherFrame::SyncPaperRows()
{
    // The model's ticks and numbers on the rows, their events quiet meanwhile.
    FSyncingRows = true;
    auto Show = [](const QList<TExamItemFrame*>& Rows, const QList<TPaperTick>& Ticks) {
        // Stops at the shorter of the two lists, so a call made while one side has fewer entries
        // cannot read past its end.
        for (int i = 0; i < Rows.size() && i < Ticks.size(); ++i) {
            TExamItemFrame* Row = Rows.at(i);
            const TPaperTick& T = Ticks.at(i);
            Row->SetSingleSelect(T.SingleSelect);
            Row->SetChecked(T.Checked);
            Row->SetSelectedNum(T.Number);
            // A hidden paper keeps its row and its place in the list. Deleting the row instead
            // would shift the later ones away from their ticks.
            Row->setVisible(!T.Hidden);
        }
    };
    Show(ExamPapersList, FPaperTicks.Full());
    Show(ExamPaperSearchedList, FPaperTicks.Searched());
    // While the flag is set, ExamPaperClick and SingleUnselected return at once. Otherwise a tick
    // written to a row here could come back as a click, change the model and start another sync.
    FSyncingRows = false;
}

// ---- ticking -------------------------------------------------------------------------

void TTeacherFrame::ExamPaperClick(TExamItemFrame* Row)
{
    if (FSyncingRows || !ExamListenSpeakPanel)
        return;
    ExamListenSpeakPanel->ExamPaperNote->hide();
    // The position in the widget list is the position in the model. The third found row gives
    // Click(true, 2, ...); a row that is not among the found ones yields -1 and is looked up in
    // the full list. Row->Checked() is the state after the click.
    const int Searched = int(ExamPaperSearchedList.indexOf(Row));
    if (Searched >= 0)
        FPaperTicks.Click(true, Searched, Row->Checked());
    else
        FPaperTicks.Click(false, int(ExamPapersList.indexOf(Row)), Row->Checked());
    // The whole model is written back, not just the clicked row, so both the full and the search
    // list show whatever ticks and numbers it now holds.
    SyncPaperRows();
    ExamSpeakCheck();
}

void TTeacherFrame::SingleUnselected(TExamItemFrame* Row)
{
    if (FSyncingRows)
        return;
    // Same lookup as in ExamPaperClick: search rows first, then the full list.
    const int Searched = int(ExamPaperSearchedList.indexOf(Row));
    if (Searched >= 0)
        FPaperTicks.SingleUnselected(true, Searched);
    else
        FPaperTicks.SingleUnselected(false, int(ExamPapersList.indexOf(Row)));
    SyncPaperRows();
    ExamSpeakCheck();
}

void TTeacherFrame::ExamTypeChanged()
{
    if (!ExamListenSpeakPanel)
        return;
    // The model adapts its ticks to the mock or official choice first; only then are the rows and
    // the confirm button brought in line with it.
    FPaperTicks.TypeChanged(ExamListenSpeakPanel->Mock());
    SyncPaperRows();
    ExamSpeakCheck();
    StartRepaint();
}

void TTeacherFrame::FastSearchChange()
{
    if (!ExamListenSpeakPanel)
        return;
    for (TExamItemFrame* Row : std::as_const(ExamPaperSearchedList))
        delete Row;
    // Only the widgets are dropped here. ClearSearchRows would also empty the model's Searched()
    // list, which SearchFor is left to handle itself.
    ExamPaperSearchedList.clear();
    FPaperTicks.SearchFor(ExamListenSpeakPanel->FastSearch->text());
    QWidget* List = ExamListenSpeakPanel->PaperList();
    const QList<TPaperTick>& Found = FPaperTicks.Searched();
    for (int i = 0; i < Found.size(); ++i)
        ExamPaperSearchedList.append(MakePaperRow(Found.at(i), QStringLiteral("SearchedPaper") + QString::number(i),
                                                  RowHeight * i + 3, List));
    // Gives the new search rows their ticks and numbers, and shows or hides the full rows as the
    // model now marks them.
    SyncPaperRows();
    // A search text of blanks only, with nothing found, counts as no search, and the height is
    // that of the full list. With 45 papers loaded, a blank field gives 906, a text with 3 hits
    // gives 66 and a text without hits gives 6.
    const int Rows = Found.isEmpty() && ExamListenSpeakPanel->FastSearch->text().trimmed().isEmpty()
                         ? int(ExamPapersList.size())
                         : int(Found.size());
    ExamListenSpeakPanel->SetPaperListHeight(RowHeight * Rows + 6);
    ExamSpeakCheck();
}

// Must run after each change of title, class ticks or paper ticks. Classes are counted from their
// rows, which hold their own ticks; papers are counted by the model, so a paper that also has a
// search row is not counted from widgets.
void TTeacherFrame::ExamSpeakCheck()
{
    if (!ExamListenSpeakPanel)
        return;
    int Classes = 0;
    for (const TExamItemFrame* Row : std::as_const(ExamCheckClassList))
        Classes += Row->Checked() ? 1 : 0;
    ExamListenSpeakPanel->ConfirmExam->setEnabled(
        AssignmentValid(ExamListenSpeakPanel->ExamTitle->toPlainText(), Classes, FPaperTicks.TickedCount()));
}

// Run after a successful assignment. Title, requirements and all ticks go, while the loaded
// papers, the time window and the search text stay for the next one. Without a page only the model
// is cleared.
void TTeacherFrame::ExamSpeakClear()
{
    FPaperTicks.ClearTicks();
    if (!ExamListenSpeakPanel)
        return;
    for (TExamItemFrame* Row : std::as_const(ExamCheckClassList)) {
        FSyncingRows = true;
        Row->SetChecked(false);
        FSyncingRows = false;
    }
    SyncPaperRows();
    ExamListenSpeakPanel->ExamTitle->clear();
    ExamListenSpeakPanel->ExamNote->clear();
    // Comes last because the clearing above can run ExamSpeakCheck through the title's and the
    // class rows' callbacks.
    ExamListenSpeakPanel->ConfirmExam->setEnabled(false);
}

// ---- assigning -----------------------------------------------------------------------

TAssignment TTeacherFrame::CurrentAssignment() const
{
    // Needs the page to exist; both callers check that first. The papers are not part of the
    // result, as the two kinds of assignment pick and order them differently.
    TAssignment A;
    A.Title = ExamListenSpeakPanel->ExamTitle->toPlainText();
    A.Requirement = ExamListenSpeakPanel->ExamNote->toPlainText();
    A.Window = ExamListenSpeakPanel->Window();
    for (const TExamItemFrame* Row : ExamCheckClassList)
        if (Row->Checked())
            A.Classes.append(Row->ID());
    return A;
}

void TTeacherFrame::ExamConfirmClick()
{
    if (!ExamListenSpeakPanel)
        return;
    // A mock assignment passes through the order panel before it is sent; an official one is sent
    // straight away.
    if (ExamListenSpeakPanel->Mock())
        ShowMultiExamOrder();
    else
        ConfirmSingleExam();
}

void TTeacherFrame::ShowMultiExamOrder()
{
    ClearMultiExamList();
    // The panel is built on first use and then kept, and this pointer doubles as the sign that it
    // exists. It is the content widget inside the scroll area, the parent of the order rows.
    if (!MultiExamPaperScroll) {
        // The order panel: a card in the middle of the dark cover.
        QWidget* Card = MakePanel(QStringLiteral("MultiExamCard"), MultiExamConfirmRect, {312, 143, 400, 340});
        Card->setAutoFillBackground(true);
        QPalette P = Card->palette();
        P.setColor(QPalette::Window, Qt::white);
        Card->setPalette(P);
        QLabel* Title = MakeLabel(QStringLiteral("MultiExamTitle"), QStringLiteral("请确认试卷顺序"), Card, {0, 14, 400, 28}, 16);
        Title->setAlignment(Qt::AlignCenter);
        SetFamily(Title, TeacherFontFamily());
        auto* Scroll = new QScrollArea(Card);
        Scroll->setObjectName(QStringLiteral("MultiExamPaperScroll"));
        Scroll->setFrameShape(QFrame::NoFrame);
        Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SetDesignRect(Scroll, {40, 54, 330, 214});
        Scroll->viewport()->setAutoFillBackground(false);
        MultiExamPaperScroll = new QWidget;
        MultiExamPaperScroll->setObjectName(QStringLiteral("MultiExamPaperContent"));
        Scroll->setWidget(MultiExamPaperScroll);
        // Has to follow setWidget, which turns the widget's background filling on. The scroll area
        // also owns the content widget from then on.
        MultiExamPaperScroll->setAutoFillBackground(false);
        SetDesignRect(MultiExamPaperScroll, {0, 0, 320, 0});
        auto Button = [&](const char* Name, const char* Text, int X, const QColor& Rest, const QColor& Hot) {
            auto* B = new TPaintedButton(Card);
            B->setObjectName(QLatin1String(Name));
            B->setText(QString::fromUtf8(Text));
            B->SetColors(Rest, Hot, QColor(0xC8, 0xC8, 0xC8), Qt::white);
            SetDesign(B, {X, 286, 120, 34}, 14);
            SetFamily(B, TeacherFontFamily());
            return B;
        };
        TPaintedButton* Change =
            Button("ReSelectExamButton", "修改顺序", 60, QColor(0xB4, 0xB4, 0xB4), QColor(0x9A, 0x9A, 0x9A));
        TPaintedButton* Confirm =
            Button("ConfirmExamButton", "确认顺序", 220, QColor(0xFF, 0xA4, 0x17), QColor(0xFF, 0x8A, 0x12));
        connect(Change, &QPushButton::clicked, this, [this] { ReSelectExamButtonMouseUp(); });
        connect(Confirm, &QPushButton::clicked, this, [this] { ConfirmExamButtonMouseUp(); });
    }
    // In list order first (the rows' names), then by the order given.
    QList<std::pair<int, TMultiExamItemFrame*>> Made;
    // Walks the full list, so a paper is taken once even if it also has a search row. Ticked
    // papers without a number are left out.
    for (const TPaperTick& T : FPaperTicks.Full()) {
        if (!T.Checked || T.Number < 0)
            continue;
        auto* Row = new TMultiExamItemFrame(MultiExamPaperScroll);
        Row->setObjectName(QStringLiteral("MultiExam") + QString::number(Made.size()));
        Row->SetExamTitle(T.Text);
        Row->SetOrderNum(T.Number);
        Row->SetFontSize(BySize(13, 11));
        Made.append({T.Number, Row});
    }
    // Papers numbered 3, 1, 2 in the list are named MultiExam0 to MultiExam2 in that order, then
    // shown as 1, 2, 3 at y 0, 20 and 40. Equal numbers keep their list order. Negative numbers
    // were skipped above, so the subtraction cannot overflow.
    std::stable_sort(Made.begin(), Made.end(), [](const auto& A, const auto& B) { return A.first - B.first < 0; });
    for (int i = 0; i < Made.size(); ++i) {
        SetDesignRect(Made[i].second, {0, RowHeight * i, 320, RowHeight});
        Made[i].second->show();
        MultiExamList.append(Made[i].second);
    }
    SetDesignRect(MultiExamPaperScroll, {0, 0, 320, RowHeight * int(Made.size())});
    // With fewer than two papers there is no order to confirm, so the assignment is sent without
    // showing the cover.
    if (MultiExamList.size() < 2) {
        ClearMultiExamList();
        MultiExamConfirm();
        return;
    }
    MultiExamConfirmRect->show();
    MultiExamConfirmRect->raise();
    StartRepaint();
}

void TTeacherFrame::ClearMultiExamList()
{
    for (TMultiExamItemFrame* Row : std::as_const(MultiExamList))
        delete Row;
    MultiExamList.clear();
}

void TTeacherFrame::ConfirmExamButtonMouseUp()
{
    MultiExamConfirmRect->hide();
    // The rows may go before the sending because they only display the order; MultiExamConfirm
    // takes it from the model.
    ClearMultiExamList();
    MultiExamConfirm();
}

// Closes the panel without sending. Ticks and numbers stay in the model, so the teacher goes on
// from the same selection.
void TTeacherFrame::ReSelectExamButtonMouseUp()
{
    MultiExamConfirmRect->hide();
    ClearMultiExamList();
}

void TTeacherFrame::MultiExamConfirm()
{
    if (!ExamListenSpeakPanel)
        return;
    // Only ticked, numbered papers, by number.
    const QList<TPaperTick> Exams = FPaperTicks.Order();
    // Remembered at sending because AssignMultiExamReply chooses its wording by this count, and
    // the ticks may have changed by the time the reply comes.
    FMultiSent = int(Exams.size());
    Send(AssignMultiExamRequest(Uid(), CurrentAssignment(), Exams));
    // Guards against a second click while the request is out. A refusal enables the button again;
    // a success clears the form.
    ExamListenSpeakPanel->ConfirmExam->setEnabled(false);
}

void TTeacherFrame::ConfirmSingleExam()
{
    if (!ExamListenSpeakPanel)
        return;
    const QList<TPaperTick> Ticked = FPaperTicks.Ticked();
    QList<qint64> Papers;
    for (const TPaperTick& T : Ticked)
        Papers.append(T.Id);
    // All ticked papers go into one request as one exam, in the order Ticked() returns them,
    // whereas the mock path hands over numbered papers.
    Send(AssignExamRequest(Uid(), CurrentAssignment(), OfficialIsOral(Ticked, FPaperTicks.ReviewPaperType), Papers));
    ExamListenSpeakPanel->ConfirmExam->setEnabled(false);
}

// ---- the preview ---------------------------------------------------------------------

void TTeacherFrame::ExamButtonClick(TExamItemFrame* Row)
{
    // Stored in the model because it is read again later: by SendPaperDetails for the request, by
    // TeacherPapersReply to choose the cache, and by ConfirmSingleExam.
    FPaperTicks.ReviewPaperType = Row->IsOral();
    const qint64 Id = Row->ID();
    // An id is looked up only in the cache of its own format, as the two texts are built by
    // different methods of the preview window. A hit opens the preview without a request, so page
    // changes stay possible.
    if (Row->IsOral() == -1) {
        if (const auto It = FPreviewCache.ReviewOldPapers.constFind(Id); It != FPreviewCache.ReviewOldPapers.constEnd()) {
            CreatePaperReviewPanel();
            PaperReviewWindow->CreateHearPaperParts(It.value());
            StartRepaint();
            return;
        }
    } else if (const auto It = FPreviewCache.ReviewPapers.constFind(Id); It != FPreviewCache.ReviewPapers.constEnd()) {
        CreatePaperReviewPanel();
        PaperReviewWindow->CreatePaperParts(It.value());
        StartRepaint();
        return;
    }
    SendPaperDetails(Id);
}

void TTeacherFrame::SendPaperDetails(qint64 PaperId)
{
    // List and preview answers can arrive under the same reply code, so this flag is what sends
    // the next one to the preview branch.
    bReviewPaper = true;
    Send(PaperDetailsRequest(Uid(), PaperId, FPaperTicks.ReviewPaperType));
    // The preview follows the reply; no page changes meanwhile.
    SetCanChange(false);
}

// ---- replies -------------------------------------------------------------------------

void TTeacherFrame::TeacherPapersReply(const QJsonObject& Reply)
{
    auto ShowList = [this] {
        if (ExamListenSpeakPanel)
            ExamListenSpeakPanel->ExamPaperVerScrollBox->show();
    };
    if (Refused(TeacherCode::TeacherPapersReply, Reply)) {
        // A refused preview must drop the flag too, or the next list of papers would be taken for
        // a preview.
        bReviewPaper = false;
        ShowList();
        SetCanChange(true);
        return;
    }
    const QJsonArray Items = Reply.value(ServerKey::Items).toArray();
    if (bReviewPaper) {
        CreatePaperReviewPanel();
        // The cache holds the entire reply as text, filed under each paper id in it, so a later
        // click can hand exactly the same text to the preview window.
        const QString Text = QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact));
        for (const QJsonValue& V : Items) {
            const qint64 Id = JsonInt64(V.toObject(), TeacherKey::ExamPaperId);
            if (FPaperTicks.ReviewPaperType == -1) {
                // An id that comes twice in one reply is stored and built only once.
                if (!FPreviewCache.ReviewOldPapers.contains(Id)) {
                    FPreviewCache.ReviewOldPapers.insert(Id, Text);
                    if (PaperReviewWindow)
                        PaperReviewWindow->CreateHearPaperParts(Text);
                }
            } else if (!FPreviewCache.ReviewPapers.contains(Id)) {
                FPreviewCache.ReviewPapers.insert(Id, Text);
                if (PaperReviewWindow)
                    PaperReviewWindow->CreatePaperParts(Text);
            }
        }
        bReviewPaper = false;
        SetCanChange(true);
        StartRepaint();
        return;
    }
    const int N = int(Items.size());
    // The decision uses the size of this reply, the page size and whether rows exist already. An
    // empty first answer can thus be told from an empty one after earlier pages.
    switch (PaperPageStep(N, FPaging.PerPageNumbers, ExamPapersList.isEmpty())) {
    case TPaperPageStep::NoPapers:
        ShowText(QStringLiteral("没有可用试卷"));
        ShowList();
        SetCanChange(true);
        break;
    case TPaperPageStep::Done:
        ShowPapers(Reply);
        ShowList();
        SetCanChange(true);
        StartRepaint();
        break;
    case TPaperPageStep::Next:
        ShowPapers(Reply);
        // Must precede SendPapers, which reads the page number from FPaging. Page changes stay
        // barred here, as more rows are on their way.
        FPaging.NextPage(N);
        SendPapers(ExamPaperType);
        break;
    }
}

void TTeacherFrame::ExamPaperListReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::ExamPaperReply, Reply)) {
        bReviewPaper = false;
        if (ExamListenSpeakPanel)
            ExamListenSpeakPanel->ExamPaperVerScrollBox->show();
        SetCanChange(true);
        return;
    }
    // Same preview handling as in TeacherPapersReply, but only ReviewPapers is filled.
    if (bReviewPaper) {
        CreatePaperReviewPanel();
        const QString Text = QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact));
        for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
            const qint64 Id = JsonInt64(V.toObject(), TeacherKey::ExamPaperId);
            if (!FPreviewCache.ReviewPapers.contains(Id)) {
                FPreviewCache.ReviewPapers.insert(Id, Text);
                if (PaperReviewWindow)
                    PaperReviewWindow->CreatePaperParts(Text);
            }
        }
        bReviewPaper = false;
        SetCanChange(true);
        return;
    }
    // The list: rows prepared off the main thread, made on it.
    auto Rows = std::make_shared<QList<TPaperTick>>();
    // The worker may run after this handler has returned, so it captures its own copy of the reply
    // and not the reference.
    const QJsonObject ExamPaperJSON = Reply;
    ShowExamPaperThread->Start([Rows, ExamPaperJSON](const std::atomic<bool>&) { *Rows = ListRows(ExamPaperJSON, false); },
                               [this, Rows] {
                                   // Runs once the worker has filled the shared list, which both
                                   // lambdas keep alive. Page changes are allowed again only here,
                                   // after the rows exist.
                                   ShowListPapers(*Rows, false);
                                   if (ExamListenSpeakPanel)
                                       ExamListenSpeakPanel->ExamPaperVerScrollBox->show();
                                   SetCanChange(true);
                                   StartRepaint();
                               });
}

void TTeacherFrame::HearPaperReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::HearPaperReply, Reply)) {
        bReviewPaper = false;
        if (ExamListenSpeakPanel)
            ExamListenSpeakPanel->ExamPaperVerScrollBox->show();
        SetCanChange(true);
        return;
    }
    if (bReviewPaper) {
        CreatePaperReviewPanel();
        const QString Text = QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact));
        for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
            // Listening papers carry their id under a different key and have a cache of their own,
            // so their ids cannot clash with exam paper ids.
            const qint64 Id = JsonInt64(V.toObject(), TeacherKey::HearPaperId);
            if (!FPreviewCache.ReviewHearPapers.contains(Id)) {
                FPreviewCache.ReviewHearPapers.insert(Id, Text);
                if (PaperReviewWindow)
                    PaperReviewWindow->CreateHearPaperParts(Text);
            }
        }
        bReviewPaper = false;
        SetCanChange(true);
        return;
    }
    auto Rows = std::make_shared<QList<TPaperTick>>();
    const QJsonObject ExamPaperJSON = Reply;
    // The flag makes ListRows read the listening id and mark each row with IsOral -1.
    ShowHearPaperThread->Start([Rows, ExamPaperJSON](const std::atomic<bool>&) { *Rows = ListRows(ExamPaperJSON, true); },
                               [this, Rows] {
                                   ShowListPapers(*Rows, true);
                                   if (ExamListenSpeakPanel)
                                       ExamListenSpeakPanel->ExamPaperVerScrollBox->show();
                                   SetCanChange(true);
                                   StartRepaint();
                               });
}

void TTeacherFrame::AssignExamReply(int Code, const QJsonObject& Reply)
{
    if (Refused(Code, Reply)) {
        // On refusal the form keeps its content, so the teacher can confirm again without filling
        // it in anew.
        if (ExamListenSpeakPanel && Code != TeacherCode::AssignHearExamReply)
            ExamListenSpeakPanel->ConfirmExam->setEnabled(true);
        return;
    }
    // The page may be gone by the time the reply arrives; the model still knows the kind.
    const TExamType Kind = ExamListenSpeakPanel ? ExamListenSpeakPanel->ExamType() : FPaperTicks.Kind();
    // For the remaining code, AssignOldExamReply, a text appears only if the kind is etSpeak or
    // etSpeakListen. The form is cleared in either case.
    if (Code == TeacherCode::AssignHearExamReply)
        ShowText(QStringLiteral("听力考试布置成功"));
    else if (Code == TeacherCode::AssignExamReply || Kind == etSpeak || Kind == etSpeakListen)
        ShowText(AssignedText(Kind));
    ExamSpeakClear();
}

void TTeacherFrame::AssignMultiExamReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::AssignMultiExamReply, Reply)) {
        if (ExamListenSpeakPanel)
            ExamListenSpeakPanel->ConfirmExam->setEnabled(true);
        return;
    }
    // Three papers sent give the batch wording; a single one, which skipped the order panel, gives
    // the plain one.
    ShowText(FMultiSent > 1 ? QStringLiteral("批量布置考试成功。") : QStringLiteral("布置考试成功。"));
    ExamSpeakClear();
}
