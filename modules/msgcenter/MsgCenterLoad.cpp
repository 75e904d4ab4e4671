/*
 * Runs the message centre's loading as a small state machine driven by server replies. Start asks
 * for unread ids; Messages sends them to be marked, Marked asks again, and once none are left, or
 * the round limit is hit, FirstPage begins the list that AskNext continues. FMsgType tells how to
 * read a reply, while FWaiting and FMarking tell whether one is expected, so stray copies are
 * dropped. Requests and screen changes all leave through the ports.
 */
#include "MsgCenterLoad.h"

#include "JsonValues.h"
#include "MsgCenterProtocol.h"
#include "ServerRequest.h"
#include "tools.h"

#include <QJsonArray>

QString MsgTileText(const QString& Created, const QString& Content)
{
    QString Body = Content;
    // Only the full four-character sequence is replaced; a lone backslash-n stays as text.
    Body.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    return Created + QLatin1String("\r\n") + Body;
}

QPoint MsgTileOrigin(int Index, int TileWidth, int TileHeight)
{
    // For 100 x 80 tiles, index 3 is column 1, row 1: x = 150 * 1 + 10 = 160, y = 110 * 1 + 10 =
    // 120.
    return {(TileWidth + 50) * (Index % 2) + 10, (TileHeight + 30) * (Index / 2) + 10};
}

namespace MsgCenterMessages {

namespace {
// The owner key: a teacher's messages by "teacherId", anyone else's by "studentId".
TJsonText& Owner(TJsonText& Request, qint64 Uid, bool Teacher)
{
    return Request.AddInt(Teacher ? MsgCenterKey::TeacherId : MsgCenterKey::StudentId, Uid);
}
} // namespace

QString UnreadQuery(qint64 Uid, bool Teacher, int PageSize)
{
    // Shares its code and "list" type with Page; the extra Unread field sets it apart. The page
    // number stays 1 because ids marked read should drop out of the next answer.
    TJsonText R = ServerRequest(MsgCenterCode::QueryClassMessages, Uid);
    R.AddString(MsgCenterKey::QueryType, QStringLiteral("list"))
        .AddInt(MsgCenterKey::PageSize, PageSize)
        .AddInt(MsgCenterKey::PageNum, 1)
        .AddString(MsgCenterKey::Unread, QStringLiteral("read"));
    return Owner(R, Uid, Teacher).Text();
}

QString MarkRead(qint64 Uid, const QList<qint64>& Ids)
{
    // Builds an array of one-field objects by hand and adds it raw, since it is already JSON. An
    // empty list would give [].
    QStringList Items;
    for (const qint64 Id : Ids)
        Items << TJsonText().AddInt(MsgCenterKey::Id, Id).Text();
    return ServerRequest(MsgCenterCode::MarkMessagesRead, Uid)
        .AddRaw(MsgCenterKey::Ids, QLatin1Char('[') + Items.join(QLatin1Char(',')) + QLatin1Char(']'))
        .AddString(MsgCenterKey::InfoType, QStringLiteral("classMessage"))
        .Text();
}

QString Page(qint64 Uid, bool Teacher, int PageNum, int PageSize)
{
    TJsonText R = ServerRequest(MsgCenterCode::QueryClassMessages, Uid);
    R.AddString(MsgCenterKey::QueryType, QStringLiteral("list"))
        .AddInt(MsgCenterKey::PageSize, PageSize)
        .AddInt(MsgCenterKey::PageNum, PageNum);
    return Owner(R, Uid, Teacher).Text();
}

QString UnreadCountZero()
{
    return TJsonText().AddString(MsgCenterKey::Name, QStringLiteral("msgcount")).AddInt(MsgCenterKey::Total, 0).Text();
}

QString RepaintMain()
{
    return TJsonText().AddInt(ServerKey::ApiCode, MsgCenterCode::RepaintMain).Text();
}

} // namespace MsgCenterMessages

TMsgCenterLoad::TMsgCenterLoad(TMsgCenterPorts Ports) : FPorts(std::move(Ports))
{
    // Replaces each unset port with a function that does nothing, so later calls need no test;
    // calling an empty std::function would throw.
    auto Quiet = [](auto& Port) {
        if (!Port)
            Port = [](auto&&...) {};
    };
    Quiet(FPorts.Send);
    Quiet(FPorts.DoJob);
    Quiet(FPorts.Busy);
    Quiet(FPorts.ShowError);
    Quiet(FPorts.ShowEmpty);
    Quiet(FPorts.AppendTiles);
    Quiet(FPorts.RestoreList);
}

void TMsgCenterLoad::Start(qint64 Uid, bool Teacher)
{
    FUid = Uid;
    FTeacher = Teacher;
    // Page 0 means that no list page has been asked yet, which keeps CanAskNext false.
    FPageCount = 0;
    FPerPageNumbers = 0;
    FTiles = 0;
    FRounds = 0;
    FPorts.ShowEmpty(false);
    FPorts.Busy(true);
    QueryUnread();
}

void TMsgCenterLoad::QueryUnread()
{
    // State is set before Send, so a reply delivered from inside Send is already expected.
    FMsgType = qmtUnread;
    FWaiting = true;
    FPorts.Send(MsgCenterMessages::UnreadQuery(FUid, FTeacher, UnreadPerQuery));
}

void TMsgCenterLoad::QueryAll()
{
    FMsgType = qmtAll;
    FWaiting = true;
    FPorts.Send(MsgCenterMessages::Page(FUid, FTeacher, FPageCount, FPerPageNumbers));
}

void TMsgCenterLoad::FirstPage()
{
    FPageCount = 1;
    FPerPageNumbers = PerPage;
    QueryAll();
}

void TMsgCenterLoad::Refused(int Code, const QJsonObject& Reply)
{
    // The screen stays as it is; the user learns why.
    FWaiting = false;
    FPorts.Busy(false);
    FPorts.ShowError(QString::number(Code) + QStringLiteral(" Error;") + ReadRefusal(Reply).Text);
}

void TMsgCenterLoad::Messages(const QJsonObject& Reply)
{
    // A list nobody here asked for (a late copy) would add its tiles twice.
    if (!FWaiting || FMarking)
        return;
    if (ReadRefusal(Reply).Refused()) {
        Refused(MsgCenterCode::ClassMessages, Reply);
        return;
    }
    const QJsonArray Items = Reply.value(ServerKey::Items).toArray();
    // Both queries are answered by the same message, so what was asked last decides how this one
    // is read.
    if (FMsgType == qmtUnread) {
        QList<qint64> Ids;
        for (const QJsonValue& V : Items) {
            const qint64 Id = JsonInt64(V.toObject(), MsgCenterKey::ClassMessageId);
            // Ids of 0 or less are skipped; a reply holding nothing else counts as no unread
            // messages.
            if (Id > 0 && Ids.size() < UnreadPerQuery)
                Ids << Id;
        }
        if (Ids.isEmpty()) {
            // None left: the host's badges go only when this round cleared marks.
            if (FRounds > 0)
                FPorts.DoJob(MsgCenterMessages::UnreadCountZero());
            FirstPage();
            return;
        }
        // Tested before counting, so 50 rounds are sent and the 51st answer that still holds ids
        // leads to the list.
        if (FRounds >= MaxMarkRounds) {
            // The server keeps answering unread ids it was told are read: list the
            // messages, but do not tell the host that nothing is unread.
            procSaveLog(QStringLiteral("error:TMsgCenterFrame SetMsgReaded: unread messages remain after %1 rounds")
                            .arg(FRounds));
            FirstPage();
            return;
        }
        ++FRounds;
        // FWaiting stays true as well: the exchange is not over, and a repeated list reply is
        // ignored until the marks are confirmed.
        FMarking = true;
        FPorts.Send(MsgCenterMessages::MarkRead(FUid, Ids));
        return;
    }
    // A page of the list.
    FWaiting = false;
    FPorts.Busy(false);
    FPorts.RestoreList();
    QStringList Texts;
    for (const QJsonValue& V : Items) {
        const QJsonObject O = V.toObject();
        Texts << MsgTileText(JsonString(O, MsgCenterKey::Created), JsonString(O, MsgCenterKey::Content));
    }
    // Taken before the total grows. After a page of 30, a page of 12 is appended from index 30 and
    // the total becomes 42.
    const int First = FTiles;
    FTiles += int(Texts.size());
    if (!Texts.isEmpty())
        FPorts.AppendTiles(Texts, First);
    // With exactly 60 messages page 2 is full, so a third page is asked; it comes back empty and
    // ends the paging here.
    if (Items.size() < FPerPageNumbers)
        FPageCount = -1; // the last page
    // Judged by the total over all pages, so an empty last page does not bring up the note.
    FPorts.ShowEmpty(FTiles == 0);
}

void TMsgCenterLoad::Marked(const QJsonObject& Reply)
{
    if (!FMarking)
        return;
    // Must be cleared before QueryUnread, or Messages would drop the answer.
    FMarking = false;
    if (ReadRefusal(Reply).Refused()) {
        Refused(MsgCenterCode::MessagesMarked, Reply);
        return;
    }
    // Ask again: a round holds at most 999 ids.
    QueryUnread();
}

bool TMsgCenterLoad::CanAskNext() const
{
    // A page count of 0 (not begun) and -1 (last page seen) both fail the final test.
    return FMsgType == qmtAll && !FWaiting && FPageCount > 0;
}

void TMsgCenterLoad::AskNext()
{
    if (!CanAskNext())
        return;
    // FPageCount holds the page last asked for, so it moves on before the request is built.
    ++FPageCount;
    QueryAll();
}
