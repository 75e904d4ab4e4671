// The homework check page ("检查作业"): a class chosen asks its homework page by page, then
// its members, and the homework becomes a timeline (cards prepared by CheckHomeworkThread,
// laid out by ShowHomeworkThread, each handing back through its 100 ms exit timer, every
// control made on the main thread); a card opens the results of its homework (24 rows a
// page), where a student's shared recording plays and "作业延期" opens the deadline page on
// that homework. The deadline page ("作业延期"): the teacher's homework ten to a page, one
// chosen shows its details and gets a later end (39).

#include "Clock.h"
#include "TeacherUnit.h"

#include "CheckHomeworkUnit.h"
#include "ComboUnit.h"
#include "DelayHomeworkUnit.h"
#include "HomeworkLabelUnit.h"
#include "HomeworkResultUnit.h"
#include "KeyFileName.h"
#include "MaterialDownloads.h"
#include "ScaledLayout.h"
#include "SoundEngine.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherText.h"
#include "TeacherThreads.h"
#include "TeacherWidgetKit.h"
#include "TimelineLayout.h"
#include "CommonConst.h"
#include "tools.h"

#include <QComboBox>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace {

// These strings name the frames and are also their keys in FPages; PageVisible is asked with the
// same value in HomeworkScoresReply, so a change has to stay one constant for every use.
const QString CheckHomeworkField = QStringLiteral("CheckHomeworkPanel");
const QString DelayField = QStringLiteral("DelayHomeworkPanel");
// The download step's kind of a student's homework recording.
constexpr int HomeworkVoiceKind = 5;
// Height in design units, as handed to SetDesignRect. Result rows keep one unit of space between
// them, whereas the deadline rows below adjoin.
constexpr int ResultRowHeight = 21;
constexpr int DelayRowHeight = 30;
// After the end of a playback the rows come back this much later.
constexpr int VoiceOverPauseMs = 200;

using TeacherPageKit::BySize;

using TeacherPageKit::FreeRows;

} // namespace

// ---- the check page -----------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareCheckHomeworkPanel(const TPageEntry&)
{
    InitCheckHomeworkPanel();
    return CheckHomeworkPanel;
}

// Runs at each opening of the page. The frame and the download handler are made once, while the
// lines after that block reset what an earlier visit left: timeline, playback end and class list.
void TTeacherFrame::InitCheckHomeworkPanel()
{
    if (!CheckHomeworkPanel) {
        auto* Page = new TCheckHomeworkFrame(Details);
        Page->setObjectName(CheckHomeworkField);
        Page->setGeometry(Details->rect());
        Page->SetFontStr(TeacherFontFamily());
        Page->SetFontSize(BySize(15, 13));
        Page->hide();
        CheckHomeworkPanel = Page;
        FPages.insert(CheckHomeworkField, Page);
        // PlayClick asks the download step for a recording under this kind, and the address found
        // comes back here, which is where playing starts.
        FDownloads->SetKindHandler(HomeworkVoiceKind, [this](const QString& Url) { PlayHomeworkVoice(Url); });
    }
    ClearHomeworkTimeline();
    // The engine holds one end-of-playback procedure, and the scoring panel puts in its own and
    // empties it on closing. It is therefore set at each opening, outside the block that builds
    // the frame.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc(PlaybackEnded([this] { HomeVoiceOver(); }));
    CheckHomeworkPanel->ClassCombo->hide();
    TComboFrame* Combo = ClassCombo(CheckHomeworkPanel->Background, {120, 6, 200, 172});
    Combo->SetFontSize(BySize(12, 10));
    Combo->Clear();
    Combo->SetItemIndex(-1);
    Combo->SetItemSelected([this](TComboFrame*) { CheckHomeworkClassChange(); });
    // Items are added in the order of ClassList, so the combo's index serves directly as an index
    // into that list in CheckHomeworkClassChange.
    for (const TClassInfo& C : std::as_const(ClassList))
        Combo->AddItem(C.ClassName);
}

void TTeacherFrame::SetHomeworkComboEnabled(bool Enabled)
{
    if (!CheckHomeworkPanel)
        return;
    CheckHomeworkPanel->ClassCombo->setEnabled(Enabled);
    // MyComboBox may sit on another page by now; the parent check keeps this page from locking or
    // freeing a combo that is not its own.
    if (MyComboBox && MyComboBox->parentWidget() == CheckHomeworkPanel->Background)
        MyComboBox->setEnabled(Enabled);
}

void TTeacherFrame::CheckHomeworkClassChange()
{
    if (!CheckHomeworkPanel || !MyComboBox)
        return;
    const int Index = MyComboBox->ItemIndex();
    // An index of -1 (nothing chosen) or one beyond the list asks the server nothing and leaves an
    // empty timeline.
    if (Index < 0 || Index >= ClassList.size()) {
        ClearHomeworkTimeline();
        return;
    }
    // The box stays hidden while the list loads; CreateTimeLine shows it again once the new cards
    // have their places.
    CheckHomeworkPanel->TimeScrollBox->hide();
    CheckHomeworkPanel->TimeScrollBox->verticalScrollBar()->setValue(0);
    FPaging.Start(HomeworkServerPage);
    // List and total are emptied before the request goes out, so that no homework of the class
    // chosen before mixes with the new one's.
    OldHomeworkInfoList.clear();
    TotalOldHomework = 0;
    // Must be set before SendClassHomework, which takes the class from CurClassIndex and not from
    // the combo.
    CurClassIndex = Index;
    SendClassHomework();
}

void TTeacherFrame::SendClassHomework()
{
    if (CurClassIndex < 0 || CurClassIndex >= ClassList.size())
        return;
    // The deadline page sends the same kind of list request; the type noted here tells the two
    // uses apart when a reply arrives.
    HomeworkQueryType = hptCheckHomework;
    Send(AssignmentListRequest(Uid(), ClassList.at(CurClassIndex).ClassID, FPaging.PageCount, FPaging.PerPageNumbers, true));
    // Clicks and the class combo stay locked from here through the building of the timeline; the
    // last step of CreateTimeLine frees both.
    SetCanChange(false);
    SetHomeworkComboEnabled(false);
}

// Works in two steps: the first thread prepares the labels, its finish makes the cards and starts
// the layout, and the layout's finish places them and shows the box.
void TTeacherFrame::CreateTimeLine()
{
    if (!CheckHomeworkPanel)
        return;
    ClearTimePart();
    // The worker gets its own copy of the list, so the main thread can empty or extend
    // OldHomeworkInfoList while labels are being made.
    const QList<THomeworkInfo> List = OldHomeworkInfoList;
    // Carries the labels from the worker to the finish step. Both lambdas share ownership, so it
    // outlives this method's return.
    auto Labels = std::make_shared<TExamLabels>();
    CheckHomeworkThread->Start(
        [List, Labels](const std::atomic<bool>& Stop) { *Labels = CreateHomeworkTimeLabel(List, &Stop); },
        [this, Labels] {
            // The panel is looked up again because time has passed since the start and it may be
            // gone; the layout's finish checks again for the same reason.
            if (!CheckHomeworkPanel)
                return;
            // Painting is off from the making of the cards until they are placed, so cards without
            // a position are not seen.
            CheckHomeworkPanel->TimeScrollBox->setUpdatesEnabled(false);
            MakeTimelineCards(CheckHomeworkPanel->Timeline(), *Labels, true);
            StartTimelineLayout(ShowHomeworkThread, [this](const TTimeline& Timeline) {
                if (!CheckHomeworkPanel)
                    return;
                // PlaceTimeline returns the height the cards need. It is set before the box is
                // scrolled to the top and shown.
                CheckHomeworkPanel->SetTimelineHeight(PlaceTimeline(CheckHomeworkPanel->Timeline(), Timeline));
                RevealTimeline();
                CheckHomeworkPanel->TimeScrollBox->verticalScrollBar()->setValue(0);
                CheckHomeworkPanel->TimeScrollBox->show();
                CheckHomeworkPanel->TimeScrollBox->setUpdatesEnabled(true);
                SetHomeworkComboEnabled(true);
                SetCanChange(true);
                StartRepaint();
            });
        });
}

void TTeacherFrame::ClearHomeworkTimeline()
{
    // The threads stop before the cards go, since their finish steps work on those cards.
    // CheckHomeworkThread comes first because its finish is what starts ShowHomeworkThread.
    CheckHomeworkThread->Stop();
    ShowHomeworkThread->Stop();
    ClearTimeLine();
    if (CheckHomeworkPanel)
        CheckHomeworkPanel->SetTimelineHeight(0);
}

void TTeacherFrame::HomeworkLableEnter(THomeworkLabelFrame* Label)
{
    // One pass colours the card under the pointer and takes the edge off the others; a null Label
    // would take it off all of them.
    for (THomeworkLabelFrame* L : ExamLabels())
        L->SetEdgeColored(L == Label);
}

void TTeacherFrame::HomeworkLableClick(THomeworkLabelFrame* Label)
{
    // A click is ignored while a reply is awaited or when no class is chosen, for which
    // ChosenClassId gives 0.
    if (!FCanChange || ChosenClassId() == 0)
        return;
    if (MyComboBox)
        MyComboBox->ScrollUp();
    for (THomeworkLabelFrame* L : ExamLabels())
        L->SetSelected(L == Label);
    const qint64 ClassId = ChosenClassId();
    const QList<TStudentInfo>* Members = ClassMemberInfosList.Members(ClassId);
    // Members is null when the class has no member list. The count then is 0 and the request below
    // asks for 1 row; with 35 members it asks for 35.
    const int Count = Members ? int(Members->size()) : 0;
    // Kept after the results open, because ClickedDelay hands this id to the deadline page.
    SelectedHomeworkID = Label->ID();
    // The results' title: the requirement's first line.
    FHomeworkTitle = Label->Desc().section(QStringLiteral("\r\n"), 0, 0).trimmed();
    Send(HomeworkScoresRequest(Uid(), ClassId, Label->ID(), Label->StartTime(), Label->EndTime(), std::max(1, Count)));
    SetCanChange(false);
}

// ---- results ------------------------------------------------------------------------------

void TTeacherFrame::HomeworkScoresReply(const QJsonObject& Reply)
{
    // The score page receives its results under the same reply; while it is choosing, the reply
    // belongs to it and this page's state stays untouched.
    if (ScorePageChoosing()) {
        ScoreResultsReply(Reply);
        return;
    }
    if (!PageVisible(CheckHomeworkField))
        return;
    // Comes before the refusal check, so a refused request leaves the page usable.
    SetCanChange(true);
    if (Refused(TeacherCode::HomeworkScoresReply, Reply))
        return;
    // The recording of the homework seen before is forgotten; otherwise PlayStop would still try
    // to stop that file.
    LastHomeworkVoice.clear();
    HomeworkResultInfoList = ReadHomeworkResults(Reply, ClassMemberInfosList.Members(ChosenClassId()));
    FPaging.CurPageCount = 1;
    ShowHomeworkResult();
}

// Draws the page numbered CurPageCount. The panel is made at the first call and reused when
// paging, but the rows are freed and built anew each time.
void TTeacherFrame::ShowHomeworkResult()
{
    if (!CheckHomeworkPanel)
        return;
    if (!HomeworkResultPanel) {
        auto* Panel = new THomeworkResultFrame(CheckHomeworkPanel->Background);
        Panel->setObjectName(QStringLiteral("HomeworkResultPanel"));
        Panel->setGeometry(CheckHomeworkPanel->Background->rect());
        Panel->SetButtonSize(BySize(14, 12));
        Panel->SetCloseClick([this] { HomeworkResultClose(); });
        // The handlers only move the page number and redraw; the range is worked out by
        // ResultPageOf, and SetPage is told which of the two directions exists.
        Panel->SetNextClick([this] {
            ++FPaging.CurPageCount;
            ShowHomeworkResult();
        });
        Panel->SetPreClick([this] {
            --FPaging.CurPageCount;
            ShowHomeworkResult();
        });
        Panel->SetReviewClick([this] { ClickReview(); });
        Panel->SetDelayClick([this] { ClickedDelay(); });
        Panel->SetExportClick([this] { HomeworkResultExport(); });
        // A callback rather than a fixed text: class and title are read when the export asks for
        // them, so a panel that is reused names the homework it shows now.
        Panel->SetExportName([this] { return QStringList{ChosenClassName(), FHomeworkTitle}; });
        HomeworkResultPanel = Panel;
    }
    THomeworkResultFrame* Panel = HomeworkResultPanel;
    Panel->SetTitle(FHomeworkTitle.isEmpty() ? QStringLiteral("作业完成情况") : FHomeworkTitle);
    // A playback of the page going away stops first.
    for (THomeworkResultItemFrame* Row : std::as_const(HomeworkResultList))
        if (Row->Playing()) {
            PlayStop();
            break;
        }
    // Follows the stop above because PlayStop walks these same rows.
    FreeRows(HomeworkResultList);
    const TResultPage Page = ResultPageOf(int(HomeworkResultInfoList.size()), FPaging.CurPageCount, CheckResultRowsPerPage);
    for (int n = 0; n < Page.Count; ++n) {
        const THomeworkResultInfo& Info = HomeworkResultInfoList.at(Page.First + n);
        auto* Row = new THomeworkResultItemFrame(Panel->ListContentRect);
        Row->setObjectName(QStringLiteral("HomeResult") + QString::number(n));
        // Rows step by 22 units, the height of 21 plus the gap: row 3 starts at 66 below RowTop.
        SetDesignRect(Row, {1, (ResultRowHeight + 1) * n + THomeworkResultFrame::RowTop,
                            THomeworkResultItemFrame::DesignSize().width(), ResultRowHeight});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(12, 10));
        Row->SetMyHint(FServices.Hint);
        Row->SetID(Info.UserID);
        // The number shown runs on across pages. With 24 rows a page, the first row of page 2 has
        // First 24 and n 0 and is numbered 25.
        const THomeworkResultRowText Text = HomeworkResultRow(Info, Page.First + n + 1, true);
        Row->SetRow(Text);
        if (Text.Words)
            Panel->ShowWordCaption();
        Row->SetBackgroundShowed(n % 2 == 0);
        Row->SetPlayPictures(FPlayPicture, FPlayingPicture);
        // The file is left empty for a row that cannot play. PlayStop relies on this: it restores
        // the buttons by asking whether VoiceFile is empty, so the two settings must agree.
        Row->SetVoiceFile(Text.CanPlay ? Info.Voice : QString());
        Row->SetCanPlay(Text.CanPlay);
        Row->SetPlayClick([this](THomeworkResultItemFrame* R) { PlayClick(R); });
        Row->SetStopClick([this](THomeworkResultItemFrame*) { PlayStop(); });
        Row->show();
        HomeworkResultList.append(Row);
    }
    Panel->SetPage(Page.Label, Page.Pre, Page.Next);
    Panel->ShowButtons();
    Panel->show();
    Panel->raise();
    StartRepaint();
}

void TTeacherFrame::HomeworkResultClose()
{
    if (!FCanChange)
        return;
    // Needs the rows still in the list, so it runs before they are freed. The rows in turn are
    // freed before the panel, whose content area is their parent and would delete them.
    PlayStop();
    FreeRows(HomeworkResultList);
    HomeworkResultInfoList.clear();
    if (HomeworkResultPanel) {
        HomeworkResultPanel->hide();
        // The close button's own click may be running, so the panel is deleted later. The pointer
        // is cleared at once, and the next ShowHomeworkResult builds a new panel.
        HomeworkResultPanel->deleteLater();
        HomeworkResultPanel = nullptr;
    }
    if (MyComboBox)
        MyComboBox->ScrollUp();
}

void TTeacherFrame::PlayClick(THomeworkResultItemFrame* Row)
{
    // Only the row that plays keeps its button until the playback ends.
    for (THomeworkResultItemFrame* R : std::as_const(HomeworkResultList))
        if (R != Row && R->CanPlay())
            R->SetCanPlay(false);
    // A pause left from the playback before would otherwise run out during this one and give the
    // other rows their buttons back.
    VoicePauseTimer->stop();
    FDownloads->AskFor(HomeworkVoiceKind, Row->VoiceFile());
}

void TTeacherFrame::PlayHomeworkVoice(const QString& Url)
{
    // The recording is kept under the name of the address's path: a second play of it
    // downloads nothing. A name the address does not give refuses it.
    const QString Name = KeyFileName(QUrl(Url).path());
    if (Name.isEmpty()) {
        ShowText(QStringLiteral("下载音频出错"));
        PlayStop();
        return;
    }
    const QString File = TmpPath(Name);
    // Fetch is reached only when the file is not in the tmp folder yet. On failure PlayStop
    // returns the buttons that PlayClick took from the other rows.
    if (!QFileInfo::exists(File) && !FDownloads->Fetch(Url, File, QStringLiteral("下载音频"))) {
        ShowText(QStringLiteral("下载音频出错"));
        PlayStop();
        return;
    }
    // Noted before playing starts, so that PlayStop finds the right file even when the playback
    // fails straight away.
    LastHomeworkVoice = File;
    if (FServices.SoundEngine)
        FServices.SoundEngine->PlaySound(File, true);
    // Nothing plays (said why): the result's button rests again.
    if (PlaybackFailed())
        PlayStop();
}

// Can be called when nothing plays: the timer stop does no harm, the engine is left alone while no
// recording is noted, and the rows simply get the state their VoiceFile implies.
void TTeacherFrame::PlayStop()
{
    VoicePauseTimer->stop();
    if (FServices.SoundEngine && !LastHomeworkVoice.isEmpty())
        FServices.SoundEngine->StopSound(LastHomeworkVoice);
    for (THomeworkResultItemFrame* R : std::as_const(HomeworkResultList))
        R->SetCanPlay(!R->VoiceFile().isEmpty());
}

void TTeacherFrame::HomeVoiceOver()
{
    // The end of a playback (on the main thread): the row that played rests, and a moment
    // later every row can play again, unless the teacher has moved on meanwhile.
    for (THomeworkResultItemFrame* R : std::as_const(HomeworkResultList))
        if (R->CanPlay()) {
            // PlayClick has switched CanPlay off for the other rows, so the first row that still
            // has it is the one that played.
            R->ResetPlay();
            break;
        }
    // Both PlayClick and PlayStop stop this timer, which is how a new playback, a page turn during
    // one or closing the results cancels the pending step.
    VoicePauseTimer->start(VoiceOverPauseMs);
}

void TTeacherFrame::ClickedDelay()
{
    if (!FCanChange)
        return;
    const qint64 Homework = SelectedHomeworkID;
    HomeworkResultClose();
    if (const TPageEntry* Entry = FindPageEntry(QStringLiteral("DelayHomeworkTitle")))
        OpenEntry(*Entry);
    // The deadline page opens on this homework when its list arrives.
    SingleDelayID = Homework;
}

// ---- the deadline page --------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareDelayHomeworkPanel(const TPageEntry&)
{
    SingleDelayID = -1;
    if (!DelayHomeworkPanel) {
        auto* Page = new TDelayHomeworkFrame(Details);
        Page->setObjectName(DelayField);
        Page->setGeometry(Details->rect());
        Page->SetFontStr(TeacherFontFamily());
        Page->SetFontSize(BySize(13, 11));
        Page->SetNextClick([this] { NextDelayPage(); });
        Page->SetPreClick([this] { PreDelayPage(); });
        Page->SetConfirmClick([this] { DelayConfirmed(); });
        // -1 means no homework chosen; DelayConfirmed sends nothing while the id is negative.
        Page->SetHomeworkID(-1);
        Page->hide();
        DelayHomeworkPanel = Page;
        FPages.insert(DelayField, Page);
    }
    DelayHomeworkPanel->InitAll(TClock::Today());
    return DelayHomeworkPanel;
}

void TTeacherFrame::LoadDelayHomeworkPanel(const TPageEntry&)
{
    InitDelayHomeworkPanel(-1);
}

// Reloads the list from the start. Preselect is the homework to choose once it is found, or -1 for
// none; ExtendHomeworkReply passes the id just extended, so its row comes back with the new end.
void TTeacherFrame::InitDelayHomeworkPanel(qint64 Preselect)
{
    if (!DelayHomeworkPanel)
        return;
    SingleDelayID = Preselect;
    DelayHomeworkPanel->InitAll(TClock::Today());
    OldHomeworkInfoList.clear();
    TotalOldHomework = 0;
    FreeRows(DelayHomeworkList);
    // Two counters run side by side: PageCount is the server page asked for, CurPageCount the page
    // of ten rows on screen. They advance independently.
    FPaging.Start(HomeworkServerPage);
    FPaging.CurPageCount = 1;
    QueryHomework();
}

void TTeacherFrame::QueryHomework()
{
    HomeworkQueryType = hptDelayHomework;
    // 0 stands where SendClassHomework passes the chosen class, as this list is not tied to one.
    Send(AssignmentListRequest(Uid(), 0, FPaging.PageCount, FPaging.PerPageNumbers, false));
    SetCanChange(false);
}

void TTeacherFrame::DelayAssignmentsReply(int Count)
{
    if (!DelayHomeworkPanel) {
        SetCanChange(true);
        return;
    }
    // With nothing to look for, the page in CurPageCount is drawn directly; this is also the way
    // taken after "next" has loaded more.
    if (SingleDelayID == -1) {
        SetCanChange(true);
        ShowDelayHomework();
        return;
    }
    FreeRows(DelayHomeworkList);
    const TPreselect P = PreselectDelay(OldHomeworkInfoList, Count, TotalOldHomework, SingleDelayID);
    // Not found yet, but more remains on the server. SingleDelayID is kept and input stays locked,
    // so the next reply resumes the search here.
    if (P.AskNext) {
        ++FPaging.PageCount;
        QueryHomework();
        return;
    }
    // Found: its page opens with it chosen; gone meanwhile: page 1, nothing chosen.
    DelayHomeworkPanel->SetHomeworkID(P.Found ? SingleDelayID : -1);
    // Cleared only after the line above has used it. If it stayed, later replies would search
    // again instead of showing the page the teacher turned to.
    SingleDelayID = -1;
    FPaging.CurPageCount = P.Page;
    SetCanChange(true);
    ShowDelayHomework();
}

void TTeacherFrame::ShowDelayHomework()
{
    if (!DelayHomeworkPanel)
        return;
    FreeRows(DelayHomeworkList);
    // Takes both the number loaded and the server's total, since the list may hold only part of
    // the homework. With ten rows a page, page 3 starts at index 20.
    const TResultPage P =
        HomeworkListPage(int(OldHomeworkInfoList.size()), TotalOldHomework, FPaging.CurPageCount, DelayRowsPerPage);
    TDelayHomeworkItemFrame* Chosen = nullptr;
    for (int i = 0; i < P.Count; ++i) {
        const THomeworkInfo& H = OldHomeworkInfoList.at(P.First + i);
        auto* Row = new TDelayHomeworkItemFrame(DelayHomeworkPanel->HomeworkListRect);
        Row->setObjectName(QStringLiteral("DelayHomework") + QString::number(i));
        SetDesignRect(Row, {10, DelayRowHeight * i + TDelayHomeworkFrame::RowTop, TDelayHomeworkItemFrame::DesignSize().width(),
                            DelayRowHeight});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(12, 10));
        Row->SetID(H.AssignmentID);
        Row->SetTexts(H.AssignToClass.trimmed(), DelayTimeRange(H.StartTime, H.EndTime), HomeworkRowContent(H.Content, true));
        Row->SetItemClick([this](TDelayHomeworkItemFrame* R) { DelayItemSelected(R); });
        Row->show();
        DelayHomeworkList.append(Row);
        // Matches against the id the page holds, so a homework that lies on another page leaves
        // Chosen null and no details are asked for.
        if (H.AssignmentID == DelayHomeworkPanel->HomeworkID())
            Chosen = Row;
    }
    DelayHomeworkPanel->SetPage(P.Label, P.Pre, P.Next);
    // The chosen homework's row is checked, which loads its details.
    if (Chosen) {
        Chosen->SetChecked(true);
        DelayItemSelected(Chosen);
    }
    StartRepaint();
}

void TTeacherFrame::DelayItemSelected(TDelayHomeworkItemFrame* Row)
{
    if (!DelayHomeworkPanel)
        return;
    for (TDelayHomeworkItemFrame* R : std::as_const(DelayHomeworkList))
        if (R != Row)
            R->SetChecked(false);
    // Stored before the details arrive; it is the id that DelayConfirmed extends.
    DelayHomeworkPanel->SetHomeworkID(Row->ID());
    HomeworkQueryType = hptDelayHomeworkDetail;
    Send(AssignmentDetailRequest(Uid(), Row->ID()));
    SetCanChange(false);
}

void TTeacherFrame::ShowDelayHomeworkDetails(const QJsonObject& Reply)
{
    if (!DelayHomeworkPanel)
        return;
    const QList<THomeworkInfo> Items = ReadHomeworkInfos(Reply);
    // A reply without homework leaves the page as it is, and ShowConfirm is not reached: the
    // confirm step appears only together with details.
    if (Items.isEmpty())
        return;
    const THomeworkInfo& H = Items.first();
    DelayHomeworkPanel->SetDetails(HomeworkClassLines(Reply), DelayTimeRange(H.StartTime, H.EndTime),
                                   HomeworkRowContent(H.Content, false));
    DelayHomeworkPanel->SetOldEndDate(ReadServerDate(H.EndTime));
    DelayHomeworkPanel->ShowConfirm();
}

void TTeacherFrame::DelayConfirmed()
{
    if (!DelayHomeworkPanel || !FCanChange || DelayHomeworkPanel->HomeworkID() < 0)
        return;
    Send(ExtendHomeworkRequest(Uid(), DelayHomeworkPanel->HomeworkID(), DelayHomeworkPanel->EndDateValue()));
    SetCanChange(false);
}

void TTeacherFrame::ExtendHomeworkReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::ExtendHomeworkReply, Reply)) {
        SetCanChange(true);
        return;
    }
    ShowText(QStringLiteral("作业已经延期"));
    // Input stays locked here, as the reload sends a new request whose reply unlocks it. The id is
    // passed by value, so the reset inside the reload cannot change it.
    if (DelayHomeworkPanel)
        InitDelayHomeworkPanel(DelayHomeworkPanel->HomeworkID());
    else
        SetCanChange(true);
}

void TTeacherFrame::NextDelayPage()
{
    if (!DelayHomeworkPanel || !FCanChange)
        return;
    DelayHomeworkPanel->InitAll(TClock::Today());
    ++FPaging.CurPageCount;
    // With 45 of 45 loaded the page is drawn at once; with 20 of 45 the next server page is asked
    // for first, and CurPageCount already names the page to draw.
    if (OldHomeworkInfoList.size() >= TotalOldHomework) {
        ShowDelayHomework();
        return;
    }
    // The reply draws the page.
    ++FPaging.PageCount;
    QueryHomework();
}

void TTeacherFrame::PreDelayPage()
{
    // Page 1 is the first, so nothing happens below 2. Going back needs no request, because
    // earlier pages are still in OldHomeworkInfoList.
    if (!DelayHomeworkPanel || !FCanChange || FPaging.CurPageCount < 2)
        return;
    DelayHomeworkPanel->InitAll(TClock::Today());
    --FPaging.CurPageCount;
    ShowDelayHomework();
}
