// The teacher's class page, study groups, join requests and representatives:
//   1059 QueryScoreCurve, 19 SaveClassInfo, 1751 CreateStudyGroup, 1117 QueryApplyList,
//   1015 ChangeClassStudents.
// The seed folder "teacher/" may hold "joinRequests": [{"id", "groupId", "uid", "created"}]
// (created as the study seed writes times: "today-2 18:00:00" or a plain time).

#include "TeacherGroupRequests.h"

#include "AccountStore.h"
#include "ClassStore.h"
#include "Clock.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudySeed.h"
#include "TeacherGroupStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

using namespace ServerJson;

namespace
{
const QString KeyTeacherId = QStringLiteral("teacherId");
const QString KeyClassesId = QStringLiteral("classesId");
const QString KeyStudentId = QStringLiteral("studentId");
const QString KeyClassName = QStringLiteral("className");
const QString KeyDescription = QStringLiteral("description");
const QString KeyClassType = QStringLiteral("classType");
const QString KeyStatus = QStringLiteral("status");
const QString KeyStartTime = QStringLiteral("startTime");
const QString KeyEndTime = QStringLiteral("endTime");
const QString KeyItems = QStringLiteral("items");

// This module's own refusals.
enum : int
{
    ecNameTaken = 1901,
    ecNotAGroup = 1902,
    ecNotYourStudent = 1751,
    ecNoRequest = 1501,
    ecNotMember = 1502,
};

const QString NameTakenText = QStringLiteral("已经有相同名字的小组，请换一个名字。");
const QString SaveFailedText = QStringLiteral("保存失败，请稍后再试");
// The client's fields hold at most 50 and 300 characters; a line break travels as the
// four characters \r\n.
constexpr int MaxName = 50;
constexpr int MaxDescription = 1200;
constexpr int MaxStudents = 1000;

QString Now()
{
    return TClock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A day of a request: "yyyy-MM-dd HH:mm:ss" (or the day alone); empty when it is neither.
QString TimeOf(const QJsonObject& Request, const QString& Key, bool End)
{
    const QString Text = TextOf(Request, Key).trimmed();
    QDateTime At = QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!At.isValid())
    {
        const QDate Day = QDate::fromString(Text, QStringLiteral("yyyy-MM-dd"));
        if (!Day.isValid())
            return {};
        At = QDateTime(Day, End ? QTime(23, 59, 59) : QTime(0, 0));
    }
    return At.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The ids of an array of objects, each under Key; false when one is not an id.
bool IdsOf(const QJsonObject& Request, const QString& Array, const QString& Key, QList<qint64>* Ids)
{
    const QJsonArray Rows = Request.value(Array).toArray();
    if (Rows.size() > MaxStudents)
        return false;
    for (const QJsonValue& V : Rows)
    {
        const qint64 Id = Int64Of(V.toObject(), Key);
        if (Id <= 0)
            return false;
        if (!Ids->contains(Id))
            Ids->append(Id);
    }
    return true;
}

class TTeacherGroupRequests
{
public:
    explicit TTeacherGroupRequests(TServerContext& Context)
        : FDb(Context.Database()), FClasses(Context.Classes()), FStore(Context.Database())
    {
    }

    TTeacherGroupStore& Store() { return FStore; }

    QJsonObject QueryScoreCurve(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject SaveClassInfo(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject CreateStudyGroup(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject QueryApplyList(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject ChangeClassStudents(const TCaller& Caller, const QJsonObject& Request);
    bool Seed(const QString& Folder, QString* Error);

private:
    // The name and description of a request, checked; a refusal when they do not do.
    static QJsonObject ReadNames(const QJsonObject& Request, QString* Name, QString* Description);

    TServerDatabase& FDb;
    TClassStore& FClasses;
    TTeacherGroupStore FStore;
};

QJsonObject TTeacherGroupRequests::QueryScoreCurve(const TCaller& Caller, const QJsonObject& Request) const
{
    const QString Start = TimeOf(Request, KeyStartTime, false);
    const QString End = TimeOf(Request, KeyEndTime, true);
    if (Start.isEmpty() || End.isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("startTime, endTime: yyyy-MM-dd HH:mm:ss"));
    const QString Target = TextOf(Request, QStringLiteral("queryTarget"));
    QList<TScoreMonth> Months;
    if (Target == QLatin1String("classes"))
    {
        // The router let a class through only for its teacher; none named is no class.
        const qint64 ClassId = Int64Of(Request, KeyClassesId);
        if (ClassId <= 0 || Caller.User.Role != 2)
            return Refuse(ecForbidden, QStringLiteral("只能查看自己班级的成绩"));
        Months = FStore.ClassCurve(ClassId, Start, End);
    }
    else if (Target == QLatin1String("student"))
    {
        // A student's own months, or those of a student the caller teaches.
        const qint64 Uid = Request.contains(KeyStudentId) ? Int64Of(Request, KeyStudentId) : Caller.User.Uid;
        if (Uid != Caller.User.Uid && (Caller.User.Role != 2 || !FClasses.TeacherOf(Caller.User.Uid, Uid)))
            return Refuse(ecForbidden, QStringLiteral("无权查看该学生的成绩"));
        Months = FStore.StudentCurve(Uid, Start, End);
    }
    else
    {
        return Refuse(ecBadRequest, QStringLiteral("queryTarget \"classes\" or \"student\""));
    }
    QJsonArray Items;
    for (const TScoreMonth& M : Months)
        Items.append(QJsonObject{{QStringLiteral("myYear"), M.Year},
                                 {QStringLiteral("myMonth"), M.Month},
                                 {QStringLiteral("maxScore"), M.MaxScore},
                                 {QStringLiteral("avgScore"), M.AvgScore}});
    QJsonObject R = Ok();
    R.insert(KeyItems, Items);
    return R;
}

QJsonObject TTeacherGroupRequests::ReadNames(const QJsonObject& Request, QString* Name, QString* Description)
{
    *Name = TextOf(Request, KeyClassName).trimmed();
    *Description = TextOf(Request, KeyDescription).trimmed();
    if (Name->isEmpty() || Name->size() > MaxName)
        return Refuse(ecBadRequest, QStringLiteral("名称不能为空，最多%1个字符").arg(MaxName));
    if (Description->size() > MaxDescription)
        return Refuse(ecBadRequest, QStringLiteral("简介过长"));
    return {};
}

QJsonObject TTeacherGroupRequests::SaveClassInfo(const TCaller& Caller, const QJsonObject& Request)
{
    const qint64 Uid = Caller.User.Uid;
    const qint64 ClassId = Int64Of(Request, KeyClassesId);
    const bool Dissolve = Request.contains(KeyStatus) && Int64Of(Request, KeyStatus) == 0;
    if (ClassId == 0)
    {
        // A new study group without members.
        if (Int64Of(Request, KeyClassType) != 2 || Dissolve)
            return Refuse(ecBadRequest, QStringLiteral("只能新建学习小组"));
        QString Name, Description;
        if (const QJsonObject Bad = ReadNames(Request, &Name, &Description); !Bad.isEmpty())
            return Bad;
        if (FStore.NameTaken(Uid, Name, 0))
            return Refuse(ecNameTaken, NameTakenText);
        const qint64 Id = FStore.CreateGroup(Uid, Caller.User.SchoolId, 0, Name, Description, {});
        if (Id == 0)
            return Refuse(ecInternal, SaveFailedText);
        QJsonObject R = Ok();
        R.insert(KeyClassesId, Id);
        return R;
    }
    // The router let the class through only for its teacher.
    TClassInfo Class;
    if (!FClasses.FindClass(ClassId, Class) || Class.Status != 1)
        return Refuse(ecNotFound, QStringLiteral("班级或小组不存在"));
    if (Dissolve)
    {
        if (Class.ClassType != 2)
            return Refuse(ecNotAGroup, QStringLiteral("只能解散学习小组"));
        const QString Reason = TextOf(Request, KeyDescription).trimmed().left(MaxDescription);
        if (!FStore.DissolveGroup(ClassId, Reason))
            return Refuse(ecInternal, SaveFailedText);
        QJsonObject R = Ok();
        R.insert(KeyClassesId, ClassId);
        return R;
    }
    QString Name, Description;
    if (const QJsonObject Bad = ReadNames(Request, &Name, &Description); !Bad.isEmpty())
        return Bad;
    // A group's name is unique among the teacher's classes and groups (the group itself
    // passed over, so a change of its description alone goes through); a class keeps the
    // name the school gave or the teacher typed, unchecked.
    if (Class.ClassType == 2 && FStore.NameTaken(Uid, Name, ClassId))
        return Refuse(ecNameTaken, NameTakenText);
    if (!FStore.SaveNames(ClassId, Name, Description))
        return Refuse(ecInternal, SaveFailedText);
    QJsonObject R = Ok();
    R.insert(KeyClassesId, ClassId);
    return R;
}

QJsonObject TTeacherGroupRequests::CreateStudyGroup(const TCaller& Caller, const QJsonObject& Request)
{
    QString Name, Description;
    if (const QJsonObject Bad = ReadNames(Request, &Name, &Description); !Bad.isEmpty())
        return Bad;
    QList<qint64> Students;
    if (!IdsOf(Request, QStringLiteral("studentIds"), KeyStudentId, &Students) || Students.isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("studentIds: [{\"studentId\"}]"));
    for (const qint64 Student : Students)
        if (!FStore.StudentOfTeachersClass(Caller.User.Uid, Student))
            return Refuse(ecNotYourStudent, QStringLiteral("只能选择自己班级的学生"));
    if (FStore.NameTaken(Caller.User.Uid, Name, 0))
        return Refuse(ecNameTaken, NameTakenText);
    const qint64 Id = FStore.CreateGroup(Caller.User.Uid, Caller.User.SchoolId, 0, Name, Description, Students);
    if (Id == 0)
        return Refuse(ecInternal, SaveFailedText);
    QJsonObject R = Ok();
    R.insert(KeyClassesId, Id);
    return R;
}

QJsonObject TTeacherGroupRequests::QueryApplyList(const TCaller& Caller, const QJsonObject& Request) const
{
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, QStringLiteral("pageNum")), 1, 1000000);
    const qint64 Size = std::clamp<qint64>(Int64Of(Request, QStringLiteral("pageSize")), 1, 9999);
    QJsonArray Items;
    for (const TJoinRequest& J : FStore.Requests(Caller.User.Uid, static_cast<int>((Num - 1) * Size), static_cast<int>(Size)))
        Items.append(QJsonObject{{QStringLiteral("recognizecode"), J.Login},
                                 {QStringLiteral("truename"), J.Truename},
                                 {QStringLiteral("classname"), J.GroupName},
                                 {QStringLiteral("classesid"), J.GroupId},
                                 {QStringLiteral("studentid"), J.Uid}});
    QJsonObject R = Ok();
    // The list is "item", singular, as the client reads it.
    R.insert(QStringLiteral("item"), Items);
    return R;
}

QJsonObject TTeacherGroupRequests::ChangeClassStudents(const TCaller&, const QJsonObject& Request)
{
    const qint64 ClassId = Int64Of(Request, KeyClassesId);
    TClassInfo Class;
    if (!FClasses.FindClass(ClassId, Class) || Class.Status != 1)
        return Refuse(ecNotFound, QStringLiteral("班级或小组不存在"));
    QList<qint64> Students;
    if (!IdsOf(Request, QStringLiteral("students"), QStringLiteral("id"), &Students))
        return Refuse(ecBadRequest, QStringLiteral("students: [{\"id\"}]"));
    const QString Method = TextOf(Request, QStringLiteral("methodName"));
    if (Method == QLatin1String("check"))
    {
        if (Class.ClassType != 2)
            return Refuse(ecNotAGroup, QStringLiteral("只能审核学习小组的申请"));
        for (const qint64 Uid : Students)
            if (!FStore.HasRequest(ClassId, Uid))
                return Refuse(ecNoRequest, QStringLiteral("学生没有申请加入该小组"));
        if (!FStore.Approve(ClassId, Students))
            return Refuse(ecInternal, SaveFailedText);
        return Ok();
    }
    if (Method == QLatin1String("delegate"))
    {
        // The whole set: every member named becomes a representative, every other one
        // stops being one.
        for (const qint64 Uid : Students)
            if (!FStore.IsMember(ClassId, Uid))
                return Refuse(ecNotMember, QStringLiteral("只能指派本班的学生"));
        if (!FStore.SetDelegates(ClassId, Students))
            return Refuse(ecInternal, SaveFailedText);
        return Ok();
    }
    if (Method == QLatin1String("delete"))
    {
        // Students leave study groups only; a class's roster is the school's.
        if (Class.ClassType != 2)
            return Refuse(ecNotAGroup, QStringLiteral("只能从学习小组移出学生"));
        if (Students.isEmpty())
            return Refuse(ecBadRequest, QStringLiteral("没有选择学生"));
        for (const qint64 Uid : Students)
            if (!FStore.IsMember(ClassId, Uid))
                return Refuse(ecNotMember, QStringLiteral("学生不在该小组中"));
        if (!FStore.RemoveMembers(ClassId, Students))
            return Refuse(ecInternal, SaveFailedText);
        return Ok();
    }
    return Refuse(ecBadRequest, QStringLiteral("methodName \"check\", \"delegate\" or \"delete\""));
}

bool TTeacherGroupRequests::Seed(const QString& Folder, QString* Error)
{
    // At start, after every module made its tables: the first curve need not wait for it.
    FStore.EnsureCurveIndex();
    const QDir Dir(Folder);
    for (const QString& Name : Dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    {
        QFile F(Dir.filePath(Name));
        if (!F.open(QIODevice::ReadOnly))
        {
            *Error = QStringLiteral("cannot read the seed %1").arg(F.fileName());
            return false;
        }
        const QJsonArray Rows = QJsonDocument::fromJson(F.readAll()).object().value(QLatin1String("joinRequests")).toArray();
        for (const QJsonValue& V : Rows)
        {
            const QJsonObject O = V.toObject();
            const qint64 Id = Int64Of(O, QStringLiteral("id"));
            const qint64 Group = Int64Of(O, QStringLiteral("groupId"));
            const qint64 Uid = Int64Of(O, QStringLiteral("uid"));
            const QString At = StudySeed::SeedTime(TextOf(O, QStringLiteral("created")));
            TClassInfo Class;
            if (Id <= 0 || At.isEmpty() || !FClasses.FindClass(Group, Class) || Class.ClassType != 2)
            {
                *Error = QStringLiteral("%1: join request %2 needs an id, a time and a group of the roster").arg(Name).arg(Id);
                return false;
            }
            // Added where missing, by id; one already granted (a member) is not asked again.
            if (FDb.Exists(QStringLiteral("SELECT 1 FROM join_requests WHERE id = ?"), {Id})
                || FClasses.MemberOf(Uid, Group))
                continue;
            if (FDb.Change(QStringLiteral("INSERT OR IGNORE INTO join_requests(id, group_id, uid, created) VALUES(?, ?, ?, ?)"),
                           {Id, Group, Uid, At})
                < 0)
            {
                *Error = FDb.LastStatementError();
                return false;
            }
        }
    }
    return true;
}
}

void RegisterTeacherGroupRequests(TRequestRouter& Router, TServerContext& Context)
{
    auto M = std::make_shared<TTeacherGroupRequests>(Context);
    QString Error;
    if (!M->Store().CreateTables(&Error))
    {
        Context.Fail(QStringLiteral("teacher group tables: %1").arg(Error));
        return;
    }
    Context.AddSeed(QStringLiteral("teacher"), [M](const QString& Folder, QString* Why) { return M->Seed(Folder, Why); });

    using R = TRequestRule;
    const R Self = R::Teacher().OwnRecord(KeyTeacherId).RefusedWith(QStringLiteral("只能管理自己的班级"));
    // "items": month by month the best and average study score of one of the teacher's
    // classes, or of one student (the caller itself, or one the caller teaches).
    Router.Add(1059, QStringLiteral("QueryScoreCurve"),
               R::AnyUser().OwnClass(KeyClassesId, Right::Teaches, TAbsent::Own).RefusedWith(QStringLiteral("无权查看该成绩")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryScoreCurve(C, Q); });
    // A class's or group's name and description, a new empty group (classesId 0), or a
    // dissolved group (status 0); "classesId" of the class.
    Router.Add(19, QStringLiteral("SaveClassInfo"),
               Self.OwnClass(KeyClassesId, Right::Teaches, TAbsent::Own).Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SaveClassInfo(C, Q); });
    // A new group with students of the teacher's classes; "classesId" of the group.
    Router.Add(1751, QStringLiteral("CreateStudyGroup"), Self.Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->CreateStudyGroup(C, Q); });
    // "item": the pending requests to join the teacher's groups.
    Router.Add(1117, QStringLiteral("QueryApplyList"), Self,
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryApplyList(C, Q); });
    // Requests granted ("check"), the representatives ("delegate"), students out of a
    // group ("delete").
    Router.Add(1015, QStringLiteral("ChangeClassStudents"),
               R::Teacher().OwnClass(KeyClassesId, Right::Teaches).Writes().RefusedWith(QStringLiteral("只能管理自己的班级")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ChangeClassStudents(C, Q); });
}
