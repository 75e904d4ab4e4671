// The study requests through the real vocendo-server (port 0, its own data folder, the
// demo school's study seed and a small extra seed), spoken to with a wire client as the
// client speaks: the course lists, packages and their keys, goods, materials, homework and
// progress from the seeded history and from results sent here, results stored once, the
// score report, and every refusal of another user's id, a foreign class, an unknown
// object and bad values.
//
// The demo history (server/seed/study/school/results.json): student1 read lesson 1 of
// unit 1 inside the homework window (82.5, then a repeat of 86) but not lesson 2, and
// passed five of the eight words of word unit 1 (word 6 scored 55; words 7 and 8 only
// before the window, 62 and 58); student2 finished both homework assignments. Writes in
// this file are made by users the seed gives no history (student4, student5, "late1").

#include "ServerProcess.h"
#include "../ServerTestKit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace ServerTestKit;

constexpr qint64 Student4 = 30004, Student5 = 30005, Late = 39101;
constexpr qint64 TextBook = 1201, TalkBook = 1202, WordBook = 1301, StoryBook = 1401, ScienceBook = 1402;
// The test fixture's book (tests/modules/study/fixture-seed), held by 八年级(2)班 and teacher1.
constexpr qint64 FixtureBook = 1901;
// The ids nest: book 1201 has unit 12011, that unit has lesson 120111, and that lesson has
// sentence 120111101. Words follow their unit in the same way, 1301101 being the first word of
// unit 13011, and a loop below relies on this when it computes word ids.
constexpr qint64 Unit1 = 12011, WordUnit1 = 13011;
constexpr qint64 Lesson1 = 120111, Lesson2 = 120112;
// Homework 701 names lessons of the text book and 702 a unit of the word book. The counts expected
// below depend on their windows in the seed.
constexpr qint64 LessonHomework = 701, WordHomework = 702;
// The seed's first result (student1's first) and student2's first.
constexpr qint64 FirstResult = Q_INT64_C(5000000001), FirstResultOfStudent2 = Q_INT64_C(5000000020);

// Anything that is not an object gives an empty one, so a missing row reads as empty strings and
// zeros instead of stopping the program.
QJsonObject Obj(const QJsonValue& V)
{
    return V.toObject();
}

// Replies name their lists differently, such as userBooks or assignDetails, hence the key. A
// missing list comes back empty, so the size or the error code has to be checked as well where an
// empty list would satisfy a test.
QJsonArray Items(const QJsonObject& Reply, const char* Key = "items")
{
    return Reply.value(Key).toArray();
}

// Keeps the order and the duplicates of the reply, so comparing the outcome with a list checks the
// sorting too.
QList<qint64> Ids(const QJsonArray& Rows, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Rows)
        Out << Obj(V).value(Key).toInteger();
    return Out;
}

// The first match wins. With no match the result is an empty object whose numbers read as 0, so an
// expected 0 alone does not prove that the row is there; the list's size has to be checked beside
// it.
QJsonObject Find(const QJsonArray& Rows, const char* Key, qint64 Id)
{
    for (const QJsonValue& V : Rows)
        if (Obj(V).value(Key).toInteger() == Id)
            return Obj(V);
    return {};
}

// The extra seed of this file: "late1" joins 八年级(2)班 after the demo's books were handed out (it
// holds none, but is given the class's homework), and two shared recordings are stored.
QString WriteExtraSeed(const QString& Root)
{
    // mkpath creates the parents as well. Accounts go under account, and a stored file goes under
    // study/files with its key as the rest of the path, so goodVoice/30001/share-demo.mp3 is both
    // the key and the place.
    QDir().mkpath(Root + "/account");
    QDir().mkpath(Root + "/study/files/goodVoice/30001");
    QDir().mkpath(Root + "/study/files/goodVoice/30002");
    QFile Account(Root + "/account/late.json");
    Account.open(QIODevice::WriteOnly);
    Account.write(R"({"accounts": [{"uid": 39101, "login": "late1", "password": "study123", "role": 1,
                     "schoolId": 1001, "classesId": 2001, "truename": "晚到", "nickname": "晚晚"}]})");
    // The two files have the same name and content, so only the uid in the path tells them apart
    // when the tests ask whose recording it is.
    for (const char* Name : {"/study/files/goodVoice/30001/share-demo.mp3", "/study/files/goodVoice/30002/share-demo.mp3"})
    {
        QFile Voice(Root + Name);
        Voice.open(QIODevice::WriteOnly);
        // The bytes are no real recording. The tests look at keys, owners and addresses and do not
        // decode the file.
        Voice.write(QByteArray(2000, '\x55'));
    }
    return Root;
}

// The tests here talk to one server process with one data folder, so what a test stores stays for
// the tests after it. The counts expected for student1 and student2 hold only while no test stores
// results for them, and student6 must be left without any.
class StudyServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process object is made before the seed is written because the extra seed goes into
        // its temporary folder. Start comes last, since both extra seeds are handed over as start
        // arguments.
        Server = new TServerProcess;
        const QString Extra = WriteExtraSeed(Server->TempFolder() + "/extra-seed");
        ASSERT_TRUE(Server->Start({"--seed-extra", Extra, "--seed-extra", STUDY_FIXTURE_SEED}))
            << Server->Error().toStdString();
    }
    static void TearDownTestSuite()
    {
        // The connections go first, while the server is still there. As statics they would
        // otherwise live until the program ends.
        Clients.clear();
        delete Server;
        Server = nullptr;
    }

    // A connection of the user, logged in once for the whole file.
    static TWireClient& As(const QString& Login)
    {
        // operator[] makes an empty slot for a new login, and the reference stays valid because
        // std::map does not move its nodes. A filled slot is reused, so later calls share the
        // connection and whatever replies are still unread on it.
        auto& Slot = Clients[Login];
        if (!Slot)
        {
            Slot = std::make_unique<TWireClient>();
            EXPECT_TRUE(Slot->Connect(Server->Port()));
            // The kind of account is read off the login name: names beginning with "teacher" log
            // in with role 2, the others with role 1. An account added to a seed has to keep to
            // this and to the password that goes with it.
            const QJsonObject Reply = Slot->Login(Login, Login.startsWith("teacher") ? "teach123" : "study123",
                                                  Login.startsWith("teacher") ? 2 : 1);
            // A refused login is reported once and not tried again, since the slot is filled by
            // then.
            EXPECT_EQ(Err(Reply), 0) << Login.toStdString();
            Uids[Login] = Reply.value("uid").toInteger();
        }
        return *Slot;
    }
    static qint64 Uid(const QString& Login)
    {
        // Logs the user in if that has not happened yet, because the uid is taken from the login
        // reply and not from a constant.
        As(Login);
        return Uids.value(Login);
    }
    // Request Code by Login with its own uid and Keys.
    static QJsonObject Ask(const QString& Login, int Code, const QJsonObject& Keys = {})
    {
        QJsonObject Reply = As(Login).Request(Req(Code, Uid(Login), Keys));
        // A reply carries the request's code plus one, as 2004 for 2003, also when it is a
        // refusal. The check is not fatal and the reply is returned either way, so callers look at
        // the error code themselves.
        EXPECT_EQ(Reply.value("apiCode").toInt(), Code + 1) << Code;
        return Reply;
    }

    static inline TServerProcess* Server = nullptr;
    // This is a std::map because QMap is made for values that can be copied, and a unique_ptr can
    // only be moved.
    static inline std::map<QString, std::unique_ptr<TWireClient>> Clients;
    static inline QMap<QString, qint64> Uids;
};

TEST_F(StudyServer, TheCourseListsOfAStudentATeacherAndAStudentOfAnotherSchool)
{
    const QJsonObject R = Ask("student1", 2003, {{"actionType", 2}});
    ASSERT_EQ(Err(R), 0);
    // The order is part of the check. StoryBook is held too but is not among these, because books
    // that came as goods have their own list, outsideBooks.
    EXPECT_EQ(Ids(Items(R, "userBooks"), "lessonId"), (QList<qint64>{TextBook, TalkBook, WordBook, FixtureBook}));
    const QJsonObject Book = Find(Items(R, "userBooks"), "lessonId", TextBook);
    EXPECT_EQ(Book.value("url").toString(), "package/vocendo-english-8a.7z");
    EXPECT_EQ(Book.value("packagePic").toString(), "pics/book/vocendo-english-8a.png");
    EXPECT_EQ(Book.value("version").toString(), "1.0.0");
    EXPECT_EQ(Book.value("courseType").toString(), "L");
    EXPECT_EQ(Book.value("lessonName").toString(), "Vocendo 英语 八年级上册");
    EXPECT_EQ(Find(Items(R, "userBooks"), "lessonId", WordBook).value("courseType").toString(), "W");
    EXPECT_EQ(Ids(Items(R, "outsideBooks"), "lessonId"), QList<qint64>{StoryBook});
    // The books of the six latest results, newest first (the sentence result counts for none).
    EXPECT_EQ(Ids(Items(R, "userBooksRequently"), "lessonId"), (QList<qint64>{TextBook, StoryBook, WordBook}));
    // Materials sit one level deeper, in an object with two lists. The first is expected to be
    // empty, and the teacher's own texts are in the second.
    const QJsonObject Materials = R.value("userMaterials").toObject();
    EXPECT_TRUE(Materials.value("userOwnMaterialsVocendo").toArray().isEmpty());
    const QJsonArray Own = Materials.value("userOwnMaterialsSelf").toArray();
    EXPECT_EQ(Ids(Own, "materialId"), (QList<qint64>{802, 801})) << "newest first";
    EXPECT_EQ(Obj(Own.at(1)).value("origiVoice").toString(), "material/20001/material-801.mp3");
    EXPECT_EQ(Obj(Own.at(1)).value("picture").toString(), "pics/material/material-801.png");
    EXPECT_EQ(Obj(Own.at(1)).value("teacherId").toInteger(), Teacher1);
    // Goods have ids of their own, 601 for the story book and 602 for the science readers. 601
    // stays on the list although this student already holds that book.
    EXPECT_EQ(Ids(Items(R, "recommBooks"), "goodsId"), (QList<qint64>{601, 602}));
    EXPECT_EQ(Obj(Items(R, "recommBooks").at(1)).value("goodsPic").toString(), "pics/goods/goods-602.png");

    // The teacher holds the school's books and sees its own materials; a student of the
    // other school holds none and sees none of them.
    const QJsonObject T = Ask("teacher1", 2003, {{"actionType", 2}});
    EXPECT_EQ(Ids(Items(T, "userBooks"), "lessonId"), (QList<qint64>{TextBook, TalkBook, WordBook, FixtureBook}));
    EXPECT_EQ(T.value("userMaterials").toObject().value("userOwnMaterialsSelf").toArray().size(), 2);
    const QJsonObject Other = Ask("student29", 2003, {{"actionType", 2}});
    EXPECT_TRUE(Items(Other, "userBooks").isEmpty());
    EXPECT_TRUE(Other.value("userMaterials").toObject().value("userOwnMaterialsSelf").toArray().isEmpty());
    // Goods are offered to both schools, unlike the books and the teacher's materials.
    EXPECT_EQ(Items(Other, "recommBooks").size(), 2);

    // Every copy of a re-sent course-list request is answered.
    TWireClient& C = As("student1");
    // All three copies go out before a reply is read, so later ones can arrive while the first is
    // still being worked on. If repeats were dropped, the loop below would run out of replies.
    for (int I = 0; I < 3; ++I)
        ASSERT_TRUE(C.Send(Req(2003, Student1, {{"actionType", 2}})));
    for (int I = 0; I < 3; ++I)
    {
        const auto Reply = C.Next();
        ASSERT_TRUE(Reply.has_value()) << I;
        EXPECT_EQ(Reply->value("apiCode").toInt(), 2004);
        EXPECT_EQ(Err(*Reply), 0);
    }
}

TEST_F(StudyServer, RefusalsOfOtherUsersForeignClassesUnknownObjectsAndBadValues)
{
    // Rows with error 0 are the permitted counterpart of a refusal near them and show that it
    // comes from who asks, not from the request. Otherwise 404 is an object that does not exist,
    // 403 one that exists but is not open to the caller, and 400 a value the request cannot take.
    const struct
    {
        const char* Why;
        const char* Login;
        int Code;
        QJsonObject Keys;
        int Error;
    } Cases[] = {
        {"another user's uid", "student1", 2003, {{"uid", Student2}}, 403},
        {"another user's userId: progress", "student1", 2129, {{"userId", Student2}, {"bookId", TextBook}}, 403},
        {"another user's userId: words", "student1", 2127, {{"userId", Student2}, {"bookId", WordBook}}, 403},
        {"another user's userId: goods", "student1", 1131, {{"userId", Student2}, {"goodsId", 601}}, 403},
        {"another user's userId: adding goods", "student1", 35, {{"userId", Student2}, {"goodsId", 602}}, 403},
        {"another user's userId: homework best", "student1", 1155,
         {{"userId", Student2}, {"assignmentId", LessonHomework}, {"lessonId", Lesson1}}, 403},
        {"another user's result", "student1", 41,
         {{"uid", Student2}, {"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", 80}}, 403},
        {"another student's scores", "student1", 1061,
         {{"studentId", Student2}, {"startTime", "2020-01-01 00:00:00"}, {"endTime", "2099-01-01 00:00:00"}}, 403},
        {"a teacher and its own class's student", "teacher1", 1061,
         {{"studentId", Student1}, {"startTime", "2020-01-01 00:00:00"}, {"endTime", "2099-01-01 00:00:00"}}, 0},
        {"a teacher and a foreign class's student", "teacher2", 1061,
         {{"studentId", Student1}, {"startTime", "2020-01-01 00:00:00"}, {"endTime", "2099-01-01 00:00:00"}}, 403},
        {"a teacher of another school and a student", "teacher3", 1061,
         {{"studentId", Student6}, {"startTime", "2020-01-01 00:00:00"}, {"endTime", "2099-01-01 00:00:00"}}, 403},
        {"a package of an unknown book", "student1", 2101, {{"queryType", "single"}, {"lessonId", 999}}, 404},
        {"a package of an unknown unit", "student1", 2101, {{"queryType", "resPackage"}, {"unitId", 999}}, 404},
        {"a package query of no kind", "student1", 2101, {{"queryType", "all"}, {"lessonId", TextBook}}, 400},
        {"lessons of an unknown book", "student1", 2029, {{"queryType", "single"}, {"lessonId", 999}}, 404},
        {"lessons of no kind", "student1", 2029, {{"queryType", "some"}, {"lessonId", TextBook}}, 400},
        {"progress of an unknown book", "student1", 2129, {{"userId", Student1}, {"bookId", 999}}, 404},
        {"homework of an unknown book", "student1", 1145, {{"assignment", 1}, {"lessonId", 999}, {"assignType", "L"}}, 404},
        {"an unknown material", "student1", 2021, {{"queryType", "single"}, {"materialId", 999}}, 404},
        {"a material of another class", "student6", 2021, {{"queryType", "single"}, {"materialId", 801}}, 403},
        {"a material of another teacher", "teacher2", 2021, {{"queryType", "single"}, {"materialId", 801}}, 403},
        {"the teacher's own material", "teacher1", 2021, {{"queryType", "single"}, {"materialId", 801}}, 0},
        {"a material of the student's class", "student1", 2021, {{"queryType", "single"}, {"materialId", 802}}, 0},
        {"unknown goods", "student1", 1131, {{"userId", Student1}, {"goodsId", 999}}, 404},
        {"an unknown homework", "student1", 1155, {{"userId", Student1}, {"assignmentId", 999}, {"lessonId", Lesson1}}, 404},
        {"homework of another class", "student6", 1155, {{"assignmentId", LessonHomework}, {"lessonId", Lesson1}}, 403},
        {"homework of another teacher", "teacher2", 1155, {{"assignmentId", LessonHomework}, {"lessonId", Lesson1}}, 403},
        {"the teacher's own homework", "teacher1", 1155, {{"assignmentId", LessonHomework}, {"lessonId", Lesson1}}, 0},
        {"a word that was never spoken", "student1", 281, {{"text", "xyzzy"}}, 404},
        {"a text that is no word", "student1", 281, {{"text", "<b>morning</b> now"}}, 404},
        {"a score report of bad times", "student1", 1061, {{"startTime", "yesterday"}, {"endTime", "2099-01-01 00:00:00"}}, 400},
        {"a score report of a bad page", "student1", 1061,
         {{"startTime", "2020-01-01 00:00:00"}, {"endTime", "2099-01-01 00:00:00"}, {"pageNum", 0}}, 400},
        {"sharing another user's result", "student1", 1083,
         {{"achivementId", FirstResultOfStudent2}, {"uuid", "goodVoice/30001/share-demo.mp3"}}, 403},
        {"sharing with another user's recording", "student1", 1083,
         {{"achivementId", FirstResult}, {"uuid", "goodVoice/30002/share-demo.mp3"}}, 403},
        {"sharing a recording never uploaded", "student1", 1083,
         {{"achivementId", FirstResult}, {"uuid", "goodVoice/30001/not-there.mp3"}}, 400},
    };
    for (const auto& Case : Cases)
    {
        QJsonObject Request = Req(Case.Code, Uid(Case.Login), Case.Keys);
        // The connection stays logged in as Login while the request claims another uid, and the
        // server must notice that the two differ. The foreign uid is put in last so that it is the
        // one sent.
        if (Case.Keys.contains("uid"))
            Request.insert("uid", Case.Keys.value("uid"));
        const QJsonObject Reply = As(Case.Login).Request(Request);
        EXPECT_EQ(Reply.value("apiCode").toInt(), Case.Code + 1) << Case.Why;
        EXPECT_EQ(Err(Reply), Case.Error) << Case.Why << ": " << QJsonDocument(Reply).toJson().toStdString();
        // A refusal has to bring a text for the user along with its number.
        if (Case.Error != 0)
        {
            EXPECT_FALSE(Reply.value("errorText").toString().isEmpty()) << Case.Why;
        }
    }

    // A material as its reading page needs it: the text, the recording, the picture drawn
    // for the page (the tile keeps its own).
    const QJsonObject Material = As("student1").Request(Req(2021, Uid("student1"), {{"queryType", "single"}, {"materialId", 802}}));
    const QJsonObject Item = Material.value("items").toArray().first().toObject();
    EXPECT_TRUE(Item.value("content").toString().startsWith("Dear Sam"));
    EXPECT_EQ(Item.value("origiVoice").toString(), "material/20001/material-802.mp3");
    EXPECT_EQ(Item.value("contentPicture").toString(), "pics/material/material-802-page.png");
    EXPECT_EQ(Item.value("picture").toString(), "pics/material/material-802.png");
}

TEST_F(StudyServer, PackagesAndTheKeysOfPackagesRecordingsAndMaterials)
{
    // A package can be asked for by book or by unit. The book's id travels as lessonId here, as it
    // does in the course lists.
    const QJsonObject Single = Ask("student1", 2101, {{"queryType", "single"}, {"lessonId", TextBook}, {"courseType", "L"}});
    ASSERT_EQ(Err(Single), 0);
    const QJsonObject Package = Obj(Items(Single).first());
    EXPECT_EQ(Package.value("packageName").toString(), "package/vocendo-english-8a.7z");
    EXPECT_EQ(Package.value("lessonId").toInteger(), TextBook);
    EXPECT_EQ(Package.value("version").toString(), "1.0.0");
    EXPECT_EQ(Package.value("packageTitle").toString(), "Vocendo 英语 八年级上册");
    // Only the unit is given, so the server has to find the book it belongs to: unit 13011 leads
    // to the package of word book 1301.
    const QJsonObject ByUnit = Ask("student1", 2101, {{"queryType", "resPackage"}, {"unitId", WordUnit1}, {"courseType", "W"}});
    EXPECT_EQ(Obj(Items(ByUnit).first()).value("packageName").toString(), "package/vocendo-word-book-8.7z");
    EXPECT_EQ(Obj(Items(ByUnit).first()).value("courseType").toString(), "W");

    // Request 13: a package only for a book held or given as homework, a recording for
    // its owner, classmates and group mates and their teachers, a material's recording
    // for its teacher and its classes; anything else any user may fetch.
    const struct
    {
        // "late1" holds no book, so the packages it gets are opened by the class's homework alone,
        // and the talk book, which no homework of its names, stays closed. teacher3 is of another
        // school and may still open the science readers, because a teacher need not hold a book.
        const char* Why;
        const char* Login;
        const char* Key;
        int Error;
    } Cases[] = {
        {"a held book", "student1", "package/vocendo-english-8a.7z", 0},
        {"a held word book", "student1", "package/vocendo-word-book-8.7z", 0},
        {"goods not held", "student1", "package/science-readers.7z", 403},
        {"another school's student", "student29", "package/vocendo-english-8a.7z", 403},
        {"a teacher may open any book", "teacher3", "package/science-readers.7z", 0},
        {"given as homework, not held", "late1", "package/vocendo-english-8a.7z", 0},
        {"the word homework's book", "late1", "package/vocendo-word-book-8.7z", 0},
        {"neither held nor given", "late1", "package/vocendo-talk-8.7z", 403},
        {"no such package", "student1", "package/none.7z", 403},
        {"the owner's recording", "student1", "goodVoice/30001/share-demo.mp3", 0},
        {"a classmate's recording", "student2", "goodVoice/30001/share-demo.mp3", 0},
        {"a group mate's (英语角)", "student7", "goodVoice/30002/share-demo.mp3", 0},
        {"the class teacher", "teacher1", "goodVoice/30001/share-demo.mp3", 0},
        {"another class's student", "student6", "goodVoice/30001/share-demo.mp3", 403},
        {"another class's teacher", "teacher2", "goodVoice/30001/share-demo.mp3", 403},
        {"a recording key naming nobody", "student1", "goodVoice/share-demo.mp3", 403},
        {"a material of the class", "student1", "material/20001/material-801.mp3", 0},
        {"a material of another class", "student6", "material/20001/material-801.mp3", 403},
        {"the material's teacher", "teacher1", "material/20001/material-801.mp3", 0},
        {"a cover", "student29", "pics/book/vocendo-english-8a.png", 0},
        {"a spoken word", "student29", "tts/morning.mp3", 0},
    };
    for (const auto& Case : Cases)
    {
        const QJsonObject Reply = Ask(Case.Login, 13, {{"key", Case.Key}});
        EXPECT_EQ(Err(Reply), Case.Error) << Case.Why;
        // A refused package has one fixed text. The unknown package gets the same 403 and the same
        // text, so the reply does not tell a book that is not held from one that does not exist.
        if (Case.Error == 403 && QString(Case.Key).startsWith("package/"))
        {
            EXPECT_EQ(Reply.value("errorText").toString(), "您没有此课程") << Case.Why;
        }
        if (Case.Error == 0 && QString(Case.Key) != "package/none.7z")
        {
            // The reply repeats the key beside the address. Of the address only the scheme is
            // checked, because the server picks a free port for each run.
            EXPECT_EQ(Reply.value("key").toString(), Case.Key) << Case.Why;
            EXPECT_TRUE(Reply.value("url").toString().startsWith("http://")) << Case.Why;
        }
    }
    // Request 11: a recording only under the caller's own goodVoice/<uid>/.
    EXPECT_EQ(Err(Ask("student1", 11, {{"key", "goodVoice/30001/new.mp3"}})), 0);
    EXPECT_EQ(Err(Ask("student1", 11, {{"key", "goodVoice/30002/new.mp3"}})), 403);
    // 30001 is the beginning of 300011, and also of 30001_new.mp3 in the next check. Both are
    // refused, so the comparison has to cover the slash after the uid and not just its digits.
    EXPECT_EQ(Err(Ask("student1", 11, {{"key", "goodVoice/300011/new.mp3"}})), 403);
    EXPECT_EQ(Err(Ask("student1", 11, {{"key", "goodVoice/30001_new.mp3"}})), 403) << "not under its own folder";
    EXPECT_EQ(Err(Ask("student1", 11, {{"key", "package/vocendo-english-8a.7z"}})), 403);

    // The spoken word of a clicked word, punctuation and case as they come.
    const QJsonObject Spoken = Ask("student29", 281, {{"text", " Morning! "}});
    ASSERT_EQ(Err(Spoken), 0);
    EXPECT_TRUE(Spoken.value("url").toString().endsWith("/morning.mp3")) << Spoken.value("url").toString().toStdString();
    // The client sends it with its text alone: the connection's logged-in user asks.
    const QJsonObject Bare = As("student29").Request(QJsonObject{{"apiCode", 281}, {"text", "morning"}});
    EXPECT_EQ(Err(Bare), 0) << QJsonDocument(Bare).toJson().toStdString();
    EXPECT_EQ(Bare.value("url").toString(), Spoken.value("url").toString());
}

TEST_F(StudyServer, ATestsFixtureBookComesWithItsPackageAndItsOneLessonHomework)
{
    const QJsonObject Package = Obj(Items(Ask("student1", 2101, {{"queryType", "single"}, {"lessonId", FixtureBook}})).first());
    EXPECT_EQ(Package.value("packageName").toString(), "package/learner-readings.7z");
    const QJsonObject Address = Ask("student1", 13, {{"key", "package/learner-readings.7z"}});
    ASSERT_EQ(Err(Address), 0);
    // QUrl separates the path from the query, so the file name is found at the end of the path
    // whatever the address carries behind it.
    EXPECT_TRUE(QUrl(Address.value("url").toString()).path().endsWith("/learner-readings.7z"));
    EXPECT_EQ(Err(Ask("student6", 13, {{"key", "package/learner-readings.7z"}})), 403) << "another class";

    const QJsonArray Details =
        Items(Ask("student1", 1145, {{"assignment", 1}, {"lessonId", FixtureBook}, {"assignType", "L"}}), "assignDetails");
    // The homework in this book names a single lesson, 190111. A second detail would mean that
    // homework of another book had come through the filter by lessonId.
    ASSERT_EQ(Details.size(), 1);
    EXPECT_EQ(Obj(Details.first()).value("lessonid").toInteger(), 190111);
    EXPECT_EQ(Obj(Details.first()).value("finishcount").toInt(), 0);
    EXPECT_EQ(Obj(Details.first()).value("title").toString(), "Lesson 1 Where They Live");
}

TEST_F(StudyServer, GoodsAreShownOwnedOrNotAndAddedOnce)
{
    // student5 starts with goods 601 and without 602. Both states are read before anything is
    // added, because the checks after request 35 mean something only against them.
    const QJsonObject Owned = Ask("student5", 1131, {{"userId", Student5}, {"goodsId", 601}});
    ASSERT_EQ(Err(Owned), 0);
    EXPECT_EQ(Owned.value("hasGoods").toInt(), 1);
    EXPECT_EQ(Obj(Items(Owned).first()).value("hasGoods").toInt(), 1);
    EXPECT_EQ(Obj(Items(Owned).first()).value("packageName").toString(), "package/story-time.7z");
    const QJsonObject NotOwned = Ask("student5", 1131, {{"userId", Student5}, {"goodsId", 602}});
    EXPECT_EQ(NotOwned.value("hasGoods").toInt(), 0);
    // Goods show their contents before they are held, and lessonId names the book inside.
    EXPECT_EQ(Ids(Items(NotOwned), "lessonId"), QList<qint64>{ScienceBook});

    // The same package is asked for before and after request 35. The 403 turns into 0 on the same
    // connection, so the right to a book is not fixed at login.
    EXPECT_EQ(Err(Ask("student5", 13, {{"key", "package/science-readers.7z"}})), 403);
    EXPECT_EQ(Err(Ask("student5", 35, {{"userId", Student5}, {"goodsId", 602}})), 0);
    EXPECT_EQ(Ask("student5", 1131, {{"userId", Student5}, {"goodsId", 602}}).value("hasGoods").toInt(), 1);
    EXPECT_EQ(Ids(Items(Ask("student5", 2003, {{"actionType", 2}}), "outsideBooks"), "lessonId"),
              (QList<qint64>{StoryBook, ScienceBook}));
    EXPECT_EQ(Err(Ask("student5", 13, {{"key", "package/science-readers.7z"}})), 0);
    // Goods already held: 3501 with a text.
    const QJsonObject Again = Ask("student5", 35, {{"goodsId", 601}, {"userId", Student5}});
    EXPECT_EQ(Err(Again), 3501);
    EXPECT_FALSE(Again.value("errorText").toString().isEmpty());
}

TEST_F(StudyServer, HomeworkAndProgressFromTheSeededHistory)
{
    // Lesson homework: student1 read lesson 1 inside the window, not lesson 2.
    const QJsonObject H1 = Ask("student1", 1145, {{"assignment", 1}, {"lessonId", TextBook}, {"assignType", "L"}});
    ASSERT_EQ(Err(H1), 0);
    const QJsonArray Details = Items(H1, "assignDetails");
    ASSERT_EQ(Details.size(), 2);
    // finishcount says whether the item is done and does not count tries: student1 has both a
    // reading and a repeat of lesson 1 inside the window, and the value is still 1.
    EXPECT_EQ(Find(Details, "lessonid", Lesson1).value("finishcount").toInt(), 1);
    EXPECT_EQ(Find(Details, "lessonid", Lesson2).value("finishcount").toInt(), 0);
    EXPECT_EQ(Find(Details, "lessonid", Lesson1).value("assignmentid").toInteger(), LessonHomework);
    EXPECT_EQ(Find(Details, "lessonid", Lesson1).value("unitid").toInteger(), Unit1);
    EXPECT_EQ(Find(Details, "lessonid", Lesson1).value("title").toString(), "Lesson 1 A New Term");
    EXPECT_TRUE(Items(H1, "assignWordss").isEmpty());
    for (const QJsonValue& D : Items(Ask("student2", 1145, {{"assignment", 1}, {"lessonId", TextBook}, {"assignType", "L"}}), "assignDetails"))
        EXPECT_EQ(Obj(D).value("finishcount").toInt(), 1) << "student2 finished it";
    EXPECT_TRUE(Items(Ask("student6", 1145, {{"assignment", 1}, {"lessonId", TextBook}, {"assignType", "L"}}), "assignDetails").isEmpty())
        << "another class has no homework in the book";
    // For a teacher the list is the homework it gave, not homework it has to do, so both lessons
    // of 701 appear.
    const QJsonArray OfTeacher =
        Items(Ask("teacher1", 1145, {{"assignment", 1}, {"lessonId", TextBook}, {"assignType", "L"}}), "assignDetails");
    EXPECT_EQ(OfTeacher.size(), 2) << "a teacher gets its own";

    // Word homework: five of eight words passed inside the window.
    const QJsonObject W1 = Ask("student1", 1145, {{"assignment", 1}, {"lessonId", WordBook}, {"assignType", "W"}});
    // Word homework has one item for the whole unit, with 0 as its lessonid. Partial progress
    // shows in finishwords, while finishcount stays 0 until the last word is passed.
    const QJsonObject Unit = Obj(Items(W1, "assignDetails").first());
    EXPECT_EQ(Unit.value("lessonid").toInteger(), 0);
    EXPECT_EQ(Unit.value("unitid").toInteger(), WordUnit1);
    EXPECT_EQ(Unit.value("finishwords").toString(), "5/8");
    EXPECT_EQ(Unit.value("finishcount").toInt(), 0);
    const QJsonObject Words = Obj(Items(W1, "assignWordss").first());
    EXPECT_EQ(Words.value("assignmentid").toInteger(), WordHomework);
    // 1301106 scored 55. 1301107 has 62, which would pass, and is listed all the same because it
    // was spoken before the window. 1301108 fails on both counts.
    EXPECT_EQ(Ids(Words.value("unFinishWords").toArray(), "wordsid"), (QList<qint64>{1301106, 1301107, 1301108}));
    const QJsonObject W2 = Ask("student2", 1145, {{"assignment", 1}, {"lessonId", WordBook}, {"assignType", "W"}});
    EXPECT_EQ(Obj(Items(W2, "assignDetails").first()).value("finishwords").toString(), "8/8");
    EXPECT_TRUE(Obj(Items(W2, "assignWordss").first()).value("unFinishWords").toArray().isEmpty());

    // The best whole-text reading inside the window (the repeat and the earlier 68.5 do not count).
    const QJsonObject Best = Ask("student1", 1155, {{"userId", Student1}, {"assignmentId", LessonHomework}, {"lessonId", Lesson1}});
    EXPECT_EQ(Obj(Items(Best).first()).value("score").toDouble(), 82.5);
    // Lesson 2 has a best of 71 in the progress below, but not from inside the window. The answer
    // is an empty list and not a 0, which would look like a score.
    EXPECT_TRUE(Items(Ask("student1", 1155, {{"userId", Student1}, {"assignmentId", LessonHomework}, {"lessonId", Lesson2}})).isEmpty());

    // Progress at any time: both unit 1 lessons read, best 86 and 71; unit 2 both (83, 76).
    const QJsonArray Progress = Items(Ask("student1", 2129, {{"userId", Student1}, {"bookId", TextBook}}));
    // The book has six units, and those not begun are listed as well.
    ASSERT_EQ(Progress.size(), 6);
    // A unit's average is the mean of the best score of each lesson, repeats included: (86 + 71) /
    // 2 = 78.5 here and (83 + 76) / 2 = 79.5 for the next unit. Progress has no window, so lesson
    // 2 is complete here although the homework still lacks it.
    const QJsonObject U1 = Find(Progress, "unitId", Unit1);
    EXPECT_EQ(U1.value("lessonCount").toInt(), 2);
    EXPECT_EQ(U1.value("completeCount").toInt(), 2);
    EXPECT_EQ(U1.value("avgScore").toDouble(), 78.5);
    EXPECT_EQ(Find(Progress, "unitId", 12012).value("avgScore").toDouble(), 79.5);
    EXPECT_EQ(Find(Progress, "unitId", 12016).value("completeCount").toInt(), 0);
    EXPECT_EQ(Find(Progress, "unitId", 12016).value("avgScore").toDouble(), 0);
    // Words: 82, 76.5, 64, 90, 71, 55, 62, 58 -> six of 60 or more, mean 69.8125 -> 70.
    const QJsonArray WordProgress = Items(Ask("student1", 2127, {{"userId", Student1}, {"bookId", WordBook}}));
    ASSERT_EQ(WordProgress.size(), 4);
    EXPECT_EQ(Find(WordProgress, "unitId", WordUnit1).value("wordsCount").toInt(), 8);
    // This is one more than the five of the homework, because word 7 with its 62 counts when there
    // is no window. The average takes in the failed words too: 558.5 / 8 = 69.8125, which is shown
    // as 70.
    EXPECT_EQ(Find(WordProgress, "unitId", WordUnit1).value("completeCount").toInt(), 6);
    EXPECT_EQ(Find(WordProgress, "unitId", WordUnit1).value("avgScore").toDouble(), 70);

    // The lessons of a book and the units of a word book.
    const QJsonArray Lessons = Items(Ask("student1", 2029, {{"queryType", "single"}, {"lessonId", TextBook}}));
    // In this request lessonId is the book, while in the rows of the reply it is the lesson.
    EXPECT_EQ(Lessons.size(), 12);
    EXPECT_EQ(Obj(Lessons.first()).value("lessonId").toInteger(), Lesson1);
    // A word book has units where a text book has lessons, and the reply lists them under the same
    // key, lessonId. The book is given as parentId here, with the query type "list".
    const QJsonArray WordUnits = Items(Ask("student1", 2029, {{"queryType", "list"}, {"parentId", WordBook}}));
    EXPECT_EQ(Ids(WordUnits, "lessonId"), (QList<qint64>{13011, 13012, 13013, 13014}));
    EXPECT_EQ(Obj(WordUnits.first()).value("wordsCount").toInt(), 8);
}

TEST_F(StudyServer, TheScoreReportPagesNewestFirstAndKeepsTheBestPerObject)
{
    // Point case 0 asks for all kinds of exercise. The span of a century covers the seeded results
    // whatever day the server was seeded on, which matters because seed times can be relative to
    // that day.
    const QJsonObject Range{{"studentId", Student1}, {"pointCaseType", 0}, {"startTime", "2000-01-01 00:00:00"},
                            {"endTime", "2099-12-31 23:59:59"}, {"pageSize", 10}};
    QJsonObject First = Range;
    First.insert("pageNum", 1);
    const QJsonObject Page1 = Ask("student1", 1061, First);
    ASSERT_EQ(Err(Page1), 0);
    // The total counts the matches on all pages, not the ten rows of this one.
    EXPECT_EQ(Page1.value("total").toInt(), 18) << "nineteen results, the sentence result in no list";
    ASSERT_EQ(Items(Page1).size(), 10);
    const QJsonObject Newest = Obj(Items(Page1).first());
    EXPECT_EQ(Newest.value("bookName").toString(), "Vocendo 英语 八年级上册");
    EXPECT_EQ(Newest.value("unitName").toString(), "Unit 4 Hobbies");
    EXPECT_EQ(Newest.value("lessonName").toString(), "Lesson 2 Music and Sports");
    EXPECT_EQ(Newest.value("score").toDouble(), 84);
    EXPECT_EQ(Newest.value("pointCaseType").toInt(), 5);
    // The start value sorts after any year in the range, so the first row passes, and from then on
    // no row may be later than the one before it. Equal times are allowed. The comparison is one
    // of text and relies on times that begin with the year.
    QString Last = "9999";
    for (const QJsonValue& V : Items(Page1))
    {
        EXPECT_LE(Obj(V).value("lastTime").toString(), Last);
        Last = Obj(V).value("lastTime").toString();
    }
    QJsonObject Second = Range;
    Second.insert("pageNum", 2);
    // Eighteen results at ten to a page leave eight for the second.
    EXPECT_EQ(Items(Ask("student1", 1061, Second)).size(), 8);

    // Best only: one row per object and kind of exercise (lesson 1 read three times counts once).
    QJsonObject Best = First;
    Best.insert("isMax", 1);
    // The page is widened so that the best rows all fit on it. With ten to a page the count of
    // lesson 1 readings below could miss one.
    Best.insert("pageSize", 100);
    const QJsonObject Max = Ask("student1", 1061, Best);
    EXPECT_EQ(Max.value("total").toInt(), 15) << "eighteen results, three of them again on one object";
    // The title alone would also match the repeat of lesson 1, which is a row of its own because
    // its kind is not 5. That is why the best score here is 82.5 and not the repeat's 86.
    int Lesson1Readings = 0;
    for (const QJsonValue& V : Items(Max))
        if (Obj(V).value("lessonName").toString() == "Lesson 1 A New Term" && Obj(V).value("pointCaseType").toInt() == 5)
        {
            ++Lesson1Readings;
            EXPECT_EQ(Obj(V).value("score").toDouble(), 82.5);
        }
    EXPECT_EQ(Lesson1Readings, 1);
    // A word unit's result names its unit.
    QJsonObject Words = Best;
    // Best copies the page settings and the best-only flag, so this leaves one row for each word
    // unit that has a W result, two in all.
    Words.insert("pointCaseType", 3);
    const QJsonArray WordRows = Items(Ask("student1", 1061, Words));
    ASSERT_EQ(WordRows.size(), 2);
    EXPECT_EQ(Obj(WordRows.first()).value("unitName").toString(), "Unit 1 Colours");
    EXPECT_EQ(Obj(WordRows.first()).value("score").toDouble(), 78.5);
}

TEST_F(StudyServer, AResultIsStoredOnceEarnsItsRewardAndCountsForTheHomework)
{
    // Ask is a static member, so the lambda needs no capture, and each call asks the server anew.
    // Comparing two cards makes the checks independent of what student4 had before.
    auto Card = [] { return Item(Ask("student4", 2015, {{"userId", Student4}})); };
    const QJsonObject Before = Card();

    // The homework of 八年级(2)班 is not done yet.
    auto Lesson1Done = [] {
        const QJsonArray D = Items(Ask("student4", 1145, {{"assignment", 1}, {"lessonId", TextBook}, {"assignType", "L"}}),
                                   "assignDetails");
        return Find(D, "lessonid", Lesson1).value("finishcount").toInt();
    };
    EXPECT_EQ(Lesson1Done(), 0);

    // The content is an object here and becomes text in the last re-send below. The server has to
    // see both forms as one result.
    const QJsonObject Content{{"achiveType", "L"}, {"partcount", 1},
                              {"parts", QJsonArray{QJsonObject{{"result", QJsonObject{{"overall", 85}}}}}}};
    // The result id is 0 because the server gives it out. The re-sends below keep this 0, so they
    // can only be recognised by what they contain.
    const QJsonObject Result = Req(41, Student4, {{"uuid", ""}, {"achivementId", 0}, {"achiveType", "L"}, {"pointCaseType", 5},
                                                  {"objectId", Lesson1}, {"score", 85}, {"accuracy", 0}, {"fluent", 0},
                                                  {"integrity", 0}, {"content", Content}});
    TWireClient& C = As("student4");
    const QJsonObject First = C.Request(Result);
    ASSERT_EQ(Err(First), 0) << QJsonDocument(First).toJson().toStdString();
    const qint64 Id = First.value("achivementId").toInteger();
    // 4294967296 is 2 to the power of 32, so an id cut to 32 bits on the way could not be greater
    // than it.
    EXPECT_GT(Id, Q_INT64_C(4294967296)) << "result ids are 64-bit end to end";
    // The points of a reading match a tenth of the score rounded half up: 8.5 gives 9 here, and in
    // the table below 7.5 gives 8 and 5.95 gives 6.
    EXPECT_EQ(First.value("point").toInt(), 9);
    EXPECT_EQ(First.value("eMoneys").toInt(), 2);
    EXPECT_EQ(First.value("medalName").toString(), "金奖章");

    // The same text again (the client's retry), the same result written otherwise, and
    // the home module's re-send of its result file (content as text, the id it had then).
    ASSERT_TRUE(C.SendRaw(QJsonDocument(Result).toJson(QJsonDocument::Compact) + "$_"));
    // "$_" ends a message on the wire. SendRaw lets the test choose the text itself: this one
    // differs from the compact one only in white space, so comparing the bytes would not reveal
    // the repeat.
    ASSERT_TRUE(C.SendRaw(QJsonDocument(Result).toJson(QJsonDocument::Indented) + "$_"));
    QJsonObject Resent = Result;
    Resent.insert("content", QString::fromUtf8(QJsonDocument(Content).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(C.Send(Resent));
    for (int I = 0; I < 3; ++I)
    {
        // A re-send is answered as a success with the id and medal of the first reply, not as an
        // error, so a client whose first reply was lost still learns the id.
        const auto Reply = C.Next();
        ASSERT_TRUE(Reply.has_value());
        EXPECT_EQ(Err(*Reply), 0) << I;
        EXPECT_EQ(Reply->value("achivementId").toInteger(), Id) << I;
        EXPECT_EQ(Reply->value("medalName").toString(), "金奖章") << I;
    }
    const QJsonObject After = Card();
    // Four accepted requests give one reward: 9 points, 2 coins and one gold medal.
    EXPECT_EQ(After.value("totalPoint").toDouble(), Before.value("totalPoint").toDouble() + 9) << "counted once";
    EXPECT_EQ(After.value("totalMoney").toDouble(), Before.value("totalMoney").toDouble() + 2);
    EXPECT_EQ(After.value("goldMedalCount").toDouble(), Before.value("goldMedalCount").toDouble() + 1);
    // The total is read before the reward table below stores more results for this student, which
    // would raise it above 1.
    EXPECT_EQ(Ask("student4", 1061, {{"startTime", "2000-01-01 00:00:00"}, {"endTime", "2099-12-31 23:59:59"}})
                  .value("total")
                  .toInt(),
              1);
    EXPECT_EQ(Lesson1Done(), 1) << "the reading counts for the homework";
    const QJsonObject Best = Ask("student4", 1155, {{"userId", Student4}, {"assignmentId", LessonHomework}, {"lessonId", Lesson1}});
    EXPECT_EQ(Obj(Items(Best).first()).value("score").toDouble(), 85);

    // What a score earns: medals from 85, 75, 65; coins from 85 and 60; a sentence 1 point.
    const struct
    {
        // The rows sit on the edges: 60 earns a coin and 59.5 does not, though both round to 6
        // points. The sentence scored 98 and gets neither coin nor medal, so the score alone does
        // not decide.
        double Score;
        int PointCase;
        qint64 Object;
        int Point, Coins;
        const char* Medal;
    } Rewards[] = {{75, 7, Lesson1, 8, 1, "银奖章"}, {65, 5, Lesson2, 7, 1, "铜奖章"}, {60, 5, Lesson2, 6, 1, ""},
                   {59.5, 7, Lesson2, 6, 0, ""},   {98, 2, 120111101, 1, 0, ""}};
    for (const auto& R : Rewards)
    {
        // The rows differ from each other and from the reading of 85 above in score, kind or
        // object. An equal one would be taken for a re-send and earn nothing new to check. Content
        // may be null.
        const QJsonObject Reply = Ask("student4", 41, {{"achiveType", "L"}, {"pointCaseType", R.PointCase},
                                                       {"objectId", R.Object}, {"score", R.Score}, {"content", QJsonValue()}});
        EXPECT_EQ(Err(Reply), 0) << R.Score;
        EXPECT_EQ(Reply.value("point").toInt(), R.Point) << R.Score;
        EXPECT_EQ(Reply.value("eMoneys").toInt(), R.Coins) << R.Score;
        EXPECT_EQ(Reply.value("medalName").toString(), R.Medal) << R.Score;
    }

    // Word scores: all eight words of word unit 1 at 60 or more finish the word homework.
    auto WordHomeworkState = [] {
        // The state is asked for anew at each call, so one helper follows the homework from 0/8
        // through 7/8 to 8/8.
        return Obj(Items(Ask("student4", 1145, {{"assignment", 1}, {"lessonId", WordBook}, {"assignType", "W"}}), "assignDetails")
                       .first());
    };
    EXPECT_EQ(WordHomeworkState().value("finishwords").toString(), "0/8");
    qint64 FirstWordScore = 0;
    for (int Word = 1; Word <= 8; ++Word)
    {
        // Word 8 gets 59.5, half a point short of a pass, which keeps the homework open for the
        // checks that follow. The sum gives the ids 1301101 to 1301108.
        const QJsonObject Reply = Ask("student4", 75, {{"wordAchiveId", 0}, {"pointCaseType", 1}, {"wordsId", 1301100 + Word},
                                                       {"score", Word == 8 ? 59.5 : 70}, {"accuracy", 0}, {"fluent", 0},
                                                       {"integrity", 0}, {"content", "{\"result\":{\"overall\":70}}"}});
        ASSERT_EQ(Err(Reply), 0);
        // Only the first id is kept: once it is not 0, later replies leave it alone.
        FirstWordScore = FirstWordScore ? FirstWordScore : Reply.value("wordAchiveId").toInteger();
    }
    EXPECT_GT(FirstWordScore, Q_INT64_C(4294967296));
    EXPECT_EQ(WordHomeworkState().value("finishwords").toString(), "7/8");
    EXPECT_EQ(WordHomeworkState().value("finishcount").toInt(), 0);
    // The homework's unfinished list keeps only the word below 60.
    auto UnfinishedWords = [] {
        return Ids(Obj(Items(Ask("student4", 1145, {{"assignment", 1}, {"lessonId", WordBook}, {"assignType", "W"}}),
                             "assignWordss")
                           .first())
                       .value("unFinishWords")
                       .toArray(),
                   "wordsid");
    };
    EXPECT_EQ(UnfinishedWords(), (QList<qint64>{1301108}));
    // This is a second score for word 8. It differs from the 59.5, so it is a new score and not a
    // re-send, and the word passes on the better of the two.
    EXPECT_EQ(Err(Ask("student4", 75, {{"pointCaseType", 1}, {"wordsId", 1301108}, {"score", 61}, {"content", ""}})), 0);
    EXPECT_EQ(WordHomeworkState().value("finishwords").toString(), "8/8");
    EXPECT_EQ(WordHomeworkState().value("finishcount").toInt(), 1);
    EXPECT_TRUE(UnfinishedWords().isEmpty());
    // A word score sent again is the one stored.
    const QJsonObject Again = Ask("student4", 75, {{"pointCaseType", 1}, {"wordsId", 1301108}, {"content", ""}, {"score", 61}});
    EXPECT_EQ(Err(Again), 0);
    // completeCount counts words and not scores, so word 8 with its two different scores still
    // makes eight and not nine.
    EXPECT_EQ(Items(Ask("student4", 2127, {{"userId", Student4}, {"bookId", WordBook}})).first()["completeCount"].toInt(), 8);

    // Sharing: the own result with the own stored recording; again is the same.
    EXPECT_EQ(Err(Ask("student1", 1083, {{"achivementId", FirstResult}, {"uuid", "goodVoice/30001/share-demo.mp3"}})), 0);
    // Result and recording both belong to student1. The second request is answered with 0 and not
    // as an error, unlike goods that are added twice.
    EXPECT_EQ(Err(Ask("student1", 1083, {{"uuid", "goodVoice/30001/share-demo.mp3"}, {"achivementId", FirstResult}})), 0);
}

TEST_F(StudyServer, ResultsWithBadValuesOrObjectsOfTheWrongKindAreRefused)
{
    // 300 * 1024 characters of one byte each make 307200 bytes, above the limit of 256 * 1024 =
    // 262144.
    const QString Big(300 * 1024, QChar('a'));
    const struct
    {
        // Kind and object are judged together: L with 5 needs a lesson, L with 2 a sentence, W
        // with 3 a word unit. An unknown id gives 400 here, while the requests that only read
        // answer 404. 403 is for an object that exists but is closed to the student, as 140211, a
        // lesson of the science readers.
        const char* Why;
        int Code;
        QJsonObject Keys;
        int Error;
    } Cases[] = {
        {"an unknown kind", 41, {{"achiveType", "X"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", 80}}, 400},
        {"an unknown point case", 41, {{"achiveType", "L"}, {"pointCaseType", 4}, {"objectId", Lesson1}, {"score", 80}}, 400},
        {"a score above 100", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", 100.5}}, 400},
        {"a score below 0", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", -1}}, 400},
        {"a score that is no number", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", "abc"}}, 400},
        {"no score", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}}, 400},
        {"an accuracy above 100", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", 80}, {"accuracy", 101}}, 400},
        {"a word result on a lesson", 41, {{"achiveType", "W"}, {"pointCaseType", 3}, {"objectId", Lesson1}, {"score", 80}}, 400},
        {"a reading of a unit", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Unit1}, {"score", 80}}, 400},
        {"a reading of a word unit", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", 13011}, {"score", 80}}, 400},
        {"a sentence result on a lesson", 41, {{"achiveType", "L"}, {"pointCaseType", 2}, {"objectId", Lesson1}, {"score", 80}}, 400},
        {"a word result of a kind not words", 41, {{"achiveType", "W"}, {"pointCaseType", 5}, {"objectId", WordUnit1}, {"score", 80}}, 400},
        {"an unknown material", 41, {{"achiveType", "S"}, {"pointCaseType", 5}, {"objectId", 999}, {"score", 80}}, 400},
        {"a material of another class", 41, {{"achiveType", "S"}, {"pointCaseType", 5}, {"objectId", 801}, {"score", 80}}, 403},
        {"a book neither held nor given", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", 140211}, {"score", 80}}, 403},
        {"content over 256 KB", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", 80}, {"content", Big}}, 400},
        {"another user's recording", 41, {{"achiveType", "L"}, {"pointCaseType", 5}, {"objectId", Lesson1}, {"score", 80}, {"uuid", "goodVoice/30001/a.mp3"}}, 400},
        {"a word score of another kind", 75, {{"pointCaseType", 2}, {"wordsId", 1301101}, {"score", 70}}, 400},
        {"an unknown word", 75, {{"pointCaseType", 1}, {"wordsId", 999}, {"score", 70}}, 400},
        {"a word score above 100", 75, {{"pointCaseType", 1}, {"wordsId", 1301101}, {"score", 101}}, 400},
    };
    // student6 is of 八年级(3)班: the lesson books are its own, the materials are not.
    for (const auto& Case : Cases)
    {
        // Ask sends student6's own uid, so no row is refused for posing as another user. What
        // remains is the values and the objects.
        const QJsonObject Reply = Ask("student6", Case.Code, Case.Keys);
        EXPECT_EQ(Err(Reply), Case.Error) << Case.Why << ": " << Reply.value("errorText").toString().toStdString();
    }
    // A refusal that came only after storing would show up here. The check needs a student without
    // any results, so no seed or test may give student6 one.
    EXPECT_EQ(Ask("student6", 1061, {{"startTime", "2000-01-01 00:00:00"}, {"endTime", "2099-12-31 23:59:59"}}).value("total").toInt(), 0)
        << "nothing was stored";
}
}
