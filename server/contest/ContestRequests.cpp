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

#include <cmath>
#include <memory>

using namespace ServerJson;

namespace
{
// The contests' own refusals.
constexpr int ecNoContest = 4701;
constexpr int ecNotOpen = 4702;
constexpr int ecNotEntered = 4703;

constexpr qsizetype MaxContentBytes = 256 * 1024;
const QString VoiceFolder = QStringLiteral("raceVoice/");

QString Key(const char* Name)
{
    return QString::fromLatin1(Name);
}

// A number sent as a JSON number or as its text; false when it is neither or not finite.
bool NumberOf(const QJsonObject& O, const char* Name, double& Out)
{
    const QJsonValue V = O.value(QLatin1String(Name));
    bool Ok = V.isDouble();
    Out = Ok ? V.toDouble() : V.toString().trimmed().toDouble(&Ok);
    return Ok && std::isfinite(Out);
}

// The engine's result as it was sent: a text, or an object's or array's JSON.
QString ContentOf(const QJsonValue& V)
{
    if (V.isObject())
        return QString::fromUtf8(QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact));
    if (V.isArray())
        return QString::fromUtf8(QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact));
    return V.toString();
}

// The user a raceVoice key belongs to: "raceVoice/<uid>/<name>"; 0 for any other form.
qint64 VoiceKeyOwner(const QString& StorageKey)
{
    static const QRegularExpression Rule(QStringLiteral("^raceVoice/(\\d{1,18})/[^/]+$"));
    const QRegularExpressionMatch M = Rule.match(StorageKey);
    return M.hasMatch() ? M.captured(1).toLongLong() : 0;
}

QJsonValue IdValue(qint64 Id)
{
    return QJsonValue(static_cast<double>(Id));
}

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

    // What an attempt earns on the user card: a point per ten score points, coins for a
    // good reading.
    static int PointOf(double Score) { return static_cast<int>(std::lround(Score / 10.0)); }
    static int EMoneysOf(double Score) { return Score >= 85 ? 2 : Score >= 60 ? 1 : 0; }

private:
    static QJsonObject Reply(const TContestAttempt& A);

    TServerDatabase& FDb;
    TAccountStore& FAccounts;
    IFileStorage* FFiles;
    TContestStore FStore;
};

QJsonObject TContestRequests::Reply(const TContestAttempt& A)
{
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
    if (!NumberOf(Req, "score", A.Score) || A.Score < 0 || A.Score > 100)
        return Refuse(ecBadRequest, QStringLiteral("成绩应在 0 到 100 之间"));
    if (!NumberOf(Req, "accuracy", A.Accuracy) || !NumberOf(Req, "fluent", A.Fluent) ||
        !NumberOf(Req, "integrity", A.Integrity) || A.Accuracy < 0 || A.Accuracy > 100 || A.Fluent < 0 ||
        A.Fluent > 100 || A.Integrity < 0 || A.Integrity > 100)
        return Refuse(ecBadRequest, QStringLiteral("准确度、流利度和完整度应在 0 到 100 之间"));
    A.Content = ContentOf(Req.value(Key("content")));
    if (A.Content.toUtf8().size() > MaxContentBytes)
        return Refuse(ecBadRequest, QStringLiteral("成绩内容过大（最多 256 KB）"));
    A.Digest = TContestStore::Digest(A.RaceId, A.Score, A.Accuracy, A.Fluent, A.Integrity, A.Content);

    // The same attempt again (a retry after a late reply, a re-send of its file, also
    // after the contest closed): the one stored, answered as the first time.
    TContestAttempt Stored;
    if (FStore.FindAttemptByDigest(U.Uid, A.Digest, Stored))
        return Reply(Stored);

    TContestRow C;
    if (A.RaceId <= 0 || !FStore.FindContest(A.RaceId, C))
        return Refuse(ecNoContest, QStringLiteral("竞赛不存在"));
    if (!TContestStore::MayEnter(U, C))
        return Refuse(ecNotEntered, QStringLiteral("您不在本竞赛范围内"));
    const QString Now = StudyTime::Now();
    if (Now < C.StartTime || Now > C.EndTime)
        return Refuse(ecNotOpen, QStringLiteral("不在竞赛时间内"));

    double Best = 0;
    const bool HadOne = FStore.BestScore(U.Uid, A.RaceId, &Best);
    A.IsMax = !HadOne || A.Score > Best ? 1 : 0;
    A.Point = PointOf(A.Score);
    A.EMoneys = EMoneysOf(A.Score);
    A.Created = Now;
    FDb.Begin();
    if (!FStore.AddAttempt(A) ||
        !FAccounts.AddStats(U.Uid, {{Key("totalPoint"), A.Point}, {Key("totalMoney"), A.EMoneys}}))
    {
        FDb.Rollback();
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    }
    // The rank of the user's best, this attempt counted.
    A.Rank = FStore.RankOf(A.RaceId, A.IsMax ? A.Score : Best);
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
    if (!FStore.FindAttempt(Int64Of(Req, Key("racescoreId")), A) || A.Uid != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能分享自己的成绩"));
    const QString VoiceKey = TextOf(Req, Key("uuid"));
    if (VoiceKey.size() > 200 || VoiceKeyOwner(VoiceKey) != Caller.User.Uid)
        return Refuse(ecForbidden, QStringLiteral("只能分享自己的录音"));
    QJsonObject R = Ok();
    R.insert(Key("racescoreId"), IdValue(A.Id));
    if (A.VoiceKey == VoiceKey)
        return R;
    // The recording must be stored: a share names what others will fetch.
    if (!FFiles || FFiles->StoredFile(VoiceKey).isEmpty())
        return Refuse(ecBadRequest, QStringLiteral("录音文件不存在，请重新上传"));
    if (!FStore.SetVoiceKey(A.Id, VoiceKey))
        return Refuse(ecInternal, QStringLiteral("保存失败，请稍后再试"));
    return R;
}

QJsonObject TContestRequests::AdminAttempts(const QJsonObject& Command) const
{
    QJsonArray Items;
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
    auto M = std::make_shared<TContestRequests>(Context);
    QString Error;
    if (!M->Store().CreateTables(&Error))
        Context.Fail(QStringLiteral("contest tables: ") + Error);
    Context.AddSeed(QStringLiteral("contest"),
                    [M](const QString& Folder, QString* Why) { return M->Store().AddSeedFolder(Folder, Why); });
    // A contest recording is uploaded under raceVoice/<its owner's uid>/ only.
    Context.AddUploadRule(VoiceFolder, [](const TAccount& U, const QString& K) {
        return VoiceKeyOwner(K) == U.Uid ? QJsonObject() : Refuse(ecForbidden, QStringLiteral("只能上传自己的录音"));
    });
    Context.AddAdminCommand(QStringLiteral("contestAttempts"), [M](const QJsonObject& C) { return M->AdminAttempts(C); });

    using R = TRequestRule;
    const QString Uid = QStringLiteral("uid");
    // "raceScoreId", "isMax", "rank", "point", "eMoneys"; an attempt sent again answers as before.
    Router.Add(47, QStringLiteral("SubmitContestScore"),
               R::AnyUser().OwnRecord(Uid).Writes().RefusedWith(QStringLiteral("只能提交自己的成绩")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->SubmitContestScore(C, Q); });
    // "racescoreId": the caller's own attempt shared with its uploaded recording.
    Router.Add(1109, QStringLiteral("ShareRaceVoice"),
               R::AnyUser().OwnRecord(Uid).Writes().RefusedWith(QStringLiteral("只能分享自己的录音")),
               [M](const TCaller& C, const QJsonObject& Q) { return M->ShareRaceVoice(C, Q); });
}
