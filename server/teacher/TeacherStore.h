#pragma once
// What the teacher requests read of the classes and their members, and the teacher seed.
// Tables are the router's (classes, class_members, class_teachers) and the accounts';
// every statement is bound.

#include <QJsonObject>
#include <QList>
#include <QString>

class TClassStore;
class TServerDatabase;

// One class or group as the teacher's class list gives it.
struct TTeacherClass
{
    qint64 Id = 0;
    qint64 SchoolId = 0;
    qint64 AreaId = 0;
    QString Name;
    QString Description;  // line breaks as the client sends them (the four characters \r\n)
    int ClassType = 1;
    int ClassLevel = 0;
    int ClassOrder = 0;
    int SchoolYear = 0;
};

// One student of a class or group.
struct TClassMember
{
    qint64 Uid = 0;
    QString Login;
    QString Code;  // the school's student number, the login when the school gave none
    QString Truename;
    bool Delegate = false;
};

class TTeacherStore
{
public:
    TTeacherStore(TServerDatabase& Database, TClassStore& Classes);

    // The open classes and groups the teacher teaches: classes before groups, each by
    // order, then id. Paged: Offset rows skipped, at most Limit given.
    QList<TTeacherClass> ClassesOfTeacher(qint64 TeacherUid, int Offset, int Limit) const;
    // The students of a class or group, by uid (a stable order for paging).
    QList<TClassMember> Members(qint64 ClassId, int Offset, int Limit) const;
    int MemberCount(qint64 ClassId) const;

    // Every JSON file of a seed folder, in name order.
    bool Seed(const QString& Folder, QString* Error);

private:
    bool SeedFile(const QString& File, QString* Error);
    bool SeedDetails(const QJsonObject& Row, QString* Error);
    bool SeedTeacher(const QJsonObject& Row, QString* Error);

    TServerDatabase& FDb;
    TClassStore& FClasses;
};
