/*
 * Answers the contest requests: each handler takes the caller and the request's JSON, checks them,
 * works through TContestStore and builds the JSON reply. One TContestRequests object is made at
 * registration and shared by the handlers, the seed step, and the admin command. A submitted
 * attempt passes value checks, a search for the same attempt already stored, and the contest's
 * reach and time checks, before one transaction stores it, credits the user card and records the
 * rank. The reading requests about a single contest mostly share one reach check, and the lists
 * leave reach or ownership to the store's queries. Times are compared as text throughout.
 */
#include "ContestRequests.h"

#include "AccountStore.h"
#include "ContestStore.h"
#include "IFileStorage.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "StudyCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace ServerJson;

namespace
{
// The contests' own refusals.
constexpr int ecNoContest = 4701;
// ecNotOpen is for a moment outside the contest's start and end. ecNotEntered means the contest is
// outside the user's school or area, not that the user has yet to take part.
constexpr int ecNotOpen = 4702;
constexpr int ecNotEntered = 4703;

// Counted on the UTF-8 form, so a Chinese character usually takes three of these bytes.
constexpr qsizetype MaxContentBytes = 256 * 1024;
const QString VoiceFolder = QStringLiteral("raceVoice/");

QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// A number sent as a JSON number or as its text; false when it is neither or not finite.
bool NumberOf(const QJsonObject& O, const char* Name, double& Out)
{
    // A missing field or one of another type reads as an empty text, which fails to convert. The
    // finite check matters because a text such as "nan" does convert, and NaN would slip through
    // range tests written as "below 0 or above 100".
    const QJsonValue V = O.value(QLatin1String(Name));
    bool Ok = V.isDouble();
    Out = Ok ? V.toDouble() : V.toString().trimmed().toDouble(&Ok);
    return Ok && std::isfinite(Out);
}

// The engine's result as it was sent: a text, or an object's or array's JSON.
QString ContentOf(const QJsonValue& V)
{
    // The compact form carries none of the sender's spacing, so the same object sent again gives
    // the same text and with it the same digest.
    if (V.isObject())
        return QString::fromUtf8(QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact));
    if (V.isArray())
        return QString::fromUtf8(QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact));
    return V.toString();
}

// The user a raceVoice key belongs to: "raceVoice/<uid>/<name>"; 0 for any other form.
qint64 VoiceKeyOwner(const QString& StorageKey)
{
    // At most 18 digits are taken, which fits a qint64 without overflow. "raceVoice/42/a.mp3"
    // gives 42, while "raceVoice/42/x/a.mp3" gives 0 because the name may not hold a slash.
    // Callers compare the result with a uid, so the refusal rests on no account having uid 0.
    static const QRegularExpression Rule(QStringLiteral("^raceVoice/(\\d{1,18})/[^/]+$"));
    const QRegularExpressionMatch M = Rule.match(StorageKey);
    return M.hasMatch() ? M.captured(1).toLongLong() : 0;
}

QJsonValue IdValue(qint64 Id)
{
    // A JSON number is a double here, which holds whole numbers exactly up to 2^53.
    return QJsonValue(static_cast<double>(Id));
}

// Keeps references into the server context, so the context must outlive this object and the
// handlers that hold it.
class TContestRequests
{
public:
    explicit TContestRequests(TServerContext& Context)
        : FDb(Context.Database()), FAccounts(Context.Accounts()), FFiles(Context.Files()), FStore(Context.Database())
    {
    }

    TContestStore& Store() { return FStore; }

    QJsonObject SubmitContestScore(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject ShareRaceVoice(const TCaller& Caller, const QJsonObject& Req);
    QJsonObject AdminAttempts(const QJsonObject& Command) const;
    QJsonObject AvailableRaces(const TCaller& Caller) const;
    QJsonObject CheckCanRace(const TCaller& Caller, const QJsonObject& Req) const;
    QJsonObject RaceDetail(const TCaller& Caller, const QJsonObject& Req) const;
    QJsonObject SelfRaceScore(const TCaller& Caller, const QJsonObject& Req) const;
    QJsonObject RaceRank(const TCaller& Caller, const QJsonObject& Req) const;
    QJsonObject JoinedOrPast(const TCaller& Caller, const QJsonObject& Req) const;
    QJsonObject ContestScores(const TCaller& Caller, const QJsonObject& Req) const;

    // What an attempt earns on the user card: a point per ten score points, coins for a
    // good reading.
    static int PointOf(double Score) { return static_cast<int>(std::lround(Score / 10.0)); }
    // A score of 85 earns 2 coins, 84.5 earns 1 and 59.5 none. The points round halves upward: 85
    // gives 8.5 and so 9 points, 84.5 gives 8.45 and so 8.
    static int EMoneysOf(double Score) { return Score >= 85 ? 2 : Score >= 60 ? 1 : 0; }

private:
    static QJsonObject Reply(const TContestAttempt& A);
    // A contest the caller may look at (within its reach), or the refusal in Refusal.
    bool ReachableContest(const TCaller& Caller, const QJsonObject& Req, TContestRow& C, QJsonObject& Refusal) const;

    // FStore is built on this same database, so a transaction begun here covers the store's
    // statements as well.
    TServerDatabase& FDb;
    TAccountStore& FAccounts;
    // May be null; ShareRaceVoice tests it before use and then refuses the share.
    IFileStorage* FFiles;
    TContestStore FStore;
};

QJsonObject TContestRequests::Reply(const TContestAttempt& A)
{
    // Used for a fresh attempt and for one read back from the table. Both replies agree because
    // each of these values is stored in the attempt's row.
    QJsonObject R = Ok();
    R.insert(Key("raceScoreId"), IdValue(A.Id));
    R.insert(Key("isMax"), A.IsMax);
    R.insert(Key("rank"), A.Rank);
    R.insert(Key("point"), A.Point);
    R.insert(Key("eMoneys"), A.EMoneys);
    return R;
}

QJsonObject TContestRequests::SubmitContestScore(const TCaller& Caller, const QJsonObject& Req)
{
    const TAccount& U = Caller.User;
    if (Int64Of(Req, Key("raceScoreId")) != 0)
        return Refuse(ecBadRequest, QStringLiteral("a new attempt has raceScoreId 0"));
    TContestAttempt A;
    A.Uid = U.Uid;
    A.RaceId = Int64Of(Req, Key("raceId"));
    // NumberOf must run first: it sets the score and rules out NaN, so the comparisons after it
    // can be relied on. The bounds 0 and 100 are themselves allowed.
    if (!NumberOf(Req, "score", A.Score) || A.Score < 0 || A.Score > 100)
        return Refuse(ecBadRequest, QStringLiteral("成绩应在 0 到 100 之间"));
    if (!NumberOf(Req, "accuracy", A.Accuracy) || !NumberOf(Req, "fluent", A.Fluent) ||
        !NumberOf(Req, "integrity", A.Integrity) || A.Accuracy < 0 || A.Accuracy > 100 || A.Fluent < 0 ||
        A.Fluent > 100 || A.Integrity < 0 || A.Integrity > 100)
        return Refuse(ecBadRequest, QStringLiteral("准确度、流利度和完整度应在 0 到 100 之间"));
    A.Content = ContentOf(Req.value(Key("content")));
    if (A.Content.toUtf8().size() > MaxContentBytes)
        return Refuse(ecBadRequest, QStringLiteral("成绩内容过大（最多 256 KB）"));
    // Taken from the parsed numbers, not from the request's text, so a score sent as 87.5 and one
    // sent as "87.5" count as the same attempt.
    A.Digest = TContestStore::Digest(A.RaceId, A.Score, A.Accuracy, A.Fluent, A.Integrity, A.Content);

    // The same attempt again (a retry after a late reply, a re-send of its file, also
    // after the contest closed): the one stored, answered as the first time.
    TContestAttempt Stored;
    // This has to come before the contest and time checks, or a retry after the end would be
    // refused although its attempt is stored. It also returns before the credit below, so a
    // repeated request adds no second points or coins.
    if (FStore.FindAttemptByDigest(U.Uid, A.Digest, Stored))
        return Reply(Stored);

    TContestRow C;
    if (A.RaceId <= 0 || !FStore.FindContest(A.RaceId, C))
        return Refuse(ecNoContest, QStringLiteral("竞赛不存在"));
    if (!TContestStore::MayEnter(U, C))
        return Refuse(ecNotEntered, QStringLiteral("您不在本竞赛范围内"));
    const QString Now = StudyTime::Now();
    // These are text comparisons, right as long as both sides have the same fixed-width form with
    // the year first. Both ends count as open.
    if (Now < C.StartTime || Now > C.EndTime)
        return Refuse(ecNotOpen, QStringLiteral("不在竞赛时间内"));

    double Best = 0;
    // Read before the insert, since afterwards the new attempt would be part of its own
    // comparison. HadOne tells "no attempt yet" from a best of 0, so a first score of 0 still
    // becomes the best. Equalling the old best does not: with a best of 80, another 80 gets isMax
    // 0.
    const bool HadOne = FStore.BestScore(U.Uid, A.RaceId, &Best);
    A.IsMax = !HadOne || A.Score > Best ? 1 : 0;
    A.Point = PointOf(A.Score);
    A.EMoneys = EMoneysOf(A.Score);
    A.Created = Now;
    // The attempt, the credit on the user card and the rank belong together. If an attempt stayed
    // without its credit, the retry would find it by digest and the points would never be added.
    FDb.Begin();
    if (!FStore.AddAttempt(A) ||
        !FAccounts.AddStats(U.Uid, {{Key("totalPoint"), A.Point}, {Key("totalMoney"), A.EMoneys}}))
    {
        FDb.Rollback();
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    }
    // The rank of the user's best, this attempt counted.
    A.Rank = FStore.RankOf(A.RaceId, A.IsMax ? A.Score : Best);
    // The rank can be worked out after the insert only, so it goes into the row by a second
    // statement. It must be stored before the commit, because a retry is answered from the row.
    // Any count other than one changed row undoes the whole attempt.
    if (FDb.Change(QStringLiteral("UPDATE contest_attempts SET rank = ? WHERE id = ?"), {A.Rank, A.Id}) != 1 ||
        !FDb.Commit())
    {
        FDb.Rollback();
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    }
    return Reply(A);
}

QJsonObject TContestRequests::ShareRaceVoice(const TCaller& Caller, const QJsonObject& Req)
{
    TContestAttempt A;
    // An unknown attempt and another user's attempt get the same refusal, so the reply does not
    // tell which ids exist.
    if (!FStore.FindAttempt(Int64Of(Req, Key("racescoreId")), A) || A.Uid != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能分享自己的成绩"));
    const QString VoiceKey = TextOf(Req, Key("uuid"));
    // The uid inside the key must be the caller's, so owning the attempt is not enough to attach
    // somebody else's recording.
    if (VoiceKey.size() > 200 || VoiceKeyOwner(VoiceKey) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能分享自己的录音"));
    QJsonObject R = Ok();
    R.insert(Key("racescoreId"), IdValue(A.Id));
    // Sharing the same key again succeeds without a write and without looking for the file. A
    // different key goes on to the checks below and replaces the earlier one.
    if (A.VoiceKey == VoiceKey)
        return R;
    // The recording must be stored: a share names what others will fetch.
    if (!FFiles || FFiles->StoredFile(VoiceKey).isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("录音文件不存在，请重新上传"));
    if (!FStore.SetVoiceKey(A.Id, VoiceKey))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    return R;
}

// The numbers the client keeps a contest's kind by: its list in reply 2010.
int RaceTypeNumber(const QString& Type)
{
    // "Net" and any unknown type give 1. AvailableRaces sorts contests into its three lists by the
    // same two comparisons, so a new type has to be added in both places.
    return Type == QLatin1String("School") ? 2 : Type == QLatin1String("Public") ? 3 : 1;
}

// One contest as the lists and the welcome page read it.
QJsonObject ContestItem(const TContestRow& C)
{
    // "created" repeats the start time, as the contests table has no creation time of its own.
    // "joinRace", "status" and "timeLength" are the same for each contest and say nothing about
    // the caller.
    return QJsonObject{{Key("raceId"), IdValue(C.Id)},
                       {Key("raceName"), C.Name},
                       {Key("raceType"), RaceTypeNumber(C.RaceType)},
                       {Key("title"), C.Title},
                       {Key("holder"), C.Holder},
                       {Key("credential"), C.Credential},
                       {Key("content"), C.Content},
                       {Key("description"), C.Description},
                       {Key("reward"), C.Reward},
                       {Key("badge"), C.Badge},
                       {Key("banner"), C.Banner},
                       {Key("groupLevel"), C.GroupLevel},
                       {Key("startTime"), C.StartTime},
                       {Key("endTime"), C.EndTime},
                       {Key("created"), C.StartTime},
                       {Key("joinRace"), QString()},
                       {Key("status"), 1},
                       {Key("timeLength"), 0}};
}

// The page asked ("pageNum" from 1, "pageSize" within 1..Max, Default when missing).
void PageOf(const QJsonObject& Req, int Default, int Max, int* Offset, int* Limit)
{
    // A size of 500 with Max 100 becomes 100; zero or a negative size becomes Default.
    const qint64 Size = Int64Of(Req, Key("pageSize"));
    *Limit = static_cast<int>(Size <= 0 ? Default : std::min<qint64>(Size, Max));
    // Page 3 with a limit of 20 starts at offset 40. The product is formed in 64 bits and capped
    // before the cast, so a huge page number gives an offset past the end and not an overflowed
    // one.
    const qint64 Num = std::clamp<qint64>(Int64Of(Req, Key("pageNum")), 1, 1000000);
    *Offset = static_cast<int>(std::min<qint64>((Num - 1) * *Limit, 1000000000));
}

QJsonObject TContestRequests::AvailableRaces(const TCaller& Caller) const
{
    // The request's "schoolId" is the client's word: the lists are the session user's.
    QJsonArray Net, School, Area;
    // The nested condition yields one of the three arrays itself, not a copy, so append fills the
    // list that goes into the reply. NotEnded also returns contests that have yet to start, which
    // is why the server's time is sent along.
    for (const TContestRow& C : FStore.NotEnded(Caller.User, StudyTime::Now()))
        (C.RaceType == QLatin1String("School") ? School : C.RaceType == QLatin1String("Public") ? Area : Net)
            .append(ContestItem(C));
    QJsonObject R = Ok();
    R.insert(Key("serverTime"), StudyTime::Now());
    R.insert(Key("netRaces"), Net);
    R.insert(Key("schoolRaces"), School);
    R.insert(Key("areaRaces"), Area);
    return R;
}

bool TContestRequests::ReachableContest(const TCaller& Caller, const QJsonObject& Req, TContestRow& C,
                                        QJsonObject& Refusal) const
{
    const qint64 RaceId = Int64Of(Req, Key("raceId"));
    // C is ready for use when the result is true; Refusal is set when it is false. An unknown
    // contest is reported before reach is considered, as reach needs the contest's row.
    if (RaceId <= 0 || !FStore.FindContest(RaceId, C))
    {
        Refusal = Refuse(ecNoContest, QStringLiteral("竞赛不存在"));
        return false;
    }
    if (!TContestStore::MayEnter(Caller.User, C))
    {
        Refusal = Refuse(ecNotEntered, QStringLiteral("您不在本竞赛范围内"));
        return false;
    }
    return true;
}

QJsonObject TContestRequests::CheckCanRace(const TCaller& Caller, const QJsonObject& Req) const
{
    // The rule request 47 applies: open now and within the user's reach.
    TContestRow C;
    // Whatever the cause, the answer is a normal reply with 0 and not a refusal. The order of the
    // conditions matters: C has its values only once FindContest has succeeded.
    const QString Now = StudyTime::Now();
    const bool Valid = Int64Of(Req, Key("raceId")) > 0 && FStore.FindContest(Int64Of(Req, Key("raceId")), C) &&
                       TContestStore::MayEnter(Caller.User, C) && Now >= C.StartTime && Now <= C.EndTime;
    QJsonObject R = Ok();
    R.insert(Key("isVaild"), Valid ? 1 : 0);
    return R;
}

QJsonObject TContestRequests::RaceDetail(const TCaller& Caller, const QJsonObject& Req) const
{
    TContestRow C;
    QJsonObject Refusal;
    if (!ReachableContest(Caller, Req, C, Refusal))
        return Refusal;
    // The list fields plus "origiVoice", which the lists leave out. The single contest is wrapped
    // as "items" with a total of 1, the shape of the list replies.
    QJsonObject Item = ContestItem(C);
    Item.insert(Key("origiVoice"), C.OrigiVoice);
    QJsonObject R = Ok();
    R.insert(Key("total"), 1);
    R.insert(Key("items"), QJsonArray{Item});
    return R;
}

QJsonObject TContestRequests::SelfRaceScore(const TCaller& Caller, const QJsonObject& Req) const
{
    TContestRow C;
    QJsonObject Refusal;
    if (!ReachableContest(Caller, Req, C, Refusal))
        return Refusal;
    double Best = 0;
    // A real score may be 0 and real ranks start at 1, so -1 and 0 mark a user without an attempt.
    // The number of participants is given either way.
    const bool HasOne = FStore.BestScore(Caller.User.Uid, C.Id, &Best);
    QJsonObject R = Ok();
    R.insert(Key("maxScore"), HasOne ? Best : -1.0);
    R.insert(Key("rank"), HasOne ? FStore.RankOf(C.Id, Best) : 0);
    R.insert(Key("joinCount"), FStore.JoinCount(C.Id));
    return R;
}

QJsonObject TContestRequests::RaceRank(const TCaller& Caller, const QJsonObject& Req) const
{
    TContestRow C;
    QJsonObject Refusal;
    if (!ReachableContest(Caller, Req, C, Refusal))
        return Refusal;
    QJsonArray Items;
    // There are no further pages: "total" is the number of rows returned, 20 at most, and not the
    // number of participants, which SelfRaceScore gives as "joinCount".
    for (const TContestBest& B : FStore.Bests(C.Id, 20))
        Items.append(QJsonObject{{Key("uid"), IdValue(B.Uid)},
                                 {Key("truename"), B.Truename},
                                 {Key("classname"), B.ClassName},
                                 {Key("schoolname"), B.SchoolName},
                                 {Key("maxScore"), B.Score},
                                 {Key("uuid"), B.VoiceKey}});
    QJsonObject R = Ok();
    R.insert(Key("total"), Items.size());
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject TContestRequests::JoinedOrPast(const TCaller& Caller, const QJsonObject& Req) const
{
    int Offset = 0, Limit = 0, Total = 0;
    PageOf(Req, 30, 100, &Offset, &Limit);
    const QString Now = StudyTime::Now();
    QJsonArray Items;
    // The past list is asked with "isValid" 0; the joined list names the user ("userId").
    const bool PastList = Req.contains(Key("isValid")) && Int64Of(Req, Key("isValid")) == 0;
    // The field's presence is tested as well as its value, so a request without "isValid" gets the
    // joined list, and so does one where it is not zero.
    if (PastList)
    {
        // Holds ended contests the user could have entered, whether or not the user took part.
        // Each one costs another query for its champion, so the page limit of 100 also bounds
        // those queries.
        for (const TContestRow& C : FStore.Past(Caller.User, Now, Offset, Limit, &Total))
        {
            QJsonObject Item = ContestItem(C);
            const QList<TContestBest> Champion = FStore.Bests(C.Id, 1);
            Item.insert(Key("truename"), Champion.isEmpty() ? QString() : Champion.first().Truename);
            // Without any attempt the score is an empty text, otherwise a number; a reader must
            // accept both types.
            Item.insert(Key("score"), Champion.isEmpty() ? QJsonValue(QString()) : QJsonValue(Champion.first().Score));
            Items.append(Item);
        }
    }
    else
    {
        // Takes the session's uid and not the request's "userId". Attempts in contests that have
        // ended do not bring those contests into this list.
        for (const TContestRow& C : FStore.Joined(Caller.User.Uid, Now, Offset, Limit, &Total))
            Items.append(ContestItem(C));
    }
    QJsonObject R = Ok();
    R.insert(Key("total"), Total);
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject TContestRequests::ContestScores(const TCaller& Caller, const QJsonObject& Req) const
{
    const QDateTime Start = StudyTime::Parse(TextOf(Req, Key("startTime")));
    const QDateTime End = StudyTime::Parse(TextOf(Req, Key("endTime")));
    // The store compares times as text, so the bounds are parsed here and written out again in the
    // server's own form. An end before the start passes and simply matches no attempt.
    if (!Start.isValid() || !End.isValid())
        return Refuse(ecBadRequest, QStringLiteral("时间格式应为 yyyy-MM-dd HH:mm:ss"));
    int Offset = 0, Limit = 0, Total = 0;
    PageOf(Req, 10, 100, &Offset, &Limit);
    QJsonArray Items;
    for (const TOwnAttempt& A :
         FStore.OwnAttempts(Caller.User.Uid, StudyTime::Text(Start), StudyTime::Text(End), Offset, Limit, &Total))
        Items.append(QJsonObject{{Key("racename"), A.RaceName}, {Key("score"), A.Score}, {Key("created"), A.Created}});
    QJsonObject R = Ok();
    R.insert(Key("total"), Total);
    R.insert(Key("items"), Items);
    return R;
}

QJsonObject TContestRequests::AdminAttempts(const QJsonObject& Command) const
{
    QJsonArray Items;
    // A uid of 0 lists every user's attempts. The reply has its own form with "ok", not the form
    // of the request replies.
    for (const TContestAttempt& A : FStore.Attempts(Int64Of(Command, Key("uid"))))
        Items.append(QJsonObject{{Key("raceScoreId"), IdValue(A.Id)},
                                 {Key("raceId"), IdValue(A.RaceId)},
                                 {Key("uid"), IdValue(A.Uid)},
                                 {Key("score"), A.Score},
                                 {Key("accuracy"), A.Accuracy},
                                 {Key("fluent"), A.Fluent},
                                 {Key("integrity"), A.Integrity},
                                 {Key("content"), A.Content},
                                 {Key("isMax"), A.IsMax},
                                 {Key("rank"), A.Rank},
                                 {Key("point"), A.Point},
                                 {Key("eMoneys"), A.EMoneys},
                                 {Key("voiceKey"), A.VoiceKey},
                                 {Key("created"), A.Created}});
    return QJsonObject{{Key("ok"), true}, {Key("items"), Items}};
}
}

void RegisterContestRequests(TRequestRouter& Router, TServerContext& Context)
{
    // Each lambda below holds a copy of this pointer, so the object lives as long as any of them
    // is kept.
    auto M = std::make_shared<TContestRequests>(Context);
    QString Error;
    // The tables must exist before the seed step registered next can insert into them.
    if (!M->Store().CreateTables(&Error))
        Context.Fail(QStringLiteral("contest tables: ") + Error);
    Context.AddSeed(QStringLiteral("contest"),
                    [M](const QString& Folder, QString* Why) { return M->Store().AddSeedFolder(Folder, Why); });
    // A contest recording is uploaded under raceVoice/<its owner's uid>/ only.
    Context.AddUploadRule(VoiceFolder, [](const TAccount& U, const QString& K) {
        // A key of another form has owner 0 and is refused like a key of another user.
        // ShareRaceVoice applies the same function again, so both must agree on the key's form.
        return VoiceKeyOwner(K) == U.Uid ? QJsonObject() : Refuse(ecForbidden, QStringLiteral("只能上传自己的录音"));
    });
    Context.AddAdminCommand(QStringLiteral("contestAttempts"), [M](const QJsonObject& C) { return M->AdminAttempts(C); });

    using R = TRequestRule;
    // The two writing requests name the user in this field, whereas the two paged lists use
    // "userId".
    const QString Uid = QStringLiteral("uid");
    // "raceScoreId", "isMax", "rank", "point", "eMoneys"; an attempt sent again answers as before.
    Router.Add(47, QStringLiteral("SubmitContestScore"),
               R::AnyUser().OwnRecord(Uid).Writes().RefusedWith(QStringLiteral("只能提交自己的成绩")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SubmitContestScore(C, Q); });
    // "racescoreId": the caller's own attempt shared with its uploaded recording.
    Router.Add(1109, QStringLiteral("ShareRaceVoice"),
               R::AnyUser().OwnRecord(Uid).Writes().RefusedWith(QStringLiteral("只能分享自己的录音")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ShareRaceVoice(C, Q); });
    // "serverTime", "netRaces", "schoolRaces", "areaRaces": the contests not yet ended
    // within the user's reach.
    Router.Add(2009, QStringLiteral("QueryAvailableRace"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject&) { return M->AvailableRaces(C); });
    // "isVaild": 1 when the contest is open now and within the user's reach.
    Router.Add(1087, QStringLiteral("CheckCanRace"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->CheckCanRace(C, Q); });
    // "items": the one contest, with "origiVoice".
    Router.Add(2043, QStringLiteral("QueryRaceDetail"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->RaceDetail(C, Q); });
    // "maxScore" (-1 when none), "rank", "joinCount".
    Router.Add(2133, QStringLiteral("QuerySelfRaceScore"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SelfRaceScore(C, Q); });
    // "items": the best 20 participants' best attempts with their recordings.
    Router.Add(1089, QStringLiteral("QueryRaceRank"), R::AnyUser(),
               [M](const TCaller& C, const QJsonObject& Q) { return M->RaceRank(C, Q); });
    // "total", "items": a page of the joined ("userId") or past ("isValid" 0) contests.
    Router.Add(1075, QStringLiteral("QueryJoinedRace"),
               R::AnyUser().OwnRecord(QStringLiteral("userId"), 0, TAbsent::Own),
               [M](const TCaller& C, const QJsonObject& Q) { return M->JoinedOrPast(C, Q); });
    // "total", "items": a page of the user's own attempts in a time range.
    Router.Add(2047, QStringLiteral("QueryContestScore"),
               R::AnyUser().OwnRecord(QStringLiteral("userId"), 0, TAbsent::Own),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ContestScores(C, Q); });
}
