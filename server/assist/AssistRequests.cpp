/*
 * Answers a class delegate's two questions: which classes they represent, and which homework one
 * of those classes has. Each answer first checks the caller's right and refuses before reading any
 * list, then queries the database and packs the rows into an "items" array. IsAssistantForm tells
 * the student's form of a request from a teacher's by the caller's role and the fields sent.
 */
#include "AssistRequests.h"

#include "ClassStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyHomework.h"

#include <QJsonArray>
#include <QSqlQuery>

#include <algorithm>

using namespace ServerJson;

namespace
{
QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// JSON numbers are handled as doubles, which hold whole ids exactly up to 2^53.
QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

// The assistant's screen shows six assignments a page; a request may ask up to this many.
constexpr int DefaultPageSize = 6;
constexpr int MaxPageSize = 100;

// One row of the class query, before it becomes a value and label pair.
struct TLabelled
{
    qint64 Id = 0;
    QString Name;
};
} // namespace

TAssistRequests::TAssistRequests(TServerContext& Context) : FDb(Context.Database()), FClasses(Context.Classes())
{
}

// Both fields must be present, so a request that leaves out teacherId does not count as one that
// sends 0.
bool TAssistRequests::IsAssistantForm(const TCaller& Caller, const QJsonObject& Request)
{
    // A teacher's "teacherId" names the teacher; only a student sends 0 with a class.
    return Caller.User.Role != 2 && Request.contains(Key("teacherId")) && Request.contains(Key("classesId"))
        && Int64Of(Request, Key("teacherId")) == 0;
}

// The uid in "parameter" only has to match the caller; the query itself binds the caller's own
// uid.
QJsonObject TAssistRequests::RepresentedClasses(const TCaller& Caller, const QJsonObject& Request) const
{
    if (Int64Of(Request, Key("parameter")) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能查看自己代表的班级"));
    // Classes first, then study groups; closed ones are no longer represented.
    const QList<TLabelled> Rows = FDb.All<TLabelled>(
        QStringLiteral("SELECT c.id, COALESCE(c.name, '') FROM class_members m JOIN classes c ON c.id = m.class_id"
                       " WHERE m.uid = ? AND m.is_delegate = 1 AND c.status = 1 ORDER BY c.class_type, c.id"),
        {Caller.User.Uid}, [](const QSqlQuery& Q) { return TLabelled{Q.value(0).toLongLong(), Q.value(1).toString()}; });
    QJsonArray Items;
    for (const TLabelled& R : Rows)
        Items.append(QJsonObject{{Key("value"), IdValue(R.Id)}, {Key("label"), R.Name}});
    QJsonObject Reply = Ok();
    Reply.insert(Key("comboName"), QStringLiteral("userOwnClass"));
    Reply.insert(Key("items"), Items);
    return Reply;
}

// Reads the ids of all the class's homework to get the total, but loads the details only for the
// requested page.
QJsonObject TAssistRequests::ClassAssignments(const TCaller& Caller, const QJsonObject& Request) const
{
    const qint64 ClassId = Int64Of(Request, Key("classesId"));
    // The right is checked for this very class, so being delegate of one class opens no other.
    if (ClassId <= 0 || !FClasses.DelegateOf(Caller.User.Uid, ClassId))
        return Refuse(ecForbidden, QStringLiteral("您不是该班级或小组的课代表"));
    // queryType may be left out, but when sent it must be "list".
    if (Request.contains(Key("queryType")) && TextOf(Request, Key("queryType")) != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("queryType 应为 list"));
    // The defaults stand in only for absent fields; a page number or size sent as 0 is refused
    // below.
    const qint64 Num = Request.contains(Key("pageNum")) ? Int64Of(Request, Key("pageNum")) : 1;
    const qint64 Size = Request.contains(Key("pageSize")) ? Int64Of(Request, Key("pageSize")) : DefaultPageSize;
    // These bounds also keep the offset small: at most 999999 * 100 = 99999900, which fits even a
    // 32-bit index.
    if (Num < 1 || Num > 1000000 || Size < 1 || Size > MaxPageSize)
        return Refuse(ecBadRequest, QStringLiteral("分页参数不正确"));
    // Every homework of the class that its teacher has not removed, the newest given first.
    const QList<qint64> Ids = FDb.All<qint64>(
        QStringLiteral("SELECT a.id FROM assignments a JOIN assignment_classes c ON c.assignment_id = a.id"
                       " WHERE c.class_id = ? AND a.status = 1 ORDER BY a.created DESC, a.id DESC"),
        {ClassId}, [](const QSqlQuery& Q) { return Q.value(0).toLongLong(); });
    const TStudyHomework Homework(FDb);
    QJsonArray Items;
    // Pages count from 1: page 2 of size 6 starts at index 6, so with 8 ids it holds indexes 6 and
    // 7.
    const qsizetype From = qsizetype((Num - 1) * Size);
    // A page past the end skips the loop and gives empty items, not an error.
    for (qsizetype i = From; i < std::min<qsizetype>(Ids.size(), From + qsizetype(Size)); ++i)
    {
        TAssignment A;
        // An id whose homework cannot be loaded is left out, so a page may be short while the
        // total still counts it.
        if (!Homework.Find(Ids.at(i), A))
            continue;
        // Status is a constant because the query above picks only rows with status 1.
        Items.append(QJsonObject{{Key("assignmentId"), IdValue(A.Id)},
                                 {Key("assignType"), A.AssignType},
                                 {Key("teacherId"), IdValue(A.TeacherUid)},
                                 {Key("content"), A.Content},
                                 {Key("description"), QString()},
                                 {Key("created"), A.Created},
                                 {Key("startTime"), A.StartTime},
                                 {Key("endTime"), A.EndTime},
                                 {Key("status"), 1}});
    }
    QJsonObject Reply = Ok();
    // Counts the whole list, not this page, so the client can work out the number of pages.
    Reply.insert(Key("total"), int(Ids.size()));
    Reply.insert(Key("items"), Items);
    return Reply;
}
