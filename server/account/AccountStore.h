#pragma once
// The accounts of the stand-in server in SQLite: schools, users with their profile,
// password hash, bound phone and avatar key, and the live sessions (kept so a restarted
// server still knows who is logged in). Classes and their members are the class store's
// (router/ClassStore.h). Every statement is bound.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class TServerDatabase;

struct TAccount
{
    qint64 Uid = 0;
    QString Login;          // the name typed at login (a student's recognizeCode, a teacher's loginNo)
    int Role = 0;           // 1 student, 2 teacher: the login's "userType" (0: nobody)
    QString PasswordHash;
    bool MustChange = false; // the next login is refused with 510 until a new password is set
    qint64 SchoolId = 0;
    qint64 ClassesId = 0;
    qint64 SchoolUserId = 0;
    QString EngineType;     // empty: the run's choice
    QString Truename, Nickname, Address, Telephone, Email, Cellphone, Avatar, Signature;
    int Gender = 1;
    qint64 AreaId = 0;
    int Status = 1;
    int Source = 0;
    QJsonObject Stats;      // medals, cups, coins, levels and study counters of the user card
};

// A live session as kept across a restart: the digest of its key, never the key itself.
struct TStoredSession
{
    qint64 Uid = 0;
    QString Peer;
    QByteArray KeyDigest;
};

class TAccountStore
{
public:
    explicit TAccountStore(TServerDatabase& Database);
    TAccountStore(const TAccountStore&) = delete;
    TAccountStore& operator=(const TAccountStore&) = delete;

    // Creates the tables where missing. False with Error on failure.
    bool CreateTables(QString* Error);

    // Adds the seed's schools, accounts and version values (a seed file's "schools",
    // "accounts" and "version") that the database does not hold yet, by id: rows already
    // there stay as they are, changed or not. Plain passwords of the seed are hashed here,
    // at HashIterations. False with Error on a malformed seed or a login another account
    // already uses.
    bool AddSeedRows(const QJsonObject& SeedData, int HashIterations, QString* Error);

    bool FindByLogin(const QString& Login, TAccount& Out) const;
    bool FindByUid(qint64 Uid, TAccount& Out) const;
    QString SchoolName(qint64 SchoolId) const;
    QString Meta(const QString& Key) const;

    // Only the profile fields; never the password, avatar, account or role.
    bool UpdateProfile(const TAccount& Profile);
    bool SetPasswordHash(qint64 Uid, const QString& Hash);  // also lifts MustChange
    // A password given by someone else: the user must change it at the next login.
    bool ResetPasswordHash(qint64 Uid, const QString& Hash);
    bool SetCellphone(qint64 Uid, const QString& Cellphone);
    bool SetAvatar(qint64 Uid, const QString& AvatarKey);
    // Adds to counters of the user card (a study or contest result's points, coins and
    // medals); a counter not there yet starts at 0.
    bool AddStats(qint64 Uid, const QList<QPair<QString, double>>& Deltas);

    bool SaveSession(qint64 Uid, const QString& Peer, const QByteArray& KeyDigest);
    bool DeleteSession(qint64 Uid);
    QList<TStoredSession> Sessions() const;

private:
    bool HasUid(qint64 Uid) const;
    // The account changed (or may have): its next lookup reads the row again.
    void Forget(qint64 Uid) const { FByUid.remove(Uid); }

    TServerDatabase& FDb;
    // The accounts looked up by uid, as stored: every request reads its caller's account,
    // and this store makes every change to that table, so it drops a row here as it writes
    // it. Bounded: past the cap it starts again.
    mutable QHash<qint64, TAccount> FByUid;
    mutable QHash<qint64, QString> FSchoolNames;
};
