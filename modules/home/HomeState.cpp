/*
 * Turns server replies into plain values the page can draw, and keeps two small state machines
 * without widgets or timers of their own. For leaving, Ask records the host's question and Tick,
 * called by a timer elsewhere, gives the answer when no step works. For the details panel, Reset
 * or Asked opens a request and Received or Failed closes it. The remaining functions keep no state
 * and read JSON into lists, paths and links.
 */
#include "HomeState.h"

#include "AppPath.h"
#include "HomeLoadChain.h"
#include "HomeProtocol.h"
#include "KeyFileName.h"
#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

// ---- leaving the page -------------------------------------------------------------------

void THomeExit::UserArrived()
{
    WorkState = 2;
    bStop = false;
}

void THomeExit::Ask(bool Close)
{
    // A later question overwrites the mode, so the last one before the answering tick decides
    // which code goes out.
    ExitMode = Close ? QStringLiteral("close") : QStringLiteral("change");
    bStop = true;
    FTimerOn = true;
}

std::optional<int> THomeExit::Tick()
{
    // Only a working step holds the answer back: a page asked before its user record came
    // (WorkState 0) has nothing running and answers too.
    if (!FTimerOn || WorkState == 1)
        return std::nullopt;
    // Switched off before answering, so one question gets one answer; bStop and ExitMode stay set.
    FTimerOn = false;
    return ExitMode == QLatin1String("close") ? HomeCode::ExitReady : HomeCode::SwitchReady;
}

// ---- rank lists -------------------------------------------------------------------------

QList<TRankFill> RankFills(const QJsonObject& Page, int PageNum)
{
    QList<TRankFill> fills;
    // A page number below 1 counts as page 1. Page 3 starts at row 20; page 11 starts at row 100,
    // so the loop breaks at its first item and the list stays empty.
    int row = (std::max(PageNum, 1) - 1) * RankPageSize;
    for (const QJsonValue& value : Page.value(QLatin1String("items")).toArray()) {
        if (row >= RankRows)
            break;
        const QJsonObject item = value.toObject();
        TRankFill fill;
        fill.Row = row;
        fill.Name = JsonString(item, HomeKey::Truename);
        fill.School = JsonString(item, HomeKey::SchoolName);
        fill.Count = JsonInt(item, HomeKey::NumCount);
        // The row counts across pages, so rows 0, 1 and 2 get medals 1, 2 and 3 and later pages
        // get none.
        fill.Medal = row < 3 ? row + 1 : 0;
        fills << fill;
        ++row;
    }
    return fills;
}

// ---- the details panel ------------------------------------------------------------------

void THomeDetailsPaging::Reset(int NewKind)
{
    Kind = NewKind;
    PageNum = 1;
    CanScroll = false;
    Loading = true;
}

void THomeDetailsPaging::Received(int Items)
{
    Loading = false;
    // With exactly 12 or 24 entries in all, one further page is asked for; it arrives empty and
    // ends the scrolling.
    CanScroll = Items >= PerPage;
}

void THomeDetailsPaging::Asked()
{
    // Blocks MayAsk until Received or Failed, so a fast scroll cannot skip a page.
    Loading = true;
    ++PageNum;
}

void THomeDetailsPaging::Failed()
{
    Loading = false;
    // Takes back the step made by Asked; a refused first page stays at 1.
    if (PageNum > 1)
        --PageNum;
}

QPoint THomeDetailsPaging::EntryPos(int Index, const QSize& Entry)
{
    // For entries of 200 x 100, index 5 is right column, third row: x = 250 * 1 + 10 = 260, y =
    // 130 * 2 + 10 = 270.
    return {(Entry.width() + 50) * (Index % 2) + 10, (Entry.height() + 30) * (Index / 2) + 10};
}

int DetailsKind(const QJsonObject& Reply)
{
    const QJsonArray items = Reply.value(QLatin1String("items")).toArray();
    if (items.isEmpty())
        return -1;
    const QString type = JsonString(items.last().toObject(), HomeKey::AssignType);
    // An unknown type gives -1 just as an empty list does, and kind 3 is never returned.
    return type == QLatin1String("L") ? 0 : type == QLatin1String("W") ? 1 : type == QLatin1String("E") ? 2 : -1;
}

// ---- reply 2002's lists -----------------------------------------------------------------

QString LocalPictureFile(const QString& Folder, const QString& Key)
{
    if (Key.trimmed().isEmpty())
        return QLatin1String(DefaultPicture);
    const QString name = KeyFileName(Key);
    if (name.isEmpty())
        return QLatin1String(DefaultPicture);
    // Only builds the path; whether the file exists is not tested here.
    return TAppPath::ProgramPath(Folder) + name;
}

QList<THomeTile> HomeTiles(const QJsonObject& Goods, bool* ShowMore)
{
    // Uses the server's total, not the number of items in this reply.
    if (ShowMore)
        *ShowMore = JsonInt(Goods, HomeKey::Total) >= 5;
    QList<THomeTile> tiles;
    for (const QJsonValue& value : Goods.value(QLatin1String("items")).toArray()) {
        THomeTile tile;
        tile.Item = value.toObject();
        tile.LessonId = JsonInt64(tile.Item, HomeKey::LessonId);
        tile.LessonName = JsonString(tile.Item, HomeKey::LessonName);
        tile.PicKey = JsonString(tile.Item, HomeKey::PackagePic);
        tile.LocalIcon = LocalPictureFile(QStringLiteral("pics/book/"), tile.PicKey);
        tiles << tile;
    }
    return tiles;
}

QList<THomeMessage> HomeMessagesOf(const QJsonObject& SystemMessage)
{
    QList<THomeMessage> messages;
    for (const QJsonValue& value : SystemMessage.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        THomeMessage m;
        m.Id = JsonInt64(item, HomeKey::SystemMessageId);
        m.Title = JsonString(item, HomeKey::Title);
        m.Content = JsonString(item, HomeKey::Content);
        m.Created = JsonString(item, HomeKey::Created);
        m.Status = JsonInt(item, HomeKey::Status);
        m.PicKey = JsonString(item, HomeKey::SysMessPic);
        m.TeacherId = JsonInt64(item, HomeKey::TeacherId);
        m.Url = JsonString(item, HomeKey::Url);
        m.LocalPic = LocalPictureFile(QStringLiteral("tmp/"), m.PicKey);
        messages << m;
    }
    return messages;
}

QString OpenableLink(const QString& Url)
{
    // Strict mode makes malformed text invalid instead of repairing it; text without a scheme or
    // host is refused below.
    const QUrl url(Url.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return url.toString();
}

QJsonObject JsonTextObject(const QJsonObject& Reply, QLatin1String Key, bool* Present)
{
    const QJsonValue value = Reply.value(Key);
    QJsonObject object;
    bool present = false;
    if (value.isObject()) {
        object = value.toObject();
        present = true;
    } else if (value.isString() && !value.toString().trimmed().isEmpty()) {
        // Text that does not parse, or holds an array, gives an empty object while Present is
        // still true: Present tells that the member was there, not that it was readable.
        object = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        present = true;
    }
    if (Present)
        *Present = present;
    return object;
}
