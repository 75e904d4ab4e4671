/*
 * Keeps a login history per user and answers teacher queries over a time window from it, the study
 * results, the word scores and the homework state. Activity calls change entries in memory and
 * mark the users dirty; a one-second timer writes them in one transaction, and the study count
 * flushes first so that it reads current rows. Each query turns the request's times into a pair of
 * texts, walks the members of the class and lets SQL add up their figures. Registration creates
 * the table before it adds the observer and the handlers that use it.
 */
#include "TeacherStatistics.h"

#include "Clock.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"
#include "StudyHomework.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <algorithm>

using namespace ServerJson;

namespace
{
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

const QStringList Schema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS login_history(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL,"
                   " started TEXT NOT NULL, last_seen TEXT NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS login_history_user ON login_history(uid, started)"),
};

constexpr qint64 MaxPageSize = 9999;

// Both ends count as inside, since the queries compare with >= and <=. The texts are compared as
// strings in SQL, so they must have the same form as the stored times.
struct TWindow
{
    QString Start;
    QString End;
};

// The request's window, or a refusal when a time is missing or the end lies before the start.
QJsonObject ReadWindow(const QJsonObject& Request, TWindow& Out, QDateTime* Start = nullptr, QDateTime* End = nullptr)
{
    const QDateTime From = StudyTime::Parse(TextOf(Request, Key("startTime")));
    const QDateTime To = StudyTime::Parse(TextOf(Request, Key("endTime")));
    if (!From.isValid() || !To.isValid())
        return Refuse(ecBadRequest, QStringLiteral("查询时间格式错误"));
    if (To < From)
        return Refuse(ecBadRequest, QStringLiteral("结束时间不能早于开始时间"));
    // Written anew from the parsed times and not copied from the request, so the bounds have
    // StudyTime's form whatever spelling the client used.
    Out = {StudyTime::Text(From), StudyTime::Text(To)};
    if (Start)
        *Start = From;
    if (End)
        *End = To;
    // An empty object means the window was accepted and Out is filled; callers return anything
    // else to the client unchanged.
    return {};
}

struct TMember
{
    qint64 Uid = 0;
    QString Login;
    QString Name;
};
} // namespace

// State shared by the activity calls and the queries. It sits behind a pointer, so the const query
// methods can still flush it. The timer is a member, so its callback, which holds a raw pointer to
// this struct, ends with it.
struct TTeacherStatistics::TData
{
    explicit TData(TServerContext& Context) : Db(Context.Database()), Homework(Context.Database()) {}

    QList<TMember> Members(qint64 ClassId) const
    {
        return Db.All<TMember>(QStringLiteral("SELECT a.uid, a.login, COALESCE(a.truename, '') FROM class_members m"
                                              " JOIN accounts a ON a.uid = m.uid WHERE m.class_id = ? ORDER BY a.uid"),
                               {ClassId}, [](const QSqlQuery& Q) {
                                   return TMember{Q.value(0).toLongLong(), Q.value(1).toString(), Q.value(2).toString()};
                               });
    }

    TServerDatabase& Db;
    TStudyHomework Homework;
    struct TOpen
    {
        qint64 Row = 0;
        QString Written;  // the last time written, to the second
        QString Seen;     // the last request, to the second
    };
    QHash<qint64, TOpen> Open;  // the current login's row per user
    // The users whose last request is newer than what their row says. Every logged-in
    // user's requests move its row on each second: written one by one, a class at work
    // is a few hundred commits a second on the thread that answers everybody, and a
    // write-ahead log that keeps growing (its checkpoints sync the file there too). They
    // go out together, once a second, and before anything reads the rows.
    QSet<qint64> Dirty;
    QTimer Flusher;

    // Written follows Seen only when the update succeeded, so after a failure the two still differ
    // and a later Write tries again. Equal values cost no statement.
    void Write(TOpen& O)
    {
        if (O.Written != O.Seen
            && Db.Change(QStringLiteral("UPDATE login_history SET last_seen = ? WHERE id = ?"), {O.Seen, O.Row}) >= 0)
            O.Written = O.Seen;
    }
    void Flush()
    {
        if (Dirty.isEmpty())
            return;
        // One transaction for all; never inside someone else's, which may yet be undone.
        if (Db.InTransaction())
        {
            Flusher.start();
            return;
        }
        // If no transaction could be opened, the updates take effect one by one and there is
        // nothing to commit below.
        const bool Began = Db.Begin();
        for (const qint64 Uid : std::as_const(Dirty))
            if (auto It = Open.find(Uid); It != Open.end())
                Write(*It);
        if (Began && !Db.Commit())
        {
            // Write has already set Written for rows whose update is now undone. Clearing it makes
            // them differ from Seen again, and Dirty stays filled so that the next flush finds
            // them.
            Db.Rollback();
            // Nothing was kept: written again at the next flush.
            for (const qint64 Uid : std::as_const(Dirty))
                if (auto It = Open.find(Uid); It != Open.end())
                    It->Written.clear();
            Flusher.start();
            return;
        }
        Dirty.clear();
    }
};

TTeacherStatistics::TTeacherStatistics(TServerContext& Context) : d(std::make_unique<TData>(Context))
{
    // Single shot, so an idle server has no timer running. Active starts it for the first pending
    // user, and a flush that could not write starts it again.
    d->Flusher.setSingleShot(true);
    d->Flusher.setInterval(1000);
    QObject::connect(&d->Flusher, &QTimer::timeout, [Data = d.get()] { Data->Flush(); });
}

TTeacherStatistics::~TTeacherStatistics()
{
    // Writes the requests still waiting for the timer. The database must therefore outlive this
    // object.
    d->Flush();
}

// Opens a row on a login or on the first request seen of a user in this run; otherwise it only
// moves Seen in memory and leaves the writing to Flush.
void TTeacherStatistics::Active(qint64 Uid, bool Login)
{
    if (Uid <= 0)
        return;
    const QString Now = StudyTime::Now();
    auto It = d->Open.find(Uid);
    // A request on a session older than this run (the server restarted) starts a row too.
    if (Login || It == d->Open.end())
    {
        // The login before this one keeps its last request.
        if (It != d->Open.end())
            d->Write(*It);
        // On failure the entry in Open stays as it was: a user with an earlier row goes on
        // extending that one, and a user without one gets another try at the next request.
        if (!d->Db.Exec(QStringLiteral("INSERT INTO login_history(uid, started, last_seen) VALUES(?, ?, ?)"),
                        {Uid, Now, Now}))
            return;
        const qint64 Row = d->Db.Value(QStringLiteral("SELECT last_insert_rowid()"), {}).toLongLong();
        // Replaces the user's old entry. If the user is still in Dirty, the flush finds Written
        // equal to Seen and skips the row.
        d->Open.insert(Uid, TData::TOpen{Row, Now, Now});
        return;
    }
    // Times are kept to the second.
    if (It->Seen == Now)
        return;
    It->Seen = Now;
    d->Dirty.insert(Uid);
    // A running timer is not restarted: under a steady stream of requests each restart would put
    // the write off by another second, and it might never happen.
    if (!d->Flusher.isActive())
        d->Flusher.start();
}

QJsonObject TTeacherStatistics::QueryStudyCount(const TCaller& Caller, const QJsonObject& Request) const
{
    Q_UNUSED(Caller)
    // The time logged in counts every request up to now.
    d->Flush();
    TWindow W;
    if (QJsonObject Refusal = ReadWindow(Request, W); !Refusal.isEmpty())
        return Refusal;
    const QDateTime Now = TClock::Now();
    const QList<TMember> Members = d->Members(Int64Of(Request, Key("classesId")));
    // Pages count from 1, and a missing or smaller number gives the first. Page 3 of size 20
    // covers the indexes 40 to 59. A page past the end has no items, but total still gives the
    // class size. With both limits the product below stays near 10^10 at most, well inside qint64.
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, Key("pageNum")), 1, 1000000);
    qint64 Size = Int64Of(Request, Key("pageSize"));
    Size = Size <= 0 ? MaxPageSize : std::min(Size, MaxPageSize);
    QJsonArray Items;
    const qint64 From = (Num - 1) * Size;
    for (qint64 i = From; i < Members.size() && i < From + Size; ++i)
    {
        const TMember& M = Members.at(qsizetype(i));
        // The part of each login inside the window.
        const qint64 Seconds =
            d->Db
                .Value(QStringLiteral("SELECT COALESCE(SUM(MAX(0, CAST(strftime('%s', MIN(last_seen, ?)) AS INTEGER)"
                                      " - CAST(strftime('%s', MAX(started, ?)) AS INTEGER))), 0) FROM login_history"
                                      " WHERE uid = ? AND started <= ? AND last_seen >= ?"),
                       {W.End, W.Start, M.Uid, W.End, W.Start})
                .toLongLong();
        double Avg = 0;
        int Count = 0;
        if (QSqlQuery* Q = d->Db.Exec(QStringLiteral("SELECT COUNT(*), COALESCE(AVG(score), 0) FROM study_results"
                                                     " WHERE uid = ? AND created >= ? AND created <= ?"),
                                      {M.Uid, W.Start, W.End});
            Q && Q->next())
        {
            Count = Q->value(0).toInt();
            Avg = Q->value(1).toDouble();
            Q->finish();
        }
        // Homework finished inside the window, by the homework rule.
        int Finished = 0;
        // The homework is asked for as of now, not as of the window; the window tests only the
        // finish time. Homework given before the window but finished inside it therefore counts.
        for (const TAssignment& A : d->Homework.OfStudent(M.Uid, TAssignmentWindow::Started, Now))
        {
            const THomeworkState S = d->Homework.State(A, M.Uid);
            if (S.Finished && S.FinishTime >= W.Start && S.FinishTime <= W.End)
                ++Finished;
        }
        Items.append(QJsonObject{{Key("studentId"), double(M.Uid)},
                                 {Key("recognizeCode"), M.Login},
                                 {Key("trueName"), M.Name},
                                 {Key("totalTime"), double(Seconds)},
                                 {Key("avgScore"), TStudyHomework::Halves(Avg)},
                                 {Key("totalLesson"), Count},
                                 {Key("totalAssign"), Finished}});
    }
    QJsonObject R = Ok();
    R.insert(Key("total"), int(Members.size()));
    R.insert(Key("items"), Items);
    return R;
}

// Groups each member's results by book, unit and lesson, so a member without results gives no row.
// Nothing is paged, and total counts rows, not members.
QJsonObject TTeacherStatistics::QueryStudyDetail(const TCaller& Caller, const QJsonObject& Request) const
{
    Q_UNUSED(Caller)
    TWindow W;
    // The parsed times are needed beside the texts because the limit is counted in calendar
    // months. A start on 15 March at any hour allows an end up to 23:59:59 on 15 April.
    QDateTime Start, End;
    if (QJsonObject Refusal = ReadWindow(Request, W, &Start, &End); !Refusal.isEmpty())
        return Refusal;
    // The page asks for at most a month from the start day (to the end of that day).
    if (End > QDateTime(Start.date().addMonths(1), QTime(23, 59, 59)))
        return Refuse(ecBadRequest, QStringLiteral("详细统计信息每次只能查询起始日期后一个月内的数据"));
    QJsonArray Items;
    for (const TMember& M : d->Members(Int64Of(Request, Key("classesId"))))
    {
        // The left joins keep results whose book, unit or lesson has no catalogue row; their
        // titles come out empty. The ids in the sort settle ties between equal order values, so
        // the rows of one book or unit stay together.
        QSqlQuery* Q = d->Db.Exec(
            QStringLiteral("SELECT r.book_id, r.unit_id, r.lesson_id, COUNT(*), AVG(r.score), MAX(r.score),"
                           " COALESCE(b.title, ''), COALESCE(u.title, ''), COALESCE(l.title, '')"
                           " FROM study_results r LEFT JOIN books b ON b.id = r.book_id"
                           " LEFT JOIN units u ON u.id = r.unit_id LEFT JOIN lessons l ON l.id = r.lesson_id"
                           " WHERE r.uid = ? AND r.created >= ? AND r.created <= ?"
                           " GROUP BY r.book_id, r.unit_id, r.lesson_id"
                           " ORDER BY b.order_id, r.book_id, u.order_id, r.unit_id, l.order_id, r.lesson_id"),
            {M.Uid, W.Start, W.End});
        // A failure for one member refuses the whole answer, so a list with a gap is not taken for
        // a complete one.
        if (!Q)
            return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
        while (Q->next())
            Items.append(QJsonObject{{Key("studentId"), double(M.Uid)},
                                     {Key("truename"), M.Name},
                                     {Key("bookid"), double(Q->value(0).toLongLong())},
                                     {Key("bookname"), Q->value(6).toString()},
                                     {Key("unitid"), double(Q->value(1).toLongLong())},
                                     {Key("unitname"), Q->value(7).toString()},
                                     {Key("lessonid"), double(Q->value(2).toLongLong())},
                                     {Key("lessonname"), Q->value(8).toString()},
                                     {Key("howmuch"), Q->value(3).toInt()},
                                     {Key("avgscore"), TStudyHomework::Halves(Q->value(4).toDouble())},
                                     {Key("maxscore"), Q->value(5).toDouble()}});
    }
    QJsonObject R = Ok();
    R.insert(Key("total"), int(Items.size()));
    R.insert(Key("items"), Items);
    return R;
}

// Checks the type, the window and the ids before any score is read, then gives one row per member,
// also to those without results. The ids are tested against the caller's books here; the right to
// the class has to be settled by the code that calls this.
QJsonObject QueryCourseScores(TServerContext& Context, const TCaller& Caller, const QJsonObject& Request)
{
    const TServerDatabase& Db = Context.Database();
    const QString Type = TextOf(Request, Key("queryType"));
    // The column the ids name, and how an id is found among the caller's own books.
    QString Column, Owned;
    if (Type == QLatin1String("book"))
    {
        Column = QStringLiteral("book_id");
        Owned = QStringLiteral("SELECT 1 FROM user_books WHERE uid = ? AND book_id = ?");
    }
    else if (Type == QLatin1String("unit"))
    {
        Column = QStringLiteral("unit_id");
        Owned = QStringLiteral("SELECT 1 FROM units u JOIN user_books b ON b.book_id = u.book_id WHERE b.uid = ? AND u.id = ?");
    }
    else if (Type == QLatin1String("lesson"))
    {
        Column = QStringLiteral("id");
        Owned = QStringLiteral("SELECT 1 FROM lessons l JOIN user_books b ON b.book_id = l.book_id WHERE b.uid = ? AND l.id = ?");
    }
    else
        return Refuse(ecBadRequest, QStringLiteral("queryType 应为 book、unit 或 lesson"));
    TWindow W;
    if (QJsonObject Refusal = ReadWindow(Request, W); !Refusal.isEmpty())
        return Refusal;
    // Missing, zero or negative ids are dropped and repeated ones kept once, so 7, 7, 0, 9 becomes
    // 7, 9. The limits below apply to what is left, which also caps the values bound in one
    // statement.
    QList<qint64> Ids;
    for (const QJsonValue& V : Request.value(Key("ids")).toArray())
        if (const qint64 Id = Int64Of(V.toObject(), Key("id")); Id > 0 && !Ids.contains(Id))
            Ids << Id;
    if (Ids.isEmpty() || Ids.size() > 2000)
        return Refuse(ecBadRequest, QStringLiteral("请选择课程"));
    for (const qint64 Id : Ids)
        if (!Db.Exists(Owned, {Caller.User.Uid, Id}))
            return Refuse(ecForbidden, QStringLiteral("只能查询自己的课本"));
    // The bound list of ids; the column is one of the three fixed names above.
    QString Marks;
    QVariantList IdValues;
    for (const qint64 Id : Ids)
    {
        Marks += Marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        IdValues << Id;
    }
    // A lesson is id in its own table but lesson_id in the results; the book and unit columns have
    // one name in both. Chosen lessons have no word column, so they never report words.
    const QString ResultColumn = Type == QLatin1String("lesson") ? QStringLiteral("lesson_id") : Column;
    const QString WordColumn = Type == QLatin1String("lesson") ? QString() : Column;
    const int TotalLessons =
        Db.Value(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE %1 IN (%2)").arg(Column, Marks), IdValues).toInt();
    // A word book (or word units) has no lessons: its progress is the words passed.
    const int TotalWords = TotalLessons == 0 && !WordColumn.isEmpty()
        ? Db.Value(QStringLiteral("SELECT COUNT(*) FROM words WHERE %1 IN (%2)").arg(WordColumn, Marks), IdValues).toInt()
        : 0;
    QJsonArray Items;
    const QList<TMember> Members =
        Db.All<TMember>(QStringLiteral("SELECT a.uid, a.login, COALESCE(a.truename, '') FROM class_members m"
                                       " JOIN accounts a ON a.uid = m.uid WHERE m.class_id = ? ORDER BY a.uid"),
                        {Int64Of(Request, Key("classesId"))}, [](const QSqlQuery& Q) {
                            return TMember{Q.value(0).toLongLong(), Q.value(1).toString(), Q.value(2).toString()};
                        });
    for (const TMember& M : Members)
    {
        // Binding goes by position: the user and the window first, then the ids, as in both
        // statements that use this list.
        QVariantList Values{M.Uid, W.Start, W.End};
        Values += IdValues;
        int Tries = 0, Done = 0;
        double Avg = 0, Max = 0;
        QString Last;
        // COUNT(*) takes every attempt, the CASE only different lessons. Two results on lesson 4
        // and one on lesson 5 give Tries 3 and Done 2; a result with lesson_id 0 adds to Tries but
        // not to Done.
        if (QSqlQuery* Q = Db.Exec(QStringLiteral("SELECT COUNT(*), COALESCE(AVG(score), 0), COALESCE(MAX(score), 0),"
                                                  " COALESCE(MAX(created), ''), COUNT(DISTINCT CASE WHEN lesson_id > 0"
                                                  " THEN lesson_id END) FROM study_results WHERE uid = ? AND created >= ?"
                                                  " AND created <= ? AND %1 IN (%2)")
                                       .arg(ResultColumn, Marks),
                                   Values);
            Q && Q->next())
        {
            Tries = Q->value(0).toInt();
            Avg = Q->value(1).toDouble();
            Max = Q->value(2).toDouble();
            Last = Q->value(3).toString();
            Done = Q->value(4).toInt();
            Q->finish();
        }
        QString Words;
        if (TotalWords > 0)
        {
            // A word counts once if any of its scores in the window reaches 60, so 55 and then 70
            // make it passed. With 12 passed of 40 the text is 12/40; it stays empty where lessons
            // exist.
            const int Passed =
                Db.Value(QStringLiteral("SELECT COUNT(DISTINCT s.words_id) FROM word_scores s JOIN words w ON w.id = s.words_id"
                                        " WHERE s.uid = ? AND s.created >= ? AND s.created <= ? AND s.score >= 60"
                                        " AND w.%1 IN (%2)")
                             .arg(WordColumn, Marks),
                         Values)
                    .toInt();
            Words = QStringLiteral("%1/%2").arg(Passed).arg(TotalWords);
        }
        // Here howmuch carries the different lessons done and total the attempts, while total in
        // the outer object is the number of members.
        Items.append(QJsonObject{{Key("studentId"), double(M.Uid)},
                                 {Key("avgScore"), TStudyHomework::Halves(Avg)},
                                 {Key("maxScore"), Max},
                                 {Key("howmuch"), Done},
                                 {Key("total"), Tries},
                                 {Key("lastTime"), Last},
                                 {Key("finishWords"), Words},
                                 {Key("voice"), QString()}});
    }
    QJsonObject R = Ok();
    R.insert(Key("total"), int(Members.size()));
    R.insert(Key("totalLessons"), TotalLessons);
    R.insert(Key("items"), Items);
    return R;
}

namespace
{
// logins.json of a seed folder: a deterministic login history per demo student over the
// last days, ids from "firstId"; rows already there are kept.
bool SeedLogins(TServerDatabase& Db, const QString& Folder, QString* Error)
{
    QFile F(QDir(Folder).filePath(QStringLiteral("logins.json")));
    if (!F.exists())
        return true;
    QJsonParseError Parse{};
    // A file that cannot be opened leaves an empty object and no parse error; the test of firstId
    // below then refuses it.
    const QJsonObject Seed = F.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(F.readAll(), &Parse).object() : QJsonObject();
    const qint64 FirstId = Int64Of(Seed, Key("firstId"));
    const int Days = int(Int64Of(Seed, Key("days")));
    if (Parse.error != QJsonParseError::NoError || FirstId <= 0 || Days <= 0 || Days > 3660)
    {
        *Error = QStringLiteral("%1: not a login seed (firstId, days)").arg(F.fileName());
        return false;
    }
    const QJsonArray Students = Seed.value(Key("students")).toArray();
    if (!Db.Begin())
    {
        *Error = Db.LastError();
        return false;
    }
    const QDate Today = TClock::Today();
    for (qsizetype s = 0; s < Students.size(); ++s)
    {
        const QJsonObject St = Students.at(s).toObject();
        const qint64 Uid = Int64Of(St, Key("uid"));
        // At least 1, because it divides below. With gap 3 and offset 1 the days 2, 5, 8 and so on
        // are left out; with gap 1 every day is.
        const int Gap = std::max(1, int(Int64Of(St, Key("gap"))));
        const int Offset = int(Int64Of(St, Key("offset")));
        const int Minutes = int(Int64Of(St, Key("minutes")));
        for (int Day = 1; Day <= Days; ++Day)
        {
            if ((Day + Offset) % Gap == 0)
                continue;
            // Offset also moves the start, in minutes after 19:00. The length varies by day: with
            // 25 minutes, day 7 adds 21 % 20 = 1 and lasts 26.
            const QDateTime Start(Today.addDays(-Day), QTime(19, 0).addSecs(60 * Offset));
            const QDateTime End = Start.addSecs(60 * (Minutes + (3 * Day) % 20));
            // Ids follow from the student's position and the day: with firstId 1000 and 30 days
            // the first student has 1001 to 1030, the second 1031 to 1060. A repeated seed meets
            // its own ids and keeps those rows with their first dates. Reordering the students or
            // changing days would shift the ids to other logins.
            if (!Db.Exec(QStringLiteral("INSERT OR IGNORE INTO login_history(id, uid, started, last_seen) VALUES(?, ?, ?, ?)"),
                         {FirstId + s * Days + Day, Uid, StudyTime::Text(Start), StudyTime::Text(End)}))
            {
                *Error = Db.LastStatementError();
                Db.Rollback();
                return false;
            }
        }
    }
    if (!Db.Commit())
    {
        *Error = Db.LastError();
        return false;
    }
    return true;
}
} // namespace

// If the table cannot be created, the failure goes to the context and neither routes nor observer
// are added, as they would have no table to work on.
void RegisterTeacherStatistics(TRequestRouter& Router, TServerContext& Context)
{
    QString Error;
    if (!Context.Database().Run(Schema, &Error))
    {
        Context.Fail(QStringLiteral("teacher statistics tables: %1").arg(Error));
        return;
    }
    // The observer and both handlers share this object and keep it alive. It refers to the
    // context's database, which must live longer.
    auto M = std::make_shared<TTeacherStatistics>(Context);
    TServerDatabase* Db = &Context.Database();
    Context.AddSeed(QStringLiteral("teacher"), [Db](const QString& Folder, QString* Why) { return SeedLogins(*Db, Folder, Why); });
    Router.AddActivity([M](qint64 Uid, bool Login) { M->Active(Uid, Login); });
    using R = TRequestRule;
    // The rules read the class from classesId, the same key the handlers use, so the class that is
    // checked is the class that is queried.
    const QString NotOwn = QStringLiteral("只能查看自己班级的统计");
    // "total" and "items": one row per member of the class.
    Router.Add(1057, QStringLiteral("QueryStudyCount"),
               R::Teacher().OwnClass(Key("classesId"), Right::Teaches).RefusedWith(NotOwn),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryStudyCount(C, Q); });
    // "items": one row per member and lesson or word unit studied in the window.
    Router.Add(1157, QStringLiteral("QueryStudyDetail"),
               R::Teacher().OwnClass(Key("classesId"), Right::Teaches).RefusedWith(NotOwn),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryStudyDetail(C, Q); });
}
