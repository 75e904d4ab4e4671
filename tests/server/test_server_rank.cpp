// The ranking screen's server side on vocendo-server (port 0, the demo school), spoken to
// over the wire as the client speaks: a class's members (2017 "list") for its teacher and
// its members only, and a class's rankings (1065 with a class): the members' shared study
// recordings paged, the gold medals and the study results of this week or month, for the
// own class or one the teacher teaches; sentences count in no ranking.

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

constexpr qint64 Lesson1 = 120111;
constexpr qint64 Student4 = 30004, Student5 = 30005;

class RankServer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(S.Start()) << S.Error().toStdString(); }

    bool LoggedIn(TWireClient& C, const QString& User, int Role = 1)
    {
        // The login's own connection goes on as the session's.
        if (!C.Connect(S.Port()))
            return false;
        const QJsonObject R = C.Login(User, Role == 2 ? "teach123" : "study123", Role);
        EXPECT_EQ(Err(R), 0) << QJsonDocument(R).toJson().toStdString();
        return Err(R) == 0;
    }

    // A study result of the lesson (41), as the study module sends it; its id.
    static qint64 Result(TWireClient& C, qint64 Uid, double Score, int PointCase = 5)
    {
        const QJsonObject R = C.Request(Req(41, Uid, {{"achiveType", "L"}, {"pointCaseType", PointCase},
                                                      {"objectId", PointCase == 2 ? 120111101 : Lesson1},
                                                      {"score", Score}, {"accuracy", 80}, {"fluent", 80}, {"integrity", 80},
                                                      {"content", QStringLiteral("{\"result\":{\"overall\":%1}}").arg(Score)}}));
        EXPECT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
        return R.value("achivementId").toInteger();
    }

    // 11, the form post, 1083: the result shared with a recording.
    void Share(TWireClient& C, qint64 Uid, qint64 ResultId, const QString& Name)
    {
        const QString Key = QStringLiteral("goodVoice/%1/%2").arg(Uid).arg(Name);
        const QJsonObject Token = C.Request(Req(11, Uid, {{"key", Key}}));
        ASSERT_EQ(Err(Token), 0);
        QByteArray Body;
        const QJsonObject Fields = Token.value("fields").toObject();
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                    It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\n\r\nID3voice\r\n--B--\r\n";
        const QByteArray Answer =
            Exchange(S.HttpPort(), "POST " + QUrl(Token.value("uploadurl").toString()).path().toUtf8() +
                                       " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                       "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                       QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        ASSERT_EQ(Answer.mid(9, 3).toInt(), 204);
        ASSERT_EQ(Err(C.Request(Req(1083, Uid, {{"achivementId", ResultId}, {"uuid", Key}}))), 0);
    }

    static QJsonObject Rank(TWireClient& C, qint64 Uid, qint64 Class, int ListType, const char* Time = "week",
                            int PageNum = 1, int PageSize = 40)
    {
        return C.Request(Req(1065, Uid, {{"classesId", Class}, {"userId", Uid}, {"listType", ListType},
                                         {"pageSize", PageSize}, {"pageNum", PageNum}, {"timeType", Time}}));
    }

    static qint64 CountOf(const QJsonObject& Reply, qint64 Uid)
    {
        for (const QJsonValue& V : Reply.value("items").toArray())
            if (V.toObject().value("uid").toInteger() == Uid)
                return V.toObject().value("numCount").toInteger();
        return 0;
    }

    TServerProcess S;
};

TEST_F(RankServer, MembersOfAClassForItsTeacherAndItsMembersOnly)
{
    TWireClient One, Teacher, Five, OtherTeacher;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", 2));
    ASSERT_TRUE(LoggedIn(Five, "student5"));
    ASSERT_TRUE(LoggedIn(OtherTeacher, "teacher2", 2));
    auto List = [](TWireClient& C, qint64 Uid, qint64 Class) {
        return C.Request(Req(2017, Uid, {{"queryType", "list"}, {"classesId", Class}, {"pageNum", 1}, {"pageSize", 9999}}));
    };
    for (auto* C : {&One, &Teacher}) {
        const QJsonObject R = List(*C, C == &One ? Student1 : Teacher1, ClassTwo);
        ASSERT_EQ(Err(R), 0) << QJsonDocument(R).toJson().toStdString();
        const QJsonArray Items = R.value("items").toArray();
        ASSERT_EQ(Items.size(), 4);
        EXPECT_EQ(Items.at(1).toObject().value("studentId").toInteger(), Student2);
        EXPECT_FALSE(Items.at(1).toObject().value("truename").toString().isEmpty());
        EXPECT_EQ(Items.at(0).toObject().value("isDelegate").toInt(), 1);
        EXPECT_FALSE(Items.at(0).toObject().contains("password"));
    }
    // Another class's student, a teacher of another class, no class at all.
    EXPECT_NE(Err(List(Five, Student5, ClassTwo)), 0);
    EXPECT_NE(Err(List(OtherTeacher, Teacher2, ClassTwo)), 0);
    EXPECT_NE(Err(List(One, Student1, 0)), 0);
    // The single record stays as it was.
    EXPECT_EQ(Item(One.Request(Req(2017, Student1))).value("studentId").toInteger(), Student1);
}

TEST_F(RankServer, RankingsOfTheWeekForTheClassAndItsTeacher)
{
    TWireClient One, Two, Three, Teacher, Five, OtherTeacher;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Two, "student2"));
    ASSERT_TRUE(LoggedIn(Three, "student4"));
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", 2));
    ASSERT_TRUE(LoggedIn(Five, "student5"));
    ASSERT_TRUE(LoggedIn(OtherTeacher, "teacher2", 2));

    const QJsonObject GoldBefore = Rank(One, Student1, ClassTwo, 5);
    const QJsonObject StudyBefore = Rank(One, Student1, ClassTwo, 6);
    ASSERT_EQ(Err(GoldBefore), 0);
    EXPECT_EQ(GoldBefore.value("classesId").toInteger(), ClassTwo);
    EXPECT_EQ(GoldBefore.value("listType").toInt(), 5);

    const qint64 Shared = Result(Two, Student2, 91);
    Result(Two, Student2, 86.5);
    Result(Three, Student4, 70);
    Result(Three, Student4, 99, 2); // a sentence: in no ranking
    Share(Two, Student2, Shared, "rank-share.mp3");

    const QJsonObject Gold = Rank(One, Student1, ClassTwo, 5);
    EXPECT_EQ(CountOf(Gold, Student2), CountOf(GoldBefore, Student2) + 2);
    EXPECT_EQ(CountOf(Gold, Student4), CountOf(GoldBefore, Student4));
    const QJsonObject Study = Rank(Teacher, Teacher1, ClassTwo, 6, "month");
    ASSERT_EQ(Err(Study), 0);
    EXPECT_EQ(CountOf(Study, Student2), CountOf(Rank(Teacher, Teacher1, ClassTwo, 6, "month"), Student2));
    EXPECT_EQ(CountOf(Rank(One, Student1, ClassTwo, 6), Student4), CountOf(StudyBefore, Student4) + 1);
    EXPECT_LE(Study.value("items").toArray().size(), 10);

    // The shared recording, with its book and lesson, for a member and the teacher.
    for (auto* C : {&One, &Teacher}) {
        const QJsonObject Voices = Rank(*C, C == &One ? Student1 : Teacher1, ClassTwo, 2);
        ASSERT_EQ(Err(Voices), 0);
        QJsonObject Found;
        for (const QJsonValue& V : Voices.value("items").toArray())
            if (V.toObject().value("voice").toString() == QStringLiteral("goodVoice/%1/rank-share.mp3").arg(Student2))
                Found = V.toObject();
        ASSERT_FALSE(Found.isEmpty());
        EXPECT_EQ(Found.value("uid").toInteger(), Student2);
        EXPECT_EQ(Found.value("score").toDouble(), 91);
        EXPECT_FALSE(Found.value("bookName").toString().isEmpty());
        EXPECT_FALSE(Found.value("lessonName").toString().isEmpty());
        EXPECT_FALSE(Found.contains("truename")) << "names come from the member list";
    }
    // Paged: a page beyond the rows is empty.
    EXPECT_TRUE(Rank(One, Student1, ClassTwo, 2, "week", 50, 40).value("items").toArray().isEmpty());

    // Only the own class, or one the teacher teaches; a known range.
    EXPECT_NE(Err(Rank(Five, Student5, ClassTwo, 2)), 0);
    EXPECT_NE(Err(Rank(OtherTeacher, Teacher2, ClassTwo, 5)), 0);
    EXPECT_NE(Err(Rank(One, Student1, ClassTwo, 5, "year")), 0);
    const QJsonObject Refused = Rank(Five, Student5, ClassTwo, 6);
    EXPECT_EQ(Refused.value("classesId").toInteger(), ClassTwo) << "refusals echo the list they are for";
    EXPECT_EQ(Refused.value("listType").toInt(), 6);
}
}
