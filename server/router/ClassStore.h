#pragma once
// Classes (type 1) and study groups (type 2) of the schools, the students in them, and
// the rights over them that the request router checks:
//   teacher of   - a teacher teaches a class or group (its head teacher, classes.teacher_uid,
//                  or one of its subject teachers, class_teachers), or teaches one that a
//                  student is a member of;
//   member of    - a student is in a class or group (class_members);
//   delegate of  - a student is its class's delegate (class_members.is_delegate);
//   classmates   - two users share a class or group.
// "Same school" compares the accounts' schools and needs no table.
// A student's home class (accounts.classes_id) is a membership like any other; the seed
// adds it, the monitor of the seed's class is its delegate. Every statement is bound.

#include <QList>
#include <QString>

class TServerDatabase;

struct TClassInfo
{
    qint64 Id = 0;
    qint64 SchoolId = 0;
    QString Name;
    qint64 TeacherUid = 0;
    qint64 MonitorUid = 0;
    int ClassLevel = 0;
    int ClassType = 1;  // 1 a class, 2 a study group
    int Status = 1;     // 1 open, 0 closed; the rights do not look at it
};

class TClassStore
{
public:
    explicit TClassStore(TServerDatabase& Database);

    // Creates classes, class_members and class_teachers where missing and gives a
    // classes table kept from an older server the columns added since (class_type,
    // status, description, class_order, school_year, area_id).
    bool CreateTables(QString* Error);

    // Seed rows, added only where missing (an existing class or membership stays as it is).
    bool AddClassIfMissing(const TClassInfo& Class, QString* Error);
    bool AddMemberIfMissing(qint64 ClassId, qint64 Uid, bool Delegate, QString* Error);
    // A subject teacher of a class besides its head teacher.
    bool AddTeacherIfMissing(qint64 ClassId, qint64 Uid, QString* Error);

    bool FindClass(qint64 ClassId, TClassInfo& Out) const;
    // The classes and groups a teacher teaches (as head or subject teacher), by id.
    QList<TClassInfo> ClassesOfTeacher(qint64 TeacherUid) const;

    bool Teaches(qint64 TeacherUid, qint64 ClassId) const;
    bool MemberOf(qint64 Uid, qint64 ClassId) const;
    bool DelegateOf(qint64 Uid, qint64 ClassId) const;
    // The teacher teaches a class or group the student is a member of.
    bool TeacherOf(qint64 TeacherUid, qint64 StudentUid) const;
    // The two users are members of one class or group.
    bool Classmates(qint64 Uid, qint64 OtherUid) const;

private:
    bool Exists(const QString& Sql, qint64 First, qint64 Second) const;

    TServerDatabase& FDb;
};
