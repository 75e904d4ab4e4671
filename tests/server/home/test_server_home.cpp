// The home page's requests through the real vocendo-server (port 0, its own data folder,
// the demo school and a small extra seed), spoken to with a wire client as the client
// speaks: the home page's members, the school rank lists and their pages, a student's
// current and expired assignments with scores from stored results, the server's time,
// and the refusals of another user's ids and of lists this server does not keep.
//
// The extra seed adds for 八年级(2)班: a lesson homework of teacher1 that started today
// (its id above 2^32), an expired one, an official class exam starting tomorrow, an
// ended mock exam, and an announcement of teacher1. Writes in this file are made by
// student4 and student5, whom the demo gives no history.

#include "../ServerTestKit.h"
#include "Clock.h"
#include "ServerProcess.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace ServerTestKit;

constexpr qint64 Student4 = 30004, Student5 = 30005;
// NewHomework is 2^32 + 105 (4294967296 + 105), so an id squeezed through 32 bits anywhere between
// the seed and the reply would come back as 105 and fail the lookups. Read it with toInteger():
// toInt() cannot hold it.
constexpr qint64 NewHomework = Q_INT64_C(4294967401), OldHomework = 4101, TomorrowExam = 4201, EndedExam = 4202;
constexpr qint64 Lesson1 = 120111, Unit1 = 12011;

// The server's date format, counted from TClock's today: with today at 2024-03-01, Day(-1,
// "08:00:00") gives "2024-02-29 08:00:00". It serves both to write the exam seed and to state the
// expected times.
QString Day(int Offset, const char* Time)
{
    return TClock::Today().addDays(Offset).toString("yyyy-MM-dd") + " " + Time;
}

// ASSERT_TRUE returns from this function only, and needs it to be void. After a failed open the
// test suite is marked as failed, but WriteExtraSeed still goes on to its next file.
void Write(const QString& Path, const QJsonObject& Object)
{
    // QFile does not create folders, so the study, exam and home folders under the seed root have
    // to be made before the open.
    QDir().mkpath(QFileInfo(Path).path());
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QJsonDocument(Object).toJson());
}

// Lays out one seed file per subject under Root and hands Root back as the value for --seed-extra.
// It has to run before the server starts with that option.
QString WriteExtraSeed(const QString& Root)
{
    // Two forms of id are seeded on purpose of coverage below: the large one as text, the small
    // one as a number, and the tests find both. The "today+N" times are left for the server to
    // resolve. The content holds a literal backslash-r backslash-n, four characters and not a line
    // break, which must reach the client unchanged. The old homework ran from nine to two days
    // ago, so it is expired at whatever hour the tests run.
    Write(Root + "/study/home-homework.json",
          QJsonObject{{"assignments",
                       QJsonArray{QJsonObject{{"id", QString::number(NewHomework)}, {"teacherUid", Teacher1},
                                              {"assignType", "L"}, {"content", "朗读第一课\\r\\n注意连读"},
                                              {"start", "today+0 00:00:01"}, {"end", "today+3 23:59:59"},
                                              {"created", "today+0 00:00:01"}, {"classes", QJsonArray{ClassTwo}},
                                              {"details", QJsonArray{QJsonObject{{"id", 41011}, {"unitId", Unit1},
                                                                                 {"lessonId", Lesson1},
                                                                                 {"assignType", "L"}}}}},
                                  QJsonObject{{"id", OldHomework}, {"teacherUid", Teacher1}, {"assignType", "L"},
                                              {"content", "上周的朗读"}, {"start", "today-9 08:00:00"},
                                              {"end", "today-2 23:59:59"}, {"created", "today-9 08:00:00"},
                                              {"classes", QJsonArray{ClassTwo}},
                                              {"details", QJsonArray{QJsonObject{{"id", 41012}, {"unitId", Unit1},
                                                                                 {"lessonId", Lesson1},
                                                                                 {"assignType", "L"}}}}}}}});
    // Exams get absolute times from Day, worked out when the seed is written, where the homework
    // gives relative ones. Both exams belong to teacher1 and ClassTwo and differ only in id, type
    // and window.
    auto Exam = [](qint64 Id, const char* Type, const QString& Start, const QString& End) {
        return QJsonObject{{"examId", Id},         {"examType", Type},     {"isOral", 1},
                           {"title", QString("班级考试 %1").arg(Id)},
                           {"description", "认真作答"}, {"objectType", 1},  {"objectId", 0},
                           {"startTime", Start},   {"endTime", End},       {"papers", QJsonArray{9001}},
                           {"classes", QJsonArray{ClassTwo}},            {"creator", Teacher1},
                           {"created", Day(-1, "08:00:00")}};
    };
    // The windows keep whole days away from now: one opens tomorrow at 08:00, the other closed
    // yesterday at 18:00. Neither changes state with the hour of the run.
    Write(Root + "/exam/home-exams.json",
          QJsonObject{{"exams", QJsonArray{Exam(TomorrowExam, "O", Day(1, "08:00:00"), Day(2, "18:00:00")),
                                           Exam(EndedExam, "S", Day(-5, "08:00:00"), Day(-1, "18:00:00"))}}});
    const QJsonObject Announcement{{"id", 5001},
                                   {"teacherUid", Teacher1},
                                   {"title", "明天早读"},
                                   {"content", "明天七点半早读。"},
                                   {"created", "today+0 07:00:00"},
                                   {"classes", QJsonArray{ClassTwo}}};
    Write(Root + "/home/home-announcements.json", QJsonObject{{"announcements", QJsonArray{Announcement}}});
    return Root;
}

// The home page reply carries its lists as strings that hold JSON, so they need a second parse. A
// key that is missing or not a string is reported by name and yields an empty object, on which the
// later lookups fail without a crash.
QJsonObject Text(const QJsonObject& Reply, const char* Key)
{
    EXPECT_TRUE(Reply.value(Key).isString()) << Key << " is a JSON text";
    return QJsonDocument::fromJson(Reply.value(Key).toString().toUtf8()).object();
}

QJsonArray Items(const QJsonObject& O)
{
    return O.value("items").toArray();
}

// Gives the first row whose Key equals Id, or an empty object, so isEmpty() on the result means
// "not listed". The id must be a JSON number in the reply: toInteger() reads a text or a missing
// key as 0, which matches no real id.
QJsonObject Find(const QJsonArray& Rows, const char* Key, qint64 Id)
{
    for (const QJsonValue& V : Rows)
        if (V.toObject().value(Key).toInteger() == Id)
            return V.toObject();
    return {};
}

// One server process, with its stored data, serves the whole suite, so what one test submits is
// still there for the next. That is why the tests that write use students of their own, and why
// counts that can move are compared as differences.
class HomeServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the process object owns the temporary folder the seed goes into, and
        // the seed has to be complete before Start names it.
        Server = new TServerProcess;
        const QString Extra = WriteExtraSeed(Server->TempFolder() + "/extra-seed");
        ASSERT_TRUE(Server->Start({"--seed-extra", Extra})) << Server->Error().toStdString();
    }
    static void TearDownTestSuite()
    {
        // The client connections are closed before the server object they talk to is deleted.
        Clients.clear();
        delete Server;
        Server = nullptr;
    }
    // Connects and logs in on the first use of a name, then returns the same session each time.
    // The role comes from the name: a "teacher" prefix logs in as type 2 with the teachers'
    // password, anything else as type 1. The checks are EXPECT because ASSERT cannot return from a
    // function that gives back a reference. A failed login stays in the cache and is not tried
    // again.
    static TWireClient& As(const QString& Login)
    {
        auto& Slot = Clients[Login];
        if (!Slot)
        {
            Slot = std::make_unique<TWireClient>();
            EXPECT_TRUE(Slot->Connect(Server->Port()));
            const bool Teacher = Login.startsWith("teacher");
            const QJsonObject Reply = Slot->Login(Login, Teacher ? "teach123" : "study123", Teacher ? 2 : 1);
            EXPECT_EQ(Err(Reply), 0) << Login.toStdString();
            Uids[Login] = Reply.value("uid").toInteger();
        }
        return *Slot;
    }
    static qint64 Uid(const QString& Login)
    {
        // Logging in is what fills Uids, so it must come before the lookup; after a failed login
        // the value is 0.
        As(Login);
        return Uids.value(Login);
    }
    // Sends a request in the session user's own name. Req writes "uid" last, so a "uid" in Keys is
    // overwritten here; a test that wants to send another user's uid has to build the request
    // itself. A reply's code is the request's plus one, 2001 answered by 2002, and this is checked
    // for refusals too.
    static QJsonObject Ask(const QString& Login, int Code, const QJsonObject& Keys = {})
    {
        QJsonObject Reply = As(Login).Request(Req(Code, Uid(Login), Keys));
        EXPECT_EQ(Reply.value("apiCode").toInt(), Code + 1) << Code;
        return Reply;
    }
    // Fills in only the keys the caller left out, so a test can replace "userId", "classesId" or
    // "pageSize" to provoke a refusal. A key given in Keys also wins over the ListType and Page
    // arguments.
    static QJsonObject Rank(const QString& Login, int ListType, int Page, QJsonObject Keys = {})
    {
        const QJsonObject Defaults{{"userId", Uid(Login)}, {"classesId", 0}, {"listType", ListType},
                                   {"pageNum", Page}, {"pageSize", 10}};
        for (auto It = Defaults.begin(); It != Defaults.end(); ++It)
            if (!Keys.contains(It.key()))
                Keys.insert(It.key(), It.value());
        return Ask(Login, 1065, Keys);
    }

    static inline TServerProcess* Server = nullptr;
    // std::map can hold the move-only unique_ptr, and references to its entries stay valid while
    // further logins are added, so a client returned by As remains usable.
    static inline std::map<QString, std::unique_ptr<TWireClient>> Clients;
    static inline QMap<QString, qint64> Uids;
};

TEST_F(HomeServer, TheHomePageOfAStudentCarriesEveryListAsAJsonText)
{
    const QJsonObject R = Ask("student1", 2001, {{"userId", Student1}, {"actionType", 2}, {"pageNum", 1}, {"pageSize", 10}});
    ASSERT_EQ(Err(R), 0);

    // Page 1 of the two school lists: ten rows, most first, of the school's students.
    for (const char* Key : {"scorerank", "supergoldensrank"})
    {
        const QJsonArray Rows = Items(Text(R, Key));
        ASSERT_EQ(Rows.size(), 10) << Key;
        // Neighbours may be equal: ties are allowed, only a rise down the list fails.
        for (int I = 1; I < Rows.size(); ++I)
            EXPECT_GE(Rows.at(I - 1).toObject().value("numCount").toInt(), Rows.at(I).toObject().value("numCount").toInt());
        EXPECT_EQ(Rows.at(0).toObject().value("schoolName").toString(), "青藤实验中学");
        EXPECT_FALSE(Rows.at(0).toObject().value("truename").toString().isEmpty());
    }
    // student1 leads the study list: 19 results, the sentence result not counted.
    EXPECT_EQ(Items(Text(R, "scorerank")).at(0).toObject().value("truename").toString(), "李明");
    // 19 stored results less the one sentence result makes 18.
    EXPECT_EQ(Items(Text(R, "scorerank")).at(0).toObject().value("numCount").toInt(), 18);

    // Holds only as long as no test in this suite marks student1's messages as read.
    EXPECT_EQ(Text(R, "classmessage").value("total").toInt(), 3)
        << "the fixture's announcement and the demo teacher's two, unread";

    // The current homework, newest first: today's before the demo's; the expired one not.
    const QJsonArray Lessons = Items(Text(R, "assignoflesson"));
    // The demo's homework and the extra seed's are both open, so there are at least two rows, and
    // the new one must be first.
    ASSERT_GE(Lessons.size(), 2);
    const QJsonObject New = Lessons.at(0).toObject();
    EXPECT_EQ(New.value("assignmentId").toInteger(), NewHomework) << "a 64-bit id, exact";
    EXPECT_EQ(New.value("assignType").toString(), "L");
    EXPECT_EQ(New.value("content").toString(), "朗读第一课\\r\\n注意连读");
    EXPECT_EQ(New.value("className").toString(), "八年级(2)班");
    EXPECT_EQ(New.value("lessonCount").toInt(), 1);
    // The window opened today at 00:00:01 and no test here submits for student1, so nothing counts
    // towards this homework.
    EXPECT_EQ(New.value("completeCount").toInt(), 0);
    // The seed said "today+0 00:00:01"; the server must have turned it into the same date that
    // TClock gives the test.
    EXPECT_EQ(New.value("startTime").toString(), Day(0, "00:00:01"));
    const QJsonObject Detail = New.value("assignDetails").toArray().at(0).toObject();
    EXPECT_EQ(Detail.value("unitId").toInteger(), Unit1);
    EXPECT_EQ(Detail.value("lessonId").toInteger(), Lesson1);
    EXPECT_FALSE(Detail.value("bookName").toString().isEmpty());
    EXPECT_FALSE(Detail.value("unitName").toString().isEmpty());
    EXPECT_FALSE(Detail.value("lessonName").toString().isEmpty());
    EXPECT_TRUE(Find(Lessons, "assignmentId", OldHomework).isEmpty());
    // The demo's homework: student1 read lesson 1 of its two.
    const QJsonObject Demo = Find(Lessons, "assignmentId", 701);
    EXPECT_EQ(Demo.value("lessonCount").toInt(), 2);
    EXPECT_EQ(Demo.value("completeCount").toInt(), 1);
    // Word homework counts words: five of the unit's eight passed.
    const QJsonObject Words = Find(Items(Text(R, "assignofword")), "assignmentId", 702);
    EXPECT_EQ(Words.value("completeCount").toInt(), 5);
    EXPECT_EQ(Words.value("lessonCount").toInt(), 8);

    // The class exams not ended, starting tomorrow included, as assignments of their own.
    const QJsonArray Exams = Items(Text(R, "assignofexam"));
    const QJsonObject Exam = Find(Exams, "assignmentId", TomorrowExam);
    // Stops here if the exam is not listed, as the checks that follow would otherwise all fail on
    // an empty object.
    ASSERT_FALSE(Exam.isEmpty());
    // An exam has no separate assignment id: "assignmentId" and "examId" carry the same number,
    // and "assignType" is "E" while "examType" keeps the exam's own type.
    EXPECT_EQ(Exam.value("examId").toInteger(), TomorrowExam);
    EXPECT_EQ(Exam.value("assignType").toString(), "E");
    EXPECT_EQ(Exam.value("examType").toString(), "O");
    EXPECT_EQ(Exam.value("isOral").toInt(), 1);
    EXPECT_EQ(Exam.value("completeCount").toInt(), 0);
    EXPECT_EQ(Exam.value("className").toString(), "八年级(2)班");
    EXPECT_EQ(Exams.at(0).toObject().value("assignmentId").toInteger(), TomorrowExam) << "the newest start first";
    // It closed yesterday; the expired list of request 2305 is where it appears.
    EXPECT_TRUE(Find(Exams, "assignmentId", EndedExam).isEmpty());

    // The system messages of the seed, in their order: a link, a picture, none.
    const QJsonArray Messages = Items(Text(R, "systemmessage"));
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_EQ(Messages.at(0).toObject().value("url").toString(), "https://example.org/vocendo/speaking-week");
    EXPECT_EQ(Messages.at(0).toObject().value("sysMessPic").toString(), "pics/sysmsg/speaking-week.png");
    EXPECT_EQ(Messages.at(2).toObject().value("sysMessPic").toString(), "");
    EXPECT_GT(Messages.at(1).toObject().value("systemMessageId").toInteger(), 0);

    // The user's own courses, as the course lists name them.
    const QJsonObject Goods = Text(R, "userowngoods");
    EXPECT_EQ(Goods.value("total").toInt(), Items(Goods).size());
    // In this list "lessonId" holds a book's id, 1201, and not a lesson's such as 120111.
    const QJsonObject Book = Find(Items(Goods), "lessonId", 1201);
    EXPECT_EQ(Book.value("packagePic").toString(), "pics/book/vocendo-english-8a.png");
    EXPECT_EQ(Book.value("url").toString(), "package/vocendo-english-8a.7z");
    EXPECT_FALSE(Book.value("lessonName").toString().isEmpty());

    // The picture of a message is fetched by its key.
    const QJsonObject Url = Ask("student1", 13, {{"key", "pics/sysmsg/speaking-week.png"}});
    EXPECT_EQ(Err(Url), 0);
    EXPECT_TRUE(Url.value("url").toString().startsWith("http://"));
}

TEST_F(HomeServer, ATeachersHomePageListsItsOwnAssignmentsWithoutProgress)
{
    // No paging keys are sent, and the page is still answered; the request for teacher3 below
    // leaves out "userId" as well.
    const QJsonObject R = Ask("teacher1", 2001, {{"userId", Teacher1}});
    ASSERT_EQ(Err(R), 0);
    const QJsonArray Lessons = Items(Text(R, "assignoflesson"));
    const QJsonObject New = Find(Lessons, "assignmentId", NewHomework);
    ASSERT_FALSE(New.isEmpty());
    // For a teacher this stays 0, as the row has no progress of a student to show.
    EXPECT_EQ(New.value("completeCount").toInt(), 0);
    EXPECT_EQ(New.value("className").toString(), "八年级(2)班");
    EXPECT_FALSE(Find(Items(Text(R, "assignofexam")), "assignmentId", TomorrowExam).isEmpty());
    EXPECT_EQ(Text(R, "classmessage").value("total").toInt(), 0) << "its own announcement is not unread for it";
    // Another teacher's page holds none of teacher1's homework.
    EXPECT_TRUE(Find(Items(Text(Ask("teacher3", 2001), "assignoflesson")), "assignmentId", NewHomework).isEmpty());
}

TEST_F(HomeServer, TheSchoolListsPageByTenAndFollowStoredResults)
{
    // Every student of the school is on the list: 28, pages of 10, 10, 8, then none.
    QList<int> Sizes;
    // The sizes alone would not reveal a student shown on two pages and another left out. 28
    // distinct ids over 10 + 10 + 8 rows prove that each appears once, so tied students must keep
    // their order from one page request to the next.
    QSet<qint64> Seen;
    for (int Page = 1; Page <= 4; ++Page)
    {
        const QJsonObject R = Rank("student1", 1, Page);
        ASSERT_EQ(Err(R), 0);
        EXPECT_EQ(R.value("classesId").toInteger(), 0);
        EXPECT_EQ(R.value("listType").toInt(), 1);
        Sizes << Items(R).size();
        for (const QJsonValue& V : Items(R))
            Seen.insert(V.toObject().value("userId").toInteger());
    }
    EXPECT_EQ(Sizes, (QList<int>{10, 10, 8, 0}));
    EXPECT_EQ(Seen.size(), 28);
    EXPECT_FALSE(Seen.contains(31001)) << "a student of the other school";
    EXPECT_FALSE(Seen.contains(Teacher1));

    // A stored study result counts once for the study list; a gold-medal one (85 or
    // more) for the gold list too; a sentence result for neither.
    auto CountOf = [](int ListType) {
        for (int Page = 1; Page <= 3; ++Page)
            for (const QJsonValue& V : Items(Rank("student5", ListType, Page)))
                if (V.toObject().value("userId").toInteger() == Student5)
                    return V.toObject().value("numCount").toInt();
        return -1;
    };
    // Taken before anything is submitted, so that the checks at the end compare growth and do not
    // depend on what is already stored.
    const int Studies = CountOf(1), Golds = CountOf(3);
    // The nonce is the object id plus the score, for example 120111 + 90 = 120201, which gives the
    // three submissions different contents.
    auto Submit = [](int PointCase, qint64 Object, double Score) {
        const QJsonObject R = Ask("student5", 41, {{"achiveType", "L"}, {"pointCaseType", PointCase}, {"objectId", Object},
                                                   {"score", Score}, {"accuracy", 80}, {"fluent", 80}, {"integrity", 90},
                                                   {"content", QJsonObject{{"overall", Score}, {"nonce", Object + Score}}}});
        EXPECT_EQ(Err(R), 0);
    };
    // 90 is a study result and reaches the 85 for gold; 70 adds to the study list only; the
    // sentence's 95 would be gold by its score but adds to neither. Hence two more studies and one
    // more gold.
    Submit(5, Lesson1, 90);
    Submit(7, 120112, 70);
    Submit(2, 120111101, 95);
    EXPECT_EQ(CountOf(1), Studies + 2);
    EXPECT_EQ(CountOf(3), Golds + 1);
}

// A refusal still has to name its "classesId" and "listType", so that the client can tell which of
// its lists was refused.
TEST_F(HomeServer, RankRefusalsEchoTheListTheyAreFor)
{
    const struct
    {
        const char* Why;
        qint64 ClassesId;
        int ListType;
        QJsonObject Keys;
        int Error;
    } Cases[] = {
        {"a class list of a student: only its teachers rank a class", ClassTwo, 1, {}, 403},
        {"a class list of a form this server does not keep", ClassTwo, 2, {}, 400},
        {"no such list", 0, 2, {}, 400},
        {"another user's userId", 0, 1, {{"userId", Student2}}, 403},
        {"a page of nothing", 0, 3, {{"pageSize", 0}}, 400},
    };
    for (const auto& C : Cases)
    {
        QJsonObject Keys = C.Keys;
        // Put in before the call, so that Rank does not fill in its default of 0 and ask for the
        // school list instead.
        Keys.insert("classesId", C.ClassesId);
        const QJsonObject R = Rank("student1", C.ListType, 1, Keys);
        EXPECT_EQ(Err(R), C.Error) << C.Why;
        EXPECT_EQ(R.value("classesId").toInteger(), C.ClassesId) << C.Why;
        EXPECT_EQ(R.value("listType").toInt(), C.ListType) << C.Why;
    }
}

TEST_F(HomeServer, AStudentsAssignmentsCarryItsScoresAndTheExpiredOnesTheirType)
{
    // The student's form of 2039, selected by "assignType" and "studentId"; the exams are asked
    // for with the same form as the homework.
    auto List = [](const char* Type) {
        return Ask("student4", 2039, {{"queryType", "list"}, {"assignType", Type}, {"studentId", Student4},
                                      {"pageNum", 1}, {"pageSize", 12}});
    };
    // Not const, because the same row is read again after the submission to see what changed.
    QJsonObject New = Find(Items(List("L")), "assignmentId", NewHomework);
    ASSERT_FALSE(New.isEmpty());
    EXPECT_EQ(New.value("howmuch").toInt(), 0);
    EXPECT_EQ(New.value("finishTime").toString(), "");

    // A whole-text reading of the lesson inside the window finishes it.
    const QJsonObject Done = Ask("student4", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1},
                                                  {"score", 76.5}, {"accuracy", 70}, {"fluent", 80}, {"integrity", 90},
                                                  {"content", QJsonObject{{"overall", 76.5}, {"try", "homework"}}}});
    // The homework has a single lesson, so this one reading completes it; 76.5 is enough.
    ASSERT_EQ(Err(Done), 0);
    New = Find(Items(List("L")), "assignmentId", NewHomework);
    EXPECT_EQ(New.value("completeCount").toInt(), 1);
    EXPECT_EQ(New.value("howmuch").toInt(), 1);
    // With one result stored, the best and the average are the same number.
    EXPECT_DOUBLE_EQ(New.value("maxScore").toDouble(), 76.5);
    EXPECT_DOUBLE_EQ(New.value("avgScore").toDouble(), 76.5);
    EXPECT_FALSE(New.value("finishTime").toString().isEmpty());

    const QJsonArray Exams = Items(List("E"));
    EXPECT_FALSE(Find(Exams, "assignmentId", TomorrowExam).isEmpty());
    // An exam that has not started is already listed, with no result.
    EXPECT_EQ(Find(Exams, "assignmentId", TomorrowExam).value("howmuch").toInt(), 0);
    // The demo's word homework for the class is there, whatever else may be added.
    EXPECT_TRUE(Items(List("W")).size() >= 1);

    // Expired: every kind, each with its type, paged.
    const QJsonObject Old = Ask("student4", 2305, {{"studentId", Student4}, {"pageNum", 1}, {"pageSize", 12}});
    ASSERT_EQ(Err(Old), 0);
    // Homework and exams share this one list, so the type on each row is what tells them apart.
    EXPECT_EQ(Find(Items(Old), "assignmentId", OldHomework).value("assignType").toString(), "L");
    EXPECT_EQ(Find(Items(Old), "assignmentId", EndedExam).value("assignType").toString(), "E");
    // Student4 has completed this homework by now, but it expires by its end time and not by being
    // finished.
    EXPECT_TRUE(Find(Items(Old), "assignmentId", NewHomework).isEmpty());
    const QJsonObject Second = Ask("student4", 2305, {{"studentId", Student4}, {"pageNum", 2}, {"pageSize", 12}});
    // The expired assignments fit on the first page of 12, so the second holds nothing.
    EXPECT_TRUE(Items(Second).isEmpty());
}

// Here the login and the ids in the request are chosen separately. A foreign id is refused with
// 403, a form or value the server does not accept with 400.
TEST_F(HomeServer, RefusalsOfOtherUsersAndOfFormsThisServerDoesNotKeep)
{
    const struct
    {
        const char* Why;
        const char* Login;
        int Code;
        QJsonObject Keys;
        int Error;
    } Cases[] = {
        {"another user's userId: home page", "student1", 2001, {{"userId", Student2}}, 403},
        {"another user's uid: home page", "student1", 2001, {{"uid", Student2}}, 403},
        {"another student's assignments", "student1", 2039, {{"studentId", Student2}, {"assignType", "L"}}, 403},
        {"another student's expired ones", "student1", 2305, {{"studentId", Student2}}, 403},
        {"assignments of no kind", "student1", 2039, {{"studentId", Student1}, {"assignType", "X"}}, 400},
        {"a page of nothing", "student1", 2039, {{"studentId", Student1}, {"assignType", "L"}, {"pageNum", 0}}, 400},
        {"a teacher's list: a form of its own", "teacher1", 2039, {{"teacherId", Teacher1}, {"assignType", "L"}}, 400},
    };
    for (const auto& C : Cases)
    {
        QJsonObject Keys = C.Keys;
        // Cases that say nothing about "uid" get the session's own, so they are refused for the
        // key they are about and not for a wrong user.
        if (!Keys.contains("uid"))
            Keys.insert("uid", Uid(C.Login));
        QJsonObject Request = Req(C.Code, Keys.value("uid").toInteger(), Keys);
        // Sent directly and not through Ask, which would replace a foreign "uid" with the
        // session's own and make that case pass as a normal request.
        const QJsonObject R = As(C.Login).Request(Request);
        EXPECT_EQ(R.value("apiCode").toInt(), C.Code + 1) << C.Why;
        EXPECT_EQ(Err(R), C.Error) << C.Why;
    }
}

TEST_F(HomeServer, TheServerTellsItsTime)
{
    const QJsonObject R = Ask("student1", 1129);
    ASSERT_EQ(Err(R), 0);
    // The text must match this format exactly, or the result is invalid. It carries no zone and is
    // read as local time.
    const QDateTime At = QDateTime::fromString(R.value("nowTime").toString(), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(At.isValid());
    // The absolute value allows the server's clock to be up to a minute ahead of or behind the
    // test's.
    EXPECT_LT(std::abs(At.secsTo(TClock::Now())), 60);
}
}
