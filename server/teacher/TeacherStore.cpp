/*
 * Reads a teacher's classes and their students from the database, and fills in class details and
 * subject teachers from seed files. Each read is a single SELECT whose rows become structs by
 * column position. Seeding goes from folder to file to entry and stops at the first error, passing
 * its text upwards. It adds only to classes and teachers that already exist, so the roster has to
 * be in place first.
 */
#include "TeacherStore.h"

#include "ClassStore.h"
#include "ServerDatabase.h"
#include "ServerJson.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

using namespace ServerJson;

namespace
{
// Takes the columns by position, so this order and the SELECT in ClassesOfTeacher must change
// together.
TTeacherClass ReadTeacherClass(const QSqlQuery& Q)
{
    TTeacherClass C;
    C.Id = Q.value(0).toLongLong();
    C.SchoolId = Q.value(1).toLongLong();
    C.AreaId = Q.value(2).toLongLong();
    C.Name = Q.value(3).toString();
    C.Description = Q.value(4).toString();
    C.ClassType = Q.value(5).toInt();
    C.ClassLevel = Q.value(6).toInt();
    C.ClassOrder = Q.value(7).toInt();
    C.SchoolYear = Q.value(8).toInt();
    return C;
}

// Tied in the same way to the SELECT in Members.
TClassMember ReadMember(const QSqlQuery& Q)
{
    TClassMember M;
    M.Uid = Q.value(0).toLongLong();
    M.Login = Q.value(1).toString();
    const qint64 Number = Q.value(2).toLongLong();
    // The school's number of the student; none is none (an account name is no number).
    M.Code = Number > 0 ? QString::number(Number) : QString();
    M.Truename = Q.value(3).toString();
    M.Delegate = Q.value(4).toInt() == 1;
    return M;
}
}

TTeacherStore::TTeacherStore(TServerDatabase& Database, TClassStore& Classes) : FDb(Database), FClasses(Classes)
{
}

// The subquery, unlike a join, gives a class once even when the teacher is in teacher_uid and in
// class_teachers too. Limit is bound before Offset, the reverse of the parameters.
QList<TTeacherClass> TTeacherStore::ClassesOfTeacher(qint64 TeacherUid, int Offset, int Limit) const
{
    return FDb.All<TTeacherClass>(
        QStringLiteral("SELECT id, school_id, COALESCE(area_id, 0), name, COALESCE(description, ''), class_type,"
                       " COALESCE(class_level, 0), COALESCE(class_order, 0), COALESCE(school_year, 0) FROM classes"
                       " WHERE status = 1 AND (teacher_uid = ? OR id IN (SELECT class_id FROM class_teachers"
                       " WHERE uid = ?)) ORDER BY class_type, COALESCE(class_order, 0), id LIMIT ? OFFSET ?"),
        {TeacherUid, TeacherUid, Limit, Offset}, ReadTeacherClass);
}

QList<TClassMember> TTeacherStore::Members(qint64 ClassId, int Offset, int Limit) const
{
    return FDb.All<TClassMember>(
        QStringLiteral("SELECT a.uid, a.login, COALESCE(a.school_user_id, 0), a.truename, m.is_delegate"
                       " FROM class_members m JOIN accounts a ON a.uid = m.uid"
                       " WHERE m.class_id = ? AND a.role = 1 ORDER BY a.uid LIMIT ? OFFSET ?"),
        {ClassId, Limit, Offset}, ReadMember);
}

// Must keep the same join and role test as Members, or the count would not match the rows that
// paging gives.
int TTeacherStore::MemberCount(qint64 ClassId) const
{
    return FDb
        .Value(QStringLiteral("SELECT COUNT(*) FROM class_members m JOIN accounts a ON a.uid = m.uid"
                              " WHERE m.class_id = ? AND a.role = 1"),
               {ClassId})
        .toInt();
}

// Files before a failing one have already been applied when the run stops.
bool TTeacherStore::Seed(const QString& Folder, QString* Error)
{
    const QDir Dir(Folder);
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        if (!SeedFile(Dir.filePath(Name), Error))
            return false;
    return true;
}

// Both lists are optional: a missing one reads as an empty array, so a JSON object with neither
// passes and changes nothing. Errors from an entry get the file's name in front.
bool TTeacherStore::SeedFile(const QString& File, QString* Error)
{
    QFile F(File);
    if (!F.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read the seed %1: %2").arg(File, F.errorString());
        return false;
    }
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(F.readAll(), &Parse);
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("the seed %1 is not a JSON object: %2").arg(File, Parse.errorString());
        return false;
    }
    QString Why;
    for (const QJsonValue& V : Doc.object().value(QLatin1String("classes")).toArray())
        if (!SeedDetails(V.toObject(), &Why))
        {
            *Error = QStringLiteral("%1: %2").arg(File, Why);
            return false;
        }
    for (const QJsonValue& V : Doc.object().value(QLatin1String("teachers")).toArray())
        if (!SeedTeacher(V.toObject(), &Why))
        {
            *Error = QStringLiteral("%1: %2").arg(File, Why);
            return false;
        }
    return true;
}

// Fills only columns that are still NULL. If class_order is NULL, a seed value of 3 is stored; a
// later seed of 5 leaves the 3, and a stored 0 is kept as well.
bool TTeacherStore::SeedDetails(const QJsonObject& Row, QString* Error)
{
    const qint64 Id = Int64Of(Row, QStringLiteral("id"));
    TClassInfo Class;
    if (Id <= 0 || !FClasses.FindClass(Id, Class))
    {
        *Error = QStringLiteral("details for class %1, which the roster does not have").arg(Id);
        return false;
    }
    // Only what is still unset: a description a teacher saved, even an empty one, stays.
    auto Optional = [&Row](const char* Key) {
        // An absent key gives a null value, which COALESCE passes over, so the column stays NULL
        // and a later seed can still fill it.
        return Row.contains(QLatin1String(Key)) ? QVariant(static_cast<int>(Int64Of(Row, QLatin1String(Key))))
                                                : QVariant();
    };
    const QVariant Description =
        Row.contains(QLatin1String("description")) ? QVariant(TextOf(Row, QStringLiteral("description"))) : QVariant();
    const QVariant Area = Row.contains(QLatin1String("areaId")) ? QVariant(Int64Of(Row, QStringLiteral("areaId"))) : QVariant();
    // Only a negative result counts as a failure.
    if (FDb.Change(QStringLiteral("UPDATE classes SET description = COALESCE(description, ?),"
                                  " class_order = COALESCE(class_order, ?), school_year = COALESCE(school_year, ?),"
                                  " area_id = COALESCE(area_id, ?) WHERE id = ?"),
                   {Description, Optional("classOrder"), Optional("schoolYear"), Area, Id})
        < 0)
    {
        *Error = QStringLiteral("class %1: %2").arg(Id).arg(FDb.LastStatementError());
        return false;
    }
    return true;
}

// The class must be known and the account must have role 2 before the two are linked, so a wrong
// id in the seed gives a message that names it.
bool TTeacherStore::SeedTeacher(const QJsonObject& Row, QString* Error)
{
    const qint64 ClassId = Int64Of(Row, QStringLiteral("classesId"));
    const qint64 Uid = Int64Of(Row, QStringLiteral("uid"));
    TClassInfo Class;
    if (ClassId <= 0 || !FClasses.FindClass(ClassId, Class))
    {
        *Error = QStringLiteral("a subject teacher for class %1, which the roster does not have").arg(ClassId);
        return false;
    }
    if (!FDb.Exists(QStringLiteral("SELECT 1 FROM accounts WHERE uid = ? AND role = 2"), {Uid}))
    {
        *Error = QStringLiteral("subject teacher %1 of class %2 is no teacher of the roster").arg(Uid).arg(ClassId);
        return false;
    }
    // The result and the error text are passed on unchanged; SeedFile adds the file's name.
    return FClasses.AddTeacherIfMissing(ClassId, Uid, Error);
}
