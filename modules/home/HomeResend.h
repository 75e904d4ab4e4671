#pragma once
// The re-send run over the pending-upload store: the study, exam and contest modules
// write every result to Fail/ before they submit it and delete the file once the server
// has taken it; what is still there when the home page has loaded was not delivered.
// The run asks the user once ("有未上传的成绩或音频，是否上传？"), then, in this order:
//
//   study step 1  Fail/Study/*.stypt    request 41; accepted: the recording of the same
//                                       name becomes {achivementId}_{name}.mp3
//   study step 2  Fail/Study/*.mp3      (only those renamed so) upload under
//                                       goodVoice/<uid>/; a .stymth is written for it
//   study step 3  Fail/Study/*.stymth   request 1083
//   study step 4  Fail/Study/*.sws      request 75
//   (first)       Fail/Exam/<base>/     a spoken exam's answers that could not be
//                                       packed: packed into the usual pair
//   exam step 1   Fail/Exam/*.spn       the exam module's road for a kept result
//                                       (ExamKeptResults.h): re-judged
//                                       (THomeAgainJudge), request 85; the answer
//                                       package loses its "," and is uploaded
//   exam step 2   Fail/Exam/*.dat       uploads under examAnswer/<uid>/ (not ",*.dat")
//   listening     Fail/Exam/*.lsn       request 153, one after the other on reply 154
//   contest       Fail/Contest/*.cnts   request 47; reply 48 names the attempt: its
//                                       recording -0_ becomes -{raceScoreId}_; then
//                 Fail/Contest/*.mp3    uploads under raceVoice/<uid>/, each writing its
//                                       .ssd; then
//                 Fail/Contest/*.ssd    request 1109, one after the other on reply 1110
//
// The steps work through their files in name order; every wait for a reply lasts 8 s
// (an answer package's upload 20 s) and ends early on the reply or the host's stop. A
// study file gets two tries (one when the file before it needed two); an exam result
// that is not accepted is saved back and the user asked whether to send it again. A
// file is deleted only once the server has taken it, or when it can never be sent (a
// name without "_", an id of 0 in a readable file, a contest recording whose attempt has
// no id and whose score file is gone). An unreadable file is logged and kept. Files of
// another user are neither sent nor deleted.
//
// Event-driven: every wait is a timer on the clock; replies arrive through GetMsg; the
// question, messages and upload forms are modal calls through the ports. WorkState is 1
// while the steps work (and while a reply 12 uploads) and 2 when they have ended; the
// listening and contest chains go on after that, driven by their replies. The host's
// stop (THomeExit::bStop, then Stop) ends every wait and every step at its next test;
// nothing more is sent; except that a stop arriving while an exam result is re-judged
// ends that re-judging only, and the run carries on (the host is answered when it is
// idle). Main thread only.

#include "ExamKeptResults.h"
#include "HomeAgainJudge.h"
#include "HomeClock.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class THomeExit;
class TeduReq_ExamScore;

struct THomeResendPorts
{
    // The host's channel to the server.
    TGetStrProc SendMsg = [](const QString&) {};
    // A Yes/No question through the message service: true for Yes.
    std::function<bool(const QString& Question)> Ask = [](const QString&) { return false; };
    std::function<void(const QString& Text)> ShowMessage = [](const QString&) {};
    // The message service's one-button caption for the next message.
    std::function<void(const QString& Text)> SetMsgButtonText = [](const QString&) {};
    // Posts File to Url with the form fields in order and the file as "file" (of
    // ContentType), through the transfer form shown modally; true when the server took it.
    std::function<bool(const QString& Url, const QList<QPair<QString, QString>>& Fields, const QString& File,
                       const QString& ContentType)>
        Upload;
    std::shared_ptr<IHomeClock> Clock;
    // The logged-in user.
    std::function<qint64()> Uid = [] { return qint64(0); };
};

class THomeResend
{
public:
    // The waits of the steps: a reply, and an answer package's upload.
    static constexpr unsigned ReplyWaitMs = 8000;
    static constexpr unsigned PackageWaitMs = 20000;

    explicit THomeResend(THomeExit& Exit);
    ~THomeResend();
    THomeResend(const THomeResend&) = delete;
    THomeResend& operator=(const THomeResend&) = delete;

    void SetPorts(THomeResendPorts Ports);
    // The re-judging of exam results (its ports are the page's to give).
    THomeAgainJudge& Judge() { return FJudge; }

    // The run: the question, then the steps and chains. Once per page.
    void RepairUpload();
    // A reply of the run (12, 42, 48, 76, 86, 154, 1084, 1110); false for other codes.
    // Text: the reply as it came (an upload form posts its fields in that order).
    bool GetMsg(int ApiCode, const QJsonObject& Reply, const QString& Text = QString());
    // The host asked to leave (THomeExit::bStop is set): every wait ends now.
    void Stop();

    // What tests look at.
    enum class TStep { Idle, Study1, Study2, Study3, Study4, Exam1, Exam2 };
    TStep Step() const { return FStep; }
    bool Waiting() const { return FAwait != TAwait::None; }
    bool ListenChainWaiting() const { return !ListenFileName.isEmpty(); }
    bool ContestChainWaiting() const
    {
        return !sContestFileName.isEmpty() || !FContestUploadKey.isEmpty() || !sSuccessDataFilename.isEmpty();
    }

    // Where the store's folders are: <program>/Fail/Study/ and so on.
    static QString StoreFolder(const QString& Kind);

private:
    enum class TAwait { None, Score, Voice, Match };
    enum class TOutcome { Accepted, Failed, Stopped };
    using TThen = std::function<void(TOutcome)>;

    bool Stopped() const;
    qint64 Uid() const { return FPorts.Uid(); }
    void Send(const QString& Request) { FPorts.SendMsg(Request); }
    void Await(TAwait What, int ReplyCode, unsigned Ms, TThen Then, const QString& UploadKey = QString());
    void EndWait(TOutcome Outcome);

    // The synchronous part: steps over work lists.
    void StartStudy();
    void StartExam();
    void AfterExamSteps();
    void StartContest();
    void FinishSteps();
    void BeginStep(TStep Step);
    void NextStep();
    void Drop();
    void Study1();
    void Study2();
    void Study3();
    void Study4();
    void Exam1();
    void Exam2();
    // Uploads one answer package of Fail/Exam/ and waits for it; Done(true) on success.
    void RepairUploadFile_Exam(const QString& Name, std::function<void(bool)> Done);
    // Request 85 and its wait.
    void SendResultMethod(const QString& Request, TThen Then);
    void GetUpLoadURLResource(const QString& Key);
    bool UpLoadDataFile(const QJsonObject& Reply, const QString& Text, const QString& Path, const QString& ContentType);

    // The chains, driven by their replies.
    void RepairUploadResult_ListenExam();
    void RepairUploadResult_Contest();
    void RepairUploadFile_Contest();
    void RepairUplaodSuccessData_Contest();

    // Replies.
    void UploadReply(const QJsonObject& Reply, const QString& Text);
    void EndUpload();
    void ScoreReply(int ApiCode, const QJsonObject& Reply);
    void ExamScoreReply(const QJsonObject& Reply);
    void MatchReply(const QJsonObject& Reply);
    void ListenReply(const QJsonObject& Reply);
    void ContestScoreReply(const QJsonObject& Reply);
    void RaceVoiceReply(const QJsonObject& Reply);

    // The first file of the logged-in user matching Pattern in Kind's folder, in name
    // order, not in Skip; empty for none.
    QString FirstFile(const QString& Kind, const QString& Pattern, const QSet<QString>& Skip) const;
    QStringList WorkList(const QString& Kind, const QString& Pattern, bool ByNameUid) const;

    THomeExit& FExit;
    THomeResendPorts FPorts;
    THomeAgainJudge FJudge;
    std::unique_ptr<TKeptExamRoad> FKept; // exam step 1
    THomeWait FWait;
    bool FStarted = false;
    bool FStepsRunning = false; // from the question's Yes to the end of the steps
    bool FUploading = false;    // a reply 12's form is uploading

    TStep FStep = TStep::Idle;
    QStringList FList;   // the running step's work list
    int FFailures = 0;   // the running study step's failed tries
    TAwait FAwait = TAwait::None;
    int FAwaitCode = 0;
    QString FAwaitKey;   // the upload the Voice wait is for
    TThen FThen;

    // The run's state, as the page's fields were named.
    bool bSendSuccess_Score = false;
    bool bSendSuccess_Voice = false;
    bool bSendSuccess_Match = false;
    qint64 ReceiveAchivementId = 0;
    QString UploadFileName;
    QString sUploadType;
    QString ListenFileName;
    QString sContestFileName;
    QString sContestResultGuid;
    QString sSuccessDataFilename;
    QString FContestUploadKey; // the recording upload the contest chain waits for
    // Files a chain found unreadable or not sendable in this run: passed over.
    QSet<QString> FListenSkip, FContestSkip;
};
