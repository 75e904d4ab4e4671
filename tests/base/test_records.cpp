// The login and user records and the rules that fill them from server replies.

#include "AppPath.h"
#include "LoginInfo.h"
#include "UserInfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills login and user records from parsed server replies and checks what each getter then
// returns. Parse makes the object, FillLoginInfo or FillUserInfo copies its members into a record,
// and the record is read back. The user tests run in a fixture that points the program folder at a
// temporary one, since local photo paths are built from it and the log is written below it.
QJsonObject Parse(const char* json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // This check does not stop the test: broken text is reported together with its source, and an
    // empty object is returned.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

class UserInfoTest : public ::testing::Test
{
protected:
    // A folder of its own: a refused avatar key is written to the program's log.
    void SetUp() override { TAppPath::SetProgramFolder(Program.path()); }
    // The program folder is static and shared by the whole test program, so it is reset before the
    // temporary folder goes away.
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }
    // An empty name gives the photo folder itself, which is what a filled record holds when the
    // card has no usable avatar.
    static QString Photo(const char* Name) { return TAppPath::ProgramPath(QStringLiteral("pics/photos/")) + Name; }
    QTemporaryDir Program;
};

} // namespace

TEST(LoginInfo, FreshRecordIsEmpty)
{
    TLoginInfo info;
    EXPECT_EQ(info.GetUID(), 0);
    EXPECT_TRUE(info.GetUserName().isEmpty());
    EXPECT_EQ(info.GetServerPort(), 0);
    EXPECT_EQ(info.GetMainForm(), nullptr);
    EXPECT_EQ(info.GetMainHWND(), 0u);
}

TEST(LoginInfo, FilledFromLoginReply)
{
    TLoginInfo info;
    info.SetMainHWND(42); // host-owned members stay as they are
    FillLoginInfo(info,
                  Parse(R"({"apiCode":6,"errorCode":0,"server":"10.0.0.5","port":9100,
                            "uid":9007199254740993,"version":"3.2.1","versionType":2,"versionId":17,
                            "username":"li.wei","schoolUserId":"5000000001","engineType":"skegn"})"),
                  true);
    EXPECT_EQ(info.GetServerAddress(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(info.GetServerPort(), 9100);
    // The value is 2^53 + 1; a reader going through a double would return 9007199254740992.
    EXPECT_EQ(info.GetUID(), Q_INT64_C(9007199254740993)); // beyond a double's exact range
    EXPECT_EQ(info.GetVersionNo(), QStringLiteral("3.2.1"));
    EXPECT_EQ(info.GetVersionType(), 2);
    EXPECT_EQ(info.GetVersionID(), 17);
    EXPECT_EQ(info.GetUserName(), QStringLiteral("li.wei"));
    EXPECT_EQ(info.GetschoolUserId(), Q_INT64_C(5000000001)); // sent as text
    // The user type comes from the last argument, not from the reply: true gives 1, and false in
    // the second fill gives 2.
    EXPECT_EQ(info.GetUserType(), 1);
    EXPECT_EQ(info.GetMainHWND(), 42u);

    FillLoginInfo(info, Parse(R"({"apiCode":6,"uid":7})"), false);
    EXPECT_EQ(info.GetUserType(), 2);
    EXPECT_EQ(info.GetUID(), 7);
    // The second reply has no server, and the address from the first one must not linger: a login
    // reply replaces it with empty text.
    EXPECT_TRUE(info.GetServerAddress().isEmpty());
}

TEST_F(UserInfoTest, FreshRecordIsEmpty)
{
    TUserInfo info;
    EXPECT_EQ(info.GetAreaID(), 0);
    EXPECT_EQ(info.GetTotalScore(), 0.0);
    EXPECT_EQ(info.GetclassLevel(), 0);
    EXPECT_TRUE(info.GetTruename().isEmpty());
    // Before any card is read the local avatar path is empty, not the photo folder.
    EXPECT_TRUE(info.GetAvatarLocal().isEmpty());
    info.SetClassesName(QStringLiteral("三年级二班"));
    EXPECT_EQ(info.GetclassesName(), QStringLiteral("三年级二班"));
}

TEST_F(UserInfoTest, FilledFromUserCard)
{
    TUserInfo info;
    // The counters carry different numbers from 1 to 17, so a value stored in the wrong member
    // shows up. The ids exceed 2147483647, the largest int, so cutting one to 32 bits would show
    // as well.
    FillUserInfo(info, Parse(R"({"apiCode":2016,"errorCode":0,"items":[{
        "bronzeMedalCount":1,"cupCount":2,"goldCup":3,"silverCup":4,"bronzeCup":5,"flowerCount":6,
        "beFollowCount":7,"goldMedalCount":8,"howmuch":9,"levelName":"青铜","classLevel":4,
        "nickname":"小李","schoolId":3000000000,"schoolName":"第一中学","silverMedalCount":10,
        "studyDuration":11,"studyNum":12,"totalMoney":13,"totalPoint":14,"totalScore":87.5,
        "truename":"李伟","userLevel":"L3","classesId":4000000000,"className":"初二(3)班",
        "teacherId":5000000000,"teacherName":"王老师","avatar":"avatar/2026/12/u17.png",
        "email":"li@example.org","areaid":6000000000,"lastMonthGold":15,"lastMonthCup":16,
        "lastMonthEmoney":17}]})"));
    EXPECT_EQ(info.GetbronzeMedalCount(), 1);
    EXPECT_EQ(info.GetCupCount(), 2);
    EXPECT_EQ(info.GetGoldCup(), 3);
    EXPECT_EQ(info.GetSilverCup(), 4);
    // The reply calls this bronzeCup while the record calls it copper, so the two names have to be
    // matched by hand.
    EXPECT_EQ(info.GetCopperCup(), 5);
    EXPECT_EQ(info.GetFlowerCount(), 6);
    EXPECT_EQ(info.GetbeFollowCount(), 7);
    EXPECT_EQ(info.GetgoldMedalCount(), 8);
    EXPECT_EQ(info.GetHowmuch(), 9);
    EXPECT_EQ(info.GetLevelName(), QStringLiteral("青铜"));
    EXPECT_EQ(info.GetclassLevel(), 4);
    EXPECT_EQ(info.GetNickname(), QStringLiteral("小李"));
    EXPECT_EQ(info.GetSchoolId(), Q_INT64_C(3000000000));
    EXPECT_EQ(info.GetSchoolName(), QStringLiteral("第一中学"));
    EXPECT_EQ(info.GetsilverMedalCount(), 10);
    EXPECT_EQ(info.GetStudyDuration(), 11);
    EXPECT_EQ(info.GetStudyNum(), 12);
    EXPECT_EQ(info.GetTotalMoney(), 13);
    EXPECT_EQ(info.GetTotalPoint(), 14);
    EXPECT_EQ(info.GetTotalScore(), 87.5);
    EXPECT_EQ(info.GetTruename(), QStringLiteral("李伟"));
    EXPECT_EQ(info.GetUserLevel(), QStringLiteral("L3"));
    EXPECT_EQ(info.GetClassesId(), Q_INT64_C(4000000000));
    EXPECT_EQ(info.GetEduclassName(), QStringLiteral("初二(3)班"));
    // One reply member, className, fills two members of the record.
    EXPECT_EQ(info.GetclassesName(), QStringLiteral("初二(3)班"));
    EXPECT_EQ(info.GetTeacherId(), Q_INT64_C(5000000000));
    EXPECT_EQ(info.GetTeacherName(), QStringLiteral("王老师"));
    EXPECT_EQ(info.GetAvatar(), QStringLiteral("avatar/2026/12/u17.png"));
    // Only the last segment of the key is used: avatar/2026/12/u17.png becomes u17.png in the
    // photo folder.
    EXPECT_EQ(info.GetAvatarLocal(), Photo("u17.png"));
    EXPECT_EQ(info.GetEmail(), QStringLiteral("li@example.org"));
    EXPECT_EQ(info.GetAreaID(), Q_INT64_C(6000000000)); // kept whole, not cut to 32 bits
    EXPECT_EQ(info.GetLastGold(), 15);
    EXPECT_EQ(info.GetLastCups(), 16);
    EXPECT_EQ(info.GetLastCoins(), 17);
}

TEST_F(UserInfoTest, CardRules)
{
    struct Case
    {
        const char* reply;
        int classLevel;
        const char* truename;
        // Just the file name; Photo puts the folder in front when the result is compared.
        const char* avatarLocal;
    };
    const Case cases[] = {
        // a class level of 0 or none means level 2
        {R"({"items":[{"classLevel":0,"truename":"A"}]})", 2, "A", ""},
        {R"({"items":[{"truename":"B"}]})", 2, "B", ""},
        {R"({"items":[{"classLevel":"5","truename":"C"}]})", 5, "C", ""},
        // the last element wins
        {R"({"items":[{"classLevel":3,"truename":"D1"},{"classLevel":6,"truename":"D2"}]})", 6, "D2", ""},
        // the avatar key's file name, whichever separator the key uses
        {R"({"items":[{"avatar":"a\\b\\c.jpg"}]})", 2, "", "c.jpg"},
        {R"({"items":[{"avatar":"../../etc/passwd"}]})", 2, "", "passwd"},
        {R"({"items":[{"avatar":"x/.."}]})", 2, "", ""},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps values of the previous card from hiding a member that
        // was not set.
        TUserInfo info;
        FillUserInfo(info, Parse(c.reply));
        EXPECT_EQ(info.GetclassLevel(), c.classLevel) << c.reply;
        EXPECT_EQ(info.GetTruename(), QString::fromUtf8(c.truename)) << c.reply;
        // The key "x/.." yields no file name, so the path ends at the photo folder and cannot
        // climb out of it.
        EXPECT_EQ(info.GetAvatarLocal(), Photo(c.avatarLocal)) << c.reply;
    }
}

TEST_F(UserInfoTest, NoItemsLeavesRecordAlone)
{
    TUserInfo info;
    info.SetTruename(QStringLiteral("kept"));
    // The three replies have no items, an empty list and a value of the wrong type. None of them
    // may clear the record, unlike a login reply, whose missing members empty theirs.
    FillUserInfo(info, Parse(R"({"apiCode":2016,"errorCode":0})"));
    FillUserInfo(info, Parse(R"({"items":[]})"));
    FillUserInfo(info, Parse(R"({"items":"nonsense"})"));
    EXPECT_EQ(info.GetTruename(), QStringLiteral("kept"));
}

TEST_F(UserInfoTest, SharedRecordSeenByEveryHolder)
{
    auto record = std::make_shared<TUserInfo>();
    // Both pointers share one object; the second sees it through the interface.
    IUserInfoPtr moduleView = record;
    FillUserInfo(*record, Parse(R"({"items":[{"truename":"Later"}]})"));
    EXPECT_EQ(moduleView->GetTruename(), QStringLiteral("Later"));
    // The change goes the other way this time: made through the interface, seen in the record. The
    // counter starts at 0, so one step gives 1.
    moduleView->SetStudyLoginCount(moduleView->GetStudyLoginCount() + 1);
    EXPECT_EQ(record->GetStudyLoginCount(), 1);
}
