// The personal centre's requests on vocendo-server: the real program on port 0 with the
// demo school, driven over the wire. Class cards for members and teachers only, the score
// curve a student asks for itself, the diagnosis over the phonemes of stored results, the
// shared recordings with their names and contest places, the time line's months, the
// honour levels, the study group search, a join request and the user's groups.

#include "Clock.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"

#include "CustomClass_Vxk.h"
#include "RawHttp.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// Ids the requests name but do not create, so the demo school has to hold them: OpenNet goes out
// as raceId, Lesson1 as the objectId of a study result, Student4 as the uid of the account
// student4.
constexpr qint64 OpenNet = 701, Lesson1 = 120111, Student4 = 30004;

// Joins the date from TClock to a fixed time in the form the requests use, such as "2024-05-03
// 23:59:59". The date is read again at each call.
QString Today(const char* Time)
{
    return TClock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + QLatin1String(Time);
}

// Builds a paged request over today. Whatever Extra holds wins over the defaults, so a test names
// only the field it wants to bend. Uid goes in twice, as the caller and as userId: Range(Student1,
// 1115, {userId: Student2}) is still sent by Student1 but asks for the list of Student2.
QJsonObject Range(qint64 Uid, int Code, QJsonObject Extra = {})
{
    // The window runs from the first to the last second of today, so a result stored a moment
    // earlier in the same test falls inside it.
    const QJsonObject Defaults{{"userId", Uid}, {"startTime", Today("00:00:00")}, {"endTime", Today("23:59:59")},
                               {"pageNum", 1}, {"pageSize", 20}};
    // The loop walks Defaults and writes to Extra, so the insertions cannot disturb the iterator.
    for (auto It = Defaults.begin(); It != Defaults.end(); ++It)
        if (!Extra.contains(It.key()))
            Extra.insert(It.key(), It.value());
    return Req(Code, Uid, Extra);
}

// A word reading's engine result: each phoneme with its score.
QString WordResult(double IyScore, double KScore)
{
    // The arguments come as iy then k, while the JSON lists k first: WordResult(60, 90) gives iy
    // 60 and k 90. The overall and word scores stay at 80 whatever the phonemes get, so a total
    // that took the word's score instead would show up as wrong.
    const QJsonObject Result{{"overall", 80},
                             {"details", QJsonArray{QJsonObject{{"char", "key"}, {"score", 80},
                                                                {"phone", QJsonArray{QJsonObject{{"char", "k"}, {"score", KScore}},
                                                                                     QJsonObject{{"char", "iy"}, {"score", IyScore}}}}}}}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"parts", QJsonArray{QJsonObject{{"result", Result}}}}}).toJson(QJsonDocument::Compact));
}

// GoogleTest makes a new fixture object for each test, so each test starts a server process of its
// own. The tests lean on this when they expect an empty list first or exact sizes later.
class CenterServer : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(S.Start()) << S.Error().toStdString(); }

    // Logging in takes two connections: a short-lived one to Port() carries the login, then C is
    // connected to Port2() for the requests. C itself sends no login. Students use the default
    // type 1; the tests pass 2 for the teacher. It returns a bool, so callers wrap it in
    // ASSERT_TRUE.
    bool LoggedIn(TWireClient& C, const QString& User, const QString& Password = "study123", int Type = 1)
    {
        TWireClient First;
        if (!First.Connect(S.Port()) || Err(First.Login(User, Password, Type)) != 0)
            return false;
        // First is still in scope here, so the login connection closes only after C has tried to
        // connect.
        return C.Connect(S.Port2());
    }

    // A study result of the user, in request 41's form; its id.
    qint64 StudyResult(TWireClient& C, qint64 Uid, double Score, const QString& Content)
    {
        // Only the user, the score and the content vary between calls; the lesson and the three
        // part scores are fixed.
        TeduPartScore Part;
        Part.Setuid(Uid);
        Part.SetachiveType(QStringLiteral("L"));
        Part.SetpointCaseType(5);
        Part.SetobjectId(Lesson1);
        Part.Setscore(Score);
        Part.Setaccuracy(70);
        Part.Setfluent(80);
        Part.Setintegrity(90);
        Part.Setcontent(Content);
        // This message is the text of TeduPartScore and not a Req object, so it goes out raw and
        // the end mark "$_" has to be added by hand.
        if (!C.SendRaw(Part.AsString().toUtf8() + "$_"))
            return 0;
        // No reply within the wait, an error code, or an id that is not a JSON number all end as
        // 0. That is why callers check for an id greater than 0 before they use it.
        const auto R = C.Next(5000);
        return R && Err(*R) == 0 ? R->value("achivementId").toInteger() : 0;
    }

    // The form post of reply 12: its fields, then the file. The HTTP status.
    int Upload(const QJsonObject& Reply12, const QByteArray& Bytes)
    {
        // The multipart body is put together by hand with the boundary B: each part opens with
        // "--B" and the last line "--B--" closes the form. The blank line after a part's headers
        // separates them from its value.
        QByteArray Body;
        // QJsonObject iterates in key order, so the fields are sent sorted by name and not in the
        // order of the reply.
        const QJsonObject Fields = Reply12.value("fields").toObject();
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                    It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\n\r\n" + Bytes + "\r\n--B--\r\n";
        // Only the path of uploadurl is used; the connection goes to this server's own HTTP port.
        // Content-Length is taken from the finished body, so nothing may be added to Body after
        // this point.
        const QByteArray Answer = Exchange(S.HttpPort(), "POST " + QUrl(Reply12.value("uploadurl").toString()).path().toUtf8() +
                                                             " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                             "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                                             QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        // In "HTTP/1.1 204 ..." the first nine characters are the version and a space, so the
        // three from position 9 are the status, 204. An empty answer gives 0.
        return Answer.mid(9, 3).toInt();
    }

    // Request 11 asks for the upload form of the key and Upload posts to it. A refused form stops
    // before the upload; success is 204, the HTTP status for done with no content.
    bool Stored(TWireClient& C, qint64 Uid, const QString& Key)
    {
        const QJsonObject Form = C.Request(Req(11, Uid, {{"key", Key}}));
        return Err(Form) == 0 && Upload(Form, QByteArray("ID3 a recording")) == 204;
    }

    // The clients are locals of the test bodies, so they are gone before the fixture destroys the
    // server process.
    TServerProcess S;
};

// A member reads the page of its class, the first card is held against the user card of request
// 2015, and then the refusals are tried one by one.
TEST_F(CenterServer, ClassCardsForMembersAndTeachers)
{
    TWireClient Pupil, Teacher;
    ASSERT_TRUE(LoggedIn(Pupil, "student1"));
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", "teach123", 2));
    // The page size is far above the class size, so the whole class comes on one page and the
    // count below is the count of members, the caller included.
    const QJsonObject R = Pupil.Request(Req(2307, Student1, {{"classesId", ClassTwo}, {"pageNum", 1}, {"pageSize", 9999}}));
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    const QJsonArray Items = R.value("items").toArray();
    ASSERT_EQ(Items.size(), 4);
    const QJsonObject First = Items.at(0).toObject();
    EXPECT_EQ(First.value("studentId").toInteger(), Student1);
    EXPECT_EQ(First.value("truename").toString(), "李明");
    EXPECT_EQ(First.value("avatar").toString(), "avatar/30001_demo.jpg");
    EXPECT_EQ(First.value("signature").toString(), "课代表");
    // The card's figures are the user card's: the honour level of 920 points, the four
    // gold medals of the stored results.
    EXPECT_EQ(First.value("levelName").toString(), "口语上等兵");
    // 920 points lie above 800, where the first level ends, and the second begins at 801, as
    // HonourLevels checks.
    EXPECT_EQ(First.value("userLevel").toString(), "lv2");
    EXPECT_EQ(First.value("goldMedalCount").toInt(), 4);
    // Comparing the two replies with each other, and not only with fixed texts, makes the test
    // fail if one of them starts to work out its figures differently.
    const QJsonObject Card = Pupil.Request(Req(2015, Student1, {{"userId", Student1}})).value("items").toArray().at(0).toObject();
    EXPECT_EQ(Card.value("levelName"), First.value("levelName"));
    EXPECT_EQ(Card.value("userLevel"), First.value("userLevel"));
    EXPECT_EQ(Card.value("goldMedalCount").toInt(), First.value("goldMedalCount").toInt());
    // No page fields are sent here, so the request has to succeed without them too.
    EXPECT_EQ(Err(Teacher.Request(Req(2307, Teacher1, {{"classesId", ClassTwo}}))), 0);

    struct TCase
    {
        const char* Name;
        TWireClient* Client;
        qint64 Uid, ClassId;
        int Code;
    };
    // Each case has a code of its own: 403 for a class the pupil is not in, 404 for a group asked
    // for as a class, 400 when the id is 0.
    const TCase Cases[] = {{"another class", &Pupil, Student1, ClassThree, 403},
                           {"a study group has no classmates page", &Teacher, Teacher1, EnglishCorner, 404},
                           {"no class named", &Pupil, Student1, 0, 400}};
    for (const TCase& C : Cases) {
        // The cases share one EXPECT line, so the trace is what tells which of them failed.
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Err(C.Client->Request(Req(2307, C.Uid, {{"classesId", C.ClassId}}))), C.Code);
    }
}

TEST_F(CenterServer, StudentAsksForItsOwnCurveOnly)
{
    TWireClient Pupil;
    ASSERT_TRUE(LoggedIn(Pupil, "student1"));
    // The range opens in 2020 and closes at the end of today to take in the results the demo
    // school already has.
    const QJsonObject Own = Req(1059, Student1, {{"queryTarget", "student"}, {"studentId", Student1},
                                                  {"startTime", "2020-01-01 00:00:00"}, {"endTime", Today("23:59:59")}});
    const QJsonObject R = Pupil.Request(Own);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_FALSE(R.value("items").toArray().isEmpty()) << "the demo year of results";
    // The copy keeps the caller Student1 and replaces only studentId, so the refusal can come from
    // nothing but the student asked for.
    QJsonObject Other = Own;
    Other.insert("studentId", Student2);
    EXPECT_EQ(Err(Pupil.Request(Other)), 403);
}

// Results in three shapes must feed the same totals: "phone" entries with char and score,
// "phonemes" entries with phoneme and pronunciation, and a "phonetic" text split at spaces whose
// phonemes all take the word's score. The totals are read before and after, and only the growth is
// checked, so earlier results of the pupil do not matter.
TEST_F(CenterServer, DiagnosisTotalsThePhonemesOfStoredResults)
{
    TWireClient Pupil;
    ASSERT_TRUE(LoggedIn(Pupil, "student4", "study123"));
    // Per phoneme code: its total and count.
    auto Totals = [&] {
        QHash<QString, QJsonObject> ByCode;
        const QJsonObject R = Pupil.Request(Req(1127, Student4, {{"userId", Student4}}));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // has to return one.
        EXPECT_EQ(Err(R), 0);
        for (const QJsonValue& V : R.value("items").toArray())
            ByCode.insert(V.toObject().value("aiSpeech").toString(), V.toObject());
        return ByCode;
    };
    const QHash<QString, QJsonObject> Before = Totals();
    // A code not yet in Before yields an empty object and so 0, which lets the checks below work
    // for phonemes the pupil never had.
    auto Num = [&Before](const QString& Code) { return Before.value(Code).value("totalNum").toInt(); };
    auto Sum = [&Before](const QString& Code) { return Before.value(Code).value("totalScore").toDouble(); };
    // After this reading and the next, iy has grown by 60 + 70 = 130 over two readings and k by 90
    // + 50 = 140 over two.
    ASSERT_GT(StudyResult(Pupil, Student4, 80, WordResult(60, 90)), 0);
    ASSERT_GT(StudyResult(Pupil, Student4, 70, WordResult(70, 50)), 0);
    // The speech library's own shape of a word reading.
    ASSERT_GT(StudyResult(Pupil, Student4, 71,
                          QStringLiteral("{\"parts\":[{\"result\":{\"overall\":71,\"words\":[{\"word\":\"BOB\",\"phonemes\":"
                                         "[{\"phoneme\":\"b\",\"pronunciation\":85},{\"phoneme\":\"aa\",\"pronunciation\":86},"
                                         "{\"phoneme\":\"b\",\"pronunciation\":84}]}]}}]}")),
              0);
    // A contest passage: each phoneme of a word with the word's score; the result is a
    // JSON text inside the text, as the bridge engine writes it.
    const QString Passage = QStringLiteral("{\"result\":\"{\\\"overall\\\":66,\\\"details\\\":[{\\\"words\\\":"
                                           "[{\\\"char\\\":\\\"see\\\",\\\"phonetic\\\":\\\"s iy\\\",\\\"score\\\":40}]}]}\"}");
    // The passage gives the word "see" 40 points and the phonemes s and iy, so each of the two
    // grows by one reading of 40. It is stored as a contest attempt, not a study result, and must
    // count all the same.
    const QJsonObject Attempt = Req(47, Student4, {{"content", Passage}, {"accuracy", 60}, {"fluent", 70}, {"integrity", 80},
                                                   {"isMax", 0}, {"raceId", OpenNet}, {"raceScoreId", 0}, {"score", 66}});
    ASSERT_EQ(Err(Pupil.Request(Attempt)), 0);

    QHash<QString, QJsonObject> ByCode = Totals();
    // The fatal check comes first because operator[] on this hash would insert an empty entry for
    // a missing code.
    ASSERT_TRUE(ByCode.contains("iy"));
    EXPECT_EQ(ByCode["iy"].value("totalNum").toInt(), Num("iy") + 3);
    // 60 + 70 from the two word readings and 40 from the passage make 170 over three readings.
    EXPECT_DOUBLE_EQ(ByCode["iy"].value("totalScore").toDouble(), Sum("iy") + 170);
    EXPECT_EQ(ByCode["k"].value("totalNum").toInt(), Num("k") + 2);
    EXPECT_DOUBLE_EQ(ByCode["s"].value("totalScore").toDouble(), Sum("s") + 40);
    EXPECT_EQ(ByCode["b"].value("totalNum").toInt(), Num("b") + 2);
    // BOB has b twice, 85 and 84: both count, giving two readings and 169 points from one word.
    EXPECT_DOUBLE_EQ(ByCode["b"].value("totalScore").toDouble(), Sum("b") + 169);
    EXPECT_EQ(ByCode["iy"].value("uid").toInteger(), Student4);
    // Asked again because Totals keeps only the items, while the averages stand beside them in the
    // reply.
    const QJsonObject R = Pupil.Request(Req(1127, Student4, {{"userId", Student4}}));
    // The averages are a JSON text of their own.
    const QJsonObject Score = QJsonDocument::fromJson(R.value("score").toString().toUtf8()).object();
    EXPECT_GT(Score.value("score").toDouble(), 0);
    EXPECT_TRUE(Score.contains("fluent"));
    // Someone else's diagnosis is not the caller's.
    EXPECT_EQ(Err(Pupil.Request(Req(1127, Student4, {{"userId", Student1}}))), 403);
}

// The order matters for both kinds of recording: store the result to get its id, upload the file
// under a key built from that id, then share it by a request naming both. Study results go through
// 1083 and are listed by 1067, contest attempts through 1109 and 1115.
TEST_F(CenterServer, SharedRecordingsWithNamesAndPlaces)
{
    TWireClient Pupil;
    ASSERT_TRUE(LoggedIn(Pupil, "student1"));
    // The list has to start empty, or the single entry expected later would prove nothing.
    EXPECT_TRUE(Pupil.Request(Range(Student1, 1067)).value("items").toArray().isEmpty());

    const qint64 Id = StudyResult(Pupil, Student1, 88, WordResult(80, 80));
    ASSERT_GT(Id, 0);
    // The key holds the owner's uid and the result's id, so each recording has a path of its own.
    const QString Key = QStringLiteral("goodVoice/%1/%2.mp3").arg(Student1).arg(Id);
    ASSERT_TRUE(Stored(Pupil, Student1, Key));
    // The id goes out as a text here, although the server gave it as a number; 1109 below does the
    // same.
    ASSERT_EQ(Err(Pupil.Request(Req(1083, Student1, {{"achivementId", QString::number(Id)}, {"uuid", Key}}))), 0);
    const QJsonArray Study = Pupil.Request(Range(Student1, 1067)).value("items").toArray();
    ASSERT_EQ(Study.size(), 1);
    const QJsonObject S1 = Study.at(0).toObject();
    EXPECT_EQ(S1.value("voice").toString(), Key);
    EXPECT_EQ(S1.value("lessonId").toInteger(), Lesson1);
    EXPECT_FALSE(S1.value("bookName").toString().isEmpty());
    EXPECT_FALSE(S1.value("lessonName").toString().isEmpty());
    EXPECT_EQ(S1.value("score").toDouble(), 88);

    const QJsonObject Attempt = Req(47, Student1, {{"content", "{\"result\":{\"overall\":90}}"}, {"accuracy", 80}, {"fluent", 80},
                                                   {"integrity", 80}, {"isMax", 0}, {"raceId", OpenNet}, {"raceScoreId", 0},
                                                   {"score", 90}});
    // The attempt is sent with raceScoreId 0 and the reply names the id of the stored one. An
    // error leaves 0, which the next line catches.
    const qint64 Race = Pupil.Request(Attempt).value("raceScoreId").toInteger();
    ASSERT_GT(Race, 0);
    const QString RaceKey = QStringLiteral("raceVoice/%1/%2.mp3").arg(Student1).arg(Race);
    ASSERT_TRUE(Stored(Pupil, Student1, RaceKey));
    ASSERT_EQ(Err(Pupil.Request(Req(1109, Student1, {{"racescoreId", QString::number(Race)}, {"uuid", RaceKey}}))), 0);
    // The whole reply is kept because the places, raceRank, stand beside the items and not in
    // them.
    const QJsonObject C = Pupil.Request(Range(Student1, 1115));
    ASSERT_EQ(C.value("items").toArray().size(), 1);
    const QJsonObject C1 = C.value("items").toArray().at(0).toObject();
    // In the contest list bookId and bookName carry the contest's id and name, where the study
    // list has those of a book.
    EXPECT_EQ(C1.value("bookId").toInteger(), OpenNet);
    EXPECT_EQ(C1.value("bookName").toString(), "春季英语朗读大赛");
    EXPECT_EQ(C1.value("voice").toString(), RaceKey);
    const QJsonArray Ranks = C.value("raceRank").toArray();
    // One contest among the recordings gives one place.
    ASSERT_EQ(Ranks.size(), 1);
    EXPECT_EQ(Ranks.at(0).toObject().value("raceid").toInteger(), OpenNet);
    EXPECT_EQ(Ranks.at(0).toObject().value("rank").toInt(), 1);

    // Pages past the end are empty; a range that is no range is refused; another user's
    // list is not the caller's.
    EXPECT_TRUE(Pupil.Request(Range(Student1, 1067, {{"pageNum", 2}})).value("items").toArray().isEmpty());
    // A start that cannot be read as a time gets 400; it does not fall back to a default range.
    EXPECT_EQ(Err(Pupil.Request(Range(Student1, 1067, {{"startTime", "yesterday"}}))), 400);
    EXPECT_EQ(Err(Pupil.Request(Range(Student1, 1115, {{"userId", Student2}}))), 403);
}

// Counts the current month before and after storing one study result and one contest attempt, so
// the figures the demo school already has do not matter.
TEST_F(CenterServer, TimeLineCountsTheMonthsOfAYear)
{
    TWireClient Pupil;
    ASSERT_TRUE(LoggedIn(Pupil, "student4"));
    const int Year = TClock::Today().year(), Month = TClock::Today().month();
    const QJsonObject Ask = Req(1119, Student4, {{"startTime", QStringLiteral("%1-01-01 00:00:00").arg(Year)},
                                                 {"endTime", QStringLiteral("%1-12-31 23:59:59").arg(Year)}});
    // If no entry has the current month the result is an empty object, whose counts read as 0. The
    // check of the year on After keeps that from passing unnoticed.
    auto ThisMonth = [&](const QJsonObject& Reply) {
        for (const QJsonValue& V : Reply.value("items").toArray())
            if (V.toObject().value("month").toInt() == Month)
                return V.toObject();
        return QJsonObject();
    };
    const QJsonObject Before = Pupil.Request(Ask);
    ASSERT_EQ(Err(Before), 0);
    // A range of one calendar year gives twelve entries.
    EXPECT_EQ(Before.value("items").toArray().size(), 12);
    ASSERT_GT(StudyResult(Pupil, Student4, 75, WordResult(70, 70)), 0);
    // An attempt with an empty result and the lowest part scores still counts as one for the
    // month.
    ASSERT_EQ(Err(Pupil.Request(Req(47, Student4, {{"content", "{}"}, {"accuracy", 1}, {"fluent", 1}, {"integrity", 1},
                                                   {"isMax", 0}, {"raceId", OpenNet}, {"raceScoreId", 0}, {"score", 50}}))),
              0);
    const QJsonObject After = ThisMonth(Pupil.Request(Ask));
    EXPECT_EQ(After.value("year").toInt(), Year);
    // Each store moves its own counter by one: the study result achivementcount, the attempt
    // racecount. Counting either in both would give 2.
    EXPECT_EQ(After.value("achivementcount").toInt(), ThisMonth(Before).value("achivementcount").toInt() + 1);
    EXPECT_EQ(After.value("racecount").toInt(), ThisMonth(Before).value("racecount").toInt() + 1);
    // Nothing of these kinds is stored here, so only the presence of the fields is checked.
    for (const char* Key : {"examcount", "hearcount", "hearexamcount", "synchrocount"})
        EXPECT_TRUE(After.contains(Key)) << Key;
    EXPECT_EQ(Err(Pupil.Request(Req(1119, Student4, {{"startTime", "2000-01-01 00:00:00"}, {"endTime", "2030-12-31 23:59:59"}}))),
              400)
        << "a range of decades is no time line";
}

// The bounds are inclusive and join without a gap: the first level ends at 800 and the next starts
// at 801.
TEST_F(CenterServer, HonourLevels)
{
    TWireClient Pupil;
    ASSERT_TRUE(LoggedIn(Pupil, "student1"));
    const QJsonArray Levels = Pupil.Request(Req(2089, Student1, {{"queryType", "list"}})).value("items").toArray();
    // Fatal, since the lines below index up to entry 15.
    ASSERT_EQ(Levels.size(), 16);
    const QJsonObject First = Levels.at(0).toObject(), Last = Levels.at(15).toObject();
    EXPECT_EQ(First.value("level").toString(), "lv1");
    EXPECT_EQ(First.value("levelName").toString(), "口语列兵");
    EXPECT_EQ(First.value("min").toInt(), 0);
    EXPECT_EQ(First.value("max").toInt(), 800);
    EXPECT_EQ(Levels.at(1).toObject().value("min").toInt(), 801);
    EXPECT_EQ(Last.value("levelName").toString(), "口语五星上将");
    EXPECT_EQ(Last.value("min").toInt(), 180001);
    // 2147483647 is the largest signed 32-bit number, so the top level has no practical ceiling.
    EXPECT_EQ(Last.value("max").toInteger(), 2147483647);
}

// Follows the status of one group for a user: -1 with no request made, 0 while a request waits, 1
// for a member. student1 goes from -1 to 0, and student2 is a member from the start.
TEST_F(CenterServer, GroupSearchJoiningAndOwnGroups)
{
    TWireClient One, Two, Far, Teacher;
    ASSERT_TRUE(LoggedIn(One, "student1"));
    ASSERT_TRUE(LoggedIn(Two, "student2"));
    ASSERT_TRUE(LoggedIn(Far, "student29"));
    ASSERT_TRUE(LoggedIn(Teacher, "teacher1", "teach123", 2));
    // Uid must belong to the user logged in on C, since the request carries it as the caller.
    auto Search = [](TWireClient& C, qint64 Uid, const QString& Text) {
        return C.Request(Req(1123, Uid, {{"classname", Text}, {"pageSize", 20}, {"pageNum", 1}})).value("items").toArray();
    };
    const QJsonArray All = Search(One, Student1, QString());
    ASSERT_EQ(All.size(), 1);
    QJsonObject G = All.at(0).toObject();
    EXPECT_EQ(G.value("classesid").toInteger(), EnglishCorner);
    EXPECT_EQ(G.value("classname").toString(), "英语角");
    EXPECT_EQ(G.value("truename").toString(), "王丽");
    EXPECT_EQ(G.value("count").toInt(), 3);
    EXPECT_EQ(G.value("status").toInt(), -1);
    EXPECT_EQ(Search(One, Student1, "英语").size(), 1);
    EXPECT_TRUE(Search(One, Student1, "数学").isEmpty());
    // In an SQL LIKE pattern a bare % matches every name, so a search text passed on unescaped
    // would find the group here.
    EXPECT_TRUE(Search(One, Student1, "%").isEmpty()) << "the text is a text, not a pattern";
    EXPECT_EQ(Search(Two, Student2, QString()).at(0).toObject().value("status").toInt(), 1);
    EXPECT_TRUE(Search(Far, Student29, QString()).isEmpty()) << "another school's groups";

    const QJsonObject Join = Req(27, Student1, {{"userId", Student1}, {"classesId", EnglishCorner}});
    ASSERT_EQ(Err(One.Request(Join)), 0);
    ASSERT_EQ(Err(One.Request(Join)), 0) << "asked again, the request stands";
    EXPECT_EQ(Search(One, Student1, QString()).at(0).toObject().value("status").toInt(), 0);
    // This reply keeps its list under "item", while the others read in these tests use "items".
    const QJsonArray Pending = Teacher.Request(Req(1117, Teacher1, {{"teacherId", Teacher1}, {"pageNum", 1}, {"pageSize", 20}}))
                                   .value("item").toArray();
    // Only rows of student1 are counted, as others may be waiting too. Exactly one shows that the
    // second Join was accepted without adding a second request.
    int Mine = 0;
    for (const QJsonValue& V : Pending)
        Mine += V.toObject().value("studentid").toInteger() == Student1 ? 1 : 0;
    EXPECT_EQ(Mine, 1);

    struct TCase
    {
        const char* Name;
        TWireClient* Client;
        QJsonObject Request;
        int Code;
    };
    // The codes from 2701 to 2703 tell why a group cannot be joined; 403 and 404 stand for a
    // caller not entitled to ask and a group that does not exist. In "for someone else" the caller
    // is Student1 and only userId differs.
    const TCase Cases[] = {
        {"a class is no group", &One, Req(27, Student1, {{"userId", Student1}, {"classesId", ClassTwo}}), 2701},
        {"a member already", &Two, Req(27, Student2, {{"userId", Student2}, {"classesId", EnglishCorner}}), 2702},
        {"another school's pupil", &Far, Req(27, Student29, {{"userId", Student29}, {"classesId", EnglishCorner}}), 2703},
        {"for someone else", &One, Req(27, Student1, {{"userId", Student4}, {"classesId", EnglishCorner}}), 403},
        {"a teacher", &Teacher, Req(27, Teacher1, {{"userId", Teacher1}, {"classesId", EnglishCorner}}), 403},
        {"no such group", &One, Req(27, Student1, {{"userId", Student1}, {"classesId", 987654}}), 404},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Err(C.Client->Request(C.Request)), C.Code);
    }

    // Collects the names of the user's own groups. The field is className here, but classname in
    // the search.
    auto Groups = [](TWireClient& C, qint64 Uid) {
        QStringList Names;
        for (const QJsonValue& V : C.Request(Req(2027, Uid, {{"queryType", "single"}, {"pageSize", 9999}, {"pageNum", 1}}))
                                       .value("items").toArray())
            Names << V.toObject().value("className").toString();
        return Names;
    };
    // Comparing whole lists also fails on a group too many or the same one listed twice.
    EXPECT_EQ(Groups(Two, Student2), QStringList{"英语角"});
    EXPECT_TRUE(Groups(One, Student1).isEmpty()) << "a pending request is no membership";
    EXPECT_EQ(Groups(Teacher, Teacher1), QStringList{"英语角"});
}
} // namespace
