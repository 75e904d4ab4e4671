#pragma once
// The end of a spoken run on disk and on the wire: the result files of the run (the
// answer package and the submission record in Fail/Exam/) and their submission: request
// 85 with its reply 86, then request 11 with its reply 12 and the upload of the package.
//
// Files of one run, base = "<uid>-<examId>_<GUID>":
//   Fail/Exam/<base>.spn        the submission record, always written first
//   Fail/Exam/<package name>    the answer MP3s packed ("<base>.dat", ",<base>.dat" while
//                               some answers still lack engine results)
// What the server accepted is deleted; what stays is the home module's to re-send.
//
// A pack that fails loses no recording and sends no record that names a package which
// would never arrive: the MP3s and the record go into the folder Fail/Exam/<package name
// without ".dat">/ and nothing is sent. Such a folder is packed again into the usual pair
// (RepackFailedExamFolders) as soon as the module opens, and sent then; the home page's
// re-send packs it too, and each run's end before its own files.
//
// Each send waits in 100 ms steps for its reply (86: 80 steps, 12: 50 steps) and, when
// none came, asks whether to try again, in a loop. A stop (the module left) ends a wait
// without a question; what is not sent stays for the re-send. No widgets; main thread.

#include "ExamPorts.h"
#include "ExamResults.h"
#include "ExamState.h"
#include "ExamTransfers.h"

#include <QString>

#include <functional>
#include <memory>

class TExamDispatch;
class TKeptExamRoad;

class TExamSubmit
{
public:
    // The waits for the replies.
    static constexpr int ResultWaitSteps = 80;  // reply 86
    static constexpr int FileWaitSteps = 50;    // reply 12
    static constexpr unsigned WaitStepMs = 100;
    static const QString ResultRetryQuestion;   // "上传考试成绩失败，是否重新上传？"
    static const QString FileRetryQuestion;     // "上传考卷失败，是否重新上传？"

    // Transfers: the frame's transfers as they are when used (the frame makes them anew
    // when its message service changes).
    TExamSubmit(TExamState& State, TExamPorts& Ports, TExamDispatch& Dispatch,
                std::function<TExamTransfers&()> Transfers);
    ~TExamSubmit();

    // Packs tmp/exam into Fail/Exam/<PackName> (the transfers' PackAnswers unless a test
    // gives another).
    void SetPacker(std::function<TAnswerPackage(const QString& PackName)> Packer) { FPacker = std::move(Packer); }

    // What MakeResultFiles left.
    struct TResultFiles
    {
        QString BaseName;
        QString PackName;    // the package's file name
        QString SpnFile;     // Fail/Exam/<base>.spn (inside the folder after a failed pack)
        bool PackFailed = false;
        bool Saved = false;  // the record is on disk
    };

    // The run's result files, from its score record: the base name, the package name on
    // the record, the submission record (Req_ExamScore, made afresh) and the package.
    // Folders of earlier failed packs are packed first.
    TResultFiles MakeResultFiles(bool RejudgeOk);

    // Packs every folder of a failed pack into its package and turns it into the usual
    // pair of files; a folder that fails again stays for the next run.
    QList<TRepackedResult> RepackFailedFolders();
    // At the module's opening: packs those folders and asks the road of kept results
    // (ExamKeptResults.h, the one the home page's re-send runs) to send each of the
    // user's judged records (85) and, once taken, its package, without questions; what
    // is not taken stays for the home page's re-send (so do records whose answers await
    // judging). Ends with isInTheExam false and the frame idle.
    void SendRepackedResults();

    // Submits Req_ExamScore (85) and, once accepted, deletes SpnFile and uploads the
    // package. Ends with isInTheExam false and the frame idle.
    void SendSpokenExamResult(const QString& SpnFile);
    // Uploads Fail/Exam/<PackName> under examAnswer/<uid>/<PackName> (11, 12, the form).
    // Ends with isInTheExam false and the frame idle.
    void SendSpokenExamAudioFile(const QString& PackName);

    // Fail/Exam/ with its trailing separator.
    static QString FailFolder();

private:
    enum class TUpload { Done, NoFile, Failed };
    // One request 85 (Request) and its wait; true when the server took it.
    bool SendRecordOnce(const QString& Request);
    // One request 11 for the package, its wait and the upload; the package is deleted
    // once uploaded.
    TUpload UploadPackageOnce(const QString& PackName);
    bool AwaitReply(int Steps, int (TExamDispatch::*Flag)() const);
    void EndSubmission();

    TExamState& FState;
    TExamPorts& FPorts;
    TExamDispatch& FDispatch;
    std::function<TExamTransfers&()> FTransfers;
    std::function<TAnswerPackage(const QString&)> FPacker;
    // The road of kept results while it runs: the page's, so it goes with the page.
    std::unique_ptr<TKeptExamRoad> FKept;
    // Gone with this object: a wait that returns after it sees that.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
