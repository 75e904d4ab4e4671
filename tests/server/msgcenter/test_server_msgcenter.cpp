// The message centre's server side through the real vocendo-server with the demo school:
// the unread ids of 2063's "unread" form, marking them read with 293 (refused whole when
// one message is not one the caller may read), and the home page's "classmessage" count,
// which reads the same marks; all three keep to what the caller's list shows.

#include "DemoServerTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace
{
using namespace ServerTestKit;
constexpr qint64 Student4 = 30004;

class MsgCenterServer : public TDemoServerTest
{
protected:
    // The message centre's unread query, owner key by role.
    static QJsonObject Unread(const QString& Login, qint64 Uid, int PageSize = 999)
    {
        const bool Teacher = Login.startsWith("teacher");
        return As(Login).Request(Req(2063, Uid, {{"queryType", "list"}, {"pageSize", PageSize}, {"pageNum", 1},
                                                 {"unread", "read"}, {Teacher ? "teacherId" : "studentId", Uid}}));
    }
    static QList<qint64> Ids(const QJsonObject& Reply)
    {
        QList<qint64> Out;
        for (const QJsonValue& V : Reply.value("items").toArray())
            Out << V.toObject().value("classMessageId").toInteger();
        return Out;
    }
    static QJsonObject Mark(const QString& Login, qint64 Uid, const QList<qint64>& MessageIds,
                            const QString& InfoType = "classMessage")
    {
        QJsonArray A;
        for (const qint64 Id : MessageIds)
            A.append(QJsonObject{{"id", Id}});
        return As(Login).Request(Req(293, Uid, {{"ids", A}, {"infoType", InfoType}}));
    }
    // The home page's count of unread class messages.
    static int HomeCount(const QString& Login, qint64 Uid)
    {
        const QJsonObject R = As(Login).Request(Req(2001, Uid, {{"pageNum", 1}, {"pageSize", 10}}));
        return QJsonDocument::fromJson(R.value("classmessage").toString().toUtf8()).object().value("total").toInt(-1);
    }
    static qint64 Publish(const QString& Content, qint64 ClassId, const QString& Login = "teacher1", qint64 Uid = Teacher1)
    {
        return As(Login)
            .Request(Req(1011, Uid, {{"content", Content}, {"teacherId", Uid},
                                     {"classess", QJsonArray{QJsonObject{{"classesId", ClassId}}}}}))
            .value("classMessageId")
            .toInteger();
    }
};

TEST_F(MsgCenterServer, UnreadIdsAreMarkedReadAndTheHomeCountFollows)
{
    const qint64 Fresh = Publish("明天带好课本。", ClassTwo);
    ASSERT_GT(Fresh, 0);
    const QJsonObject R = Unread("student4", Student4);
    ASSERT_EQ(Err(R), 0);
    const QList<qint64> Before = Ids(R);
    EXPECT_TRUE(Before.contains(Fresh));
    EXPECT_EQ(R.value("total").toInt(), Before.size());
    EXPECT_EQ(HomeCount("student4", Student4), Before.size()) << "the home page counts the same rows";
    for (const QJsonValue& V : R.value("items").toArray())
        EXPECT_EQ(V.toObject().keys(), QStringList{"classMessageId"}) << "only the ids";

    // "pageSize" bounds one answer.
    ASSERT_GE(Before.size(), 2);
    EXPECT_EQ(Ids(Unread("student4", Student4, 1)).size(), 1);

    ASSERT_EQ(Err(Mark("student4", Student4, Before)), 0);
    EXPECT_TRUE(Ids(Unread("student4", Student4)).isEmpty());
    EXPECT_EQ(HomeCount("student4", Student4), 0);
    // Marking again changes nothing and is no error.
    EXPECT_EQ(Err(Mark("student4", Student4, {Fresh, Fresh})), 0);
    // Another member of the class still has them unread.
    EXPECT_TRUE(Ids(Unread("student2", Student2)).contains(Fresh));
    // The list form still lists the read messages.
    const QJsonObject List = As("student4").Request(Req(2063, Student4, {{"queryType", "list"}, {"pageSize", 30},
                                                                         {"pageNum", 1}, {"studentId", Student4}}));
    EXPECT_TRUE(Ids(List).contains(Fresh));
}

TEST_F(MsgCenterServer, ATeacherCountsAndClearsOnlyWhatItsListShows)
{
    // teacher2 heads 八年级(3)班 and teacher1 teaches it too. A teacher's message centre
    // lists its own announcements: a colleague's message to a shared class is neither
    // counted nor marked read for it, whichever of the two it is.
    const qint64 Theirs = Publish("英语周测安排在周四。", ClassThree);
    const qint64 Own = Publish("周三下午开家长会。", ClassThree, "teacher2", Teacher2);
    ASSERT_GT(Theirs, 0);
    ASSERT_GT(Own, 0);
    for (const auto& [Login, Uid, Colleagues] :
         {std::tuple{QStringLiteral("teacher2"), Teacher2, Theirs}, std::tuple{QStringLiteral("teacher1"), Teacher1, Own}})
    {
        SCOPED_TRACE(Login.toStdString());
        const QList<qint64> Listed = Ids(As(Login).Request(
            Req(2063, Uid, {{"queryType", "list"}, {"pageSize", 999}, {"pageNum", 1}, {"teacherId", Uid}})));
        EXPECT_FALSE(Listed.contains(Colleagues));
        const QList<qint64> UnreadIds = Ids(Unread(Login, Uid));
        for (const qint64 Id : UnreadIds)
            EXPECT_TRUE(Listed.contains(Id)) << Id << " is unread but never listed";
        EXPECT_EQ(HomeCount(Login, Uid), UnreadIds.size()) << "the count is of what the list shows";
        EXPECT_EQ(Err(Mark(Login, Uid, {Colleagues})), 403) << "never marked read unseen";
    }
}

TEST_F(MsgCenterServer, RefusalsLeaveEveryMarkAsItWas)
{
    const qint64 Mine = Publish("本周背诵第二课。", ClassTwo);
    const qint64 OtherClass = Publish("八年级(3)班的通知。", ClassThree);
    const qint64 OtherSchool = Publish("七年级的通知。", OtherSchoolClass, "teacher3", Teacher3);
    ASSERT_GT(Mine, 0);
    ASSERT_GT(OtherClass, 0);
    ASSERT_GT(OtherSchool, 0);
    const int Count = HomeCount("student1", Student1);
    ASSERT_GT(Count, 0);

    struct TCase
    {
        const char* Why;
        QList<qint64> Ids;
        QString InfoType;
        int Code;
    };
    const TCase Cases[] = {
        {"one message of another class spoils the list", {Mine, OtherClass}, "classMessage", 403},
        {"a message of another school", {OtherSchool}, "classMessage", 403},
        {"a message that does not exist", {Mine, 99999999}, "classMessage", 403},
        {"no id", {}, "classMessage", 400},
        {"a bad id", {Mine, 0}, "classMessage", 400},
        {"another kind of message", {Mine}, "systemMessage", 400},
    };
    for (const TCase& C : Cases)
    {
        EXPECT_EQ(Err(Mark("student1", Student1, C.Ids, C.InfoType)), C.Code) << C.Why;
        EXPECT_EQ(HomeCount("student1", Student1), Count) << C.Why << ": nothing was marked";
    }
    QList<qint64> TooMany;
    for (int I = 1; I <= 1001; ++I)
        TooMany << Mine;
    EXPECT_EQ(Err(Mark("student1", Student1, TooMany)), 400);

    // The unread form speaks for the session's user only.
    EXPECT_EQ(Err(As("student1").Request(Req(2063, Student1, {{"queryType", "list"}, {"pageSize", 999}, {"pageNum", 1},
                                                              {"unread", "read"}, {"studentId", Student2}}))),
              403);
    EXPECT_EQ(Err(As("teacher1").Request(Req(2063, Teacher1, {{"queryType", "list"}, {"pageSize", 999}, {"pageNum", 1},
                                                              {"unread", "read"}, {"teacherId", Teacher2}}))),
              403);
}

} // namespace
