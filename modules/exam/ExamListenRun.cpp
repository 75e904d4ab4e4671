/*
 * Runs the listening exams as blocking sequences over the shared exam state. A run sets the answer
 * countdown's total before starting it, plays the audio in order while watching the stop and skip
 * flags, then takes the countdown down before any scoring. Scores come from the picks held in
 * FPicks, so these must survive until scoring and marking are done. The old-format run leaves its
 * totals and answer detail in the state, where SendListenScore picks them up, while the other runs
 * add theirs to the exam's score record. Replays share the same sound player and are kept apart
 * from runs by WorkState.
 */
#include "ExamListenRun.h"

#include "AppPath.h"
#include "ExamHome.h"
#include "ExamResults.h"
#include "ExamRunOrder.h"
#include "ExamScorePlan.h"
#include "ExamSteps.h"
#include "ExamSubmit.h"
#include "tools.h"

#include <QDir>
#include <QFile>

#include <exception>

const QString TExamListenRun::StartCountSuffix = QStringLiteral("秒钟后开始考试");
const QString TExamListenRun::RetryQuestion = QStringLiteral("上传考试成绩失败，是否重新上传？");

namespace {

const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");

// The audio and times of one item of the page's types.
struct TItemAudio
{
    QString DescVoice;
    QString Voice;
    int FinishTimes = 0;
};

// An index outside the list gives an empty record: blank entry names and zero FinishTimes.
// PlayItem tests for blank names, so such an item is passed over in silence.
template <class T>
TItemAudio AudioOf(const TOwnedList<T>& List, int Item)
{
    if (Item < 0 || Item >= List.Count())
        return {};
    const T* i = List[Item];
    return {i->Getdescvoice(), i->Getvoice(), i->GetfinishTimes()};
}

// Listening is absent from the switch and falls to the empty default, because its parts form a
// list of their own that callers time and play separately.
TItemAudio ItemAudio(const TeduExamPart1s& C, int PartType, int Item)
{
    switch (PartType) {
    case ExamPartType::Matching: return AudioOf(C.GeteduConnectionLine(), Item);
    case ExamPartType::Ordering: return AudioOf(C.GeteduExamSort(), Item);
    case ExamPartType::FillBlank: return AudioOf(C.GeteduExamFillBlank(), Item);
    case ExamPartType::Typed: return AudioOf(C.GeteduExamPart6(), Item);
    default: return {};
    }
}

// what() is a plain byte string, read here in the system's local encoding.
QString ErrorText(const std::exception& E)
{
    return QString::fromLocal8Bit(E.what());
}

} // namespace

TExamListenRun::TExamListenRun(TExamState& State, TExamPorts& Ports, TExamSteps& Steps, TExamDispatch& Dispatch,
                               IExamListenView& View)
    : FState(State), FPorts(Ports), FSteps(Steps), FDispatch(Dispatch), FView(View)
{
}

bool TExamListenRun::MockExam() const
{
    // With no paper selected the run counts as a mock; only the exact type "O" keeps the repeat
    // bar from coming back after sending.
    return !FState.SelectedExamPaper || FState.SelectedExamPaper->GetexamType() != QLatin1String("O");
}

QString TExamListenRun::LocalListenAudio(const QString& Voice)
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/") + TExamSteps::AudioEntryName(Voice));
}

void TExamListenRun::PlayLocal(const QString& File)
{
    // Without a sound port this returns at once, so a run goes through its parts without audio and
    // without failing.
    if (!FPorts.Sound)
        return;
    FPorts.Sound->SetisSelectCancelButton(false);
    FPorts.Sound->PlaySound(File, 1);
}

// ---- the start countdown ---------------------------------------------------------------------

bool TExamListenRun::StartCountdown(bool OldFormat)
{
    // Blocks until the count is over, skipped, handed in or left. The clean-up after the loop runs
    // on all these exits, so the page never stays disabled.
    FView.SetStartBlink(true);
    FView.SetPageEnabled(false);
    FState.ListenStartDownCount = 0;
    FState.bNextStep = false;
    // The old paper's countdown ends on the count (the skip buttons set it to 10), the
    // one page's also on the skip flags; both on a hand-in, and on leaving.
    const auto over = [this, OldFormat] {
        // The test is >= and not ==: a skip button that sets the count to 10 during a tick is
        // followed by the increment below, which makes it 11.
        if (FState.bStop || FState.bFinishExam || FState.ListenStartDownCount >= StartCountSeconds)
            return true;
        return !OldFormat && (FState.bNextStep || FState.bNextPart);
    };
    while (!over()) {
        // The first text shows 10 and the last shows 1; after the tenth tick the count is 10 and
        // the loop ends without showing 0.
        FView.ShowStartCount(QString::number(StartCountSeconds - FState.ListenStartDownCount) + StartCountSuffix);
        // Only bStop is handed to the wait, so a skip is noticed when the current tick is over.
        FPorts.Waiter->WaitTime(StartTickMs, &FState.bStop);
        ++FState.ListenStartDownCount;
    }
    FView.ShowStepButtons(true);
    FView.SetPageEnabled(true);
    FView.ShowStartCount(QString());
    FView.SetStartBlink(false);
    // True after a full count, a skip or a hand-in. Only bStop without bFinishExam gives false.
    return !Left();
}

// ---- the old-format paper --------------------------------------------------------------------

int TExamListenRun::OldAnswerSeconds() const
{
    // One entry per part, in paper order; without a sound port each entry is -1. Rounding and the
    // reserve are left to OldListenAnswerSeconds.
    QList<double> seconds;
    for (const TeduListenPart* part : FState.ListenParts)
        seconds << (FPorts.Sound ? FPorts.Sound->SoundLength(LocalListenAudio(part->Getvoice())) : -1);
    return OldListenAnswerSeconds(seconds);
}

void TExamListenRun::OldListenExam()
{
    // The picks belong to the page laid out before (DisplayListenContent starts them).
    FState.isInTheExam = true;
    const bool started = StartCountdown(true);
    if (started)
        StartListenExam();
    // StartListenExam clears this flag itself, but it is not called when the student leaves during
    // the countdown, so it is cleared here for that path too.
    FState.isInTheExam = false;
    if (started)
        FView.ShowHallButtons();
}

void TExamListenRun::StartListenExam()
{
    // Anything but wsIdle makes ReplayFrom refuse, which keeps the replay buttons out of the run.
    FState.WorkState = wsBusy;
    // bStop can already be set here when the exam was handed in during the start countdown.
    // Countdown and audio are then skipped, but scoring below still happens because Left() is
    // false.
    if (!FState.bStop) {
        FState.bNextStep = false;
        FState.TotalCountTime = OldAnswerSeconds();
        FState.CountDownContent = TExamSteps::AnswerTimeNotice;
        FState.CountDownTime = 0;
        FSteps.StartCountDown();
    }
    for (int i = 0; i < FState.ListenParts.Count() && !FState.bStop && !FState.bFinishExam; ++i) {
        // The try sits inside the loop so that one part failing to play is logged and the next one
        // still gets its turn.
        try {
            PlayLocal(LocalListenAudio(FState.ListenParts[i]->Getvoice()));
            // Confirming in the sound player sets bStop alone. Unless a hand-in is also flagged,
            // Left() then holds and the run ends with no score and nothing sent.
            if (FPorts.Sound && FPorts.Sound->GetisSelectConfirmButton())
                FState.bStop = true;
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:StartListenExam:I=%1,").arg(i) + ErrorText(e));
        }
    }
    // The answer time is longer than the audio, so the rest of it is waited out here. This has to
    // come before StopCountDown, or answering would end with the last part.
    FSteps.WaitStepEnd();
    FSteps.StopCountDown();
    FSteps.StopBlinking();
    FView.ClearNotice();
    // Locked before scoring, so the picks cannot change between the score and the later marking.
    FView.LockListenOptions();
    FView.HideCountdown();
    if (!Left()) {
        FView.ShowStartCount(QString());
        // Emptied first because SendListenScore builds the submission from this list.
        FState.ListenanswerDetail.clear();
        const TListenTotals totals = GetListenScore(FState.ListenParts, FPicks.Reader(), &FState.ListenanswerDetail);
        FState.ListenExamTotalScore = totals.TrueScore;
        FState.ListenExampaperTotalScore = totals.OrigiScore;
        if (!FState.bFinishExam)
            FPorts.Waiter->WaitTime(ScorePauseMs, &FState.bStop);
        // Asked again because the student may have left during the pause above. After a hand-in
        // there is no pause.
        if (!Left()) {
            FView.ShowListenPercent(ScoreNumberText(PercentScore(totals.TrueScore, totals.OrigiScore)) +
                                    QStringLiteral("分"));
            FView.ShowRepeatBar(false, false);
            if (FPorts.Sound)
                FPorts.Sound->StopRecord();
            FView.ShowStepButtons(false);
            // The GUID is made once per run, outside the retry loop, which is what keeps the file
            // name the same over all tries.
            SendListenScore(GetGuid());
        }
    }
    FState.isInTheExam = false;
    FState.WorkState = wsIdle;
}

QString TExamListenRun::ListenScoreFile(const QString& Guid) const
{
    // The exam id falls back to 0 without a selected paper; SendListenScore turns that case away
    // before it asks for a name.
    const qint64 examId = FState.SelectedExamPaper ? FState.SelectedExamPaper->GetexamId() : 0;
    return TExamSubmit::FailFolder() + ExamResultBaseName(FPorts.Uid(), examId, Guid) + QStringLiteral(".lsn");
}

void TExamListenRun::SendListenScore(const QString& Guid)
{
    if (!FState.SelectedExamPaper) {
        procSaveLog(QStringLiteral("error:SendListenScore:no exam selected"));
        return;
    }
    // Every try rewrites the same file: one finished exam, one file, whatever the tries.
    for (;;) {
        const QString file = ListenScoreFile(Guid);
        // The totals are read back from the state, so the run must have stored them before calling
        // this method.
        TListenTotals totals;
        totals.TrueScore = FState.ListenExamTotalScore;
        totals.OrigiScore = FState.ListenExampaperTotalScore;
        const TListenScoreRecord record =
            MakeListenSubmission(FPorts.Uid(), *FState.SelectedExamPaper, FState.ListenanswerDetail, totals);
        // The file is written before the request goes out, so the result is already on disk if the
        // wait is cut short.
        QDir().mkpath(TExamSubmit::FailFolder());
        SaveFile_Listen(file, record);
        if (IsListenType(FState.SelectedExamType))
            FView.ShowListenResult(record.trueScore, record.score);
        FView.ShowRepeatBar(false, false);

        // Announced to the dispatch before the message leaves, so that a quick reply finds the
        // request already open.
        FDispatch.RequestSent(TExamRequest::SendListenResult);
        FPorts.SendMsg(record.AsString());
        // Only a success flag of 1 or leaving ends the wait early. With any other flag value the
        // full 50 x 100 ms pass before the retry question.
        FPorts.Waiter->WaitSteps(
            ReplyWaitSteps, ReplyWaitStepMs,
            [this] { return FDispatch.iSuccessFlag_SendListenResult() == 1 || Left(); }, nullptr);
        // Read before RequestEnded closes the request, and kept for the decision below.
        const bool accepted = FDispatch.iSuccessFlag_SendListenResult() == 1;
        FDispatch.RequestEnded(TExamRequest::SendListenResult);
        if (Left())
            return; // the file stays for the re-send
        // The file goes first, so an accepted result is not sent again. The answers are marked
        // only now: a student whose result was not accepted does not see them.
        if (accepted) {
            QFile::remove(file);
            MarkListen(FState.ListenParts);
            FView.ShowListenReplays();
            if (MockExam())
                FView.ShowRepeatBar(true, true);
            return;
        }
        // Answering no keeps the file and leaves the page unmarked; yes goes round the loop with
        // the same GUID.
        if (!FPorts.Ask(RetryQuestion, Yes, No)) {
            FState.isInTheExam = false;
            FState.WorkState = wsIdle;
            if (MockExam())
                FView.ShowRepeatBar(true, true);
            return;
        }
    }
}

void TExamListenRun::MarkListen(const TOwnedList<TeduListenPart>& Parts)
{
    // Picks and view are both addressed by the part plus the positions of sub-part and question,
    // so these loops must count in record order.
    for (const TeduListenPart* part : Parts)
        for (int s = 0; s < part->GetSubParts().Count(); ++s)
            for (int q = 0; q < part->GetSubParts()[s]->GetQuestions().Count(); ++q)
                FView.MarkListenQuestion(*part, s, q,
                                         MarkListenQuestion(*part->GetSubParts()[s]->GetQuestions()[q],
                                                            FPicks.Picked(*part, s, q)));
}

void TExamListenRun::MarkPaper()
{
    if (!FState.ExamPaper)
        return;
    // Containers of other types need no test: an empty listening list marks nothing.
    for (const TeduExamPart1s* container : FState.ExamPaper->GetExamPart1s())
        MarkListen(container->GeteduExamListen());
}

// ---- one container's listening parts ---------------------------------------------------------

int TExamListenRun::ListenPartsSeconds(const TOwnedList<TeduListenPart>& Parts) const
{
    int sum = 0;
    // A set FinishTimes replaces the audio length and is not added to it. For example, a part with
    // 90 and a part with 0 and 41.2 s of audio give 90 + 42 = 132.
    for (const TeduListenPart* part : Parts)
        sum += part->GetFinishTimes() > 0 ? part->GetFinishTimes() : CeilSeconds(FSteps.AudioSeconds(part->Getvoice()));
    return sum;
}

void TExamListenRun::StartListenExamNew(int Index)
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const TeduExamPart1s& container = *FState.ExamPaper->GetExamPart1s()[Index];
    FView.ShowStartCount(QString());
    // The instruction plays before the countdown starts, so its length is not part of the answer
    // time.
    if (!container.Getdescvoice().trimmed().isEmpty())
        FSteps.ExamPlayAudio(container.Getdescvoice(), true);
    if (!FState.bStop && !FState.bNextPart) {
        // Cleared so that a skip used on the instruction does not carry over into the parts.
        FState.bNextStep = false;
        FState.TotalCountTime = ListenPartsSeconds(container.GeteduExamListen());
        FState.CountDownContent = TExamSteps::AnswerTimeNotice;
        FState.CountDownTime = 0;
        FSteps.StartCountDown();
        const auto& parts = container.GeteduExamListen();
        for (int i = 0; i < parts.Count() && !FState.bStop && !FState.bNextPart; ++i) {
            try {
                FSteps.ExamPlayAudio(parts[i]->Getvoice(), true);
            } catch (const std::exception& e) {
                procSaveLog(QStringLiteral("error:StartListenExamNew:I=%1,").arg(i) + ErrorText(e));
            }
        }
    }
    FSteps.StopCountDown();
    FSteps.StopBlinking();
    FView.ClearNotice();
    FView.HideCountdown();
    FState.bNextStep = false;
    // On a stop only the countdown is taken down; the score total and the sound are left as they
    // are.
    if (FState.bStop)
        return;
    FState.CountDownTime = 0;
    // Zeroed for ScoreListenParts, which must therefore run after this method and not before it.
    FState.ListenExamTotalScore = 0;
    if (FPorts.Sound) {
        FPorts.Sound->StopRecord();
        FPorts.Sound->StopSound();
    }
}

void TExamListenRun::ScoreListenParts(int Index)
{
    // Unlike the one-page run, this does not create a score record: without one, nothing is
    // scored.
    if (!FState.ExamPaper || !FState.ExamScore || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return;
    const TeduExamPart1s& container = *FState.ExamPaper->GetExamPart1s()[Index];
    TeduExamScore& score = *FState.ExamScore;
    FState.ListenanswerDetail.clear();
    const TListenTotals totals = GetListenScore_New(container.GeteduExamListen(), FPicks.Reader(),
                                                    container.Gettitle(), score.GetExamScoreListen_Select());
    // The state holds this container alone while the record adds up. After containers scoring 8 of
    // 10 and 5 of 10, the state says 5 of 10 and the record 13 of 20. A second call for the same
    // container would count it twice.
    FState.ListenExampaperTotalScore = totals.OrigiScore;
    FState.ListenExamTotalScore = totals.TrueScore;
    score.SetPartListenSelectOrigiTotalScore(score.GetPartListenSelectOrigiTotalScore() + totals.OrigiScore);
    score.SetPartListenSelectTrueTotalScore(score.GetPartListenSelectTrueTotalScore() + totals.TrueScore);
}

// ---- the one page ----------------------------------------------------------------------------

void TExamListenRun::StartListenExam_AllDisplay()
{
    if (!FState.ExamPaper)
        return;
    const TeduExamPaper& paper = *FState.ExamPaper;
    // Old picks must go before the new page is laid out, or they would be scored with this paper.
    FPicks.Clear();
    FState.curTop_AllDisplay = 0;
    FView.PreparePage(FState.SelectedExamPaper ? FState.SelectedExamPaper->Gettitle() : QString());
    FState.TotalFinishTime = 0;

    QStringList passed;
    // Computed once and used for both layout and audio, so the two cannot differ in order.
    const QList<TListenPageStep> walk = ListenPageWalk(paper, &passed);
    for (const QString& line : passed)
        procSaveLog(line);

    // The layout, and the answer time of everything laid out.
    for (const TListenPageStep& step : walk) {
        if (FState.bStop)
            break;
        const TeduExamPart1s& container = *paper.GetExamPart1s()[step.Container];
        const bool listen = step.PartType == ExamPartType::Listen;
        // The instruction counts once per visit to a container, and the header below appears once
        // per type, however many items follow.
        if (step.VisitStart && !container.Getdescvoice().trimmed().isEmpty())
            FState.TotalFinishTime += CeilSeconds(FSteps.AudioSeconds(container.Getdescvoice()));
        if (step.TypeStart && (!container.Gettitle().isEmpty() || !container.Getdescription().isEmpty()))
            FView.AddHeader(step.Container, listen);
        if (listen) {
            for (const TeduListenPart* part : container.GeteduExamListen())
                FState.TotalFinishTime +=
                    part->GetFinishTimes() > 0 ? part->GetFinishTimes() : CeilSeconds(FSteps.AudioSeconds(part->Getvoice()));
            FView.LayoutListenList(step.Container);
        } else {
            const TItemAudio audio = ItemAudio(container, step.PartType, step.Item);
            if (!audio.DescVoice.trimmed().isEmpty())
                FState.TotalFinishTime += CeilSeconds(FSteps.AudioSeconds(audio.DescVoice));
            // An item with a 12.3 s instruction and FinishTimes 30 adds 13 + 30 = 43 s; its own
            // audio length matters only when FinishTimes is not set.
            FState.TotalFinishTime +=
                audio.FinishTimes > 0 ? audio.FinishTimes : CeilSeconds(FSteps.AudioSeconds(audio.Voice));
            FView.LayoutItem(step.Container, step.PartType, step.Item);
        }
        FView.AddStandardFrame(step.Container, step.PartType, step.Item);
    }

    // The result is not needed: bStop is tested next, and counting stays false if the answer
    // countdown never started.
    StartCountdown(false);
    bool counting = false;
    if (!FState.bStop) {
        FState.bNextStep = false;
        FState.TotalCountTime = FState.TotalFinishTime + ListenAnswerReserve;
        FState.CountDownContent = TExamSteps::AnswerTimeNotice;
        FState.CountDownTime = 0;
        FSteps.StartCountDown();
        counting = true;
    }

    // The audio, in the same order.
    FState.bNextPart = false;
    for (const TListenPageStep& step : walk) {
        if (FState.bStop)
            break;
        const TeduExamPart1s& container = *paper.GetExamPart1s()[step.Container];
        // A new visit clears both skip flags, so skipping a part reaches no further than the
        // container it was pressed in.
        if (step.VisitStart) {
            FState.bNextStep = false;
            FState.bNextPart = false;
            if (!container.Getdescvoice().trimmed().isEmpty())
                FSteps.ExamPlayAudio(container.Getdescvoice(), true);
        }
        // The remaining steps of the skipped visit fall through here until the next VisitStart
        // resets the flag.
        if (FState.bNextPart)
            continue;
        if (step.PartType == ExamPartType::Listen)
            PlayListenList(step.Container);
        else
            PlayItem(step.Container, step.PartType, step.Item);
    }

    // Answering goes on while the countdown runs; once it ran out it is over.
    if (counting && FSteps.CountDownRunning())
        FSteps.WaitStepEnd();
    FSteps.StopCountDown();
    FSteps.StopBlinking();
    FView.ClearNotice();
    FView.HideCountdown();

    if (!Left()) {
        FView.ShowStepButtons(false);
        FState.ListenanswerDetail.clear();
        // An existing record is kept, and this page's totals are added to what it already holds.
        // It must exist before ScoreObjectiveWidgets judges the other types into it.
        if (!FState.ExamScore)
            FState.ExamScore = std::make_unique<TeduExamScore>();
        TeduExamScore& score = *FState.ExamScore;
        const TListenTotals totals =
            GetListenScore_New_AllDisplay(paper, FPicks.Reader(), QString(), score.GetExamScoreListen_Select());
        FState.ListenExampaperTotalScore = totals.OrigiScore;
        FState.ListenExamTotalScore = totals.TrueScore;
        score.SetPartListenSelectOrigiTotalScore(score.GetPartListenSelectOrigiTotalScore() + totals.OrigiScore);
        score.SetPartListenSelectTrueTotalScore(score.GetPartListenSelectTrueTotalScore() + totals.TrueScore);
        FView.LockListenOptions();
        MarkPaper();
        FView.ShowListenReplays();
        FView.ShowStandardFrames();
        FView.ScoreObjectiveWidgets();
    }
}

void TExamListenRun::PlayListenList(int Container)
{
    FView.ShowStartCount(QString());
    const auto& parts = FState.ExamPaper->GetExamPart1s()[Container]->GeteduExamListen();
    for (int i = 0; i < parts.Count(); ++i) {
        if (FState.bStop || FState.bNextPart)
            break;
        try {
            // Reset for each part, so a skip pressed during one part does not also drop the next.
            FState.bNextStep = false;
            FSteps.ExamPlayAudio(parts[i]->Getvoice(), true);
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:StartListenExamNew_AllDisplay:I=%1,").arg(i) + ErrorText(e));
        }
    }
}

void TExamListenRun::PlayItem(int Container, int PartType, int Item)
{
    FView.ShowStartCount(QString());
    const TItemAudio audio = ItemAudio(*FState.ExamPaper->GetExamPart1s()[Container], PartType, Item);
    FState.bNextStep = false;
    if (!FState.bStop && !FState.bNextPart && !audio.DescVoice.trimmed().isEmpty())
        FSteps.ExamPlayAudio(audio.DescVoice, true);
    // Cleared a second time so that skipping the item's instruction still lets its main audio
    // play. bNextPart is not cleared and suppresses both.
    FState.bNextStep = false;
    if (!FState.bStop && !FState.bNextPart && !audio.Voice.trimmed().isEmpty())
        FSteps.ExamPlayAudio(audio.Voice, true);
}

// ---- replays ---------------------------------------------------------------------------------

bool TExamListenRun::ReplayFrom(const std::function<void()>& Play)
{
    // A replay never cuts into a run: the run's own state would be ended by it.
    if (FState.WorkState != wsIdle)
        return false;
    if (FPorts.Sound)
        FPorts.Sound->StopSound();
    // Play blocks while events may still be handled, so a second replay click meanwhile finds the
    // state not idle and is refused.
    FState.WorkState = wsPlaying;
    try {
        Play();
    } catch (const std::exception& e) {
        // Caught here so that WorkState gets back to idle; otherwise one failed replay would block
        // all later ones.
        procSaveLog(QStringLiteral("error:listen replay:") + ErrorText(e));
    }
    FState.WorkState = wsIdle;
    // True means the replay was accepted, not that sound was heard: a failed playback also ends
    // here.
    return true;
}

bool TExamListenRun::PartRePlay(int PartIndex)
{
    if (PartIndex < 0 || PartIndex >= FState.ListenParts.Count())
        return false;
    const QString file = LocalListenAudio(FState.ListenParts[PartIndex]->Getvoice());
    return ReplayFrom([this, file] { PlayLocal(file); });
}

bool TExamListenRun::SubPartRePlay(const QString& Tag)
{
    const QList<int> i = ExamListenTag::Indices(Tag);
    // The tag must give at least a part and a sub-part index, checked in that order because the
    // second bound is read from the part itself. Indexes 1 and 0 mean the second part's first
    // sub-part.
    if (i.size() < 2 || i[0] >= FState.ListenParts.Count() || i[1] >= FState.ListenParts[i[0]]->GetSubParts().Count())
        return false;
    const QString file = LocalListenAudio(FState.ListenParts[i[0]]->GetSubParts()[i[1]]->Getvoice());
    return ReplayFrom([this, file] { PlayLocal(file); });
}

bool TExamListenRun::PartRePlay_AllDisplay(const QString& Entry)
{
    return ReplayFrom([this, Entry] {
        // A blank entry or a set bStop plays nothing, yet the call still returns true.
        if (!FState.bStop && !Entry.trimmed().isEmpty())
            FSteps.ExamPlayAudio(Entry, true);
    });
}
