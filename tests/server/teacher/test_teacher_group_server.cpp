// The class page's, group page's and representative page's requests through the real
// vocendo-server with the demo school: score curves of a class and of a student (1059),
// a class's ranking (1065 with a class), saving a class or group (19), a group with
// students (1751), the join requests (1117) and 1015's three forms, a teacher's reset
// of a student's password (1077 "reset"); each with its refusals for another teacher's
// class or student, and the re-send guard on a write.

#include "Clock.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QDate>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace ServerTestKit;

// teacher1 may ask about this student and reset its password while teacher3 may not; the curve
// test and the reset test both rest on that.
constexpr qint64 Student5 = 30005;

// Counts days backwards from the test clock's today and picks one edge of that day: Day(365,
// false) is midnight 365 days ago, Day(0, true) is the last second of today. Two such texts
// therefore enclose whole days.
QString Day(int DaysBack, bool End)
{
    return TClock::Today().addDays(-DaysBack).toString("yyyy-MM-dd") + (End ? " 23:59:59" : " 00:00:00");
}

// A reply without an "items" array yields an empty array, not a failure.
QJsonArray Items(const QJsonObject& Reply)
{
    return Reply.value("items").toArray();
}

// googletest builds a new fixture object for every test, so each test has its own server process
// and its own logged-in clients. Within one test the steps share both, and later steps build on
// what earlier ones changed.
class TeacherGroupServer : public ::testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(Server.Start({})) << Server.Error().toStdString(); }
    // Gives the connection of a login, connecting and logging in at its first use and handing out
    // the same client afterwards. Password therefore matters only in the first call for a login.
    // The client stays cached even when the server has closed it, so a test that needs a second
    // session must make its own TWireClient.
    TWireClient& As(const QString& Login, const QString& Password = {})
    {
        // The reference is to the map's slot: a login not met before gets a null pointer here,
        // which the next lines fill in place.
        auto& C = Clients[Login];
        if (!C)
        {
            C = std::make_unique<TWireClient>();
            EXPECT_TRUE(C->Connect(Server.Port()));
            // The role comes from the login's spelling: a name starting with "teacher" logs in
            // with role 2 and the default teach123, any other name with role 1 and study123.
            const bool Teacher = Login.startsWith("teacher");
            const QString Pwd = !Password.isEmpty() ? Password : Teacher ? "teach123" : "study123";
            // These checks are EXPECT and not ASSERT because googletest's fatal assertions need a
            // function returning void, and this one returns a reference.
            EXPECT_EQ(Err(C->Login(Login, Pwd, Teacher ? 2 : 1)), 0) << Login.toStdString();
        }
        return *C;
    }
    // Asks 1059 for a year up to the end of today unless the caller names its own period. Keys is
    // a copy, so filling in the period leaves the caller's object and the refusal table as they
    // were.
    QJsonObject Curve(const QString& Login, qint64 Uid, QJsonObject Keys)
    {
        // The two ends are filled in separately: a case that sends only a bad startTime keeps it
        // and still gets a valid endTime.
        if (!Keys.contains("startTime"))
            Keys.insert("startTime", Day(365, false));
        if (!Keys.contains("endTime"))
            Keys.insert("endTime", Day(0, true));
        return As(Login).Request(Req(1059, Uid, Keys));
    }
    // Asks as teacher1 whatever the class is, with a page size large enough to bring the demo
    // school's members in one page.
    QJsonArray Members(qint64 ClassId)
    {
        return Items(As("teacher1").Request(Req(1055, Teacher1, {{"listName", "CIncS"}, {"teacherId", Teacher1},
                                                                 {"classesId", ClassId}, {"pageNum", 1}, {"pageSize", 9999}})));
    }
    // Keeps the order of the reply, so comparing with a list checks the order of the members as
    // well as who they are.
    QList<qint64> MemberIds(qint64 ClassId)
    {
        QList<qint64> Out;
        for (const QJsonValue& V : Members(ClassId))
            Out << V.toObject().value("studentId").toInteger();
        return Out;
    }
    QJsonArray Classes(const QString& Login, qint64 Uid)
    {
        return Items(As(Login).Request(Req(2019, Uid, {{"teacherId", Uid}, {"pageSize", 9999}, {"pageNum", 1}, {"queryType", "list"}})));
    }
    // An id that is not in the list gives an empty object, which is how the dissolving test sees
    // that a group has gone.
    QJsonObject ClassOf(const QJsonArray& Classes, qint64 Id)
    {
        for (const QJsonValue& V : Classes)
            if (V.toObject().value("classesId").toInteger() == Id)
                return V.toObject();
        return {};
    }
    // Sends one 19 for both making and changing: classesId 0 makes a new group, another id changes
    // that one. The caller's own id always goes in as teacherId, overwriting one in Keys.
    QJsonObject Save(const QString& Login, qint64 Uid, QJsonObject Keys)
    {
        Keys.insert("teacherId", Uid);
        Keys.insert("source", 0);
        // Status 1 is the ordinary save; a caller that wants to dissolve passes 0, and that value
        // must survive.
        if (!Keys.contains("status"))
            Keys.insert("status", 1);
        return As(Login).Request(Req(19, Uid, Keys));
    }
    // Sends 1015 with the method's name passed through unchecked, so an unknown one can be tried
    // too. The students go as objects keyed "id", unlike 1751, which takes them as "studentId".
    QJsonObject Change(const QString& Login, qint64 Uid, const char* Method, qint64 ClassId, const QList<qint64>& Ids)
    {
        QJsonArray Students;
        for (const qint64 Id : Ids)
            Students.append(QJsonObject{{"id", Id}});
        return As(Login).Request(Req(1015, Uid, {{"methodName", Method}, {"classesId", ClassId}, {"students", Students}}));
    }

    // Declared before Clients, since members are destroyed in reverse order: the connections are
    // dropped first and the server after them.
    TServerProcess Server;
    std::map<QString, std::unique_ptr<TWireClient>> Clients;
};
}

TEST_F(TeacherGroupServer, ScoreCurvesOfAClassAndOfAStudentMonthByMonth)
{
    const QJsonObject Class = Curve("teacher1", Teacher1, {{"queryTarget", "classes"}, {"classesId", ClassThree}});
    ASSERT_EQ(Err(Class), 0) << Class.value("errorText").toString().toStdString();
    const QJsonArray Months = Items(Class);
    // A span of 365 days touches 12 or 13 calendar months, so the bound leaves room for a month at
    // the edge without results.
    ASSERT_GE(Months.size(), 11) << "a year of seeded results";
    int Previous = 0;
    for (const QJsonValue& V : Months)
    {
        const QJsonObject M = V.toObject();
        // Year and month become one rising number: December 2024 is 202412 and January 2025 is
        // 202501. Comparing months alone would fail at the turn of the year, and a strict
        // comparison also catches a month sent twice.
        const int Key = M.value("myYear").toInt() * 100 + M.value("myMonth").toInt();
        EXPECT_GT(Key, Previous) << "months ascending, each once";
        Previous = Key;
        // Not strict, because a month with a single result has its best equal to its mean.
        EXPECT_GE(M.value("maxScore").toDouble(), M.value("avgScore").toDouble());
        EXPECT_GT(M.value("avgScore").toDouble(), 0);
    }
    // A period without results: no month.
    EXPECT_TRUE(Items(Curve("teacher1", Teacher1, {{"queryTarget", "classes"}, {"classesId", ClassThree},
                                                   {"startTime", "2001-01-01 00:00:00"}, {"endTime", "2001-12-31 23:59:59"}}))
                    .isEmpty());
    // One student: by its teacher, and by itself.
    const QJsonObject ByTeacher = Curve("teacher1", Teacher1, {{"queryTarget", "student"}, {"studentId", Student5}});
    // Must hold before the replies are compared below: two refused requests would both give empty
    // arrays and count as equal.
    ASSERT_EQ(Err(ByTeacher), 0);
    EXPECT_GE(Items(ByTeacher).size(), 11);
    EXPECT_EQ(Items(Curve("student5", Student5, {{"queryTarget", "student"}, {"studentId", Student5}})), Items(ByTeacher));

    // One row per refusal, each sent under the login's own uid so that the target alone is at
    // fault. A class or student out of the caller's reach gives 403, and so does leaving the class
    // out; an unknown target or an unreadable day gives 400.
    const struct
    {
        const char* Why;
        const char* Login;
        qint64 Uid;
        QJsonObject Keys;
        int Error;
    } Refusals[] = {
        {"another school's teacher, a class", "teacher3", Teacher3, {{"queryTarget", "classes"}, {"classesId", ClassThree}}, 403},
        {"a class the teacher does not teach", "teacher2", Teacher2, {{"queryTarget", "classes"}, {"classesId", ClassTwo}}, 403},
        {"a student the teacher does not teach", "teacher3", Teacher3, {{"queryTarget", "student"}, {"studentId", Student5}}, 403},
        {"a classmate's months", "student5", Student5, {{"queryTarget", "student"}, {"studentId", Student6}}, 403},
        {"a student asks for a class", "student5", Student5, {{"queryTarget", "classes"}, {"classesId", ClassThree}}, 403},
        {"no class named", "teacher1", Teacher1, {{"queryTarget", "classes"}}, 403},
        {"an unknown target", "teacher1", Teacher1, {{"queryTarget", "school"}}, 400},
        {"a day that is none", "teacher1", Teacher1, {{"queryTarget", "student"}, {"studentId", Student5}, {"startTime", "soon"}}, 400},
    };
    // Curve adds the period where a row has none, and rows with the same login share one
    // connection.
    for (const auto& R : Refusals)
        EXPECT_EQ(Err(Curve(R.Login, R.Uid, R.Keys)), R.Error) << R.Why;
}

TEST_F(TeacherGroupServer, AClassRankingByAverageWithTheCardsLevels)
{
    // The classesId in the request makes this the ranking of one class, and the reply repeats it.
    const QJsonObject R = As("teacher1").Request(Req(1065, Teacher1, {{"classesId", ClassThree}, {"userId", Teacher1},
                                                                      {"listType", 1}, {"pageNum", 1}, {"pageSize", 9999}}));
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_EQ(R.value("classesId").toInteger(), ClassThree);
    const QJsonArray Rows = Items(R);
    // Fatal, because the loops below would pass on an empty list without comparing anything.
    ASSERT_EQ(Rows.size(), 24) << "every member";
    // Starts at 1 to compare each row with the one before it; equal averages may stand in either
    // order.
    for (int I = 1; I < Rows.size(); ++I)
        EXPECT_GE(Rows.at(I - 1).toObject().value("avgScore").toDouble(), Rows.at(I).toObject().value("avgScore").toDouble());
    // student5's card: the honour level of 540 points.
    for (const QJsonValue& V : Rows)
        if (V.toObject().value("uid").toInteger() == Student5)
        {
            EXPECT_EQ(V.toObject().value("userLevel").toString(), QStringLiteral("lv1"));
            EXPECT_EQ(V.toObject().value("levelName").toString(), QStringLiteral("口语列兵"));
        }
    EXPECT_EQ(Err(As("teacher3").Request(Req(1065, Teacher3, {{"classesId", ClassThree}, {"listType", 1}}))), 403);
}

TEST_F(TeacherGroupServer, ClassesAndGroupsAreSavedMadeAndDissolved)
{
    // A class: its name and description; what else was sent is not taken.
    const QJsonObject Saved = Save("teacher1", Teacher1, {{"classesId", ClassThree}, {"className", " 八年级(3)班 "},
                                                          {"classType", 2}, {"description", "第一行\\r\\n第二行"},
                                                          {"classOrder", 99}, {"schoolId", 1002}});
    // The request also carried classType 2, classOrder 99 and schoolId 1002. The checks below
    // expect the stored 1, 2 and 1001 to remain, and the name to come back without the spaces
    // around it.
    ASSERT_EQ(Err(Saved), 0) << Saved.value("errorText").toString().toStdString();
    const QJsonObject Three = ClassOf(Classes("teacher1", Teacher1), ClassThree);
    // The doubled backslashes put the four characters \r\n into the text as written, not a line
    // break, and they must come back the same way.
    EXPECT_EQ(Three.value("description").toString(), QStringLiteral("第一行\\r\\n第二行"));
    EXPECT_EQ(Three.value("className").toString(), QStringLiteral("八年级(3)班"));
    EXPECT_EQ(Three.value("classType").toInt(), 1);
    EXPECT_EQ(Three.value("classOrder").toInt(), 2);
    EXPECT_EQ(Three.value("schoolId").toInteger(), 1001);
    EXPECT_EQ(Err(Save("teacher3", Teacher3, {{"classesId", ClassThree}, {"className", "x"}})), 403) << "not its class";

    // A new empty group: an id beyond 32 bits; a name already used is refused.
    const QJsonObject Create{{"classesId", 0}, {"classType", 2}, {"className", "Readers"}, {"description", "读书"}};
    // Create is kept unchanged because the same keys are sent again below to look like a re-send.
    const QJsonObject Made = Save("teacher1", Teacher1, Create);
    ASSERT_EQ(Err(Made), 0);
    const qint64 Group = Made.value("classesId").toInteger();
    // 1 << 32 is 4294967296, so this id does not fit a 32-bit integer; it has to be read with
    // toInteger and kept in a qint64, as toInt would lose it.
    EXPECT_GT(Group, qint64(1) << 32);
    // The name is in use by now, yet the answer is the group's id and not 1901: a repeated request
    // is recognised before its name is checked again.
    EXPECT_EQ(Save("teacher1", Teacher1, Create).value("classesId").toInteger(), Group) << "a re-send: the first reply";
    int Readers = 0;
    for (const QJsonValue& V : Classes("teacher1", Teacher1))
        Readers += V.toObject().value("className").toString() == QLatin1String("Readers");
    // The reply above could repeat the id and still have stored a second group, so the list itself
    // is counted.
    EXPECT_EQ(Readers, 1) << "made once";
    QJsonObject Again = Create;
    // One changed text makes this a new request instead of a re-send, so it reaches the name
    // check.
    Again.insert("description", "another text");
    EXPECT_EQ(Err(Save("teacher1", Teacher1, Again)), 1901) << "the same name";
    // A teacher's classes and groups share one set of names: 八年级(2)班 belongs to ClassTwo, and a
    // group may not take it.
    QJsonObject LikeClass = Create;
    LikeClass.insert("className", "八年级(2)班");
    EXPECT_EQ(Err(Save("teacher1", Teacher1, LikeClass)), 1901) << "a class's name";
    // Another teacher may use the name.
    EXPECT_EQ(Err(Save("teacher2", Teacher2, Create)), 0);

    // A change keeping the group's own name passes; another's name does not.
    EXPECT_EQ(Err(Save("teacher1", Teacher1, {{"classesId", Group}, {"classType", 2}, {"className", "Readers"}, {"description", "新"}})), 0);
    // 英语角 is the name of EnglishCorner, which must still exist here; that is one reason the
    // dissolving comes last.
    EXPECT_EQ(Err(Save("teacher1", Teacher1, {{"classesId", Group}, {"classType", 2}, {"className", "英语角"}})), 1901);
    // A name of one space counts as no name, which is a malformed request and not a clash.
    EXPECT_EQ(Err(Save("teacher1", Teacher1, {{"classesId", Group}, {"classType", 2}, {"className", " "}})), 400);

    // Dissolving: a class cannot be; a group leaves the list and loses its members.
    EXPECT_EQ(Err(Save("teacher1", Teacher1, {{"classesId", ClassTwo}, {"className", "八年级(2)班"}, {"status", 0}})), 1902);
    // Shows that the group has members now, without which the empty list after dissolving would
    // prove nothing.
    ASSERT_FALSE(MemberIds(EnglishCorner).isEmpty());
    ASSERT_EQ(Err(Save("teacher1", Teacher1, {{"classesId", EnglishCorner}, {"classType", 2}, {"className", "英语角"},
                                              {"description", "学期结束"}, {"status", 0}})),
              0);
    // The group is missing from its teacher's list altogether, not shown with another status.
    EXPECT_TRUE(ClassOf(Classes("teacher1", Teacher1), EnglishCorner).isEmpty());
    EXPECT_TRUE(MemberIds(EnglishCorner).isEmpty());
    EXPECT_TRUE(Items(As("teacher1").Request(Req(1117, Teacher1, {{"teacherId", Teacher1}, {"pageNum", 1}, {"pageSize", 9999}})))
                    .isEmpty())
        << "its requests go with it";
}

TEST_F(TeacherGroupServer, AGroupWithStudentsOfTheTeachersClassesOnly)
{
    // Puts the same id in as caller and as teacherId, so the refusals that go through it concern
    // the students or the name.
    auto Create = [this](const QString& Login, qint64 Uid, const char* Name, const QList<qint64>& Ids) {
        QJsonArray Students;
        for (const qint64 Id : Ids)
            Students.append(QJsonObject{{"studentId", Id}});
        return As(Login).Request(Req(1751, Uid, {{"teacherId", Uid}, {"className", Name}, {"description", ""},
                                                 {"studentIds", Students}}));
    };
    const QJsonObject Made = Create("teacher1", Teacher1, "Reading Club", {Student1, Student7});
    ASSERT_EQ(Err(Made), 0) << Made.value("errorText").toString().toStdString();
    // The new group has exactly the students sent, in the same order.
    EXPECT_EQ(MemberIds(Made.value("classesId").toInteger()), (QList<qint64>{Student1, Student7}));
    // Student29 is out of teacher1's reach and Student1 out of teacher2's; both cases get 1751, so
    // this error does not tell a foreign school from a foreign class.
    EXPECT_EQ(Err(Create("teacher1", Teacher1, "Other", {Student29})), 1751) << "another school's student";
    EXPECT_EQ(Err(Create("teacher2", Teacher2, "Other", {Student1})), 1751) << "a student of another class";
    EXPECT_EQ(Err(Create("teacher1", Teacher1, "Other", {})), 400);
    // A different student is sent on purpose: the first request repeated word for word would be
    // answered as a re-send and not with 1901.
    EXPECT_EQ(Err(Create("teacher1", Teacher1, "Reading Club", {Student2})), 1901);
    // Written out by hand because Create cannot send one teacher's session with another teacher's
    // teacherId.
    EXPECT_EQ(Err(As("teacher1").Request(Req(1751, Teacher1, {{"teacherId", Teacher2}, {"className", "x"},
                                                               {"studentIds", QJsonArray{QJsonObject{{"studentId", Student1}}}}}))),
              403)
        << "as another teacher";
}

TEST_F(TeacherGroupServer, JoinRequestsAreApprovedRepresentativesSetAndStudentsRemoved)
{
    const QJsonObject List = As("teacher1").Request(Req(1117, Teacher1, {{"teacherId", Teacher1}, {"pageNum", 1}, {"pageSize", 9999}}));
    ASSERT_EQ(Err(List), 0);
    // This reply has its rows under "item" and their keys in lower case, so it is read here
    // directly.
    const QJsonArray Requests = List.value("item").toArray();
    // Fatal, since the next lines read rows 0 and 1 and QJsonArray::at needs an index within the
    // array.
    ASSERT_EQ(Requests.size(), 2);
    EXPECT_EQ(Requests.at(0).toObject().value("recognizecode").toString(), QStringLiteral("student3"));
    EXPECT_EQ(Requests.at(0).toObject().value("classname").toString(), QStringLiteral("英语角"));
    EXPECT_EQ(Requests.at(0).toObject().value("classesid").toInteger(), EnglishCorner);
    EXPECT_EQ(Requests.at(1).toObject().value("studentid").toInteger(), Student8);
    // The requests belong to a group of teacher1, so another teacher gets an empty list and not a
    // share of it.
    EXPECT_TRUE(As("teacher2").Request(Req(1117, Teacher2, {{"teacherId", Teacher2}})).value("item").toArray().isEmpty());

    // Approval: only pending requests, all or none.
    EXPECT_EQ(Err(Change("teacher1", Teacher1, "check", EnglishCorner, {Student3, Student5})), 1501);
    EXPECT_FALSE(MemberIds(EnglishCorner).contains(Student3)) << "nothing of a refused approval";
    EXPECT_EQ(Err(Change("teacher2", Teacher2, "check", EnglishCorner, {Student3})), 403) << "not its group";
    EXPECT_EQ(Err(Change("teacher1", Teacher1, "check", ClassTwo, {Student3})), 1902) << "a class has no requests";
    // Both pending students at once, which uses up the requests: the list read two lines below is
    // empty.
    ASSERT_EQ(Err(Change("teacher1", Teacher1, "check", EnglishCorner, {Student3, Student8})), 0);
    EXPECT_TRUE(MemberIds(EnglishCorner).contains(Student3) && MemberIds(EnglishCorner).contains(Student8));
    EXPECT_TRUE(As("teacher1").Request(Req(1117, Teacher1, {{"teacherId", Teacher1}})).value("item").toArray().isEmpty());

    // Representatives: the whole set; a non-member is refused.
    EXPECT_EQ(Err(Change("teacher1", Teacher1, "delegate", ClassThree, {Student6, Student1})), 1502);
    // The list sent replaces the old set instead of adding to it, so a representative who should
    // stay has to be sent again.
    ASSERT_EQ(Err(Change("teacher1", Teacher1, "delegate", ClassThree, {Student7, Student8})), 0);
    QList<qint64> Delegates;
    // Gathers the representatives from the member list in its own order, so the comparison also
    // shows that nobody else is marked.
    for (const QJsonValue& V : Members(ClassThree))
        if (V.toObject().value("isDelegate").toInt() == 1)
            Delegates << V.toObject().value("studentId").toInteger();
    EXPECT_EQ(Delegates, (QList<qint64>{Student7, Student8})) << "student6 is one no more";
    EXPECT_EQ(Err(Change("teacher3", Teacher3, "delegate", ClassThree, {Student7})), 403);

    // Out of a group, never out of a class.
    EXPECT_EQ(Err(Change("teacher1", Teacher1, "delete", ClassTwo, {Student2})), 1902);
    // student5 never joined the group, so this is a missing member, 1502, and not the 1902 of a
    // class.
    EXPECT_EQ(Err(Change("teacher1", Teacher1, "delete", EnglishCorner, {Student5})), 1502);
    // student3 is a member only through the approval above, so this step depends on it.
    ASSERT_EQ(Err(Change("teacher1", Teacher1, "delete", EnglishCorner, {Student3})), 0);
    EXPECT_FALSE(MemberIds(EnglishCorner).contains(Student3));
    EXPECT_EQ(Err(Change("teacher1", Teacher1, "promote", EnglishCorner, {Student3})), 400);
}

TEST_F(TeacherGroupServer, ATeacherResetsItsStudentsPasswordAndTheStudentMustChangeIt)
{
    // Uid is the caller and Target the account to reset; the refusals below vary these two alone.
    auto Reset = [this](const QString& Login, qint64 Uid, qint64 Target) {
        return As(Login).Request(Req(1077, Uid, {{"userId", Target}, {"mode", "reset"}}));
    };
    EXPECT_EQ(Err(Reset("teacher3", Teacher3, Student5)), 403) << "not its student";
    EXPECT_EQ(Err(Reset("student6", Student6, Student5)), 403) << "a classmate";
    EXPECT_EQ(Err(Reset("teacher1", Teacher1, Teacher1)), 403) << "its own password goes another way";
    // The router lets a teacher name its student; the other forms stay the caller's own.
    EXPECT_EQ(Err(As("teacher1").Request(Req(1077, Teacher1, {{"userId", Student5}, {"mode", "newPwd"},
                                                               {"oldPassword", "study123"}, {"newPassword", "abc12345"}}))),
              403);
    // Opens student5's session and shows that it answers. It must come before the reset, as there
    // has to be a live connection for the reset to close.
    ASSERT_EQ(Err(As("student5").Request(Req(1, Student5))), 0);
    const QJsonObject Done = Reset("teacher1", Teacher1, Student5);
    ASSERT_EQ(Err(Done), 0) << Done.value("errorText").toString().toStdString();
    // As returns the cached client, the one whose session the reset is expected to end.
    EXPECT_TRUE(As("student5").WaitClosed()) << "the student's session ended with its password, its connection with it";
    EXPECT_EQ(Server.LastCode("resetPassword", "student5"), QStringLiteral("reset123"));
    // A client of its own: As would hand back the connection just closed and would not log in
    // again.
    TWireClient Student;
    ASSERT_TRUE(Student.Connect(Server.Port()));
    EXPECT_EQ(Err(Student.Login("student5", "study123", 1)), 1001) << "the old password no more";
    // A second fresh client keeps the good login apart from the refused one.
    TWireClient Again;
    ASSERT_TRUE(Again.Connect(Server.Port()));
    // 510 and not 0: the new password is accepted as right, unlike the 1001 above, but the student
    // has to change it before going on.
    EXPECT_EQ(Err(Again.Login("student5", "reset123", 1)), 510);
}
