/*
 * Runs the SQL behind a teacher's classes and study groups: monthly score curves, names, opening
 * and closing groups, join requests and representatives. A join request goes from AddRequest
 * through Requests to Approve, which turns it into a class_members row. Work that spans several
 * statements sits between Begin and Commit and is rolled back when one of them fails, so callers
 * see only success or failure. Classes and groups share the classes table, told apart by
 * class_type (1 and 2); status 1 is open, 0 closed.
 */
#include "TeacherGroupStore.h"

#include "ServerDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace
{
// std::round takes halves away from zero: 86.25 becomes 862.5, then 863, then 86.3.
double OneDecimal(double Value)
{
    return std::round(Value * 10.0) / 10.0;
}
}

bool TTeacherGroupStore::CreateTables(QString* Error)
{
    return FDb.Run({QStringLiteral("CREATE TABLE IF NOT EXISTS join_requests(id INTEGER PRIMARY KEY,"
                                   " group_id INTEGER NOT NULL, uid INTEGER NOT NULL, created TEXT NOT NULL,"
                                   " UNIQUE(group_id, uid))")},
                   Error);
}

// Once set, FIndexed spares later curves the statement; after a failure it stays false, so the
// next curve tries again.
bool TTeacherGroupStore::EnsureCurveIndex() const
{
    // The scores are read from an index that holds them beside the user and the time, so
    // a month of a class is a range scan per member without a visit to the rows.
    if (!FIndexed)
        FIndexed = FDb.Run({QStringLiteral("CREATE INDEX IF NOT EXISTS study_results_user_score ON"
                                           " study_results(uid, created, point_case_type, score)")},
                           nullptr);
    return FIndexed;
}

// Who is the text after FROM and must end in a WHERE condition with one placeholder, because the
// date limits are added with AND and Values.at(0) is bound first. It goes into the SQL unbound, so
// pass only fixed text, as both callers do.
QList<TScoreMonth> TTeacherGroupStore::Curve(const QString& Who, const QVariantList& Values) const
{
    EnsureCurveIndex();
    // Values: the class or student, the start and the end ("yyyy-MM-dd HH:mm:ss").
    const QString Start = Values.at(1).toString();
    const QString End = Values.at(2).toString();
    // Starting on a first day keeps each step on one, so adding a month and taking off a day gives
    // the month's end. A Start that is no date leaves the curve empty.
    const QDate First = QDate::fromString(Start.left(7) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    const QDate Last = QDate::fromString(End.left(7) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    const QString Sql = QStringLiteral("SELECT MAX(r.score), AVG(r.score), COUNT(*) FROM %1"
                                       " AND r.created >= ? AND r.created <= ? AND r.point_case_type <> 2")
                            .arg(Who);
    QList<TScoreMonth> Months;
    // Month by month: each a plain range with no grouping to sort (a year is 13 at most).
    constexpr int MaxMonths = 1200;
    int Count = 0;
    for (QDate Month = First; Month.isValid() && Month <= Last && Count < MaxMonths; Month = Month.addMonths(1), ++Count)
    {
        // Text in this form sorts as time does, so max and min cut the outer months to the range.
        // From 2024-01-15 08:00:00 to 2024-03-10 12:00:00, January starts on the 15th at 08:00,
        // February runs whole to the 29th and March stops on the 10th at 12:00.
        const QString From = std::max(Start, Month.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        const QString To = std::min(End, Month.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))
                                             + QStringLiteral(" 23:59:59"));
        QSqlQuery* Q = FDb.Exec(Sql, {Values.at(0), From, To});
        if (!Q || !Q->next())
            continue;
        // An aggregate without GROUP BY gives a row even when nothing matches, so the count is
        // what leaves empty months out.
        if (Q->value(2).toInt() > 0)
            Months.append({Month.year(), Month.month(), OneDecimal(Q->value(0).toDouble()), OneDecimal(Q->value(1).toDouble())});
        Q->finish();
    }
    return Months;
}

// The average is over results, not over members: one member with 90, 90, 90 and another with 50
// give 80, not 70.
QList<TScoreMonth> TTeacherGroupStore::ClassCurve(qint64 ClassId, const QString& Start, const QString& End) const
{
    return Curve(QStringLiteral("class_members m JOIN study_results r ON r.uid = m.uid WHERE m.class_id = ?"),
                 {ClassId, Start, End});
}

QList<TScoreMonth> TTeacherGroupStore::StudentCurve(qint64 StudentUid, const QString& Start, const QString& End) const
{
    return Curve(QStringLiteral("study_results r WHERE r.uid = ?"), {StudentUid, Start, End});
}

// Only open rows count, so closing a group frees its name.
bool TTeacherGroupStore::NameTaken(qint64 TeacherUid, const QString& Name, qint64 Except) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM classes WHERE status = 1 AND name = ? AND id <> ? AND"
                                     " (teacher_uid = ? OR id IN (SELECT class_id FROM class_teachers WHERE uid = ?))"),
                      {Name, Except, TeacherUid, TeacherUid});
}

bool TTeacherGroupStore::SaveNames(qint64 ClassId, const QString& Name, const QString& Description)
{
    return FDb.Change(QStringLiteral("UPDATE classes SET name = ?, description = ? WHERE id = ?"),
                      {Name, Description, ClassId})
           == 1;
}

qint64 TTeacherGroupStore::CreateGroup(qint64 TeacherUid, qint64 SchoolId, int ClassLevel, const QString& Name,
                                       const QString& Description, const QList<qint64>& Members)
{
    const qint64 Last = FDb.Value(QStringLiteral("SELECT MAX(id) FROM classes"), {}).toLongLong();
    // With no group yet the id is 4294967297, even if the highest class id is 50; later it is the
    // highest id plus one. An empty table gives a null maximum, read as 0.
    const qint64 Id = std::max(Last + 1, FirstGroupId);
    if (!FDb.Begin())
        return 0;
    bool Ok = FDb.Change(QStringLiteral("INSERT INTO classes(id, school_id, name, teacher_uid, monitor_uid, class_level,"
                                        " class_type, status, description) VALUES(?, ?, ?, ?, 0, ?, 2, 1, ?)"),
                         {Id, SchoolId, Name, TeacherUid, ClassLevel, Description})
              == 1;
    // OR IGNORE turns a repeated uid into 0 changed rows, so 0 passes here, while the classes row
    // must be exactly 1.
    for (const qint64 Uid : Members)
        Ok = Ok
             && FDb.Change(QStringLiteral("INSERT OR IGNORE INTO class_members(class_id, uid, is_delegate) VALUES(?, ?, 0)"),
                           {Id, Uid})
                    >= 0;
    if (!Ok || !FDb.Commit())
    {
        FDb.Rollback();
        return 0;
    }
    return Id;
}

// Only a row of class_type 2 can match, so the id of a class fails at the first statement and its
// members stay.
bool TTeacherGroupStore::DissolveGroup(qint64 GroupId, const QString& Reason)
{
    if (!FDb.Begin())
        return false;
    // The reason is kept where the group's description was.
    const bool Ok =
        FDb.Change(QStringLiteral("UPDATE classes SET status = 0, description = ? WHERE id = ? AND class_type = 2"),
                   {Reason, GroupId})
            == 1
        && FDb.Change(QStringLiteral("DELETE FROM class_members WHERE class_id = ?"), {GroupId}) >= 0
        && FDb.Change(QStringLiteral("DELETE FROM join_requests WHERE group_id = ?"), {GroupId}) >= 0;
    if (!Ok || !FDb.Commit())
    {
        FDb.Rollback();
        return false;
    }
    return true;
}

bool TTeacherGroupStore::StudentOfTeachersClass(qint64 TeacherUid, qint64 StudentUid) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM class_members m JOIN classes c ON c.id = m.class_id"
                                     " JOIN accounts a ON a.uid = m.uid"
                                     " WHERE m.uid = ? AND a.role = 1 AND c.class_type = 1 AND c.status = 1 AND"
                                     " (c.teacher_uid = ? OR c.id IN (SELECT class_id FROM class_teachers WHERE uid = ?))"),
                      {StudentUid, TeacherUid, TeacherUid});
}

bool TTeacherGroupStore::IsMember(qint64 ClassId, qint64 Uid) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM class_members WHERE class_id = ? AND uid = ?"), {ClassId, Uid});
}

bool TTeacherGroupStore::HasRequest(qint64 GroupId, qint64 Uid) const
{
    return FDb.Exists(QStringLiteral("SELECT 1 FROM join_requests WHERE group_id = ? AND uid = ?"), {GroupId, Uid});
}

// The request id settles equal times, so that rows keep one order from page to page.
QList<TJoinRequest> TTeacherGroupStore::Requests(qint64 TeacherUid, int Offset, int Limit) const
{
    return FDb.All<TJoinRequest>(
        QStringLiteral("SELECT c.id, c.name, a.uid, a.login, a.truename FROM join_requests j"
                       " JOIN classes c ON c.id = j.group_id JOIN accounts a ON a.uid = j.uid"
                       " WHERE c.status = 1 AND c.class_type = 2 AND (c.teacher_uid = ? OR c.id IN"
                       " (SELECT class_id FROM class_teachers WHERE uid = ?))"
                       " ORDER BY c.id, j.created, j.id LIMIT ? OFFSET ?"),
        {TeacherUid, TeacherUid, Limit, Offset}, [](const QSqlQuery& Q) {
            TJoinRequest R;
            R.GroupId = Q.value(0).toLongLong();
            R.GroupName = Q.value(1).toString();
            R.Uid = Q.value(2).toLongLong();
            R.Login = Q.value(3).toString();
            R.Truename = Q.value(4).toString();
            return R;
        });
}

// UNIQUE(group_id, uid) makes a second request 0 changed rows: it passes, and the first time asked
// stays.
bool TTeacherGroupStore::AddRequest(qint64 GroupId, qint64 Uid, const QString& At)
{
    return FDb.Change(QStringLiteral("INSERT OR IGNORE INTO join_requests(group_id, uid, created) VALUES(?, ?, ?)"),
                      {GroupId, Uid, At})
           >= 0;
}

// Nothing here asks whether a request exists: a uid without one becomes a member too, since
// deleting 0 rows passes. Callers can ask HasRequest first.
bool TTeacherGroupStore::Approve(qint64 GroupId, const QList<qint64>& Uids)
{
    if (!FDb.Begin())
        return false;
    bool Ok = true;
    for (const qint64 Uid : Uids)
        Ok = Ok
             && FDb.Change(QStringLiteral("INSERT OR IGNORE INTO class_members(class_id, uid, is_delegate) VALUES(?, ?, 0)"),
                           {GroupId, Uid})
                    >= 0
             && FDb.Change(QStringLiteral("DELETE FROM join_requests WHERE group_id = ? AND uid = ?"), {GroupId, Uid}) >= 0;
    if (!Ok || !FDb.Commit())
    {
        FDb.Rollback();
        return false;
    }
    return true;
}

// Clearing comes first, so an empty list leaves the class without representatives. Each uid must
// then match one member row: with members 5 and 6, the list 5, 9 fails at 9 and the rollback
// brings the old representatives back.
bool TTeacherGroupStore::SetDelegates(qint64 ClassId, const QList<qint64>& Uids)
{
    if (!FDb.Begin())
        return false;
    bool Ok = FDb.Change(QStringLiteral("UPDATE class_members SET is_delegate = 0 WHERE class_id = ?"), {ClassId}) >= 0;
    for (const qint64 Uid : Uids)
        Ok = Ok
             && FDb.Change(QStringLiteral("UPDATE class_members SET is_delegate = 1 WHERE class_id = ? AND uid = ?"),
                           {ClassId, Uid})
                    == 1;
    if (!Ok || !FDb.Commit())
    {
        FDb.Rollback();
        return false;
    }
    return true;
}

// A uid that is no member deletes 0 rows and passes.
bool TTeacherGroupStore::RemoveMembers(qint64 GroupId, const QList<qint64>& Uids)
{
    if (!FDb.Begin())
        return false;
    bool Ok = true;
    for (const qint64 Uid : Uids)
        Ok = Ok && FDb.Change(QStringLiteral("DELETE FROM class_members WHERE class_id = ? AND uid = ?"), {GroupId, Uid}) >= 0;
    if (!Ok || !FDb.Commit())
    {
        FDb.Rollback();
        return false;
    }
    return true;
}
