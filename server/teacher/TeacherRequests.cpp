#include "TeacherRequests.h"

#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerJson.h"
#include "TeacherStore.h"

#include <QJsonArray>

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
    explicit TTeacherRequests(TServerContext& Context) : FStore(Context.Database(), Context.Classes()) {}

    QJsonObject QueryTeacherClasses(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject QueryClassMembers(const QJsonObject& Request) const;
    bool Seed(const QString& Folder, QString* Error) { return FStore.Seed(Folder, Error); }

private:
    TTeacherStore FStore;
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
}
