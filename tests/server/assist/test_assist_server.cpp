// The class representative's requests through the real vocendo-server with the demo
// school: the classes a student represents (1051 "userOwnClass"), the homework of a
// represented class (2039 with "teacherId" 0), its results (1063) and its members (2017
// "list"). Every right is the session user's: the ids a request names are only checked.

#include "DemoServerTest.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace ServerTestKit;

constexpr qint64 LessonHomework = 701, WordHomework = 702, LessonBook = 1201, Unit1 = 12011, Lesson1 = 120111;

QList<qint64> Values(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << V.toObject().value(QLatin1String(Key)).toInteger();
    return Out;
}

class AssistServer : public TDemoServerTest
{
protected:
    // The assistant's own forms, as its screen sends them.
    static QJsonObject Classes(const QString& Login, qint64 Uid, qint64 Parameter)
    {
        return As(Login).Request(Req(1051, Uid, {{"comboName", "userOwnClass"}, {"parameter", Parameter}}));
    }
    static QJsonObject Homework(const QString& Login, qint64 Uid, qint64 ClassId, int PageNum = 1, int PageSize = 6)
    {
        return As(Login).Request(Req(2039, Uid, {{"queryType", "list"}, {"teacherId", 0}, {"classesId", ClassId},
                                                 {"pageNum", PageNum}, {"pageSize", PageSize}}));
    }
    static QJsonObject Results(const QString& Login, qint64 Uid, qint64 ClassId, qint64 Assignment)
    {
        return As(Login).Request(Req(1063, Uid, {{"classesId", ClassId}, {"startTime", "2000-01-01 00:00:00"},
                                                 {"endTime", "2100-01-01 00:00:00"}, {"queryType", "assignment"},
                                                 {"ids", QJsonArray{QJsonObject{{"id", Assignment}}}}}));
    }
    static QJsonObject Scores(const QString& Login, qint64 Uid, qint64 ClassId, const QString& Type, qint64 Id)
    {
        return As(Login).Request(Req(1063, Uid, {{"classesId", ClassId}, {"startTime", "2000-01-01 00:00:00"},
                                                 {"endTime", "2100-01-01 23:59:59"}, {"queryType", Type},
                                                 {"ids", QJsonArray{QJsonObject{{"id", Id}}}}, {"pageNum", 1},
                                                 {"pageSize", 9999}}));
    }
    static QJsonObject Members(const QString& Login, qint64 Uid, qint64 ClassId)
    {
        return As(Login).Request(
            Req(2017, Uid, {{"queryType", "list"}, {"classesId", ClassId}, {"pageNum", 1}, {"pageSize", 9999}}));
    }
};

TEST_F(AssistServer, TheClassesAStudentRepresents)
{
    struct TCase
    {
        const char* Login;
        qint64 Uid;
        QList<qint64> Classes;
    };
    // student1 represents 八年级(2)班, student6 八年级(3)班; student2 is only a member.
    for (const TCase& C : {TCase{"student1", Student1, {ClassTwo}}, TCase{"student6", Student6, {ClassThree}},
                           TCase{"student2", Student2, {}}})
    {
        const QJsonObject R = Classes(C.Login, C.Uid, C.Uid);
        ASSERT_EQ(Err(R), 0) << C.Login;
        EXPECT_EQ(R.value("comboName").toString(), "userOwnClass");
        EXPECT_EQ(Values(R, "value"), C.Classes) << C.Login;
    }
    EXPECT_EQ(Item(Classes("student1", Student1, Student1)).value("label").toString(), "八年级(2)班");
    // Another user's classes are not the caller's to list.
    EXPECT_EQ(Err(Classes("student2", Student2, Student1)), 403);
}

TEST_F(AssistServer, TheRepresentedClassesHomeworkSixAPage)
{
    const QJsonObject R = Homework("student1", Student1, ClassTwo);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    const int Total = R.value("total").toInt();
    EXPECT_GE(Total, 2);
    EXPECT_EQ(int(Values(R, "assignmentId").size()), std::min(Total, 6));
    EXPECT_TRUE(Values(R, "assignmentId").contains(LessonHomework));
    const QJsonObject First = Item(R);
    for (const char* Key : {"content", "created", "startTime", "endTime", "teacherId", "status"})
        EXPECT_TRUE(First.contains(QLatin1String(Key))) << Key;

    // Pages of one: the same assignments, one each, in order.
    QList<qint64> Paged;
    for (int Page = 1; Page <= Total; ++Page)
    {
        const QJsonObject P = Homework("student1", Student1, ClassTwo, Page, 1);
        EXPECT_EQ(P.value("total").toInt(), Total);
        Paged += Values(P, "assignmentId");
    }
    EXPECT_EQ(Paged.size(), Total);
    EXPECT_EQ(Paged.mid(0, 6), Values(R, "assignmentId"));

    // Only the class's representative: not a mere member, not another class's, and a
    // teacherId of 0 makes nobody a teacher.
    EXPECT_EQ(Err(Homework("student2", Student2, ClassTwo)), 403);
    EXPECT_EQ(Err(Homework("student1", Student1, ClassThree)), 403);
    EXPECT_EQ(Err(Homework("student6", Student6, ClassTwo)), 403);
    EXPECT_EQ(Err(Homework("student1", Student1, ClassTwo, 0, 6)), 400);
    const QJsonObject Teacher = As("teacher1").Request(
        Req(2039, Teacher1, {{"queryType", "list"}, {"teacherId", 0}, {"classesId", ClassTwo}}));
    EXPECT_EQ(Err(Teacher), 403) << "a teacher's list names the teacher";
}

TEST_F(AssistServer, TheRepresentativeSeesTheClassesResults)
{
    // Any homework of the class, whoever gave it; one row per member.
    const QJsonObject R = Results("student1", Student1, ClassTwo, LessonHomework);
    ASSERT_EQ(Err(R), 0) << R.value("errorText").toString().toStdString();
    EXPECT_EQ(R.value("totalLessons").toInt(), 2);
    EXPECT_EQ(Values(R, "studentId"), (QList<qint64>{Student1, Student2, Student3, 30004}));
    EXPECT_EQ(Err(Results("student1", Student1, ClassTwo, WordHomework)), 0);

    // The score page's forms, on the representative's own books.
    for (const auto& [Type, Id] : {std::pair<const char*, qint64>{"book", LessonBook}, {"unit", Unit1}, {"lesson", Lesson1}})
    {
        const QJsonObject S = Scores("student1", Student1, ClassTwo, QLatin1String(Type), Id);
        ASSERT_EQ(Err(S), 0) << Type << S.value("errorText").toString().toStdString();
        EXPECT_EQ(Values(S, "studentId").size(), 4) << Type;
        EXPECT_TRUE(S.contains("totalLessons")) << Type;
    }

    // Refused: a member who does not represent it, another class, a homework not given
    // to the class, one that does not exist.
    EXPECT_EQ(Err(Results("student2", Student2, ClassTwo, LessonHomework)), 403);
    EXPECT_EQ(Err(Scores("student2", Student2, ClassTwo, "book", LessonBook)), 403);
    EXPECT_EQ(Err(Results("student1", Student1, ClassThree, LessonHomework)), 403);
    EXPECT_EQ(Err(Results("student6", Student6, ClassThree, LessonHomework)), 400);
    EXPECT_EQ(Err(Results("student1", Student1, ClassTwo, 999999)), 1901);
    // The teacher keeps its own rule: its own homework only.
    EXPECT_EQ(Err(Results("teacher1", Teacher1, ClassTwo, LessonHomework)), 0);
}

TEST_F(AssistServer, TheMemberListOfAClassIsForItsMembers)
{
    const QJsonObject R = Members("student1", Student1, ClassTwo);
    ASSERT_EQ(Err(R), 0);
    EXPECT_EQ(Values(R, "studentId"), (QList<qint64>{Student1, Student2, Student3, 30004}));
    // A member who represents nobody still sees its own class (the ranking reads it).
    EXPECT_EQ(Err(Members("student2", Student2, ClassTwo)), 0);
    EXPECT_NE(Err(Members("student2", Student2, ClassThree)), 0);
    EXPECT_NE(Err(Members("student1", Student1, ClassThree)), 0);
}
} // namespace
