/*
 * Keeps accounts, classes, schools, sessions and a small key-value table in an SQLite database
 * reached through a named Qt connection. Open must come first: it registers the connection and
 * creates the tables. Seed then fills them from JSON in one transaction, and IsSeeded tells
 * whether that has happened. The lookups and updates after that share one cache of prepared
 * statements, and copy what they find into plain structs before returning. As Qt ties an SQL
 * connection to the thread that created it, a store has to be used on the thread that called Open.
 */
#include "AccountStore.h"

#include "PasswordHash.h"

#include <QAtomicInt>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <future>
#include <vector>

namespace
{
// Qt's connection registry is shared by the whole process, and adding a name that already exists
// replaces the older connection. The number keeps the stores apart: the first gets suffix 0, the
// next 1. Only uniqueness matters, so relaxed ordering is enough.
QAtomicInt ConnectionCounter;

// Run in full at every Open, so each statement must be harmless on an existing database. IF NOT
// EXISTS also means that a column added here does not reach a table that is already there. No
// foreign keys are declared: ids that point to other tables are stored unchecked.
const char* const Schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS schools(id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS classes(id INTEGER PRIMARY KEY, school_id INTEGER, name TEXT,"
    " teacher_uid INTEGER, monitor_uid INTEGER, class_level INTEGER)",
    "CREATE TABLE IF NOT EXISTS accounts(uid INTEGER PRIMARY KEY, login TEXT UNIQUE NOT NULL,"
    " role INTEGER NOT NULL, pwd_hash TEXT NOT NULL, must_change INTEGER NOT NULL DEFAULT 0,"
    " school_id INTEGER, classes_id INTEGER, school_user_id INTEGER, engine_type TEXT,"
    " truename TEXT, nickname TEXT, gender INTEGER, address TEXT, area_id INTEGER, telephone TEXT,"
    " email TEXT, cellphone TEXT, avatar TEXT, signature TEXT, status INTEGER, source INTEGER, stats TEXT)",
    "CREATE TABLE IF NOT EXISTS sessions(uid INTEGER PRIMARY KEY, peer TEXT NOT NULL)",
};

// The order is a contract with ReadAccount, which reads by position: uid is 0, must_change is 4,
// stats is 21. A column put in the middle shifts every index after it.
const char AccountColumns[] =
    "uid, login, role, pwd_hash, must_change, school_id, classes_id, school_user_id, engine_type,"
    " truename, nickname, gender, address, area_id, telephone, email, cellphone, avatar, signature,"
    " status, source, stats";

// Expects a query standing on a row selected with AccountColumns. NULL columns turn into 0 or an
// empty string, and stats text that does not parse as a JSON object gives an empty object.
TAccount ReadAccount(const QSqlQuery& Q)
{
    TAccount A;
    A.Uid = Q.value(0).toLongLong();
    A.Login = Q.value(1).toString();
    A.Role = Q.value(2).toInt();
    A.PasswordHash = Q.value(3).toString();
    A.MustChange = Q.value(4).toInt() != 0;
    A.SchoolId = Q.value(5).toLongLong();
    A.ClassesId = Q.value(6).toLongLong();
    A.SchoolUserId = Q.value(7).toLongLong();
    A.EngineType = Q.value(8).toString();
    A.Truename = Q.value(9).toString();
    A.Nickname = Q.value(10).toString();
    A.Gender = Q.value(11).toInt();
    A.Address = Q.value(12).toString();
    A.AreaId = Q.value(13).toLongLong();
    A.Telephone = Q.value(14).toString();
    A.Email = Q.value(15).toString();
    A.Cellphone = Q.value(16).toString();
    A.Avatar = Q.value(17).toString();
    A.Signature = Q.value(18).toString();
    A.Status = Q.value(19).toInt();
    A.Source = Q.value(20).toInt();
    A.Stats = QJsonDocument::fromJson(Q.value(21).toString().toUtf8()).object();
    return A;
}

// Takes an id written as a JSON string or as a number. The string form stays exact beyond 2^53,
// where a double does not: "9007199254740993" is kept, while the same number unquoted becomes
// 9007199254740992. A missing key or unreadable text gives 0.
qint64 Int64Of(const QJsonObject& O, const char* Key)
{
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().toLongLong() : static_cast<qint64>(V.toDouble());
}
}

TAccountStore::TAccountStore()
    : FConnection(QStringLiteral("vocendo-accounts-%1").arg(ConnectionCounter.fetchAndAddRelaxed(1)))
{
}

TAccountStore::~TAccountStore()
{
    // The cached queries hold on to the connection, and Qt requires them gone before
    // removeDatabase.
    FQueries.clear();
    // False for a store that was never opened, which then has nothing to close.
    if (QSqlDatabase::contains(FConnection))
    {
        // The false argument stops Qt from opening a closed connection just to close it again. The
        // temporary handle is gone by the end of the statement, before the connection is removed.
        QSqlDatabase::database(FConnection, false).close();
        QSqlDatabase::removeDatabase(FConnection);
    }
}

bool TAccountStore::Open(const QString& DatabaseFile, QString* Error)
{
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    Db.setDatabaseName(DatabaseFile);
    if (!Db.open())
    {
        if (Error)
            *Error = Db.lastError().text();
        return false;
    }
    QSqlQuery Q(Db);
    for (const char* Statement : Schema)
    {
        if (!Q.exec(QLatin1String(Statement)))
        {
            if (Error)
                *Error = Q.lastError().text();
            return false;
        }
    }
    return true;
}

bool TAccountStore::IsSeeded() const
{
    return Meta(QStringLiteral("seeded")) == QLatin1String("1");
}

bool TAccountStore::Seed(const QJsonObject& SeedData, QString* Error)
{
    QSqlDatabase Db = QSqlDatabase::database(FConnection);
    // Every failure after this point leaves through here, so a seed that stops halfway leaves no
    // rows behind.
    auto Fail = [&](const QString& Why) {
        Db.rollback();
        if (Error)
            *Error = Why;
        return false;
    };
    Db.transaction();
    QSqlQuery Q(Db);

    const QJsonObject Version = SeedData.value(QLatin1String("version")).toObject();
    Q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)"));
    // After exec the next addBindValue starts again at the first placeholder, so one prepared
    // statement serves the whole loop. Numbers are stored as text with up to 15 significant
    // digits: 3 becomes "3", 1.5 becomes "1.5".
    for (auto It = Version.begin(); It != Version.end(); ++It)
    {
        Q.addBindValue(It.key());
        Q.addBindValue(It.value().isString() ? It.value().toString() : QString::number(It.value().toDouble(), 'g', 15));
        if (!Q.exec())
            return Fail(Q.lastError().text());
    }

    // A plain INSERT, unlike the one for meta: a repeated id breaks the primary key and fails the
    // whole seed.
    Q.prepare(QStringLiteral("INSERT INTO schools(id, name) VALUES(?, ?)"));
    for (const QJsonValue& V : SeedData.value(QLatin1String("schools")).toArray())
    {
        const QJsonObject S = V.toObject();
        Q.addBindValue(Int64Of(S, "id"));
        Q.addBindValue(S.value(QLatin1String("name")).toString());
        if (!Q.exec())
            return Fail(Q.lastError().text());
    }

    Q.prepare(QStringLiteral("INSERT INTO accounts(uid, login, role, pwd_hash, must_change, school_id,"
                             " classes_id, school_user_id, engine_type, truename, nickname, gender,"
                             " address, area_id, telephone, email, cellphone, avatar, signature, status,"
                             " source, stats) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The slow hashes of the seed passwords, worked out side by side.
    const QJsonArray Accounts = SeedData.value(QLatin1String("accounts")).toArray();
    // One task per account, started before any account is checked, with Hashes[i] belonging to
    // Accounts[i]. The destructor of a future from std::async waits for its task, so an early
    // return below still lasts until the running hashes are done.
    std::vector<std::future<QString>> Hashes;
    for (const QJsonValue& V : Accounts)
        Hashes.push_back(std::async(std::launch::async, PasswordHash::Make,
                                    V.toObject().value(QLatin1String("password")).toString(),
                                    PasswordHash::DefaultIterations));
    for (qsizetype Index = 0; Index < Accounts.size(); ++Index)
    {
        const QJsonObject A = Accounts[Index].toObject();
        const QString Login = A.value(QLatin1String("login")).toString();
        const QString Password = A.value(QLatin1String("password")).toString();
        const int Role = A.value(QLatin1String("role")).toInt();
        // A missing or unreadable uid arrives as 0 and is refused here. One bad account rejects
        // the entire seed.
        if (Int64Of(A, "uid") <= 0 || Login.isEmpty() || Password.isEmpty() || (Role != 1 && Role != 2))
            return Fail(QStringLiteral("seed account without uid, login, password or role 1/2: %1").arg(Login));
        // Values are bound by position, so these calls must keep the column order of the INSERT
        // above.
        Q.addBindValue(Int64Of(A, "uid"));
        Q.addBindValue(Login);
        Q.addBindValue(Role);
        // Waits until this account's hash is ready; get may be called only once per future.
        Q.addBindValue(Hashes[static_cast<size_t>(Index)].get());
        Q.addBindValue(A.value(QLatin1String("mustChangePassword")).toBool() ? 1 : 0);
        Q.addBindValue(Int64Of(A, "schoolId"));
        Q.addBindValue(Int64Of(A, "classesId"));
        Q.addBindValue(Int64Of(A, "schoolUserId"));
        Q.addBindValue(A.value(QLatin1String("engineType")).toString());
        Q.addBindValue(A.value(QLatin1String("truename")).toString());
        Q.addBindValue(A.value(QLatin1String("nickname")).toString());
        // Gender and status fall back to 1 when absent, whereas the ids fall back to 0.
        Q.addBindValue(A.value(QLatin1String("gender")).toInt(1));
        Q.addBindValue(A.value(QLatin1String("address")).toString());
        Q.addBindValue(Int64Of(A, "areaId"));
        Q.addBindValue(A.value(QLatin1String("telephone")).toString());
        Q.addBindValue(A.value(QLatin1String("email")).toString());
        Q.addBindValue(A.value(QLatin1String("cellphone")).toString());
        Q.addBindValue(A.value(QLatin1String("avatar")).toString());
        Q.addBindValue(A.value(QLatin1String("signature")).toString());
        Q.addBindValue(A.value(QLatin1String("status")).toInt(1));
        Q.addBindValue(A.value(QLatin1String("source")).toInt(0));
        // Stored as JSON text, which ReadAccount parses back; absent stats become "{}".
        Q.addBindValue(QString::fromUtf8(
            QJsonDocument(A.value(QLatin1String("stats")).toObject()).toJson(QJsonDocument::Compact)));
        if (!Q.exec())
            return Fail(Q.lastError().text());
    }

    Q.prepare(QStringLiteral("INSERT INTO classes(id, school_id, name, teacher_uid, monitor_uid, class_level)"
                             " VALUES(?,?,?,?,?,?)"));
    for (const QJsonValue& V : SeedData.value(QLatin1String("classes")).toArray())
    {
        const QJsonObject C = V.toObject();
        Q.addBindValue(Int64Of(C, "id"));
        Q.addBindValue(Int64Of(C, "schoolId"));
        Q.addBindValue(C.value(QLatin1String("name")).toString());
        Q.addBindValue(Int64Of(C, "teacherUid"));
        Q.addBindValue(Int64Of(C, "monitorUid"));
        Q.addBindValue(C.value(QLatin1String("classLevel")).toInt());
        if (!Q.exec())
            return Fail(Q.lastError().text());
    }

    // Written last and inside the same transaction, so the mark exists only together with the
    // complete data.
    Q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('seeded', '1')"));
    if (!Q.exec())
        return Fail(Q.lastError().text());
    if (!Db.commit())
        return Fail(Db.lastError().text());
    return true;
}

// Prepares each SQL text once and hands out the same query object afterwards. Callers must
// therefore copy their rows out before the same text is asked for again, since that call ends the
// earlier result.
QSqlQuery& TAccountStore::Prepared(const QString& Sql) const
{
    auto It = FQueries.find(Sql);
    if (It == FQueries.end())
    {
        QSqlQuery Q(QSqlDatabase::database(FConnection));
        // Readers only step with next, so the driver need not keep rows already passed.
        Q.setForwardOnly(true);
        Q.prepare(Sql);
        It = FQueries.insert(Sql, Q);
    }
    // Ends the previous use, so an unfinished read does not keep its lock on the database.
    It->finish();
    return *It;
}

// Login is unique, so one row at most can match. Out is left untouched on false, which covers both
// an unknown login and a failed query.
bool TAccountStore::FindByLogin(const QString& Login, TAccount& Out) const
{
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT %1 FROM accounts WHERE login = ?").arg(QLatin1String(AccountColumns)));
    Q.addBindValue(Login);
    if (!Q.exec() || !Q.next())
        return false;
    Out = ReadAccount(Q);
    return true;
}

bool TAccountStore::FindByUid(qint64 Uid, TAccount& Out) const
{
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT %1 FROM accounts WHERE uid = ?").arg(QLatin1String(AccountColumns)));
    Q.addBindValue(Uid);
    if (!Q.exec() || !Q.next())
        return false;
    Out = ReadAccount(Q);
    return true;
}

namespace
{
// Relies on the column order of the SELECTs in FindClass and ClassesOfTeacher; the three have to
// change together.
TClassInfo ReadClass(const QSqlQuery& Q)
{
    TClassInfo C;
    C.Id = Q.value(0).toLongLong();
    C.SchoolId = Q.value(1).toLongLong();
    C.Name = Q.value(2).toString();
    C.TeacherUid = Q.value(3).toLongLong();
    C.MonitorUid = Q.value(4).toLongLong();
    C.ClassLevel = Q.value(5).toInt();
    return C;
}
}

bool TAccountStore::FindClass(qint64 ClassesId, TClassInfo& Out) const
{
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT id, school_id, name, teacher_uid, monitor_uid, class_level FROM classes WHERE id = ?"));
    Q.addBindValue(ClassesId);
    if (!Q.exec() || !Q.next())
        return false;
    Out = ReadClass(Q);
    return true;
}

// A failed query gives an empty list, just like a teacher without classes.
QList<TClassInfo> TAccountStore::ClassesOfTeacher(qint64 TeacherUid) const
{
    QList<TClassInfo> Result;
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT id, school_id, name, teacher_uid, monitor_uid, class_level FROM classes"
                             " WHERE teacher_uid = ? ORDER BY id"));
    Q.addBindValue(TeacherUid);
    if (Q.exec())
        while (Q.next())
            Result.append(ReadClass(Q));
    return Result;
}

QString TAccountStore::SchoolName(qint64 SchoolId) const
{
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT name FROM schools WHERE id = ?"));
    Q.addBindValue(SchoolId);
    return Q.exec() && Q.next() ? Q.value(0).toString() : QString();
}

// An absent key and a failed query both give an empty string, which IsSeeded takes as not seeded.
QString TAccountStore::Meta(const QString& Key) const
{
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    Q.addBindValue(Key);
    return Q.exec() && Q.next() ? Q.value(0).toString() : QString();
}

// Writes only the columns named here; other fields set in P, such as Cellphone or Avatar, are
// ignored. SQLite counts matched rows even if no value differs, so saving an unchanged profile
// returns true and an unknown uid returns false.
bool TAccountStore::UpdateProfile(const TAccount& P)
{
    QSqlQuery& Q = Prepared(QStringLiteral("UPDATE accounts SET truename = ?, nickname = ?, gender = ?, address = ?,"
                             " area_id = ?, telephone = ?, email = ?, signature = ? WHERE uid = ?"));
    Q.addBindValue(P.Truename);
    Q.addBindValue(P.Nickname);
    Q.addBindValue(P.Gender);
    Q.addBindValue(P.Address);
    Q.addBindValue(P.AreaId);
    Q.addBindValue(P.Telephone);
    Q.addBindValue(P.Email);
    Q.addBindValue(P.Signature);
    Q.addBindValue(P.Uid);
    return Q.exec() && Q.numRowsAffected() == 1;
}

// Clears must_change in the same statement, so a new hash is never stored with the old demand
// still set.
bool TAccountStore::SetPasswordHash(qint64 Uid, const QString& Hash)
{
    QSqlQuery& Q = Prepared(QStringLiteral("UPDATE accounts SET pwd_hash = ?, must_change = 0 WHERE uid = ?"));
    Q.addBindValue(Hash);
    Q.addBindValue(Uid);
    return Q.exec() && Q.numRowsAffected() == 1;
}

bool TAccountStore::SetCellphone(qint64 Uid, const QString& Cellphone)
{
    QSqlQuery& Q = Prepared(QStringLiteral("UPDATE accounts SET cellphone = ? WHERE uid = ?"));
    Q.addBindValue(Cellphone);
    Q.addBindValue(Uid);
    return Q.exec() && Q.numRowsAffected() == 1;
}

bool TAccountStore::SetAvatar(qint64 Uid, const QString& AvatarKey)
{
    QSqlQuery& Q = Prepared(QStringLiteral("UPDATE accounts SET avatar = ? WHERE uid = ?"));
    Q.addBindValue(AvatarKey);
    Q.addBindValue(Uid);
    return Q.exec() && Q.numRowsAffected() == 1;
}

// The uid is the primary key, so a user has one session row at most and a new peer replaces the
// former one.
bool TAccountStore::SaveSession(qint64 Uid, const QString& Peer)
{
    QSqlQuery& Q = Prepared(QStringLiteral("INSERT OR REPLACE INTO sessions(uid, peer) VALUES(?, ?)"));
    Q.addBindValue(Uid);
    Q.addBindValue(Peer);
    return Q.exec();
}

// True also when the user had no session: unlike the account updates, it does not look at the
// number of rows.
bool TAccountStore::DeleteSession(qint64 Uid)
{
    QSqlQuery& Q = Prepared(QStringLiteral("DELETE FROM sessions WHERE uid = ?"));
    Q.addBindValue(Uid);
    return Q.exec();
}

// Rows come in no promised order, as the SELECT does not sort.
QList<TStoredSession> TAccountStore::Sessions() const
{
    QList<TStoredSession> Result;
    QSqlQuery& Q = Prepared(QStringLiteral("SELECT uid, peer FROM sessions"));
    if (Q.exec())
        while (Q.next())
            Result.append({Q.value(0).toLongLong(), Q.value(1).toString()});
    return Result;
}
