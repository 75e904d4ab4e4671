// The request router: who may call a request (a table of callers over the demo school's
// roster, through the whole server with fixture requests), the record of refusals, the
// re-send guard on an injected clock, and registrations that stop the server at start-up.

#include "ClassStore.h"
#include "RequestRouter.h"
#include "ServerContext.h"
#include "ServerDatabase.h"
#include "ServerJson.h"
#include "ServerProcess.h"
#include "ServerTestKit.h"
#include "ServerThread.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace ServerTestKit;

// Ids beyond 32 bits, as the seed writes them (text): a student and a group of its own.
constexpr qint64 BigStudent = 6000000001, BigGroup = 7000000001;

// Fixture requests, one per kind of rule; each answers with who asked.
enum : int
{
    // Each code here is odd because a reply carries the request's code plus one: 90001 is answered
    // as 90002. A new fixture request needs an odd code above 90000, which the table test also
    // uses to tell these from the server's own requests.
    rqRecordOfStudent = 90001,  // any user; "studentId" own, or a student the caller teaches
    rqClassTaught = 90003,      // a teacher; "classesId" a class or group it teaches
    rqClassOfMember = 90005,    // any user; a class it teaches or is in
    rqClassOfDelegate = 90007,  // a student; a class it is the delegate of
    rqUserOfSchool = 90009,     // any user; "userId" of the caller's school
    rqBeforeLogin = 90011,      // anyone
    rqClassmate = 90013,        // any user; "userId" who shares a class or group with the caller
};

// Handed to the server's start as its extra registration, so these rows go through the same
// admission checks as the server's own requests. The context is not needed here but belongs to the
// callback's signature.
void RegisterFixture(TRequestRouter& Router, TServerContext&)
{
    // Answers with the uid of the caller the router passed in, not with a value read from the
    // request, so a test can tell whom the router took the sender to be.
    auto Echo = [](const TCaller& Caller, const QJsonObject&) {
        QJsonObject R = ServerJson::Ok();
        R.insert("caller", Caller.User.Uid);
        return R;
    };
    const QString StudentId = "studentId", ClassesId = "classesId", UserId = "userId";
    // The first argument names the request key that holds the id to check. The caller's own id
    // passes without the named right: student1 asking for Student1 is admitted although it teaches
    // nobody.
    Router.Add(rqRecordOfStudent, "RecordOfStudent", TRequestRule::AnyUser().OwnRecord(StudentId, Right::TeacherOf), Echo);
    Router.Add(rqClassTaught, "ClassTaught", TRequestRule::Teacher().OwnClass(ClassesId, Right::Teaches), Echo);
    // Rights joined with | are alternatives, and one is enough: for the study group teacher1
    // passes by teaching it and student2 by being a member.
    Router.Add(rqClassOfMember, "ClassOfMember",
               TRequestRule::AnyUser().OwnClass(ClassesId, Right::Teaches | Right::MemberOf), Echo);
    // The role is a condition of its own beside the right: teacher1 teaches 八年级(2)班 and is still
    // refused with 403, since the row admits students only.
    Router.Add(rqClassOfDelegate, "ClassOfDelegate", TRequestRule::Student().OwnClass(ClassesId, Right::DelegateOf), Echo);
    Router.Add(rqUserOfSchool, "UserOfSchool", TRequestRule::AnyUser().OwnRecord(UserId, Right::SameSchool), Echo);
    Router.Add(rqBeforeLogin, "BeforeLogin", TRequestRule::BeforeLogin(), Echo);
    Router.Add(rqClassmate, "Classmate", TRequestRule::AnyUser().OwnRecord(UserId, Right::Classmate), Echo);
}

// An extra seed with the 64-bit ids: BigStudent in 八年级(2)班 and in BigGroup, taught by teacher1.
QString WriteBigIdSeed(const QTemporaryDir& Temp)
{
    // The rows go under "account" inside the root, and it is the root that is returned for
    // ExtraSeedDirs. The folder belongs to Temp, so Temp has to outlive the server that reads it.
    const QString Root = Temp.filePath("extra-seed");
    QDir().mkpath(Root + "/account");
    QFile F(Root + "/account/big-ids.json");
    F.open(QIODevice::WriteOnly);
    // The student is tied to teacher1 twice, by its home class 2001 and by the group, while
    // teacher2 teaches neither. That gives both an admitted and a refused teacher for an id that
    // does not fit 32 bits. The file is closed when F leaves the function, before a server reads
    // it.
    F.write(R"({
  "classes": [{"id": "7000000001", "schoolId": 1001, "name": "大编号小组", "classType": 2, "teacherUid": 20001,
               "classLevel": 8, "members": ["6000000001"]}],
  "accounts": [{"uid": "6000000001", "login": "bigid", "password": "study123", "role": 1, "schoolId": 1001,
                "classesId": 2001, "truename": "高远", "nickname": "远远"}]
})");
    return Root;
}

// Opens a connection of its own for each command. If connecting fails the result is an empty
// object, so a caller's check of "ok" reads false and the test fails there.
QJsonObject Admin(quint16 Port, const QJsonObject& Command)
{
    TWireClient C;
    return C.Connect(Port) ? C.Request(Command) : QJsonObject{};
}

TEST(RequestRouter, CallersAreAdmittedByTheirRowAndTheirRights)
{
    // Declared before Server and so destroyed after it: the data folder and the extra seed stay in
    // place for as long as the server runs.
    QTemporaryDir Temp;
    TServerOptions Options = TServerThread::DefaultOptions(Temp.filePath("data"));
    // The admin channel is needed to clear the record of requests before the table runs and to
    // read it back afterwards.
    Options.HasAdmin = true;
    Options.AdminHost = QHostAddress::LocalHost;
    Options.ExtraSeedDirs << WriteBigIdSeed(Temp);
    TServerThread Server;
    ASSERT_TRUE(Server.Start(Options, nullptr, RegisterFixture)) << Server.Error().toStdString();

    // One logged-in connection per user, made as it is first needed.
    std::map<QString, std::unique_ptr<TWireClient>> Clients;
    // Filled from the login replies inside As, so a login's uid can be looked up only after As has
    // been called for it.
    QMap<QString, qint64> Uids;
    auto As = [&](const QString& Login) -> TWireClient& {
        // The lookup inserts an empty pointer for a login not seen yet, and C refers to that
        // entry, so the assignment below stores the connection for later rows.
        auto& C = Clients[Login];
        if (!C)
        {
            C = std::make_unique<TWireClient>();
            EXPECT_TRUE(C->Connect(Server.Port()));
            // Role and password follow from the login's name: "teacher1" logs in with role 2 and
            // the teachers' password, anything else, "bigid" included, with role 1 and the
            // students' password. A new login in the table must fit this.
            const QJsonObject Reply = C->Login(Login, Login.startsWith("teacher") ? "teach123" : "study123",
                                               Login.startsWith("teacher") ? 2 : 1);
            EXPECT_EQ(Err(Reply), 0) << Login.toStdString();
            Uids[Login] = Reply.value("uid").toInteger();
        }
        return *C;
    };

    // One request and its expected outcome: Keys are the request's own fields, and ErrorCode is 0
    // where the caller is to be admitted.
    struct TCase
    {
        const char* Why;
        const char* Login;
        int Code;
        QJsonObject Keys;
        int ErrorCode;
    };
    // The codes keep the kinds of refusal apart: 400 when the key is missing, 404 when the id
    // names nothing of the expected kind (Teacher2 given as a student counts as no such student),
    // and 403 when it exists but the caller has no right or the wrong role. The cut group id is
    // 7000000001 - 4294967296 = 2705032705, which is no class; if ids were narrowed to 32 bits on
    // the way, this row and the one before it could not both hold.
    const TCase Cases[] = {
        {"a student asks for another student's record", "student1", 2017, {{"studentId", Student2}}, 403},
        {"... and through a fixture row", "student1", rqRecordOfStudent, {{"studentId", Student2}}, 403},
        {"a student asks for its own", "student1", rqRecordOfStudent, {{"studentId", Student1}}, 0},
        {"a teacher asks for a student of its class", "teacher1", rqRecordOfStudent, {{"studentId", Student2}}, 0},
        {"... of its study group", "teacher1", rqRecordOfStudent, {{"studentId", Student7}}, 0},
        {"... of a class it teaches English", "teacher1", rqRecordOfStudent, {{"studentId", Student8}}, 0},
        {"... of a class it does not teach", "teacher2", rqRecordOfStudent, {{"studentId", Student2}}, 403},
        {"the other class's teacher asks for it", "teacher2", rqRecordOfStudent, {{"studentId", Student8}}, 0},
        {"a teacher of another school", "teacher3", rqRecordOfStudent, {{"studentId", Student1}}, 403},
        {"a teacher named as a student", "teacher1", rqRecordOfStudent, {{"studentId", Teacher2}}, 404},
        {"no such student", "teacher1", rqRecordOfStudent, {{"studentId", 39999}}, 404},
        {"a student id beyond 2^32, its teacher", "teacher1", rqRecordOfStudent, {{"studentId", BigStudent}}, 0},
        {"a student id beyond 2^32, not its teacher", "teacher2", rqRecordOfStudent, {{"studentId", BigStudent}}, 403},
        {"a teacher asks for another school's class", "teacher3", rqClassTaught, {{"classesId", ClassTwo}}, 403},
        {"a teacher asks for its study group", "teacher1", rqClassTaught, {{"classesId", EnglishCorner}}, 0},
        {"... for a class it teaches English", "teacher1", rqClassTaught, {{"classesId", ClassThree}}, 0},
        {"... for a class of its school it does not teach", "teacher2", rqClassTaught, {{"classesId", ClassTwo}}, 403},
        {"... for no such class", "teacher1", rqClassTaught, {{"classesId", 99999}}, 404},
        {"... naming no class", "teacher1", rqClassTaught, {}, 400},
        {"a student asks a teachers' request", "student1", rqClassTaught, {{"classesId", ClassTwo}}, 403},
        {"a student of the study group", "student2", rqClassOfMember, {{"classesId", EnglishCorner}}, 0},
        {"a student outside the study group", "student1", rqClassOfMember, {{"classesId", EnglishCorner}}, 403},
        {"the teacher of the study group", "teacher1", rqClassOfMember, {{"classesId", EnglishCorner}}, 0},
        {"a group id beyond 2^32, its member", "bigid", rqClassOfMember, {{"classesId", BigGroup}}, 0},
        {"... the id cut to 32 bits", "bigid", rqClassOfMember, {{"classesId", BigGroup & 0xffffffff}}, 404},
        {"the delegate of 八年级(2)班", "student1", rqClassOfDelegate, {{"classesId", ClassTwo}}, 0},
        {"a member who is not its delegate", "student2", rqClassOfDelegate, {{"classesId", ClassTwo}}, 403},
        {"the delegate of 八年级(3)班", "student6", rqClassOfDelegate, {{"classesId", ClassThree}}, 0},
        {"a delegate of another class", "student1", rqClassOfDelegate, {{"classesId", ClassThree}}, 403},
        {"a teacher asks a students' request", "teacher1", rqClassOfDelegate, {{"classesId", ClassTwo}}, 403},
        {"a user of the caller's school", "student1", rqUserOfSchool, {{"userId", Teacher2}}, 0},
        {"a user of another school", "student1", rqUserOfSchool, {{"userId", Student29}}, 403},
        {"a card across schools", "student29", 2015, {{"userId", Student1}}, 403},
        {"group mates", "student2", rqClassmate, {{"userId", Student12}}, 0},
        {"not in one class or group", "student1", rqClassmate, {{"userId", Student12}}, 403},
        {"a student asks for its teacher's record", "student7", 2025, {{"teacherId", Teacher2}}, 0},
        {"... and for its group's teacher's", "student7", 2025, {{"teacherId", Teacher1}}, 0},
        {"... and for its English teacher's", "student8", 2025, {{"teacherId", Teacher1}}, 0},
        {"... but not for another teacher's", "student2", 2025, {{"teacherId", Teacher2}}, 403},
    };
    // Starts the record empty, so that the refusals counted at the end are the ones made below.
    ASSERT_TRUE(Admin(Server.AdminPort(), {{"cmd", "clearRequests"}}).value("ok").toBool());
    int Refused = 0;
    for (const TCase& Case : Cases)
    {
        // This has to come before Uids is read on the next line: the first call for a login is
        // what stores its uid.
        TWireClient& C = As(Case.Login);
        const QJsonObject Reply = C.Request(Req(Case.Code, Uids.value(Case.Login), Case.Keys));
        // Refusals are held to this too: the reply code is the request's plus one whatever the
        // outcome, so a refused 2017 still comes back as 2018.
        EXPECT_EQ(Reply.value("apiCode").toInt(), Case.Code + 1) << Case.Why;
        EXPECT_EQ(Err(Reply), Case.ErrorCode) << Case.Why;
        if (Case.ErrorCode != 0)
        {
            EXPECT_FALSE(Reply.value("errorText").toString().isEmpty()) << Case.Why;
            ++Refused;
        }
        else if (Case.Code > 90000)
        {
            // Only the fixture handlers add "caller"; admitted requests of the server's own, such
            // as 2025, answer with their own fields and are left out by the code's range.
            EXPECT_EQ(Reply.value("caller").toInteger(), Uids.value(Case.Login)) << Case.Why;
        }
    }

    // Before login: a request open to anyone is answered; one that needs a session is
    // refused with the server's "not logged in", whatever uid the request claims.
    TWireClient Fresh;
    ASSERT_TRUE(Fresh.Connect(Server.Port()));
    EXPECT_EQ(Err(Fresh.Request(Req(rqBeforeLogin, 0))), 0);
    // The second request claims to be Student3 and asks for Student3's own record. Its rule would
    // grant that if the claimed uid were believed, so a 401 shows that only the connection's login
    // counts.
    for (const QJsonObject& Request : {Req(rqRecordOfStudent, 0, {{"studentId", Student1}}),
                                       Req(rqRecordOfStudent, Student3, {{"studentId", Student3}})})
    {
        const QJsonObject Reply = Fresh.Request(Request);
        EXPECT_EQ(Err(Reply), 401);
        EXPECT_EQ(Reply.value("errorText").toString(), QStringLiteral("未登录或登录已过期，请重新登录"));
        ++Refused;
    }

    // Every refusal is marked in the record the admin channel gives, and logged.
    int Marked = 0;
    // The bool adds 1 for each entry that has the "refused" key and 0 for the others.
    for (const QJsonValue& V : Admin(Server.AdminPort(), {{"cmd", "requests"}}).value("items").toArray())
        Marked += V.toObject().contains("refused");
    // The table has 21 refused rows and the connection without a login adds 2, so 23 are expected.
    // An exact match also shows that no admitted request was marked.
    EXPECT_EQ(Marked, Refused);
    const QStringList Log = Server.Log();
    // Holds only while the server logs nothing but refusals in this run; a log line added
    // elsewhere in the server would break this count.
    EXPECT_EQ(Log.size(), Refused);
    // One row of the table has teacher3 sending 90003, hence exactly one line. The uid sets it
    // apart from teacher2's refusal for the same class, and the space after it keeps a longer uid
    // from matching.
    const QStringList Line = Log.filter(QStringLiteral("refused 90003 ClassTaught uid %1 ").arg(Teacher3));
    ASSERT_EQ(Line.size(), 1) << Log.join('\n').toStdString();
    EXPECT_TRUE(Line.first().endsWith(QStringLiteral(": no right over \"classesId\" %1").arg(ClassTwo)))
        << Line.first().toStdString();
}

// The router alone over an empty database, with a clock the test moves.
class RouterOnClock : public ::testing::Test
{
protected:
    // The stores and the router were already constructed on Db as members; the database is opened
    // and given its empty tables only here, before a test routes anything.
    void SetUp() override
    {
        QString Error;
        ASSERT_TRUE(Db.Open(Temp.filePath("vocendo.db"), &Error)) << Error.toStdString();
        ASSERT_TRUE(Accounts.CreateTables(&Error) && Classes.CreateTables(&Error)) << Error.toStdString();
    }
    // Stands in for what a login would supply, since these tests call Route directly without a
    // connection. Only uid and role are set.
    static TCaller Caller(qint64 Uid, int Role = 1)
    {
        TCaller C;
        C.User.Uid = Uid;
        C.User.Role = Role;
        return C;
    }

    // The order of these members matters: the stores are built on Db and the router on both
    // stores, and in the reverse order of destruction Db goes before the folder that holds its
    // file.
    QTemporaryDir Temp;
    TServerDatabase Db;
    TAccountStore Accounts{Db};
    TClassStore Classes{Db};
    qint64 Now = 1000;
    // The clock function captures the fixture and reads Now at each call, so assigning Now moves
    // the router's time without any waiting.
    TRequestRouter Router{Accounts, Classes, [this] { return Now; }};
};

TEST_F(RouterOnClock, AWriteResentWithin20SecondsIsAppliedOnceWithItsFirstReply)
{
    int Applied = 0;
    // Makes a handler with a fixed error code. All of them raise the same counter and put its new
    // value into the reply, so a reply with an old number must be a stored one. ErrorCode is
    // captured by value because it is gone once Count returns.
    auto Count = [&Applied](int ErrorCode) {
        return [&Applied, ErrorCode](const TCaller&, const QJsonObject&) {
            ++Applied;
            return QJsonObject{{"errorCode", ErrorCode}, {"applied", Applied}};
        };
    };
    // Writes() is what puts a request under the re-send guard; the read below has the same rule
    // without it and runs each time.
    Router.Add(90021, "Write", TRequestRule::AnyUser().Writes(), Count(0));
    Router.Add(90023, "Read", TRequestRule::AnyUser(), Count(0));
    Router.Add(90025, "RefusedWrite", TRequestRule::AnyUser().Writes(), Count(1006));
    Router.Add(90027, "WriteBeforeLogin", TRequestRule::BeforeLogin().Writes(), Count(0));
    // Add does not stop at a row that does not fit; problems collect in Errors, so they are
    // checked before the steps rely on the rows.
    ASSERT_TRUE(Router.Errors().isEmpty()) << Router.Errors().join('\n').toStdString();

    struct TStep
    {
        const char* Why;
        qint64 AtMs;
        int Code;
        qint64 Uid;
        QByteArray Text;
        bool Applies;   // the handler runs
        int Reply;      // "applied" of the reply: which application answered
    };
    // The times never go back, and the window runs from the application, not from the last
    // re-send. "a" is applied at 0, and its re-sends at 10 and 19990 do not lengthen the window,
    // so at 20500 it is applied again as number 4. At 30000 only 9500 ms have passed since then,
    // and reply 4 is given again.
    const TStep Steps[] = {
        {"first", 0, 90021, Student1, "a", true, 1},
        {"re-sent at once", 10, 90021, Student1, "a", false, 1},
        {"re-sent within 20 s", 19990, 90021, Student1, "a", false, 1},
        {"the same text from another user", 19990, 90021, Student2, "a", true, 2},
        {"another text from the same user", 19990, 90021, Student1, "b", true, 3},
        {"sent again after 20 s", 20500, 90021, Student1, "a", true, 4},
        {"... and that one is the first of a new window", 30000, 90021, Student1, "a", false, 4},
        {"reads are always answered afresh", 30000, 90023, Student1, "r", true, 5},
        {"", 30010, 90023, Student1, "r", true, 6},
        {"a refused write changed nothing", 30020, 90025, Student1, "w", true, 7},
        {"... so its re-send is looked at again", 30030, 90025, Student1, "w", true, 8},
        {"before login there is no user to tell re-sends by", 30040, 90027, 0, "p", true, 9},
        {"", 30050, 90027, 0, "p", true, 10},
    };
    for (const TStep& Step : Steps)
    {
        Now = 1000 + Step.AtMs;
        const int Before = Applied;
        // The request object is empty in every step, so what tells the steps apart is the code,
        // the text and the caller's uid.
        const TRouted R = Router.Route(Step.Code, Step.Text, {}, Caller(Step.Uid));
        EXPECT_TRUE(R.Refusal.isEmpty()) << Step.Why;
        EXPECT_EQ(Applied - Before, Step.Applies ? 1 : 0) << Step.Why;
        // Repeat has to be the exact opposite of the handler having run: set for a stored reply,
        // unset for every fresh one.
        EXPECT_EQ(R.Repeat, !Step.Applies) << Step.Why;
        EXPECT_EQ(R.Reply.value("applied").toInt(), Step.Reply) << Step.Why;
    }
}

TEST(RequestRouterStart, AMisfitRegistrationStopsTheServerAtStartUp)
{
    struct TCase
    {
        const char* Why;
        // Receives the context as well, so that a registration can report a failure of its own
        // through Fail.
        std::function<void(TRequestRouter&, TServerContext&)> Register;
        const char* Message;
    };
    auto Echo = [](const TCaller&, const QJsonObject&) { return ServerJson::Ok(); };
    // The first row collides with a request the server registers itself, and its message names
    // both the newcomer and the holder of the code. Messages are compared as part of the error, so
    // the error may say more around them.
    const TCase Cases[] = {
        {"a code the account module registered",
         [&](TRequestRouter& R, TServerContext&) { R.Add(2017, "StudentList", TRequestRule::Teacher(), Echo); },
         "request 2017 (StudentList) is registered twice: it is already registered as QueryStudentRecord"},
        {"a class right on a record",
         [&](TRequestRouter& R, TServerContext&) {
             // OwnRecord checks a key that names a user, while being a delegate is a right over a
             // class, so the two cannot be combined.
             R.Add(90031, "Odd", TRequestRule::AnyUser().OwnRecord("userId", Right::DelegateOf), Echo);
         },
         "request 90031 (Odd) names a right that does not fit its key"},
        {"a module that cannot make its tables",
         [](TRequestRouter&, TServerContext& C) { C.Fail("fixture: cannot create its tables"); },
         "fixture: cannot create its tables"},
    };
    for (const TCase& Case : Cases)
    {
        QTemporaryDir Temp;
        TServerRunner Runner;
        // Must be set before Start, which runs the registrations and gives up when one of them
        // does not fit.
        Runner.SetExtraRegistration(Case.Register);
        QString Error;
        EXPECT_FALSE(Runner.Start(TServerThread::DefaultOptions(Temp.filePath("data")), nullptr, &Error)) << Case.Why;
        EXPECT_TRUE(Error.contains(QString::fromUtf8(Case.Message))) << Case.Why << ": " << Error.toStdString();
        EXPECT_EQ(Runner.Service(), nullptr) << "nothing listens: " << Case.Why;
    }
}

TEST(RequestRouterWire, APasswordChangeResentAfterALostReplyIsNotAppliedTwice)
{
    TServerProcess S;
    ASSERT_TRUE(S.Start()) << S.Error().toStdString();
    TWireClient C;
    ASSERT_TRUE(C.Connect(S.Port()));
    ASSERT_EQ(Err(C.Login("student1", "study123", 1)), 0);
    const QJsonObject Change = Req(1077, Student1, {{"userId", Student1}, {"mode", "newPwd"},
                                                    {"oldPassword", "study123"}, {"newPassword", "newpass1"}});
    // The first reply is lost; the client sends the same request again. Applied again,
    // it would be refused (the old password no longer holds) though the change was made.
    ASSERT_TRUE(S.Admin({{"cmd", "fault"}, {"fault", "1077:noreply:0:1"}}).value("ok").toBool());
    ASSERT_TRUE(C.Send(Change));
    // Shows that the reply really was held back. If one came here, the second request would not be
    // a re-send after a loss.
    ASSERT_FALSE(C.Next(300).has_value());
    // Sends the unchanged object over the same login, because the guard recognises a re-send by
    // its user and its text.
    const QJsonObject Again = C.Request(Change);
    EXPECT_EQ(Again.value("apiCode").toInt(), 1078);
    EXPECT_EQ(Err(Again), 0);
    const QJsonArray Items = S.Admin({{"cmd", "requests"}}).value("items").toArray();
    // The last two entries are the send and its re-send; the check also keeps the index size - 2
    // below from going negative.
    ASSERT_GE(Items.size(), 2);
    EXPECT_FALSE(Items[Items.size() - 2].toObject().contains("repeat"));
    EXPECT_TRUE(Items.last().toObject().value("repeat").toBool());
    // A new login with the new password proves that the change took hold, which the error code of
    // a repeated reply alone would not.
    TWireClient Check;
    ASSERT_TRUE(Check.Connect(S.Port()));
    EXPECT_EQ(Err(Check.Login("student1", "newpass1", 1)), 0);
}
}
