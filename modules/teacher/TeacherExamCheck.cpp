// The exam check pages: the four entries open one page of their kind; a class chosen
// asks its members, then its exam history page by page; the history becomes a timeline
// (labels prepared by CheckExamThread, laid out by ShowExamTimeLineThread, each handing
// back through its 100 ms exit timer, every control made on the main thread); a label
// opens the results table of its exam, and its "X" stops a running exam.

#include "Clock.h"
#include "TeacherUnit.h"

#include "CheckHomeworkUnit.h"
#include "CheckListenSpeakUnit.h"
#include "ComboUnit.h"
#include "ExamResultItemUnit.h"
#include "ExamResultUnit.h"
#include "HomeworkLabelUnit.h"
#include "ScaledLayout.h"
#include "ScoringUnit.h"
#include "ServerRequest.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherRequests.h"
#include "TeacherText.h"
#include "TeacherThreads.h"
#include "TeacherWidgetKit.h"
#include "TimeAxisUnit.h"
#include "TimeSpotUnit.h"
#include "TimelineLayout.h"
#include "CommonConst.h"
#include "tools.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Serves twice, as the object name of the page and as its key in FPages, so both uses have to keep
// the same text.
const QString CheckPageField = QStringLiteral("CheckListenSpeakPanel");
// The history is asked 100 exams a page, after a stop 30.
constexpr int HistoryPage = 100;
// Given to FPaging.Start after a stop, so it holds for the further pages of that reading too,
// until the next Start sets another size.
constexpr int HistoryPageAfterStop = 30;
constexpr int ResultRowHeight = 25;

// Names are compared exactly, case included. A name that matches none of the three gives cetSpeak,
// so a new kind of entry needs its own line here or it opens as cetSpeak.
TCheckExamType TypeOfEntry(const QString& Entry)
{
    if (Entry == QLatin1String("CheckListenTitle"))
        return cetListen;
    if (Entry == QLatin1String("CheckSpeakListenTitle"))
        return cetSpeakListen;
    if (Entry == QLatin1String("CheckTongBuTitle"))
        return cetTongBu;
    return cetSpeak;
}

// Sizes by render mode: the first with the hardware renderer, the second without.
using TeacherPageKit::BySize;

} // namespace

// ---- the page ------------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareCheckPanel(const TPageEntry& Entry)
{
    // One page object serves the four entries, so it is built and emptied first and told its kind
    // afterwards. SendHistoryExam, ExamLabelClick and ShowExamResult read the kind back from the
    // page when they need it.
    InitCheckPanel();
    CheckListenSpeakPanel->SetCheckExamType(TypeOfEntry(QLatin1String(Entry.Entry)));
    // What the page shows, readable from outside the library.
    CheckListenSpeakPanel->setProperty("CheckExamType", int(CheckListenSpeakPanel->CheckExamType()));
    return CheckListenSpeakPanel;
}

// Builds the page on the first call and resets it on each one: the chooser is refilled with
// nothing chosen, running passes are stopped and the old timeline goes. Opening another kind
// therefore starts without labels of the kind shown before.
void TTeacherFrame::InitCheckPanel()
{
    if (!CheckListenSpeakPanel) {
        auto* Page = new TCheckListenSpeakFrame(Details);
        Page->setObjectName(CheckPageField);
        Page->setGeometry(Details->rect());
        Page->SetFontStr(TeacherFontFamily());
        Page->SetFontSize(BySize(13, 11));
        Page->hide();
        CheckListenSpeakPanel = Page;
        FPages.insert(CheckPageField, Page);
    }
    // The page's own combo box stays hidden and the drawn chooser takes its place. The handler is
    // set on each opening because the representative page sets its own handler on the chooser it
    // gets from the same call.
    CheckListenSpeakPanel->ClassCombo->hide();
    TComboFrame* Combo = ClassCombo(CheckListenSpeakPanel->Background, {120, 6, 200, 172});
    Combo->SetFontSize(BySize(12, 10));
    Combo->Clear();
    Combo->SetItemIndex(-1);
    Combo->SetItemSelected([this](TComboFrame*) { CheckClassChanged(); });
    // Items follow the order of ClassList with none left out, so an item's index is the index of
    // its class: item 2 is ClassList.at(2). ChosenClassId and CheckClassChanged depend on this,
    // and a sorted or filtered chooser would make them pick another class.
    for (const TClassInfo& C : std::as_const(ClassList))
        Combo->AddItem(C.ClassName);
    ClearExamTimeline();
    CheckListenSpeakPanel->StopTip->hide();
}

// Zero stands for "no class": there is no chooser, nothing is chosen, or ClassList has become
// shorter than the chosen index. TerminateExamReply and ExamLabelClick test for it before they ask
// anything about a class.
qint64 TTeacherFrame::ChosenClassId() const
{
    const int Index = MyComboBox ? MyComboBox->ItemIndex() : -1;
    return Index >= 0 && Index < ClassList.size() ? ClassList.at(Index).ClassID : 0;
}

void TTeacherFrame::SetCheckComboEnabled(bool Enabled)
{
    if (!CheckListenSpeakPanel)
        return;
    CheckListenSpeakPanel->ClassCombo->setEnabled(Enabled);
    // The chooser on show follows the page's own.
    if (MyComboBox && MyComboBox->parentWidget() == CheckListenSpeakPanel->Background)
        MyComboBox->setEnabled(Enabled);
}

// Starts a chain that runs over several replies: members, then history, then the two timeline
// passes. An index outside ClassList ends it at once and leaves an empty timeline.
void TTeacherFrame::CheckClassChanged()
{
    if (!CheckListenSpeakPanel || !MyComboBox)
        return;
    const int Index = MyComboBox->ItemIndex();
    if (Index < 0 || Index >= ClassList.size()) {
        ClearExamTimeline();
        return;
    }
    // From here to the last step the timeline is hidden and the chooser disabled, so a second
    // class cannot be chosen while replies for the first are under way. ExamHistoryReply undoes
    // both when it is refused or finds nothing, otherwise the second timeline pass does.
    CheckListenSpeakPanel->StopTip->show();
    CheckListenSpeakPanel->TimeScrollBox->hide();
    SetCheckComboEnabled(false);
    // ExamHistoryReply appends page after page to this list, so it has to be empty before the
    // first page of another class comes in.
    CheckPaperInfos.clear();
    FPaging.Start(TeacherValue::WholeList);
    // Kept for the later steps: when the history has a further page, the class to ask is taken
    // from this index and not from the chooser.
    CurClassIndex = Index;
    SendClassMembersInfo(ClassList.at(Index).ClassID);
}

void TTeacherFrame::CheckPageMembers(qint64 ClassId, int Count)
{
    // The members of the chosen class are all there: its history follows.
    if (FPaging.NextPage(Count)) {
        SendClassMembersInfo(ClassId);
        return;
    }
    // FPaging counts the pages of one list at a time. It served the members until now, so it is
    // started again before the history is asked, or the history would begin at the page number the
    // members had reached.
    FPaging.Start(HistoryPage);
    SendHistoryExam(ClassId);
}

// Page number and page size come from FPaging, so the caller must have started or advanced it
// first. The kind of exam is read from the page at each request, with cetSpeak when there is no
// page.
void TTeacherFrame::SendHistoryExam(qint64 ClassId)
{
    const TCheckExamType Type = CheckListenSpeakPanel ? CheckListenSpeakPanel->CheckExamType() : cetSpeak;
    Send(ExamHistoryRequest(Uid(), ClassId, FPaging.PageCount, FPaging.PerPageNumbers, HistoryIsOral(Type)));
    // Page changes stay blocked until the labels are shown.
    SetCanChange(false);
}

// Handles one page of the history and ends in one of four ways: refused, nothing found, timeline
// begun, or next page asked. The first two open the lock and the chooser themselves, because no
// later step would do it.
void TTeacherFrame::ExamHistoryReply(const QJsonObject& Reply)
{
    if (!CheckListenSpeakPanel)
        return;
    if (Refused(TeacherCode::ExamHistoryReply, Reply)) {
        SetCheckComboEnabled(true);
        CheckListenSpeakPanel->TimeScrollBox->show();
        SetCanChange(true);
        return;
    }
    const QList<TExamInfo> Page = ReadExamInfos(Reply);
    // The test below looks at the collected list and not at this page. If 100 exams came first and
    // the next page brings 0, the list still holds 100 and the timeline is built instead of the
    // "nothing found" text being shown.
    CheckPaperInfos += Page;
    if (CheckPaperInfos.isEmpty()) {
        ShowText(QStringLiteral("没有查到记录"));
        ClearExamTimeline();
        SetCheckComboEnabled(true);
        CheckListenSpeakPanel->TimeScrollBox->show();
        SetCanChange(true);
        return;
    }
    // The size of this page decides, not the length of the collected list, which grows with each
    // reply. The timeline is begun once, after the last page, so that exams of one day from
    // different pages stand together.
    if (!FPaging.NextPage(int(Page.size()))) {
        CreateExamTimeline();
        return;
    }
    if (CurClassIndex >= 0 && CurClassIndex < ClassList.size())
        SendHistoryExam(ClassList.at(CurClassIndex).ClassID);
}

void TTeacherFrame::OtherExamHistoryReply(int Code, const QJsonObject& Reply)
{
    // The older forms of the history (listening papers, 2152; exams by kind, 2084), which
    // this module does not ask for: their exams join the list, then the members of the
    // class are asked, whose reply asks the history of the page's kind.
    if (!CheckListenSpeakPanel)
        return;
    if (Refused(Code, Reply)) {
        SetCanChange(true);
        return;
    }
    const QList<TExamInfo> Page = ReadExamInfos(Reply);
    CheckPaperInfos += Page;
    if (CheckPaperInfos.isEmpty()) {
        ShowText(QStringLiteral("没有查到记录"));
        ClearExamTimeline();
        SetCheckComboEnabled(true);
        CheckListenSpeakPanel->TimeScrollBox->show();
        SetCanChange(true);
        return;
    }
    // Its further pages would need requests this module does not send: a full page is
    // taken as the last one.
    if (int(Page.size()) >= FPaging.PerPageNumbers)
        procSaveLog(QStringLiteral("info:TTeacherFrame OtherExamHistoryReply: a full page of ") + QString::number(Code) +
                    QStringLiteral(" is taken whole"));
    FPaging.Start(TeacherValue::WholeList);
    // With this code the class comes from the chooser, if something is chosen there. For the other
    // code the index left by an earlier step counts. Without a valid index no request follows, so
    // the lock is opened here instead of by a later reply.
    if (Code == TeacherCode::HearExamHistoryReply && MyComboBox && MyComboBox->ItemIndex() >= 0)
        CurClassIndex = MyComboBox->ItemIndex();
    if (CurClassIndex >= 0 && CurClassIndex < ClassList.size())
        SendClassMembersInfo(ClassList.at(CurClassIndex).ClassID);
    else
        SetCanChange(true);
}

// ---- the timeline --------------------------------------------------------------------

void TTeacherFrame::LoadCheckPictures()
{
    // The dot, axis and stop pictures are handed to the controls as these are made, so they have
    // to be loaded before a timeline is built. Controls that already exist do not pick up a
    // picture loaded later.
    FTimeDot = TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\timeline\\timedot.png"));
    FTimeAxisPicture = TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\timeline\\timeaxis.png"));
    FStopPicture = TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\timeline\\stopexam.png"));
    FStopHotPicture = TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\timeline\\stopexamhot.png"));
    FPlayPicture = TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\scoring\\play.png"));
    FPlayingPicture = TeacherPicture(FServices.Archive, QStringLiteral("png\\teacher\\scoring\\playing.png"));
}

// Joins the labels of the days into one list, in the order of TimeList. A day without labels adds
// nothing, and value() does not create an entry for it in TimeLabel.
QList<THomeworkLabelFrame*> TTeacherFrame::ExamLabels() const
{
    QList<THomeworkLabelFrame*> All;
    for (const TMyDate& Date : TimeList)
        All += TimeLabel.value(Date);
    return All;
}

// First of the two passes. ClearTimePart takes away spots and labels but leaves the axis, which
// PlaceTimeline can use again when it already sits in this content.
void TTeacherFrame::CreateExamTimeline()
{
    ClearTimePart();
    // The pass reads copies: the list does not change while the lock is closed, and the
    // worker never touches the frame.
    const QList<TExamInfo> Exams = CheckPaperInfos;
    // The time is read once for the whole pass, so the exams of a long list are held against the
    // same moment and not against a clock that moves on between them.
    const QDateTime Now = TClock::Now();
    // Both closures own the result together. It outlives this method and is freed when the worker
    // has let go of both, and the exit handler reads it only after the pass has written it.
    auto Labels = std::make_shared<TExamLabels>();
    CheckExamThread->Start([Exams, Now, Labels](const std::atomic<bool>& Stop) { *Labels = CreateExamTimeLabel(Exams, Now, &Stop); },
                           [this, Labels] { CheckExamThreadExitTimerTimer(*Labels); });
}

void TTeacherFrame::CheckExamThreadExitTimerTimer(const TExamLabels& Labels)
{
    if (!CheckListenSpeakPanel)
        return;
    // The labels, made here from the pass's data: out of sight until they are placed.
    CheckListenSpeakPanel->TimeScrollBox->setUpdatesEnabled(false);
    // The false picks the exam handlers and the stop button. Updates of the scroll area were
    // switched off just before and stay off through the second pass, so the half-built timeline is
    // not painted.
    MakeTimelineCards(CheckListenSpeakPanel->Timeline(), Labels, false);
    // The second pass lays them out.
    StartTimelineLayout(ShowExamTimeLineThread, [this](const TTimeline& Timeline) { ShowExamTimeLineThreadExitTimerTimer(Timeline); });
}

void TTeacherFrame::ShowExamTimeLineThreadExitTimerTimer(const TTimeline& Timeline)
{
    if (!CheckListenSpeakPanel)
        return;
    // PlaceTimeline returns the height the layout needs, and the content takes it before the
    // scroll bar is set, because the range of the bar follows from the size of the content.
    CheckListenSpeakPanel->SetTimelineHeight(PlaceTimeline(CheckListenSpeakPanel->Timeline(), Timeline));
    // The finishing step: everything shows at once.
    RevealTimeline();
    CheckListenSpeakPanel->TimeScrollBox->verticalScrollBar()->setValue(0);
    CheckListenSpeakPanel->TimeScrollBox->show();
    // Painting comes back after the labels are placed and shown, so they appear in one go. The two
    // calls after it end the blocking that began with the choice of the class or with the history
    // request.
    CheckListenSpeakPanel->TimeScrollBox->setUpdatesEnabled(true);
    SetCheckComboEnabled(true);
    SetCanChange(true);
    StartRepaint();
}

// Makes one hidden label for each entry of the pass and files it under its day. It appends to
// TimeLabel and does not empty it, so ClearTimePart must have run before, or old labels would be
// counted and placed again.
void TTeacherFrame::MakeTimelineCards(QWidget* Content, const TExamLabels& Labels, bool Homework)
{
    TimeList = Labels.TimeList;
    for (const TExamLabelData& D : Labels.Labels) {
        auto* Label = new THomeworkLabelFrame(Content);
        Label->setObjectName(D.Name);
        Label->hide();
        // The label waits far to the left of the visible area. One that gets no place in the
        // layout stays there and cannot be seen even after RevealTimeline shows it.
        SetDesignRect(Label, {-1000, 0, THomeworkLabelFrame::DesignSize().width(), THomeworkLabelFrame::DesignSize().height()});
        Label->SetFontStr(TeacherFontFamily());
        Label->SetFontSize(BySize(12, 10));
        Label->SetHomeworksType(D.TypeText);
        Label->SetDesc(D.Info);
        Label->SetID(D.Id);
        Label->SetIsOral(D.IsOral);
        Label->SetStartTime(D.StartTime);
        Label->SetEndTime(D.EndTime);
        Label->SetContent(D.Content);
        Label->SetMyHint(FServices.Hint);
        if (Homework) {
            Label->SetLabelClick([this](THomeworkLabelFrame* L) { HomeworkLableClick(L); });
            Label->SetLabelEnter([this](THomeworkLabelFrame* L) { HomeworkLableEnter(L); });
        } else {
            Label->SetStopPictures(FStopPicture, FStopHotPicture);
            Label->SetStopShown(D.StopShown);
            Label->SetLabelClick([this](THomeworkLabelFrame* L) { ExamLabelClick(L); });
            Label->SetLabelEnter([this](THomeworkLabelFrame* L) { ExamLableEnter(L); });
            Label->SetStopClick([this](THomeworkLabelFrame* L) { StopExamClick(L); });
        }
        // The order within a day is the order of the pass. PlaceTimeline gives position j and
        // number j to label j of this list, so the order must not change in between.
        TimeLabel[D.Date].append(Label);
    }
}

void TTeacherFrame::StartTimelineLayout(TListWorker* Worker, std::function<void(const TTimeline&)> Done)
{
    // The worker gets plain numbers and no widgets: how many labels each day has and how large
    // they are. Two days with 3 and 1 labels become the counts 3 and 1, read here because widgets
    // belong to the main thread.
    QHash<TMyDate, int> Counts;
    for (auto It = TimeLabel.cbegin(); It != TimeLabel.cend(); ++It)
        Counts.insert(It.key(), int(It.value().size()));
    const QList<TMyDate> Days = TimeList;
    TTimelineSizes Sizes;
    Sizes.SpotHeight = TTimeSpotFrame::DesignSize().height();
    Sizes.LabelWidth = THomeworkLabelFrame::DesignSize().width();
    Sizes.LabelHeight = THomeworkLabelFrame::DesignSize().height();
    auto Layout = std::make_shared<TTimeline>();
    Worker->Start([Days, Counts, Sizes, Layout](const std::atomic<bool>&) { *Layout = LayoutTimeline(Days, Counts, Sizes); },
                  [Layout, Done = std::move(Done)] { Done(*Layout); });
}

int TTeacherFrame::PlaceTimeline(QWidget* Content, const TTimeline& Timeline)
{
    // The two check pages share the timeline: an axis left in the other page goes.
    if (TimeAxis && TimeAxis->parentWidget() != Content)
        delete TimeAxis.data();
    // Deleting an axis of the other page empties TimeAxis, so this test then builds one in the
    // right content. An axis already here is kept and only gets its new height below.
    if (!TimeAxis) {
        TimeAxis = new TTimeAxisFrame(Content);
        TimeAxis->setObjectName(QStringLiteral("TimeAxis"));
        TimeAxis->SetAxisPicture(FTimeAxisPicture);
    }
    SetDesignRect(TimeAxis, {9, 10, 2, Timeline.AxisHeight});
    for (const TTimelineDay& Day : Timeline.Days) {
        auto* Spot = new TTimeSpotFrame(Content);
        Spot->setObjectName(QStringLiteral("spot") + QString::number(Day.Index));
        SetDesignRect(Spot, {Day.Spot.x(), Day.Spot.y(), TTimeSpotFrame::DesignSize().width(),
                             TTimeSpotFrame::DesignSize().height()});
        Spot->SetText(Day.Text);
        Spot->SetDotPicture(FTimeDot);
        Spot->SetFontStr(TeacherFontFamily());
        Spot->SetFontSize(BySize(14, 12));
        TimeSpot.insert(Day.Date, Spot);
        const QList<THomeworkLabelFrame*> Labels = TimeLabel.value(Day.Date);
        // The loop stops at the shorter of the two lists. With 3 labels and 2 positions, the first
        // two are placed and the third keeps its waiting place.
        for (int j = 0; j < Labels.size() && j < Day.Labels.size(); ++j) {
            THomeworkLabelFrame* Label = Labels[j];
            SetDesignRect(Label, {Day.Labels[j].x(), Day.Labels[j].y(), THomeworkLabelFrame::DesignSize().width(),
                                  THomeworkLabelFrame::DesignSize().height()});
            // The number is worked into the content the label has now, so placing the same labels
            // a second time would pass the already numbered text in again.
            Label->SetContent(NumberedLabel(Day.Numbers[j], Label->Content()));
        }
    }
    return Timeline.Height;
}

void TTeacherFrame::RevealTimeline()
{
    if (TimeAxis) {
        TimeAxis->show();
        // The axis goes to the bottom of the stack so that spots and labels are drawn over it,
        // also when it is older or newer than they are.
        TimeAxis->lower();
    }
    for (TTimeSpotFrame* Spot : std::as_const(TimeSpot))
        Spot->show();
    for (const QList<THomeworkLabelFrame*>& Labels : std::as_const(TimeLabel))
        for (THomeworkLabelFrame* Label : Labels)
            Label->show();
}

void TTeacherFrame::ClearTimePart()
{
    // The spots and labels may sit in either of the two pages, since both fill the same
    // containers. That is why painting is stopped in both scroll areas, and either page may still
    // be unbuilt.
    QScrollArea* Box = CheckListenSpeakPanel ? CheckListenSpeakPanel->TimeScrollBox : nullptr;
    if (Box)
        Box->setUpdatesEnabled(false);
    QScrollArea* HomeworkBox = CheckHomeworkPanel ? CheckHomeworkPanel->TimeScrollBox : nullptr;
    if (HomeworkBox)
        HomeworkBox->setUpdatesEnabled(false);
    // Spots get no handlers in this code, so no event of theirs can be running here and they are
    // deleted at once, unlike the labels.
    for (TTimeSpotFrame* Spot : std::as_const(TimeSpot))
        delete Spot;
    for (const QList<THomeworkLabelFrame*>& Labels : std::as_const(TimeLabel))
        for (THomeworkLabelFrame* Label : Labels)
        {
            // A label may be the one whose event runs: it goes once that has returned.
            Label->hide();
            // The label lives on until the event loop deletes it. Without its name, a search by
            // name finds the new label and not the one that is going.
            Label->setObjectName(QString());
            Label->deleteLater();
        }
    TimeSpot.clear();
    TimeLabel.clear();
    TimeList.clear();
    if (Box)
        Box->setUpdatesEnabled(true);
    if (HomeworkBox)
        HomeworkBox->setUpdatesEnabled(true);
}

void TTeacherFrame::ClearTimeLine()
{
    ClearTimePart();
    delete TimeAxis.data();
}

void TTeacherFrame::ClearExamTimeline()
{
    // Both passes are stopped before the controls go, because their exit handlers make and place
    // labels and would fill the timeline again after it was emptied.
    CheckExamThread->Stop();
    ShowExamTimeLineThread->Stop();
    ClearTimeLine();
    if (CheckListenSpeakPanel)
        CheckListenSpeakPanel->SetTimelineHeight(0);
}

void TTeacherFrame::ExamLableEnter(THomeworkLabelFrame* Label)
{
    // Going through all labels clears the edge of the one entered before, so one label at a time
    // is marked and no handler for leaving is needed.
    for (THomeworkLabelFrame* L : ExamLabels())
        L->SetEdgeColored(L == Label);
}

// ---- stopping an exam ----------------------------------------------------------------

void TTeacherFrame::StopExamClick(THomeworkLabelFrame* Label)
{
    if (!FCanChange || !FServices.Msg)
        return;
    if (FServices.Msg->MessageDialog(QStringLiteral("是否终止所选的考试？"), mbYes | mbNo) != mrYes)
        return;
    // Must be set before SendExamStop, which looks for an exam with this kind as well as this id.
    StopPaperType = Label->IsOral();
    SendExamStop(Label->ID());
}

void TTeacherFrame::SendExamStop(qint64 ExamId)
{
    // Stays null when no exam in the list matches both id and kind, and the request is then made
    // without the exam's data. Otherwise it points into CheckPaperInfos and is used right away,
    // before the list can change.
    const TExamInfo* Exam = nullptr;
    for (const TExamInfo& E : std::as_const(CheckPaperInfos))
        if (E.examId == ExamId && E.isOral == StopPaperType) {
            Exam = &E;
            break;
        }
    Send(ExamStopRequest(Uid(), ExamId, StopPaperType, Exam, TClock::Now()));
    // One stop at a time: the reply opens the lock again (or asks the history anew).
    SetCanChange(false);
}

void TTeacherFrame::TerminateExamReply(int Code, const QJsonObject& Reply)
{
    if (Refused(Code, Reply)) {
        SetCanChange(true);
        return;
    }
    ShowText(QStringLiteral("考试已经终止。"));
    ClearExamTimeline();
    CheckPaperInfos.clear();
    // The history is read again from its first page, with the list and timeline emptied, so the
    // new labels show what the server says after the stop. If no class is chosen, no request
    // follows and the lock is opened here.
    FPaging.Start(HistoryPageAfterStop);
    const qint64 ClassId = ChosenClassId();
    if (ClassId == 0 || !CheckListenSpeakPanel) {
        SetCanChange(true);
        return;
    }
    SendHistoryExam(ClassId);
}

// ---- the results table ---------------------------------------------------------------

void TTeacherFrame::ExamLabelClick(THomeworkLabelFrame* Label)
{
    if (!FCanChange || ChosenClassId() == 0 || !CheckListenSpeakPanel)
        return;
    if (MyComboBox)
        MyComboBox->ScrollUp();
    // The table is built at the first click and kept. Its handlers read the fields of the frame
    // when they run, so the export name has the class and exam of that moment and not those of the
    // first click.
    if (!ExamResultPanel) {
        auto* Table = new TExamResultFrame(Details);
        Table->setObjectName(QStringLiteral("ExamResultPanel"));
        Table->setGeometry(Details->rect());
        Table->SetMyHint(FServices.Hint);
        Table->SetFontStr(TeacherFontFamily());
        Table->SetFontSize(BySize(13, 11));
        Table->SetNextClick([this] {
            ++FPaging.CurPageCount;
            ShowExamResult();
        });
        Table->SetPreClick([this] {
            --FPaging.CurPageCount;
            ShowExamResult();
        });
        Table->SetCloseClick([this] { ResultCloseClick(); });
        Table->SetExportClick([this] { ExamResultExport(); });
        Table->SetExportName([this] { return QStringList{ChosenClassName(), FExamTitle}; });
        ExamResultPanel = Table;
    }
    const TCheckExamType Type = CheckListenSpeakPanel->CheckExamType();
    if (Type == cetListen)
        ExamResultPanel->ShowListenTitle();
    else
        ExamResultPanel->ShowCommonTitle(LevelHeading(Type));
    ExamResultPanel->SetEmptyText(QString());
    ExamResultPanel->show();
    ExamResultPanel->raise();
    // The results use FPaging.CurPageCount for their own pages. The old value is kept in the
    // table, and ResultCloseClick puts it back.
    ExamResultPanel->FLastPageCount = FPaging.CurPageCount;
    SelectExamID = Label->ID();
    StopPaperType = Label->IsOral();
    ExamResultPanel->SetTitle(ExamResultTitle(Label->Desc(), Label->StartTime(), Label->EndTime()));
    FExamTitle = ExamNameOf(Label->Desc());
    // The rows of the exam shown before go now and not with the reply, so its results never stand
    // under the new title while the request is under way.
    for (TExamResultItemFrame* Row : std::as_const(ExamResultList)) {
        Row->hide();
        Row->setObjectName(QString());
        Row->deleteLater();
    }
    ExamResultList.clear();
    ExamResultPanel->SetPage(PageLabel(0, 0), false, false);
    SendSelectedExamResult(SelectExamID);
}

void TTeacherFrame::SendSelectedExamResult(qint64 ExamId)
{
    const qint64 ClassId = ChosenClassId();
    // There may be no member list for the class, which counts as 0 and asks one row. A class of 28
    // asks 28 rows, so the reply needs no paging and the pages of the table are cut from it
    // locally.
    const QList<TStudentInfo>* Members = ClassMemberInfosList.Members(ClassId);
    // One page holds every member of the class (an empty class asks one row and gets none).
    const int Count = Members ? int(Members->size()) : 0;
    Send(ExamResultRequest(Uid(), ExamId, ClassId, std::max(1, Count), StopPaperType));
    SetCanChange(false);
}

void TTeacherFrame::ClassResultsReply(int Code, const QJsonObject& Reply)
{
    // Opened before the reply is looked at, so a refusal frees the page as well.
    SetCanChange(true);
    if (Refused(Code, Reply))
        return;
    ClassExamResultList = ReadClassExamResults(Reply, ClassMemberInfosList.Members(ChosenClassId()));
    FPaging.CurPageCount = 1;
    ShowExamResult();
}

void TTeacherFrame::ShowExamResult()
{
    if (!ExamResultPanel)
        return;
    const TResultPage Page = ResultPageOf(int(ClassExamResultList.size()), FPaging.CurPageCount);
    // A row may be the one whose click runs: it goes once that has returned.
    for (TExamResultItemFrame* Row : std::as_const(ExamResultList)) {
        Row->hide();
        Row->setObjectName(QString());
        Row->deleteLater();
    }
    ExamResultList.clear();
    const bool Listening = CheckListenSpeakPanel && CheckListenSpeakPanel->CheckExamType() == cetListen;
    for (int n = 0; n < Page.Count; ++n) {
        // Index counts through the whole result list while n starts again on each page. With First
        // at 20 and n at 3, the row shows result 23 under the number 24 and is named "Result3".
        const int Index = Page.First + n;
        const TClassExamResultInfo& Info = ClassExamResultList.at(Index);
        auto* Row = new TExamResultItemFrame(ExamResultPanel->Background);
        Row->setObjectName(QStringLiteral("Result") + QString::number(n));
        SetDesignRect(Row, {5, TExamResultFrame::RowTop + ResultRowHeight * n, TExamResultItemFrame::DesignSize().width(),
                            TExamResultItemFrame::DesignSize().height()});
        Row->SetButtonStr(TeacherFontFamily());
        Row->SetFontStr(TeacherFontFamily());
        Row->SetButtonSize(BySize(12, 10));
        Row->SetFontSize(BySize(12, 10));
        Row->SetID(Info.UserID);
        Row->SetRow(ExamResultRow(Info, Index + 1));
        if (Listening)
            Row->SetListening(true);
        Row->SetItemClick([this](TExamResultItemFrame* R) { ResultItemClick(R); });
        Row->SetScoringClick([this](TExamResultItemFrame* R) { ScoringClick(R); });
        Row->show();
        ExamResultList.append(Row);
    }
    ExamResultPanel->SetPage(Page.Label, Page.Pre, Page.Next);
    ExamResultPanel->SetEmptyText(ClassExamResultList.isEmpty() ? QStringLiteral("没有人参加考试") : QString());
    StartRepaint();
    if (ClassExamResultList.isEmpty())
        ShowText(QStringLiteral("没有人参加考试"));
}

void TTeacherFrame::ResultItemClick(TExamResultItemFrame* Row)
{
    // Rows are compared by their id and not by pointer, so the clicked row is marked and the mark
    // of the others is taken away in the same loop.
    for (TExamResultItemFrame* R : std::as_const(ExamResultList))
        R->SetSelected(R->ID() == Row->ID());
}

void TTeacherFrame::ResultCloseClick()
{
    if (!ExamResultPanel)
        return;
    FPaging.CurPageCount = ExamResultPanel->FLastPageCount;
    ExamResultPanel->hide();
}

void TTeacherFrame::ClearResultPanel()
{
    // The homework results' page closes its own here once it is built.
    ScoringClose();
    // Only the rows go. The results stay in ClassExamResultList, from which ShowExamResult can
    // build rows again.
    for (TExamResultItemFrame* Row : std::as_const(ExamResultList)) {
        Row->hide();
        Row->setObjectName(QString());
        Row->deleteLater();
    }
    ExamResultList.clear();
    if (ExamResultPanel)
        ExamResultPanel->hide();
    SetCanChange(false);
}
