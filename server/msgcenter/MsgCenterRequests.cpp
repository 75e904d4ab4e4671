/*
 * Handles request 293, which marks class messages as read. The list is first reduced to distinct,
 * positive ids, then the store confirms that they are addressed to the caller, and only after that
 * are they written, so a refused list marks nothing.
 */
#include "MsgCenterRequests.h"

#include "HomeStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"

#include <QJsonArray>
#include <QSet>

using namespace ServerJson;

namespace
{
// The client marks at most 999 a round; a little room beyond it.
constexpr int MaxIds = 1000;

QJsonObject MarkMessagesRead(THomeStore& Store, const TCaller& Caller, const QJsonObject& Request)
{
    if (TextOf(Request, QStringLiteral("infoType")) != QLatin1String("classMessage"))
        return Refuse(ecBadRequest, QStringLiteral("暂不支持该消息类型"));
    const QJsonArray Items = Request.value(QStringLiteral("ids")).toArray();
    // A missing "ids", or one that is not an array, reads as an empty array and is refused here
    // too. The limit counts entries before duplicates are dropped.
    if (Items.isEmpty() || Items.size() > MaxIds)
        return Refuse(ecBadRequest, QStringLiteral("请选择要标记的消息"));
    QList<qint64> Ids;
    QSet<qint64> Seen;
    for (const QJsonValue& V : Items)
    {
        const qint64 Id = Int64Of(V.toObject(), QStringLiteral("id"));
        if (Id <= 0)
            return Refuse(ecBadRequest, QStringLiteral("消息编号无效"));
        // Keeps the first of each id in order: 5, 7, 5 becomes 5, 7.
        if (!Seen.contains(Id))
            Ids << Id;
        Seen.insert(Id);
    }
    if (!Store.AnnouncementsAddressedTo(Caller.User.Uid, Ids))
        return Refuse(ecForbidden, QStringLiteral("只能标记发给自己的消息"));
    if (!Store.MarkAnnouncementsRead(Caller.User.Uid, Ids, StudyTime::Now()))
        return Refuse(ecInternal, QStringLiteral("服务器内部错误"));
    return Ok();
}
} // namespace

void RegisterMsgCenterRequests(TRequestRouter& Router, TServerContext& Context)
{
    // The handler's copy of the shared pointer keeps the store alive after this function returns.
    auto Store = std::make_shared<THomeStore>(Context.Database());
    // Only "errorCode" (and "errorText" on a refusal).
    Router.Add(293, QStringLiteral("MarkMessagesRead"), TRequestRule::AnyUser().Writes(),
               [Store](const TCaller& C, const QJsonObject& Q) { return MarkMessagesRead(*Store, C, Q); });
}
