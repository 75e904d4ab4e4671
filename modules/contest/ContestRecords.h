#pragma once
// The contest module's records and what reads them from the server's replies: the
// contests of the three lists (2010) and of the joined and past pages (1076), the open
// contest (2044), the rank rows (1090), the user's own best (2134), and the date of a
// contest time (TMyDate). Every decoder tolerates missing keys and defaults them.
// Headless; main thread only.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <stdexcept>

enum TContestPanel : quint8 { cpHome, cpRaceWelcome, cpRace, cpScore };
// The list a contest came from: "netRaces", "schoolRaces", "areaRaces".
enum TRaceType : quint8 { RaceNet, RaceSchool, RacePublic };
// What the welcome page's sound is doing.
enum TPlayStep : quint8 { WelcomeAni, BGM, RankVoice, Idle, contesthome };
// What the next reply 14 (a download address) is for.
enum TDownloadStep : quint8 {
    NetBadge,
    SchoolBadge,
    PublicBadge,
    NetBanner,
    SchoolBanner,
    PublicBanner,
    RaceDetailBadge,
    RaceDetailBanner,
    RaceRankVoice,
    JoinedBadge
};

// A text that is no contest time.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& Text);
};

// The day of a contest time: year, month and day, compared in that order.
struct TMyDate
{
    quint16 Year = 0;
    quint16 Month = 0;
    quint16 Day = 0;

    TMyDate() = default;
    // "yyyy-mm-dd hh:mm:ss" (the time optional); throws EConvertError otherwise.
    TMyDate(const QString& Text); // NOLINT: converts as the contest times are compared
    bool operator>(const TMyDate& Other) const;
};

// A contest time as a date and time; invalid when the text is none.
QDateTime ContestDateTime(const QString& Text);
// The date part of a time: the text before its first blank.
QString DatePart(const QString& Time);
// Where a stored key is kept: program folder + "tmp/" + its file name; empty when the
// key's name is refused (base's key-file rule).
QString TmpFileOfKey(const QString& Key);

// One contest of a list.
struct TRaceInfo
{
    QString BadgeKey, BadgeFile, BannerKey, BannerFile;
    QString ChampionName; // past contests only
    QString Content, Created, Credential, Description, EndTime, Holder, JoinRace, RaceName, Reward, title;
    int groupLevel = 0;
    QString ServerTime, StartTime;
    qint64 RaceID = 0;
    int RaceType = 0;
    int Status = 0;
    int TimeLength = 0;
    double Score = -1;
};

// The contest whose welcome page is open.
struct TRaceDetailInfo
{
    QString BadgeKey, BadgeFile, BannerKey, BannerFile, Content, Created, Credential, Description, EndTime, Holder,
        JoinRace, OriginVoice, RaceName, Reward, ServerTime, StartTime, Title;
    qint64 RaceID = 0;
    int RaceType = 0;
    int Status = 0;
    int TimeLength = 0;
};

// One row of a contest's rank list.
struct TRaceRankInfo
{
    QString ClassName, VoiceKey, VoiceFile, SchoolName, RacerName;
    double MaxScore = 0;
    qint64 UID = 0;
};

struct TSelfRaceScoreInfo
{
    double MaxScore = -1;
    int JoinedCount = 0;
    int Rank = 0;
};

// Reply 2010: the three lists, each contest with the reply's "serverTime" and Score -1.
struct TRaceLists
{
    QList<TRaceInfo> Net, School, Public;
};
TRaceInfo RaceInfoOf(const QJsonObject& Item, const QString& ServerTime);
TRaceLists RaceListsOf(const QJsonObject& Reply);

// Reply 1076 of the joined list: every item, Score -1.
QList<TRaceInfo> JoinedPageOf(const QJsonObject& Reply);
// Reply 1076 of the past list: the items with a score (Score and ChampionName set);
// Show is false when the array's last item has no score (the page then adds no rows).
struct TPastPage
{
    QList<TRaceInfo> Items;
    bool Show = false;
};
TPastPage PastPageOf(const QJsonObject& Reply);

// Reply 2044: the open contest; a later item overwrites an earlier one.
TRaceDetailInfo RaceDetailOf(const QJsonObject& Reply);
// Reply 1090: the rank rows in reply order.
QList<TRaceRankInfo> RankInfosOf(const QJsonObject& Reply);

// Reply 2134 as the welcome page shows it.
struct TSelfScoreTexts
{
    QString MyRank, MyMaxScore, JoinedMenCount, PersonCount;
};
TSelfScoreTexts SelfScoreTextsOf(const QJsonObject& Reply, bool Teacher);
