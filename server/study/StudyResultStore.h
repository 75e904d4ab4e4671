#pragma once
// Study results and word scores as the server stores them (StudyTables.h:
// study_results, word_scores): what a result's object is, what it earns, and the rows.
//
// A result is kept once: what makes two submissions the same one is its digest (the
// user, the kind, the point case, the object, the scores and the content, never the
// ids the client echoes), so a result sent again (a client retry, the home module's
// re-send of a result file, days later) finds the row it made the first time.

#include <QJsonValue>
#include <QList>
#include <QString>

class TServerDatabase;

// What a result earns (request 41's reply, the user card's counters).
struct TStudyReward
{
    int Point = 0;       // score / 10 rounded; a sentence (point case 2) 1
    int EMoneys = 0;     // 2 from 85, 1 from 60
    QString MedalName;   // 金奖章 from 85, 银奖章 from 75, 铜奖章 from 65, else empty
};

// One study result (request 41).
struct TStudyResult
{
    qint64 Id = 0;        // "achivementId"
    qint64 Uid = 0;
    QString AchiveType;   // "L", "S", "W"
    int PointCaseType = 0;
    qint64 ObjectId = 0;
    qint64 BookId = 0;    // the object's place in the catalogue; 0 where none
    qint64 UnitId = 0;
    qint64 LessonId = 0;
    double Score = 0;
    int Accuracy = 0;
    int Fluent = 0;
    int Integrity = 0;
    QString Content;      // the result JSON as compact text ("null" when none)
    QString Uuid;
    QString Created;
    TStudyReward Reward;
    QString VoiceKey;
};

// One word score (request 75).
struct TWordScore
{
    qint64 Id = 0;        // "wordAchiveId"
    qint64 Uid = 0;
    qint64 WordsId = 0;
    qint64 UnitId = 0;
    qint64 BookId = 0;
    int PointCaseType = 1;
    double Score = 0;
    int Accuracy = 0;
    int Fluent = 0;
    int Integrity = 0;
    QString Content;
    QString Created;
};

class TStudyResultStore
{
public:
    // Ids of new results and word scores start above 2^32: ids are 64-bit end to end,
    // and nothing on the way may keep only 32 bits of one.
    static constexpr qint64 FirstId = Q_INT64_C(4294967297);

    explicit TStudyResultStore(TServerDatabase& Database) : FDb(Database) {}

    static TStudyReward Reward(double Score, int PointCaseType);
    // The JSON value as stored: its compact text ("null" for none).
    static QString ContentText(const QJsonValue& Content);
    static QString Digest(const TStudyResult& Result);
    static QString Digest(const TWordScore& Score);

    // Fills the result's book, unit and lesson from its object. An empty text when the
    // object is one of its kind: a lesson of a text book for "L" with point case 5 or 7,
    // a sentence for "L" with point case 2, a unit of a word book for "W" (point case 3),
    // a material for "S" (5 or 7); else why not.
    QString Place(TStudyResult& Result) const;

    // The stored result with this digest (Id 0 when none).
    TStudyResult FindByDigest(qint64 Uid, const QString& Digest) const;
    bool Find(qint64 Id, TStudyResult& Out) const;
    // A user's results of one point case, oldest first (the admin channel's view).
    QList<TStudyResult> Results(qint64 Uid, int PointCaseType) const;
    // Stores a new result with Id (0: the next free one) and Digest. False on failure.
    bool Insert(TStudyResult& Result, const QString& Digest);
    bool SetShared(qint64 Id, const QString& VoiceKey, const QString& At);

    TWordScore FindWordByDigest(qint64 Uid, const QString& Digest) const;
    // Every word score of the user, oldest first.
    QList<TWordScore> Words(qint64 Uid) const;
    bool InsertWord(TWordScore& Score, const QString& Digest);

private:
    qint64 NextId(const QString& Table) const;

    TServerDatabase& FDb;
};
