#pragma once
// The exam tables of vocendo-server, on the one SQLite file (every statement bound):
//   papers        a paper: examPaperId, kind (is_oral: 0 spoken and listening, 1 spoken,
//                 2 listening, 3 sync training; -1 an old-format listening paper), the
//                 paper object as the paper replies serve it, the storage key of its
//                 package, its full marks and the school it belongs to (0: every school);
//   exams         an exam: "S" mock or "O" official, its kind (-1: a listening exam whose
//                 paper is an old-format listening paper), its scope (objectType 0 net,
//                 1 class, 2 school, 3 county, 4 city, 5 province) and the school or area
//                 code the scope names, its window, its listening paper, its author;
//   exam_papers   the papers an exam draws from;
//   exam_classes  the classes and groups a class-scope exam is given to (such an exam is
//                 its own assignment: assignmentId = examId);
//   exam_answers  one stored result: request 85 (kind 85) or 153 (kind 153), stored whole,
//                 with what identifies a re-send and the state of its answer package.
// Who sees which exam is one rule (Visible*), used by every request.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

class TServerDatabase;

struct TExamRow
{
    qint64 Id = 0;
    QString ExamType;  // "S" or "O"
    int IsOral = 0;
    QString Title;
    QString Description;
    int Scope = 1;        // objectType
    qint64 ScopeId = 0;   // the school (2) or the area code's first 6, 4 or 2 digits (3, 4, 5)
    QString StartTime;    // "yyyy-MM-dd HH:mm:ss", inclusive
    QString EndTime;
    qint64 HearPaperId = 0;
    int IsRecommend = 0;
    qint64 Creator = 0;
    QString Created;
    QList<qint64> Papers; // the papers it draws from, by id
};

struct TPaperRow
{
    qint64 Id = 0;
    int IsOral = 1;
    QString Title;
    QJsonObject Body;     // the paper object, without the stored package's digest
    QString PackageKey;   // "paperFile"; empty for an old-format listening paper
    double Total = 0;
    qint64 SchoolId = 0;
    QString Created;
};

struct TExamAnswer
{
    qint64 Id = 0;
    int Kind = 85;        // 85 or 153
    qint64 UserId = 0;
    qint64 ExamId = 0;
    qint64 PaperId = 0;   // examPaperId (85) or hearPaperId (153)
    QString ExamType;
    double OrigiScore = 0;
    double TrueScore = 0;
    double MachineScore = 0;
    double HumanScore = -2;
    double Score = 0;
    QString Content;      // 85: the answer content; 153: the answer detail
    QString PaperFile;    // the answer package's key ("" without recordings)
    QString Md5;          // the package's MD5 as the client reported it
    QString Digest;       // what identifies a re-send of this result
    QString PackageMd5;   // MD5 of the package the storage received ("" until then)
    QString Request;      // the request as it came
    QString Created;

    // "none" (no package), "awaited", "stored" (its MD5 is the reported one) or
    // "mismatch" (the stored package is not the one reported).
    QString PackageState() const;
};

// The user a request is for, with what decides the exams it sees.
struct TExamViewer
{
    qint64 Uid = 0;
    qint64 SchoolId = 0;
    qint64 AreaId = 0;  // a 6-digit area code (county), its first 4 digits the city, 2 the province
};

// One page of a user's results (request 2085).
struct TResultQuery
{
    qint64 UserId = 0;
    QString StartTime, EndTime;
    bool IsMax = false;   // only each exam's best result
    int IsOral = 0;       // 2 also takes the exams of old-format listening papers
    int PageSize = 10;
    int PageNum = 1;
};

struct TResultRow
{
    TExamAnswer Answer;
    QString Title;        // the exam's
    int ExamIsOral = 0;
};

// One member of a class with its best result of an exam (the teacher's results table).
struct TMemberResult
{
    qint64 UserId = 0;
    bool Sat = false;      // false: Answer is empty
    TExamAnswer Answer;
};

namespace ExamRules
{
// The answer content of request 85: a JSON array of objects whose top-level "trueScore"
// values add up to TrueScore. The client rounds the total to halves once and each
// part-4 object on its own, so the sum may differ by a quarter for the total and a
// quarter for each part-4 object. False with Why otherwise.
bool CheckAnswerContent(const QString& Content, double TrueScore, QString* Why);
// The points of an old-format listening result: the sum of the "trueScore" of every part
// of its answer detail {"Details": [...]}. False with Why when the detail is not that.
bool ListenDetailPoints(const QString& AnswerDetail, double* Points, QString* Why);
// What identifies a result sent again: its kind, exam, paper and content.
QString ResultDigest(int Kind, qint64 ExamId, qint64 PaperId, const QString& Content);
// A time of the seed as stored: "yyyy-MM-dd HH:mm:ss" as it stands, or "today" with a
// day offset and a time of day ("today-1 08:00:00", "today+7 18:00:00") on Today, so a
// demo exam that runs from yesterday to next week does so whenever the data folder is
// made. Empty for a relative time that does not read.
QString SeedTime(const QString& Text, const QDate& Today);
// The full marks of the parts a teacher marks by hand: the "origiscore" of every part
// of type 3 or 4 of a paper object, parts inside groups (type 0) included.
double OpenPartsMaxima(const QJsonObject& PaperBody);
// The level the teacher's results table shows for a percentage score.
QString ScoreLevel(double Score);
}

class TExamStore
{
public:
    explicit TExamStore(TServerDatabase& Database);

    bool CreateTables(QString* Error);

    // Adds a seed file's "papers", "exams" and "answers" that are not stored yet, by id;
    // rows already there stay as they are. False with Error on a malformed seed (a row
    // without what it needs, an exam naming a paper or class that does not exist, an
    // answer whose scores do not add up); nothing of that file is then added.
    bool AddSeedRows(const QJsonObject& Seed, QString* Error);

    bool FindExam(qint64 Id, TExamRow& Out) const;
    bool FindPaper(qint64 Id, TPaperRow& Out) const;
    QList<qint64> PapersOf(qint64 ExamId) const;

    // The exams of one scope and kind the viewer sees now (started, not ended), newest first.
    QList<TExamRow> ListExams(const TExamViewer& Viewer, int Scope, int IsOral, const QString& Now) const;
    // Whether the viewer sees the exam: in its scopes and started (a result of an exam
    // sat before its end may arrive later, from the pending-upload store).
    bool Visible(const TExamViewer& Viewer, qint64 ExamId, const QString& Now) const;
    // Whether some exam the viewer sees draws from the paper.
    bool PaperVisible(const TExamViewer& Viewer, qint64 PaperId, const QString& Now) const;

    // The user's stored results of the exam (either kind).
    int AnswerCount(qint64 UserId, qint64 ExamId) const;
    bool FindAnswer(qint64 Id, TExamAnswer& Out) const;
    bool FindAnswerByFile(qint64 UserId, const QString& PaperFile, TExamAnswer& Out) const;
    bool FindAnswerByDigest(qint64 UserId, const QString& Digest, TExamAnswer& Out) const;
    // Stores a new result; its id (0 when it could not be stored).
    qint64 AddAnswer(const TExamAnswer& Answer);
    // The results whose package is stored under Key.
    QList<TExamAnswer> AnswersWithFile(const QString& Key) const;
    bool SetPackageMd5(qint64 AnswerId, const QString& Md5);
    // Every result of a kind (of one user when Uid is not 0), by id.
    QList<TExamAnswer> Answers(int Kind, qint64 Uid) const;

    // One page of a user's results, newest first, and the number of matching results.
    QList<TResultRow> Results(const TResultQuery& Query, int* Total) const;

    // ---- the teacher's exam pages ----
    // The exams given to a class (exam_classes) of one kind (2 also takes the exams of
    // old-format listening papers), newest first, paged.
    QList<TExamRow> ExamsOfClass(qint64 ClassId, int IsOral, int Offset, int Limit) const;
    bool ExamGivenTo(qint64 ExamId, qint64 ClassId) const;
    // A running exam stopped: its end becomes Now and, when Title is not empty, its
    // title. False when it was not changed.
    bool StopExam(qint64 ExamId, const QString& Title, const QString& Now);
    // One page of the students of a class (by uid), each with its best result of the
    // exam (the highest score, the newest of equal ones) when it has one.
    QList<TMemberResult> ClassResults(qint64 ExamId, qint64 ClassId, int Offset, int Limit) const;
    // Whether a teacher may read and mark a result: its student is in a class or group
    // the teacher teaches, and the exam was given to that class or group.
    bool TeacherReadsAnswer(qint64 TeacherUid, const TExamAnswer& Answer) const;
    // Whether a teacher may read a paper: an exam given to one of its classes draws from
    // it, or it is in the paper store of the teacher's school or of every school.
    bool TeacherReadsPaper(qint64 TeacherUid, qint64 SchoolId, qint64 PaperId) const;
    // A marked result: its human, true and percentage scores and its answer content.
    bool MarkAnswer(qint64 AnswerId, double HumanScore, double TrueScore, double Score, const QString& Content);

    // The area code's scope value for objectType 3, 4 or 5 (-1 when there is none).
    static qint64 AreaScopeId(qint64 AreaId, int Scope);

private:
    bool AddSeedPaper(const QJsonObject& O, QString* Error);
    bool AddSeedExam(const QJsonObject& O, QString* Error);
    bool AddSeedAnswer(const QJsonObject& O, QString* Error);

    TServerDatabase& FDb;
};
