/*
 * Keeps contests and attempts in two database tables and answers questions about reach, bests,
 * ranks and pages from them. Tables come first, then the seed, then the queries. Seeded attempts
 * have ids below FirstAttemptId and submitted ones start there, so the two ranges stay apart. The
 * rule for who may enter a contest exists twice, as SQL for lists and as MayEnter for a single
 * contest, and both must change together. A digest per user, backed by a unique index, keeps an
 * attempt from being stored twice.
 */
#include "ContestStore.h"

#include "AccountStore.h"
#include "ServerDatabase.h"
#include "StudySeed.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace
{
// Each statement may run again on an existing database without effect. A column added to a CREATE
// TABLE here would therefore not reach a table already made; CreateTables adds later columns
// separately. The unique index on uid and digest makes the database itself refuse a repeated
// attempt, while two users may still have the same digest.
const QStringList Schema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS contests(id INTEGER PRIMARY KEY, race_type TEXT NOT NULL,"
                   " school_id INTEGER NOT NULL DEFAULT 0, area_code TEXT NOT NULL DEFAULT '',"
                   " name TEXT NOT NULL, title TEXT NOT NULL DEFAULT '', holder TEXT NOT NULL DEFAULT '',"
                   " credential TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '',"
                   " group_level INTEGER NOT NULL DEFAULT 0, start_time TEXT NOT NULL, end_time TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS contest_attempts(id INTEGER PRIMARY KEY, race_id INTEGER NOT NULL,"
                   " uid INTEGER NOT NULL, score REAL NOT NULL, accuracy REAL NOT NULL, fluent REAL NOT NULL,"
                   " integrity REAL NOT NULL, content TEXT NOT NULL, digest TEXT NOT NULL,"
                   " is_max INTEGER NOT NULL DEFAULT 0, rank INTEGER NOT NULL DEFAULT 0,"
                   " point INTEGER NOT NULL DEFAULT 0, e_moneys INTEGER NOT NULL DEFAULT 0,"
                   " voice_key TEXT NOT NULL DEFAULT '', created TEXT NOT NULL)"),
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS contest_attempts_digest ON contest_attempts(uid, digest)"),
    // A contest's bests per user (the rank) and a user's best in a contest.
    QStringLiteral("CREATE INDEX IF NOT EXISTS contest_attempts_race ON contest_attempts(race_id, uid, score)"),
};

// ReadAttempt takes these by position, so a new column belongs at the end of both.
const char AttemptColumns[] = "id, race_id, uid, score, accuracy, fluent, integrity, content, digest, is_max, rank,"
                              " point, e_moneys, voice_key, created";

TContestAttempt ReadAttempt(const QSqlQuery& Q)
{
    TContestAttempt A;
    A.Id = Q.value(0).toLongLong();
    A.RaceId = Q.value(1).toLongLong();
    A.Uid = Q.value(2).toLongLong();
    A.Score = Q.value(3).toDouble();
    A.Accuracy = Q.value(4).toDouble();
    A.Fluent = Q.value(5).toDouble();
    A.Integrity = Q.value(6).toDouble();
    A.Content = Q.value(7).toString();
    A.Digest = Q.value(8).toString();
    A.IsMax = Q.value(9).toInt();
    A.Rank = Q.value(10).toInt();
    A.Point = Q.value(11).toInt();
    A.EMoneys = Q.value(12).toInt();
    A.VoiceKey = Q.value(13).toString();
    A.Created = Q.value(14).toString();
    return A;
}

// The last five are the columns CreateTables adds to the table. ReadContest reads by position and
// depends on this order.
const char ContestColumns[] = "id, race_type, school_id, area_code, name, title, holder, credential, content,"
                              " group_level, start_time, end_time, description, reward, badge, banner, origi_voice";

// The contests within a user's reach: the bound values are the user's school and area
// code (its digits), in this order.
const char ReachRule[] = "(race_type = 'Net' OR (race_type = 'School' AND school_id > 0 AND school_id = ?)"
                         " OR (race_type = 'Public' AND area_code <> '' AND ? LIKE area_code || '%'))";

QVariantList ReachValues(const TAccount& User)
{
    // A user with area 440106 is within a contest with code 4401, since '440106' LIKE '4401%'
    // holds. Without an area the value is an empty text, which matches no code of one digit or
    // more. Codes hold digits only, as AddSeedFolder checks, so none can bring a wildcard of its
    // own into the pattern.
    return {User.SchoolId, User.AreaId > 0 ? QString::number(User.AreaId) : QString(QLatin1String(""))};
}

TContestRow ReadContest(const QSqlQuery& Q)
{
    TContestRow C;
    C.Id = Q.value(0).toLongLong();
    C.RaceType = Q.value(1).toString();
    C.SchoolId = Q.value(2).toLongLong();
    C.AreaCode = Q.value(3).toString();
    C.Name = Q.value(4).toString();
    C.Title = Q.value(5).toString();
    C.Holder = Q.value(6).toString();
    C.Credential = Q.value(7).toString();
    C.Content = Q.value(8).toString();
    C.GroupLevel = Q.value(9).toInt();
    C.StartTime = Q.value(10).toString();
    C.EndTime = Q.value(11).toString();
    C.Description = Q.value(12).toString();
    C.Reward = Q.value(13).toString();
    C.Badge = Q.value(14).toString();
    C.Banner = Q.value(15).toString();
    C.OrigiVoice = Q.value(16).toString();
    return C;
}

// Ids are JSON numbers below 2^53, or texts for 64-bit ones.
qint64 Id(const QJsonObject& O, const char* Key)
{
    // A missing id or an unreadable text gives 0, which the callers' checks for a positive id or a
    // stored row then meet.
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().trimmed().toLongLong() : static_cast<qint64>(V.toDouble());
}

// A text, empty rather than null when missing (a null would bind as NULL).
QString Text(const QJsonObject& O, const char* Key)
{
    const QString Value = O.value(QLatin1String(Key)).toString();
    return Value.isNull() ? QString(QLatin1String("")) : Value;
}
}

bool TContestStore::CreateTables(QString* Error)
{
    // The welcome page's texts and the pictures came after the first contests.
    const QString Contests = QStringLiteral("contests");
    const QString Text = QStringLiteral("TEXT NOT NULL DEFAULT ''");
    // The columns are added after the tables exist, on a new database as on an old one. The
    // default text is needed because rows already stored must get a value in a NOT NULL column.
    if (!FDb.Run(Schema, Error))
        return false;
    for (const char* Column : {"description", "reward", "badge", "banner", "origi_voice"})
        if (!FDb.AddColumn(Contests, QLatin1String(Column), Text, Error))
            return false;
    // Serves OwnAttempts, which selects one user's attempts by a range of creation times.
    return FDb.Run({QStringLiteral("CREATE INDEX IF NOT EXISTS contest_attempts_user ON contest_attempts(uid, created)")},
                   Error);
}

bool TContestStore::AddSeedFolder(const QString& Folder, QString* Error)
{
    // One to three pairs of digits: 44, 4401 and 440106 pass, 440 does not.
    static const QRegularExpression AreaRule(QStringLiteral("^(\\d\\d){1,3}$"));
    const QDir Dir(Folder);
    // Files are taken in name order, so an attempt may refer to a contest from an earlier file.
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        const QString Path = Dir.filePath(Name);
        QFile F(Path);
        if (!F.open(QIODevice::ReadOnly))
        {
            *Error = QStringLiteral("cannot read the seed %1: %2").arg(Path, F.errorString());
            return false;
        }
        QJsonParseError Parse{};
        const QJsonDocument Doc = QJsonDocument::fromJson(F.readAll(), &Parse);
        if (!Doc.isObject())
        {
            *Error = QStringLiteral("the seed %1 is not a JSON object: %2").arg(Path, Parse.errorString());
            return false;
        }
        // To be called once the transaction has begun. It undoes this file alone; files before it
        // are already committed and stay. It returns false so that a caller can report and leave
        // in one statement.
        auto Fail = [&](const QString& Why) {
            FDb.Rollback();
            *Error = QStringLiteral("%1: %2").arg(Path, Why);
            return false;
        };
        FDb.Begin();
        for (const QJsonValue& V : Doc.object().value(QLatin1String("contests")).toArray())
        {
            const QJsonObject C = V.toObject();
            const qint64 ContestId = Id(C, "id");
            if (ContestId <= 0 || Text(C, "name").isEmpty())
                return Fail(QStringLiteral("a contest needs an id and a name"));
            // A stored contest is left as it is, so running the seed again is harmless, but an
            // edit to a contest in the file does not reach a database that has it. The same holds
            // for attempts below.
            if (FDb.Exists(QStringLiteral("SELECT 1 FROM contests WHERE id = ?"), {ContestId}))
                continue;
            const QString Type = Text(C, "raceType");
            const QString Start = StudySeed::SeedTime(Text(C, "startTime"));
            const QString End = StudySeed::SeedTime(Text(C, "endTime"));
            // SeedTime's empty result counts as an unusable time. An end equal to the start is
            // accepted.
            if (Start.isEmpty() || End.isEmpty() || End < Start)
                return Fail(QStringLiteral("contest %1: a start and an end after it").arg(ContestId));
            const qint64 School = Id(C, "schoolId");
            const QString Area = Text(C, "areaCode");
            // The condition is true when the contest must be refused, by a different test for each
            // type: "School" with school 0, "Public" with code 440, or a type that is none of the
            // three. A "Net" contest passes whatever school or area it names, and the reach rule
            // ignores both.
            if (Type == QLatin1String("School") ? School <= 0
                : Type == QLatin1String("Public") ? !AreaRule.match(Area).hasMatch()
                                                  : Type != QLatin1String("Net"))
                return Fail(QStringLiteral("contest %1: \"Net\", \"School\" with a school or \"Public\" with an area code")
                                .arg(ContestId));
            // The seventeen values follow the order of the column names; both lists have to be
            // changed together.
            if (!FDb.Exec(QStringLiteral("INSERT INTO contests(id, race_type, school_id, area_code, name, title, holder,"
                                         " credential, content, group_level, start_time, end_time, description, reward,"
                                         " badge, banner, origi_voice) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {ContestId, Type, School, Area, Text(C, "name"), Text(C, "title"), Text(C, "holder"),
                           Text(C, "credential"), Text(C, "content"), C.value(QLatin1String("groupLevel")).toInt(),
                           Start, End, Text(C, "description"), Text(C, "reward"), Text(C, "badge"), Text(C, "banner"),
                           Text(C, "origiVoice")}))
                return Fail(FDb.LastStatementError());
        }
        // Comes after the contests so that attempts may name a contest of the same file.
        for (const QJsonValue& V : Doc.object().value(QLatin1String("attempts")).toArray())
        {
            const QJsonObject O = V.toObject();
            TContestAttempt A;
            A.Id = Id(O, "id");
            // AddAttempt hands out ids from FirstAttemptId upward, so a seed id at or above it
            // could collide with a submitted attempt.
            if (A.Id <= 0 || A.Id >= FirstAttemptId)
                return Fail(QStringLiteral("a seed attempt needs an id below %1").arg(FirstAttemptId));
            if (FDb.Exists(QStringLiteral("SELECT 1 FROM contest_attempts WHERE id = ?"), {A.Id}))
                continue;
            A.RaceId = Id(O, "raceId");
            A.Uid = Id(O, "uid");
            A.Score = O.value(QLatin1String("score")).toDouble();
            A.Accuracy = O.value(QLatin1String("accuracy")).toDouble();
            A.Fluent = O.value(QLatin1String("fluent")).toDouble();
            A.Integrity = O.value(QLatin1String("integrity")).toDouble();
            A.Content = Text(O, "content");
            A.VoiceKey = Text(O, "voiceKey");
            A.Created = StudySeed::SeedTime(Text(O, "created"));
            // The contest and the account are looked up within the open transaction, which also
            // sees the contests just inserted. The accounts must have been stored before this seed
            // runs.
            if (A.Created.isEmpty() || A.Score < 0 || A.Score > 100 ||
                !FDb.Exists(QStringLiteral("SELECT 1 FROM contests WHERE id = ?"), {A.RaceId}) ||
                !FDb.Exists(QStringLiteral("SELECT 1 FROM accounts WHERE uid = ?"), {A.Uid}))
                return Fail(QStringLiteral("attempt %1: a stored contest and user, a score and a time").arg(A.Id));
            // Needs the fields above to be filled first. Two seed attempts of one user with equal
            // contest, scores and content get the same digest, and the unique index then fails the
            // whole file.
            A.Digest = Digest(A.RaceId, A.Score, A.Accuracy, A.Fluent, A.Integrity, A.Content);
            double Best = 0;
            // Compares with the attempts stored so far, so the order in the file counts: 70, 85
            // and 80 in one contest get 1, 1 and 0.
            A.IsMax = !BestScore(A.Uid, A.RaceId, &Best) || A.Score > Best ? 1 : 0;
            // Adding a half and cutting off rounds a score that cannot be negative here: 84 gives
            // 8.9 and so 8, 85 gives 9.
            A.Point = static_cast<int>(A.Score / 10.0 + 0.5);
            // The rank is worked out from this attempt's own score before the row is inserted, and
            // later attempts do not change it. The points stay in the row and no coins are given;
            // the user card is not touched.
            if (!FDb.Exec(QStringLiteral("INSERT INTO contest_attempts(id, race_id, uid, score, accuracy, fluent, integrity,"
                                         " content, digest, is_max, rank, point, e_moneys, voice_key, created)"
                                         " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {A.Id, A.RaceId, A.Uid, A.Score, A.Accuracy, A.Fluent, A.Integrity, A.Content, A.Digest,
                           A.IsMax, RankOf(A.RaceId, A.Score), A.Point, 0, A.VoiceKey, A.Created}))
                return Fail(FDb.LastStatementError());
        }
        if (!FDb.Commit())
            return Fail(FDb.LastError());
    }
    // Also reached when the folder holds no JSON file, so an empty seed is a success.
    return true;
}

bool TContestStore::FindContest(qint64 Id, TContestRow& Out) const
{
    return FDb.First<TContestRow>(
        QStringLiteral("SELECT %1 FROM contests WHERE id = ?").arg(QLatin1String(ContestColumns)), {Id}, ReadContest,
        Out);
}

QList<TContestRow> TContestStore::NotEnded(const TAccount& User, const QString& Now) const
{
    // Includes contests that have yet to start. The bound values follow the question marks: the
    // time, then the school and the area of the reach rule.
    return FDb.All<TContestRow>(QStringLiteral("SELECT %1 FROM contests WHERE end_time >= ? AND %2 ORDER BY id")
                                    .arg(QLatin1String(ContestColumns), QLatin1String(ReachRule)),
                                QVariantList{Now} + ReachValues(User), ReadContest);
}

QList<TContestRow> TContestStore::Joined(qint64 Uid, const QString& Now, int Offset, int Limit, int* Total) const
{
    // EXISTS lists a contest once however many attempts the user made; a join would repeat it for
    // each attempt. The count and the page share this text, so the total fits the rows.
    const QString Where = QStringLiteral(" FROM contests WHERE start_time <= ? AND end_time >= ? AND EXISTS"
                                         " (SELECT 1 FROM contest_attempts a WHERE a.race_id = contests.id AND a.uid = ?)");
    *Total = FDb.Value(QStringLiteral("SELECT COUNT(*)") + Where, {Now, Now, Uid}).toInt();
    // The contest that ends soonest comes first. The id settles equal end times, so a contest does
    // not move between pages from one request to the next.
    return FDb.All<TContestRow>(QStringLiteral("SELECT %1").arg(QLatin1String(ContestColumns)) + Where +
                                    QStringLiteral(" ORDER BY end_time, id LIMIT ? OFFSET ?"),
                                {Now, Now, Uid, Limit, Offset}, ReadContest);
}

QList<TContestRow> TContestStore::Past(const TAccount& User, const QString& Now, int Offset, int Limit, int* Total) const
{
    // Strictly before now: a contest ending at this very second still counts as open, in line with
    // the ">=" in NotEnded and Joined.
    const QString Where = QStringLiteral(" FROM contests WHERE end_time < ? AND ") + QLatin1String(ReachRule);
    const QVariantList Values = QVariantList{Now} + ReachValues(User);
    *Total = FDb.Value(QStringLiteral("SELECT COUNT(*)") + Where, Values).toInt();
    // LIMIT comes before OFFSET in the statement, so the values are appended in that order.
    return FDb.All<TContestRow>(QStringLiteral("SELECT %1").arg(QLatin1String(ContestColumns)) + Where +
                                    QStringLiteral(" ORDER BY end_time DESC, id DESC LIMIT ? OFFSET ?"),
                                Values + QVariantList{Limit, Offset}, ReadContest);
}

QList<TContestBest> TContestStore::Bests(qint64 RaceId, int Limit) const
{
    // The inner query picks one attempt per user, the highest score and on a tie the lowest id.
    // With 80 (id 5), 90 (id 7) and 90 (id 9) the user's row is id 7, and a recording shared with
    // id 9 does not show. Users with equal scores are ordered by attempt id, the earlier first. An
    // attempt whose account is gone is left out, while a missing class or school gives an empty
    // name.
    return FDb.All<TContestBest>(
        QStringLiteral("SELECT a.uid, a.score, a.voice_key, IFNULL(u.truename, ''), IFNULL(c.name, ''),"
                       " IFNULL(s.name, '') FROM contest_attempts a JOIN accounts u ON u.uid = a.uid"
                       " LEFT JOIN classes c ON c.id = u.classes_id LEFT JOIN schools s ON s.id = u.school_id"
                       " WHERE a.race_id = ? AND a.id = (SELECT b.id FROM contest_attempts b"
                       " WHERE b.race_id = a.race_id AND b.uid = a.uid ORDER BY b.score DESC, b.id LIMIT 1)"
                       " ORDER BY a.score DESC, a.id LIMIT ?"),
        {RaceId, Limit}, [](const QSqlQuery& Q) {
            TContestBest B;
            B.Uid = Q.value(0).toLongLong();
            B.Score = Q.value(1).toDouble();
            B.VoiceKey = Q.value(2).toString();
            B.Truename = Q.value(3).toString();
            B.ClassName = Q.value(4).toString();
            B.SchoolName = Q.value(5).toString();
            return B;
        });
}

int TContestStore::JoinCount(qint64 RaceId) const
{
    // Counts users, not attempts, and so includes somebody with many attempts once.
    return FDb.Value(QStringLiteral("SELECT COUNT(DISTINCT uid) FROM contest_attempts WHERE race_id = ?"), {RaceId})
        .toInt();
}

QList<TOwnAttempt> TContestStore::OwnAttempts(qint64 Uid, const QString& Start, const QString& End, int Offset,
                                              int Limit, int* Total) const
{
    *Total = FDb.Value(QStringLiteral("SELECT COUNT(*) FROM contest_attempts WHERE uid = ? AND created >= ?"
                                      " AND created <= ?"),
                       {Uid, Start, End})
                 .toInt();
    // The left join keeps an attempt whose contest is no longer stored, with an empty name. An
    // inner join would drop it from the page while the count above still included it.
    return FDb.All<TOwnAttempt>(
        QStringLiteral("SELECT IFNULL(c.name, ''), a.score, a.created FROM contest_attempts a"
                       " LEFT JOIN contests c ON c.id = a.race_id WHERE a.uid = ? AND a.created >= ?"
                       " AND a.created <= ? ORDER BY a.created DESC, a.id DESC LIMIT ? OFFSET ?"),
        {Uid, Start, End, Limit, Offset}, [](const QSqlQuery& Q) {
            TOwnAttempt A;
            A.RaceName = Q.value(0).toString();
            A.Score = Q.value(1).toDouble();
            A.Created = Q.value(2).toString();
            return A;
        });
}

bool TContestStore::MayEnter(const TAccount& User, const TContestRow& Contest)
{
    // The same three cases as ReachRule, applied to a contest already read. A difference between
    // the two would show contests in a list that then refuse the user, or hide ones that accept.
    if (Contest.RaceType == QLatin1String("Net"))
        return true;
    // The test for a positive id keeps a user without a school out, even if a contest row also had
    // school 0.
    if (Contest.RaceType == QLatin1String("School"))
        return User.SchoolId > 0 && User.SchoolId == Contest.SchoolId;
    // An empty code must be ruled out first, since every text starts with the empty text and the
    // contest would be open to each user with an area.
    if (Contest.RaceType == QLatin1String("Public"))
        return !Contest.AreaCode.isEmpty() && User.AreaId > 0 &&
               QString::number(User.AreaId).startsWith(Contest.AreaCode);
    // An unknown type admits nobody, as in the SQL rule.
    return false;
}

bool TContestStore::FindAttempt(qint64 Id, TContestAttempt& Out) const
{
    return FDb.First<TContestAttempt>(
        QStringLiteral("SELECT %1 FROM contest_attempts WHERE id = ?").arg(QLatin1String(AttemptColumns)), {Id},
        ReadAttempt, Out);
}

bool TContestStore::FindAttemptByDigest(qint64 Uid, const QString& Digest, TContestAttempt& Out) const
{
    // The unique index on these two columns means at most one row can match.
    return FDb.First<TContestAttempt>(
        QStringLiteral("SELECT %1 FROM contest_attempts WHERE uid = ? AND digest = ?").arg(QLatin1String(AttemptColumns)),
        {Uid, Digest}, ReadAttempt, Out);
}

bool TContestStore::BestScore(qint64 Uid, qint64 RaceId, double* Best) const
{
    const QVariant V = FDb.Value(QStringLiteral("SELECT MAX(score) FROM contest_attempts WHERE race_id = ? AND uid = ?"),
                                 {RaceId, Uid});
    // MAX over no rows still returns a row, holding NULL, so a null value means the user has no
    // attempt. Best is then left untouched and callers must go by the result.
    if (!V.isValid() || V.isNull())
        return false;
    *Best = V.toDouble();
    return true;
}

int TContestStore::RankOf(qint64 RaceId, double Best) const
{
    // Counts the users whose best is strictly higher, so equal bests share a rank: 95, 90, 90 and
    // 80 rank 1, 2, 2 and 4. For a user's own best it does not matter that this user is in the
    // table too, as a best is not above itself.
    const QVariant Above = FDb.Value(QStringLiteral("SELECT COUNT(*) FROM (SELECT MAX(score) AS best FROM contest_attempts"
                                                    " WHERE race_id = ? GROUP BY uid) WHERE best > ?"),
                                     {RaceId, Best});
    return Above.toInt() + 1;
}

bool TContestStore::AddAttempt(TContestAttempt& A)
{
    // In an empty table MAX is NULL and reads as 0, so the first id is FirstAttemptId; so it is
    // when just seed attempts are stored. Another writer between this read and the insert could
    // take the same id, in which case the primary key refuses the row.
    const qint64 Last = FDb.Value(QStringLiteral("SELECT MAX(id) FROM contest_attempts"), {}).toLongLong();
    A.Id = std::max(FirstAttemptId, Last + 1);
    // A null voice key would bind as NULL, which the column refuses, so it is stored as an empty
    // text. The id set above stays in A, and the caller needs it to write the rank.
    return FDb.Exec(QStringLiteral("INSERT INTO contest_attempts(id, race_id, uid, score, accuracy, fluent, integrity,"
                                   " content, digest, is_max, rank, point, e_moneys, voice_key, created)"
                                   " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {A.Id, A.RaceId, A.Uid, A.Score, A.Accuracy, A.Fluent, A.Integrity, A.Content, A.Digest, A.IsMax,
                     A.Rank, A.Point, A.EMoneys, A.VoiceKey.isNull() ? QString(QLatin1String("")) : A.VoiceKey,
                     A.Created}) != nullptr;
}

bool TContestStore::SetVoiceKey(qint64 AttemptId, const QString& Key)
{
    // An unknown attempt changes no row and gives false, just as a failed statement does.
    return FDb.Change(QStringLiteral("UPDATE contest_attempts SET voice_key = ? WHERE id = ?"), {Key, AttemptId}) == 1;
}

QList<TContestAttempt> TContestStore::Attempts(qint64 Uid) const
{
    // Zero stands for all users here, so a caller has to be sure that a missing uid may mean
    // everyone.
    if (Uid == 0)
        return FDb.All<TContestAttempt>(
            QStringLiteral("SELECT %1 FROM contest_attempts ORDER BY id").arg(QLatin1String(AttemptColumns)), {},
            ReadAttempt);
    return FDb.All<TContestAttempt>(
        QStringLiteral("SELECT %1 FROM contest_attempts WHERE uid = ? ORDER BY id").arg(QLatin1String(AttemptColumns)),
        {Uid}, ReadAttempt);
}

QString TContestStore::Digest(qint64 RaceId, double Score, double Accuracy, double Fluent, double Integrity,
                              const QString& Content)
{
    // The line breaks keep neighbouring numbers apart: without them 1 and 23 would read like 12
    // and 3. The content is appended last and outside arg, so a line break or a "%1" inside it
    // does no harm. Stored digests depend on this exact text, so a change of order or precision
    // would make a retry of an older attempt look new. The uid is not included; the lookup and the
    // index add it.
    const QString Text = QStringLiteral("%1\n%2\n%3\n%4\n%5\n")
                             .arg(RaceId)
                             .arg(Score, 0, 'g', 15)
                             .arg(Accuracy, 0, 'g', 15)
                             .arg(Fluent, 0, 'g', 15)
                             .arg(Integrity, 0, 'g', 15) +
                         Content;
    return QString::fromLatin1(QCryptographicHash::hash(Text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
