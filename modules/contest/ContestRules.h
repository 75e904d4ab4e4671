#pragma once
// The contest module's rules without widgets: the tile grid and its order, the places of
// the rank list, the start-date check of a tile, what the end of a playback does on the
// welcome page, the close and switch handshake, the paging of the joined and past lists
// and of the score query, and the texts they show. Headless; main thread only.

#include "ContestRecords.h"

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// A number in its shortest decimal form ("87.5", "87", "90.25").
QString ShortestText(double Value);

// ---- the tile grid ----

// Tile n of a grid of two columns, 30 apart and 30 from the edges, by the size of tile 0.
QPoint TileGridPlace(int Index, const QSize& FirstTile);

// What the grid is sorted by: the end date (an invalid one, from a time that did not
// parse, sorts last) and then the contest id.
struct TTileOrderKey
{
    QDateTime End;
    qint64 Id = 0;
};
// The tiles' indexes in their new order: earliest end first, then smallest id.
QList<int> SortedTileOrder(const QList<TTileOrderKey>& Keys);

// ---- the rank list ----

// The place (from 0) of each row of a rank list in reply order: equal scores share the
// place of the first row with that score, the next score takes its own row's (1, 2, 2, 4).
QList<int> RankPlaces(const QList<double>& Scores);
// The cup of a place: 1 gold, 2 silver, 3 copper, 0 none (the place is shown as a number).
int CupOfPlace(int Place);

// ---- a click on an open contest's tile ----

enum class TStartCheck
{
    Open,     // may be asked about (request 1087)
    NotYet,   // starts on a later day than the server's: "未到开赛时间，敬请关注"
    BadTime   // a time that is no date: "比赛时间有误，请稍后再试", nothing sent
};
// Only the days are compared: a contest starting later on the server's day may be entered.
TStartCheck StartCheck(const QString& StartTime, const QString& ServerTime);

// ---- the end of a playback on the welcome page ----

enum class TPlayFinishAction
{
    Nothing,
    PlayMusic,      // the welcome sound ended on the open welcome page: BGM, the music plays
    MusicEnded,     // the music ended: RankVoice, no row plays
    RankVoiceEnded  // a recording (or another sound) ended: the trumpets stand again
};
TPlayFinishAction PlayFinishAction(TPlayStep Step, bool WelcomeShowing);

// ---- the close and switch handshake ----

// The frame's working state as the handshake reads it, and the handshake itself: the
// host asks (10003 close, 10005 switch); a submission in progress refuses until asked
// again; otherwise a non-best attempt's recording is deleted, every wait is told to
// stop, and the 100 ms timer answers once the frame is idle (WorkState 2). Once the
// session has ended no reply can come: a submission in progress is not waited for (its
// score file stays for the home page's re-send after the next login).
class TContestExit
{
public:
    // 2 idle; 1 building a tile list or sharing a recording; 3 in a contest run.
    int WorkState = 2;
    // "sendscore" from the building of a submission until a panel is shown again.
    QString curWorkState;
    QString ExitMode;
    bool bStop = false;
    // The last attempt: a new best, its score file and its recording.
    bool isMaxScore = false;
    QString UplaodResultFileName;
    QString UploadFileName;

    enum class TAsk
    {
        Refused, // show "正在上传竞赛成绩，请稍等"; the host asks again later
        Armed    // stop recording and playback, start the close timer
    };
    TAsk Ask(bool Close, bool SessionEnded = false);
    // A tick of the close timer: the answer (10004 or 10006) once idle, else nothing.
    std::optional<int> Tick();
    // The recording of a non-best attempt, which the frame's end deletes too.
    void DeleteNonBestRecording();
};

// ---- paging ----

inline constexpr int RacePageSize = 30;
inline constexpr int ScoreLinesPerPage = 10;

// A joined or past list asks its next page when the view reached its bottom by a
// downward move, fewer rows are shown than the server has, and no page is awaited.
bool MayAskNextRacePage(int OldValue, int NewValue, int Maximum, int Shown, int Total, bool Responded);
// The page that follows Shown rows.
int NextRacePage(int Shown);

// The score query's pages, read from and written to its page label.
int PageOfLabel(const QString& Label);
int ScorePageCount(int Total, int LinesPerPage = ScoreLinesPerPage);
// The page the next or previous button goes to, or nothing at either end.
std::optional<int> NextScorePage(const QString& CurrentLabel, int Total);
std::optional<int> PreviousScorePage(const QString& CurrentLabel);

// One line of the score query as it is shown.
struct TScoreLine
{
    QString Order, ContestName, Score, Time;
};
// The lines of reply 2048 on page Page; Error is set (and the lines built so far kept)
// when an item cannot be read.
QList<TScoreLine> ScoreLinesOf(const QJsonObject& Reply, int Page, QString* Error);
// "created" without its fraction of a second ("2019-01-08 10:20:30.0" -> "... :30").
QString CreatedText(const QString& Created);
// The query's range: the start day from 00:00:00, the end day to 23:59:59.
QString QueryStartTime(const QDate& Day);
QString QueryEndTime(const QDate& Day);

// ---- the tile build ----

// The ports of a tile build, which the frame gives.
struct TTileBuildPorts
{
    // Makes tile n of the grid for entry Index of list List (the frame places it).
    std::function<void(int List, int Index)> MakeTile;
    std::function<bool(int List, int Index)> BadgeOnDisk;
    // Asks the badge's download address (request 13 with the list's step and index).
    std::function<void(int List, int Index)> AskBadge;
    // Shows the badge on the last tile made when its file now exists.
    std::function<void(int List, int Index)> ShowBadge;
    // Starts and stops the 10 s wait for a badge.
    std::function<void()> ArmWait;
    std::function<void()> DisarmWait;
    // The build ended (all built, or stopped).
    std::function<void()> Finished;
};

// Builds the tiles of one or more lists in order, one badge download at a time: a badge
// already on disk shows at once, a missing one is asked for and waited for at most 10 s
// (Downloaded ends the wait, so does the timer); a stop during a wait ends the build
// after that tile, and the remaining entries get no tile.
class TContestTileBuild
{
public:
    void SetPorts(TTileBuildPorts Ports) { FPorts = std::move(Ports); }
    // The lists to build: (list id, entry count), in order.
    void Start(const QList<QPair<int, int>>& Lists);
    // The badge being waited for was downloaded (or failed): the next tile.
    void Downloaded();
    // The 10 s wait ran out.
    void WaitTimedOut();
    // bStop or bStopDownload was set: ends the build (now when a badge is awaited, else
    // before the next tile).
    void Stop();

    bool Running() const { return FRunning; }
    bool Waiting() const { return FWaiting; }
    // The list and entry whose badge is awaited.
    int WaitingList() const { return FList; }
    int WaitingIndex() const { return FIndex; }

private:
    void Next();
    void EndWait();
    void Finish();

    TTileBuildPorts FPorts;
    QList<QPair<int, int>> FLists;
    int FListPos = 0;
    int FList = -1;
    int FIndex = 0;
    bool FRunning = false;
    bool FWaiting = false;
    bool FStopped = false;
    bool FInNext = false;
};
