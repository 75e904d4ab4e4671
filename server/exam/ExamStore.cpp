/*
 * Keeps papers, exams and students' results in SQLite tables, and holds the rules that check and
 * grade a result. CreateTables has to run before the other store methods, and the class and
 * account tables they join must exist as well, since the schema here does not make them. Seed rows
 * pass through the JSON helpers and the ExamRules checks and are then stored inside one
 * transaction. Reads go the other way: a shared column list is put into the SQL, and ReadExam or
 * ReadAnswer turns the columns back into a struct by position. Who may see an exam is decided in
 * SQL, by one shared scope condition for viewers and by class joins for teachers.
 */
#include "ExamStore.h"

#include "Clock.h"
#include "ExamResults.h"
#include "ServerDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <functional>

namespace
{
// IF NOT EXISTS lets the list run again over a database that already has these tables. For the
// same reason a column added to a CREATE TABLE here does not reach a table that exists already. An
// index has to follow its table. No foreign keys are declared, which lets AddSeedExam write link
// rows before the exam row; that method itself checks that the papers and classes it links exist.
const QStringList Schema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS papers(id INTEGER PRIMARY KEY, is_oral INTEGER NOT NULL,"
                   " title TEXT NOT NULL, body TEXT NOT NULL, package_key TEXT NOT NULL DEFAULT '',"
                   " total REAL NOT NULL, school_id INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS exams(id INTEGER PRIMARY KEY, exam_type TEXT NOT NULL,"
                   " is_oral INTEGER NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',"
                   " scope INTEGER NOT NULL, scope_id INTEGER NOT NULL DEFAULT 0, start_time TEXT NOT NULL,"
                   " end_time TEXT NOT NULL, hear_paper_id INTEGER NOT NULL DEFAULT 0,"
                   " is_recommend INTEGER NOT NULL DEFAULT 0, creator INTEGER NOT NULL DEFAULT 0,"
                   " created TEXT NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS exams_scope ON exams(scope, scope_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS exam_papers(exam_id INTEGER NOT NULL, paper_id INTEGER NOT NULL,"
                   " PRIMARY KEY(exam_id, paper_id))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS exam_papers_paper ON exam_papers(paper_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS exam_classes(exam_id INTEGER NOT NULL, class_id INTEGER NOT NULL,"
                   " PRIMARY KEY(exam_id, class_id))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS exam_classes_class ON exam_classes(class_id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS exam_answers(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL,"
                   " user_id INTEGER NOT NULL, exam_id INTEGER NOT NULL, paper_id INTEGER NOT NULL,"
                   " exam_type TEXT NOT NULL, origi_score REAL NOT NULL, true_score REAL NOT NULL,"
                   " machine_score REAL NOT NULL, human_score REAL NOT NULL, score REAL NOT NULL,"
                   " content TEXT NOT NULL, paper_file TEXT NOT NULL DEFAULT '', md5 TEXT NOT NULL DEFAULT '',"
                   " digest TEXT NOT NULL, package_md5 TEXT NOT NULL DEFAULT '', request TEXT NOT NULL DEFAULT '',"
                   " created TEXT NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS exam_answers_user ON exam_answers(user_id, exam_id)"),
    // The score sheet reads a user's results of a period, and each exam's best, from this
    // index alone.
    QStringLiteral("CREATE INDEX IF NOT EXISTS exam_answers_sheet ON exam_answers(user_id, created, exam_id, score)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS exam_answers_file ON exam_answers(paper_file)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS exam_answers_digest ON exam_answers(user_id, digest)"),
};

// ReadExam takes these 14 columns by position, 0 to 13, so both must change together, and a query
// using them has to name the exams table "e". The last column packs the exam's paper ids into one
// text such as "12,15", which keeps an exam to a single row; it is NULL for an exam without
// papers.
const char ExamColumns[] = "e.id, e.exam_type, e.is_oral, e.title, e.description, e.scope, e.scope_id,"
                           " e.start_time, e.end_time, e.hear_paper_id, e.is_recommend, e.creator, e.created,"
                           " (SELECT group_concat(p.paper_id) FROM (SELECT paper_id FROM exam_papers"
                           "   WHERE exam_id = e.id ORDER BY paper_id) p)";
// ReadAnswer takes these 18 columns by position, and the query must name the table "a". A column
// added here also moves the title and is_oral that Results reads behind them, at 18 and 19.
const char AnswerColumns[] = "a.id, a.kind, a.user_id, a.exam_id, a.paper_id, a.exam_type, a.origi_score,"
                             " a.true_score, a.machine_score, a.human_score, a.score, a.content, a.paper_file,"
                             " a.md5, a.digest, a.package_md5, a.request, a.created";

// Which exams a viewer sees, by scope: the values bound are the user (a class it is in,
// or one it teaches), the school and the area at its three levels, each -1 when the user
// has none.
const char VisibleScopes[] =
    "(e.scope = 0"
    " OR (e.scope = 1 AND EXISTS(SELECT 1 FROM exam_classes c JOIN class_members m ON m.class_id = c.class_id"
    "                            WHERE c.exam_id = e.id AND m.uid = ?))"
    " OR (e.scope = 1 AND EXISTS(SELECT 1 FROM exam_classes c JOIN classes k ON k.id = c.class_id"
    "                            WHERE c.exam_id = e.id AND (k.teacher_uid = ? OR EXISTS(SELECT 1 FROM class_teachers t"
    "                              WHERE t.class_id = k.id AND t.uid = ?))))"
    " OR (e.scope = 2 AND e.scope_id = ?) OR (e.scope = 3 AND e.scope_id = ?)"
    " OR (e.scope = 4 AND e.scope_id = ?) OR (e.scope = 5 AND e.scope_id = ?))";

// The seven values follow the placeholders of VisibleScopes in order: the user as class member, as
// the class's teacher_uid and as an entry of class_teachers, then the school and the three area
// levels. Queries bind them after their own values, because the condition stands behind their
// other placeholders. A viewer without a school gets -1 and not 0, since 0 is the default scope_id
// and would match exams that name no object.
QVariantList ScopeValues(const TExamViewer& V)
{
    return {V.Uid, V.Uid, V.Uid, V.SchoolId > 0 ? V.SchoolId : -1, TExamStore::AreaScopeId(V.AreaId, 3),
            TExamStore::AreaScopeId(V.AreaId, 4), TExamStore::AreaScopeId(V.AreaId, 5)};
}

// Expects the row to start with ExamColumns.
TExamRow ReadExam(const QSqlQuery& Q)
{
    TExamRow E;
    E.Id = Q.value(0).toLongLong();
    E.ExamType = Q.value(1).toString();
    E.IsOral = Q.value(2).toInt();
    E.Title = Q.value(3).toString();
    E.Description = Q.value(4).toString();
    E.Scope = Q.value(5).toInt();
    E.ScopeId = Q.value(6).toLongLong();
    E.StartTime = Q.value(7).toString();
    E.EndTime = Q.value(8).toString();
    E.HearPaperId = Q.value(9).toLongLong();
    E.IsRecommend = Q.value(10).toInt();
    E.Creator = Q.value(11).toLongLong();
    E.Created = Q.value(12).toString();
    // An exam without papers reads as an empty text here. Splitting that without SkipEmptyParts
    // would give one empty piece, and so a paper with id 0.
    for (const QString& Paper : Q.value(13).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        E.Papers.append(Paper.toLongLong());
    return E;
}

// First is the position of a.id in the row: 0 where AnswerColumns opens the SELECT, 1 in
// ClassResults, which puts the member's uid in front.
TExamAnswer ReadAnswer(const QSqlQuery& Q, int First = 0)
{
    TExamAnswer A;
    A.Id = Q.value(First + 0).toLongLong();
    A.Kind = Q.value(First + 1).toInt();
    A.UserId = Q.value(First + 2).toLongLong();
    A.ExamId = Q.value(First + 3).toLongLong();
    A.PaperId = Q.value(First + 4).toLongLong();
    A.ExamType = Q.value(First + 5).toString();
    A.OrigiScore = Q.value(First + 6).toDouble();
    A.TrueScore = Q.value(First + 7).toDouble();
    A.MachineScore = Q.value(First + 8).toDouble();
    A.HumanScore = Q.value(First + 9).toDouble();
    A.Score = Q.value(First + 10).toDouble();
    A.Content = Q.value(First + 11).toString();
    A.PaperFile = Q.value(First + 12).toString();
    A.Md5 = Q.value(First + 13).toString();
    A.Digest = Q.value(First + 14).toString();
    A.PackageMd5 = Q.value(First + 15).toString();
    A.Request = Q.value(First + 16).toString();
    A.Created = Q.value(First + 17).toString();
    return A;
}

// Seed ids are JSON numbers (below 2^31) or, for 64-bit ids, text.
qint64 SeedId(const QJsonObject& O, const char* Key)
{
    // A missing key or a text that is no number gives 0, which the seed methods refuse wherever an
    // id is required and otherwise store as "none".
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().toLongLong() : static_cast<qint64>(V.toDouble());
}

QString SeedText(const QJsonObject& O, const char* Key, const QString& Default = {})
{
    // A number or any other value that is not text counts as missing and gives the default; it is
    // not converted.
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString() : Default;
}

// A JSON value the seed may give as itself or as its text.
QString JsonTextOf(const QJsonValue& V)
{
    if (V.isString())
        return V.toString();
    if (V.isArray())
        return QString::fromUtf8(QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact));
    if (V.isObject())
        return QString::fromUtf8(QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact));
    // A missing value, a number or a boolean ends as a null text. For the content of a seed answer
    // that is not JSON, so the content check in AddSeedAnswer refuses the row.
    return {};
}

// A fixed time and not the time of the import, so a seed row without "created" gets the same value
// on whatever day it is loaded.
const QString SeedCreated = QStringLiteral("2024-09-01 08:00:00");

// A time of a seed row, relative ones read against today (ExamRules::SeedTime).
QString SeedTimeOf(const QJsonObject& O, const char* Key, const QString& Default = {})
{
    // The default passes through SeedTime too; one that does not start with "today" comes back
    // unchanged. An empty result means a relative time that could not be read, or an absent key
    // without a default, and the callers test for it.
    return ExamRules::SeedTime(SeedText(O, Key, Default), TClock::Today());
}

// Scores are sums of binary fractions, so 0.1 + 0.2 and 0.3 differ in the last bits; the margin
// accepts that but still tells 17.5 from 17.75.
bool SameScore(double A, double B)
{
    return std::abs(A - B) < 1e-6;
}
}

// ---- rules ----------------------------------------------------------------------

namespace ExamRules
{
// Adds up the "trueScore" of the array's objects and compares the sum with the claimed score
// within a margin. Why is written only on failure, so a caller can pass an empty text and read it
// after a false.
bool CheckAnswerContent(const QString& Content, double TrueScore, QString* Why)
{
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(Content.toUtf8(), &Parse);
    if (!Doc.isArray())
    {
        *Why = QStringLiteral("the content is not a JSON array");
        return false;
    }
    double Sum = 0;
    int RoundedParts = 0;
    for (const QJsonValue& V : Doc.array())
    {
        if (!V.isObject())
        {
            *Why = QStringLiteral("the content holds a value that is not an object");
            return false;
        }
        const QJsonObject O = V.toObject();
        const QJsonValue Points = O.value(QLatin1String("trueScore"));
        if (!Points.isUndefined() && !Points.isDouble())
        {
            *Why = QStringLiteral("a \"trueScore\" of the content is not a number");
            return false;
        }
        Sum += Points.toDouble();
        if (O.value(QLatin1String("partType")).toInt() == 4)
            ++RoundedParts;
    }
    // The margin is a quarter point for the whole plus another for each part of partType 4. With
    // parts of 10.5 and 7.25, the second of type 4, the sum is 17.75 and the margin 0.5: a claimed
    // 18.25 passes and 18.5 does not. The tiny extra keeps a difference of exactly the margin from
    // failing on floating-point noise.
    const double Allowed = 0.25 * (1 + RoundedParts) + 1e-6;
    // The isfinite test is needed because a NaN sum compares false with everything and would
    // otherwise pass the margin test.
    if (!std::isfinite(Sum) || std::abs(Sum - TrueScore) > Allowed)
    {
        *Why = QStringLiteral("the content's points add up to %1, not %2").arg(Sum).arg(TrueScore);
        return false;
    }
    return true;
}

// Works out the points of a listening result from its detail text instead of comparing them with a
// claim; AddSeedAnswer does that comparison afterwards. Points is set only on success, so the
// caller's earlier value survives a failure.
bool ListenDetailPoints(const QString& AnswerDetail, double* Points, QString* Why)
{
    const QJsonDocument Doc = QJsonDocument::fromJson(AnswerDetail.toUtf8());
    const QJsonValue Details = Doc.object().value(QLatin1String("Details"));
    if (!Doc.isObject() || !Details.isArray())
    {
        *Why = QStringLiteral("the answer detail is not {\"Details\": [...]}");
        return false;
    }
    double Sum = 0;
    for (const QJsonValue& V : Details.toArray())
    {
        if (!V.isObject())
        {
            *Why = QStringLiteral("the answer detail holds a part that is not an object");
            return false;
        }
        // A part whose "trueScore" is missing or not a number adds 0 here, unlike in
        // CheckAnswerContent, which refuses the latter.
        Sum += V.toObject().value(QLatin1String("trueScore")).toDouble();
    }
    if (!std::isfinite(Sum))
    {
        *Why = QStringLiteral("the answer detail's points are not a number");
        return false;
    }
    *Points = Sum;
    return true;
}

// Turns "today", with an optional offset in days, into a full time, and passes other text through
// unchecked. With Today at 2024-03-01, "today-1 09:30:00" becomes "2024-02-29 09:30:00". The
// output keeps the year-first, zero-padded form because the store compares times as text, and only
// such a form sorts by date.
QString SeedTime(const QString& Text, const QDate& Today)
{
    static const QRegularExpression Relative(QStringLiteral("^today([+-][0-9]{1,4})? ([0-9]{2}:[0-9]{2}:[0-9]{2})$"));
    if (!Text.startsWith(QLatin1String("today")))
        return Text;
    const QRegularExpressionMatch M = Relative.match(Text);
    const QTime Time = M.hasMatch() ? QTime::fromString(M.captured(2), QStringLiteral("HH:mm:ss")) : QTime();
    // The pattern checks digits and not ranges, so "today 25:00:00" matches and is stopped only
    // here. The empty result makes the seed row fail instead of storing a wrong time.
    if (!Time.isValid())
        return {};
    // Without an offset the first capture is empty and toInt gives 0, which is today itself.
    return QDateTime(Today.addDays(M.captured(1).toInt()), Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Adds up the "origiscore" of the parts of type 3 and 4, going down through type 0 parts as
// groups. A group holding a type 3 part of 10 and a type 1 part of 5, followed by a type 4 part of
// 15, gives 25. The lambda is held in a std::function so that it can call itself by name.
double OpenPartsMaxima(const QJsonObject& PaperBody)
{
    // Part lists come as arrays or as the text of one.
    std::function<double(const QJsonValue&)> Sum = [&Sum](const QJsonValue& Parts) {
        QJsonArray List = Parts.toArray();
        if (Parts.isString())
            List = QJsonDocument::fromJson(Parts.toString().toUtf8()).array();
        double Total = 0;
        for (const QJsonValue& V : List)
        {
            const QJsonObject Part = V.toObject();
            const int Type = Part.value(QLatin1String("partType")).toInt();
            // A part without a partType also reads as 0 and is treated as a group; if it has no
            // content either, it adds nothing.
            if (Type == 0)
                Total += Sum(Part.value(QLatin1String("content")));
            else if (Type == 3 || Type == 4)
                Total += Part.value(QLatin1String("origiscore")).toDouble();
        }
        return Total;
    };
    return Sum(PaperBody.value(QLatin1String("content")));
}

QString ScoreLevel(double Score)
{
    if (Score >= 85)
        return QStringLiteral("优秀");
    if (Score >= 70)
        return QStringLiteral("良好");
    if (Score >= 60)
        return QStringLiteral("合格");
    return QStringLiteral("待提高");
}

// Gives equal submissions an equal key. The line breaks keep the numbers apart: without them exam
// 1 with paper 23 would hash like exam 12 with paper 3. The user is not part of the hash, so a
// lookup has to name the user as well, as FindAnswerByDigest does. The content counts byte by
// byte, so the same JSON with other spacing gives another digest.
QString ResultDigest(int Kind, qint64 ExamId, qint64 PaperId, const QString& Content)
{
    QCryptographicHash H(QCryptographicHash::Sha256);
    H.addData(QByteArray::number(Kind) + '\n' + QByteArray::number(ExamId) + '\n' + QByteArray::number(PaperId) + '\n');
    H.addData(Content.toUtf8());
    return QString::fromLatin1(H.result().toHex());
}
}

// Compares the checksum the result announced, Md5, with the one recorded for its package through
// SetPackageMd5. The order of the tests matters: a result that names no file is "none" whatever
// its checksums, and an empty PackageMd5 means waiting and not a mismatch. Case is ignored because
// hex digits may come in either.
QString TExamAnswer::PackageState() const
{
    if (PaperFile.isEmpty())
        return QStringLiteral("none");
    if (PackageMd5.isEmpty())
        return QStringLiteral("awaited");
    return PackageMd5.compare(Md5, Qt::CaseInsensitive) == 0 ? QStringLiteral("stored") : QStringLiteral("mismatch");
}

// ---- store ----------------------------------------------------------------------

TExamStore::TExamStore(TServerDatabase& Database) : FDb(Database)
{
}

bool TExamStore::CreateTables(QString* Error)
{
    return FDb.Run(Schema, Error);
}

// Cuts an area code down to the level of a scope by keeping its leading digits: area 123456 gives
// 123456 for scope 3, 1234 for scope 4 and 12 for scope 5.
qint64 TExamStore::AreaScopeId(qint64 AreaId, int Scope)
{
    const QString Code = QString::number(AreaId);
    const int Digits = Scope == 3 ? 6 : Scope == 4 ? 4 : Scope == 5 ? 2 : 0;
    // A code too short for the level has no value there: area 1234 gives -1 for scope 3 but still
    // 12 for scope 5. Other scopes get -1 as well.
    if (AreaId <= 0 || Digits == 0 || Code.size() < Digits)
        return -1;
    return Code.left(Digits).toLongLong();
}

// Loads a whole seed or nothing: the first row refused rolls back those before it, and Error names
// that row. Rows whose id is stored already are passed over, so the same seed can be loaded again.
// Exams come before answers because an answer is checked against its exam and paper.
bool TExamStore::AddSeedRows(const QJsonObject& Seed, QString* Error)
{
    FDb.Begin();
    auto Fail = [&] {
        FDb.Rollback();
        return false;
    };
    // Papers first: the exams of the same seed name them.
    for (const QJsonValue& V : Seed.value(QLatin1String("papers")).toArray())
        if (!AddSeedPaper(V.toObject(), Error))
            return Fail();
    for (const QJsonValue& V : Seed.value(QLatin1String("exams")).toArray())
        if (!AddSeedExam(V.toObject(), Error))
            return Fail();
    for (const QJsonValue& V : Seed.value(QLatin1String("answers")).toArray())
        if (!AddSeedAnswer(V.toObject(), Error))
            return Fail();
    if (!FDb.Commit())
    {
        *Error = FDb.LastError();
        return Fail();
    }
    return true;
}

// The checks run before the lookup, so a malformed row fails even when its paper is stored
// already. The total must be a JSON number, since seed answers are later compared with it.
bool TExamStore::AddSeedPaper(const QJsonObject& O, QString* Error)
{
    const qint64 Id = SeedId(O, "examPaperId");
    const int IsOral = O.value(QLatin1String("isOral")).toInt(1);
    const QJsonObject Body = O.value(QLatin1String("paper")).toObject();
    if (Id <= 0 || IsOral < -1 || IsOral > 3 || Body.isEmpty() || !O.value(QLatin1String("totalScore")).isDouble())
    {
        *Error = QStringLiteral("a paper needs an examPaperId, isOral -1 to 3, a \"paper\" and a totalScore (paper %1)").arg(Id);
        return false;
    }
    // A stored paper is kept as it is; a changed body in the seed does not replace it.
    if (FDb.Exists(QStringLiteral("SELECT 1 FROM papers WHERE id = ?"), {Id}))
        return true;
    // FindPaper parses this text back into an object, so the body makes the round trip as compact
    // JSON.
    const QString Body_ = QString::fromUtf8(QJsonDocument(Body).toJson(QJsonDocument::Compact));
    if (!FDb.Exec(QStringLiteral("INSERT INTO papers(id, is_oral, title, body, package_key, total, school_id, created)"
                                 " VALUES(?,?,?,?,?,?,?,?)"),
                  {Id, IsOral, SeedText(O, "title", Body.value(QLatin1String("title")).toString()), Body_,
                   SeedText(O, "paperFile", QStringLiteral("")), O.value(QLatin1String("totalScore")).toDouble(), SeedId(O, "schoolId"),
                   SeedText(O, "created", SeedCreated)}))
    {
        *Error = QStringLiteral("paper %1: %2").arg(Id).arg(FDb.LastStatementError());
        return false;
    }
    return true;
}

// Checks the row, links its papers and classes, and writes the exam itself last. The links may
// thus be in place when a later check fails, which is why this has to run inside the transaction
// of AddSeedRows. A listening exam and its hearPaperId require each other: isOral 2 with
// hearPaperId 7 is refused, and so is isOral -1 without one.
bool TExamStore::AddSeedExam(const QJsonObject& O, QString* Error)
{
    TExamRow E;
    E.Id = SeedId(O, "examId");
    E.ExamType = SeedText(O, "examType");
    E.IsOral = O.value(QLatin1String("isOral")).toInt();
    E.Title = SeedText(O, "title");
    E.Description = SeedText(O, "description", QStringLiteral(""));
    E.Scope = O.value(QLatin1String("objectType")).toInt(1);
    E.ScopeId = SeedId(O, "objectId");
    E.StartTime = SeedTimeOf(O, "startTime");
    E.EndTime = SeedTimeOf(O, "endTime");
    E.HearPaperId = SeedId(O, "hearPaperId");
    E.IsRecommend = O.value(QLatin1String("isRecommend")).toInt();
    E.Creator = SeedId(O, "creator");
    E.Created = SeedTimeOf(O, "created", SeedCreated);
    const QJsonArray Papers = O.value(QLatin1String("papers")).toArray();
    const QJsonArray Classes = O.value(QLatin1String("classes")).toArray();
    const QString Name = QStringLiteral("exam %1").arg(E.Id);
    if (E.Id <= 0 || (E.ExamType != QLatin1String("S") && E.ExamType != QLatin1String("O")) || E.IsOral < -1
        || E.IsOral > 3 || E.Scope < 0 || E.Scope > 5 || E.Title.isEmpty() || E.StartTime.isEmpty() || E.EndTime.isEmpty()
        || E.Created.isEmpty())
    {
        *Error = QStringLiteral("%1 needs examType S or O, isOral -1 to 3, objectType 0 to 5, a title and its window").arg(Name);
        return false;
    }
    // Returning here also skips the links, so papers or classes added to a stored exam in the seed
    // are not picked up.
    if (FDb.Exists(QStringLiteral("SELECT 1 FROM exams WHERE id = ?"), {E.Id}))
        return true;
    // What the exam names must be there: its papers, its listening paper, its classes.
    if ((E.IsOral == -1) != (E.HearPaperId > 0) || (E.IsOral != -1 && Papers.isEmpty()))
    {
        *Error = QStringLiteral("%1: a listening exam (isOral -1) names its hearPaperId, any other its papers").arg(Name);
        return false;
    }
    // The listening paper must itself be stored with is_oral -1, while the papers linked below
    // must have 0 or more, so neither kind can take the other's place.
    if (E.HearPaperId > 0
        && !FDb.Exists(QStringLiteral("SELECT 1 FROM papers WHERE id = ? AND is_oral = -1"), {E.HearPaperId}))
    {
        *Error = QStringLiteral("%1: no listening paper %2").arg(Name).arg(E.HearPaperId);
        return false;
    }
    for (const QJsonValue& P : Papers)
    {
        const qint64 PaperId = P.isString() ? P.toString().toLongLong() : static_cast<qint64>(P.toDouble());
        if (!FDb.Exists(QStringLiteral("SELECT 1 FROM papers WHERE id = ? AND is_oral >= 0"), {PaperId}))
        {
            *Error = QStringLiteral("%1: no paper %2").arg(Name).arg(PaperId);
            return false;
        }
        // OR IGNORE lets the seed name a paper twice; the primary key keeps one link.
        FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO exam_papers(exam_id, paper_id) VALUES(?, ?)"), {E.Id, PaperId});
    }
    if (E.Scope == 1 && Classes.isEmpty())
    {
        *Error = QStringLiteral("%1: a class exam names its classes").arg(Name);
        return false;
    }
    // Classes are checked and linked for any scope, though only scope 1 requires them.
    // ExamsOfClass and the teacher checks read these links without looking at the scope.
    for (const QJsonValue& C : Classes)
    {
        const qint64 ClassId = C.isString() ? C.toString().toLongLong() : static_cast<qint64>(C.toDouble());
        if (!FDb.Exists(QStringLiteral("SELECT 1 FROM classes WHERE id = ?"), {ClassId}))
        {
            *Error = QStringLiteral("%1: no class %2").arg(Name).arg(ClassId);
            return false;
        }
        FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO exam_classes(exam_id, class_id) VALUES(?, ?)"), {E.Id, ClassId});
    }
    if (!FDb.Exec(QStringLiteral("INSERT INTO exams(id, exam_type, is_oral, title, description, scope, scope_id,"
                                 " start_time, end_time, hear_paper_id, is_recommend, creator, created)"
                                 " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {E.Id, E.ExamType, E.IsOral, E.Title, E.Description, E.Scope, E.ScopeId, E.StartTime, E.EndTime,
                   E.HearPaperId, E.IsRecommend, E.Creator, E.Created}))
    {
        *Error = QStringLiteral("%1: %2").arg(Name, FDb.LastStatementError());
        return false;
    }
    return true;
}

// Stores a finished result from the seed after checking that its student, exam, paper and points
// fit together. ExamType, Score and Digest are worked out here and not read from the row.
bool TExamStore::AddSeedAnswer(const QJsonObject& O, QString* Error)
{
    TExamAnswer A;
    A.Id = SeedId(O, "examAnswerId");
    A.UserId = SeedId(O, "userId");
    A.ExamId = SeedId(O, "examId");
    // The presence of the hearPaperId key alone makes a row a listening result. The kind then
    // decides which paper id is read, which key holds the content and which check applies.
    A.Kind = O.contains(QLatin1String("hearPaperId")) ? 153 : 85;
    A.PaperId = A.Kind == 153 ? SeedId(O, "hearPaperId") : SeedId(O, "examPaperId");
    A.OrigiScore = O.value(QLatin1String("origiScore")).toDouble();
    A.TrueScore = O.value(QLatin1String("trueScore")).toDouble();
    // Without a machine score the true score stands in, so a row can give just one of them.
    A.MachineScore = O.value(QLatin1String("machineScore")).toDouble(A.TrueScore);
    A.HumanScore = O.value(QLatin1String("humanScore")).toDouble(-2);
    A.Content = JsonTextOf(O.value(QLatin1String(A.Kind == 153 ? "answerDetail" : "content")));
    A.PaperFile = SeedText(O, "paperFile");
    A.Md5 = SeedText(O, "md5Code");
    A.Created = SeedTimeOf(O, "created", SeedCreated);
    const QString Name = QStringLiteral("answer %1").arg(A.Id);
    if (A.Id <= 0 || A.UserId <= 0 || A.ExamId <= 0 || A.Created.isEmpty())
    {
        *Error = QStringLiteral("%1 needs an examAnswerId, a userId, an examId and a created time that reads").arg(Name);
        return false;
    }
    if (FDb.Exists(QStringLiteral("SELECT 1 FROM exam_answers WHERE id = ?"), {A.Id}))
        return true;
    // Both are filled by the lookups in the condition below, and the membership test at its end
    // relies on that order: E.HearPaperId means something only once FindExam has succeeded.
    TExamRow E;
    TPaperRow P;
    if (!FDb.Exists(QStringLiteral("SELECT 1 FROM accounts WHERE uid = ? AND role = 1"), {A.UserId})
        || !FindExam(A.ExamId, E) || !FindPaper(A.PaperId, P)
        || (A.Kind == 153 ? E.HearPaperId != A.PaperId : !PapersOf(A.ExamId).contains(A.PaperId)))
    {
        *Error = QStringLiteral("%1: student %2, exam %3 or its paper %4 is not there").arg(Name).arg(A.UserId).arg(A.ExamId).arg(A.PaperId);
        return false;
    }
    QString Why;
    // Starts as the claimed score so that the comparison below holds by itself for kind 85, where
    // CheckAnswerContent has compared the sum already. For kind 153 ListenDetailPoints replaces it
    // with the sum of the detail, which then has to match the claim with no quarter-point margin.
    double Points = A.TrueScore;
    const bool ContentOk = A.Kind == 153 ? ExamRules::ListenDetailPoints(A.Content, &Points, &Why)
                                         : ExamRules::CheckAnswerContent(A.Content, A.TrueScore, &Why);
    // The full marks must equal the paper's total and the true score must lie between 0 and them:
    // on a paper of 100, an origiScore of 100 with a trueScore of 82 passes, and 101 does not.
    if (!ContentOk || !SameScore(Points, A.TrueScore) || !SameScore(A.OrigiScore, P.Total) || A.TrueScore < 0
        || A.TrueScore > A.OrigiScore)
    {
        *Error = QStringLiteral("%1: its scores do not add up (%2)").arg(Name, Why);
        return false;
    }
    A.ExamType = E.ExamType;
    A.Score = PaperScore(A.OrigiScore, A.TrueScore);
    // Taken over the text exactly as stored, so a content given as a JSON array is hashed in its
    // compact form.
    A.Digest = ExamRules::ResultDigest(A.Kind, A.ExamId, A.PaperId, A.Content);
    if (AddAnswer(A) == 0)
    {
        *Error = QStringLiteral("%1: %2").arg(Name, FDb.LastStatementError());
        return false;
    }
    return true;
}

bool TExamStore::FindExam(qint64 Id, TExamRow& Out) const
{
    return FDb.First<TExamRow>(QStringLiteral("SELECT %1 FROM exams e WHERE e.id = ?").arg(QLatin1String(ExamColumns)),
                               {Id}, ReadExam, Out);
}

// Reads the whole paper with its body parsed. A stored text that is no JSON object gives an empty
// Body, not a failure.
bool TExamStore::FindPaper(qint64 Id, TPaperRow& Out) const
{
    return FDb.First<TPaperRow>(
        QStringLiteral("SELECT id, is_oral, title, body, package_key, total, school_id, created FROM papers WHERE id = ?"),
        {Id},
        [](const QSqlQuery& Q) {
            TPaperRow P;
            P.Id = Q.value(0).toLongLong();
            P.IsOral = Q.value(1).toInt();
            P.Title = Q.value(2).toString();
            P.Body = QJsonDocument::fromJson(Q.value(3).toString().toUtf8()).object();
            P.PackageKey = Q.value(4).toString();
            P.Total = Q.value(5).toDouble();
            P.SchoolId = Q.value(6).toLongLong();
            P.Created = Q.value(7).toString();
            return P;
        },
        Out);
}

QList<qint64> TExamStore::PapersOf(qint64 ExamId) const
{
    return FDb.All<qint64>(QStringLiteral("SELECT paper_id FROM exam_papers WHERE exam_id = ? ORDER BY paper_id"),
                           {ExamId}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
}

// Lists the open exams of one scope that the viewer may see, latest start first. IsOral is bound
// twice because 2 also brings in the listening exams, stored as -1; other values match only
// themselves. The window is compared as text and includes both ends.
QList<TExamRow> TExamStore::ListExams(const TExamViewer& Viewer, int Scope, int IsOral, const QString& Now) const
{
    return FDb.All<TExamRow>(
        QStringLiteral("SELECT %1 FROM exams e WHERE e.scope = ? AND (e.is_oral = ? OR (? = 2 AND e.is_oral = -1))"
                       " AND e.start_time <= ? AND e.end_time >= ? AND %2 ORDER BY e.start_time DESC, e.id DESC")
            .arg(QLatin1String(ExamColumns), QLatin1String(VisibleScopes)),
        QVariantList{Scope, IsOral, IsOral, Now, Now} + ScopeValues(Viewer), ReadExam);
}

// Asks only whether the exam has started, not whether it has ended, so an exam that ListExams no
// longer shows still counts as visible.
bool TExamStore::Visible(const TExamViewer& Viewer, qint64 ExamId, const QString& Now) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM exams e WHERE e.id = ? AND e.start_time <= ? AND %1")
                          .arg(QLatin1String(VisibleScopes)),
                      QVariantList{ExamId, Now} + ScopeValues(Viewer));
}

// One started exam that the viewer may see is enough, even if other exams with the same paper are
// still to come.
bool TExamStore::PaperVisible(const TExamViewer& Viewer, qint64 PaperId, const QString& Now) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM exam_papers p JOIN exams e ON e.id = p.exam_id"
                                     " WHERE p.paper_id = ? AND e.start_time <= ? AND %1 LIMIT 1")
                          .arg(QLatin1String(VisibleScopes)),
                      QVariantList{PaperId, Now} + ScopeValues(Viewer));
}

// Counts results of both kinds, 85 and 153.
int TExamStore::AnswerCount(qint64 UserId, qint64 ExamId) const
{
    return FDb.Value(QStringLiteral("SELECT COUNT(*) FROM exam_answers WHERE user_id = ? AND exam_id = ?"),
                     {UserId, ExamId})
        .toInt();
}

bool TExamStore::FindAnswer(qint64 Id, TExamAnswer& Out) const
{
    return FDb.First<TExamAnswer>(
        QStringLiteral("SELECT %1 FROM exam_answers a WHERE a.id = ?").arg(QLatin1String(AnswerColumns)), {Id},
        [](const QSqlQuery& Q) { return ReadAnswer(Q); }, Out);
}

// Several results may name the same file, so the lowest id is taken to give the same answer each
// time. The user is part of the search, which keeps another student's result with that key from
// being returned.
bool TExamStore::FindAnswerByFile(qint64 UserId, const QString& PaperFile, TExamAnswer& Out) const
{
    return FDb.First<TExamAnswer>(QStringLiteral("SELECT %1 FROM exam_answers a WHERE a.paper_file = ? AND a.user_id = ?"
                                                 " ORDER BY a.id LIMIT 1")
                                      .arg(QLatin1String(AnswerColumns)),
                                  {PaperFile, UserId}, [](const QSqlQuery& Q) { return ReadAnswer(Q); }, Out);
}

// Finds the first result this user stored with the given digest. MarkAnswer changes a result's
// content but not its digest, so a marked result is still found by the content it was first stored
// with.
bool TExamStore::FindAnswerByDigest(qint64 UserId, const QString& Digest, TExamAnswer& Out) const
{
    return FDb.First<TExamAnswer>(QStringLiteral("SELECT %1 FROM exam_answers a WHERE a.user_id = ? AND a.digest = ?"
                                                 " ORDER BY a.id LIMIT 1")
                                      .arg(QLatin1String(AnswerColumns)),
                                  {UserId, Digest}, [](const QSqlQuery& Q) { return ReadAnswer(Q); }, Out);
}

// Inserts one result and returns its id, or 0 if the statement failed. It checks nothing itself:
// scores, references and digest must be settled by the caller.
qint64 TExamStore::AddAnswer(const TExamAnswer& A)
{
    // An empty text is stored as one, never as NULL.
    auto T = [](const QString& Text) { return Text.isNull() ? QStringLiteral("") : Text; };
    // A NULL id makes SQLite choose the next one, as the column is the integer primary key; a
    // positive id, as seed rows have, is kept.
    QSqlQuery* Q = FDb.Exec(
        QStringLiteral("INSERT INTO exam_answers(id, kind, user_id, exam_id, paper_id, exam_type, origi_score,"
                       " true_score, machine_score, human_score, score, content, paper_file, md5, digest, package_md5,"
                       " request, created) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {A.Id > 0 ? QVariant(A.Id) : QVariant(), A.Kind, A.UserId, A.ExamId, A.PaperId, T(A.ExamType), A.OrigiScore,
         A.TrueScore, A.MachineScore, A.HumanScore, A.Score, T(A.Content), T(A.PaperFile), T(A.Md5), T(A.Digest),
         T(A.PackageMd5), T(A.Request), T(A.Created)});
    return Q ? Q->lastInsertId().toLongLong() : 0;
}

// Unlike FindAnswerByFile this returns the results of all users that name the file, lowest id
// first.
QList<TExamAnswer> TExamStore::AnswersWithFile(const QString& Key) const
{
    return FDb.All<TExamAnswer>(
        QStringLiteral("SELECT %1 FROM exam_answers a WHERE a.paper_file = ? ORDER BY a.id").arg(QLatin1String(AnswerColumns)),
        {Key}, [](const QSqlQuery& Q) { return ReadAnswer(Q); });
}

// Records the checksum that PackageState compares with the announced one; an empty one sets a
// result that names a file back to "awaited". False means that no row has this id or that the
// update failed.
bool TExamStore::SetPackageMd5(qint64 AnswerId, const QString& Md5)
{
    return FDb.Change(QStringLiteral("UPDATE exam_answers SET package_md5 = ? WHERE id = ?"),
                      {Md5.isNull() ? QStringLiteral("") : Md5, AnswerId}) == 1;
}

// A Uid of 0 stands for all users, which is why it is bound twice: once to switch the filter off
// and once as the filter.
QList<TExamAnswer> TExamStore::Answers(int Kind, qint64 Uid) const
{
    return FDb.All<TExamAnswer>(QStringLiteral("SELECT %1 FROM exam_answers a WHERE a.kind = ? AND (? = 0 OR a.user_id = ?)"
                                               " ORDER BY a.id")
                                    .arg(QLatin1String(AnswerColumns)),
                                {Kind, Uid, Uid}, [](const QSqlQuery& Q) { return ReadAnswer(Q); });
}

// Returns one page of a user's results in a period and sets Total to the number over all pages.
// With IsMax the inner query groups by exam, and SQLite takes b.id from the row that supplied
// MAX(score). The outer query then filters by is_oral, which loses nothing, since all results of
// an exam share that exam's value. The inner query's three values are bound first because its
// placeholders come first in the text.
QList<TResultRow> TExamStore::Results(const TResultQuery& Query, int* Total) const
{
    const QString Kind = QStringLiteral(" JOIN exams e ON e.id = a.exam_id WHERE a.user_id = ? AND a.created >= ? AND a.created <= ?"
                                        " AND (e.is_oral = ? OR (? = 2 AND e.is_oral = -1))");
    const QVariantList Values{Query.UserId, Query.StartTime, Query.EndTime, Query.IsOral, Query.IsOral};
    // Pages count from 1, so page 3 with 20 rows starts at row 40. The cast comes before the
    // multiplication to keep a large page number from overflowing an int.
    const qint64 Offset = qint64(Query.PageNum - 1) * Query.PageSize;
    auto Read = [](const QSqlQuery& Q) {
        // Title and is_oral follow the 18 answer columns; both SELECTs that use this reader must
        // add them in this order.
        TResultRow R;
        R.Answer = ReadAnswer(Q);
        R.Title = Q.value(18).toString();
        R.ExamIsOral = Q.value(19).toInt();
        return R;
    };
    // Without IsMax the database does the paging, and the count uses the same condition and values
    // as the page. The id in the ORDER BY settles equal times, so a row does not move between
    // pages.
    if (!Query.IsMax)
    {
        *Total = FDb.Value(QStringLiteral("SELECT COUNT(*) FROM exam_answers a") + Kind, Values).toInt();
        return FDb.All<TResultRow>(QStringLiteral("SELECT %1, e.title, e.is_oral FROM exam_answers a").arg(QLatin1String(AnswerColumns))
                                       + Kind + QStringLiteral(" ORDER BY a.created DESC, a.id DESC LIMIT ? OFFSET ?"),
                                   Values + QVariantList{Query.PageSize, Offset}, Read);
    }
    // Only each exam's best result (the highest score; of equal ones, one of them): at
    // most one a exam, found in the sheet index alone, then the page's rows read.
    const QList<qint64> Best = FDb.All<qint64>(
        QStringLiteral("SELECT a.id FROM (SELECT b.id AS best_id, MAX(b.score) FROM exam_answers b"
                       " WHERE b.user_id = ? AND b.created >= ? AND b.created <= ? GROUP BY b.exam_id) g"
                       " JOIN exam_answers a ON a.id = g.best_id")
            + Kind + QStringLiteral(" ORDER BY a.created DESC, a.id DESC"),
        QVariantList{Query.UserId, Query.StartTime, Query.EndTime} + Values, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    *Total = static_cast<int>(Best.size());
    // Best holds ids only, already in display order, so the full rows with their long content are
    // read just for the page asked for. A page beyond the end gives no rows, while Total is still
    // set.
    QList<TResultRow> Rows;
    for (qint64 I = Offset; I < Best.size() && I < Offset + Query.PageSize; ++I)
    {
        TResultRow Row;
        if (FDb.First<TResultRow>(QStringLiteral("SELECT %1, e.title, e.is_oral FROM exam_answers a JOIN exams e ON e.id = a.exam_id"
                                                 " WHERE a.id = ?").arg(QLatin1String(AnswerColumns)),
                                  {Best[I]}, Read, Row))
            Rows.append(Row);
    }
    return Rows;
}

// ---- the teacher's exam pages ---------------------------------------------------

QList<TExamRow> TExamStore::ExamsOfClass(qint64 ClassId, int IsOral, int Offset, int Limit) const
{
    // The window is not checked, so exams still to come and exams already over are listed as well,
    // newest created first.
    return FDb.All<TExamRow>(
        QStringLiteral("SELECT %1 FROM exam_classes c JOIN exams e ON e.id = c.exam_id WHERE c.class_id = ?"
                       " AND (e.is_oral = ? OR (? = 2 AND e.is_oral = -1)) ORDER BY e.created DESC, e.id DESC"
                       " LIMIT ? OFFSET ?")
            .arg(QLatin1String(ExamColumns)),
        {ClassId, IsOral, IsOral, Limit, Offset}, ReadExam);
}

bool TExamStore::ExamGivenTo(qint64 ExamId, qint64 ClassId) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM exam_classes WHERE exam_id = ? AND class_id = ?"), {ExamId, ClassId});
}

// Ends an exam by moving its end to Now. ListExams leaves it out once the time has passed Now,
// while Visible, which ignores the end, still accepts it. Whether the caller may stop this exam is
// not checked here.
bool TExamStore::StopExam(qint64 ExamId, const QString& Title, const QString& Now)
{
    // An empty title keeps the stored one. A null title is bound as an empty text because NULL =
    // '' is not true in SQL, so the CASE would go to its ELSE branch and write NULL.
    return FDb.Change(QStringLiteral("UPDATE exams SET end_time = ?, title = CASE WHEN ? = '' THEN title ELSE ? END"
                                     " WHERE id = ?"),
                      {Now, Title.isNull() ? QStringLiteral("") : Title, Title, ExamId})
           == 1;
}

// One row per student of the class, whether or not the student has a result. The best result is
// the one with the highest score, and of equal scores the one with the highest id. The exam id is
// bound before the class because the join stands ahead of the WHERE in the text.
QList<TMemberResult> TExamStore::ClassResults(qint64 ExamId, qint64 ClassId, int Offset, int Limit) const
{
    // Each member's best result is found through the (user, exam) index, one member at
    // a time, so a long history of other results costs nothing.
    return FDb.All<TMemberResult>(
        QStringLiteral("SELECT m.uid, %1 FROM class_members m JOIN accounts u ON u.uid = m.uid AND u.role = 1"
                       " LEFT JOIN exam_answers a ON a.id = (SELECT b.id FROM exam_answers b"
                       "   WHERE b.user_id = m.uid AND b.exam_id = ? ORDER BY b.score DESC, b.id DESC LIMIT 1)"
                       " WHERE m.class_id = ? ORDER BY m.uid LIMIT ? OFFSET ?")
            .arg(QLatin1String(AnswerColumns)),
        {ExamId, ClassId, Limit, Offset},
        [](const QSqlQuery& Q) {
            TMemberResult R;
            R.UserId = Q.value(0).toLongLong();
            // The LEFT JOIN leaves all answer columns NULL for a member without a result. The
            // answer's id is never NULL in a stored row, so it tells the two apart, and without a
            // result Answer keeps its defaults.
            R.Sat = !Q.value(1).isNull();
            if (R.Sat)
                R.Answer = ReadAnswer(Q, 1);
            return R;
        });
}

// A single class has to meet all three conditions: the exam was given to it, the student is in it
// and the teacher teaches it. If the exam went to classes 5 and 6, a teacher of class 5 alone
// cannot read the sheet of a student who is only in class 6.
bool TExamStore::TeacherReadsAnswer(qint64 TeacherUid, const TExamAnswer& Answer) const
{
    return FDb.Exists(
        QStringLiteral("SELECT 1 FROM exam_classes ec JOIN class_members m ON m.class_id = ec.class_id"
                       " JOIN classes c ON c.id = ec.class_id"
                       " WHERE ec.exam_id = ? AND m.uid = ? AND (c.teacher_uid = ?"
                       "   OR EXISTS(SELECT 1 FROM class_teachers t WHERE t.class_id = c.id AND t.uid = ?)) LIMIT 1"),
        {Answer.ExamId, Answer.UserId, TeacherUid, TeacherUid});
}

// Two ways lead to a paper. The first is the store: papers with school_id 0 are open to all
// schools, others to their own. A teacher without a school is bound as -1 and gets the shared ones
// only.
bool TExamStore::TeacherReadsPaper(qint64 TeacherUid, qint64 SchoolId, qint64 PaperId) const
{
    if (FDb.Exists(QStringLiteral("SELECT 1 FROM papers WHERE id = ? AND (school_id = 0 OR school_id = ?)"),
                   {PaperId, SchoolId > 0 ? SchoolId : -1}))
        return true;
    // The second way is an exam given to a class the teacher teaches, whichever school the paper
    // belongs to. The exam's start is not asked for, so the teacher can read the paper beforehand.
    return FDb.Exists(
        QStringLiteral("SELECT 1 FROM exam_papers p JOIN exam_classes ec ON ec.exam_id = p.exam_id"
                       " JOIN classes c ON c.id = ec.class_id WHERE p.paper_id = ? AND (c.teacher_uid = ?"
                       "   OR EXISTS(SELECT 1 FROM class_teachers t WHERE t.class_id = c.id AND t.uid = ?)) LIMIT 1"),
        {PaperId, TeacherUid, TeacherUid});
}

// Writes the marks as given; the caller works out the scores. The kind test keeps listening
// results from being marked, so their ids give false. The machine score, the full marks and the
// digest stay as they were.
bool TExamStore::MarkAnswer(qint64 AnswerId, double HumanScore, double TrueScore, double Score, const QString& Content)
{
    return FDb.Change(QStringLiteral("UPDATE exam_answers SET human_score = ?, true_score = ?, score = ?, content = ?"
                                     " WHERE id = ? AND kind = 85"),
                      {HumanScore, TrueScore, Score, Content.isNull() ? QStringLiteral("") : Content, AnswerId})
           == 1;
}

// Lists papers without reading their bodies, so Body and Created stay at their defaults in these
// rows; FindPaper reads a paper in full. Its column positions differ from FindPaper's for the same
// reason.
QList<TPaperRow> TExamStore::SchoolPapers(qint64 SchoolId, int IsOral, int Offset, int Limit) const
{
    return FDb.All<TPaperRow>(
        QStringLiteral("SELECT id, is_oral, title, package_key, total, school_id FROM papers"
                       " WHERE (school_id = 0 OR school_id = ?) AND (is_oral = ? OR (? = 2 AND is_oral = -1))"
                       " ORDER BY id LIMIT ? OFFSET ?"),
        {SchoolId > 0 ? SchoolId : -1, IsOral, IsOral, Limit, Offset},
        [](const QSqlQuery& Q) {
            TPaperRow P;
            P.Id = Q.value(0).toLongLong();
            P.IsOral = Q.value(1).toInt();
            P.Title = Q.value(2).toString();
            P.PackageKey = Q.value(3).toString();
            P.Total = Q.value(4).toDouble();
            P.SchoolId = Q.value(5).toLongLong();
            return P;
        });
}

// Creates the exams and gives each of them to all the classes, in one transaction. The new ids
// come back in the order of Exams, and an empty list means that nothing was stored. Id, Scope and
// ScopeId of the rows passed in are ignored: SQLite assigns the id, and scope 1 with scope_id 0 is
// written in the SQL.
QList<qint64> TExamStore::AddClassExams(const QList<TExamRow>& Exams, const QList<qint64>& Classes)
{
    QList<qint64> Ids;
    if (!FDb.Begin())
        return Ids;
    for (const TExamRow& E : Exams)
    {
        if (!FDb.Exec(QStringLiteral("INSERT INTO exams(exam_type, is_oral, title, description, scope, scope_id,"
                                     " start_time, end_time, hear_paper_id, is_recommend, creator, created)"
                                     " VALUES(?,?,?,?,1,0,?,?,?,?,?,?)"),
                      {E.ExamType, E.IsOral, E.Title, E.Description, E.StartTime, E.EndTime, E.HearPaperId,
                       E.IsRecommend, E.Creator, E.Created}))
        {
            FDb.Rollback();
            return {};
        }
        // This must be read before the links are inserted, because those inserts move
        // last_insert_rowid on to their own rows.
        const qint64 Id = FDb.Value(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong();
        bool Ok = Id > 0;
        // Once a link has failed, Ok skips the remaining inserts. A paper or class named twice is
        // no failure, thanks to OR IGNORE.
        for (const qint64 Paper : E.Papers)
            Ok = Ok && FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO exam_papers(exam_id, paper_id) VALUES(?, ?)"), {Id, Paper});
        for (const qint64 Class : Classes)
            Ok = Ok && FDb.Exec(QStringLiteral("INSERT OR IGNORE INTO exam_classes(exam_id, class_id) VALUES(?, ?)"), {Id, Class});
        if (!Ok)
        {
            // Undoes the exams of earlier rounds too, so the ids gathered so far no longer exist
            // and an empty list is returned in place of Ids.
            FDb.Rollback();
            return {};
        }
        Ids.append(Id);
    }
    if (!FDb.Commit())
    {
        FDb.Rollback();
        return {};
    }
    return Ids;
}
