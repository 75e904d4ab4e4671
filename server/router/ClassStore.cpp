/*
 * Keeps the classes, their members and their subject teachers in three tables and answers the
 * yes-or-no questions about rights that the request router asks. CreateTables has to run first,
 * since the other methods name columns that it adds. The seeding methods insert and never update,
 * so they can run again over a kept database. The lookups build a TClassInfo through one shared
 * row reader, while the rights are existence queries that read no row contents. A teacher counts
 * through either of two places, the head teacher column of classes or a row of class_teachers, and
 * each query about teachers looks at both.
 */
#include "ClassStore.h"

#include "ServerDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace
{
// The order is a contract: ReadClass reads these columns by position, and AddClassIfMissing binds
// its eight values in the same order. A column added here needs a change in both, and one more
// placeholder in the INSERT.
const char ClassColumns[] = "id, school_id, name, teacher_uid, monitor_uid, class_level, class_type, status";

// The query must stand on a row selected with ClassColumns. A NULL column reads as 0 or an empty
// text, so a class without a school gets SchoolId 0, which the router's same-school test leaves
// out.
TClassInfo ReadClass(const QSqlQuery& Q)
{
    TClassInfo C;
    C.Id = Q.value(0).toLongLong();
    C.SchoolId = Q.value(1).toLongLong();
    C.Name = Q.value(2).toString();
    C.TeacherUid = Q.value(3).toLongLong();
    C.MonitorUid = Q.value(4).toLongLong();
    C.ClassLevel = Q.value(5).toInt();
    C.ClassType = Q.value(6).toInt();
    C.Status = Q.value(7).toInt();
    return C;
}

void SetError(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
}
}

TClassStore::TClassStore(TServerDatabase& Database) : FDb(Database)
{
}

// The steps are joined by &&, so the first failure ends the run and leaves its text in Error. The
// classes table has to exist before columns are added to it.
bool TClassStore::CreateTables(QString* Error)
{
    // The classes table predates the groups: its first columns are the first server's.
    return FDb.Run({QStringLiteral("CREATE TABLE IF NOT EXISTS classes(id INTEGER PRIMARY KEY, school_id INTEGER,"
                                   " name TEXT, teacher_uid INTEGER, monitor_uid INTEGER, class_level INTEGER)"),
                    QStringLiteral("CREATE TABLE IF NOT EXISTS class_members(class_id INTEGER NOT NULL,"
                                   " uid INTEGER NOT NULL, is_delegate INTEGER NOT NULL DEFAULT 0,"
                                   " PRIMARY KEY(class_id, uid))"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS class_members_uid ON class_members(uid)"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS classes_teacher ON classes(teacher_uid)")},
                   Error)
        && FDb.AddColumn(QStringLiteral("classes"), QStringLiteral("class_type"), QStringLiteral("INTEGER NOT NULL DEFAULT 1"), Error)
        && FDb.AddColumn(QStringLiteral("classes"), QStringLiteral("status"), QStringLiteral("INTEGER NOT NULL DEFAULT 1"), Error)
        // What the teacher module shows and sends back. NULL until set: the seed fills a
        // kept class only where nobody has set them yet.
        && FDb.AddColumn(QStringLiteral("classes"), QStringLiteral("description"), QStringLiteral("TEXT"), Error)
        && FDb.AddColumn(QStringLiteral("classes"), QStringLiteral("class_order"), QStringLiteral("INTEGER"), Error)
        && FDb.AddColumn(QStringLiteral("classes"), QStringLiteral("school_year"), QStringLiteral("INTEGER"), Error)
        && FDb.AddColumn(QStringLiteral("classes"), QStringLiteral("area_id"), QStringLiteral("INTEGER"), Error)
        && FDb.Run({QStringLiteral("CREATE TABLE IF NOT EXISTS class_teachers(class_id INTEGER NOT NULL,"
                                   " uid INTEGER NOT NULL, PRIMARY KEY(class_id, uid))"),
                    QStringLiteral("CREATE INDEX IF NOT EXISTS class_teachers_uid ON class_teachers(uid)")},
                   Error);
}

// True means that the statement ran, not that a row was added: an id already present is skipped
// without an error, and its stored name, teacher and status stay.
bool TClassStore::AddClassIfMissing(const TClassInfo& C, QString* Error)
{
    QSqlQuery& Q = FDb.Prepared(QStringLiteral("INSERT OR IGNORE INTO classes(%1) VALUES(?,?,?,?,?,?,?,?)")
                                    .arg(QLatin1String(ClassColumns)));
    Q.addBindValue(C.Id);
    Q.addBindValue(C.SchoolId);
    Q.addBindValue(C.Name);
    Q.addBindValue(C.TeacherUid);
    Q.addBindValue(C.MonitorUid);
    Q.addBindValue(C.ClassLevel);
    Q.addBindValue(C.ClassType);
    Q.addBindValue(C.Status);
    if (Q.exec())
        return true;
    SetError(Error, QStringLiteral("class %1: %2").arg(C.Id).arg(Q.lastError().text()));
    return false;
}

// The key is the pair of class and user, so a second call cannot change the delegate flag: adding
// user 7 to class 3 with false and later with true leaves is_delegate at 0.
bool TClassStore::AddMemberIfMissing(qint64 ClassId, qint64 Uid, bool Delegate, QString* Error)
{
    QSqlQuery& Q = FDb.Prepared(QStringLiteral("INSERT OR IGNORE INTO class_members(class_id, uid, is_delegate) VALUES(?,?,?)"));
    Q.addBindValue(ClassId);
    Q.addBindValue(Uid);
    Q.addBindValue(Delegate ? 1 : 0);
    if (Q.exec())
        return true;
    SetError(Error, QStringLiteral("member %1 of class %2: %3").arg(Uid).arg(ClassId).arg(Q.lastError().text()));
    return false;
}

// The head teacher needs no row here, because the queries also look at classes.teacher_uid; having
// both does no harm.
bool TClassStore::AddTeacherIfMissing(qint64 ClassId, qint64 Uid, QString* Error)
{
    QSqlQuery& Q = FDb.Prepared(QStringLiteral("INSERT OR IGNORE INTO class_teachers(class_id, uid) VALUES(?,?)"));
    Q.addBindValue(ClassId);
    Q.addBindValue(Uid);
    if (Q.exec())
        return true;
    SetError(Error, QStringLiteral("teacher %1 of class %2: %3").arg(Uid).arg(ClassId).arg(Q.lastError().text()));
    return false;
}

bool TClassStore::FindClass(qint64 ClassId, TClassInfo& Out) const
{
    static const QString Sql = QStringLiteral("SELECT %1 FROM classes WHERE id = ?").arg(QLatin1String(ClassColumns));
    return FDb.First<TClassInfo>(Sql, {ClassId}, ReadClass, Out);
}

// The uid is bound twice, once for each way of teaching. The subquery only filters rows of
// classes, so a teacher who is both head and subject teacher of a class gets it once.
QList<TClassInfo> TClassStore::ClassesOfTeacher(qint64 TeacherUid) const
{
    return FDb.All<TClassInfo>(
        QStringLiteral("SELECT %1 FROM classes WHERE teacher_uid = ? OR id IN (SELECT class_id FROM class_teachers"
                       " WHERE uid = ?) ORDER BY id")
            .arg(QLatin1String(ClassColumns)),
        {TeacherUid, TeacherUid}, ReadClass);
}

// First fills the first placeholder and Second the next. Both are plain numbers, so the compiler
// won't notice a swapped user and class.
bool TClassStore::Exists(const QString& Sql, qint64 First, qint64 Second) const
{
    return FDb.Exists(Sql, {First, Second});
}

// The values follow the placeholders: class, teacher, class, teacher. A class_teachers row whose
// class is not in classes gives no right.
bool TClassStore::Teaches(qint64 TeacherUid, qint64 ClassId) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM classes WHERE id = ? AND (teacher_uid = ? OR EXISTS"
                                     " (SELECT 1 FROM class_teachers WHERE class_id = ? AND uid = ?))"),
                      {ClassId, TeacherUid, ClassId, TeacherUid});
}

bool TClassStore::MemberOf(qint64 Uid, qint64 ClassId) const
{
    return Exists(QStringLiteral("SELECT 1 FROM class_members WHERE uid = ? AND class_id = ?"), Uid, ClassId);
}

bool TClassStore::DelegateOf(qint64 Uid, qint64 ClassId) const
{
    return Exists(QStringLiteral("SELECT 1 FROM class_members WHERE uid = ? AND class_id = ? AND is_delegate = 1"),
                  Uid, ClassId);
}

// Goes from the student's memberships to their classes, and one taught class is enough: with
// student 7 in classes 3 and 5, a subject teacher of 5 alone passes. LIMIT 1 stops at the first
// match.
bool TClassStore::TeacherOf(qint64 TeacherUid, qint64 StudentUid) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM class_members m JOIN classes c ON c.id = m.class_id"
                                     " WHERE m.uid = ? AND (c.teacher_uid = ? OR EXISTS (SELECT 1 FROM class_teachers t"
                                     " WHERE t.class_id = c.id AND t.uid = ?)) LIMIT 1"),
                      {StudentUid, TeacherUid, TeacherUid});
}

// Joins the table to itself on the class, so the order of the two users does not matter. A user
// with at least one membership is also its own classmate.
bool TClassStore::Classmates(qint64 Uid, qint64 OtherUid) const
{
    return Exists(QStringLiteral("SELECT 1 FROM class_members a JOIN class_members b ON a.class_id = b.class_id"
                                 " WHERE a.uid = ? AND b.uid = ? LIMIT 1"),
                  Uid, OtherUid);
}
