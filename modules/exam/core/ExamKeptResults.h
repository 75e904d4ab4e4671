#pragma once
// A spoken exam's result kept in Fail/Exam/ for re-sending, and the one road that sends
// it. The home page's re-send runs the road over every kept result of the user; the
// exam module, at its opening, asks it to send the results it has just packed again.
// Every rule about those files lives here:
//   - a kept result is <uid>-<examId>_<GUID>.spn (TeduReq_ExamScore's file) and its
//     answer package, the file its paperFile names (<base>.dat), which carries a leading
//     "," while answers in it still wait for their engine scores;
//   - only the logged-in user's results go: the uid its name starts with and its
//     record's userId must both be the user's; another user's stays for that user;
//   - a name without "_" can never be sent and is deleted; an unreadable record is kept;
//   - answers that wait for their scores are judged first; a road that cannot judge
//     leaves such a result to one that can; a record still not judged whole is saved
//     back with its markers (and what judging gave it) and its package keeps its ",";
//   - a judged record's package loses its "," before the record goes (request 85);
//   - the record is deleted once the server took it (reply 86 with errorCode 0 or less,
//     or 8501: it holds that record already), then its package is uploaded under
//     examAnswer/<uid>/<name without ","> and deleted once stored; a package whose
//     upload fails stays (the home page's re-send uploads it later);
//   - a record the server did not take is saved back for another try.
// Each road brings its own transport (request 85 and its reply; request 11, reply 12 and
// the upload), its waits and its questions, through the ports; a port may answer before
// it returns (a wait in place) or later (a timer, a reply). The road goes on in a loop
// of its own, never by calling itself, and after every port call looks whether it (and
// so its page) still exists before it touches anything. Main thread only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TeduReq_ExamScore;

// What came of a request or an upload.
enum class TKeptReply { Taken, NotTaken, Stopped };

struct TKeptExamPorts
{
    // The logged-in user.
    std::function<qint64()> Uid = [] { return qint64(0); };
    // Judges the answers of Record that wait for their scores; Done(AllJudged) once.
    // None: results with such answers are left for a road that judges.
    std::function<void(TeduReq_ExamScore& Record, std::function<void(bool AllJudged)> Done)> Judge;
    // Sends request 85 (Text); Then once the server took it, did not, or the road stopped.
    std::function<void(const QString& Text, std::function<void(TKeptReply)> Then)> SendRecord;
    // Uploads the package File under Key (request 11, then the form of reply 12); Then
    // once it is stored, was not, or the road stopped.
    std::function<void(const QString& Key, const QString& File, std::function<void(TKeptReply)> Then)> Upload;
    // A record still not judged whole was saved back.
    std::function<void()> NotJudged = [] {};
    // The server did not take a record (saved back): true sends it again, read and
    // judged anew.
    std::function<bool()> SendAgain = [] { return false; };
    // The road's stop: no further result is started.
    std::function<bool()> Stopped = [] { return false; };
};

class TKeptExamRoad
{
public:
    explicit TKeptExamRoad(TKeptExamPorts Ports);
    ~TKeptExamRoad();
    TKeptExamRoad(const TKeptExamRoad&) = delete;
    TKeptExamRoad& operator=(const TKeptExamRoad&) = delete;

    // Sends the kept results Files (.spn names in Folder, with its trailing "/"), one
    // after another; Done runs once, when each was tried or the road was stopped (the
    // road may be deleted inside it).
    void Start(const QString& Folder, QStringList Files, std::function<void()> Done);
    bool Running() const { return FRunning; }

    // The user's kept results in Folder: the .spn files whose name starts with Uid, in
    // name order (case-insensitive).
    static QStringList KeptResults(const QString& Folder, qint64 Uid);
    // The uid a kept file's name starts with (the text before its first "-"); 0 when
    // that is no number.
    static qint64 UidOfName(const QString& Name);
    // The package a record names (the file name of its paperFile); empty for none.
    static QString PackageOf(const TeduReq_ExamScore& Record);
    // The package of a judged record loses its ",": true when it has its plain name now.
    static bool ReleasePackage(const QString& Folder, const QString& Package);

private:
    enum class TStep { Next, Judged, Sent, Uploaded, Finish };

    void Loop();
    void Step();
    // A port's answer: the step it leads to, and the loop goes on.
    std::function<void()> Resume(TStep Then);
    void Drop();

    TKeptExamPorts FPorts;
    QString FFolder;
    QStringList FFiles;
    std::function<void()> FDone;
    std::unique_ptr<TeduReq_ExamScore> FRecord;
    QString FSpn;        // the record's file
    QString FPackage;    // its package's plain name (empty: none)
    bool FAllJudged = false;
    TKeptReply FReply = TKeptReply::NotTaken;
    TStep FStep = TStep::Finish;
    bool FRunning = false;
    bool FWaiting = false;
    bool FInLoop = false;
    quint64 FCall = 0;   // the port call whose answer counts
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
