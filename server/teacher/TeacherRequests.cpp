#include "TeacherRequests.h"

#include "Clock.h"
#include "ExamStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerJson.h"
#include "TeacherExamAssign.h"
#include "TeacherGroupRequests.h"
#include "TeacherHomework.h"
#include "TeacherReviews.h"
#include "TeacherNotices.h"
#include "TeacherStatistics.h"
#include "TeacherStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <limits>
#include <memory>

using namespace ServerJson;

namespace
{
const QString KeyTeacherId = QStringLiteral("teacherId");
const QString KeyClassesId = QStringLiteral("classesId");
const QString KeyPageNum = QStringLiteral("pageNum");
const QString KeyPageSize = QStringLiteral("pageSize");
const QString KeyQueryType = QStringLiteral("queryType");
const QString KeyListName = QStringLiteral("listName");

const QString KeyExamId = QStringLiteral("examId");
const QString KeyIsOral = QStringLiteral("isOral");
const QString KeyTitle = QStringLiteral("title");

// The request 83's own refusals.
enum : int
{
    ecExamNotFound = 8302,
    ecExamEnded = 8301,
};
// A stopped exam's title carries the note " 考试已终止。"; a title is kept short.
constexpr int MaxTitleLength = 200;

QString Now()
{
    return TClock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

QString JsonText(const QJsonArray& Array)
{
    return QString::fromUtf8(QJsonDocument(Array).toJson(QJsonDocument::Compact));
}

// The client asks whole lists with 9999 rows a page and paged lists with 30 to 100.
constexpr int DefaultPageSize = 30;
constexpr int MaxPageSize = 9999;
constexpr qint64 MaxPageNum = 1000000;

struct TPage
{
    int Offset = 0;
    int Limit = DefaultPageSize;
};

// A page the request asks for; nonsense (0, negative, huge) is read as the nearest sense.
TPage PageOf(const QJsonObject& Request)
{
    const qint64 Num = std::clamp<qint64>(Int64Of(Request, KeyPageNum), 1, MaxPageNum);
    const qint64 Size = Int64Of(Request, KeyPageSize);
    TPage P;
    P.Limit = Size <= 0 ? DefaultPageSize : static_cast<int>(std::min<qint64>(Size, MaxPageSize));
    P.Offset = static_cast<int>(std::min<qint64>((Num - 1) * P.Limit, std::numeric_limits<int>::max()));
    return P;
}

class TTeacherRequests
{
public:
    explicit TTeacherRequests(TServerContext& Context)
        : FStore(Context.Database(), Context.Classes()), FExams(Context.Database())
    {
    }

    QJsonObject QueryTeacherClasses(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject QueryClassMembers(const QJsonObject& Request) const;
    QJsonObject QueryExamHistory(const QJsonObject& Request) const;
    QJsonObject TerminateExam(const TCaller& Caller, const QJsonObject& Request);
    bool Seed(const QString& Folder, QString* Error) { return FStore.Seed(Folder, Error); }

private:
    TTeacherStore FStore;
    // The exam service's tables (made by the exam module, which registers after this one;
    // they are read and changed here only when a request comes).
    TExamStore FExams;
};

QJsonObject TTeacherRequests::QueryTeacherClasses(const TCaller& Caller, const QJsonObject& Request) const
{
    const QString Type = TextOf(Request, KeyQueryType);
    if (!Type.isEmpty() && Type != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("不支持的查询类型"));
    const TPage Page = PageOf(Request);
    QJsonArray Items;
    for (const TTeacherClass& C : FStore.ClassesOfTeacher(Caller.User.Uid, Page.Offset, Page.Limit))
        Items.append(QJsonObject{{QStringLiteral("classesId"), C.Id},
                                 {QStringLiteral("className"), C.Name},
                                 {QStringLiteral("description"), C.Description},
                                 {QStringLiteral("classType"), C.ClassType},
                                 {QStringLiteral("classLevel"), C.ClassLevel},
                                 {QStringLiteral("classOrder"), C.ClassOrder},
                                 {QStringLiteral("schoolYear"), C.SchoolYear},
                                 {QStringLiteral("schoolId"), C.SchoolId},
                                 {QStringLiteral("areaId"), C.AreaId}});
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    return R;
}

QJsonObject TTeacherRequests::QueryClassMembers(const QJsonObject& Request) const
{
    if (TextOf(Request, KeyListName) != QLatin1String("CIncS"))
        return Refuse(ecBadRequest, QStringLiteral("不支持的成员列表"));
    const qint64 ClassId = Int64Of(Request, KeyClassesId);
    const TPage Page = PageOf(Request);
    QJsonArray Items;
    for (const TClassMember& M : FStore.Members(ClassId, Page.Offset, Page.Limit))
        Items.append(QJsonObject{{QStringLiteral("studentId"), M.Uid},
                                 {QStringLiteral("recognizeCode"), M.Login},
                                 {QStringLiteral("code"), M.Code},
                                 {QStringLiteral("truename"), M.Truename},
                                 {QStringLiteral("isDelegate"), M.Delegate ? 1 : 0}});
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    // Which class the page is of, and how many there are in all: a client that asked for
    // several classes in a row can tell the replies apart.
    R.insert(KeyClassesId, ClassId);
    R.insert(QStringLiteral("total"), FStore.MemberCount(ClassId));
    return R;
}

QJsonObject TTeacherRequests::QueryExamHistory(const QJsonObject& Request) const
{
    if (TextOf(Request, KeyQueryType) != QLatin1String("list"))
        return Refuse(ecBadRequest, QStringLiteral("queryType \"list\""));
    const qint64 IsOral = Int64Of(Request, KeyIsOral);
    if (IsOral < 0 || IsOral > 3)
        return Refuse(ecBadRequest, QStringLiteral("isOral 0-3"));
    const TPage Page = PageOf(Request);
    QJsonArray Items;
    for (const TExamRow& E : FExams.ExamsOfClass(Int64Of(Request, KeyClassesId), static_cast<int>(IsOral), Page.Offset, Page.Limit))
    {
        QJsonArray Papers, Names;
        for (const qint64 Id : E.Papers)
            Papers.append(QJsonObject{{QStringLiteral("paperId"), IdValue(Id)}});
        // The names of the papers it draws from; a listening exam's one is a listening paper.
        QList<qint64> Drawn = E.Papers;
        if (Drawn.isEmpty() && E.HearPaperId > 0)
            Drawn << E.HearPaperId;
        for (const qint64 Id : Drawn)
        {
            TPaperRow P;
            Names.append(QJsonObject{{KeyTitle, FExams.FindPaper(Id, P) ? P.Title : QString()}});
        }
        Items.append(QJsonObject{{KeyExamId, IdValue(E.Id)},
                                 {KeyTeacherId, IdValue(E.Creator)},
                                 {QStringLiteral("examType"), E.ExamType},
                                 {KeyTitle, E.Title},
                                 {QStringLiteral("isNetExam"), E.Scope == 0 ? 1 : 0},
                                 {QStringLiteral("isRecommend"), E.IsRecommend},
                                 {QStringLiteral("description"), E.Description},
                                 {QStringLiteral("examPaperCount"), E.IsOral == -1 ? 1 : static_cast<int>(E.Papers.size())},
                                 {QStringLiteral("startTime"), E.StartTime},
                                 {QStringLiteral("endTime"), E.EndTime},
                                 {QStringLiteral("created"), E.Created},
                                 // Both lists as the text of their JSON, as the exam record keeps them.
                                 {QStringLiteral("examPapers"), JsonText(Papers)},
                                 {QStringLiteral("papersName"), JsonText(Names)},
                                 {KeyIsOral, E.IsOral}});
    }
    QJsonObject R = Ok();
    R.insert(QStringLiteral("items"), Items);
    R.insert(KeyClassesId, IdValue(Int64Of(Request, KeyClassesId)));
    return R;
}

QJsonObject TTeacherRequests::TerminateExam(const TCaller& Caller, const QJsonObject& Request)
{
    // The teacher's own exam ends now (the server's clock, not the one sent); its title
    // becomes the one sent, which says it was stopped. Nothing else of the request counts.
    TExamRow E;
    if (!FExams.FindExam(Int64Of(Request, KeyExamId), E))
        return Refuse(ecExamNotFound, QStringLiteral("考试不存在"));
    if (E.Creator != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能终止自己布置的考试"));
    const QString At = Now();
    // Setting the end of an exam that has ended would open it again.
    if (E.EndTime <= At)
        return Refuse(ecExamEnded, QStringLiteral("考试已经结束"));
    const QString Title = TextOf(Request, KeyTitle).trimmed();
    if (Title.size() > MaxTitleLength)
        return Refuse(ecBadRequest, QStringLiteral("title: at most %1 characters").arg(MaxTitleLength));
    if (!FExams.StopExam(E.Id, Title, At))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    QJsonObject R = Ok();
    R.insert(KeyExamId, IdValue(E.Id));
    R.insert(QStringLiteral("endTime"), At);
    return R;
}
}

void RegisterTeacherRequests(TRequestRouter& Router, TServerContext& Context)
{
    auto M = std::make_shared<TTeacherRequests>(Context);
    Context.AddSeed(QStringLiteral("teacher"), [M](const QString& Folder, QString* Error) { return M->Seed(Folder, Error); });

    using R = TRequestRule;
    // Every row: a teacher, asking as itself.
    const R Self = R::Teacher().OwnRecord(KeyTeacherId).RefusedWith(QStringLiteral("只能查看自己的班级"));
    // "items": the teacher's open classes, then its study groups, each by order and id.
    Router.Add(2019, QStringLiteral("QueryTeacherClasses"), Self,
               [M](const TCaller& C, const QJsonObject& Q) { return M->QueryTeacherClasses(C, Q); });
    // "items": one page of the students of one of the teacher's classes or groups.
    Router.Add(1055, QStringLiteral("QueryClassMembers"),
               Self.OwnClass(KeyClassesId, Right::Teaches).RefusedWith(QStringLiteral("只能查看自己班级的成员")),
               [M](const TCaller&, const QJsonObject& Q) { return M->QueryClassMembers(Q); });
    // "items": one page of the exams given to one of the teacher's classes, of one kind,
    // newest first.
    Router.Add(2291, QStringLiteral("QueryExamHistory"),
               R::Teacher().OwnClass(KeyClassesId, Right::Teaches).RefusedWith(QStringLiteral("只能查看自己班级的考试")),
               [M](const TCaller&, const QJsonObject& Q) { return M->QueryExamHistory(Q); });
    // Stops one of the teacher's own running exams: "examId" and its new "endTime".
    Router.Add(83, QStringLiteral("TerminateExam"), R::Teacher().Writes(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->TerminateExam(C, Q); });
    // The papers of the teacher's store and the exams it assigns (2289, 1183, 1761).
    RegisterTeacherExamAssign(Router, Context);
    // The class page, study groups, join requests and representatives.
    RegisterTeacherGroupRequests(Router, Context);
    // Homework: 1051, 1017, 1019, 39, 1063.
    RegisterTeacherHomeworkRequests(Router, Context);
    // Homework comments: 2279, 279.
    RegisterTeacherReviewRequests(Router, Context);
    // Statistics: 1057, 1157, and the login history they read.
    RegisterTeacherStatistics(Router, Context);
    // Announcements and materials: 1011, 1013, 2063, 1021, 1023.
    RegisterTeacherNotices(Router, Context);
}
