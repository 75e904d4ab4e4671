/*
 * Lets a teacher browse the exam papers open to them and give exams made of those papers to their
 * own classes. A request is checked piece by piece, and each check answers with a refusal object
 * or with an empty object that means go on. Only when the shared fields and all papers have passed
 * are exam rows handed to the store, in one call, so a refused request stores nothing. One object
 * serves the three requests and carries a cache of package digests between them. The caller's own
 * uid and school decide what may be read or given.
 */
#include "TeacherExamAssign.h"

#include "ClassStore.h"
#include "Clock.h"
#include "ExamStore.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerJson.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>

using namespace ServerJson;

namespace
{
const QString KeyTeacherId = QStringLiteral("teacherId");
const QString KeyQueryType = QStringLiteral("queryType");
const QString KeyIsOral = QStringLiteral("isOral");
const QString KeyExamPaperId = QStringLiteral("examPaperId");
const QString KeyTitle = QStringLiteral("title");

// Used both to read the window and to write it. The fields run from year to second at fixed width,
// so stored texts sort in time order.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The assignment requests' own refusals.
enum : int
{
    ecPaperUnknown = 11831, // a paper that does not exist or is not in the teacher's store
    ecPaperKind = 11832,    // a paper of another kind than the exam's
    ecWindow = 11833,       // a window that does not read, or ends before it starts
};

// The page's memo holds 50 characters; the requirements 300, each line break sent as four.
constexpr int MaxTitle = 50;
// Counts the text as sent, after line breaks have grown: even 300 characters that are all line
// breaks make 300 * 4 = 1200, which still fits.
constexpr int MaxDescription = 1500;
constexpr int MaxPapers = 100;
constexpr int MaxClasses = 200;

constexpr int DefaultPageSize = 30;
constexpr int MaxPageSize = 9999;
// Bounds the page number so that (Num - 1) * Limit stays far inside 64 bits; the result may still
// exceed an int, which PaperList handles.
constexpr qint64 MaxPageNum = 1000000;

QString Now()
{
    return TClock::Now().toString(TimeFormat);
}

// JSON numbers travel as doubles here, which hold whole numbers exactly up to 2^53; a larger id
// could be rounded.
QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

// What both assignments share, read and checked.
struct TAssignmentBase
{
    QString Title;
    QString Description;
    QString Start, End;
    // Positive ids of classes the caller teaches, each once, in the order first sent.
    QList<qint64> Classes;
};

class TTeacherExamAssign
{
public:
    explicit TTeacherExamAssign(TServerContext& Context)
        : FExams(Context.Database()), FClasses(Context.Classes()), FFiles(Context.Files())
    {
    }

    QJsonObject QueryTeacherPapers(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject AssignExam(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject AssignMultiExam(const TCaller& Caller, const QJsonObject& Request);

private:
    QJsonObject PaperList(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject SinglePaper(const TCaller& Caller, const QJsonObject& Request);
    // The title, window, requirements and classes; a refusal when they do not hold.
    QJsonObject ReadBase(const TCaller& Caller, const QJsonObject& Request, TAssignmentBase& Out) const;
    // A paper the teacher may give; a refusal when there is none.
    QJsonObject ReadablePaper(const TCaller& Caller, qint64 Id, TPaperRow& Out) const;
    QJsonObject Stored(const QList<TExamRow>& Exams, const QList<qint64>& Classes);
    // Not const, and so neither is SinglePaper, because it fills FDigests.
    QString StoredMd5(const QString& Key);

    TExamStore FExams;
    TClassStore& FClasses;
    // May be null; StoredMd5 then answers with an empty digest.
    IFileStorage* FFiles;
    struct TDigest
    {
        qint64 Size = -1;
        QDateTime Modified;
        QString Md5;
    };
    // Keyed by the file's path on disk, not by the storage key. An entry counts only while the
    // file's size and modification time still match it.
    QHash<QString, TDigest> FDigests;
};

QJsonObject TTeacherExamAssign::QueryTeacherPapers(const TCaller& Caller, const QJsonObject& Request)
{
    const QString Type = TextOf(Request, KeyQueryType);
    if (Type == QLatin1String("list"))
        return PaperList(Caller, Request);
    if (Type == QLatin1String("single"))
        return SinglePaper(Caller, Request);
    return Refuse(ecBadRequest, QStringLiteral("queryType \"list\" or \"single\""));
}

// Lists kinds 0 to 3 only; listening papers (-1) are refused here although SinglePaper can return
// one. The school comes from the caller, so a request cannot name another.
QJsonObject TTeacherExamAssign::PaperList(const TCaller& Caller, const QJsonObject& Request) const
{
    const qint64 IsOral = Int64Of(Request, KeyIsOral);
    if (IsOral < 0 || IsOral > 3)
        return Refuse(ecBadRequest, QStringLiteral("isOral 0-3"));
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, QStringLiteral("pageNum")), 1, MaxPageNum);
    const qint64 Size = Int64Of(Request, QStringLiteral("pageSize"));
    // A size of zero or less means the default: page 3 without a usable size skips (3 - 1) * 30 =
    // 60 papers and returns up to 30.
    const int Limit = Size <= 0 ? DefaultPageSize : static_cast<int>(std::min<qint64>(Size, MaxPageSize));
    // Computed in 64 bits and capped before the cast: the last page at the largest size gives
    // 999999 * 9999 = 9998990001, which an int cannot hold.
    const int Offset = static_cast<int>(std::min<qint64>((Num - 1) * Limit, std::numeric_limits<int>::max()));
    QJsonArray Items;
    for (const TPaperRow& P : FExams.SchoolPapers(Caller.User.SchoolId, static_cast<int>(IsOral), Offset, Limit))
        Items.append(QJsonObject{{KeyExamPaperId, IdValue(P.Id)}, {KeyTitle, P.Title}, {KeyIsOral, P.IsOral}});
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    return R;
}

QJsonObject TTeacherExamAssign::SinglePaper(const TCaller& Caller, const QJsonObject& Request)
{
    TPaperRow P;
    const QJsonObject Refusal = ReadablePaper(Caller, Int64Of(Request, KeyExamPaperId), P);
    if (!Refusal.isEmpty())
        return Refusal;
    QJsonObject Paper;
    if (P.IsOral == -1)
    {
        // The listening format: the parts travel as the text of {"parts": [...]}.
        const QJsonValue Body = P.Body.value(QLatin1String("content"));
        // A body already stored as text goes out unchanged; an object is written as compact JSON,
        // and a missing or other value becomes "{}". The same id is sent under both paper keys.
        Paper = QJsonObject{{KeyExamPaperId, IdValue(P.Id)},
                            {QStringLiteral("hearPaperId"), IdValue(P.Id)},
                            {KeyTitle, P.Title},
                            {KeyIsOral, -1},
                            {QStringLiteral("subTitle"), P.Body.value(QLatin1String("subTitle")).toString()},
                            {QStringLiteral("totalScore"), P.Total},
                            {QStringLiteral("content"),
                             Body.isString() ? Body.toString()
                                             : QString::fromUtf8(QJsonDocument(Body.toObject()).toJson(QJsonDocument::Compact))}};
    }
    else
    {
        // Starts from the stored body and then inserts the row's own values; insert replaces a key
        // that is already there, so the row wins over a stale title or total inside the body.
        Paper = P.Body;
        Paper.insert(KeyExamPaperId, IdValue(P.Id));
        Paper.insert(KeyIsOral, P.IsOral);
        Paper.insert(KeyTitle, P.Title);
        Paper.insert(QStringLiteral("paperFile"), P.PackageKey);
        Paper.insert(QStringLiteral("totalScore"), P.Total);
        // The digest of the package as stored now: the preview checks its copy against it.
        Paper.insert(QStringLiteral("md5Code"), P.PackageKey.isEmpty() ? QString() : StoredMd5(P.PackageKey));
    }
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), QJsonArray{Paper});
    return R;
}

// Tests run from cheap to costly, and an id that is not positive never reaches the store. An
// unknown paper and one the teacher may not read get the same answer, so the reply does not reveal
// which it was. Out may be filled even on refusal; use it only after an empty result.
QJsonObject TTeacherExamAssign::ReadablePaper(const TCaller& Caller, qint64 Id, TPaperRow& Out) const
{
    if (Id <= 0 || !FExams.FindPaper(Id, Out) || !FExams.TeacherReadsPaper(Caller.User.Uid, Caller.User.SchoolId, Id))
        return Refuse(ecPaperUnknown, QStringLiteral("试卷不存在"));
    return {};
}

// Out must be fresh, because class ids are appended to it. The first check that fails decides the
// refusal, and Out is then only partly filled.
QJsonObject TTeacherExamAssign::ReadBase(const TCaller& Caller, const QJsonObject& Request, TAssignmentBase& Out) const
{
    Out.Title = TextOf(Request, KeyTitle).trimmed();
    if (Out.Title.isEmpty() || Out.Title.size() > MaxTitle)
        return Refuse(ecBadRequest, QStringLiteral("考试名称为1到%1个字符").arg(MaxTitle));
    Out.Description = TextOf(Request, QStringLiteral("description"));
    if (Out.Description.size() > MaxDescription)
        return Refuse(ecBadRequest, QStringLiteral("考试要求过长"));
    const QDateTime Start = QDateTime::fromString(TextOf(Request, QStringLiteral("startTime")), TimeFormat);
    const QDateTime End = QDateTime::fromString(TextOf(Request, QStringLiteral("endTime")), TimeFormat);
    if (!Start.isValid() || !End.isValid())
        return Refuse(ecWindow, QStringLiteral("考试时间格式不正确"));
    // Strictly earlier, so a window with equal start and end is refused as well.
    if (!(Start < End))
        return Refuse(ecWindow, QStringLiteral("结束时间必须晚于开始时间"));
    Out.Start = Start.toString(TimeFormat);
    Out.End = End.toString(TimeFormat);
    // The key is spelled with a double s at its end. A missing key or a value that is not an array
    // reads as empty and meets the same refusal. The limit counts entries before duplicates are
    // dropped.
    const QJsonArray Classes = Request.value(QStringLiteral("classess")).toArray();
    if (Classes.isEmpty() || Classes.size() > MaxClasses)
        return Refuse(ecBadRequest, QStringLiteral("请选择布置对象"));
    QSet<qint64> Seen;
    for (const QJsonValue& V : Classes)
    {
        const qint64 Id = Int64Of(V.toObject(), QStringLiteral("classesId"));
        // One class the caller does not teach refuses the whole request instead of being skipped.
        if (Id <= 0 || !FClasses.Teaches(Caller.User.Uid, Id))
            return Refuse(ecForbidden, QStringLiteral("只能给自己的班级布置考试"));
        // Sent as 5, 7, 5, the classes become 5, 7, so no class is passed to the store twice.
        if (!Seen.contains(Id))
            Out.Classes.append(Id);
        Seen.insert(Id);
    }
    return {};
}

// Success is judged by count: the store must return one id per exam, and anything else is reported
// as a failed save. The single "examId" is added whenever one exam was made, so a mock request
// with one paper carries it too.
QJsonObject TTeacherExamAssign::Stored(const QList<TExamRow>& Exams, const QList<qint64>& Classes)
{
    const QList<qint64> Ids = FExams.AddClassExams(Exams, Classes);
    if (Ids.size() != Exams.size())
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    QJsonArray Items;
    for (const qint64 Id : Ids)
        Items.append(QJsonObject{{QStringLiteral("examId"), IdValue(Id)}});
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    if (Ids.size() == 1)
        R.insert(QStringLiteral("examId"), IdValue(Ids.first()));
    return R;
}

// Builds one exam row that gathers all the papers, unlike AssignMultiExam, which makes a row for
// each.
QJsonObject TTeacherExamAssign::AssignExam(const TCaller& Caller, const QJsonObject& Request)
{
    const QString ExamType = TextOf(Request, QStringLiteral("examType"));
    if (!ExamType.isEmpty() && ExamType != QLatin1String("O"))
        return Refuse(ecBadRequest, QStringLiteral("examType \"O\""));
    const qint64 IsOral = Int64Of(Request, KeyIsOral);
    if (IsOral < -1 || IsOral > 3)
        return Refuse(ecBadRequest, QStringLiteral("isOral -1 to 3"));
    TAssignmentBase Base;
    if (const QJsonObject Refusal = ReadBase(Caller, Request, Base); !Refusal.isEmpty())
        return Refusal;
    const QJsonArray Papers = Request.value(QStringLiteral("examPapers")).toArray();
    if (Papers.isEmpty() || Papers.size() > MaxPapers)
        return Refuse(ecBadRequest, QStringLiteral("请选择试卷"));
    // The count is optional; when sent, it must equal the array's length, which catches a list
    // that was cut short.
    if (Request.contains(QStringLiteral("examPaperCount")) && Int64Of(Request, QStringLiteral("examPaperCount")) != Papers.size())
        return Refuse(ecBadRequest, QStringLiteral("examPaperCount is the number of examPapers"));
    // A listening exam keeps its paper in HearPaperId, which has room for one id.
    if (IsOral == -1 && Papers.size() != 1)
        return Refuse(ecBadRequest, QStringLiteral("听力考试只能选择一张试卷"));
    TExamRow E;
    E.ExamType = QStringLiteral("O");
    E.IsOral = static_cast<int>(IsOral);
    E.Title = Base.Title;
    E.Description = Base.Description;
    E.StartTime = Base.Start;
    E.EndTime = Base.End;
    E.Creator = Caller.User.Uid;
    E.Created = Now();
    for (const QJsonValue& V : Papers)
    {
        TPaperRow P;
        if (const QJsonObject Refusal = ReadablePaper(Caller, Int64Of(V.toObject(), QStringLiteral("paperId")), P); !Refusal.isEmpty())
            return Refusal;
        if (P.IsOral != IsOral)
            return Refuse(ecPaperKind, QStringLiteral("试卷《%1》不是这种考试的试卷").arg(P.Title));
        // Looks only at E.Papers, where listening papers are not put; those cannot repeat, since
        // their exam is limited to one paper above.
        if (E.Papers.contains(P.Id))
            return Refuse(ecBadRequest, QStringLiteral("每张试卷只能选择一次"));
        if (P.IsOral == -1)
            E.HearPaperId = P.Id;
        else
            E.Papers.append(P.Id);
    }
    return Stored({E}, Base.Classes);
}

QJsonObject TTeacherExamAssign::AssignMultiExam(const TCaller& Caller, const QJsonObject& Request)
{
    const QString ExamType = TextOf(Request, QStringLiteral("examType"));
    if (!ExamType.isEmpty() && ExamType != QLatin1String("S"))
        return Refuse(ecBadRequest, QStringLiteral("examType \"S\""));
    TAssignmentBase Base;
    if (const QJsonObject Refusal = ReadBase(Caller, Request, Base); !Refusal.isEmpty())
        return Refusal;
    const QJsonArray Exams = Request.value(QStringLiteral("exams")).toArray();
    if (Exams.isEmpty() || Exams.size() > MaxPapers)
        return Refuse(ecBadRequest, QStringLiteral("请选择试卷"));
    QList<TExamRow> Rows;
    for (const QJsonValue& V : Exams)
    {
        const QJsonObject O = V.toObject();
        TPaperRow P;
        if (const QJsonObject Refusal = ReadablePaper(Caller, Int64Of(O, QStringLiteral("paperId")), P); !Refusal.isEmpty())
            return Refusal;
        // The kind is optional for each entry and serves only as a cross-check; the row takes its
        // kind from the stored paper, so one request may mix kinds.
        if (O.contains(KeyIsOral) && Int64Of(O, KeyIsOral) != P.IsOral)
            return Refuse(ecPaperKind, QStringLiteral("试卷《%1》不是这种考试的试卷").arg(P.Title));
        // One mock exam per paper, in the order sent (their ids ascend in that order).
        TExamRow E;
        E.ExamType = QStringLiteral("S");
        E.IsOral = P.IsOral;
        E.Title = Base.Title;
        E.Description = Base.Description;
        E.StartTime = Base.Start;
        E.EndTime = Base.End;
        E.Creator = Caller.User.Uid;
        E.Created = Now();
        if (P.IsOral == -1)
            E.HearPaperId = P.Id;
        else
            E.Papers = {P.Id};
        Rows.append(E);
    }
    // Called after the loop has accepted the last paper, so a refusal at the third of three papers
    // leaves the first two unstored.
    return Stored(Rows, Base.Classes);
}

// Returns the package's MD5, hashing the file again only when it seems changed. Empty means no
// storage, no such file or a failed read.
QString TTeacherExamAssign::StoredMd5(const QString& Key)
{
    const QString Path = FFiles ? FFiles->StoredFile(Key) : QString();
    if (Path.isEmpty())
        return {};
    const QFileInfo Info(Path);
    // Creates an empty entry for a new path, whose empty Md5 forces the first hashing.
    TDigest& D = FDigests[Path];
    if (D.Md5.isEmpty() || D.Size != Info.size() || D.Modified != Info.lastModified())
    {
        QFile F(Path);
        QCryptographicHash H(QCryptographicHash::Md5);
        if (!F.open(QIODevice::ReadOnly) || !H.addData(&F))
            return {};
        // Set only after a complete read, so a failure never caches a partial digest. The text is
        // 32 upper-case hex digits.
        D.Md5 = QString::fromLatin1(H.result().toHex().toUpper());
        D.Size = Info.size();
        D.Modified = Info.lastModified();
    }
    return D.Md5;
}
}

void RegisterTeacherExamAssign(TRequestRouter& Router, TServerContext& Context)
{
    // Each handler's lambda holds a copy of this pointer, which keeps the object and its digest
    // cache alive as long as the router keeps a handler.
    auto M = std::make_shared<TTeacherExamAssign>(Context);
    using R = TRequestRule;
    // A teacher asking as itself ("teacherId", when sent, is the caller).
    const R Self = R::Teacher().OwnRecord(KeyTeacherId, 0, TAbsent::Own).RefusedWith(QStringLiteral("只能查看自己的试卷"));
    // "list": "items" of one page of the papers of a kind; "single": "items" with one paper.
    Router.Add(2289, QStringLiteral("QueryTeacherPapers"), Self,
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryTeacherPapers(C, Q); });
    // "examId" (and "items") of the official exam given.
    const R Assigns = R::Teacher().OwnRecord(KeyTeacherId).Writes().RefusedWith(QStringLiteral("只能以自己的名义布置考试"));
    Router.Add(1183, QStringLiteral("AssignExam"), Assigns,
               [M](const TCaller& C, const QJsonObject& Q) { return M->AssignExam(C, Q); });
    // "items": the "examId" of each mock exam given, in the order sent.
    Router.Add(1761, QStringLiteral("AssignMultiExam"), Assigns,
               [M](const TCaller& C, const QJsonObject& Q) { return M->AssignMultiExam(C, Q); });
}
