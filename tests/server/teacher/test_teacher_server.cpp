// The teacher's class list (2019 → 2020) and class members (1055 → 1056) through the real
// vocendo-server with the demo school: order, keys and paging as the teacher module reads
// them, every refusal, the seed's class details and a kept data folder.

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// First and last uid of ClassThree's members. They run without a gap from 30005 to 30028, which
// makes 24.
constexpr qint64 Student5 = 30005, Student28 = 30028;
// An extra group of teacher1 beyond 32 bits.
constexpr qint64 BigGroup = 7000000003;

// Adds a default only for a key the caller left out, so a test can ask for page 2 by passing the
// page keys and nothing else.
QJsonObject Classes(TWireClient& C, qint64 Uid, QJsonObject Keys = {})
{
    // The first pair spells out its type because the braced ones after it cannot be deduced on
    // their own.
    for (const auto& [Key, Value] : {std::pair<const char*, QJsonValue>{"queryType", "list"}, {"pageNum", 1},
                                     {"pageSize", 9999}, {"teacherId", Uid}})
        if (!Keys.contains(QLatin1String(Key)))
            Keys.insert(QLatin1String(Key), Value);
    return C.Request(Req(2019, Uid, Keys));
}

// teacherId and classesId from Keys win over the parameters, but listName and the two page keys
// are set last and replace whatever Keys held for them.
QJsonObject Members(TWireClient& C, qint64 Uid, qint64 ClassId, int PageNum = 1, int PageSize = 9999,
                    QJsonObject Keys = {})
{
    Keys.insert("listName", "CIncS");
    if (!Keys.contains("teacherId"))
        Keys.insert("teacherId", Uid);
    if (!Keys.contains("classesId"))
        Keys.insert("classesId", ClassId);
    Keys.insert("pageNum", PageNum);
    Keys.insert("pageSize", PageSize);
    return C.Request(Req(1055, Uid, Keys));
}

// Keeps the order of the reply, so comparing with a list checks the sorting as well as the
// content.
QStringList Names(const QJsonObject& Reply)
{
    QStringList Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << V.toObject().value("className").toString();
    return Out;
}

// toInteger keeps all 64 bits, which the group with the big id needs; toInt would not hold it.
QList<qint64> Ids(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << V.toObject().value(QLatin1String(Key)).toInteger();
    return Out;
}

// Each test has a server process of its own and starts it itself, since some need extra arguments
// or a chosen data folder. Start has to come before the first As, which connects to the running
// server's port. The clients are declared after the server and are therefore destroyed before it.
class TeacherServer : public ::testing::Test
{
protected:
    void Start(const QStringList& Extra = {}, const QString& Data = {})
    {
        ASSERT_TRUE(Server.Start(Extra, Data)) << Server.Error().toStdString();
    }
    TWireClient& As(const QString& Login)
    {
        // operator[] makes an empty entry for a login not seen before. The client is then
        // connected and logged in once, and later calls for the same login reuse its session.
        auto& C = Clients[Login];
        if (!C)
        {
            C = std::make_unique<TWireClient>();
            EXPECT_TRUE(C->Connect(Server.Port()));
            const bool Teacher = Login.startsWith("teacher");
            // The login's prefix decides both the password and the role, 2 for a teacher and 1 for
            // a student. EXPECT is used because ASSERT cannot return from a function with a
            // result.
            EXPECT_EQ(Err(C->Login(Login, Teacher ? "teach123" : "study123", Teacher ? 2 : 1)), 0) << Login.toStdString();
        }
        return *C;
    }

    TServerProcess Server;
    std::map<QString, std::unique_ptr<TWireClient>> Clients;
};

TEST_F(TeacherServer, TheClassListGivesTheTeachersClassesThenGroupsWithTheirDetails)
{
    Start();
    const QJsonObject Reply = Classes(As("teacher1"), Teacher1);
    ASSERT_EQ(Err(Reply), 0);
    // The reply's code is the request's plus one: 2019 is answered by 2020.
    EXPECT_EQ(Reply.value("apiCode").toInt(), 2020);
    // Its own class, the class it teaches English, then its study group.
    EXPECT_EQ(Names(Reply), (QStringList{"八年级(2)班", "八年级(3)班", "英语角"}));
    const QJsonObject First = Item(Reply);
    EXPECT_EQ(First.value("classesId").toInteger(), ClassTwo);
    EXPECT_EQ(First.value("classType").toInt(), 1);
    EXPECT_EQ(First.value("classLevel").toInt(), 8);
    EXPECT_EQ(First.value("classOrder").toInt(), 1);
    EXPECT_EQ(First.value("schoolYear").toInt(), 2026);
    EXPECT_EQ(First.value("schoolId").toInteger(), 1001);
    EXPECT_EQ(First.value("areaId").toInteger(), 110105);
    // Line breaks are kept as the client sends them: the four characters \r\n.
    EXPECT_TRUE(First.value("description").toString().contains("\\r\\n")) << First.value("description").toString().toStdString();
    // The third entry is the study group, type 2, where a school class has type 1.
    EXPECT_EQ(Reply.value("items").toArray().at(2).toObject().value("classType").toInt(), 2);

    // ClassThree also stands in teacher1's list, so one class can be listed for two teachers.
    EXPECT_EQ(Names(Classes(As("teacher2"), Teacher2)), QStringList{"八年级(3)班"});
    EXPECT_EQ(Names(Classes(As("teacher3"), Teacher3)), QStringList{"七年级(1)班"});
}

TEST_F(TeacherServer, MembersComeInAStableOrderAndInPages)
{
    Start();
    TWireClient& T = As("teacher1");
    const QJsonObject All = Members(T, Teacher1, ClassThree);
    ASSERT_EQ(Err(All), 0);
    EXPECT_EQ(All.value("apiCode").toInt(), 1056);
    // The order of this unpaged list is what the pages further down are compared with.
    const QList<qint64> Uids = Ids(All, "studentId");
    ASSERT_EQ(Uids.size(), 24);
    EXPECT_EQ(Uids.first(), Student5);
    EXPECT_EQ(Uids.last(), Student28);
    EXPECT_TRUE(std::is_sorted(Uids.begin(), Uids.end()));
    EXPECT_EQ(All.value("classesId").toInteger(), ClassThree);
    EXPECT_EQ(All.value("total").toInt(), 24);
    // student6 is the class's representative; a member row has every key the client reads.
    const QJsonObject Six = All.value("items").toArray().at(1).toObject();
    // Members are sorted by uid from 30005, so index 1 is student6.
    EXPECT_EQ(Six.value("studentId").toInteger(), Student6);
    EXPECT_EQ(Six.value("recognizeCode").toString(), "student6");
    EXPECT_EQ(Six.value("truename").toString(), "孙雨桐");
    EXPECT_EQ(Six.value("code").toString(), "") << "no school number: no account name in its place";
    EXPECT_EQ(Six.value("isDelegate").toInt(), 1);
    EXPECT_EQ(Item(All).value("isDelegate").toInt(), 0);

    // Pages of 10: 10, 10, 4, then none; together the whole list in the same order.
    QList<qint64> Paged;
    for (int Page = 1; Page <= 4; ++Page)
    {
        const QJsonObject R = Members(T, Teacher1, ClassThree, Page, 10);
        ASSERT_EQ(Err(R), 0);
        // The 24 members split into 10, 10 and 4. Page 4 lies past the end and is an empty list,
        // not an error.
        EXPECT_EQ(R.value("items").toArray().size(), Page < 3 ? 10 : Page == 3 ? 4 : 0) << Page;
        Paged += Ids(R, "studentId");
    }
    // Equality with the full list shows that no member is skipped or repeated where two pages
    // meet.
    EXPECT_EQ(Paged, Uids);

    // The study group's members; the school's student number where it has one.
    EXPECT_EQ(Ids(Members(T, Teacher1, EnglishCorner), "studentId"), (QList<qint64>{Student2, Student7, Student12}));
    const QJsonObject Two = Members(T, Teacher1, ClassTwo);
    // Index 3 is the fourth member of ClassTwo, student4, whose code is a school number, unlike
    // student6's empty one.
    EXPECT_EQ(Two.value("items").toArray().at(3).toObject().value("code").toString(), "5001") << "student4's number";
}

// Runs one table over both requests. A refusal has to keep the reply's usual code, carry the
// expected error and a text, and give no items, so that nothing of the list leaks with the error.
TEST_F(TeacherServer, EveryRefusal)
{
    Start();
    auto List = [](QJsonValue TeacherId, const char* Type = "list") {
        QJsonObject K{{"queryType", Type}, {"pageNum", 1}, {"pageSize", 9999}};
        // A null id leaves the key out of the request altogether, which is how the case without a
        // teacher id is made.
        if (!TeacherId.isNull())
            K.insert("teacherId", TeacherId);
        return K;
    };
    auto Of = [](qint64 TeacherId, qint64 ClassId, const char* ListName = "CIncS") {
        return QJsonObject{{"listName", ListName}, {"teacherId", TeacherId}, {"classesId", ClassId},
                           {"pageNum", 1}, {"pageSize", 9999}};
    };
    struct TCase
    {
        const char* Why;
        const char* Login;
        qint64 Uid;
        int Code;
        QJsonObject Keys;
        int ErrorCode;
    };
    // Uid is the caller's own in each case, while the ids inside Keys are what it claims. Naming
    // no class (0) gives 400, an unknown one 404, and one that exists but is not the caller's 403.
    const TCase Cases[] = {
        {"the list of another teacher", "teacher1", Teacher1, 2019, List(Teacher2), 403},
        {"the list without a teacher id", "teacher1", Teacher1, 2019, List(QJsonValue()), 403},
        {"a student asks for a class list", "student1", Student1, 2019, List(Student1), 403},
        {"a query type it does not know", "teacher1", Teacher1, 2019, List(Teacher1, "single"), 400},
        {"another teacher's class", "teacher2", Teacher2, 1055, Of(Teacher2, ClassTwo), 403},
        {"another school's class", "teacher1", Teacher1, 1055, Of(Teacher1, OtherSchoolClass), 403},
        {"its own class in another teacher's name", "teacher1", Teacher1, 1055, Of(Teacher2, ClassTwo), 403},
        {"no class named", "teacher1", Teacher1, 1055, Of(Teacher1, 0), 400},
        {"no such class", "teacher1", Teacher1, 1055, Of(Teacher1, 99999), 404},
        {"a list it does not know", "teacher1", Teacher1, 1055, Of(Teacher1, ClassTwo, "all"), 400},
        {"a student asks for its class's members", "student1", Student1, 1055, Of(Student1, ClassTwo), 403},
    };
    for (const TCase& Case : Cases)
    {
        const QJsonObject Reply = As(Case.Login).Request(Req(Case.Code, Case.Uid, Case.Keys));
        EXPECT_EQ(Reply.value("apiCode").toInt(), Case.Code + 1) << Case.Why;
        EXPECT_EQ(Err(Reply), Case.ErrorCode) << Case.Why;
        EXPECT_FALSE(Reply.value("errorText").toString().isEmpty()) << Case.Why;
        EXPECT_FALSE(Reply.contains("items")) << Case.Why;
    }
    // A teacher who has not logged in: no session, whatever "uid" the request claims.
    TWireClient Fresh;
    ASSERT_TRUE(Fresh.Connect(Server.Port()));
    // The teacher id matches the uid in both requests, so it is the missing session alone that
    // gives 401.
    EXPECT_EQ(Err(Fresh.Request(Req(2019, Teacher3, List(Teacher3)))), 401);
    EXPECT_EQ(Err(Fresh.Request(Req(1055, Teacher3, Of(Teacher3, OtherSchoolClass)))), 401);
}

TEST_F(TeacherServer, OpenGroupsOnlyByOrderAndSixtyFourBitIds)
{
    // An extra seed: a dissolved group, a group ordered before 英语角, one with a big id.
    QTemporaryDir Temp;
    // The extra seed has two files for the same groups, matched by id: the rows with their members
    // under account, and the order under teacher.
    const QString Extra = Temp.filePath("extra");
    ASSERT_TRUE(QDir().mkpath(Extra + "/account"));
    ASSERT_TRUE(QDir().mkpath(Extra + "/teacher"));
    QFile Rows(Extra + "/account/groups.json");
    ASSERT_TRUE(Rows.open(QIODevice::WriteOnly));
    // The first group has status 0 and must not be listed, though it has a teacher and a member.
    // The big id is written as a string, the other two as numbers.
    Rows.write(R"({"classes": [
        {"id": 2901, "schoolId": 1001, "name": "已解散的小组", "classType": 2, "status": 0, "teacherUid": 20001,
         "classLevel": 8, "members": [30003]},
        {"id": 2902, "schoolId": 1001, "name": "朗读小组", "classType": 2, "teacherUid": 20001, "classLevel": 8,
         "members": [30004]},
        {"id": "7000000003", "schoolId": 1001, "name": "大编号小组", "classType": 2, "teacherUid": 20001,
         "classLevel": 8, "members": [30005]}]})");
    // Closing flushes the rows to disk; the server reads them when it starts, so both files have
    // to be closed before Start.
    Rows.close();
    QFile Details(Extra + "/teacher/groups.json");
    ASSERT_TRUE(Details.open(QIODevice::WriteOnly));
    Details.write(R"({"classes": [{"id": 2902, "classOrder": 0}, {"id": "7000000003", "classOrder": 5}]})");
    Details.close();
    Start({"--seed-extra", Extra});

    TWireClient& T = As("teacher1");
    const QJsonObject Reply = Classes(T, Teacher1);
    // The classes come first whatever the groups' order is. Among the groups, order 0 goes ahead
    // of 英语角 and order 5 behind it, and the dissolved group is missing.
    EXPECT_EQ(Names(Reply), (QStringList{"八年级(2)班", "八年级(3)班", "朗读小组", "英语角", "大编号小组"}));
    EXPECT_EQ(Ids(Reply, "classesId").last(), BigGroup);
    EXPECT_EQ(Ids(Members(T, Teacher1, BigGroup), "studentId"), QList<qint64>{Student5});
    // 7000000003 less 4294967296 is 2705032707, which no class has. An id cut to 32 bits on the
    // way would be looked up under that number.
    EXPECT_EQ(Err(Members(T, Teacher1, BigGroup & 0xffffffff)), 404) << "the id cut to 32 bits";
    // A page of the list: the second and third.
    EXPECT_EQ(Names(Classes(T, Teacher1, {{"pageNum", 2}, {"pageSize", 2}})), (QStringList{"朗读小组", "英语角"}));
}

TEST_F(TeacherServer, AKeptDataFolderKeepsWhatATeacherSaved)
{
    QTemporaryDir Temp;
    const QString Data = Temp.filePath("data");
    Start({}, Data);
    // The server is stopped before its database is edited, so the change is made to a folder at
    // rest and is met at the next start.
    Server.Stop();
    // A teacher emptied a description and moved a class (the class page saves them).
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "kept");
        Db.setDatabaseName(Data + "/vocendo.db");
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        // Row 2001 is 八年级(2)班, first in the list until now. The block around the query closes the
        // connection's objects before removeDatabase below.
        ASSERT_TRUE(Q.exec("UPDATE classes SET description = '', class_order = 9 WHERE id = 2001"));
    }
    QSqlDatabase::removeDatabase("kept");

    // A second process on the same folder. It needs a client of its own, because As connects to
    // the port of the fixture's Server.
    TServerProcess Again;
    ASSERT_TRUE(Again.Start({}, Data)) << Again.Error().toStdString();
    TWireClient T;
    ASSERT_TRUE(T.Connect(Again.Port()));
    ASSERT_EQ(Err(T.Login("teacher1", "teach123", 2)), 0);
    const QJsonObject Reply = Classes(T, Teacher1);
    // With order 9 the class falls behind 八年级(3)班 but stays ahead of the group, since classes are
    // listed before groups.
    EXPECT_EQ(Names(Reply), (QStringList{"八年级(3)班", "八年级(2)班", "英语角"}));
    // The description stays empty: starting again on a kept folder must not fill it from the seed,
    // even though an empty text could look like a missing one.
    EXPECT_EQ(Reply.value("items").toArray().at(1).toObject().value("description").toString(), "");
}
}
