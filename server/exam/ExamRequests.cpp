/*
 * Answers the exam requests of students and teachers from one exam store: lists, papers, submitted
 * results, marks, and the link between a result and its uploaded answer package.
 * RegisterExamRequests builds a single TExamRequests object, creates its tables first, and then
 * shares that object among the routes, the seed, the download rule, the upload hook and the admin
 * commands. A router rule checks the caller, then the method checks the request against the stored
 * exam and paper, and builds its reply with Ok() or Refuse(). A result and its package may arrive
 * in either order, so SubmitExamScore and Uploaded both record the package's MD5.
 */
#include "ExamRequests.h"

#include "AccountStore.h"
#include "ClassStore.h"
#include "Clock.h"
#include "ExamResults.h"
#include "ExamStore.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerJson.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <functional>
#include <memory>

using namespace ServerJson;

namespace
{
// The exam requests' own refusals. 8501 is the client's "already stored": a result the
// server holds is not a failure, the client takes the stored id and goes on.
enum : int
{
    // Sent by SubmitExamScore together with the stored examAnswerId. SubmitListenScore answers a
    // repeat with plain success instead, so the two submit requests must not be made to share this
    // path.
    ecAlreadyStored = 8501,
    ecExamNotFound = 8502,
    ecPaperNotInExam = 8503,
    ecAlreadySat = 8504,
    ecBadScore = 8505,
};

// Reasons a teacher's form is refused.
const QString NotYourSheetText = QStringLiteral("只能查看和批阅自己班级学生的答卷");
const QString NotGivenText = QStringLiteral("该考试没有布置给这个班级");

// One wording serves a missing exam and one the caller may not see, so the reply does not tell the
// two apart.
const QString ExamNotFoundText = QStringLiteral("考试不存在或尚未开始");
const QString PaperNotFoundText = QStringLiteral("试卷不存在或不属于该考试");
const QString AlreadySatText = QStringLiteral("此考试只能考一次");
const QString BadScoreText = QStringLiteral("成绩数据不正确");
const QString SaveFailedText = QStringLiteral("保存失败，请稍后再试");

// The closing slash matters: AnswerKeyOwner tests this prefix and cuts by its length, and without
// the slash a folder whose name merely starts the same way would match. The download rule is
// registered under the same text.
const QString AnswerFolder = QStringLiteral("examAnswer/");

// The text has a fixed width and goes from year to second, so comparing two of them as strings
// gives their order in time. The open period bounds in QueryExamScore use the same layout.
QString Now()
{
    return TClock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A number the client wrote as a JSON number or as its text; NaN when it is neither.
double NumberOf(const QJsonObject& O, const QString& Key)
{
    // A missing key, null, boolean or object ends as NaN and not as 0, so an absent score cannot
    // pass for a real zero. The number 85.5 and the text " 85.5 " both give 85.5. NaN makes each
    // comparison false, which is why the callers write a range check as !(X >= 0 && X <= Max) and
    // not as X < 0 || X > Max.
    const QJsonValue V = O.value(Key);
    if (V.isDouble())
        return V.toDouble();
    bool Ok = false;
    // Qt also reads the texts "inf" and "nan" as numbers, so a successful conversion does not
    // promise a finite value. Callers have to bound the result or test it with std::isfinite.
    const double D = V.toString().trimmed().toDouble(&Ok);
    return V.isString() && Ok ? D : std::nan("");
}

bool SameScore(double A, double B)
{
    // Scores are sums of fractions in floating point, so equality needs a small margin. With NaN
    // on either side the answer is false, so a missing score equals nothing.
    return std::abs(A - B) < 1e-6;
}

// The student an answer package key belongs to: "examAnswer/<uid>/<plain name>"; 0 for
// any other key.
qint64 AnswerKeyOwner(const QString& Key)
{
    // "examAnswer/42/a.zip" leaves "42/a.zip", two parts, and gives 42. "examAnswer/42/x/a.zip"
    // leaves three parts and gives 0, as does a key outside the folder. Callers must treat 0 as
    // "nobody's".
    if (!Key.startsWith(AnswerFolder))
        return 0;
    const QStringList Parts = Key.mid(AnswerFolder.size()).split(QLatin1Char('/'));
    // A name of "." or ".." would mean a folder and not a file, so it counts as no answer package.
    if (Parts.size() != 2 || Parts[1].isEmpty() || Parts[1] == QLatin1String(".") || Parts[1] == QLatin1String(".."))
        return 0;
    bool Ok = false;
    const qint64 Uid = Parts[0].toLongLong(&Ok);
    // Writing the number back and comparing it admits a single spelling per student. "042" and
    // "+42" both convert to 42, but neither equals "42", so they give 0 and one student cannot
    // have several folders.
    return Ok && Uid > 0 && QString::number(Uid) == Parts[0] ? Uid : 0;
}

TExamViewer ViewerOf(const TAccount& User)
{
    // Whether an exam or paper is visible is judged from these ids of the caller's account, not
    // from ids in the request.
    return TExamViewer{User.Uid, User.SchoolId, User.AreaId};
}

QJsonValue IdValue(qint64 Id)
{
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53. An id beyond
    // that would lose its last digits.
    return QJsonValue(static_cast<double>(Id));
}

// Owns its exam store but borrows the class store and the file storage from the context, so the
// context has to outlive it. Methods that may hash a paper package change FDigests and therefore
// are not const.
class TExamRequests
{
public:
    explicit TExamRequests(TServerContext& Context)
        : FStore(Context.Database()), FClasses(Context.Classes()), FFiles(Context.Files())
    {
    }

    bool CreateTables(QString* Error) { return FStore.CreateTables(Error); }
    bool Seed(const QString& Folder, QString* Error);

    QJsonObject QueryExamList(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryExamDone(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryExamPaper(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryHearPaper(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject SubmitExamScore(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject SubmitListenScore(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject QueryExamScore(const TCaller& Caller, const QJsonObject& Req);

    // The teacher's forms of the shared codes.
    QJsonObject TeacherExamPaper(const TCaller& Caller, const QJsonObject& Req);
    // Takes no caller because it does not check one: the TeacherList rule in RegisterExamRequests
    // must already have established that the teacher teaches classesId. Calling it from another
    // route needs the same rule in front.
    QJsonObject TeacherClassResults(const QJsonObject& Req) const;
    QJsonObject TeacherSheet(const TCaller& Caller, const QJsonObject& Req) const;
    QJsonObject MarkSheet(const TCaller& Caller, const QJsonObject& Req);

    bool MayDownload(const TAccount& User, const QString& Key) const;
    void Uploaded(const QString& Key, qint64 Uid);
    QJsonObject AdminAnswers(int Kind, const QJsonObject& Command) const;

private:
    QJsonObject ExamEntry(const TExamRow& Exam) const;
    QJsonObject PaperReply(const TPaperRow& P);
    QString StoredMd5(const QString& Key);
    QString FileMd5(const QString& Path) const;
    static QJsonObject AnswerJson(const TExamAnswer& A);

    TExamStore FStore;
    TClassStore& FClasses;
    // May be null. Papers then go out with an empty md5Code, and results are stored without a
    // package digest.
    IFileStorage* FFiles;
    // The MD5 of each stored paper package, worked out once per version of the file.
    struct TDigest
    {
        // No file has a negative size, so a fresh entry matches no real file.
        qint64 Size = -1;
        QDateTime Modified;
        QString Md5;
    };
    // Keyed by the path of the stored file, not by its storage key. An entry is overwritten when
    // its file changes and is not removed. There is no lock around it, so the requests that read
    // papers must not run at the same time.
    QHash<QString, TDigest> FDigests;
};

// ---- seed -----------------------------------------------------------------------

bool TExamRequests::Seed(const QString& Folder, QString* Error)
{
    // Every JSON file of the folder (the papers vocendo-content wrote, the exams and the
    // sat answer of the demo school, a test's own fixtures), read together: an exam may
    // name a paper of another file of the folder.
    const QDir Dir(Folder);
    // Collects the rows of all files before the store sees them. A file that cannot be read or
    // parsed therefore ends the seed with nothing added, and the order of the files does not
    // decide whether an exam finds its paper.
    QJsonObject All;
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        QFile F(Dir.filePath(Name));
        if (!F.open(QIODevice::ReadOnly))
        {
            *Error = QStringLiteral("cannot read the seed %1: %2").arg(F.fileName(), F.errorString());
            return false;
        }
        QJsonParseError Parse{};
        const QJsonDocument Doc = QJsonDocument::fromJson(F.readAll(), &Parse);
        if (!Doc.isObject())
        {
            *Error = QStringLiteral("%1: not a JSON object: %2").arg(F.fileName(), Parse.errorString());
            return false;
        }
        // Just these three keys are taken over; anything else in a seed file is ignored.
        for (const QString& Key : {QStringLiteral("papers"), QStringLiteral("exams"), QStringLiteral("answers")})
        {
            // Qt's JSON arrays are values, so Rows is a copy that has to be put back after
            // appending. Two papers from the first file and three from the next make one array of
            // five. A key that a file lacks reads as an empty array and adds nothing.
            QJsonArray Rows = All.value(Key).toArray();
            for (const QJsonValue& V : Doc.object().value(Key).toArray())
                Rows.append(V);
            All.insert(Key, Rows);
        }
    }
    QString Why;
    // AddSeedRows sees the merged rows and cannot tell which file one came from, so its error is
    // given the folder's name.
    if (!FStore.AddSeedRows(All, &Why))
    {
        *Error = QStringLiteral("%1: %2").arg(Folder, Why);
        return false;
    }
    return true;
}

// ---- lists and papers -------------------------------------------------------------

QJsonObject TExamRequests::ExamEntry(const TExamRow& E) const
{
    QJsonArray Papers;
    const QList<qint64>& Ids = E.Papers;
    for (qint64 Id : Ids)
        Papers.append(QJsonObject{{QStringLiteral("paperId"), IdValue(Id)}});
    // Two values are derived. isNetExam is 1 exactly when the scope is 0. examPaperCount is 1 for
    // an exam with IsOral -1, whose paper is named by hearPaperId and not by the list: with no
    // listed papers it still reports 1, while an exam of another kind with three papers reports 3.
    return QJsonObject{{QStringLiteral("examId"), IdValue(E.Id)},
                       {QStringLiteral("title"), E.Title},
                       {QStringLiteral("description"), E.Description},
                       {QStringLiteral("examType"), E.ExamType},
                       {QStringLiteral("isOral"), E.IsOral},
                       {QStringLiteral("startTime"), E.StartTime},
                       {QStringLiteral("endTime"), E.EndTime},
                       {QStringLiteral("created"), E.Created},
                       {QStringLiteral("examPaperCount"), E.IsOral == -1 ? 1 : static_cast<int>(Ids.size())},
                       {QStringLiteral("examPapers"), Papers},
                       {QStringLiteral("hearPaperId"), IdValue(E.HearPaperId)},
                       {QStringLiteral("isRecommend"), E.IsRecommend},
                       {QStringLiteral("isNetExam"), E.Scope == 0 ? 1 : 0},
                       {QStringLiteral("objectType"), E.Scope},
                       {QStringLiteral("objectId"), IdValue(E.ScopeId)}};
}

QJsonObject TExamRequests::QueryExamList(const TCaller& Caller, const QJsonObject& Req)
{
    const TAccount& U = Caller.User;
    const qint64 ObjectType = Int64Of(Req, QStringLiteral("objectType"));
    const qint64 ObjectId = Int64Of(Req, QStringLiteral("objectId"));
    const qint64 IsOral = Int64Of(Req, QStringLiteral("isOral"));
    // The bounds also make sure that both values fit the casts to int further down.
    if (ObjectType < 0 || ObjectType > 5 || IsOral < 0 || IsOral > 3)
        return Refuse(ecBadRequest, QStringLiteral("objectType 0-5 and isOral 0-3"));
    // The scope is always the caller's own: its class (sent as 0 or its id), its school,
    // its area. Naming another is refused rather than quietly answered with its own.
    const qint64 Own = ObjectType == 1 ? U.Uid : ObjectType == 2 ? U.SchoolId : ObjectType >= 3 ? U.AreaId : 0;
    // Type 0 has no owner, so an id other than 0 is refused there. Type 1 is compared with the
    // caller's uid, 2 with the school, and 3 to 5 all with the area. Zero passes for each type and
    // means the caller's own scope.
    if (ObjectId != 0 && ObjectId != Own)
        return Refuse(ecForbidden, QStringLiteral("只能查看自己所在范围的考试"));
    QJsonArray Officials, Simulateds;
    // Type "O" goes to the officials and any other type to the simulateds, so an exam with a new
    // type letter would still appear, in the second list. The current time is handed in because an
    // exam's visibility depends on it.
    for (const TExamRow& E : FStore.ListExams(ViewerOf(U), static_cast<int>(ObjectType), static_cast<int>(IsOral), Now()))
        (E.ExamType == QLatin1String("O") ? Officials : Simulateds).append(ExamEntry(E));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("officials"), Officials);
    R.insert(QStringLiteral("simulateds"), Simulateds);
    return R;
}

QJsonObject TExamRequests::QueryExamDone(const TCaller& Caller, const QJsonObject& Req)
{
    QJsonObject R = Ok();
    // Neither the exam's existence nor its visibility is checked here. This is the same count by
    // which the two submit methods refuse a second sitting of an official exam, so a client that
    // reads more than 0 for such an exam can expect that refusal.
    R.insert(QStringLiteral("examAnswerCount"),
             FStore.AnswerCount(Caller.User.Uid, Int64Of(Req, QStringLiteral("examId"))));
    R.insert(QStringLiteral("examId"), IdValue(Int64Of(Req, QStringLiteral("examId"))));
    return R;
}

QJsonObject TExamRequests::QueryExamPaper(const TCaller& Caller, const QJsonObject& Req)
{
    if (TextOf(Req, QStringLiteral("queryType")) != QLatin1String("single"))
        return Refuse(ecBadRequest, QStringLiteral("queryType \"single\""));
    const qint64 PaperId = Int64Of(Req, QStringLiteral("examPaperId"));
    TPaperRow P;
    // FindPaper has to come first, as it fills P for the test of IsOral. Listening papers, with
    // IsOral -1, are left to QueryHearPaper. An unknown paper, a listening paper and one the
    // caller may not see all get the same refusal.
    if (!FStore.FindPaper(PaperId, P) || P.IsOral < 0 || !FStore.PaperVisible(ViewerOf(Caller.User), PaperId, Now()))
        return Refuse(ecNotFound, PaperNotFoundText);
    return PaperReply(P);
}

QJsonObject TExamRequests::PaperReply(const TPaperRow& P)
{
    // Starts from a copy of the stored body and then sets the fields kept beside it. Inserting
    // replaces a key of the same name, so a title or totalScore inside the body gives way to the
    // paper's own record.
    QJsonObject Paper = P.Body;
    Paper.insert(QStringLiteral("examPaperId"), IdValue(P.Id));
    Paper.insert(QStringLiteral("isOral"), P.IsOral);
    Paper.insert(QStringLiteral("title"), P.Title);
    Paper.insert(QStringLiteral("paperFile"), P.PackageKey);
    Paper.insert(QStringLiteral("totalScore"), P.Total);
    // The digest of the package as stored now: the client checks its download against it.
    Paper.insert(QStringLiteral("md5Code"), P.PackageKey.isEmpty() ? QString() : StoredMd5(P.PackageKey));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{Paper});
    return R;
}

QJsonObject TExamRequests::QueryHearPaper(const TCaller& Caller, const QJsonObject& Req)
{
    if (TextOf(Req, QStringLiteral("queryType")) != QLatin1String("single"))
        return Refuse(ecBadRequest, QStringLiteral("queryType \"single\""));
    const qint64 ExamId = Int64Of(Req, QStringLiteral("examId"));
    const qint64 PaperId = Int64Of(Req, QStringLiteral("hearPaperId"));
    TExamRow E;
    TPaperRow P;
    if (!FStore.FindExam(ExamId, E) || !FStore.Visible(ViewerOf(Caller.User), ExamId, Now()))
        return Refuse(ecExamNotFound, ExamNotFoundText);
    // The paper must be the very one the visible exam names. Without that comparison, seeing one
    // exam would be enough to read the listening paper of another.
    if (E.HearPaperId != PaperId || !FStore.FindPaper(PaperId, P) || P.IsOral != -1)
        return Refuse(ecNotFound, PaperNotFoundText);
    // The paper body travels as the text of {"parts": [...]}, as the client reads it.
    QJsonObject Paper{{QStringLiteral("hearPaperId"), IdValue(P.Id)},
                      {QStringLiteral("title"), P.Title},
                      {QStringLiteral("subTitle"), P.Body.value(QLatin1String("subTitle")).toString()},
                      {QStringLiteral("totalScore"), P.Total}};
    // The body may be stored as text or as an object. Text goes out unchanged, an object is
    // written as compact JSON, and a body without content becomes "{}", so the client gets a
    // string in each case.
    const QJsonValue Body = P.Body.value(QLatin1String("content"));
    Paper.insert(QStringLiteral("content"),
                 Body.isString() ? Body.toString()
                                 : QString::fromUtf8(QJsonDocument(Body.toObject()).toJson(QJsonDocument::Compact)));
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{Paper});
    return R;
}

// ---- results ----------------------------------------------------------------------

QJsonObject TExamRequests::SubmitExamScore(const TCaller& Caller, const QJsonObject& Req)
{
    const TAccount& U = Caller.User;
    // An id other than 0 would mean changing a stored sheet, which is the teacher's MarkSheet and
    // not this method.
    if (Int64Of(Req, QStringLiteral("examAnswerId")) != 0)
        return Refuse(ecBadRequest, QStringLiteral("a new result has examAnswerId 0"));
    TExamAnswer A;
    // The kind equals the request's code, 85 here and 153 for listening. It goes into the digest
    // and decides which later requests accept the record.
    A.Kind = 85;
    A.UserId = U.Uid;
    A.ExamId = Int64Of(Req, QStringLiteral("examId"));
    A.PaperId = Int64Of(Req, QStringLiteral("examPaperId"));
    A.Content = TextOf(Req, QStringLiteral("content"));
    A.PaperFile = TextOf(Req, QStringLiteral("paperFile"));
    A.Md5 = TextOf(Req, QStringLiteral("md5Code"));
    A.OrigiScore = NumberOf(Req, QStringLiteral("origiScore"));
    A.TrueScore = NumberOf(Req, QStringLiteral("trueScore"));
    A.MachineScore = NumberOf(Req, QStringLiteral("machineScore"));
    A.HumanScore = NumberOf(Req, QStringLiteral("humanScore"));
    // Made of kind, exam, paper and content. The scores are left out, so the same content sent
    // with other scores still counts as the same result. The user is left out as well, which is
    // why the lookup takes the uid separately.
    A.Digest = ExamRules::ResultDigest(A.Kind, A.ExamId, A.PaperId, A.Content);
    // The package must lie in the caller's own folder. For uid 42, "examAnswer/42/a.zip" passes,
    // while "examAnswer/43/a.zip" gives 43 and a malformed key gives 0, and both are refused.
    if (!A.PaperFile.isEmpty() && AnswerKeyOwner(A.PaperFile) != U.Uid)
        return Refuse(ecBadRequest, QStringLiteral("paperFile: examAnswer/%1/<name>").arg(U.Uid));

    // The same result sent again (a retry after a late reply, the home module's re-send)
    // is stored once: its package names it, or, without one, its content does.
    TExamAnswer Stored;
    // This lookup must stay ahead of the exam checks. Suppose an official result was stored as 17
    // and the reply was lost: the retry gets 8501 with 17. Placed after the checks, the retry
    // would find one stored answer and be refused with 8504, or with 8502 once the exam is no
    // longer visible, and the client would not learn the id.
    if (A.PaperFile.isEmpty() ? FStore.FindAnswerByDigest(U.Uid, A.Digest, Stored)
                              : FStore.FindAnswerByFile(U.Uid, A.PaperFile, Stored))
    {
        QJsonObject R = Refuse(ecAlreadyStored, QStringLiteral("该成绩已保存"));
        R.insert(QStringLiteral("examAnswerId"), IdValue(Stored.Id));
        return R;
    }

    TExamRow E;
    TPaperRow P;
    // Exams with IsOral -1 are turned away here because their results come in through
    // SubmitListenScore.
    if (!FStore.FindExam(A.ExamId, E) || !FStore.Visible(ViewerOf(U), A.ExamId, Now()) || E.IsOral == -1)
        return Refuse(ecExamNotFound, ExamNotFoundText);
    if (!FStore.PapersOf(A.ExamId).contains(A.PaperId) || !FStore.FindPaper(A.PaperId, P))
        return Refuse(ecPaperNotInExam, PaperNotFoundText);
    // The type is optional in the request. When given it must agree with the exam, and the stored
    // type is taken from the exam in either case.
    const QString ExamType = TextOf(Req, QStringLiteral("examType"));
    if (!ExamType.isEmpty() && ExamType != E.ExamType)
        return Refuse(ecBadRequest, QStringLiteral("examType is %1").arg(E.ExamType));
    // Only official exams are limited to one sitting; for other types each new result is added.
    if (E.ExamType == QLatin1String("O") && FStore.AnswerCount(U.Uid, A.ExamId) > 0)
        return Refuse(ecAlreadySat, AlreadySatText);

    // An empty Why means accepted, so it is both verdict and message. The order counts: origiScore
    // must first equal the paper's total, which makes it a sound upper limit for trueScore. With a
    // total of 20, a trueScore of 20.5 fails, and so does NaN, since both comparisons are false
    // for it. CheckAnswerContent runs last, on a trueScore already in range, and its verdict is
    // read from Why alone.
    QString Why;
    if (!SameScore(A.OrigiScore, P.Total))
        Why = QStringLiteral("origiScore %1 is not the paper's %2").arg(A.OrigiScore).arg(P.Total);
    else if (!(A.TrueScore >= 0 && A.TrueScore <= A.OrigiScore))
        Why = QStringLiteral("trueScore %1 outside 0 .. %2").arg(A.TrueScore).arg(A.OrigiScore);
    else if (!std::isfinite(A.MachineScore) || !std::isfinite(A.HumanScore))
        Why = QStringLiteral("machineScore and humanScore are numbers");
    else
        ExamRules::CheckAnswerContent(A.Content, A.TrueScore, &Why);
    if (!Why.isEmpty())
        return Refuse(ecBadScore, BadScoreText + QStringLiteral(": ") + Why);

    A.ExamType = E.ExamType;
    // The percentage as the exam module works it out, whatever the request said.
    A.Score = PaperScore(A.OrigiScore, A.TrueScore);
    // The whole request is kept as it was sent, so what the client claimed, its own percentage
    // included, can still be read beside the values worked out here.
    A.Request = QString::fromUtf8(QJsonDocument(Req).toJson(QJsonDocument::Compact));
    A.Created = Now();
    // A package uploaded before its result (a re-send may go either way) is linked now.
    if (!A.PaperFile.isEmpty() && FFiles)
        if (const QString Path = FFiles->StoredFile(A.PaperFile); !Path.isEmpty())
            A.PackageMd5 = FileMd5(Path);
    // Zero is the store's sign of failure, so it cannot be a stored result's id. This fits the
    // requests, where examAnswerId 0 stands for a new result.
    const qint64 Id = FStore.AddAnswer(A);
    if (Id == 0)
        return Refuse(ecInternal, SaveFailedText);
    QJsonObject R = Ok();
    R.insert(QStringLiteral("examAnswerId"), IdValue(Id));
    return R;
}

QJsonObject TExamRequests::SubmitListenScore(const TCaller& Caller, const QJsonObject& Req)
{
    const TAccount& U = Caller.User;
    if (Int64Of(Req, QStringLiteral("examAnswerId")) != 0)
        return Refuse(ecBadRequest, QStringLiteral("a new result has examAnswerId 0"));
    TExamAnswer A;
    A.Kind = 153;
    A.UserId = U.Uid;
    A.ExamId = Int64Of(Req, QStringLiteral("examId"));
    A.PaperId = Int64Of(Req, QStringLiteral("hearPaperId"));
    A.Content = TextOf(Req, QStringLiteral("answerDetail"));
    A.OrigiScore = NumberOf(Req, QStringLiteral("origiScore"));
    // A listening result has no package, so this digest is its only identity. As in
    // SubmitExamScore, the lookup has to precede the visibility and one-sitting checks, or a
    // re-sent file would be refused because its first copy is stored.
    A.Digest = ExamRules::ResultDigest(A.Kind, A.ExamId, A.PaperId, A.Content);

    // The same result again (the home module re-sends the .lsn file): stored once, and
    // accepted like the first time.
    TExamAnswer Stored;
    if (FStore.FindAnswerByDigest(U.Uid, A.Digest, Stored))
    {
        QJsonObject R = Ok();
        R.insert(QStringLiteral("examAnswerId"), IdValue(Stored.Id));
        return R;
    }

    TExamRow E;
    TPaperRow P;
    if (!FStore.FindExam(A.ExamId, E) || !FStore.Visible(ViewerOf(U), A.ExamId, Now()))
        return Refuse(ecExamNotFound, ExamNotFoundText);
    // The test for a positive id is needed because an exam without a listening paper may hold 0
    // there: a request with id 0 would then match it. The paper itself must be a listening paper
    // as well.
    if (E.HearPaperId != A.PaperId || A.PaperId <= 0 || !FStore.FindPaper(A.PaperId, P) || P.IsOral != -1)
        return Refuse(ecPaperNotInExam, PaperNotFoundText);
    const QString ExamType = TextOf(Req, QStringLiteral("examType"));
    if (!ExamType.isEmpty() && ExamType != E.ExamType)
        return Refuse(ecBadRequest, QStringLiteral("examType is %1").arg(E.ExamType));
    if (E.ExamType == QLatin1String("O") && FStore.AnswerCount(U.Uid, A.ExamId) > 0)
        return Refuse(ecAlreadySat, AlreadySatText);

    // The points are the detail's: the re-sent file keeps no true total, so a request
    // that carries one must agree with its detail.
    QString Why;
    double Points = 0;
    // The points come from the answer detail and the request's own total is merely compared with
    // them. When the detail cannot be read, the refusal below rests on Why having been filled,
    // because Points then says nothing.
    if (ExamRules::ListenDetailPoints(A.Content, &Points, &Why))
    {
        // The margin is 0.01 here, wider than in SameScore, to allow for a rounded total. If the
        // detail gives 18, a sent 17.995 passes and 18 is stored, while 17.9 is refused. A
        // trueScore that is present but not a number becomes NaN and is refused; one that is
        // absent is not checked.
        const double Sent = NumberOf(Req, QStringLiteral("trueScore"));
        if (Req.contains(QStringLiteral("trueScore")) && !(std::abs(Sent - Points) < 0.01))
            Why = QStringLiteral("trueScore %1 is not the detail's %2").arg(Sent).arg(Points);
        else if (!SameScore(A.OrigiScore, P.Total))
            Why = QStringLiteral("origiScore %1 is not the paper's %2").arg(A.OrigiScore).arg(P.Total);
        else if (!(Points >= 0 && Points <= A.OrigiScore + 1e-6))
            Why = QStringLiteral("the detail's points %1 outside 0 .. %2").arg(Points).arg(A.OrigiScore);
    }
    if (!Why.isEmpty())
        return Refuse(ecBadScore, BadScoreText + QStringLiteral(": ") + Why);

    A.ExamType = E.ExamType;
    // Both scores are the detail's points, so a difference within the margin does not reach the
    // record.
    A.TrueScore = Points;
    A.MachineScore = Points;
    // Listening results are not marked by hand: MarkSheet accepts records of kind 85 only. The
    // value lies below 0, where a teacher's marks begin, so it cannot be mistaken for one.
    A.HumanScore = -2;
    A.Score = PaperScore(A.OrigiScore, A.TrueScore);
    A.Request = QString::fromUtf8(QJsonDocument(Req).toJson(QJsonDocument::Compact));
    A.Created = Now();
    const qint64 Id = FStore.AddAnswer(A);
    if (Id == 0)
        return Refuse(ecInternal, SaveFailedText);
    QJsonObject R = Ok();
    R.insert(QStringLiteral("examAnswerId"), IdValue(Id));
    return R;
}

QJsonObject TExamRequests::QueryExamScore(const TCaller& Caller, const QJsonObject& Req)
{
    if (TextOf(Req, QStringLiteral("queryType")) != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("queryType \"list\""));
    TResultQuery Q;
    Q.UserId = Caller.User.Uid;
    // Without a period, every result.
    Q.StartTime = TextOf(Req, QStringLiteral("startTime"));
    Q.EndTime = TextOf(Req, QStringLiteral("endTime"));
    // Each bound is filled in by itself, so a request may give just a start or just an end. As
    // text, these two values sort before and after any date with a four-digit year.
    if (Q.StartTime.isEmpty())
        Q.StartTime = QStringLiteral("0000-01-01 00:00:00");
    if (Q.EndTime.isEmpty())
        Q.EndTime = QStringLiteral("9999-12-31 23:59:59");
    Q.IsMax = Int64Of(Req, QStringLiteral("isMax")) == 1;
    const qint64 IsOral = Int64Of(Req, QStringLiteral("isOral"));
    const qint64 PageSize = Int64Of(Req, QStringLiteral("pageSize"));
    const qint64 PageNum = Int64Of(Req, QStringLiteral("pageNum"));
    // Pages of 30 and "all at once" (9999) are what the clients ask for.
    if (IsOral < 0 || IsOral > 3 || PageSize < 1 || PageSize > 10000 || PageNum < 1 || PageNum > 1000000)
        return Refuse(ecBadRequest, QStringLiteral("isOral 0-3, pageSize 1-10000, pageNum from 1"));
    // The casts come after the range check on purpose: a large value would otherwise be cut to
    // some other number and could then pass.
    Q.IsOral = static_cast<int>(IsOral);
    Q.PageSize = static_cast<int>(PageSize);
    Q.PageNum = static_cast<int>(PageNum);
    int Total = 0;
    QJsonArray Items;
    for (const TResultRow& Row : FStore.Results(Q, &Total))
        Items.append(QJsonObject{{QStringLiteral("examAnswerId"), IdValue(Row.Answer.Id)},
                                 {QStringLiteral("examId"), IdValue(Row.Answer.ExamId)},
                                 {QStringLiteral("title"), Row.Title},
                                 {QStringLiteral("examType"), Row.Answer.ExamType},
                                 {QStringLiteral("isOral"), Row.ExamIsOral},
                                 {QStringLiteral("score"), Row.Answer.Score},
                                 {QStringLiteral("trueScore"), Row.Answer.TrueScore},
                                 {QStringLiteral("origiScore"), Row.Answer.OrigiScore},
                                 {QStringLiteral("created"), Row.Answer.Created}});
    QJsonObject R = Ok();
    R.insert(QStringLiteral("total"), Total);
    R.insert(QStringLiteral("items"), Items);
    return R;
}

// ---- the teacher's forms --------------------------------------------------------

QJsonObject TExamRequests::TeacherExamPaper(const TCaller& Caller, const QJsonObject& Req)
{
    // A paper of an exam given to one of the teacher's classes, or of its paper store:
    // the marking of a sheet reads it.
    if (TextOf(Req, QStringLiteral("queryType")) != QLatin1String("single"))
        return Refuse(ecBadRequest, QStringLiteral("queryType \"single\""));
    const qint64 PaperId = Int64Of(Req, QStringLiteral("examPaperId"));
    TPaperRow P;
    // The same filter as QueryExamPaper, but the right to read comes from the teacher's classes
    // and school and not from what the teacher sees as a viewer. No current time is passed in.
    if (!FStore.FindPaper(PaperId, P) || P.IsOral < 0
        || !FStore.TeacherReadsPaper(Caller.User.Uid, Caller.User.SchoolId, PaperId))
        return Refuse(ecNotFound, PaperNotFoundText);
    return PaperReply(P);
}

QJsonObject TExamRequests::TeacherClassResults(const QJsonObject& Req) const
{
    // One row per student of the class: its best result of the exam, or, for a student
    // who did not sit it, its id with no paper, no time and no points.
    const qint64 ExamId = Int64Of(Req, QStringLiteral("examId"));
    const qint64 ClassId = Int64Of(Req, QStringLiteral("classesId"));
    const qint64 PageSize = Int64Of(Req, QStringLiteral("pageSize"));
    const qint64 PageNum = Int64Of(Req, QStringLiteral("pageNum"));
    if (PageSize < 1 || PageSize > 10000 || PageNum < 1 || PageNum > 1000000)
        return Refuse(ecBadRequest, QStringLiteral("pageSize 1-10000, pageNum from 1"));
    TExamRow E;
    if (!FStore.FindExam(ExamId, E))
        return Refuse(ecExamNotFound, ExamNotFoundText);
    // The route's rule has only shown that the teacher teaches the class. This ties the exam to
    // that class, so results of an exam the class was not given are not listed.
    if (!FStore.ExamGivenTo(ExamId, ClassId))
        return Refuse(ecNotFound, NotGivenText);
    QJsonArray Items;
    // The store takes an offset and a count. Page 3 with 30 rows a page skips (3 - 1) * 30 = 60
    // rows and reads the next 30. Rows are students and not results, so those who did not sit the
    // exam take up places too.
    for (const TMemberResult& M : FStore.ClassResults(ExamId, ClassId, static_cast<int>((PageNum - 1) * PageSize),
                                                      static_cast<int>(PageSize)))
    {
        // The answer means something only when M.Sat is true, so each field taken from it is
        // guarded by that flag. The exam type is read from the exam for this reason. A client
        // tells an absent student from one who scored 0 by examAnswerId being 0, and the level
        // stays empty so that absence is not graded.
        const TExamAnswer& A = M.Answer;
        Items.append(QJsonObject{{QStringLiteral("userId"), IdValue(M.UserId)},
                                 {QStringLiteral("examId"), IdValue(ExamId)},
                                 {QStringLiteral("examAnswerId"), IdValue(M.Sat ? A.Id : 0)},
                                 {QStringLiteral("examPaperId"), IdValue(M.Sat ? A.PaperId : 0)},
                                 {QStringLiteral("examType"), E.ExamType},
                                 {QStringLiteral("score"), M.Sat ? A.Score : 0},
                                 {QStringLiteral("trueScore"), M.Sat ? A.TrueScore : 0},
                                 {QStringLiteral("machineScore"), M.Sat ? A.MachineScore : 0},
                                 {QStringLiteral("humanScore"), M.Sat ? A.HumanScore : 0},
                                 {QStringLiteral("origiScore"), M.Sat ? A.OrigiScore : 0},
                                 {QStringLiteral("created"), M.Sat ? A.Created : QString()},
                                 {QStringLiteral("level"), M.Sat ? ExamRules::ScoreLevel(A.Score) : QString()}});
    }
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    R.insert(QStringLiteral("examId"), IdValue(ExamId));
    return R;
}

QJsonObject TExamRequests::TeacherSheet(const TCaller& Caller, const QJsonObject& Req) const
{
    TExamAnswer A;
    // Only results of kind 85 are sheets. The id of a listening result is answered as if it did
    // not exist.
    if (!FStore.FindAnswer(Int64Of(Req, QStringLiteral("examAnswerId")), A) || A.Kind != 85)
        return Refuse(ecNotFound, QStringLiteral("答卷不存在"));
    // The right to read depends on whose answer it is, so the record has to be loaded before this
    // can be asked.
    if (!FStore.TeacherReadsAnswer(Caller.User.Uid, A))
        return Refuse(ecForbidden, NotYourSheetText);
    // md5Code is what the student's request reported, not the digest of the file that arrived.
    // That one is stored as PackageMd5 and appears in the admin's listing.
    QJsonObject Sheet{{QStringLiteral("userId"), IdValue(A.UserId)},
                      {QStringLiteral("examId"), IdValue(A.ExamId)},
                      {QStringLiteral("examAnswerId"), IdValue(A.Id)},
                      {QStringLiteral("examPaperId"), IdValue(A.PaperId)},
                      {QStringLiteral("examType"), A.ExamType},
                      {QStringLiteral("origiScore"), A.OrigiScore},
                      {QStringLiteral("machineScore"), A.MachineScore},
                      {QStringLiteral("humanScore"), A.HumanScore},
                      {QStringLiteral("trueScore"), A.TrueScore},
                      {QStringLiteral("score"), A.Score},
                      {QStringLiteral("paperFile"), A.PaperFile},
                      {QStringLiteral("md5Code"), A.Md5},
                      {QStringLiteral("content"), A.Content},
                      {QStringLiteral("created"), A.Created}};
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{Sheet});
    return R;
}

QJsonObject TExamRequests::MarkSheet(const TCaller& Caller, const QJsonObject& Req)
{
    // The teacher's marks of one stored sheet. The server keeps what identifies the
    // sheet and what the machine scored from its own record; it takes the human score
    // and the edited content, and works out the true and percentage scores itself.
    const qint64 Id = Int64Of(Req, QStringLiteral("examAnswerId"));
    if (Id == 0)
        return Refuse(ecBadRequest, QStringLiteral("a mark names its sheet (examAnswerId)"));
    TExamAnswer A;
    if (!FStore.FindAnswer(Id, A) || A.Kind != 85)
        return Refuse(ecNotFound, QStringLiteral("答卷不存在"));
    if (!FStore.TeacherReadsAnswer(Caller.User.Uid, A))
        return Refuse(ecForbidden, NotYourSheetText);
    TPaperRow P;
    if (!FStore.FindPaper(A.PaperId, P))
        return Refuse(ecNotFound, PaperNotFoundText);
    // The most that the paper's open parts can give, worked out from the paper's stored body. It
    // limits the human score, so the paper must be found even though the sheet already carries its
    // own total.
    const double Open = ExamRules::OpenPartsMaxima(P.Body);
    const double Human = NumberOf(Req, QStringLiteral("humanScore"));
    const QString Content = TextOf(Req, QStringLiteral("content"));
    QString Why;
    // Take a total of 20, open parts worth 8 and a machine score of 12. A human score of 7.5
    // passes and makes 19.5, while 9 fails this first test. With a machine score of 14, a human
    // score of 8 passes here but fails the last test, as 22 exceeds 20. The small margin allows
    // for floating-point sums.
    if (!(Human >= 0 && Human <= Open + 1e-6))
        Why = QStringLiteral("humanScore %1 outside 0 .. %2").arg(Human).arg(Open);
    else if (!QJsonDocument::fromJson(Content.toUtf8()).isArray())
        Why = QStringLiteral("the content is not a JSON array");
    else if (A.MachineScore + Human > A.OrigiScore + 1e-6)
        Why = QStringLiteral("machineScore %1 and humanScore %2 exceed %3").arg(A.MachineScore).arg(Human).arg(A.OrigiScore);
    if (!Why.isEmpty())
        return Refuse(ecBadScore, BadScoreText + QStringLiteral(": ") + Why);
    // The sum starts from the stored machine score, which marking does not change, so a sheet can
    // be marked again. Marks of 7 and later 8 over a machine score of 12 give 19 and then 20, not
    // 27.
    const double True = A.MachineScore + Human;
    const double Score = PercentScore(True, A.OrigiScore);
    if (!FStore.MarkAnswer(A.Id, Human, True, Score, Content))
        return Refuse(ecInternal, SaveFailedText);
    QJsonObject R = Ok();
    R.insert(QStringLiteral("examAnswerId"), IdValue(A.Id));
    R.insert(QStringLiteral("trueScore"), True);
    R.insert(QStringLiteral("score"), Score);
    return R;
}

// ---- answer packages --------------------------------------------------------------

bool TExamRequests::MayDownload(const TAccount& User, const QString& Key) const
{
    const qint64 Owner = AnswerKeyOwner(Key);
    // The test for 0 keeps malformed keys out before any uid is compared. Otherwise students may
    // fetch their own packages, and a user with role 2 those of the students that user teaches.
    return Owner != 0 && (Owner == User.Uid || (User.Role == 2 && FClasses.TeacherOf(User.Uid, Owner)));
}

void TExamRequests::Uploaded(const QString& Key, qint64 Uid)
{
    // The hook is not tied to a folder, so other uploads arrive here too. Their keys give owner 0,
    // or another student's uid, and are passed over.
    if (AnswerKeyOwner(Key) != Uid || !FFiles)
        return;
    const QString Path = FFiles->StoredFile(Key);
    if (Path.isEmpty())
        return;
    // Hashed once, before the loop, as several results may name the same package. If no result
    // names it yet, the loop does nothing, and SubmitExamScore hashes the stored file when the
    // result arrives.
    const QString Md5 = FileMd5(Path);
    // The result that names the package; a package that differs from what the result
    // reported is kept as it came, and the difference stays visible.
    for (const TExamAnswer& A : FStore.AnswersWithFile(Key))
        if (A.UserId == Uid)
            FStore.SetPackageMd5(A.Id, Md5);
}

QString TExamRequests::FileMd5(const QString& Path) const
{
    QFile F(Path);
    QCryptographicHash H(QCryptographicHash::Md5);
    // The hash reads from the open file piece by piece, so a large package is not loaded into
    // memory as a whole. A file that cannot be opened or read gives an empty text and not the
    // digest of a part.
    if (!F.open(QIODevice::ReadOnly) || !H.addData(&F))
        return {};
    // 32 uppercase hex digits. Anything compared with this text as a string has to use the same
    // case.
    return QString::fromLatin1(H.result().toHex().toUpper());
}

QString TExamRequests::StoredMd5(const QString& Key)
{
    const QString Path = FFiles ? FFiles->StoredFile(Key) : QString();
    if (Path.isEmpty())
        return {};
    const QFileInfo Info(Path);
    // For a new path this adds an empty entry and returns a reference into the hash. The reference
    // stays valid because nothing else is inserted before the method returns.
    TDigest& D = FDigests[Path];
    // Size and modification time stand for the file's version, so a package replaced on disk is
    // hashed again at the next request without a restart. An empty digest, from a new entry or a
    // failed read, is tried again each time.
    if (D.Md5.isEmpty() || D.Size != Info.size() || D.Modified != Info.lastModified())
    {
        D.Md5 = FileMd5(Path);
        D.Size = Info.size();
        D.Modified = Info.lastModified();
    }
    return D.Md5;
}

QJsonObject TExamRequests::AnswerJson(const TExamAnswer& A)
{
    QJsonObject O{{QStringLiteral("examAnswerId"), IdValue(A.Id)},
                  {QStringLiteral("userId"), IdValue(A.UserId)},
                  {QStringLiteral("examId"), IdValue(A.ExamId)},
                  {QStringLiteral("examType"), A.ExamType},
                  {QStringLiteral("origiScore"), A.OrigiScore},
                  {QStringLiteral("trueScore"), A.TrueScore},
                  {QStringLiteral("score"), A.Score},
                  {QStringLiteral("created"), A.Created}};
    // Listening results use other key names for the paper and the content, and have neither
    // separate marks nor a package, so they leave before those fields are added.
    if (A.Kind == 153)
    {
        O.insert(QStringLiteral("hearPaperId"), IdValue(A.PaperId));
        O.insert(QStringLiteral("answerDetail"), A.Content);
        return O;
    }
    O.insert(QStringLiteral("examPaperId"), IdValue(A.PaperId));
    O.insert(QStringLiteral("machineScore"), A.MachineScore);
    O.insert(QStringLiteral("humanScore"), A.HumanScore);
    O.insert(QStringLiteral("content"), A.Content);
    O.insert(QStringLiteral("paperFile"), A.PaperFile);
    O.insert(QStringLiteral("md5Code"), A.Md5);
    // Stands beside md5Code on purpose: that one is what the client reported, this one is the
    // digest of the file the server holds. It stays empty until the package has been linked.
    O.insert(QStringLiteral("packageMd5"), A.PackageMd5);
    O.insert(QStringLiteral("packageState"), A.PackageState());
    return O;
}

QJsonObject TExamRequests::AdminAnswers(int Kind, const QJsonObject& Command) const
{
    QJsonArray Items;
    for (const TExamAnswer& A : FStore.Answers(Kind, Int64Of(Command, QStringLiteral("uid"))))
        Items.append(AnswerJson(A));
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("items"), Items}};
}
}

void RegisterExamRequests(TRequestRouter& Router, TServerContext& Context)
{
    // Held by shared pointer because each handler below keeps its own copy: the object lives on
    // after this function returns, for as long as one of them exists.
    auto M = std::make_shared<TExamRequests>(Context);
    QString Error;
    if (!M->CreateTables(&Error))
        Context.Fail(QStringLiteral("exam tables: ") + Error);
    // The lambda's Error is its own parameter and not the local above, which is gone by the time
    // the seed runs.
    Context.AddSeed(QStringLiteral("exam"), [M](const QString& Folder, QString* Error) { return M->Seed(Folder, Error); });
    // An empty object means the download is allowed, just as an empty refusal does in Branch
    // below.
    Context.AddDownloadRule(AnswerFolder, [M](const TAccount& User, const QString& Key) {
        return M->MayDownload(User, Key) ? QJsonObject() : Refuse(ecForbidden, QStringLiteral("无权下载该文件"));
    });
    Context.AddUploadHook([M](const QString& Key, qint64 Uid) { M->Uploaded(Key, Uid); });
    // The kind is fixed by the command's name, so an admin cannot choose it in the command; only
    // the uid is read from there.
    Context.AddAdminCommand(QStringLiteral("examAnswers"), [M](const QJsonObject& C) { return M->AdminAnswers(85, C); });
    Context.AddAdminCommand(QStringLiteral("listenAnswers"), [M](const QJsonObject& C) { return M->AdminAnswers(153, C); });

    using R = TRequestRule;
    const QString UserId = QStringLiteral("userId");
    // A shared code answers a student with its first form and a teacher with its
    // teacher's form: the row admits any user and each branch checks its own rule.
    TRequestRouter* Rules = &Router;
    // Runs a rule of the router from inside a handler, and calls Answer only when the refusal is
    // empty. Rules is copied as a pointer, so the router must outlive its handlers. The answers
    // passed in capture by reference, which holds because Branch calls them before it returns and
    // does not keep them.
    auto Branch = [Rules](const R& Rule, const TCaller& C, const QJsonObject& Q, const std::function<QJsonObject()>& Answer) {
        QString Why;
        const QJsonObject Refusal = Rules->Check(Rule, C, Q, &Why);
        return Refusal.isEmpty() ? Answer() : Refusal;
    };
    // "officials" and "simulateds" of one scope and kind. A teacher sees the lists too, its
    // class scope being the exams of the classes it teaches; the list's key keeps its name
    // "studentId" and names the caller.
    const R OwnList = R::Student().OwnRecord(QStringLiteral("studentId"), 0, TAbsent::Own);
    Router.Add(1185, QStringLiteral("QueryExamList"), R::AnyUser(), [M, Branch, OwnList](const TCaller& C, const QJsonObject& Q) {
        // Every role other than 2 takes this path, and the student rule then decides whether it is
        // let in. The other shared codes split their callers in the same way.
        if (C.User.Role != 2)
            return Branch(OwnList, C, Q, [&] { return M->QueryExamList(C, Q); });
        // OwnList is a student's rule, so its check of studentId is repeated here for a teacher. A
        // missing key means the caller, while a key that is present must hold the caller's uid: a
        // sent 0 is refused.
        const qint64 Named = Q.contains(QStringLiteral("studentId")) ? Int64Of(Q, QStringLiteral("studentId")) : C.User.Uid;
        if (Named != C.User.Uid)
            return Refuse(ecForbidden, QStringLiteral("无权查看或修改该用户的信息"));
        return M->QueryExamList(C, Q);
    });
    // "examAnswerCount": the caller's stored results of an exam.
    Router.Add(1135, QStringLiteral("QuerySpokenExamDone"), R::Student().OwnRecord(UserId, 0, TAbsent::Own),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryExamDone(C, Q); });
    Router.Add(1137, QStringLiteral("QueryListenExamDone"), R::Student().OwnRecord(UserId, 0, TAbsent::Own),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryExamDone(C, Q); });
    // "items" with one paper of an exam the caller sees, with its package's "md5Code";
    // a teacher's: a paper of its classes' exams or of its paper store.
    Router.Add(2079, QStringLiteral("QueryExamPaper"), R::AnyUser(), [M, Branch](const TCaller& C, const QJsonObject& Q) {
        if (C.User.Role == 2)
            return Branch(R::Teacher(), C, Q, [&] { return M->TeacherExamPaper(C, Q); });
        return Branch(R::Student(), C, Q, [&] { return M->QueryExamPaper(C, Q); });
    });
    // "items" with the listening paper of an exam the caller sees.
    Router.Add(2147, QStringLiteral("QueryHearPaper"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryHearPaper(C, Q); });
    // "examAnswerId" of the stored result (8501 with it when it was stored before); a
    // teacher's: the marks of a stored sheet, with the sheet's new "trueScore" and "score".
    const R StudentResult = R::Student().OwnRecord(UserId).RefusedWith(QStringLiteral("只能提交自己的成绩"));
    // Writes() sits on the shared row because both branches store something, and the rules inside
    // the branches do not repeat it.
    Router.Add(85, QStringLiteral("SubmitExamScore"), R::AnyUser().Writes(),
               [M, Branch, StudentResult](const TCaller& C, const QJsonObject& Q) {
                   if (C.User.Role == 2)
                       return Branch(R::Teacher(), C, Q, [&] { return M->MarkSheet(C, Q); });
                   return Branch(StudentResult, C, Q, [&] { return M->SubmitExamScore(C, Q); });
               });
    Router.Add(153, QStringLiteral("SubmitListenScore"),
               R::Student().OwnRecord(UserId).Writes().RefusedWith(QStringLiteral("只能提交自己的成绩")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SubmitListenScore(C, Q); });
    // "total" and one page of "items": the caller's results by period and kind. A
    // teacher's "list": one row per student of one of its classes with its best result
    // of an exam given to that class; its "single": one sheet with its content.
    const R StudentSheet = R::Student().OwnRecord(UserId, 0, TAbsent::Own);
    // This is the check TeacherClassResults relies on: it reads the same classesId from the
    // request and does not ask again whose class it is.
    const R TeacherList = R::Teacher().OwnClass(QStringLiteral("classesId"), Right::Teaches);
    Router.Add(2085, QStringLiteral("QueryExamScore"), R::AnyUser(),
               [M, Branch, StudentSheet, TeacherList](const TCaller& C, const QJsonObject& Q) {
                   if (C.User.Role != 2)
                       return Branch(StudentSheet, C, Q, [&] { return M->QueryExamScore(C, Q); });
                   // A teacher's queryType has to be read before a rule can be chosen. "list"
                   // names a class, which the rule can check. "single" names a sheet, whose owner
                   // is known only once it is loaded, so any teacher is admitted here and
                   // TeacherSheet decides.
                   const QString Type = TextOf(Q, QStringLiteral("queryType"));
                   if (Type == QLatin1String("list"))
                       return Branch(TeacherList, C, Q, [&] { return M->TeacherClassResults(Q); });
                   if (Type == QLatin1String("single"))
                       return Branch(R::Teacher(), C, Q, [&] { return M->TeacherSheet(C, Q); });
                   return Refuse(ecBadRequest, QStringLiteral("queryType \"list\" or \"single\""));
               });
}
