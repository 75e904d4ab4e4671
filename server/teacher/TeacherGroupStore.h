#pragma once
// What the class page, the study groups, the join requests and the representatives
// change and read: the classes and class_members tables of the router (names and
// descriptions, new and dissolved groups, members, representatives), the join requests
// (join_requests, made here; the personal centre's application writes into it) and the
// monthly score figures over the study results (study_results, the study module's).
// Every statement is bound.

#include <QList>
#include <QString>

class TServerDatabase;

// One month of a score curve.
struct TScoreMonth
{
    int Year = 0;
    int Month = 0;
    double MaxScore = 0;
    double AvgScore = 0;
};

// One pending request to join a group.
struct TJoinRequest
{
    qint64 GroupId = 0;
    QString GroupName;
    qint64 Uid = 0;
    QString Login;
    QString Truename;
};

class TTeacherGroupStore
{
public:
    // New groups get ids above 2^32: ids are 64-bit end to end.
    static constexpr qint64 FirstGroupId = Q_INT64_C(4294967297);

    explicit TTeacherGroupStore(TServerDatabase& Database) : FDb(Database) {}

    // join_requests: one row per (group, student) asking to join.
    bool CreateTables(QString* Error);

    // Month by month (ascending) the best and the average study score in [Start, End] of
    // the members of a class, or of one student. Sentence results (point case 2) count
    // in no figure.
    QList<TScoreMonth> ClassCurve(qint64 ClassId, const QString& Start, const QString& End) const;
    QList<TScoreMonth> StudentCurve(qint64 StudentUid, const QString& Start, const QString& End) const;
    // The index the curves read (on the study module's table, made once its table is).
    bool EnsureCurveIndex() const;

    // Another open class or group of the teacher (Except passed over) with this name.
    bool NameTaken(qint64 TeacherUid, const QString& Name, qint64 Except) const;
    // A class's or group's name and description (nothing else of it changes).
    bool SaveNames(qint64 ClassId, const QString& Name, const QString& Description);
    // A new open group of the teacher's school with its first members; its id, 0 on failure.
    qint64 CreateGroup(qint64 TeacherUid, qint64 SchoolId, int ClassLevel, const QString& Name,
                       const QString& Description, const QList<qint64>& Members);
    // The group closes: it leaves its teacher's list, its members and pending requests go.
    bool DissolveGroup(qint64 GroupId, const QString& Reason);

    // Whether the student is in a class (type 1) the teacher teaches.
    bool StudentOfTeachersClass(qint64 TeacherUid, qint64 StudentUid) const;
    bool IsMember(qint64 ClassId, qint64 Uid) const;
    bool HasRequest(qint64 GroupId, qint64 Uid) const;

    // The pending requests to the teacher's open groups, by group, then by time asked.
    QList<TJoinRequest> Requests(qint64 TeacherUid, int Offset, int Limit) const;
    // A student asks to join a group (kept once).
    bool AddRequest(qint64 GroupId, qint64 Uid, const QString& At);
    // The students' requests to the group are granted: they become members. All or none.
    bool Approve(qint64 GroupId, const QList<qint64>& Uids);
    // Exactly these members are the class's representatives. All or none.
    bool SetDelegates(qint64 ClassId, const QList<qint64>& Uids);
    // The students leave the group. All or none.
    bool RemoveMembers(qint64 GroupId, const QList<qint64>& Uids);

private:
    QList<TScoreMonth> Curve(const QString& Who, const QVariantList& Values) const;

    TServerDatabase& FDb;
    mutable bool FIndexed = false; // the curve's index is there (made on the first curve)
};
