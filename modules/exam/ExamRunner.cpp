/*
 * Runs a whole exam from one timer handler. StartRun resets the state and makes a new score
 * record, RunningOrder walks the paper's steps and gives each to the runner of its part type, and
 * EndRun completes the record, writes and sends the files and shows the result. The runners show a
 * page, play audio and count down in place, then pass the answer to FJudging. Clicks are handled
 * during those waits, so the stop and next-part flags in FState can change at any of them, and the
 * runners test the flags again between steps. WorkState is busy from StartRun on, and
 * FinishRunIdle sets it back when nothing is sent.
 */
#include "ExamRunner.h"

#include "ExamHome.h"
#include "ExamJudging.h"
#include "ExamRejudge.h"
#include "ExamResults.h"
#include "ExamSpokenScores.h"
#include "ExamSteps.h"
#include "ExamSubmit.h"
#include "tools.h"

#include <cmath>
#include <exception>

const QString TExamRunner::ReadNotice = QStringLiteral("学生阅读,不录音... ");
const QString TExamRunner::BrowseNotice = QStringLiteral("浏览考题中... ");
const QString TExamRunner::ListenNotice = QStringLiteral("请仔细听短文");
const QString TExamRunner::QuestionNotice = QStringLiteral("请看问题.");
const QString TExamRunner::RetellReadyNotice = QStringLiteral("转述准备... ");

namespace {

// Paper texts keep line breaks as the four characters \r\n: shown as real ones.
QString Shown(QString Text)
{
    Text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return Text;
}

bool HasAudio(const QString& Name)
{
    // A name of blanks counts as no audio, so the step is skipped and no play is attempted.
    return !Name.trimmed().isEmpty();
}

template <class TItem>
TItem* ItemAt(const TOwnedList<TItem>& Items, int Index)
{
    // An index outside the list gives null, and the runners pass over such an item without ending
    // the part.
    return Index >= 0 && Index < Items.Count() ? Items[Index] : nullptr;
}

} // namespace

TExamRunner::TExamRunner(TExamState& State, TExamPorts& Ports, TExamSteps& Steps, TExamJudging& Judging,
                         TExamRejudge& Rejudge, TExamSubmit& Submit, IExamRunnerView& View)
    : FState(State), FPorts(Ports), FSteps(Steps), FJudging(Judging), FRejudge(Rejudge), FSubmit(Submit), FView(View)
{
}

void TExamRunner::SetTypeRunner(int PartType, TTypeRunner Runner)
{
    // An empty runner removes the entry, so RunStep finds either a callable runner or none and
    // does not invoke an empty function.
    if (Runner)
        FTypeRunners[PartType] = std::move(Runner);
    else
        FTypeRunners.erase(PartType);
}

TeduExamPart1s* TExamRunner::Container(int Index) const
{
    if (!FState.ExamPaper || Index < 0 || Index >= FState.ExamPaper->GetExamPart1s().Count())
        return nullptr;
    return FState.ExamPaper->GetExamPart1s()[Index];
}

bool TExamRunner::ListeningPaper() const
{
    // The part 2 and 3 runners use this to blank the item title before the recording plays.
    return FState.SelectedExamPaper && FState.SelectedExamPaper->GetisOral() == -1;
}

void TExamRunner::FinishRunIdle()
{
    // Takes back the two marks StartRun sets. The stop flags and the score record stay as they
    // are.
    FState.isInTheExam = false;
    FState.WorkState = wsIdle;
}

// ---- the driver -------------------------------------------------------------------------------

void TExamRunner::TimerStartSpokenExamTimer()
{
    try {
        StartRun();
        // For the one-page listening exam StartRun has already called its runner and set this
        // flag, so there are no steps to walk and the run goes straight to its end.
        if (!FState.isAllDisplay)
            RunningOrder();
        EndRun();
    } catch (const std::exception& e) {
        // The module must still answer the host: the run ends idle.
        procSaveLog(QStringLiteral("error:TimerStartSpokenExamTimer:") + QString::fromLocal8Bit(e.what()));
        FinishRunIdle();
    } catch (...) {
        procSaveLog(QStringLiteral("error:TimerStartSpokenExamTimer"));
        FinishRunIdle();
    }
}

void TExamRunner::StartRun()
{
    FState.isAllDisplay = false;
    FView.ClearRun();
    FState.bHumanEvaluation = false;
    FState.bHumanTypeMachineScore = false;
    // True from the start, because a one-page listening run does not pass through re-judging and
    // must not count as one where it failed.
    FRejudgeOk = true;
    FState.ExamScore = std::make_unique<TeduExamScore>();
    // Dropped here and made again in EndRun for a finished run only, so a run that is left cannot
    // show the totals of the run before it.
    FState.Req_ExamScore.reset();
    FState.isInTheExam = FState.SelectedExamPaper && FState.SelectedExamPaper->GetexamType() == QLatin1String("O");
    FState.bFinishExam = false;
    FState.bEndedAtSoundError = false;
    FState.WorkState = wsBusy;
    FJudging.BeginRun();
    if (IsListenType(FState.SelectedExamType)) {
        FState.isAllDisplay = true;
        if (FListenRunner)
            FListenRunner();
        else
            procSaveLog(QStringLiteral("info:exam the one-page listening exam has no runner in this build"));
    }
}

void TExamRunner::RunningOrder()
{
    FState.bNextPart = false;
    // Without a paper the order is empty: no step runs, and control falls through to the
    // re-judging and the closing panel.
    const QList<TRunStep> order = FState.ExamPaper ? SpokenRunOrder(*FState.ExamPaper) : QList<TRunStep>();
    // No container has index -1, so the first step always counts as a new one. With steps in
    // containers 0, 0, 1, a next-part click during the first skips the second, and the third runs
    // because the flag is cleared for container 1.
    int container = -1;
    for (const TRunStep& step : order) {
        if (FState.bStop)
            break;
        // The part control skips what is left of one container only.
        if (step.Container != container) {
            container = step.Container;
            FState.bNextPart = false;
        }
        // Set before the skip test, so a part the student skips still marks the run for human
        // evaluation.
        if (step.PartType == ExamPartType::Answer || step.PartType == ExamPartType::Composition)
            FState.bHumanEvaluation = true;
        FView.ClearRunTitles(step.PartType);
        FView.HideCountdown();
        if (!FState.bNextPart)
            RunStep(step);
        FView.HideCountdown();
    }
    // A run that was left, with bStop set and bFinishExam not, gets no re-judging and keeps bStop
    // for EndRun. One finished early has bStop set as well, so it is cleared first; otherwise the
    // tries would take it for a cancel.
    if (!FState.bStop || FState.bFinishExam) {
        FState.bStop = false;
        FRejudgeOk = FRejudge.AgainJudgeMethod();
        FState.bStop = false;
    }
    // "结束考试" after a sound error goes home; everything else shows the result page.
    if (FState.bStop && (FState.bEndedAtSoundError || (FPorts.Sound && FPorts.Sound->GetisSelectConfirmButton())))
        FView.ShowPanel(epHome);
    else
        FView.ShowPanel(epScore);
}

void TExamRunner::RunStep(const TRunStep& Step)
{
    switch (Step.PartType) {
    case ExamPartType::ReadAloud:
        StartExam_Part1(Step.Container, Step.Items);
        return;
    case ExamPartType::Choice:
        StartExam_Part2(Step.Container, Step.Items);
        return;
    case ExamPartType::Answer:
        StartExam_Part3(Step.Container, Step.Items);
        return;
    case ExamPartType::Composition:
        StartExam_Part4(Step.Container, Step.Items);
        return;
    case ExamPartType::Retell:
        StartExam_Part5_Multiple_NoPreview(Step.Container, Step.Items);
        return;
    default:
        break;
    }
    // Part types beyond the five above come from SetTypeRunner. One without a runner is logged and
    // passed over, so the rest of the paper still runs.
    const auto runner = FTypeRunners.find(Step.PartType);
    if (runner == FTypeRunners.end()) {
        procSaveLog(QStringLiteral("info:exam part type %1 has no runner in this build; its items stay unanswered")
                        .arg(Step.PartType));
        return;
    }
    runner->second(Step.Container, Step.Items);
}

void TExamRunner::EndRun()
{
    FView.HideCountdown();
    // Fixed before the pause below. If the student leaves during that pause bStop becomes true,
    // but finished stays true and the result files are still written.
    const bool finished = !FState.bStop || FState.bFinishExam;
    TExamSubmit::TResultFiles files;
    bool made = false;
    if (finished) {
        if (!FState.ExamScore)
            FState.ExamScore = std::make_unique<TeduExamScore>();
        TeduExamScore& score = *FState.ExamScore;
        TeduExam* exam = FState.SelectedExamPaper;
        const TeduExamPaper* paper = FState.ExamPaper.get();
        // Paper and exam may each be absent; their fields then become 0, false or empty, so no
        // null is followed.
        score.SetisExistRepeatData(paper && paper->GetisRepeatData());
        score.SetExamPaperInfo(paper ? paper->GetJsonString() : QString());
        score.SetExamId(exam ? exam->GetexamId() : 0);
        score.SetexamType(exam ? exam->GetexamType() : QString());
        score.SetexamPaperId(exam ? exam->GetPaperID() : 0);
        score.SetTotolOrigiScore(paper ? paper->GettotalScore() : 0);
        FView.SetRepeatVisible(score.GetexamType() != QLatin1String("O"));
        // Must exist before the result is displayed and the files are made; ShowListenResult reads
        // its totals further down.
        FState.Req_ExamScore = std::make_unique<TeduReq_ExamScore>();
        if (!IsListenType(FState.SelectedExamType)) {
            // A paper that holds a machine-scored open answer sends its machine score as
            // the human score, reached or not.
            if (paper && PaperHasMachineScoredOpenAnswer(*paper))
                FState.bHumanTypeMachineScore = true;
            FView.DisplayExamScoreNew();
        }
        // A run the student finished early skips this pause.
        if (!FState.bFinishExam)
            FPorts.Waiter->WaitTime(ResultPauseMs, &FState.bStop);
        // Written also when the student leaves during the pause: the exam is finished.
        files = FSubmit.MakeResultFiles(FRejudgeOk);
        made = true;
    }
    // Read again after the pause: true when the student stopped without finishing, which may have
    // happened only a moment ago. It holds back the listening result.
    const bool left = FState.bStop && !FState.bFinishExam;
    if (FState.isAllDisplay && finished && !left && FState.Req_ExamScore)
        FView.ShowListenResult(FState.Req_ExamScore->GettrueScore(), FState.Req_ExamScore->Getscore());
    // Finishing early leaves bStop set, and the tests below would read that as leaving. Clearing
    // it lets the sending and the result buttons go ahead.
    if (FState.bFinishExam)
        FState.bStop = false;
    // Sending needs files that were made and packed, a student who stayed, and a re-judging with
    // nothing left over. In every other case no send follows, so the run has to be set idle here.
    if (made && !FState.bStop && FRejudgeOk && !files.PackFailed)
        FSubmit.SendSpokenExamResult(files.SpnFile);
    else
        FinishRunIdle();
    if (finished && !FState.bStop) {
        FView.ShowResultButtons();
        if (FState.isAllDisplay)
            FView.ShowListenRepeatBar(true, FState.ExamScore->GetexamType() != QLatin1String("O"));
    }
    // Answers the run could not judge or pack wait on disk for the home page.
    if (made && !FState.bStop && (!FRejudgeOk || files.PackFailed))
        FRejudge.StartAgainFailNotice();
}

// ---- the steps the runners share ------------------------------------------------------------

void TExamRunner::Countdown(int Seconds, const QString& Notice)
{
    // The countdown takes its length and text from FState, so both are stored before it starts.
    FState.TotalCountTime = Seconds;
    FState.CountDownContent = Notice;
    FSteps.StartCountDownMethod();
}

void TExamRunner::ListenStep(const QString& Voice, const QString& Notice)
{
    if (Flagged() || !HasAudio(Voice))
        return;
    FState.CountDownContent = Notice;
    // Rounded up so that the countdown covers the whole recording: 12.3 seconds give 13. Rounding
    // down would end the step while the last words still play.
    FState.TotalCountTime = int(std::ceil(FSteps.AudioSeconds(Voice)));
    // Started without blocking, unlike in PlayBlocking, because the countdown that follows does
    // the waiting.
    FSteps.ExamPlayAudio(Voice, false);
    FSteps.StartCountDownMethod();
}

void TExamRunner::PlayBlocking(const QString& Voice)
{
    // The part control skips the rest of a part, its audio too.
    if (!Flagged() && HasAudio(Voice))
        FSteps.ExamPlayAudio(Voice, true);
}

void TExamRunner::ContainerDescription(int PartType, const TeduExamPart1s& Container, bool CheckPartFlag)
{
    // With CheckPartFlag false only bStop holds back the text; the audio still passes the Flagged
    // test in PlayBlocking.
    const bool blocked = CheckPartFlag ? Flagged() : FState.bStop;
    if (!blocked && HasAudio(Container.Getdescvoice())) {
        FView.ShowContainerDescription(PartType, Shown(Container.Getdescription()));
        PlayBlocking(Container.Getdescvoice());
    }
    FView.SetNotice(QString());
}

void TExamRunner::ItemTitle(int PartType, const TeduExamPart1s& Container, const QString& Title)
{
    // The container's title normally fills the part title. When it has none, that place is free
    // and the item's title goes there.
    if (!Container.Gettitle().isEmpty())
        FView.SetItemTitle(PartType, Shown(Title));
    else
        FView.SetPartTitle(Shown(Title));
}

// ---- part 1: read a passage aloud -----------------------------------------------------------------

void TExamRunner::StartExam_Part1(int Index, const QList<int>& Items)
{
    TeduExamPart1s* container = Container(Index);
    if (!container)
        return;
    FView.ShowExamingPanel(eipPart1);
    FView.SetPartTitle(Shown(container->Gettitle()));
    if (!FState.bStop && HasAudio(container->Getdescvoice())) {
        FView.SetMemo(Shown(container->Getdescription()));
        PlayBlocking(container->Getdescvoice());
    }
    for (const int i : Items) {
        if (Flagged())
            break;
        TeduExamPart1* item = ItemAt(container->GeteduExamPart1(), i);
        if (!item)
            continue;
        ItemTitle(1, *container, item->Gettitle());
        if (HasAudio(item->Getdescvoice())) {
            FView.SetMemo(Shown(item->Getdescription()));
            PlayBlocking(item->Getdescvoice());
        }
        // The passage takes the place of the instructions in the same memo, so this has to wait
        // until their audio has ended.
        FView.SetMemo(Part1MemoText(item->Gettext()));
        FView.SetNotice(QString());
        ListenStep(item->Getvoice());
        Countdown(item->GetreadTimes(), ReadNotice);
        // Tested again because a stop or skip during the reading time must not start a recording.
        if (!Flagged())
            FJudging.AnswerPart1(*container, *item);
    }
}

// ---- part 2: choices answered aloud ---------------------------------------------------------------

void TExamRunner::StartExam_Part2(int Index, const QList<int>& Items)
{
    TeduExamPart1s* container = Container(Index);
    if (!container)
        return;
    FView.ShowExamingPanel(eipPart2);
    FView.SetPartTitle(Shown(container->Gettitle()));
    ContainerDescription(2, *container, false);
    for (const int i : Items) {
        if (Flagged())
            break;
        TeduExamPart2* item = ItemAt(container->GeteduExamPart2(), i);
        if (!item)
            continue;
        // Clears what the previous item's last question left on the page.
        FView.ClearPartQuestion(2);
        FView.HideCountdown();
        ItemTitle(2, *container, item->Gettitle());
        FView.PartPreview(Shown(item->Getdescription()), Shown(item->Getprompt()), item->Getpicture());
        // All questions of the item can be browsed while the countdown and the recording run. The
        // preview is removed before they are asked one by one.
        FView.QuestionPreview(Index, 2, i);
        PlayBlocking(item->Getdescvoice());
        Countdown(item->GetreadTimes(), BrowseNotice);
        if (ListeningPaper())
            FView.SetItemTitle(2, QString());
        ListenStep(item->Getvoice());
        // The description goes once the recording has played; prompt and picture stay for the
        // questions.
        FView.PartPreview(QString(), Shown(item->Getprompt()), item->Getpicture());
        FView.RemoveQuestionPreview();
        FView.SetPart2QuestionPosition();
        // One record gathers the answers of all the item's questions. It is handed to FinishPart2
        // even when the loop breaks early, so answers already given are not lost.
        std::unique_ptr<TeduExamScore_Part2> record = FJudging.BeginPart2(*item);
        for (TeduQuestion* question : item->GeteduQuestions()) {
            if (Flagged())
                break;
            FView.ClearPartQuestion(2);
            FView.HideCountdown();
            // At most five answers; one without a label shows (and keeps) the letter of
            // its place.
            QStringList answers;
            const auto& options = question->GeteduAnswers();
            for (int a = 0; a < std::min(5, options.Count()); ++a) {
                TeduAnswer* option = options[a];
                // Place 0 gives A and place 4 gives E. The letter is written into the paper's own
                // option, so the question passed to AnswerPart2Question carries the labels the
                // student saw.
                if (option->GetorderId().isEmpty())
                    option->SetorderId(QString(QChar(u'A' + a)));
                answers << QString(8, QLatin1Char(' ')) + option->GetorderId() + QStringLiteral(" : ") +
                               Shown(option->Getcontent());
            }
            FView.ShowPart2Question(QuestionText(question->GetorderId(), Shown(question->Getcontent())), question->Getpicture(),
                                    answers);
            // Painted before the blocking play, so the question is visible while its audio runs.
            FView.RepaintHost();
            if (!Flagged() && HasAudio(question->Getvoice())) {
                FView.SetNotice(QuestionNotice);
                FSteps.ExamPlayAudio(question->Getvoice(), true);
            }
            FJudging.AnswerPart2Question(*record, *item, *question);
        }
        FJudging.FinishPart2(*container, *item, std::move(record));
    }
}

// ---- part 3: questions answered freely ------------------------------------------------------------

void TExamRunner::StartExam_Part3(int Index, const QList<int>& Items)
{
    TeduExamPart1s* container = Container(Index);
    if (!container)
        return;
    FView.ShowExamingPanel(eipPart3);
    FView.SetPartTitle(Shown(container->Gettitle()));
    ContainerDescription(3, *container, true);
    for (const int i : Items) {
        TeduExamPart3* item = ItemAt(container->GeteduExamPart3(), i);
        if (!item)
            continue;
        FView.ClearPartQuestion(3);
        // Read before the flag test, so the item at which the part is cut still sets the mark.
        // EndRun also looks through the whole paper for items that were not reached.
        if (item->GetHumanTypeMachineScore())
            FState.bHumanTypeMachineScore = true;
        if (Flagged())
            break;
        ItemTitle(3, *container, item->Gettitle());
        FView.PartPreview(Shown(item->Getdescription()), Shown(item->Getprompt()), item->Getpicture());
        FView.QuestionPreview(Index, 3, i);
        PlayBlocking(item->Getdescvoice());
        Countdown(item->GetreadTimes(), BrowseNotice);
        if (ListeningPaper())
            FView.SetItemTitle(3, QString());
        ListenStep(item->Getvoice());
        FView.PartPreview(QString(), Shown(item->Getprompt()), item->Getpicture());
        FView.RemoveQuestionPreview();
        // Opened after the listening step and closed by FinishPart3 below, also when the questions
        // are cut short.
        std::unique_ptr<TeduExamScore_Part3> record = FJudging.BeginPart3(*container, *item);
        for (TeduQuestion* question : item->GeteduQuestions()) {
            if (Flagged())
                break;
            FView.ClearPartQuestion(3);
            FView.HideCountdown();
            FView.DisplayPart3Question(QuestionText(question->GetorderId(), Shown(question->Getcontent())),
                                       question->Getpicture());
            FView.RepaintHost();
            // Blocking, so the question's audio has ended before the answer is taken.
            PlayBlocking(question->Getvoice());
            FJudging.AnswerPart3Question(*record, *item, *question);
        }
        FJudging.FinishPart3(*item, std::move(record));
    }
}

// ---- part 4: oral composition ---------------------------------------------------------------------

void TExamRunner::StartExam_Part4(int Index, const QList<int>& Items)
{
    TeduExamPart1s* container = Container(Index);
    if (!container)
        return;
    FView.ShowExamingPanel(eipPart4);
    FView.SetPartTitle(Shown(container->Gettitle()));
    ContainerDescription(4, *container, true);
    for (const int i : Items) {
        if (Flagged())
            break;
        TeduExamPart4* item = ItemAt(container->GeteduExamPart4(), i);
        if (!item)
            continue;
        if (item->GetHumanTypeMachineScore())
            FState.bHumanTypeMachineScore = true;
        ItemTitle(4, *container, item->Gettitle());
        FView.PartPreview(Shown(item->Getdescription()), Shown(item->Getprompt()), item->Getpicture());
        PlayBlocking(item->Getdescvoice());
        Countdown(item->GetreadTimes(), BrowseNotice);
        ListenStep(item->Getvoice());
        FView.PartPreview(QString(), Shown(item->Getprompt()), item->Getpicture());
        // An item here has one answer and no questions, so a single call does all the judging and
        // no record is carried between steps.
        if (!Flagged())
            FJudging.AnswerPart4(*container, *item);
    }
}

// ---- part 5: listen, write, then retell -----------------------------------------------------------

QString TExamRunner::NumToChinese(int N)
{
    // Only 0 to 9 have a numeral here: 3 gives 三, while 10 gives the plain digits "10".
    static const char16_t Digits[] = u"零一二三四五六七八九";
    if (N >= 0 && N <= 9)
        return QString(QChar(Digits[N]));
    return QString::number(N);
}

QString TExamRunner::FirstPlayNotice(int K)
{
    return QStringLiteral("第") + NumToChinese(K) + QStringLiteral("遍播放...");
}

QString TExamRunner::SecondPlayNotice(int N)
{
    return QStringLiteral("听后转述：请听第") + NumToChinese(N) + QStringLiteral("遍录音...");
}

void TExamRunner::StartExam_Part5_Multiple_NoPreview(int Index, const QList<int>& Items)
{
    TeduExamPart1s* container = Container(Index);
    if (!container)
        return;
    FView.ClearPart5Questions();
    FView.ShowExamingPanel(eipPart5);
    FView.SetPartTitle(Shown(container->Gettitle()));
    ContainerDescription(5, *container, true);
    for (const int i : Items) {
        if (Flagged())
            break;
        TeduExamPart5* item = ItemAt(container->GeteduExamPart5(), i);
        if (!item)
            continue;
        // Cleared for each item, so boxes and typed text of one item do not appear under the next.
        FView.ClearPart5Questions();
        FView.ShowExamingPanel(eipPart5);
        ItemTitle(5, *container, item->Gettitle());

        // First stage: the page to write on, the instructions, the plays, the answer time.
        QStringList description;
        // Blank texts are left out before joining, so one missing text does not leave a stray
        // empty paragraph above or below the other.
        for (const QString& text : {item->Getdescription(), item->Getfirstdesc()})
            if (!text.trimmed().isEmpty())
                description << text;
        FView.PartPreview(Shown(description.join(QStringLiteral("\r\n\r\n"))), Shown(item->Getprompt()),
                          item->Getpicture());
        FView.SetPart5QuestionPosition();
        // The boxes are on the page before the first audio, so they are there through the
        // instructions and all the plays.
        FView.ShowPart5Questions(Index, i);
        PlayBlocking(item->Getdescvoice());
        PlayBlocking(item->GetfirstNirraVoice());
        Countdown(item->GetreadTimes(), BrowseNotice);
        // The flag is tested before each play, so a skip during the first play drops those that
        // remain and the answer time too.
        for (int k = 1; k <= item->GetfirstCount() && !Flagged(); ++k)
            ListenStep(item->Getvoice(), FirstPlayNotice(k));
        if (!Flagged())
            Countdown(item->GetfinishTimes(), TExamSteps::AnswerTimeNotice);
        // What was typed counts even when the part control cut the stage short.
        std::unique_ptr<TeduExamScore_Part5> record;
        if (FJudging.Continues()) {
            // The typed answers are read from the view before their lines are hidden. If judging
            // does not continue, record stays null, which the second stage has to allow for.
            record = FJudging.JudgePart5Typed(*item, FView.Part5TypedAnswers());
            FView.HidePart5Lines();
        }

        // Second stage: the written answers shown, the plays numbered on, the retelling.
        FView.PartPreview(Shown(item->Getseconddesc()), Shown(item->Getprompt()), item->Getpicture());
        FView.DisplayQuestionResult(Index, ExamPartType::Retell, i);
        FView.RepaintHost();
        if (!Flagged() && HasAudio(item->GetsecondNirraVoice())) {
            FSteps.StopBlinking();
            FSteps.ExamPlayAudio(item->GetsecondNirraVoice(), true);
        }
        // Numbering goes on from the first stage: with a firstCount of 2, the first play here is
        // announced as the third, 第三遍.
        for (int k = 1; k <= item->GetsecondCount() && !Flagged(); ++k)
            ListenStep(item->Getvoice(), SecondPlayNotice(item->GetfirstCount() + k));
        if (!Flagged()) {
            Countdown(item->GetsecondReadyTimes(), RetellReadyNotice);
            // Without a record from the typed stage there is nothing to add the retelling to, so
            // it is not recorded.
            if (record)
                FJudging.AnswerPart5Retelling(*record, *item);
        }
        // Reached also after a skip, so the typed answers are kept without a retelling. The record
        // may be null here.
        FJudging.FinishPart5(*container, *item, std::move(record));
    }
    // Outside the loop, so the boxes are removed after a break as well.
    FView.ClearPart5Questions();
}
