#pragma once
// The accounts of the stand-in server in SQLite: schools, classes, users with their
// profile, password hash, bound phone and avatar key, and the live sessions (kept so a
// restarted server still knows who is logged in). Every statement is bound.

#include <QHash>
#include <QJsonObject>
#include <QSqlQuery>
#include <QList>
#include <QString>

struct TAccount
{
    qint64 Uid = 0;
    QString Login;          // the name typed at login (a student's recognizeCode, a teacher's loginNo)
    int Role = 1;           // 1 student, 2 teacher: the login's "userType"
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

struct TClassInfo
{
    qint64 Id = 0;
    qint64 SchoolId = 0;
    QString Name;
    qint64 TeacherUid = 0;
    qint64 MonitorUid = 0;
    int ClassLevel = 0;
};

struct TStoredSession
{
    qint64 Uid = 0;
    QString Peer;
};

class TAccountStore
{
public:
    TAccountStore();
    ~TAccountStore();
    TAccountStore(const TAccountStore&) = delete;
    TAccountStore& operator=(const TAccountStore&) = delete;

    // Opens (creating) the database file. False with Error on failure.
    bool Open(const QString& DatabaseFile, QString* Error);
    bool IsSeeded() const;
    // Fills an empty database from the demo school's seed (JSON); plain passwords of the
    // seed are hashed here. False with Error on a malformed seed.
    bool Seed(const QJsonObject& SeedData, QString* Error);

    bool FindByLogin(const QString& Login, TAccount& Out) const;
    bool FindByUid(qint64 Uid, TAccount& Out) const;
    bool FindClass(qint64 ClassesId, TClassInfo& Out) const;
    QList<TClassInfo> ClassesOfTeacher(qint64 TeacherUid) const;
    QString SchoolName(qint64 SchoolId) const;
    QString Meta(const QString& Key) const;

    // Only the profile fields; never the password, avatar, account or role.
    bool UpdateProfile(const TAccount& Profile);
    bool SetPasswordHash(qint64 Uid, const QString& Hash);  // also lifts MustChange
    bool SetCellphone(qint64 Uid, const QString& Cellphone);
    bool SetAvatar(qint64 Uid, const QString& AvatarKey);

    bool SaveSession(qint64 Uid, const QString& Peer);
    bool DeleteSession(qint64 Uid);
    QList<TStoredSession> Sessions() const;

private:
    // Prepared once per statement text: lookups run on every request.
    QSqlQuery& Prepared(const QString& Sql) const;

    QString FConnection;
    mutable QHash<QString, QSqlQuery> FQueries;
};
