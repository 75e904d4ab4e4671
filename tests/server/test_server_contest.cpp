// The contests' results on vocendo-server as the contest run and the home module's
// re-send meet them: the real program on port 0 with the demo school, driven over the
// wire. An attempt stored while its contest is open and the user may enter it, its reply
// (64-bit attempt id, new best, rank among every participant's best, points and coins on
// the card), the same attempt sent again stored once and answered alike also past the
// re-send guard, the refusals; a shared recording attached to its own attempt only.

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include "RawHttp.h"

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

    QJsonArray Attempts(qint64 Uid = 0)
    {
        return S.Admin({{"cmd", "contestAttempts"}, {"uid", Uid}}).value("items").toArray();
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
} // namespace
