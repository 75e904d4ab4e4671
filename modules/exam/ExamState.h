#pragma once
// The state of the exam frame, in one place: what every area of the module reads and
// writes (the home lists, the welcome page, the exam hall, the runners, the result page,
// the score sheet, the dispatcher and the handshake). Plain values and owned records, no
// widgets: the frame keeps its controls, tiles, sheets and animations itself. The flags
// of the replies the senders wait for (iSuccessFlag_*, bFllowDownload, bFllowUpload,
// DownLoadType) are the dispatcher's (TExamDispatch). Main thread only.

#include "CommonConst.h"
#include "CustomClass_Vxk.h"
#include "ExamDataTypeUnit.h"
#include "ExamHome.h"

#include <QString>

#include <memory>

struct TExamState
{
    TExamState();
    ~TExamState();
    TExamState(const TExamState&) = delete;
    TExamState& operator=(const TExamState&) = delete;

    // ---- run control ----
    // The program folder with a trailing separator; every local path starts with it.
    QString MainPath;
    // Which host command the close timer answers: "close" (10003 -> 10004) or "change"
    // (10005 -> 10006).
    QString ExitMode;
    // Every running loop, wait and list build ends when it is set.
    bool bStop = false;
    // The paper was handed in, or the exam ended.
    bool bFinishExam = false;
    // "结束考试" was chosen at a recording device that stopped in the middle (the sound
    // engine's own question sets its confirm flag instead): the run goes home.
    bool bEndedAtSoundError = false;
    // The skip requests of the mock exam's buttons.
    bool bNextStep = false;
    bool bNextPart = false;
    // wsBusy while a handler that must not be cut short runs (TExamBusy), wsIdle when
    // idle, wsPlaying while a replay plays; the close timer answers only at wsIdle.
    TWorkState WorkState = wsIdle;
    // An official exam is running: leaving is refused.
    bool isInTheExam = false;

    // ---- selection ----
    TExamType SelectedExamType = etNone;
    int SelectedExamIndex = 0;
    // The selected entry: a reference into one of the lists (they own it). The frame
    // clears it whenever the list it points into is decoded again.
    TeduExam* SelectedExamPaper = nullptr;
    // Whether the selected entry came from an official list.
    bool SelectedOfficial = false;
    TExamClassify SelectedKind = ecSpokenListen;
    bool isOldExamPaper = false;
    // The welcome animation may play when the exam panel opens.
    bool IsAllowWelcomeAni = false;

    // ---- the home lists ----
    // "isOral" of the last list request: the kind every list reply is read as.
    int isOral = 0;
    // No list series has ended yet (true after construction).
    bool bFirstQuery = true;
    // List tiles are being built: area clicks are ignored meanwhile.
    bool bDisplayingExamIcon = false;
    // An assignment jump (10000) is pending, and its assignment.
    bool isAssignmentSkip = false;
    std::unique_ptr<TeduLastAssignMent> LastAssignMent;
    TExamLists Lists;

    // ---- countdowns and pages (the runners' and the result page's) ----
    int TotalCountTime = 0;
    int CountDownTime = 0;
    QString CountDownContent;
    double curTop = 0;
    double curTop_AllDisplay = 0;
    QString DisplayLastTitle;
    bool isAllDisplay = false;
    int TotalFinishTime = 0;

    // ---- listening ----
    int ListenStartDownCount = 0;
    double ListenComponetTop = 0;
    double ListenExampaperTotalScore = 0;
    double ListenExamTotalScore = 0;
    QString ListenanswerDetail;

    // ---- the paper and the run's records ----
    std::unique_ptr<TeduExamPaper> ExamPaper;
    std::unique_ptr<TeduExamScore> ExamScore;
    std::unique_ptr<TeduReq_ExamScore> Req_ExamScore;
    TOwnedList<TeduListenPart> ListenParts;
    bool bHumanEvaluation = false;
    bool bHumanTypeMachineScore = false;
};

// Marks the frame busy for as long as it lives and gives back the state it found on every
// way out (return or exception), so the close and switch answers never wait for ever
// behind a handler that failed. Nested guards give back the outer busy mark.
class TExamBusy
{
public:
    explicit TExamBusy(TExamState& State) : FState(State), FPrevious(State.WorkState) { State.WorkState = wsBusy; }
    ~TExamBusy() { FState.WorkState = FPrevious == wsBusy ? wsBusy : wsIdle; }
    TExamBusy(const TExamBusy&) = delete;
    TExamBusy& operator=(const TExamBusy&) = delete;

private:
    TExamState& FState;
    TWorkState FPrevious;
};

// Sets a flag for as long as it lives and clears it on every way out.
class TExamFlag
{
public:
    explicit TExamFlag(bool& Flag) : FFlag(Flag) { Flag = true; }
    ~TExamFlag() { FFlag = false; }
    TExamFlag(const TExamFlag&) = delete;
    TExamFlag& operator=(const TExamFlag&) = delete;

private:
    bool& FFlag;
};
