/*
 * Keeps accounts, schools, seed metadata and login sessions in SQL tables, reached through the
 * TServerDatabase handed to the constructor. CreateTables has to succeed before anything else is
 * called, and AddSeedRows then fills in whatever the seed has and the tables lack. Account reads
 * go through ReadAccount, and FindByUid keeps its results in FByUid, so the methods that update an
 * account call Forget before they write. School names have a similar cache, and neither cache
 * takes in a row read while a transaction is open.
 */
#include "AccountStore.h"

#include "PasswordHash.h"
#include "ServerDatabase.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <future>
#include <map>

namespace
{
// IF NOT EXISTS leaves a table of a kept data folder exactly as it is, so a column added to these
// texts reaches new databases only. An existing table needs an AddColumn call in CreateTables, as
// key_digest has.
const QStringList Schema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS schools(id INTEGER PRIMARY KEY, name TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS accounts(uid INTEGER PRIMARY KEY, login TEXT UNIQUE NOT NULL,"
                   " role INTEGER NOT NULL, pwd_hash TEXT NOT NULL, must_change INTEGER NOT NULL DEFAULT 0,"
                   " school_id INTEGER, classes_id INTEGER, school_user_id INTEGER, engine_type TEXT,"
                   " truename TEXT, nickname TEXT, gender INTEGER, address TEXT, area_id INTEGER, telephone TEXT,"
                   " email TEXT, cellphone TEXT, avatar TEXT, signature TEXT, status INTEGER, source INTEGER,"
                   " stats TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS sessions(uid INTEGER PRIMARY KEY, peer TEXT NOT NULL)"),
};

// Bounds FByUid: when it holds this many accounts, FindByUid empties it whole and starts again
// with the row just read.
constexpr qsizetype MaxCachedAccounts = 20000;

// The order is a contract with ReadAccount, which reads by position, from uid at 0 to stats at 21.
// A column put in the middle shifts every index after it.
const char AccountColumns[] =
    "uid, login, role, pwd_hash, must_change, school_id, classes_id, school_user_id, engine_type,"
    " truename, nickname, gender, address, area_id, telephone, email, cellphone, avatar, signature,"
    " status, source, stats";

// Expects a query positioned on a row selected with AccountColumns. NULL columns come out as 0 or
// an empty string, so callers can't tell them from stored zeros or empty texts.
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
    // NULL or malformed text parses to an empty object, so an account without statistics still
    // loads.
    A.Stats = QJsonDocument::fromJson(Q.value(21).toString().toUtf8()).object();
    return A;
}

// Seed ids are written as JSON numbers (below 2^31) or, for 64-bit ids, as text.
qint64 Int64Of(const QJsonObject& O, const char* Key)
{
    // A missing key or text that is no number gives 0, which AddSeedRows turns down when it is the
    // uid.
    const QJsonValue V = O.value(QLatin1String(Key));
    return V.isString() ? V.toString().toLongLong() : static_cast<qint64>(V.toDouble());
}
}

TAccountStore::TAccountStore(TServerDatabase& Database) : FDb(Database)
{
}

bool TAccountStore::CreateTables(QString* Error)
{
    // The && matters: the column can only be added once the sessions table is there.
    return FDb.Run(Schema, Error)
        && FDb.AddColumn(QStringLiteral("sessions"), QStringLiteral("key_digest"), QStringLiteral("TEXT"), Error);
}

// Asks the database and not FByUid, so it also sees rows the cache has never held.
bool TAccountStore::HasUid(qint64 Uid) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM accounts WHERE uid = ?"), {Uid});
}

// Works in three steps: check all accounts, hash the passwords of the new ones, then insert
// everything in one transaction. An account whose uid is stored already is left untouched, so seed
// edits to it have no effect and a password changed by its user survives a restart.
bool TAccountStore::AddSeedRows(const QJsonObject& SeedData, int HashIterations, QString* Error)
{
    // For use after Begin only, because it rolls back. The checks before the transaction set Error
    // and return by themselves.
    auto Fail = [&](const QString& Why) {
        FDb.Rollback();
        if (Error)
            *Error = Why;
        return false;
    };
    // Only the accounts not stored yet are hashed: a kept data folder opens without
    // working out a slow hash per demo account every time.
    const QJsonArray Accounts = SeedData.value(QLatin1String("accounts")).toArray();
    QList<QJsonObject> Missing;
    for (const QJsonValue& V : Accounts)
    {
        const QJsonObject A = V.toObject();
        const QString Login = A.value(QLatin1String("login")).toString();
        const int Role = A.value(QLatin1String("role")).toInt();
        // One bad account refuses the whole seed, before any hash is started or row written.
        if (Int64Of(A, "uid") <= 0 || Login.isEmpty() || A.value(QLatin1String("password")).toString().isEmpty()
            || (Role != 1 && Role != 2))
        {
            if (Error)
                *Error = QStringLiteral("seed account without uid, login, password or role 1/2: %1").arg(Login);
            return false;
        }
        if (!HasUid(Int64Of(A, "uid")))
            Missing.append(A);
    }
    // The demo accounts share a few published passwords: one hash per password, worked
    // out side by side, is shared by the accounts that have it (the salt then says that
    // they have the same password, which the demo says anyway). A password changed later
    // gets a hash of its own.
    std::map<QString, std::shared_future<QString>> Hashes;
    for (const QJsonObject& A : Missing)
    {
        const QString Password = A.value(QLatin1String("password")).toString();
        // The lookup comes first because emplace evaluates its arguments even when the key exists,
        // which would start a needless hash. Three new accounts with the passwords a, a and b
        // start two hashes.
        if (Hashes.find(Password) == Hashes.end())
            Hashes.emplace(Password, std::async(std::launch::async, PasswordHash::Make, Password, HashIterations).share());
    }

    FByUid.clear();
    FSchoolNames.clear();
    FDb.Begin();
    QSqlQuery Q = FDb.Query();
    const QJsonObject Version = SeedData.value(QLatin1String("version")).toObject();
    // OR IGNORE means the first value stored under a key stays, even when a later seed brings
    // another one.
    Q.prepare(QStringLiteral("INSERT OR IGNORE INTO meta(key, value) VALUES(?, ?)"));
    for (auto It = Version.begin(); It != Version.end(); ++It)
    {
        Q.addBindValue(It.key());
        // Values are kept as text: the number 3 becomes "3" and 1.5 becomes "1.5". Fifteen
        // significant digits keep a number such as 1000000 out of exponent form.
        Q.addBindValue(It.value().isString() ? It.value().toString() : QString::number(It.value().toDouble(), 'g', 15));
        if (!Q.exec())
            return Fail(Q.lastError().text());
    }

    Q.prepare(QStringLiteral("INSERT OR IGNORE INTO schools(id, name) VALUES(?, ?)"));
    for (const QJsonValue& V : SeedData.value(QLatin1String("schools")).toArray())
    {
        const QJsonObject S = V.toObject();
        Q.addBindValue(Int64Of(S, "id"));
        Q.addBindValue(S.value(QLatin1String("name")).toString());
        if (!Q.exec())
            return Fail(Q.lastError().text());
    }

    // Plain INSERT, unlike the two above: a uid listed twice among the new accounts, or a login
    // that is already taken, breaks a constraint and undoes the whole seed. The values below are
    // bound by position and must keep this column order.
    Q.prepare(QStringLiteral("INSERT INTO accounts(uid, login, role, pwd_hash, must_change, school_id,"
                             " classes_id, school_user_id, engine_type, truename, nickname, gender,"
                             " address, area_id, telephone, email, cellphone, avatar, signature, status,"
                             " source, stats) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const QJsonObject& A : Missing)
    {
        const QString Login = A.value(QLatin1String("login")).toString();
        Q.addBindValue(Int64Of(A, "uid"));
        Q.addBindValue(Login);
        Q.addBindValue(A.value(QLatin1String("role")).toInt());
        // Waits until the hash is ready. The future is shared, so get() can be called again for
        // the next account with the same password.
        Q.addBindValue(Hashes.at(A.value(QLatin1String("password")).toString()).get());
        Q.addBindValue(A.value(QLatin1String("mustChangePassword")).toBool() ? 1 : 0);
        Q.addBindValue(Int64Of(A, "schoolId"));
        Q.addBindValue(Int64Of(A, "classesId"));
        Q.addBindValue(Int64Of(A, "schoolUserId"));
        Q.addBindValue(A.value(QLatin1String("engineType")).toString());
        Q.addBindValue(A.value(QLatin1String("truename")).toString());
        Q.addBindValue(A.value(QLatin1String("nickname")).toString());
        // A seed account without a gender gets 1; status below also falls back to 1 and source to
        // 0.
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
        // Missing stats are stored as "{}".
        Q.addBindValue(QString::fromUtf8(
            QJsonDocument(A.value(QLatin1String("stats")).toObject()).toJson(QJsonDocument::Compact)));
        if (!Q.exec())
            return Fail(QStringLiteral("seed account %1 (%2): %3")
                            .arg(Int64Of(A, "uid"))
                            .arg(Login, Q.lastError().text()));
    }
    // Only a successful commit makes the new rows last; a failed one is rolled back like a failed
    // insert.
    if (!FDb.Commit())
        return Fail(FDb.LastError());
    return true;
}

// Always reads the database, as the cache is keyed by uid. The column is UNIQUE, so one row at
// most can match.
bool TAccountStore::FindByLogin(const QString& Login, TAccount& Out) const
{
    return FDb.First<TAccount>(QStringLiteral("SELECT %1 FROM accounts WHERE login = ?").arg(QLatin1String(AccountColumns)),
                               {Login}, ReadAccount, Out);
}

// Tries FByUid first and fills it on a miss. An unknown uid is not remembered, so asking for it
// again queries the database again.
bool TAccountStore::FindByUid(qint64 Uid, TAccount& Out) const
{
    if (const auto It = FByUid.constFind(Uid); It != FByUid.cend())
    {
        Out = *It;
        return true;
    }
    static const QString Sql = QStringLiteral("SELECT %1 FROM accounts WHERE uid = ?").arg(QLatin1String(AccountColumns));
    if (!FDb.First<TAccount>(Sql, {Uid}, ReadAccount, Out))
        return false;
    // A row read inside a transaction may yet be rolled back.
    if (!FDb.InTransaction())
    {
        if (FByUid.size() >= MaxCachedAccounts)
            FByUid.clear();
        FByUid.insert(Uid, Out);
    }
    return true;
}

// An unknown id gives an empty string and is not cached, so a school seeded later is found.
QString TAccountStore::SchoolName(qint64 SchoolId) const
{
    // Schools come with the seed alone: a name once read stays.
    if (const auto It = FSchoolNames.constFind(SchoolId); It != FSchoolNames.cend())
        return *It;
    const QVariant Name = FDb.Value(QStringLiteral("SELECT name FROM schools WHERE id = ?"), {SchoolId});
    if (Name.isValid() && !FDb.InTransaction())
        FSchoolNames.insert(SchoolId, Name.toString());
    return Name.toString();
}

// A missing key and an empty stored value both come back as an empty string.
QString TAccountStore::Meta(const QString& Key) const
{
    return FDb.Value(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {Key}).toString();
}

// Writes all eight profile columns, so the caller must pass a fully loaded account: a field left
// at its default overwrites the stored one. Cellphone and avatar in P are ignored, as they have
// setters of their own.
bool TAccountStore::UpdateProfile(const TAccount& P)
{
    // FindByUid answers from its cache without asking the database, so a row left there would hide
    // the change.
    Forget(P.Uid);
    return FDb.Change(QStringLiteral("UPDATE accounts SET truename = ?, nickname = ?, gender = ?, address = ?,"
                                     " area_id = ?, telephone = ?, email = ?, signature = ? WHERE uid = ?"),
                      {P.Truename, P.Nickname, P.Gender, P.Address, P.AreaId, P.Telephone, P.Email, P.Signature, P.Uid}) == 1;
}

// Takes a finished hash, not a password, and clears must_change. ResetPasswordHash differs only in
// setting that flag.
bool TAccountStore::SetPasswordHash(qint64 Uid, const QString& Hash)
{
    Forget(Uid);
    return FDb.Change(QStringLiteral("UPDATE accounts SET pwd_hash = ?, must_change = 0 WHERE uid = ?"), {Hash, Uid}) == 1;
}

bool TAccountStore::ResetPasswordHash(qint64 Uid, const QString& Hash)
{
    Forget(Uid);
    return FDb.Change(QStringLiteral("UPDATE accounts SET pwd_hash = ?, must_change = 1 WHERE uid = ?"), {Hash, Uid}) == 1;
}

bool TAccountStore::SetCellphone(qint64 Uid, const QString& Cellphone)
{
    Forget(Uid);
    return FDb.Change(QStringLiteral("UPDATE accounts SET cellphone = ? WHERE uid = ?"), {Cellphone, Uid}) == 1;
}

bool TAccountStore::SetAvatar(qint64 Uid, const QString& AvatarKey)
{
    Forget(Uid);
    return FDb.Change(QStringLiteral("UPDATE accounts SET avatar = ? WHERE uid = ?"), {AvatarKey, Uid}) == 1;
}

// Adds to the stored numbers and keeps keys that Deltas doesn't name. With {"a":10} stored, the
// deltas a 5 and b 1 give {"a":15,"b":1}; a key listed twice is added twice. An unknown uid
// returns false.
bool TAccountStore::AddStats(qint64 Uid, const QList<QPair<QString, double>>& Deltas)
{
    Forget(Uid);
    const QVariant Stored = FDb.Value(QStringLiteral("SELECT stats FROM accounts WHERE uid = ?"), {Uid});
    if (!Stored.isValid())
        return false;
    QJsonObject Stats = QJsonDocument::fromJson(Stored.toString().toUtf8()).object();
    for (const auto& [Key, Delta] : Deltas)
        Stats.insert(Key, Stats.value(Key).toDouble(0) + Delta);
    return FDb.Change(QStringLiteral("UPDATE accounts SET stats = ? WHERE uid = ?"),
                      {QString::fromUtf8(QJsonDocument(Stats).toJson(QJsonDocument::Compact)), Uid})
        == 1;
}

// The uid is the primary key, so REPLACE leaves one session per account and a new login displaces
// the earlier one. The digest is stored as hex text, the bytes 0A FF as "0aff", and Sessions turns
// it back.
bool TAccountStore::SaveSession(qint64 Uid, const QString& Peer, const QByteArray& KeyDigest)
{
    return FDb.Exec(QStringLiteral("INSERT OR REPLACE INTO sessions(uid, peer, key_digest) VALUES(?, ?, ?)"),
                    {Uid, Peer, QString::fromLatin1(KeyDigest.toHex())})
        != nullptr;
}

// True means that the statement ran, so deleting a session that doesn't exist also succeeds.
bool TAccountStore::DeleteSession(qint64 Uid)
{
    return FDb.Exec(QStringLiteral("DELETE FROM sessions WHERE uid = ?"), {Uid}) != nullptr;
}

QList<TStoredSession> TAccountStore::Sessions() const
{
    // A session kept by an older server has no key: nobody could resume it.
    return FDb.All<TStoredSession>(
        QStringLiteral("SELECT uid, peer, key_digest FROM sessions WHERE key_digest IS NOT NULL AND key_digest <> ''"), {},
        [](const QSqlQuery& Q) {
            return TStoredSession{Q.value(0).toLongLong(), Q.value(1).toString(),
                                  QByteArray::fromHex(Q.value(2).toString().toLatin1())};
        });
}
