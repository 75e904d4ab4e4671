/*
 * Answers the requests of the personal centre: classmates, pronunciation diagnosis, shared
 * recordings, monthly counts, honour levels and study groups. RegisterCenterRequests creates the
 * tables, registers the seed and binds each request number to a method of one shared
 * TCenterRequests. The router's rule is applied before a handler runs, and the handlers then take
 * the user from the session's caller rather than from the request. Most methods run one bound
 * statement and turn its rows into "items" through WithItems. Times are handled as texts and
 * compared as such, both here and in the SQL.
 */
#include "CenterRequests.h"

#include "AccountStore.h"
#include "CardFigures.h"
#include "CenterPhonemes.h"
#include "ClassStore.h"
#include "ContestStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"
#include "TeacherGroupStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace ServerJson;

namespace
{
// Reads the name as Latin-1, so it suits the plain ASCII keys of the protocol; Chinese texts go
// through QStringLiteral instead.
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// This module's own refusals.
enum : int
{
    // All three come from ApplyJoinClass, so the client can tell why a group took no request.
    ecNotAGroup = 2701,
    ecAlreadyMember = 2702,
    ecOtherSchool = 2703,
};

// The client asks in pages of 20 (search lists) or for everything (9999).
constexpr qint64 MaxPageSize = 9999;
// A time line of more months than this is not a year view any more.
constexpr int MaxMonths = 240;
// Counted in QString's 16-bit units after trimming; it limits the search text of QueryGroupInfo.
constexpr int MaxGroupName = 50;

// The LIMIT and OFFSET of a statement, in rows.
struct TPage
{
    int Offset = 0;
    int Size = 20;
};

// Turns the client's page, counted from 1, into an offset: pageNum 3 with pageSize 20 gives offset
// 40. Values out of range are clamped, not refused, so zero or a negative number becomes 1. The
// product is reckoned in 64 bits and capped at 1000000000 because the largest allowed page and
// size would overflow an int.
TPage PageOf(const QJsonObject& Request)
{
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, Key("pageNum")), 1, 1000000);
    const qint64 Size = std::clamp<qint64>(Int64Of(Request, Key("pageSize")), 1, MaxPageSize);
    return {static_cast<int>(std::min<qint64>((Num - 1) * Size, 1000000000)), static_cast<int>(Size)};
}

// A bound of a range: "yyyy-MM-dd HH:mm:ss", or a day alone (its first or last second).
QString TimeOf(const QJsonObject& Request, const char* Name, bool End)
{
    // An empty result means the text was neither form, and the callers refuse the request on it.
    // The full form is tried first; a day alone such as "2024-03-05" becomes 00:00:00 for a start
    // and 23:59:59 for an end, so that the whole day is inside the range.
    const QString Text = TextOf(Request, Key(Name)).trimmed();
    QDateTime At = StudyTime::Parse(Text);
    if (!At.isValid())
    {
        const QDate Day = QDate::fromString(Text, QStringLiteral("yyyy-MM-dd"));
        if (!Day.isValid())
            return {};
        At = QDateTime(Day, End ? QTime(23, 59, 59) : QTime(0, 0));
    }
    // Written back through StudyTime so that both bounds have one format, whatever form the client
    // sent; the statements compare them with "created" as text.
    return StudyTime::Text(At);
}

QJsonObject RangeRefusal()
{
    return Refuse(ecBadRequest, QStringLiteral("startTime, endTime: yyyy-MM-dd HH:mm:ss"));
}

// The common answer of the list requests. Returning the object lets a caller put more beside the
// items, as QueryDiagnosis does with "score" and QueryContestGoodVoice with "raceRank". An empty
// list is still a successful answer.
QJsonObject WithItems(const QJsonArray& Items)
{
    QJsonObject R = Ok();
    R.insert(Key("items"), Items);
    return R;
}

// A JSON number is carried as a double, which holds whole numbers exactly up to 2^53; ids must
// stay below that.
QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

// A score as the lists show it: one decimal.
double Tenths(double Value)
{
    // Halves go away from zero: 86.25 becomes 862.5, then 863, then 86.3.
    return std::round(Value * 10.0) / 10.0;
}

// Holds no state between requests besides its stores: the lists are read afresh from the database
// each time. The query methods are const; CreateTables, Seed and ApplyJoinClass are the ones that
// write.
class TCenterRequests
{
public:
    explicit TCenterRequests(TServerContext& Context)
        : FDb(Context.Database()), FAccounts(Context.Accounts()), FClasses(Context.Classes()),
          FContests(Context.Database()), FGroups(Context.Database())
    {
    }

    // Must succeed before Seed or QueryHonorLevels touches honour_levels.
    bool CreateTables(QString* Error);
    // Error must point to a string, since it is written through without a check when a row or file
    // is refused.
    bool Seed(const QString& Folder, QString* Error);

    QJsonObject QueryClassmates(const QJsonObject& Request) const;
    QJsonObject QueryDiagnosis(const TCaller& Caller) const;
    QJsonObject QueryStudyGoodVoice(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject QueryContestGoodVoice(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject QueryTimeAxis(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject QueryHonorLevels() const;
    QJsonObject QueryGroupInfo(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject ApplyJoinClass(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject QueryJoinedGroup(const TCaller& Caller) const;

private:
    // The references belong to the server context, which must outlive this object. The contest and
    // group stores are the module's own, built over the same database.
    TServerDatabase& FDb;
    TAccountStore& FAccounts;
    TClassStore& FClasses;
    TContestStore FContests;
    TTeacherGroupStore FGroups;
};

bool TCenterRequests::CreateTables(QString* Error)
{
    // IF NOT EXISTS lets this run at every start without touching the levels already stored. It
    // also means that a column added here does not reach a table that already exists.
    return FDb.Run({QStringLiteral("CREATE TABLE IF NOT EXISTS honour_levels(id INTEGER PRIMARY KEY,"
                                   " order_id INTEGER NOT NULL, level TEXT NOT NULL, level_name TEXT NOT NULL,"
                                   " level_pic TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '',"
                                   " min_points INTEGER NOT NULL, max_points INTEGER NOT NULL,"
                                   " e_money INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 1)")},
                   Error);
}

bool TCenterRequests::Seed(const QString& Folder, QString* Error)
{
    const QDir Dir(Folder);
    // Files are taken in name order, which matters when two of them give the same id: the first
    // one read is kept.
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        QFile F(Dir.filePath(Name));
        if (!F.open(QIODevice::ReadOnly))
        {
            *Error = QStringLiteral("cannot read the seed %1").arg(F.fileName());
            return false;
        }
        // A file that is not JSON, or has no "levels" array, gives an empty array here and so adds
        // nothing without an error.
        const QJsonArray Rows = QJsonDocument::fromJson(F.readAll()).object().value(Key("levels")).toArray();
        for (const QJsonValue& V : Rows)
        {
            const QJsonObject O = V.toObject();
            const qint64 Id = Int64Of(O, Key("id"));
            const qint64 Min = Int64Of(O, Key("min"));
            const qint64 Max = Int64Of(O, Key("max"));
            const QString Level = TextOf(O, Key("level"));
            // Checked before the insert because OR IGNORE would drop some bad rows silently. A
            // level of a single point value (min equal to max) is allowed; a negative min is not.
            if (Id <= 0 || Level.isEmpty() || Min < 0 || Max < Min)
            {
                *Error = QStringLiteral("%1: honour level %2 needs an id, a level and min <= max").arg(Name).arg(Id);
                return false;
            }
            // A row whose id is already stored is left as it is, so seeding again is harmless, but
            // an edited seed does not change an existing level. Only a negative result counts as a
            // failure; an ignored row passes.
            if (FDb.Change(QStringLiteral("INSERT OR IGNORE INTO honour_levels(id, order_id, level, level_name, level_pic,"
                                          " description, min_points, max_points, e_money, status)"
                                          " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {Id, Int64Of(O, Key("orderId")), Level, TextOf(O, Key("levelName")), TextOf(O, Key("levelPic")),
                            TextOf(O, Key("description")), Min, Max, Int64Of(O, Key("eMoney")),
                            O.contains(Key("status")) ? Int64Of(O, Key("status")) : 1})
                < 0)
            {
                *Error = FDb.LastStatementError();
                return false;
            }
            // The user cards keep the levels they read: they read them again.
            FDb.Changed(QStringLiteral("honour_levels"));
        }
    }
    return true;
}

QJsonObject TCenterRequests::QueryClassmates(const QJsonObject& Request) const
{
    // The router let the class through for its teacher or a member; groups have no
    // classmates page.
    TClassInfo Class;
    // The one refusal covers an unknown id, a study group (type 2) and a class whose status is not
    // 1, so the client sees no difference between them.
    if (!FClasses.FindClass(Int64Of(Request, Key("classesId")), Class) || Class.ClassType != 1 || Class.Status != 1)
        return Refuse(ecNotFound, QStringLiteral("班级不存在"));
    const TPage Page = PageOf(Request);
    struct TMember
    {
        qint64 Uid = 0;
        QString Truename, Nickname, Avatar, Signature;
        double Points = 0;
    };
    // Ordered by uid so that the pages neither overlap nor skip while the roster stays the same.
    const QList<TMember> Members = FDb.All<TMember>(
        QStringLiteral("SELECT a.uid, a.truename, a.nickname, a.avatar, a.signature, a.stats"
                       " FROM class_members m JOIN accounts a ON a.uid = m.uid"
                       " WHERE m.class_id = ? ORDER BY a.uid LIMIT ? OFFSET ?"),
        {Class.Id, Page.Size, Page.Offset}, [](const QSqlQuery& Q) {
            // The points live inside the JSON text of the account's stats. Empty or unreadable
            // stats give an empty object, and so 0 points.
            const QJsonObject Stats = QJsonDocument::fromJson(Q.value(5).toString().toUtf8()).object();
            return TMember{Q.value(0).toLongLong(), Q.value(1).toString(), Q.value(2).toString(), Q.value(3).toString(),
                           Q.value(4).toString(), Stats.value(Key("totalPoint")).toDouble(0)};
        });
    // Medals and level as the user card reckons them; the level is the name of its badge
    // picture ("lv2" for png/center/lv2.png).
    const THonourLevels Levels(FDb);
    // The levels are loaded once for the page and looked up per member, while the medals are asked
    // for member by member; a large pageSize therefore costs as many MedalsOf calls as there are
    // members.
    QJsonArray Items;
    for (const TMember& M : Members)
    {
        const THonourLevel Level = Levels.Of(M.Points);
        Items.append(QJsonObject{{Key("studentId"), IdValue(M.Uid)},
                                 {Key("truename"), M.Truename},
                                 {Key("nickname"), M.Nickname},
                                 {Key("avatar"), M.Avatar},
                                 {Key("signature"), M.Signature},
                                 {Key("goldMedalCount"), MedalsOf(FDb, M.Uid).Gold},
                                 {Key("levelName"), Level.Name},
                                 {Key("userLevel"), Level.Level}});
    }
    return WithItems(Items);
}

// Reads all of the caller's study results and contest attempts in one pass each, summing the
// scores for the averages and the phonemes for the items. No paging or date range applies, so the
// work grows with the user's history.
QJsonObject TCenterRequests::QueryDiagnosis(const TCaller& Caller) const
{
    const qint64 Uid = Caller.User.Uid;
    QHash<QString, TPhonemeTotal> Totals;
    double Sum = 0, Accuracy = 0, Fluent = 0, Integrity = 0;
    int Count = 0;
    // Every stored result counts towards the averages; only those whose engine result
    // holds phonemes are read through.
    auto Read = [&](const QString& Sql) {
        // Both statements must give the same five columns in this order: content, score, accuracy,
        // fluent, integrity. A statement that cannot run adds nothing, and the answer is built
        // from the rest.
        if (QSqlQuery* Q = FDb.Exec(Sql, {Uid}))
            while (Q->next())
            {
                Sum += Q->value(1).toDouble();
                Accuracy += Q->value(2).toDouble();
                Fluent += Q->value(3).toDouble();
                Integrity += Q->value(4).toDouble();
                ++Count;
                const QString Content = Q->value(0).toString();
                // A cheap test that spares a JSON parse for results without phonemes. "phone" is
                // also the beginning of "phonemes" and "phonetic", so it lets through all the
                // shapes AddPhonemes knows.
                if (Content.contains(QLatin1String("phone")))
                    AddPhonemes(Content, Totals);
            }
    };
    Read(QStringLiteral("SELECT content, score, COALESCE(accuracy, 0), COALESCE(fluent, 0), COALESCE(integrity, 0)"
                        " FROM study_results WHERE uid = ?"));
    Read(QStringLiteral("SELECT content, score, accuracy, fluent, integrity FROM contest_attempts WHERE uid = ?"));
    QStringList Codes = Totals.keys();
    // A QHash has no fixed order; sorting gives the client the same sequence of codes each time.
    Codes.sort();
    QJsonArray Items;
    for (const QString& Code : Codes)
        Items.append(QJsonObject{{Key("uid"), IdValue(Uid)},
                                 {Key("aiSpeech"), Code},
                                 {Key("areaId"), IdValue(Caller.User.AreaId)},
                                 {Key("totalScore"), Tenths(Totals[Code].TotalScore)},
                                 {Key("totalNum"), Totals[Code].TotalNum}});
    // With no results the divisor is 1 and every average is 0 instead of a division by zero. Study
    // results and contest attempts weigh alike: one of each, scored 80 and 91, give 85.5.
    const double N = std::max(Count, 1);
    // "score" is a JSON text of its own, as the client reads it.
    const QJsonObject Averages{{Key("score"), Tenths(Sum / N)},
                               {Key("accuracy"), static_cast<int>(std::lround(Accuracy / N))},
                               {Key("fluent"), static_cast<int>(std::lround(Fluent / N))},
                               {Key("integrity"), static_cast<int>(std::lround(Integrity / N))}};
    QJsonObject R = WithItems(Items);
    R.insert(Key("score"), QString::fromUtf8(QJsonDocument(Averages).toJson(QJsonDocument::Compact)));
    return R;
}

QJsonObject TCenterRequests::QueryStudyGoodVoice(const TCaller& Caller, const QJsonObject& Request) const
{
    // A day alone is enough for either bound, and both are required. An end before the start is
    // not refused here: it simply matches no row.
    const QString Start = TimeOf(Request, "startTime", false), End = TimeOf(Request, "endTime", true);
    if (Start.isEmpty() || End.isEmpty())
        return RangeRefusal();
    const TPage Page = PageOf(Request);
    QJsonArray Items;
    // The left joins keep a recording whose book, unit or lesson is no longer in the catalogue;
    // its name is then empty. The id breaks ties between results of the same second, which keeps
    // the paging steady.
    if (QSqlQuery* Q = FDb.Exec(QStringLiteral("SELECT r.book_id, COALESCE(b.title, ''), r.unit_id, COALESCE(u.title, ''),"
                                               " r.lesson_id, COALESCE(l.title, ''), r.score, r.created, r.voice_key"
                                               " FROM study_results r LEFT JOIN books b ON b.id = r.book_id"
                                               " LEFT JOIN units u ON u.id = r.unit_id"
                                               " LEFT JOIN lessons l ON l.id = r.lesson_id"
                                               " WHERE r.uid = ? AND r.voice_key IS NOT NULL AND r.voice_key <> ''"
                                               " AND r.created >= ? AND r.created <= ?"
                                               " ORDER BY r.created DESC, r.id DESC LIMIT ? OFFSET ?"),
                                {Caller.User.Uid, Start, End, Page.Size, Page.Offset}))
        while (Q->next())
            Items.append(QJsonObject{{Key("bookId"), IdValue(Q->value(0).toLongLong())},
                                     {Key("bookName"), Q->value(1).toString()},
                                     {Key("unitId"), IdValue(Q->value(2).toLongLong())},
                                     {Key("unitName"), Q->value(3).toString()},
                                     {Key("lessonId"), IdValue(Q->value(4).toLongLong())},
                                     {Key("lessonName"), Q->value(5).toString()},
                                     {Key("score"), Tenths(Q->value(6).toDouble())},
                                     {Key("created"), Q->value(7).toString()},
                                     {Key("uid"), IdValue(Caller.User.Uid)},
                                     {Key("voice"), Q->value(8).toString()}});
    return WithItems(Items);
}

QJsonObject TCenterRequests::QueryContestGoodVoice(const TCaller& Caller, const QJsonObject& Request) const
{
    const QString Start = TimeOf(Request, "startTime", false), End = TimeOf(Request, "endTime", true);
    if (Start.isEmpty() || End.isEmpty())
        return RangeRefusal();
    const qint64 Uid = Caller.User.Uid;
    const TPage Page = PageOf(Request);
    QJsonArray Items;
    // The contests met on this page, each once, in the order they first appear; the ranks below
    // are worked out for these alone.
    QList<qint64> Contests;
    // The contest's id and name go out as "bookId" and "bookName", the same keys the study
    // recordings use.
    if (QSqlQuery* Q = FDb.Exec(QStringLiteral("SELECT a.race_id, COALESCE(c.name, ''), a.score, a.created, a.voice_key"
                                               " FROM contest_attempts a LEFT JOIN contests c ON c.id = a.race_id"
                                               " WHERE a.uid = ? AND a.voice_key <> '' AND a.created >= ? AND a.created <= ?"
                                               " ORDER BY a.created DESC, a.id DESC LIMIT ? OFFSET ?"),
                                {Uid, Start, End, Page.Size, Page.Offset}))
        while (Q->next())
        {
            const qint64 Race = Q->value(0).toLongLong();
            if (!Contests.contains(Race))
                Contests.append(Race);
            Items.append(QJsonObject{{Key("bookId"), IdValue(Race)},
                                     {Key("bookName"), Q->value(1).toString()},
                                     {Key("score"), Tenths(Q->value(2).toDouble())},
                                     {Key("created"), Q->value(3).toString()},
                                     {Key("uid"), IdValue(Uid)},
                                     {Key("voice"), Q->value(4).toString()}});
        }
    // The user's place among every participant's best; once the contest has ended no
    // attempt changes it any more, so it is the final one.
    QJsonArray Ranks;
    for (const qint64 Race : Contests)
    {
        // The rank rests on the user's best score in the contest, not on the score of the
        // recording listed. A contest for which BestScore finds nothing gets no rank entry, so
        // "raceRank" can be shorter than the list of contests.
        double Best = 0;
        if (FContests.BestScore(Uid, Race, &Best))
            Ranks.append(QJsonObject{{Key("raceid"), IdValue(Race)},
                                     {Key("uid"), IdValue(Uid)},
                                     {Key("rank"), FContests.RankOf(Race, Best)}});
    }
    QJsonObject R = WithItems(Items);
    R.insert(Key("raceRank"), Ranks);
    return R;
}

// Prepares a zeroed entry for each month of the range, then lets three grouped statements add
// their counts to it. Months without activity therefore still appear, with zeros.
QJsonObject TCenterRequests::QueryTimeAxis(const TCaller& Caller, const QJsonObject& Request) const
{
    const QString Start = TimeOf(Request, "startTime", false), End = TimeOf(Request, "endTime", true);
    // The bounds are compared as texts. The same day given for both is a valid range, from its
    // first second to its last.
    if (Start.isEmpty() || End.isEmpty() || End < Start)
        return RangeRefusal();
    const QDate First = StudyTime::Parse(Start).date(), Last = StudyTime::Parse(End).date();
    // The difference in months is one less than the months shown: November 2023 to February 2024
    // gives 12 + 2 - 11 = 3, for four entries. Refusing 240 and more thus allows at most 240
    // entries.
    if ((Last.year() - First.year()) * 12 + Last.month() - First.month() >= MaxMonths)
        return Refuse(ecBadRequest, QStringLiteral("时间范围过长"));
    struct TCounts
    {
        int Study = 0, Exam = 0, Hear = 0, HearExam = 0, Synchro = 0, Race = 0;
    };
    // Keys of this form sort by time, so walking the map gives the months in order.
    std::map<QString, TCounts> Months; // "yyyy-MM"
    // Steps from the first of the month. Stepping from the start day itself could lose the last
    // month: from 31 January to 10 February the next step would be 28 or 29 February, past the
    // end. Naming the key is enough to create its zeroed entry.
    for (QDate D(First.year(), First.month(), 1); D <= Last; D = D.addMonths(1))
        Months[D.toString(QStringLiteral("yyyy-MM"))];
    const qint64 Uid = Caller.User.Uid;
    // Runs a statement bound to uid, start and end, in that order, and passes each row to Add with
    // its month's counts. The first column must be the month as "yyyy-MM". A month not prepared
    // above is skipped rather than added.
    auto Count = [&](const QString& Sql, const std::function<void(const QSqlQuery&, TCounts&)>& Add) {
        if (QSqlQuery* Q = FDb.Exec(Sql, {Uid, Start, End}))
            while (Q->next())
            {
                const auto It = Months.find(Q->value(0).toString());
                if (It != Months.end())
                    Add(*Q, It->second);
            }
    };
    Count(QStringLiteral("SELECT substr(created, 1, 7), COUNT(*) FROM study_results"
                         " WHERE uid = ? AND created >= ? AND created <= ? GROUP BY 1"),
          [](const QSqlQuery& Q, TCounts& C) { C.Study += Q.value(1).toInt(); });
    // Exam answers by what was sat: a spoken exam, a listening one (the listening results
    // of 153, and exams of kind 2), a listening-and-speaking one (kind 0), a synchronised
    // training (kind 3).
    Count(QStringLiteral("SELECT substr(a.created, 1, 7), a.kind, COALESCE(e.is_oral, -9), COUNT(*)"
                         " FROM exam_answers a LEFT JOIN exams e ON e.id = a.exam_id"
                         " WHERE a.user_id = ? AND a.created >= ? AND a.created <= ? GROUP BY 1, 2, 3"),
          [](const QSqlQuery& Q, TCounts& C) {
              // Kind 153 is tested first, so it counts as listening even without a matching exam.
              // An answer whose exam is missing gets -9, which matches no branch and is left out.
              // Several rows can fall in one month and one count, hence the adding up.
              const int Kind = Q.value(1).toInt(), IsOral = Q.value(2).toInt(), N = Q.value(3).toInt();
              if (Kind == 153 || IsOral == 2)
                  C.Hear += N;
              else if (IsOral == 1)
                  C.Exam += N;
              else if (IsOral == 0)
                  C.HearExam += N;
              else if (IsOral == 3)
                  C.Synchro += N;
          });
    Count(QStringLiteral("SELECT substr(created, 1, 7), COUNT(*) FROM contest_attempts"
                         " WHERE uid = ? AND created >= ? AND created <= ? GROUP BY 1"),
          [](const QSqlQuery& Q, TCounts& C) { C.Race += Q.value(1).toInt(); });
    QJsonArray Items;
    for (const auto& [Month, C] : Months)
        Items.append(QJsonObject{{Key("achivementcount"), C.Study},
                                 {Key("examcount"), C.Exam},
                                 {Key("hearcount"), C.Hear},
                                 {Key("hearexamcount"), C.HearExam},
                                 {Key("synchrocount"), C.Synchro},
                                 {Key("racecount"), C.Race},
                                 {Key("year"), Month.left(4).toInt()},
                                 {Key("month"), Month.mid(5, 2).toInt()},
                                 {Key("uid"), IdValue(Uid)}});
    return WithItems(Items);
}

QJsonObject TCenterRequests::QueryHonorLevels() const
{
    QJsonArray Items;
    // Levels with another status stay stored but are not listed. The id settles the order of
    // levels that share an order_id.
    if (QSqlQuery* Q = FDb.Exec(QStringLiteral("SELECT description, e_money, level, level_name, level_pic, max_points,"
                                               " min_points, order_id, status FROM honour_levels WHERE status = 1"
                                               " ORDER BY order_id, id")))
        while (Q->next())
            Items.append(QJsonObject{{Key("description"), Q->value(0).toString()},
                                     {Key("eMoney"), Q->value(1).toInt()},
                                     {Key("level"), Q->value(2).toString()},
                                     {Key("levelName"), Q->value(3).toString()},
                                     {Key("levelPic"), Q->value(4).toString()},
                                     {Key("max"), IdValue(Q->value(5).toLongLong())},
                                     {Key("min"), IdValue(Q->value(6).toLongLong())},
                                     {Key("orderId"), Q->value(7).toInt()},
                                     {Key("status"), Q->value(8).toInt()}});
    return WithItems(Items);
}

// Searches the active study groups of the caller's own school by a part of the name, and tells for
// each how the caller stands to it: 1 a member, 0 a request is waiting, -1 neither.
QJsonObject TCenterRequests::QueryGroupInfo(const TCaller& Caller, const QJsonObject& Request) const
{
    const QString Name = TextOf(Request, Key("classname")).trimmed();
    if (Name.size() > MaxGroupName)
        return Refuse(ecBadRequest, QStringLiteral("小组名称过长"));
    const TPage Page = PageOf(Request);
    const qint64 Uid = Caller.User.Uid;
    QJsonArray Items;
    // instr(name, '') is 1: an empty text matches every group.
    if (QSqlQuery* Q = FDb.Exec(
            QStringLiteral("SELECT c.id, c.name, COALESCE(t.truename, ''),"
                           " (SELECT COUNT(*) FROM class_members m WHERE m.class_id = c.id),"
                           " CASE WHEN EXISTS(SELECT 1 FROM class_members m WHERE m.class_id = c.id AND m.uid = ?) THEN 1"
                           "      WHEN EXISTS(SELECT 1 FROM join_requests j WHERE j.group_id = c.id AND j.uid = ?) THEN 0"
                           "      ELSE -1 END"
                           " FROM classes c LEFT JOIN accounts t ON t.uid = c.teacher_uid"
                           " WHERE c.class_type = 2 AND c.status = 1 AND c.school_id = ? AND instr(c.name, ?) > 0"
                           " ORDER BY c.id LIMIT ? OFFSET ?"),
            {Uid, Uid, Caller.User.SchoolId, Name, Page.Size, Page.Offset}))
        while (Q->next())
            Items.append(QJsonObject{{Key("classesid"), IdValue(Q->value(0).toLongLong())},
                                     {Key("classname"), Q->value(1).toString()},
                                     {Key("truename"), Q->value(2).toString()},
                                     {Key("count"), Q->value(3).toInt()},
                                     {Key("status"), Q->value(4).toInt()}});
    return WithItems(Items);
}

// Files a request to join and does not make the caller a member. The checks go from the group
// itself to the caller's relation to it, and the first that fails decides the answer.
QJsonObject TCenterRequests::ApplyJoinClass(const TCaller& Caller, const QJsonObject& Request)
{
    const qint64 Uid = Caller.User.Uid;
    TClassInfo Group;
    if (!FClasses.FindClass(Int64Of(Request, Key("classesId")), Group) || Group.Status != 1)
        return Refuse(ecNotFound, QStringLiteral("小组不存在"));
    // A class's roster is the school's: only study groups take requests.
    if (Group.ClassType != 2)
        return Refuse(ecNotAGroup, QStringLiteral("只能申请加入学习小组"));
    // QueryGroupInfo lists only groups of the caller's school, but the id here comes from the
    // request, so the school is checked again.
    if (Group.SchoolId != Caller.User.SchoolId)
        return Refuse(ecOtherSchool, QStringLiteral("只能申请加入本校的学习小组"));
    if (FClasses.MemberOf(Uid, Group.Id))
        return Refuse(ecAlreadyMember, QStringLiteral("您已经是该小组的成员"));
    // Asked again: the request stands as it was.
    if (!FGroups.HasRequest(Group.Id, Uid) && !FGroups.AddRequest(Group.Id, Uid, StudyTime::Now()))
        return Refuse(ecInternal, QStringLiteral("申请失败，请稍后再试"));
    QJsonObject R = Ok();
    R.insert(Key("classesId"), IdValue(Group.Id));
    return R;
}

QJsonObject TCenterRequests::QueryJoinedGroup(const TCaller& Caller) const
{
    const qint64 Uid = Caller.User.Uid;
    // A student's groups are those it is a member of, a teacher's those it leads.
    const QString Sql = Caller.User.Role == 2
                            ? QStringLiteral("SELECT c.id, c.name, COALESCE(t.truename, '') FROM classes c"
                                             " LEFT JOIN accounts t ON t.uid = c.teacher_uid"
                                             " WHERE c.teacher_uid = ? AND c.class_type = 2 AND c.status = 1 ORDER BY c.id")
                            : QStringLiteral("SELECT c.id, c.name, COALESCE(t.truename, '') FROM class_members m"
                                             " JOIN classes c ON c.id = m.class_id LEFT JOIN accounts t ON t.uid = c.teacher_uid"
                                             " WHERE m.uid = ? AND c.class_type = 2 AND c.status = 1 ORDER BY c.id");
    QJsonArray Items;
    if (QSqlQuery* Q = FDb.Exec(Sql, {Uid}))
        while (Q->next())
            Items.append(QJsonObject{{Key("classesId"), IdValue(Q->value(0).toLongLong())},
                                     {Key("className"), Q->value(1).toString()},
                                     {Key("classType"), 2},
                                     {Key("teacherName"), Q->value(2).toString()}});
    return WithItems(Items);
}
}

void RegisterCenterRequests(TRequestRouter& Router, TServerContext& Context)
{
    // Shared by the seed and by every handler, each of which holds a copy of the pointer; the
    // module lives as long as any of them does.
    auto M = std::make_shared<TCenterRequests>(Context);
    QString Error;
    if (!M->CreateTables(&Error))
    {
        // Without its table the module registers neither its seed nor any request.
        Context.Fail(QStringLiteral("centre tables: %1").arg(Error));
        return;
    }
    // Only registered here; the seed runs when the context calls it with its folder, after the
    // table has been made above.
    Context.AddSeed(QStringLiteral("center"), [M](const QString& Folder, QString* Why) { return M->Seed(Folder, Why); });

    using R = TRequestRule;
    const QString UserId = Key("userId");
    // Shared by the requests that may carry a "userId". Their handlers use the session's uid in
    // any case, so the rule refuses a request for someone else instead of answering it with the
    // caller's own data.
    const R Own = R::AnyUser().OwnRecord(UserId, 0, TAbsent::Own).RefusedWith(QStringLiteral("只能查看自己的信息"));
    // "items": the cards of the members of the caller's class, or of a class it teaches.
    Router.Add(2307, QStringLiteral("QueryClassmates"),
               R::AnyUser().OwnClass(Key("classesId"), Right::Teaches | Right::MemberOf)
                   .RefusedWith(QStringLiteral("只能查看自己班级的同学")),
               [M](const TCaller&, const QJsonObject& Q) { return M->QueryClassmates(Q); });
    // "items": phoneme totals; "score": the averages as a JSON text.
    Router.Add(1127, QStringLiteral("QueryDiagnosis"), Own,
               [M](const TCaller& C, const QJsonObject&) { return M->QueryDiagnosis(C); });
    // "items": a page of the caller's shared study recordings.
    Router.Add(1067, QStringLiteral("QueryStudyGoodVoice"), Own,
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryStudyGoodVoice(C, Q); });
    // "items": a page of the caller's shared contest recordings; "raceRank": its places.
    Router.Add(1115, QStringLiteral("QueryContestGoodVoice"), Own,
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryContestGoodVoice(C, Q); });
    // "items": the caller's counts per month of the range.
    Router.Add(1119, QStringLiteral("QueryTimeAxis"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryTimeAxis(C, Q); });
    // "items": the honour levels.
    Router.Add(2089, QStringLiteral("QueryHonorLevels"), R::AnyUser(),
               [M](const TCaller&, const QJsonObject&) { return M->QueryHonorLevels(); });
    // "items": a page of the study groups of the caller's school by name.
    Router.Add(1123, QStringLiteral("QueryGroupInfo"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryGroupInfo(C, Q); });
    // A student's request to join a study group.
    Router.Add(27, QStringLiteral("ApplyJoinClass"),
               R::Student().OwnRecord(UserId, 0, TAbsent::Own).Writes().RefusedWith(QStringLiteral("只能为自己申请")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ApplyJoinClass(C, Q); });
    // "items": the caller's study groups.
    Router.Add(2027, QStringLiteral("QueryJoinedGroup"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject&) { return M->QueryJoinedGroup(C); });
}
