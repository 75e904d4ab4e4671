#pragma once
// The listening runs without widgets: the old-format listening paper (its ten-second
// start countdown, all part audio under one answer time, the score and request 153 with
// its result file), the one-page listening exam of a new-format paper (laid out once in
// running order, one answer time over the whole paper, everything scored at the end) and
// the replay controls of the listening page.
//
// Straight-line code like the spoken runners: each step blocks on the ports' clock,
// running the event loop, and the run flags of the state (bStop, bFinishExam, bNextStep,
// bNextPart) end it. What the page shows goes through IExamListenView; the frame's
// controls are that view, tests give a trace. Main thread only.
//
// The one page's answer countdown covers the audio walk: when it runs out the audio
// being played stops, the rest still plays, and the answering then ends by itself
// (official exams have no button that could end it). A result the server refuses, or
// does not answer within 5 s, is asked about again in a loop; leaving during the wait
// keeps the result file for the home module's re-send.

#include "ExamDataTypeUnit.h"
#include "ExamListen.h"
#include "ExamPorts.h"
#include "ExamProtocol.h"
#include "ExamState.h"

#include <QString>

#include <functional>

class TExamDispatch;
class TExamSteps;

// What the listening runs show.
class IExamListenView
{
public:
    virtual ~IExamListenView() = default;
    // The big start countdown (Text_ListenStartDownCount): the text shown, or hidden when
    // empty; its blinking.
    virtual void ShowStartCount(const QString& Text) = 0;
    virtual void SetStartBlink(bool On) = 0;
    // The listening page takes clicks, or not (during a start countdown).
    virtual void SetPageEnabled(bool On) = 0;
    // The mock exam's three buttons (shown only for an exam that is not official).
    virtual void ShowStepButtons(bool Show) = 0;
    virtual void ClearNotice() = 0;
    // The answer countdown's display hidden.
    virtual void HideCountdown() = 0;

    // ---- the one page ----
    // A new page: the part title, the score text cleared, the headers and correct-answer
    // frames of the last run freed, the listening page shown, the next place at the top.
    virtual void PreparePage(const QString& Title) = 0;
    // The container's header at the next place (narrower before a listening list).
    virtual void AddHeader(int Container, bool BeforeListen) = 0;
    // A container's listening parts, or one item of another type, at the next place.
    virtual void LayoutListenList(int Container) = 0;
    virtual void LayoutItem(int Container, int PartType, int Item) = 0;
    // The hidden correct-answer frame of what was just laid out.
    virtual void AddStandardFrame(int Container, int PartType, int Item) = 0;
    // The end of the one page: the correct-answer frames of every type but listening
    // shown; every objective widget locked, its replay shown and its answer judged into
    // the score record (with the judge signs).
    virtual void ShowStandardFrames() = 0;
    virtual void ScoreObjectiveWidgets() = 0;

    // ---- listening answers ----
    // Every option radio of the page locked.
    virtual void LockListenOptions() = 0;
    // One question marked: the sign and the answer letter green or red, the right option
    // green, a wrong pick red.
    virtual void MarkListenQuestion(const TeduListenPart& Part, int SubPart, int Question, const TListenMark& Mark) = 0;
    // The replay controls of the parts and sub-parts that have audio.
    virtual void ShowListenReplays() = 0;

    // ---- results ----
    // The old format's percentage beside the title ("85分").
    virtual void ShowListenPercent(const QString& Text) = 0;
    // The listening result box with the paper score and the percentage.
    virtual void ShowListenResult(double TrueScore, double Score) = 0;
    // SetRepeatOtherButtonStatus_AllDisplay: the repeat bar and its buttons.
    virtual void ShowRepeatBar(bool Show, bool ShowRepeat) = 0;
    // The exam hall's buttons under the page (Layout_Button) after an old-format run.
    virtual void ShowHallButtons() = 0;
};

class TExamListenRun
{
public:
    static const QString StartCountSuffix;  // "秒钟后开始考试"
    static const QString RetryQuestion;     // "上传考试成绩失败，是否重新上传？"
    static constexpr int StartCountSeconds = 10;
    static constexpr unsigned StartTickMs = 1000;
    // The pause between the old format's answering and its score.
    static constexpr unsigned ScorePauseMs = 1000;
    // The wait for reply 154: 50 steps of 100 ms.
    static constexpr int ReplyWaitSteps = 50;
    static constexpr unsigned ReplyWaitStepMs = 100;

    TExamListenRun(TExamState& State, TExamPorts& Ports, TExamSteps& Steps, TExamDispatch& Dispatch,
                   IExamListenView& View);

    // The options the student picked on the page shown.
    TListenPicks& Picks() { return FPicks; }

    // ---- the old-format listening paper (State.ListenParts, audio in tmp/) ----
    // The start countdown, then the run. Leaving during the countdown starts nothing.
    void OldListenExam();
    // Plays and scores the paper, then sends its result (SendListenScore with a new GUID).
    void StartListenExam();
    // Writes the result file and sends request 153; see the class comment.
    void SendListenScore(const QString& Guid);
    // The result file of a run's GUID: Fail/Exam/<uid>-<examId>_<GUID>.lsn.
    QString ListenScoreFile(const QString& Guid) const;
    // The answer time of the old paper: its parts' local audio rounded up, plus 60 s.
    int OldAnswerSeconds() const;

    // ---- the listening parts of one container, one item per page ----
    // The container's instruction, then its parts' audio under a countdown as long as
    // their answer times; the page ends with the last audio (no reserve).
    void StartListenExamNew(int Index);
    // The answer time of the parts: FinishTimes where set, else the audio rounded up.
    int ListenPartsSeconds(const TOwnedList<TeduListenPart>& Parts) const;
    // Scores the container's parts into the score record (one record per part, titled
    // with the container's title) and adds them to the listening totals.
    void ScoreListenParts(int Index);

    // ---- the one-page listening exam (State.ExamPaper) ----
    void StartListenExam_AllDisplay();
    // The answer time the layout gathered (TotalFinishTime).
    int TotalFinishTime() const { return FState.TotalFinishTime; }

    // ---- replay controls (only from idle; WorkState wsPlaying while they play) ----
    // A part of the old paper (its index), a sub-part of it, and a one-page entry.
    bool PartRePlay(int PartIndex);
    bool SubPartRePlay(const QString& Tag);
    bool PartRePlay_AllDisplay(const QString& Entry);

    // The old paper's local audio of an entry: tmp/<file name of Voice>.
    static QString LocalListenAudio(const QString& Voice);

private:
    // The ten-second start countdown of both forms; true unless the student left.
    bool StartCountdown(bool OldFormat);
    // Plays a local file to its end.
    void PlayLocal(const QString& File);
    void PlayListenList(int Container);
    void PlayItem(int Container, int PartType, int Item);
    void MarkListen(const TOwnedList<TeduListenPart>& Parts);
    void MarkPaper();
    bool Left() const { return FState.bStop && !FState.bFinishExam; }
    bool MockExam() const;
    bool ReplayFrom(const std::function<void()>& Play);

    TExamState& FState;
    TExamPorts& FPorts;
    TExamSteps& FSteps;
    TExamDispatch& FDispatch;
    IExamListenView& FView;
    TListenPicks FPicks;
};
