/*
 * Builds the request texts of the announcement and material pages, reads their list replies into
 * records and keeps the paging state of the announcement history. The request and read functions
 * hold no state. TAnnounceHistory expects Restart() first and Append() for each reply. When Next()
 * returns true, the caller requests server page PageCount() and ends with Append() or, on refusal,
 * FetchFailed().
 */
#include "NoticeCore.h"

#include "ExportGrids.h"
#include "JsonValues.h"
#include "ServerRequest.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

const QString TeacherId = QStringLiteral("teacherId");

// [{"<Key>": id}, ...]
QString IdArray(const QString& Key, const QList<qint64>& Ids)
{
    // Each id becomes its own object under the same key, and an empty list gives "[]".
    QStringList Items;
    for (const qint64 Id : Ids)
        Items << TJsonText().AddInt(Key, Id).Text();
    return QLatin1Char('[') + Items.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

QString PublishAnnounceRequest(qint64 Uid, const QString& Text, const QList<qint64>& ClassIds, const QDate& Today)
{
    const QString Day = Today.toString(QStringLiteral("yyyy-MM-dd"));
    return ServerRequest(NoticeCode::PublishAnnounce, Uid)
        .AddString(QStringLiteral("content"), NoticeRules::Outgoing(Text))
        .AddInt(TeacherId, Uid)
        .AddString(QStringLiteral("startTime"), Day + QStringLiteral(" 00:00:00"))
        .AddString(QStringLiteral("endTime"), Day + QStringLiteral(" 23:59:59"))
        .AddRaw(QStringLiteral("classess"), IdArray(QStringLiteral("classesId"), ClassIds))
        .Text();
}

QString DeleteAnnounceRequest(qint64 Uid, const QList<qint64>& Ids)
{
    return ServerRequest(NoticeCode::DeleteAnnounce, Uid)
        .AddRaw(QStringLiteral("classMessages"), IdArray(QStringLiteral("id"), Ids))
        .Text();
}

QString ClassMessagesRequest(qint64 Uid, int PageNum, int PageSize)
{
    return ServerRequest(NoticeCode::QueryClassMessages, Uid)
        .AddString(QStringLiteral("queryType"), QStringLiteral("list"))
        .AddInt(TeacherId, Uid)
        .AddInt(QStringLiteral("pageNum"), PageNum)
        .AddInt(QStringLiteral("pageSize"), PageSize)
        .Text();
}

QString UploadTokenRequest(qint64 Uid, const QString& Key)
{
    return ServerRequest(NoticeCode::QueryUploadToken, Uid).AddString(QStringLiteral("key"), Key).Text();
}

QString SaveMaterialRequest(qint64 Uid, const QString& Title, const QString& Content, const QString& VoiceKey,
                            const QList<qint64>& ClassIds)
{
    // The title is only trimmed and has its double quotes swapped, so "Unit" in double quotes
    // becomes 'Unit'. Unlike the content, it does not pass through NoticeRules::Outgoing.
    QString T = Title.trimmed();
    T.replace(QLatin1Char('"'), QLatin1Char('\''));
    return ServerRequest(NoticeCode::SaveSelfMaterial, Uid)
        .AddInt(TeacherId, Uid)
        .AddString(QStringLiteral("title"), T)
        .AddString(QStringLiteral("content"), NoticeRules::Outgoing(Content))
        .AddString(QStringLiteral("picture"), QString())
        .AddString(QStringLiteral("origiVoice"), VoiceKey)
        .AddInt(QStringLiteral("isNetMate"), 0)
        .AddRaw(QStringLiteral("classess"), IdArray(QStringLiteral("classesId"), ClassIds))
        .Text();
}

QString OwnMaterialsRequest(qint64 Uid)
{
    return ServerRequest(NoticeCode::QuerySelfMaterial, Uid)
        .AddString(QStringLiteral("queryType"), QStringLiteral("list"))
        .AddString(QStringLiteral("queryString"), QStringLiteral("T"))
        .AddInt(TeacherId, Uid)
        .AddInt(QStringLiteral("pageNum"), 1)
        .AddInt(QStringLiteral("pageSize"), 9999)
        .Text();
}

QString RemoveMaterialRequest(qint64 Uid, const QList<qint64>& Ids)
{
    return ServerRequest(NoticeCode::RemoveSelfMaterial, Uid)
        .AddRaw(QStringLiteral("materials"), IdArray(QStringLiteral("id"), Ids))
        .Text();
}

QList<TAnnounceInfo> ReadAnnounceInfos(const QJsonObject& Reply)
{
    QList<TAnnounceInfo> List;
    // A reply whose items are missing or not an array gives an empty list, because toArray() then
    // returns an empty array.
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject O = V.toObject();
        List.append({JsonString(O, QStringLiteral("content")), JsonString(O, QStringLiteral("created")),
                     JsonInt64(O, QStringLiteral("classMessageId"))});
    }
    return List;
}

QList<TSelfMaterialInfo> ReadSelfMaterials(const QJsonObject& Reply)
{
    QList<TSelfMaterialInfo> List;
    for (const QJsonValue& V : Reply.value(ServerKey::Items).toArray()) {
        const QJsonObject O = V.toObject();
        List.append({JsonString(O, QStringLiteral("title")), JsonString(O, QStringLiteral("created")),
                     JsonString(O, QStringLiteral("content")), JsonInt64(O, QStringLiteral("materialId"))});
    }
    return List;
}

// ---- the announcement history -------------------------------------------------------------

void TAnnounceHistory::Restart(int PerPage)
{
    FLoaded.clear();
    FTotal = 0;
    FPageCount = 1;
    FPerPage = PerPage;
    FShown = 1;
}

void TAnnounceHistory::Append(const QList<TAnnounceInfo>& Items, int Total)
{
    // A negative total counts as none, which keeps the page arithmetic below from going under
    // zero.
    FTotal = std::max(0, Total);
    FLoaded += Items;
    // FPageCount stays 1 until Next() asks for more, so this is the first reply. For later replies
    // Next() has already moved FShown, and it must be kept.
    if (FPageCount == 1)
        FShown = 1;
}

bool TAnnounceHistory::Next()
{
    // The step is taken before the check, and a fetch is asked for as long as anything is
    // unloaded, even if the new page could be drawn already. With 70 in total and 30 loaded, going
    // from page 1 to 2 returns true and asks for server page 2. The last page is not checked here,
    // so HasNext() has to be consulted first.
    ++FShown;
    if (FLoaded.size() >= FTotal)
        return false;
    ++FPageCount;
    return true;
}

void TAnnounceHistory::Previous()
{
    if (FShown > 1)
        --FShown;
}

bool TAnnounceHistory::FetchFailed()
{
    if (FPageCount <= 1)
        return false;
    // Both counters go back together, so the next step forward asks for the same server page
    // again. With only the first page requested there is no step to undo.
    --FPageCount;
    Previous();
    return true;
}

QList<TAnnounceHistory::TCard> TAnnounceHistory::Cards() const
{
    QList<TCard> Out;
    // Pages count from 1 and indexes from 0: with four cards a page, page 3 starts at index 8.
    const int First = (FShown - 1) * NoticeRules::AnnouncesPerPage;
    const int Count = NoticeRules::CardsOnPage(FShown, int(FLoaded.size()));
    for (int i = 0; i < Count; ++i)
        Out.append({First + i, &FLoaded.at(First + i)});
    // The cards point into FLoaded, so they are valid only until the next Append() or Restart().
    return Out;
}

bool TAnnounceHistory::HasNext() const
{
    // Counts from the server's total, not from what is loaded, so records still to be fetched keep
    // the way forward open. With 9 in total, page 2 leaves 1 and page 3 leaves none.
    return FTotal - NoticeRules::AnnouncesPerPage * FShown > 0;
}

QString TAnnounceHistory::Label() const
{
    const int Pages = NoticeRules::AnnouncePages(FTotal);
    // FShown is 1 even in an empty history, which would otherwise read "1/0".
    if (Pages == 0)
        return QStringLiteral("0/0");
    return QString::number(FShown) + QLatin1Char('/') + QString::number(Pages);
}
