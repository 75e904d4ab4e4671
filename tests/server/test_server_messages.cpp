// vocendo-server as the client meets it: started as a child process on port 0, driven
// over TCP with the "$_" framing. Requests, refusals, sessions across reconnects and
// injected faults.

#include "ServerProcess.h"
#include "ServerTestKit.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{
using namespace ServerTestKit;

// Requests built by Req travel through TWireClient, Err takes the error code out of a reply and
// Item the record it carries, while S.Admin works on the same server from the side to inject
// faults, move its clock, expire a session or read what it recorded. googletest builds a new
// fixture for each test, so a password changed in one test is not seen by the next. Session keys
// are kept per user outside the client objects, which lets a new TWireClient go on with a session
// another one opened. Within a test the order of requests matters, as many steps rest on the state
// the earlier ones left.
class Server : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so a server that did not start
    // gives one message with its reason and not a row of failed connections.
    void SetUp() override { ASSERT_TRUE(S.Start()) << S.Error().toStdString(); }

    // A connection of a logged-in user, made the way the client makes it: log in on the
    // first port, then reconnect to the second (its first request presents the key).
    bool LoggedIn(TWireClient& C, const QString& User, const QString& Password, int UserType)
    {
        // A local that is gone when the function returns. C shares no connection with it, only the
        // key the login left behind for this user.
        TWireClient First;
        if (!First.Connect(S.Port()) || Err(First.Login(User, Password, UserType)) != 0)
            return false;
        // True means no more than that the connection stands. The key goes out with C's first
        // request, so a session that does not hold shows up there as an error code.
        return C.Connect(S.Port2());
    }

    // A fixture member outlives the locals of the test body, so the clients are destroyed while
    // the server is still there.
    TServerProcess S;
};

TEST_F(Server, LoginNamesTheSecondPortWhereTheSessionGoesOnByItsKey)
{
    // Three stations follow: A logs in on the first port, B and C go on with the session on the
    // second, and D returns to the first. Only A sends a password.
    TWireClient A;
    ASSERT_TRUE(A.Connect(S.Port()));
    const QJsonObject Login = A.Login("student1", "study123", 1);
    EXPECT_EQ(Login.value("apiCode").toInt(), 6);
    EXPECT_EQ(Err(Login), 0);
    EXPECT_EQ(Login.value("server").toString(), "127.0.0.1");
    EXPECT_EQ(Login.value("port").toInt(), S.Port2());
    EXPECT_EQ(Login.value("uid").toInteger(), Student1);
    EXPECT_EQ(Login.value("version").toString(), "3.2.1");
    EXPECT_EQ(Login.value("versionType").toInt(), 1);
    EXPECT_EQ(Login.value("versionId").toInt(), 321);
    EXPECT_EQ(Login.value("username").toString(), "student1");
    EXPECT_EQ(Login.value("schoolUserId").toInteger(), 5002) << "the school's number of the student";
    EXPECT_EQ(Login.value("engineType").toString(), "cloud");
    // The key is 64 characters long here and again after a password change, where a new one
    // replaces it.
    EXPECT_EQ(Login.value("sessionKey").toString().size(), 64);

    TWireClient B;
    // B has not logged in. Its first request carries the key A's login left, and a successful card
    // shows that the key alone binds the connection.
    ASSERT_TRUE(B.Connect(S.Port2()));
    const QJsonObject Card = B.Request(Req(2015, Student1, {{"userId", Student1}}));
    EXPECT_EQ(Card.value("apiCode").toInt(), 2016);
    ASSERT_EQ(Err(Card), 0);
    EXPECT_EQ(Item(Card).value("truename").toString(), "李明");
    EXPECT_EQ(Item(Card).value("className").toString(), "八年级(2)班");
    EXPECT_EQ(Item(Card).value("teacherName").toString(), "王丽");
    EXPECT_EQ(Item(Card).value("avatar").toString(), "avatar/30001_demo.jpg");
    EXPECT_EQ(Item(Card).value("classLevel").toInt(), 8);
    // The four results of 85 and above the demo school holds for student1 (a sentence's
    // reading, point case 2, wins no medal).
    EXPECT_EQ(Item(Card).value("goldMedalCount").toInt(), 4);
    EXPECT_EQ(Item(Card).value("levelName").toString(), "口语上等兵") << "920 points";
    EXPECT_EQ(Item(Card).value("userLevel").toString(), "lv2");

    // Bound to student1, the connection acts for no one else.
    EXPECT_EQ(Err(B.Request(Req(2015, Student2, {{"userId", Student2}}))), 403);
    // The refusal above costs neither the session nor the connection: the next request for
    // student1 on the same link is answered as usual.
    EXPECT_EQ(Err(B.Request(Req(1, Student1))), 0);

    // The server closes the link after a reply; the client reconnects and goes on.
    ASSERT_TRUE(S.Admin({{"cmd", "fault"}, {"fault", "2015:replyclose:0:1"}}).value("ok").toBool());
    // The reply has to arrive whole before the link goes down, hence 0 first and the close after
    // it. The fault's count is 1, so the same request from C below is not hit.
    EXPECT_EQ(Err(B.Request(Req(2015, Student1, {{"userId", Student1}}))), 0);
    EXPECT_TRUE(B.WaitClosed());
    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port2()));
    EXPECT_EQ(Err(C.Request(Req(2015, Student1, {{"userId", Student1}}))), 0);
    // The first port serves the session as well, once the client has left the second.
    C.Close();
    TWireClient D;
    ASSERT_TRUE(D.Connect(S.Port()));
    EXPECT_EQ(Err(D.Request(Req(1, Student1))), 0);
}

TEST_F(Server, RefusesWhatNoSessionCovers)
{
    struct TCase
    {
        // Goes into the failure message, as the loop would otherwise not tell which row failed.
        const char* Name;
        QJsonObject Request;
        int ErrorCode;
    };
    // The rows run on one connection and none of them logs in, so each finds the server without a
    // session for that connection. A wrong password and an unknown name both give 1001. A right
    // password with the wrong role, or with none, gives 1002.
    const TCase Before[] = {
        {"heartbeat before login", Req(1, 0), 0},
        {"heartbeat for a user without session", Req(1, Student1), 401},
        {"card without session", Req(2015, Student1, {{"userId", Student1}}), 401},
        {"card for uid 0", Req(2015, 0), 401},
        {"unknown request", Req(4242, Student1), 401},
        {"wrong password", QJsonObject{{"apiCode", 5}, {"username", "student1"}, {"password", "x"}, {"userType", 1}}, 1001},
        {"unknown user", QJsonObject{{"apiCode", 5}, {"username", "nobody"}, {"password", "study123"}, {"userType", 1}}, 1001},
        {"student as teacher", QJsonObject{{"apiCode", 5}, {"username", "student1"}, {"password", "study123"}, {"userType", 2}}, 1002},
        {"teacher as student", QJsonObject{{"apiCode", 5}, {"username", "teacher1"}, {"password", "teach123"}, {"userType", 1}}, 1002},
        {"role missing", QJsonObject{{"apiCode", 5}, {"username", "teacher1"}, {"password", "teach123"}}, 1002},
    };
    TWireClient X;
    ASSERT_TRUE(X.Connect(S.Port()));
    for (const TCase& Case : Before)
    {
        const QJsonObject Reply = X.Request(Case.Request);
        EXPECT_EQ(Err(Reply), Case.ErrorCode) << Case.Name;
        // A reply's code is the request's plus one, refused or not: 5 is answered by 6, 2015 by
        // 2016, and even the unknown 4242 by 4243.
        EXPECT_EQ(Reply.value("apiCode").toInt(), Case.Request.value("apiCode").toInt() + 1) << Case.Name;
        // Only a refusal must explain itself. The heartbeat row expects 0 and is left out.
        if (Case.ErrorCode > 0)
        {
            EXPECT_FALSE(Reply.value("errorText").toString().isEmpty()) << Case.Name;
        }
    }

    TWireClient A;
    ASSERT_TRUE(LoggedIn(A, "student1", "study123", 1));
    // The same code got 401 before the login. The session is judged first, and only a covered
    // connection learns that the request is unknown.
    EXPECT_EQ(Err(A.Request(Req(4242, Student1))), 404);
    // A stranger naming the uid without the key cannot take the session over.
    TWireClient Stranger;
    // Without this the client would present the key kept from A's login, and the request below
    // would be answered.
    Stranger.SetPresentKeys(false);
    ASSERT_TRUE(Stranger.Connect(S.Port2(), "127.0.0.2"));
    EXPECT_EQ(Err(Stranger.Request(Req(2015, Student1, {{"userId", Student1}}))), 401);

    // Records: own, or the teacher's of a student in the class; nobody else's.
    EXPECT_EQ(Err(A.Request(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Student1}}))), 0);
    EXPECT_EQ(Err(A.Request(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Student2}}))), 403);
    // 403 stands for a student that exists but is not the caller's to read. A teacher's id names
    // no student at all, so it gets 404.
    EXPECT_EQ(Err(A.Request(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Teacher1}}))), 404);
    EXPECT_EQ(Err(A.Request(Req(2025, Student1, {{"queryType", "single"}, {"teacherId", Teacher1}}))), 0);
    TWireClient T;
    ASSERT_TRUE(LoggedIn(T, "teacher1", "teach123", 2));
    const QJsonObject OfStudent = T.Request(Req(2017, Teacher1, {{"queryType", "single"}, {"studentId", Student2}}));
    EXPECT_EQ(Err(OfStudent), 0);
    EXPECT_EQ(Item(OfStudent).value("recognizeCode").toString(), "student2");
    // toString() gives an empty string for an absent member too, so this holds whether the record
    // blanks the password or leaves it out.
    EXPECT_EQ(Item(OfStudent).value("password").toString(), "");

    // Logout ends the session.
    const QJsonObject Logout = A.Request(Req(9, Student1));
    EXPECT_EQ(Logout.value("apiCode").toInt(), 10);
    EXPECT_EQ(Err(Logout), 0);
    EXPECT_TRUE(A.WaitClosed()) << "the connection goes with its session";
    TWireClient Later;
    ASSERT_TRUE(Later.Connect(S.Port2()));
    EXPECT_EQ(Err(Later.Request(Req(2015, Student1, {{"userId", Student1}}))), 401);

    // So does expiry.
    EXPECT_EQ(Err(T.Request(Req(1, Teacher1))), 0);
    // The heartbeat just above was answered, so the session was alive until this command and the
    // close that follows comes from the expiry.
    ASSERT_TRUE(S.Admin({{"cmd", "expire"}, {"uid", Teacher1}}).value("ok").toBool());
    EXPECT_TRUE(T.WaitClosed()) << "the connection goes with its session";
}

TEST_F(Server, ProfileUpdatesChangeOnlyTheProfile)
{
    TWireClient A;
    ASSERT_TRUE(LoggedIn(A, "student1", "study123", 1));
    // Members a student may change are mixed with ones the server has to pass over, such as
    // recognizeCode, status, source and avatar. The request as a whole still succeeds: foreign
    // members are dropped, not refused. The spaces around the nickname are there to be trimmed.
    const QJsonObject Change = Req(17, Student1, {{"studentId", Student1}, {"password", "hacked1"}, {"truename", "李明明"},
                                                  {"nickname", " 新昵称 "}, {"gender", 2}, {"address", "A"}, {"areaId", 7},
                                                  {"recognizeCode", "root"}, {"telephone", "1"}, {"email", "e@x"},
                                                  {"avatar", "avatar/other.jpg"}, {"status", 9}, {"source", 7},
                                                  {"signature", "line1\\r\\nline2\\r\\n"}});
    const QJsonObject Saved = A.Request(Change);
    EXPECT_EQ(Saved.value("apiCode").toInt(), 18);
    ASSERT_EQ(Err(Saved), 0);
    const QJsonObject Record = Item(A.Request(Req(2017, Student1, {{"queryType", "single"}, {"studentId", Student1}})));
    EXPECT_EQ(Record.value("nickname").toString(), "新昵称");
    EXPECT_EQ(Record.value("truename").toString(), "李明明");
    EXPECT_EQ(Record.value("gender").toInt(), 2);
    // The doubled backslashes make this the characters backslash and r, not a line break. The
    // server has to hand them back as they came.
    EXPECT_EQ(Record.value("signature").toString(), "line1\\r\\nline2\\r\\n");
    EXPECT_EQ(Record.value("areaId").toInt(), 7);
    EXPECT_EQ(Record.value("avatar").toString(), "avatar/30001_demo.jpg");
    EXPECT_EQ(Record.value("recognizeCode").toString(), "student1");
    EXPECT_EQ(Record.value("status").toInt(), 1);
    EXPECT_EQ(Record.value("source").toInt(), 0);
    EXPECT_EQ(Record.value("password").toString(), "");
    // The teacher member is a string with JSON inside it, not a nested object, so the text is
    // compared character by character, member order included.
    EXPECT_EQ(Record.value("teacher").toString(), R"({"teacherId":20001,"truename":"王丽"})");
    EXPECT_EQ(Err(A.Request(Req(17, Student1, {{"studentId", Student2}, {"nickname", "x"}}))), 403);
    // Request 25 is the teacher's counterpart of 17. A student is refused there even with its own
    // id as teacherId.
    EXPECT_EQ(Err(A.Request(Req(25, Student1, {{"teacherId", Student1}, {"nickname", "x"}}))), 403);
    // This nickname has eleven characters, one or more above the limit. The one below it is only
    // spaces, so trimming leaves nothing and it is refused as well.
    EXPECT_EQ(Err(A.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "十一个字的昵称太长了啊"}}))), 400);
    EXPECT_EQ(Err(A.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "  "}}))), 400);

    // Gender: 0 (not given) stays 0, 1 a man, anything else a woman.
    for (const auto& [Sent, Kept] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{5, 2}})
    {
        ASSERT_EQ(Err(A.Request(Req(17, Student1, {{"studentId", Student1}, {"nickname", "x"}, {"gender", Sent}}))), 0);
        // The read-back is the same request in each round and still has to show the new value:
        // after 5 was sent it must say 2, not the 1 of the round before.
        EXPECT_EQ(Item(A.Request(Req(2017, Student1, {{"studentId", Student1}}))).value("gender").toInt(), Kept) << Sent;
    }
    TWireClient Check;
    ASSERT_TRUE(Check.Connect(S.Port()));
    // The password member sent with the profile must have had no effect: the value from that
    // request fails to log in and the old one still works.
    EXPECT_EQ(Err(Check.Login("student1", "hacked1", 1)), 1001);
    EXPECT_EQ(Err(Check.Login("student1", "study123", 1)), 0);

    TWireClient T;
    ASSERT_TRUE(LoggedIn(T, "teacher1", "teach123", 2));
    // The same split for a teacher: nickname is taken, while schoolId, loginNo and avatar keep
    // their stored values. The empty avatar must not clear the picture.
    const QJsonObject TeacherSaved = T.Request(Req(25, Teacher1, {{"teacherId", Teacher1}, {"schoolId", 9}, {"loginNo", "boss"},
                                                                  {"nickname", "王"}, {"gender", 1}, {"avatar", ""}}));
    EXPECT_EQ(TeacherSaved.value("apiCode").toInt(), 26);
    EXPECT_EQ(Err(TeacherSaved), 0);
    const QJsonObject TeacherRecord = Item(T.Request(Req(2025, Teacher1, {{"queryType", "single"}, {"teacherId", Teacher1}})));
    EXPECT_EQ(TeacherRecord.value("nickname").toString(), "王");
    EXPECT_EQ(TeacherRecord.value("loginNo").toString(), "teacher1");
    EXPECT_EQ(TeacherRecord.value("schoolId").toInt(), 1001);
    EXPECT_EQ(TeacherRecord.value("avatar").toString(), "avatar/20001_demo.jpg");
}

TEST_F(Server, PhoneBindingNeedsTheCodeItSent)
{
    TWireClient A;
    ASSERT_TRUE(LoggedIn(A, "student2", "study123", 1));
    // Nothing has been asked for yet, so there is no code to compare with. That is 1004, while
    // 1003 further down means a code is waiting and this one does not match it.
    EXPECT_EQ(Err(A.Request(Req(297, Student2, {{"userId", Student2}, {"code", "123456"}, {"actionType", 1}}))), 1004);
    EXPECT_EQ(Err(A.Request(Req(295, Student2, {{"userId", Student1}, {"cellphone", "13912345678"}}))), 403);
    EXPECT_EQ(Err(A.Request(Req(295, Student2, {{"userId", Student2}, {"cellphone", "12ab"}}))), 400);
    const QJsonObject Asked = A.Request(Req(295, Student2, {{"userId", Student2}, {"cellphone", "13912345678"}}));
    EXPECT_EQ(Asked.value("apiCode").toInt(), 296);
    ASSERT_EQ(Err(Asked), 0);
    // The code is not part of the reply, so the test gets it from the server's side, by the kind
    // of code and the account name.
    const QString Code = S.LastCode("phone", "student2");
    ASSERT_EQ(Code.size(), 6);
    // Picks a code that surely differs: 123456 gives 000000 as the wrong one, and 000000 itself
    // gives 111111.
    const QString Wrong = Code == "000000" ? "111111" : "000000";
    EXPECT_EQ(Err(A.Request(Req(297, Student2, {{"userId", Student2}, {"code", Wrong}, {"actionType", 1}}))), 1003);
    // The wrong try before this did not spend the code. The right one still binds on the next
    // request.
    const QJsonObject Bound = A.Request(Req(297, Student2, {{"userId", Student2}, {"code", Code}, {"actionType", 1}}));
    EXPECT_EQ(Bound.value("apiCode").toInt(), 298);
    EXPECT_EQ(Err(Bound), 0);
    EXPECT_EQ(Item(A.Request(Req(2017, Student2, {{"queryType", "single"}, {"studentId", Student2}}))).value("cellphone").toString(),
              "13912345678");
    // A code binds once. The same request again within 20 s is a re-send: it gets the
    // first reply and is not applied again; the code typed anew is spent.
    EXPECT_EQ(Err(A.Request(Req(297, Student2, {{"userId", Student2}, {"code", Code}, {"actionType", 1}}))), 0);
    // The leading space makes this a different request text, so it does not count as a re-send,
    // while the code in it is the same one. It therefore reaches the check and finds the code used
    // up.
    EXPECT_EQ(Err(A.Request(Req(297, Student2, {{"userId", Student2}, {"code", " " + Code}, {"actionType", 1}}))), 1004);

    // The output is read after the stop, when the process can add nothing more to it.
    S.Stop();
    EXPECT_TRUE(S.Output().contains(QStringLiteral("code phone code for student2 (phone 13912345678): %1").arg(Code)))
        << S.Output().toStdString();
}

TEST_F(Server, PasswordChangeNeedsTheOldPasswordAndABoundPhone)
{
    TWireClient NoPhone;
    ASSERT_TRUE(LoggedIn(NoPhone, "student2", "study123", 1));
    // Both passwords in this request are good, so the missing phone is the one thing left to
    // refuse, with a code of its own.
    EXPECT_EQ(Err(NoPhone.Request(Req(1077, Student2, {{"userId", Student2}, {"mode", "newPwd"}, {"newPassword", "newpass1"},
                                                        {"oldPassword", "study123"}}))),
              1007);

    TWireClient A;
    ASSERT_TRUE(LoggedIn(A, "student1", "study123", 1));
    // Taken before the loop, because the last case replaces the key the client keeps for student1.
    const QString OldKey = TWireClient::SessionKey(Student1);
    struct TCase
    {
        const char* Name;
        QJsonObject Keys;
        int ErrorCode;
    };
    // The order counts. The refused rows leave the password alone, so each can give study123 as
    // the old one, and the row that changes it has to stay last. abc12 fails by its length of 5,
    // abc 1234 has 8 characters but a space among them. An avatar name with a path is refused by
    // its form (400), a plain name without an upload by 1010.
    const TCase Cases[] = {
        {"wrong old password", {{"userId", Student1}, {"mode", "newPwd"}, {"newPassword", "newpass1"}, {"oldPassword", "nope"}}, 1006},
        {"too short", {{"userId", Student1}, {"mode", "newPwd"}, {"newPassword", "abc12"}, {"oldPassword", "study123"}}, 1008},
        {"not letters and digits", {{"userId", Student1}, {"mode", "newPwd"}, {"newPassword", "abc 1234"}, {"oldPassword", "study123"}}, 1008},
        {"someone else", {{"userId", Student2}, {"mode", "newPwd"}, {"newPassword", "newpass1"}, {"oldPassword", "study123"}}, 403},
        {"unknown mode", {{"userId", Student1}, {"mode", "newName"}}, 400},
        {"avatar not uploaded", {{"userId", Student1}, {"mode", "newAvatar"}, {"avatar", "30001_1.jpg"}}, 1010},
        {"avatar name with a path", {{"userId", Student1}, {"mode", "newAvatar"}, {"avatar", "../x.jpg"}}, 400},
        {"changed", {{"userId", Student1}, {"mode", "newPwd"}, {"newPassword", "newpass1"}, {"oldPassword", "study123"}}, 0},
    };
    for (const TCase& Case : Cases)
    {
        const QJsonObject Reply = A.Request(Req(1077, Student1, Case.Keys));
        EXPECT_EQ(Reply.value("apiCode").toInt(), 1078) << Case.Name;
        EXPECT_EQ(Err(Reply), Case.ErrorCode) << Case.Name;
        // A new key comes with the successful change and with no refusal. A key in a refused reply
        // would make the client drop one that is still good.
        EXPECT_EQ(Reply.contains("sessionKey"), Case.ErrorCode == 0) << Case.Name;
    }
    // The change ended the session's key: the connection that made it goes on with a new
    // one, and a connection presenting the old one gets nothing.
    const QString NewKey = TWireClient::SessionKey(Student1);
    EXPECT_EQ(NewKey.size(), 64);
    EXPECT_NE(NewKey, OldKey);
    EXPECT_EQ(Err(A.Request(Req(1, Student1))), 0);
    TWireClient WithOld, WithNew;
    ASSERT_TRUE(WithOld.Connect(S.Port2()));
    // The old key is written into the request itself, so that it and not the kept new one is
    // presented. This takes a connection of its own, since A is already bound to the session.
    EXPECT_EQ(Err(WithOld.Request(Req(2017, Student1, {{"studentId", Student1}, {"sessionKey", OldKey}}))), 401);
    ASSERT_TRUE(WithNew.Connect(S.Port2()));
    EXPECT_EQ(Err(WithNew.Request(Req(1, Student1))), 0);
    TWireClient Check;
    ASSERT_TRUE(Check.Connect(S.Port()));
    EXPECT_EQ(Err(Check.Login("student1", "study123", 1)), 1001);
    EXPECT_EQ(Err(Check.Login("student1", "newpass1", 1)), 0);
}

TEST_F(Server, ResetRoadGoesInOrderOnOneConnection)
{
    // The first of three steps: 301 asks for a code, 303 checks it and 1195 sets the password.
    // They go with uid 0, as the user cannot log in. This one leaves userType out, which the
    // server accepts.
    auto Ask = [](const QString& Phone) {
        return QJsonObject{{"apiCode", 301}, {"uid", 0}, {"username", "student1"}, {"cellphone", Phone}};
    };
    auto Check = [](const QString& Code) {
        return QJsonObject{{"apiCode", 303}, {"uid", 0}, {"username", "student1"}, {"code", Code}, {"userType", 1}};
    };
    auto SetNew = [](const QString& Password) {
        return QJsonObject{{"apiCode", 1195}, {"uid", 0}, {"username", "student1"}, {"password", Password}, {"userType", 1}};
    };
    // student1 is logged in elsewhere while someone walks the road with its phone.
    TWireClient Session;
    ASSERT_TRUE(LoggedIn(Session, "student1", "study123", 1));
    // A connection is bound to its session by its first request. Without this heartbeat the server
    // would have no link between the two, and the close expected further down could not come.
    ASSERT_EQ(Err(Session.Request(Req(1, Student1))), 0);
    // X walks the road. Y is there to try the last step without having checked a code itself.
    TWireClient X, Y;
    ASSERT_TRUE(X.Connect(S.Port()));
    ASSERT_TRUE(Y.Connect(S.Port()));
    // Both later steps are tried before the first one. Each is refused with 1004, as nothing has
    // been asked for or checked on this connection.
    EXPECT_EQ(Err(X.Request(SetNew("reset123"))), 1004);
    EXPECT_EQ(Err(X.Request(Check("123456"))), 1004);
    // A wrong phone, an account without one, the wrong role and a name that is no
    // account get one reply: the road tells nobody which accounts exist.
    EXPECT_EQ(Err(X.Request(Ask("13800000009"))), 1005);
    EXPECT_EQ(Err(X.Request({{"apiCode", 301}, {"uid", 0}, {"username", "student2"}, {"cellphone", "1"}})), 1005);
    QJsonObject AsTeacher = Ask("13800000001");
    // Phone and name are right here and only the role differs, so the 1005 comes from the role
    // alone.
    AsTeacher.insert("userType", 2);
    EXPECT_EQ(Err(X.Request(AsTeacher)), 1005);
    EXPECT_EQ(Err(X.Request({{"apiCode", 301}, {"uid", 0}, {"username", "nobody"}, {"cellphone", "13800000001"}})), 1005);
    const QJsonObject Asked = X.Request(Ask("13800000001"));
    EXPECT_EQ(Asked.value("apiCode").toInt(), 302);
    ASSERT_EQ(Err(Asked), 0);
    const QString Code = S.LastCode("reset", "student1");
    ASSERT_EQ(Code.size(), 6);
    const QString Wrong = Code == "000000" ? "111111" : "000000";
    EXPECT_EQ(Err(X.Request(Check(Wrong))), 1003);
    const QJsonObject Checked = X.Request(Check(Code));
    EXPECT_EQ(Checked.value("apiCode").toInt(), 304);
    EXPECT_EQ(Err(Checked), 0);
    EXPECT_EQ(Err(Y.Request(SetNew("reset123"))), 1004) << "the check holds for its own connection only";
    // A password that is too short does not use up the check: the next request sets a good one
    // without a new code.
    EXPECT_EQ(Err(X.Request(SetNew("short"))), 1008);
    const QJsonObject Done = X.Request(SetNew("reset123"));
    EXPECT_EQ(Done.value("apiCode").toInt(), 1196);
    EXPECT_EQ(Err(Done), 0);
    EXPECT_EQ(Err(X.Request(SetNew("again123"))), 1004) << "one new password per check";
    EXPECT_TRUE(Session.WaitClosed()) << "the session ended with the old password, its connection with it";
    EXPECT_EQ(Err(Y.Login("student1", "reset123", 1)), 0);

    // Five wrong tries spend the code. (One code a minute: the next one a minute later.)
    ASSERT_TRUE(S.Admin({{"cmd", "advanceClock"}, {"ms", 61000}}).value("ok").toBool());
    ASSERT_EQ(Err(X.Request(Ask("13800000001"))), 0);
    const QString Second = S.LastCode("reset", "student1");
    const QString Miss = Second == "000000" ? "111111" : "000000";
    // The five requests are identical and each still has to count as a try. Were they answered as
    // re-sends of the first, the right code after them would be accepted.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Err(X.Request(Check(Miss))), 1003);
    EXPECT_EQ(Err(X.Request(Check(Second))), 1004);
}

TEST_F(Server, ForcedChangeAfter510)
{
    TWireClient X, Y;
    ASSERT_TRUE(X.Connect(S.Port()));
    ASSERT_TRUE(Y.Connect(S.Port()));
    const QJsonObject Refused = X.Login("student3", "study123", 1);
    // The password is right, but this account has to set a new one first. The refusal leaves
    // permission for that on the connection it was sent on.
    EXPECT_EQ(Err(Refused), 510);
    // The text holds the characters backslash, r, backslash, n and not a real line break.
    EXPECT_TRUE(Refused.value("errorText").toString().contains("\\r\\n")) << "two lines for the login form";
    EXPECT_EQ(Err(X.Request(Req(2015, Student3, {{"userId", Student3}}))), 401) << "no session before the change";
    const QJsonObject SetNew{{"apiCode", 1195}, {"uid", 0}, {"username", "student3"}, {"password", "newpass3"}, {"userType", 1}};
    // Y sends the very same body as X and goes first, while X's permission is still open. Only the
    // connection tells the two apart.
    EXPECT_EQ(Err(Y.Request(SetNew)), 1004);
    EXPECT_EQ(Err(X.Request(SetNew)), 0);
    // The login works with the new password and no longer ends in 510, so the demand for a change
    // is gone too.
    EXPECT_EQ(Err(Y.Login("student3", "newpass3", 1)), 0);
}

TEST_F(Server, EngineTypePerRunAndPerAccount)
{
    TWireClient X;
    ASSERT_TRUE(X.Connect(S.Port()));
    EXPECT_EQ(X.Login("student1", "study123", 1).value("engineType").toString(), "cloud");
    const QJsonObject Own = X.Login("student4", "study123", 1);
    // The run is still set to cloud at this point, so this value comes from the account.
    EXPECT_EQ(Own.value("engineType").toString(), "skegn");
    EXPECT_EQ(Own.value("schoolUserId").toInteger(), 5001);
    // Changes the running server: the login after it gets the new value without a restart. The
    // value is matched by case, so SKEGN is refused below.
    ASSERT_TRUE(S.Admin({{"cmd", "engine"}, {"value", "skegn"}}).value("ok").toBool());
    EXPECT_EQ(X.Login("student1", "study123", 1).value("engineType").toString(), "skegn");
    EXPECT_FALSE(S.Admin({{"cmd", "engine"}, {"value", "SKEGN"}}).value("ok").toBool());
}

TEST_F(Server, FaultsPerRequestCode)
{
    // A fault is written as request code, kind, value and count: 1:delay:200:1 hits one heartbeat
    // with the value 200. The result says whether the server took the text, which the last lines
    // of the test use for malformed ones.
    auto Fault = [this](const QString& Spec) {
        return S.Admin({{"cmd", "fault"}, {"fault", Spec}}).value("ok").toBool();
    };
    // With uid 0 a heartbeat is answered without a session, so no login is needed in this test.
    const QJsonObject Beat = Req(1, 0);
    const QJsonObject Marker = Req(2015, Student1);  // refused (no session) with 2016: tells replies apart

    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port()));
    // No reply: the next reply to arrive is the next request's.
    ASSERT_TRUE(Fault("1:noreply:0:1"));
    // Send does not wait for a reply, Request does. Had the heartbeat been answered after all, its
    // 2 would arrive in place of the marker's 2016.
    ASSERT_TRUE(C.Send(Beat));
    EXPECT_EQ(C.Request(Marker).value("apiCode").toInt(), 2016);
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2) << "the fault hit one request only";

    ASSERT_TRUE(Fault("1:delay:200:1"));
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2);

    ASSERT_TRUE(Fault("1:split:5:1"));
    // The chunks gathered so far belong to earlier replies. Without clearing them first() would
    // not be the start of this one.
    C.ClearChunks();
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2);
    ASSERT_GE(C.Chunks().size(), 2);
    EXPECT_EQ(C.Chunks().first().size(), 5);

    ASSERT_TRUE(Fault("1:splitdollar:0:1"));
    C.ClearChunks();
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2);
    ASSERT_GE(C.Chunks().size(), 2);
    // The cut falls inside the frame end itself, so the client has to join a "$" and a "_" from
    // two reads before it may take the frame as complete.
    EXPECT_TRUE(C.Chunks().first().endsWith("$"));
    EXPECT_EQ(C.Chunks().at(1), "_");

    // Replies after a split frame wait behind its second half.
    ASSERT_TRUE(Fault("1:split:3:1"));
    // Both requests are out before anything is read, so the second reply is ready while the first
    // is still in halves. Were it written between them, neither frame could be parsed.
    ASSERT_TRUE(C.Send(Beat));
    ASSERT_TRUE(C.Send(Marker));
    EXPECT_EQ(C.Next().value_or(QJsonObject{}).value("apiCode").toInt(), 2);
    EXPECT_EQ(C.Next().value_or(QJsonObject{}).value("apiCode").toInt(), 2016);

    ASSERT_TRUE(Fault("2015:double:0:1"));
    ASSERT_TRUE(C.Send(Marker));
    // One request went out and two replies come back: a heartbeat reply nobody asked for, then the
    // real one.
    EXPECT_EQ(C.Next().value_or(QJsonObject{}).value("apiCode").toInt(), 2);
    EXPECT_EQ(C.Next().value_or(QJsonObject{}).value("apiCode").toInt(), 2016);

    // Faults stay until cleared when no count is given.
    ASSERT_TRUE(Fault("1:noreply"));
    ASSERT_TRUE(C.Send(Beat));
    ASSERT_TRUE(C.Send(Beat));
    // Neither of the two heartbeats left a reply behind, so the marker's is the first to arrive.
    EXPECT_EQ(C.Request(Marker).value("apiCode").toInt(), 2016);
    ASSERT_TRUE(S.Admin({{"cmd", "clearFaults"}}).value("ok").toBool());
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2);

    ASSERT_TRUE(Fault("1:close:0:1"));
    ASSERT_TRUE(C.Send(Beat));
    EXPECT_TRUE(C.WaitClosed());
    // The link went down without an answer, and nothing may be left over from before the close
    // either.
    EXPECT_FALSE(C.Next(200).has_value());

    ASSERT_TRUE(C.Connect(S.Port()));
    ASSERT_TRUE(Fault("1:replyclose:0:1"));
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2);
    EXPECT_TRUE(C.WaitClosed());

    ASSERT_TRUE(S.Admin({{"cmd", "refuse"}, {"on", true}}).value("ok").toBool());
    TWireClient Refused;
    // Refusing covers both ports but not the admin channel, through which it is switched off again
    // two lines further on.
    EXPECT_FALSE(Refused.Connect(S.Port()));
    EXPECT_FALSE(Refused.Connect(S.Port2()));
    ASSERT_TRUE(S.Admin({{"cmd", "refuse"}, {"on", false}}).value("ok").toBool());
    ASSERT_TRUE(C.Connect(S.Port()));
    EXPECT_EQ(C.Request(Beat).value("apiCode").toInt(), 2);

    // An injected error code (negative ones too) replaces the answer; a stripped member is
    // left out of the answer the request got.
    ASSERT_TRUE(Fault("2015:error:-3:1"));
    const QJsonObject Injected = C.Request(Marker);
    EXPECT_EQ(Injected.value("apiCode").toInt(), 2016);
    EXPECT_EQ(Injected.value("errorCode").toInt(), -3);
    // keys() returns the names in sorted order, so the list is compared in that order. It also
    // shows that an injected error carries nothing else.
    EXPECT_EQ(Injected.keys(), (QStringList{"apiCode", "errorCode", "errorText"}));
    ASSERT_TRUE(Fault("2015:strip:errorText:1"));
    const QJsonObject Stripped = C.Request(Marker);
    // The answer is still the ordinary refusal with its code above 0. Only the named member is
    // missing.
    EXPECT_GT(Stripped.value("errorCode").toInt(), 0);
    EXPECT_FALSE(Stripped.contains("errorText"));
    EXPECT_TRUE(C.Request(Marker).contains("errorText")) << "one request only";

    // In turn: a kind that does not exist, a code that is no number, a negative value, and a strip
    // that names no member.
    EXPECT_FALSE(Fault("1:explode"));
    EXPECT_FALSE(Fault("x:noreply"));
    EXPECT_FALSE(Fault("1:noreply:-1"));
    EXPECT_FALSE(Fault("1:strip"));
    EXPECT_FALSE(S.Admin({{"cmd", "launch"}}).value("ok").toBool());
}

TEST_F(Server, RecordsEveryRequestWithoutPasswords)
{
    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port()));
    ASSERT_TRUE(S.Admin({{"cmd", "clearRequests"}}).value("ok").toBool());
    EXPECT_EQ(Err(C.Login("student1", "study123", 1)), 0);
    EXPECT_EQ(Err(C.Request(Req(1, Student1))), 0);
    ASSERT_TRUE(C.SendRaw("not json$_"));
    EXPECT_EQ(C.Next().value_or(QJsonObject{}).value("errorCode").toInt(), 400);
    const QJsonArray Items = S.Admin({{"cmd", "requests"}}).value("items").toArray();
    // The frame that could not be parsed is recorded too, in the order of arrival: login,
    // heartbeat, raw text.
    ASSERT_EQ(Items.size(), 3);
    const QJsonObject Login = Items[0].toObject();
    EXPECT_EQ(Login.value("apiCode").toInt(), 5);
    EXPECT_EQ(Login.value("peer").toString(), "127.0.0.1");
    EXPECT_EQ(Login.value("request").toObject().value("username").toString(), "student1");
    EXPECT_EQ(Login.value("request").toObject().value("password").toString(), "***");
    EXPECT_EQ(Items[1].toObject().value("uid").toInteger(), Student1);
    // What is not JSON is kept as a plain string without its frame end, where a parsed request is
    // kept as an object.
    EXPECT_EQ(Items[2].toObject().value("request").toString(), "not json");
}
}
