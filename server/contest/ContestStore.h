#pragma once
// The contest tables of vocendo-server, on the one SQLite file (every statement bound):
//   contests          a reading contest: its kind ("Net" for everyone, "School" for one
//                     school's pupils, "Public" for an area's), the school or the area code
//                     it is for, its names, its passage, its group level and its window;
//   contest_attempts  one stored attempt (request 47) of a user: its scores, the engine's
//                     result, what the reply gave (new best, rank, points, coins), and the
//                     key of its shared recording once request 1109 named it.
// The contest run stores attempts here; the home module's re-send stores the ones left on
// disk; the contest lists, ranks and the personal centre read them.

#include <QList>
#include <QString>

class TServerDatabase;
struct TAccount;

struct TContestRow
{
    qint64 Id = 0;
    QString RaceType;     // "Net", "School" or "Public"
    qint64 SchoolId = 0;  // "School": the school it is for
    QString AreaCode;     // "Public": the area code (2, 4 or 6 digits) it is for
    QString Name;
    QString Title;        // the theme
    QString Holder;       // the organiser
    QString Credential;   // who may enter, as the tiles say it
    QString Content;      // the passage read
    int GroupLevel = 0;
    QString StartTime;    // "yyyy-MM-dd HH:mm:ss", inclusive
    QString EndTime;
    QString Description;  // the welcome page's texts
    QString Reward;
    QString Badge;        // storage keys of its pictures ("" for none)
    QString Banner;
    QString OrigiVoice;   // storage key of a model reading ("" for none)
};

// A participant's best attempt in a contest, as the rank list shows it.
struct TContestBest
{
    qint64 Uid = 0;
    double Score = 0;
    QString VoiceKey;     // the attempt's shared recording, "" when not shared
    QString Truename;
    QString ClassName;
    QString SchoolName;
};

// One of a user's attempts with its contest's name (the score query).
struct TOwnAttempt
{
    QString RaceName;
    double Score = 0;
    QString Created;
};

struct TContestAttempt
{
    qint64 Id = 0;        // raceScoreId
    qint64 RaceId = 0;
    qint64 Uid = 0;
    double Score = 0;
    double Accuracy = 0;
    double Fluent = 0;
    double Integrity = 0;
    QString Content;      // the engine's result as it was sent
    QString Digest;       // what identifies a re-send of the same attempt
    int IsMax = 0;        // beat the user's own best when it was stored
    int Rank = 0;         // the user's rank when it was stored
    int Point = 0;
    int EMoneys = 0;
    QString VoiceKey;     // raceVoice/<uid>/... once shared
    QString Created;
};

class TContestStore
{
public:
    // Attempt ids start above 2^32: every client must carry them as 64-bit numbers.
    static constexpr qint64 FirstAttemptId = Q_INT64_C(4294967297);

    explicit TContestStore(TServerDatabase& Database) : FDb(Database) {}

    bool CreateTables(QString* Error);
    // Adds the contests of every *.json of a seed's contest/ folder that are not stored
    // yet, by id: "contests" [{"id", "raceType", "schoolId", "areaCode", "name", "title",
    // "holder", "credential", "groupLevel", "content", "startTime", "endTime",
    // "description", "reward", "badge", "banner", "origiVoice"}]; times as the study seed
    // takes them (absolute, or "today+1 08:00:00", fixed on the day the row is first
    // stored); and finished attempts "attempts" [{"id", "raceId", "uid", "score",
    // "accuracy", "fluent", "integrity", "content", "voiceKey", "created"}] (ids below
    // FirstAttemptId, times as above). False with Error on a malformed file or row.
    bool AddSeedFolder(const QString& Folder, QString* Error);

    bool FindContest(qint64 Id, TContestRow& Out) const;
    // The contests within User's reach (MayEnter) that have not ended at Now, by id.
    QList<TContestRow> NotEnded(const TAccount& User, const QString& Now) const;
    // A page (from Offset, at most Limit) of the open contests at Now in which Uid has an
    // attempt, by end time; Total their number.
    QList<TContestRow> Joined(qint64 Uid, const QString& Now, int Offset, int Limit, int* Total) const;
    // A page of the contests within User's reach that ended before Now, the latest first.
    QList<TContestRow> Past(const TAccount& User, const QString& Now, int Offset, int Limit, int* Total) const;
    // Every participant's best attempt (the earliest of equal ones), highest first, at
    // most Limit.
    QList<TContestBest> Bests(qint64 RaceId, int Limit) const;
    // How many users have an attempt in the contest.
    int JoinCount(qint64 RaceId) const;
    // A page of Uid's attempts created in [Start, End], the latest first; Total their number.
    QList<TOwnAttempt> OwnAttempts(qint64 Uid, const QString& Start, const QString& End, int Offset, int Limit,
                                   int* Total) const;
    // Whether User may enter Contest: everyone a net contest, the school's users a school
    // contest, the users whose area code begins with the contest's an area contest.
    static bool MayEnter(const TAccount& User, const TContestRow& Contest);

    bool FindAttempt(qint64 Id, TContestAttempt& Out) const;
    bool FindAttemptByDigest(qint64 Uid, const QString& Digest, TContestAttempt& Out) const;
    // The user's best stored score in a contest; false when the user has none.
    bool BestScore(qint64 Uid, qint64 RaceId, double* Best) const;
    // The place of a best score among every participant's best (1 + those above it).
    int RankOf(qint64 RaceId, double Best) const;
    // Stores A (its Id given here); false when it could not be stored.
    bool AddAttempt(TContestAttempt& A);
    bool SetVoiceKey(qint64 AttemptId, const QString& Key);
    // A user's attempts (every user's for 0), oldest first.
    QList<TContestAttempt> Attempts(qint64 Uid) const;

    // The digest of an attempt's content as the request sent it.
    static QString Digest(qint64 RaceId, double Score, double Accuracy, double Fluent, double Integrity,
                          const QString& Content);

private:
    TServerDatabase& FDb;
};
