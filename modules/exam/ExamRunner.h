#pragma once
// The spoken exam run: the driver that TimerStartSpokenExam starts (the start of a run,
// the running order, the end of a run) and the runners of the spoken part types 1 to 5.
//
// The driver walks the paper's running order (ExamRunOrder.h): each runner call gets one
// container and the items of one type that follow each other in that order, so every
// item runs once, in its place, and the walk always ends. The part control ("下一大题")
// skips what is left of the current container; a stop ends the walk. The other part
// types run through runners set from outside (10005 and the objective items),
// and the listening exam kinds through the one-page listening runner; a type without a
// runner is passed over (logged), its items left unanswered.
//
// At the end a finished run (not stopped, or handed in) has its empty results judged
// again, shows the result page, pauses a second, writes its result files and submits
// them (ExamSubmit.h). A leave request during that pause no longer discards the finished
// exam: its files are written and kept unsent for the home module's re-send. A run
// stopped while answering writes nothing.
//
// Every step is straight-line code over the steps and the judging (ExamSteps.h,
// ExamJudging.h); what the page shows goes through IExamRunnerView. No widgets. Main
// thread only.

#include "ExamDataTypeUnit.h"
#include "ExamPorts.h"
#include "ExamRunOrder.h"
#include "ExamState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class TExamJudging;
class TExamRejudge;
class TExamSteps;
class TExamSubmit;

// What the runners show on the exam page and the result page.
class IExamRunnerView
{
public:
    virtual ~IExamRunnerView() = default;
    // ---- screens ----
    virtual void ShowPanel(TExamPanel Panel) = 0;
    virtual void ShowExamingPanel(TExamingPanel Panel) = 0;
    // A new run: the listening repeat bar hidden, the container descriptions and standard
    // answers of the last paper cleared.
    virtual void ClearRun() = 0;
    // Before a runner: the part title, the type's own title (types 2-5), and for type 3
    // the question text and picture cleared.
    virtual void ClearRunTitles(int PartType) = 0;
    // Notice and countdown cleared, the countdown hidden.
    virtual void HideCountdown() = 0;
    virtual void SetNotice(const QString& Text) = 0;
    // The host repaints its main view.
    virtual void RepaintHost() = 0;

    // ---- the part pages ----
    virtual void SetPartTitle(const QString& Text) = 0;              // Text_PartTitle
    virtual void SetItemTitle(int PartType, const QString& Text) = 0; // Text_Part<n>Title
    virtual void SetMemo(const QString& Text) = 0;                    // Memo_Part1Content
    // A container's description over the part panel (types 2-4): shown in the preview
    // area, which comes to the front when the text is not empty.
    virtual void ShowContainerDescription(int PartType, const QString& Description) = 0;
    // The preview: description, prompt (line breaks restored) and the prompt picture.
    virtual void PartPreview(const QString& Description, const QString& Prompt, const QString& Picture) = 0;
    // The question list of an item under the preview (types 2, 3 and 5).
    virtual void QuestionPreview(int Index, int PartType, int ItemIndex) = 0;
    virtual void RemoveQuestionPreview() = 0;
    // Type 2: the question area below the prompt; one question with its picture and
    // answers ("        A : text", at most five).
    virtual void SetPart2QuestionPosition() = 0;
    virtual void ClearPartQuestion(int PartType) = 0;
    virtual void ShowPart2Question(const QString& Text, const QString& Picture, const QStringList& Answers) = 0;
    // Type 3: one question with its picture.
    virtual void DisplayPart3Question(const QString& Text, const QString& Picture) = 0;
    // Type 5, first stage: one blank line per question of item ItemIndex of container
    // Index (a question without content gets a hidden line) with the question's picture,
    // and below them one answer box per question; a box and its question's blank show
    // the same text whichever of them is typed into.
    virtual void ShowPart5Questions(int Index, int ItemIndex) = 0;
    // The question area below the prompt picture, else the prompt, else the description.
    virtual void SetPart5QuestionPosition() = 0;
    // What each question's answer box holds, in question order.
    virtual QStringList Part5TypedAnswers() const = 0;
    virtual void HidePart5Lines() = 0;
    // Second stage: the answer lines under the preview, read-only; the boxes disabled.
    // Only part type 5 does anything.
    virtual void DisplayQuestionResult(int Index, int PartType, int ItemIndex) = 0;
    // The lines, picture and boxes of the last item freed; the question area empty.
    virtual void ClearPart5Questions() = 0;

    // ---- the end of a run ----
    // "重新测试" on the result page.
    virtual void SetRepeatVisible(bool Visible) = 0;
    // The result page of the run's records (spoken exams).
    virtual void DisplayExamScoreNew() = 0;
    // The result page's buttons.
    virtual void ShowResultButtons() = 0;
    // The listening result box with the paper score and the percentage (one-page
    // listening exams), then the repeat bar with its buttons as given.
    virtual void ShowListenResult(double TrueScore, double Score) = 0;
    virtual void ShowListenRepeatBar(bool Buttons, bool Repeat) = 0;
};

class TExamRunner
{
public:
    // A runner of a part type outside this class: container Index, the items to run.
    using TTypeRunner = std::function<void(int Index, const QList<int>& Items)>;

    static const QString ReadNotice;     // "学生阅读,不录音... "
    static const QString BrowseNotice;   // "浏览考题中... "
    static const QString ListenNotice;   // "请仔细听短文"
    static const QString QuestionNotice; // "请看问题."
    static const QString RetellReadyNotice; // "转述准备... "
    // The pause between the result page and the result files.
    static constexpr unsigned ResultPauseMs = 1000;

    TExamRunner(TExamState& State, TExamPorts& Ports, TExamSteps& Steps, TExamJudging& Judging, TExamRejudge& Rejudge,
                TExamSubmit& Submit, IExamRunnerView& View);

    // The runner of part type 5, 10005 or an objective type.
    void SetTypeRunner(int PartType, TTypeRunner Runner);
    // The one-page listening runner of the listening exam kinds.
    void SetListenRunner(std::function<void()> Runner) { FListenRunner = std::move(Runner); }

    // ---- the driver ----
    // One whole run (TimerStartSpokenExamTimer after its timer stopped).
    void TimerStartSpokenExamTimer();
    // Its three parts.
    void StartRun();
    void RunningOrder();
    void EndRun();
    // Whether the last run's re-judging left no answer without its engine result.
    bool RejudgeOk() const { return FRejudgeOk; }

    // ---- the spoken part runners (items: indices into the container's list) ----
    void StartExam_Part1(int Index, const QList<int>& Items);
    void StartExam_Part2(int Index, const QList<int>& Items);
    void StartExam_Part3(int Index, const QList<int>& Items);
    void StartExam_Part4(int Index, const QList<int>& Items);
    // Type 5: listen and write the answers (the first stage, judged when its answer time
    // is over), then listen again and retell (the second stage, recorded and judged).
    void StartExam_Part5_Multiple_NoPreview(int Index, const QList<int>& Items);

    // A play's number as the notices write it: 0 to 9 as "零" ... "九", any other number
    // in decimal digits.
    static QString NumToChinese(int N);
    // The notices of the type-5 plays: the k-th play of the first stage, and the play of
    // the second stage numbered N over both stages.
    static QString FirstPlayNotice(int K);
    static QString SecondPlayNotice(int N);

private:
    bool Flagged() const { return FState.bStop || FState.bNextPart; }
    void RunStep(const TRunStep& Step);
    // The listening step: the item's audio started with a countdown as long as it.
    void ListenStep(const QString& Voice, const QString& Notice = ListenNotice);
    void Countdown(int Seconds, const QString& Notice);
    void PlayBlocking(const QString& Voice);
    // The type's container description (types 2-4) and its audio.
    void ContainerDescription(int PartType, const TeduExamPart1s& Container, bool CheckPartFlag);
    // An item's title: the type's own title when the container has one, else the part title.
    void ItemTitle(int PartType, const TeduExamPart1s& Container, const QString& Title);
    bool ListeningPaper() const;
    TeduExamPart1s* Container(int Index) const;
    void FinishRunIdle();

    TExamState& FState;
    TExamPorts& FPorts;
    TExamSteps& FSteps;
    TExamJudging& FJudging;
    TExamRejudge& FRejudge;
    TExamSubmit& FSubmit;
    IExamRunnerView& FView;
    std::map<int, TTypeRunner> FTypeRunners;
    std::function<void()> FListenRunner;
    bool FRejudgeOk = true;
};
