#pragma once
// How the message centre loads, without widgets. On every opening it first clears the
// user's unread marks: it asks the ids of the unread class messages (2063, "unread"),
// marks them read (293), and asks again until none is left, because one answer holds at
// most 999 ids; only when the server reports none left does the host hear that the
// unread count is 0. Then it lists the messages 30 a page, the next page asked when the
// list is scrolled down, until a page comes back short. The frame gives the ports and
// builds the tiles; tests give fakes. Main thread only.

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QStringList>

#include <functional>

// What the last 2063 sent asked: the unread ids or a page of the list.
enum TQueryMsgType { qmtUnread, qmtAll };

struct TMsgCenterPorts
{
    std::function<void(const QString&)> Send;        // a request to the server
    std::function<void(const QString&)> DoJob;       // a command to the host
    std::function<void(bool)> Busy;                  // the busy overlay
    std::function<void(const QString&)> ShowError;   // "2064 Error;..." and the like
    std::function<void(bool)> ShowEmpty;             // the "暂无消息" note
    // Appends tiles; First is the index of the first one across all pages.
    std::function<void(const QStringList& Texts, int First)> AppendTiles;
    std::function<void()> RestoreList;               // the page arrived: the list shows again
};

// The text of a tile: "created", a line break, then "content" in which every
// backslash-r-backslash-n (the four characters) has become a line break.
QString MsgTileText(const QString& Created, const QString& Content);
// Where tile Index lies in the list: two to a row, the pages one after the other.
QPoint MsgTileOrigin(int Index, int TileWidth, int TileHeight);

namespace MsgCenterMessages {
// 2063 "unread": the ids of the caller's unread class messages, up to PageSize.
QString UnreadQuery(qint64 Uid, bool Teacher, int PageSize);
// 293: the messages marked read.
QString MarkRead(qint64 Uid, const QList<qint64>& Ids);
// 2063 "list": one page of the caller's class messages.
QString Page(qint64 Uid, bool Teacher, int PageNum, int PageSize);
// The host's unread count, 0.
QString UnreadCountZero();
// The host's repaint request.
QString RepaintMain();
} // namespace MsgCenterMessages

class TMsgCenterLoad
{
public:
    static constexpr int PerPage = 30;
    static constexpr int UnreadPerQuery = 999;
    // A bound for a server that never clears its marks: 50 rounds mark up to 49,950.
    static constexpr int MaxMarkRounds = 50;

    explicit TMsgCenterLoad(TMsgCenterPorts Ports);

    // The opening: the unread ids are asked.
    void Start(qint64 Uid, bool Teacher);
    // Replies 2064 and 294.
    void Messages(const QJsonObject& Reply);
    void Marked(const QJsonObject& Reply);
    // Whether a downward scroll may ask the next page: the list shows pages, nothing is
    // out, and the last page has not arrived.
    bool CanAskNext() const;
    // The next page, asked (the frame has frozen the list).
    void AskNext();

    TQueryMsgType MsgType() const { return FMsgType; }
    int PageCount() const { return FPageCount; }
    int PerPageNumbers() const { return FPerPageNumbers; }
    int TileCount() const { return FTiles; }
    int MarkRounds() const { return FRounds; }
    bool Waiting() const { return FWaiting; }

private:
    void QueryUnread();
    void QueryAll();
    void FirstPage();
    void Refused(int Code, const QJsonObject& Reply);

    TMsgCenterPorts FPorts;
    qint64 FUid = 0;
    bool FTeacher = false;
    TQueryMsgType FMsgType = qmtUnread;
    int FPageCount = 0;
    int FPerPageNumbers = 0;
    int FTiles = 0;
    int FRounds = 0;
    bool FWaiting = false;  // a 2063 or 293 is out
    bool FMarking = false;  // the 293 out is ours
};
