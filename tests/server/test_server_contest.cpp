// The contests' results on vocendo-server as the contest run and the home module's
// re-send meet them: the real program on port 0 with the demo school, driven over the
// wire. An attempt stored while its contest is open and the user may enter it, its reply
// (64-bit attempt id, new best, rank among every participant's best, points and coins on
// the card), the same attempt sent again stored once and answered alike also past the
// re-send guard, the refusals; a shared recording attached to its own attempt only. The
// contest lists, details, own best, rank list, joined and past pages and the score query
// of the session's user, with the seed's finished contests and their recordings.

#include "Clock.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"

#include "RawHttp.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// The demo contests: two open net contests, an open school contest of 青藤实验中学, an
// area contest starting tomorrow, two past contests.
constexpr qint64 OpenNet = 701, OpenSchool = 703, AreaTomorrow = 704, PastNet = 705;
constexpr qint64 FirstAttemptId = Q_INT64_C(4294967297);

QJsonObject Attempt(qint64 Uid, qint64 RaceId, double Score, const QString& Tag = "a")
{
    const QString Content = QStringLiteral("{\"result\":{\"overall\":%1,\"tag\":\"%2\"}}").arg(Score).arg(Tag);
    return Req(47, Uid, {{"content", Content}, {"accuracy", 80}, {"fluent", 90.5}, {"integrity", 72.25}, {"isMax", 0},
                         {"raceId", RaceId}, {"raceScoreId", 0}, {"score", Score}});
}

class ContestServer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(S.Start()) << S.Error().toStdString(); }

    bool LoggedIn(TWireClient& C, const QString& User)
    {
        TWireClient First;
        if (!First.Connect(S.Port()) || Err(First.Login(User, "study123", 1)) != 0)
            return false;
        return C.Connect(S.Port2());
    }

    // The attempts stored by requests (the seed's finished contests left out).
    QJsonArray Attempts(qint64 Uid = 0)
    {
        QJsonArray Stored;
        for (const QJsonValue& V : S.Admin({{"cmd", "contestAttempts"}, {"uid", Uid}}).value("items").toArray())
            if (V.toObject().value("raceScoreId").toInteger() >= FirstAttemptId)
                Stored.append(V);
        return Stored;
    }

    double CardValue(TWireClient& C, qint64 Uid, const char* Key)
    {
        return Item(C.Request(Req(2015, Uid, {{"userId", Uid}}))).value(Key).toDouble();
    }

    // The form post of reply 12: its fields, then the file. The HTTP status.
    int Upload(const QJsonObject& Reply12, const QByteArray& Bytes)
    {
        QByteArray Body;
        const QJsonObject Fields = Reply12.value("fields").toObject();
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                    It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\n\r\n" + Bytes + "\r\n--B--\r\n";
        const QByteArray Answer = Exchange(S.HttpPort(), "POST " + QUrl(Reply12.value("uploadurl").toString()).path().toUtf8() +
                                                             " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                             "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                                             QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        return Answer.mid(9, 3).toInt();
    }

    TServerProcess S;
};

TEST_F(ContestServer, StoresAttemptsWithTheirBestRankAndRewards)
{
    TWireClient One, Two;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Two, "student2"));
    const double PointsBefore = CardValue(One, Student1, "totalPoint");
    const double CoinsBefore = CardValue(One, Student1, "totalMoney");

    // The first attempt is a new best, first of its contest.
    QJsonObject R = One.Request(Attempt(Student1, OpenNet, 86));
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_EQ(R.value("apiCode").toInt(), 48);
    const qint64 FirstId = R.value("raceScoreId").toInteger();
    EXPECT_GE(FirstId, FirstAttemptId) << "attempt ids are 64-bit";
    EXPECT_EQ(R.value("isMax").toInt(), 1);
    EXPECT_EQ(R.value("rank").toInt(), 1);
    EXPECT_EQ(R.value("point").toInt(), 9);
    EXPECT_EQ(R.value("eMoneys").toInt(), 2);
    EXPECT_EQ(CardValue(One, Student1, "totalPoint"), PointsBefore + 9);
    EXPECT_EQ(CardValue(One, Student1, "totalMoney"), CoinsBefore + 2);

    // A better reader: first place goes to student2.
    R = Two.Request(Attempt(Student2, OpenNet, 92));
    ASSERT_EQ(Err(R), 0);
    EXPECT_EQ(R.value("isMax").toInt(), 1);
    EXPECT_EQ(R.value("rank").toInt(), 1);

    // student1 again, lower: no new best, the best's rank among the bests.
    R = One.Request(Attempt(Student1, OpenNet, 70, "b"));
    ASSERT_EQ(Err(R), 0);
    EXPECT_GT(R.value("raceScoreId").toInteger(), FirstId);
    EXPECT_EQ(R.value("isMax").toInt(), 0);
    EXPECT_EQ(R.value("rank").toInt(), 2);
    EXPECT_EQ(R.value("eMoneys").toInt(), 1);
    // And higher than everyone: a new best in first place.
    R = One.Request(Attempt(Student1, OpenNet, 95.5, "c"));
    EXPECT_EQ(R.value("isMax").toInt(), 1);
    EXPECT_EQ(R.value("rank").toInt(), 1);

    // An open school contest of student1's school.
    EXPECT_EQ(Err(One.Request(Attempt(Student1, OpenSchool, 60))), 0);

    const QJsonArray Stored = Attempts(Student1);
    ASSERT_EQ(Stored.size(), 4);
    const QJsonObject First = Stored.at(0).toObject();
    EXPECT_EQ(First.value("raceId").toInteger(), OpenNet);
    EXPECT_EQ(First.value("score").toDouble(), 86);
    EXPECT_EQ(First.value("fluent").toDouble(), 90.5);
    EXPECT_EQ(First.value("integrity").toDouble(), 72.25);
    EXPECT_EQ(First.value("content").toString(), "{\"result\":{\"overall\":86,\"tag\":\"a\"}}");
}

TEST_F(ContestServer, TheSameAttemptAgainIsStoredOnceAndAnsweredAlike)
{
    TWireClient One;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    const QJsonObject First = One.Request(Attempt(Student1, OpenNet, 80));
    ASSERT_EQ(Err(First), 0);
    const double Points = CardValue(One, Student1, "totalPoint");
    // Another attempt in between changes nothing of the first's reply.
    ASSERT_EQ(Err(One.Request(Attempt(Student1, OpenNet, 90, "other"))), 0);

    // Within the re-send guard and past it (the home module's re-send of the file).
    for (bool Later : {false, true})
    {
        SCOPED_TRACE(Later ? "past the re-send guard" : "within the re-send guard");
        if (Later)
            ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 21000}}).value("ok").toBool());
        const QJsonObject Again = One.Request(Attempt(Student1, OpenNet, 80));
        EXPECT_EQ(Err(Again), 0);
        for (const char* Key : {"raceScoreId", "isMax", "rank", "point", "eMoneys"})
            EXPECT_EQ(Again.value(Key), First.value(Key)) << Key;
    }
    EXPECT_EQ(Attempts(Student1).size(), 2);
    EXPECT_EQ(CardValue(One, Student1, "totalPoint"), Points + 9) << "the card grew by the second attempt only";
}

TEST_F(ContestServer, RefusesWhatTheUserMayNotSubmit)
{
    TWireClient One, Other;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Other, "student29")); // another school, another area
    struct TCase
    {
        const char* Name;
        TWireClient* Client;
        QJsonObject Request;
        int Code;
    };
    QJsonObject Raised = Attempt(Student1, OpenNet, 101);
    QJsonObject BadFluency = Attempt(Student1, OpenNet, 80);
    BadFluency.insert("fluent", "much");
    QJsonObject WithId = Attempt(Student1, OpenNet, 80);
    WithId.insert("raceScoreId", 5);
    const TCase Cases[] = {
        {"a contest starting tomorrow", &One, Attempt(Student1, AreaTomorrow, 80), 4702},
        {"a past contest", &One, Attempt(Student1, PastNet, 80), 4702},
        {"no such contest", &One, Attempt(Student1, 999999, 80), 4701},
        {"another school's contest", &Other, Attempt(Student29, OpenSchool, 80), 4703},
        {"another user's attempt", &One, Attempt(Student2, OpenNet, 80), 403},
        {"a score above 100", &One, Raised, 400},
        {"a fluency that is no number", &One, BadFluency, 400},
        {"an attempt id of its own", &One, WithId, 400},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Err(C.Client->Request(C.Request)), C.Code);
    }
    EXPECT_TRUE(Attempts().isEmpty());
}

TEST_F(ContestServer, AttachesAStoredRecordingToItsOwnAttemptOnly)
{
    TWireClient One, Two;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Two, "student2"));
    const qint64 Id = One.Request(Attempt(Student1, OpenNet, 88)).value("raceScoreId").toInteger();
    const qint64 TheirId = Two.Request(Attempt(Student2, OpenNet, 75)).value("raceScoreId").toInteger();
    ASSERT_GT(Id, 0);
    const QString Name = QStringLiteral("%1-%2_0f8fad5b-d9cb-469f-a165-70867728950e.mp3").arg(Student1).arg(Id);
    const QString Key = QStringLiteral("raceVoice/%1/").arg(Student1) + Name;
    auto Share = [&](TWireClient& C, qint64 Uid, qint64 AttemptId, const QString& Uuid) {
        return C.Request(Req(1109, Uid, {{"racescoreId", QString::number(AttemptId)}, {"uuid", Uuid}}));
    };

    // Not stored yet: refused, the attempt keeps no key.
    EXPECT_EQ(Err(Share(One, Student1, Id, Key)), 400);
    // Upload forms are handed out under the user's own raceVoice folder only.
    EXPECT_EQ(Err(One.Request(Req(11, Student1, {{"key", QStringLiteral("raceVoice/%1/x.mp3").arg(Student2)}}))), 403);
    const QJsonObject Form = One.Request(Req(11, Student1, {{"key", Key}}));
    ASSERT_EQ(Err(Form), 0);
    ASSERT_EQ(Upload(Form, QByteArray("ID3 a recording")), 204);

    struct TCase
    {
        const char* Name;
        TWireClient* Client;
        qint64 Uid;
        qint64 AttemptId;
        QString Uuid;
        int Code;
    };
    const TCase Cases[] = {
        {"another user's attempt", &One, Student1, TheirId, Key, 403},
        {"a key of another user", &Two, Student2, TheirId, Key, 403},
        {"a key outside raceVoice", &One, Student1, Id, QStringLiteral("goodVoice/%1/").arg(Student1) + Name, 403},
        {"no such attempt", &One, Student1, Id + 1000, Key, 403},
        {"its own attempt and key", &One, Student1, Id, Key, 0},
        {"the same share again", &One, Student1, Id, Key, 0},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Err(Share(*C.Client, C.Uid, C.AttemptId, C.Uuid)), C.Code);
    }
    const QJsonArray Stored = Attempts();
    ASSERT_EQ(Stored.size(), 2);
    EXPECT_EQ(Stored.at(0).toObject().value("voiceKey").toString(), Key);
    EXPECT_TRUE(Stored.at(1).toObject().value("voiceKey").toString().isEmpty());
}

TEST_F(ContestServer, ListsTheContestsWithinTheUsersReach)
{
    TWireClient One, Other;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Other, "student29")); // another school, another area
    auto Ids = [](const QJsonArray& Items) {
        QList<qint64> Out;
        for (const QJsonValue& V : Items)
            Out << V.toObject().value("raceId").toInteger();
        return Out;
    };
    // "schoolId" is the client's word; the lists are the session user's.
    const QJsonObject Mine = One.Request(Req(2009, Student1, {{"schoolId", 1002}}));
    ASSERT_EQ(Err(Mine), 0);
    EXPECT_FALSE(Mine.value("serverTime").toString().isEmpty());
    EXPECT_EQ(Ids(Mine.value("netRaces").toArray()), (QList<qint64>{701, 702})) << "not the ended 705";
    EXPECT_EQ(Ids(Mine.value("schoolRaces").toArray()), (QList<qint64>{OpenSchool}));
    EXPECT_EQ(Ids(Mine.value("areaRaces").toArray()), (QList<qint64>{AreaTomorrow})) << "not yet started, listed";
    const QJsonObject First = Mine.value("netRaces").toArray().first().toObject();
    EXPECT_EQ(First.value("badge").toString(), "pics/contest/701-badge.png");
    EXPECT_FALSE(First.value("content").toString().isEmpty());
    EXPECT_EQ(First.value("raceType").toInt(), 1);
    const QJsonObject Theirs = Other.Request(Req(2009, Student29, {{"schoolId", 1001}}));
    EXPECT_EQ(Ids(Theirs.value("netRaces").toArray()), (QList<qint64>{701, 702}));
    EXPECT_TRUE(Theirs.value("schoolRaces").toArray().isEmpty());
    EXPECT_TRUE(Theirs.value("areaRaces").toArray().isEmpty());

    // May the user take part: open now and within reach, as request 47 decides.
    struct TCase
    {
        const char* Name;
        TWireClient* Client;
        qint64 Uid;
        qint64 RaceId;
        int Valid;
    };
    const TCase Cases[] = {
        {"an open net contest", &One, Student1, OpenNet, 1},
        {"the own school's open contest", &One, Student1, OpenSchool, 1},
        {"a contest starting tomorrow", &One, Student1, AreaTomorrow, 0},
        {"an ended contest", &One, Student1, PastNet, 0},
        {"another school's contest", &Other, Student29, OpenSchool, 0},
        {"no such contest", &One, Student1, 999999, 0},
    };
    for (const TCase& C : Cases)
    {
        SCOPED_TRACE(C.Name);
        const QJsonObject R = C.Client->Request(Req(1087, C.Uid, {{"raceType", 1}, {"raceId", C.RaceId}}));
        EXPECT_EQ(Err(R), 0);
        EXPECT_EQ(R.value("isVaild").toInt(), C.Valid);
    }

    // One contest's details; another school's contest is not shown to strangers.
    const QJsonObject Detail = One.Request(Req(2043, Student1, {{"queryType", "single"}, {"raceId", OpenNet},
                                                                {"pageSize", 9999}, {"pageNum", 1}}));
    ASSERT_EQ(Err(Detail), 0);
    const QJsonObject D = Item(Detail);
    EXPECT_EQ(D.value("raceName").toString(), "春季英语朗读大赛");
    EXPECT_TRUE(D.contains("origiVoice"));
    EXPECT_TRUE(D.value("description").toString().contains("\\r\\n")) << "line breaks as the client turns them";
    EXPECT_EQ(Err(Other.Request(Req(2043, Student29, {{"raceId", OpenSchool}}))), 4703);
    // The pictures are stored under their keys.
    EXPECT_EQ(Err(One.Request(Req(13, Student1, {{"key", D.value("banner").toString()}}))), 0);
}

TEST_F(ContestServer, OwnBestRanksAndTheFinishedContests)
{
    TWireClient One, Two, Other;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Two, "student2"));
    ASSERT_TRUE(LoggedIn(Other, "student29"));
    QJsonObject Own = One.Request(Req(2133, Student1, {{"raceId", OpenNet}}));
    EXPECT_EQ(Own.value("maxScore").toDouble(), -1);
    EXPECT_EQ(Own.value("joinCount").toInt(), 0);
    ASSERT_EQ(Err(Two.Request(Attempt(Student2, OpenNet, 91))), 0);
    ASSERT_EQ(Err(One.Request(Attempt(Student1, OpenNet, 84))), 0);
    ASSERT_EQ(Err(One.Request(Attempt(Student1, OpenNet, 88.5, "b"))), 0);
    Own = One.Request(Req(2133, Student1, {{"raceId", OpenNet}}));
    EXPECT_EQ(Own.value("maxScore").toDouble(), 88.5);
    EXPECT_EQ(Own.value("rank").toInt(), 2);
    EXPECT_EQ(Own.value("joinCount").toInt(), 2);

    // Each participant's best once, highest first.
    const QJsonArray Ranks = One.Request(Req(1089, Student1, {{"raceId", OpenNet}, {"pageSize", 20}, {"pageNum", 1}}))
                                 .value("items")
                                 .toArray();
    ASSERT_EQ(Ranks.size(), 2);
    EXPECT_EQ(Ranks.at(0).toObject().value("uid").toInteger(), Student2);
    EXPECT_EQ(Ranks.at(1).toObject().value("maxScore").toDouble(), 88.5);
    EXPECT_EQ(Ranks.at(1).toObject().value("truename").toString(), "李明");
    EXPECT_EQ(Ranks.at(1).toObject().value("classname").toString(), "八年级(2)班");
    EXPECT_EQ(Ranks.at(1).toObject().value("schoolname").toString(), "青藤实验中学");
    EXPECT_TRUE(Ranks.at(1).toObject().value("uuid").toString().isEmpty()) << "not shared";

    // The seed's finished contest: equal bests keep the earlier attempt first, and the
    // shared recordings are stored under their keys.
    const QJsonArray Past = Two.Request(Req(1089, Student2, {{"raceId", 706}})).value("items").toArray();
    ASSERT_EQ(Past.size(), 3);
    EXPECT_EQ(Past.at(0).toObject().value("maxScore").toDouble(), 95);
    EXPECT_EQ(Past.at(1).toObject().value("uid").toInteger(), Student2);
    const QString Voice = Past.at(1).toObject().value("uuid").toString();
    EXPECT_TRUE(Voice.startsWith("raceVoice/30002/"));
    const QJsonObject Url = Two.Request(Req(13, Student2, {{"key", Voice}}));
    ASSERT_EQ(Err(Url), 0);
    EXPECT_EQ(Exchange(S.HttpPort(), "HEAD " + QUrl(Url.value("url").toString()).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toUtf8() +
                                         " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                  .mid(9, 3),
              "200");

    // Joined: the open contests with an attempt. Past: the ended ones within reach, with
    // their champions.
    const QJsonObject Joined = One.Request(Req(1075, Student1, {{"userId", Student1}, {"pageSize", 30}, {"pageNum", 1}}));
    EXPECT_EQ(Joined.value("total").toInt(), 1);
    EXPECT_EQ(Item(Joined).value("raceId").toInteger(), OpenNet);
    EXPECT_EQ(Err(One.Request(Req(1075, Student1, {{"userId", Student2}, {"pageSize", 30}, {"pageNum", 1}}))), 403);
    const QJsonObject Ended = One.Request(Req(1075, Student1, {{"isValid", 0}, {"pageSize", 30}, {"pageNum", 1}}));
    EXPECT_EQ(Ended.value("total").toInt(), 2);
    const QJsonObject Winter = Ended.value("items").toArray().at(0).toObject();
    EXPECT_EQ(Winter.value("raceId").toInteger(), PastNet);
    EXPECT_EQ(Winter.value("score").toDouble(), 92.5);
    EXPECT_FALSE(Winter.value("truename").toString().isEmpty());
    const QJsonObject TheirEnded = Other.Request(Req(1075, Student29, {{"isValid", 0}, {"pageSize", 30}, {"pageNum", 1}}));
    EXPECT_EQ(TheirEnded.value("total").toInt(), 1) << "another school's contest is not theirs";
    const QJsonObject Second = One.Request(Req(1075, Student1, {{"isValid", 0}, {"pageSize", 1}, {"pageNum", 2}}));
    EXPECT_EQ(Item(Second).value("raceId").toInteger(), 706);
}

TEST_F(ContestServer, TheScoreQueryPagesTheUsersOwnAttempts)
{
    TWireClient One;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    for (int I = 0; I < 12; ++I)
        ASSERT_EQ(Err(One.Request(Attempt(Student1, OpenNet, 60 + I, QString::number(I)))), 0);
    const QString Today = TClock::Today().toString("yyyy-MM-dd");
    auto Query = [&](int Page, const QString& Start) {
        return One.Request(Req(2047, Student1, {{"queryType", "list"}, {"userId", Student1}, {"startTime", Start},
                                                {"endTime", Today + " 23:59:59"}, {"pageSize", 10}, {"pageNum", Page}}));
    };
    QJsonObject R = Query(1, Today + " 00:00:00");
    ASSERT_EQ(Err(R), 0);
    EXPECT_EQ(R.value("total").toInt(), 12);
    EXPECT_EQ(R.value("items").toArray().size(), 10);
    EXPECT_EQ(Item(R).value("racename").toString(), "春季英语朗读大赛");
    EXPECT_TRUE(Item(R).value("created").toString().startsWith(Today));
    EXPECT_EQ(Query(2, Today + " 00:00:00").value("items").toArray().size(), 2);
    // A wider range takes in the seed's finished attempts.
    EXPECT_EQ(Query(1, "2000-01-01 00:00:00").value("total").toInt(), 14);
    EXPECT_EQ(Err(Query(1, "yesterday")), 400);
    EXPECT_EQ(Err(One.Request(Req(2047, Student1, {{"userId", Student2}, {"startTime", Today + " 00:00:00"},
                                                   {"endTime", Today + " 23:59:59"}}))),
              403);
}
} // namespace
