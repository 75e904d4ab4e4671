#pragma once
// The home page's small rules without widgets: leaving the page, the rank lists' pages,
// the details panel's pages, and the lists the page builds from reply 2002.

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// ---- leaving the page -------------------------------------------------------------------
// The host asks with 10003 (the program closes) or 10005 (another module is chosen); the
// page answers 10004 or 10006 on its 100 ms close timer, once no step of the re-send run
// is working. 10005 followed by 10003 gives one answer, 10004.
class THomeExit
{
public:
    // 0 at creation; 2 (idle) once the user record is in; 1 while a step of the re-send
    // run works.
    int WorkState = 0;
    // Set by the host's questions; every wait of the re-send run ends early on it.
    bool bStop = false;
    QString ExitMode;

    // The user record arrived: idle, not stopping.
    void UserArrived();
    // 10003 (Close) or 10005: the mode, the stop request, the close timer on.
    void Ask(bool Close);
    bool TimerOn() const { return FTimerOn; }
    // A tick of the close timer: the answer (10004 or 10006) once the page is not working,
    // and the timer goes off; nothing while a step works (the next tick tests again).
    std::optional<int> Tick();

private:
    bool FTimerOn = false;
};

// ---- rank lists -------------------------------------------------------------------------
// Each list has exactly 100 rows; page p (of 10 rows) fills rows (p - 1) * 10 onwards,
// and a page reaching past row 100 is cut there.
inline constexpr int RankRows = 100;
inline constexpr int RankPageSize = 10;
// A page is asked for on a downward scroll while the list's page is 10 or less, so page
// 11 is still asked for (and shows nothing).
inline constexpr int RankLastAskedPage = 10;

struct TRankFill
{
    int Row = 0;       // 0..99
    QString Name;
    QString School;
    int Count = 0;
    int Medal = 0;     // 1..3 for the first three rows (a medal, no number), else 0
};
// The rows a page of a rank list fills.
QList<TRankFill> RankFills(const QJsonObject& Page, int PageNum);

// ---- the details panel ------------------------------------------------------------------
// Pages of 12 entries, two columns, rows going on across pages; a page shorter than 12
// is the last.
class THomeDetailsPaging
{
public:
    static constexpr int PerPage = 12;
    int Kind = 0;       // 0 lessons, 1 words, 2 exams, 3 expired
    int PageNum = 1;
    bool CanScroll = false;
    // A page is loading: the tabs are off and the list frozen.
    bool Loading = false;

    // A tab was chosen: page 1 of its kind.
    void Reset(int NewKind);
    // A page with Items entries arrived.
    void Received(int Items);
    // A downward move may ask for the next page: the last page was full and none loads.
    bool MayAsk() const { return CanScroll && !Loading; }
    // The next page was asked for.
    void Asked();
    // The page asked for was refused: the same page is asked for at the next move.
    void Failed();
    // Where entry Index (over the whole list) goes.
    static QPoint EntryPos(int Index, const QSize& Entry);
};

// The kind of a reply 2040's entries: that of the last item's type; -1 for none.
int DetailsKind(const QJsonObject& Reply);

// ---- reply 2002's lists -----------------------------------------------------------------

struct THomeTile
{
    QJsonObject Item;
    qint64 LessonId = 0;
    QString LessonName;
    QString PicKey;     // "packagePic"
    QString LocalIcon;  // <program>/pics/book/<name>, or "default"
};
// The course tiles of "userowngoods", and whether "更多…" shows ("total" 5 or more).
QList<THomeTile> HomeTiles(const QJsonObject& Goods, bool* ShowMore);

struct THomeMessage
{
    qint64 Id = 0;
    QString Title;
    QString Content;
    QString Created;
    int Status = 0;
    QString PicKey;     // "sysMessPic"
    qint64 TeacherId = 0;
    QString Url;
    QString LocalPic;   // <program>/tmp/<name>, or "default"
};
QList<THomeMessage> HomeMessagesOf(const QJsonObject& SystemMessage);

// The local file of a stored key under Folder ("pics/book/", "tmp/"), through base's
// key-file-name rule; "default" for no key or a refused one.
QString LocalPictureFile(const QString& Folder, const QString& Key);

// A link a message may open: http or https only; anything else is refused (empty).
QString OpenableLink(const QString& Url);

// The JSON object of a JSON text member of reply 2002.
QJsonObject JsonTextObject(const QJsonObject& Reply, QLatin1String Key, bool* Present = nullptr);
