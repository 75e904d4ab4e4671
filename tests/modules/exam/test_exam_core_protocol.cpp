// The exam module's protocol layer: the request builders' key sets, the reply dispatcher
// (error codes, success flags, correlation, redaction), and requests 85 and 153 carrying
// nested JSON through the real module host and server link to a real vocendo-server.

#include "ExamTestKit.h"

#include "CustomClass_Vxk.h"
#include "ExamJsonText.h"
#include "ExamProtocol.h"

#include "FakeHostViews.h"
#include "HostDispatcher.h"
#include "LoginInfo.h"
#include "ModuleHost.h"
#include "ServerLink.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <stdexcept>

namespace {

// This is 2^32 + 5, so an id squeezed through 32 bits would come back as 5.
constexpr qint64 BigUid = Q_INT64_C(4294967301); // above 2^32
// This is 2^53 + 1; as a double it would round to 9007199254740992, and comparing with the exact
// id would fail.
constexpr qint64 BigId = Q_INT64_C(9007199254740993); // above 2^53: a double would lose it

using TProtocolTest = TExamCoreTest;

// Builds a server reply as JSON text. The three standard fields are inserted after Extra is
// copied, so they win over fields of the same name in Extra.
QString Reply(int ApiCode, qint64 ErrorCode, const QString& ErrorText = QString(), const QJsonObject& Extra = {})
{
    QJsonObject o = Extra;
    o.insert("apiCode", ApiCode);
    o.insert("errorCode", ErrorCode);
    o.insert("errorText", ErrorText);
    return ExamJsonText(o);
}

} // namespace

TEST_F(TProtocolTest, EveryRequestCarriesItsKeysAndExactIds)
{
    struct TCase
    {
        const char* Name;
        QString Text;
        int ApiCode;
        QSet<QString> Keys;
        QJsonObject Values;
    };
    // The key holds a Chinese character and one real backslash, the character whose escaping is
    // checked at the end of the loop.
    const QString key = QStringLiteral("examPaper/中\\x.7z");
    TListenScoreRecord listen;
    listen.uid = BigUid;
    listen.hearPaperId = BigId;
    listen.score = 78;
    listen.trueScore = 7;
    listen.origiScore = 9;
    listen.answerDetail = QStringLiteral(R"({"Details":[]})");
    listen.examType = QStringLiteral("O");
    listen.examId = 12;
    listen.userId = BigUid;
    TListenScoreRecord resent = listen;
    // Without a true score the record must leave the key out altogether, not send it as 0; the
    // reduced key set below expects just that.
    resent.HasTrueScore = false;
    const QSet<QString> listenKeys{"apiCode", "uid", "examAnswerId", "hearPaperId", "score", "trueScore", "origiScore",
                                   "answerDetail", "examType", "examId", "userId"};
    QSet<QString> resentKeys = listenKeys;
    resentKeys.remove("trueScore");
    // Keys lists the complete key set of a request, Values just the fields whose content matters
    // for the row. The true passed to ExamQueryScoreRequest, for example, has to arrive as isMax
    // 1.
    const TCase cases[] = {
        {"1185", QuerySpokenExamRequest(BigUid, 3, BigId, 2), 1185, {"apiCode", "uid", "studentId", "objectType", "objectId", "isOral"},
         QJsonObject{{"studentId", BigUid}, {"objectType", 3}, {"objectId", BigId}, {"isOral", 2}}},
        {"1135", QueryIsFinishSpokenRequest(BigUid, BigId), 1135, {"apiCode", "uid", "userId", "examId"},
         QJsonObject{{"userId", BigUid}, {"examId", BigId}}},
        {"1137", QueryIsFinishListenRequest(BigUid, 5), 1137, {"apiCode", "uid", "userId", "examId"}, QJsonObject{{"examId", 5}}},
        {"2079", QuerySingleSpokenRequest(BigUid, BigId), 2079, {"apiCode", "uid", "queryType", "examPaperId"},
         QJsonObject{{"queryType", "single"}, {"examPaperId", BigId}}},
        {"2147", QuerySingleListenPaperRequest(BigUid, BigId, 6, "S"), 2147,
         {"apiCode", "uid", "queryType", "hearPaperId", "examId", "examType"},
         QJsonObject{{"queryType", "single"}, {"hearPaperId", BigId}, {"examId", 6}, {"examType", "S"}}},
        {"13", QueryDownloadUrlRequest(BigUid, key), 13, {"apiCode", "uid", "key"}, QJsonObject{{"key", key}}},
        {"11", QueryUploadTokenRequest(BigUid, key), 11, {"apiCode", "uid", "key"}, QJsonObject{{"key", key}}},
        {"2085", ExamQueryScoreRequest(BigUid, "2024-09-01 00:00:00", "2024-09-30 23:59:59", true, 10, 2, 0), 2085,
         {"apiCode", "uid", "queryType", "userId", "startTime", "endTime", "isMax", "pageSize", "pageNum", "isOral"},
         QJsonObject{{"queryType", "list"}, {"userId", BigUid}, {"isMax", 1}, {"pageSize", 10}, {"pageNum", 2}, {"isOral", 0},
                     {"startTime", "2024-09-01 00:00:00"}}},
        {"153", listen.AsString(), 153, listenKeys,
         QJsonObject{{"examAnswerId", 0}, {"hearPaperId", BigId}, {"score", 78}, {"trueScore", 7}, {"origiScore", 9},
                     {"answerDetail", R"({"Details":[]})"}, {"examType", "O"}, {"userId", BigUid}}},
        {"153 re-sent from its file", resent.AsString(), 153, resentKeys, QJsonObject{{"score", 78}}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        const QJsonObject o = ParseObject(t.Text);
        EXPECT_EQ(o.value("apiCode").toInt(), t.ApiCode);
        // The uid is read with toInteger because toInt would give its default 0 for a number that
        // does not fit an int.
        EXPECT_EQ(o.value("uid").toInteger(), BigUid);
        // Comparing whole sets catches an extra key as well as a missing one.
        EXPECT_EQ(KeysOf(o), t.Keys);
        for (auto it = t.Values.begin(); it != t.Values.end(); ++it)
            EXPECT_EQ(o.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(t.Text.contains(QStringLiteral("\\\\"))); // a backslash goes out as \u005c
    }
}

TEST_F(TProtocolTest, SuccessFlagsFollowTheErrorCodeRules)
{
    struct TCase
    {
        TExamRequest Request;
        int ReplyCode;
        qint64 ErrorCode;
        int Flag;
    };
    // Code 0 is a success for the three request kinds, and 8501 is one for SendResult as well.
    // Flag is both the expected success flag and the expected number of handler calls.
    const TCase cases[] = {
        {TExamRequest::SendResult, 86, 0, 1},
        {TExamRequest::SendResult, 86, -1, 0}, // a failure on the server's side: not stored
        {TExamRequest::SendResult, 86, 8501, 1}, // already stored: a retry after a late 86
        {TExamRequest::SendResult, 86, 1, 0},
        {TExamRequest::SendFile, 12, 0, 1},
        {TExamRequest::SendFile, 12, -1, 0},
        {TExamRequest::SendFile, 12, 5, 0},
        {TExamRequest::SendListenResult, 154, 0, 1},
        {TExamRequest::SendListenResult, 154, -1, 0},
        {TExamRequest::SendListenResult, 154, 8, 0},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2").arg(t.ReplyCode).arg(t.ErrorCode).toStdString());
        TExamDispatch d;
        int handled = 0;
        d.SetHandler(t.ReplyCode, [&handled](const QJsonObject&, const QString&) { ++handled; });
        // The request must be announced before its reply arrives; a reply that nobody waits for
        // would leave the flag at 0 whatever its code.
        d.RequestSent(t.Request);
        // The text names both codes, for example "refusal 8501 of 86", so a line logged for an
        // earlier row cannot be taken for this one.
        const QString why = QStringLiteral("refusal %1 of %2").arg(t.ErrorCode).arg(t.ReplyCode);
        d.GetMsg(Reply(t.ReplyCode, t.ErrorCode, why));
        EXPECT_EQ(d.Flag(t.Request), t.Flag);
        EXPECT_EQ(handled, t.Flag);
        // The check works both ways: a refusal must put its text in the log, and an accepted reply
        // must not, even when it carries an errorText as with 8501.
        EXPECT_EQ(Log().contains(why), t.Flag == 0); // a refusal's errorText is logged as it stands
    }
}

TEST_F(TProtocolTest, RepliesCountOnlyForTheirOutstandingRequest)
{
    // One dispatcher serves all steps, so each step starts from the state the previous one left
    // and their order matters.
    TExamDispatch d;
    // no request: a stray 86 sets nothing
    d.GetMsg(Reply(86, 0));
    EXPECT_EQ(d.iSuccessFlag_SendResult(), 0);
    // the sender gave up: a late 86 sets nothing...
    d.RequestSent(TExamRequest::SendResult);
    // RequestEnded withdraws the wait, which is why the same reply that would have counted a
    // moment earlier is now ignored.
    d.RequestEnded(TExamRequest::SendResult);
    d.GetMsg(Reply(86, 0));
    EXPECT_EQ(d.iSuccessFlag_SendResult(), 0);
    // ...but counts for the retry that is waiting now
    d.RequestSent(TExamRequest::SendResult);
    d.GetMsg(Reply(86, 0));
    EXPECT_EQ(d.iSuccessFlag_SendResult(), 1);
    d.RequestSent(TExamRequest::SendResult);
    EXPECT_EQ(d.iSuccessFlag_SendResult(), 0); // a new send starts from 0

    // 12 keeps the whole reply text for the upload, only while it is awaited
    const QString token = Reply(12, 0, QString(), {{"uploadurl", "http://127.0.0.1/up"}, {"fields", "{\"k\":\"v\"}"}});
    // No SendFile request is outstanding yet, so neither the reply text nor the upload mark may be
    // set.
    d.GetMsg(token);
    EXPECT_TRUE(d.sUptokenContent().isEmpty());
    EXPECT_FALSE(d.bFllowUpload());
    d.RequestSent(TExamRequest::SendFile);
    // A leading "$_" makes the text unreadable as JSON, but the wait goes on: the next reply still
    // counts without a new RequestSent.
    d.GetMsg(QStringLiteral("$_") + token); // not JSON: ignored
    EXPECT_EQ(d.iSuccessFlag_SendFile(), 0);
    // A trailing "$_" does not hinder parsing, yet it stays in the kept text, so whoever reads
    // sUptokenContent has to expect it at the end.
    d.GetMsg(token + QStringLiteral("$_"));
    EXPECT_EQ(d.iSuccessFlag_SendFile(), 1);
    EXPECT_EQ(d.sUptokenContent(), token + QStringLiteral("$_"));
    EXPECT_TRUE(d.bFllowUpload());
    // Announcing a new upload clears the kept reply, so the form data of the previous upload
    // cannot be used for the next one.
    d.RequestSent(TExamRequest::SendFile);
    EXPECT_TRUE(d.sUptokenContent().isEmpty());

    // 154 counts only while the run was not left without handing in
    bool left = true;
    // The gate is asked when a 154 arrives, and it reads left by reference, so changing the
    // variable later is enough. A 154 turned away by the gate does not use up the request: the
    // second one counts without another RequestSent.
    d.SetListenResultGate([&left] { return !left; });
    d.RequestSent(TExamRequest::SendListenResult);
    d.GetMsg(Reply(154, 0));
    EXPECT_EQ(d.iSuccessFlag_SendListenResult(), 0);
    left = false;
    d.GetMsg(Reply(154, 0));
    EXPECT_EQ(d.iSuccessFlag_SendListenResult(), 1);
}

TEST_F(TProtocolTest, DownloadAddressesGoOnlyToAPending13)
{
    TExamDispatch d;
    QList<TDownLoadType> handled;
    QStringList shown;
    // The handler notes the download type in force while it runs, which shows that the type given
    // to DownloadAsked is still available to it.
    d.SetHandler(14, [&](const QJsonObject&, const QString&) { handled << d.DownLoadType(); });
    d.SetShowError([&shown](const QString& Text) { shown << Text; });
    const QString url = Reply(14, 0, QString(), {{"url", "http://127.0.0.1/f.mp3"}});

    d.GetMsg(url); // before any 13
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_FALSE(d.bFllowDownload());

    d.DownloadAsked(DTListen);
    d.GetMsg(url);
    // The first 14 uses up the pending request. This copy therefore finds nothing to answer, and
    // the list below has one entry, not two.
    d.GetMsg(url); // a second 14 for the same request
    EXPECT_EQ(handled, (QList<TDownLoadType>{DTListen}));
    EXPECT_TRUE(d.bFllowDownload());

    d.DownloadAsked(DTListenPicture);
    // Ending the download cancels the pending request, so the address arriving next is dropped and
    // the handler count stays at 1.
    d.DownloadEnded(); // the run was left
    d.GetMsg(url);
    EXPECT_EQ(handled.size(), 1);

    // a negative code is a refusal shown to the user; a positive one is only logged
    d.DownloadAsked(DTNewSpoken);
    d.GetMsg(Reply(14, -3, QStringLiteral("文件不存在")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("文件不存在")});
    EXPECT_TRUE(Log().contains(QStringLiteral("error:文件不存在")));
    d.DownloadAsked(DTNewSpoken);
    d.GetMsg(Reply(14, 4, QStringLiteral("no such key")));
    // A refusal uses up the pending request just as an address does. This valid address comes
    // after the refusal with code 4 and is no longer wanted.
    d.GetMsg(url);
    EXPECT_EQ(handled.size(), 1);
    // The count is still 1 from the refusal with code -3; code 4 added no message for the user.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(d.DownloadPending());
}

TEST_F(TProtocolTest, OtherCodesAndHostCommandsReachTheirHandlers)
{
    TExamDispatch d;
    QList<int> codes;
    QStringList contents;
    // The code is captured by value because the loop variable is gone when the handler runs.
    // Handlers are also set for 88888, 99999 and 10010, so their silence below comes from the
    // dispatcher and not from a missing handler.
    for (int code : {1136, 1138, 1186, 2080, 2086, 2148, 10000, 10003, 10005, 88888, 99999, 10010, 42})
        d.SetHandler(code, [&codes, &contents, code](const QJsonObject& Reply, const QString&) {
            codes << code;
            contents << Reply.value("content").toString();
        });
    struct TCase
    {
        QString Text;
        bool Handled;
    };
    // Messages such as 10000 and 10003 carry no errorCode and still reach their handlers. The last
    // row is plain text, which must be passed over quietly.
    const TCase cases[] = {
        {Reply(1186, -1), true}, // a negative code counts as 0 here...
        {Reply(2148, -1), false}, // ...but not for the listening paper
        {Reply(2148, 0), true},
        {Reply(2080, 3, QStringLiteral("paper gone")), false},
        {Reply(1136, 0), true},
        {QStringLiteral(R"({"apiCode":10000,"content":"first"})"), true},
        {QStringLiteral(R"({"apiCode":10000,"content":"second"})"), true}, // twice: the frame keeps the second
        {QStringLiteral(R"({"apiCode":10003})"), true},
        {QStringLiteral(R"({"apiCode":88888,"errorCode":0}$_)"), false},
        {QStringLiteral(R"({"apiCode":99999,"errorCode":0})"), false},
        {QStringLiteral(R"({"apiCode":10010})"), false},
        {QStringLiteral("Server Connected"), false},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Text.toStdString());
        // The list grows across the rows, so a row counts as handled when it made the list longer.
        const int before = static_cast<int>(codes.size());
        d.GetMsg(t.Text);
        EXPECT_EQ(codes.size() > before, t.Handled);
    }
    // Both messages must arrive, side by side and in order. Other handled replies add an empty
    // string, so the search starts at "first".
    EXPECT_EQ(contents.mid(contents.indexOf("first"), 2), (QStringList{"first", "second"}));
    EXPECT_TRUE(Log().contains(QStringLiteral("paper gone")));
}

TEST_F(TProtocolTest, AFailingHandlerIsLoggedWithoutAddressesOrFormFields)
{
    TExamDispatch d;
    // The exceptions must be caught inside GetMsg; one that escaped would end this test before the
    // log is read.
    d.SetHandler(12, [](const QJsonObject&, const QString&) { throw std::runtime_error("upload broke"); });
    d.SetHandler(14, [](const QJsonObject&, const QString&) { throw std::runtime_error("download broke"); });
    d.RequestSent(TExamRequest::SendFile);
    // Here fields is a JSON object, while the earlier upload reply had it as text. The log must
    // blank the whole value, whatever its form.
    d.GetMsg(Reply(12, 0, QString(),
                   {{"uploadurl", "http://store.local/up?sig=SECRET1"}, {"fields", QJsonObject{{"policy", "SECRET2"}}}}));
    d.DownloadAsked(DTNewSpoken);
    d.GetMsg(Reply(14, 0, QString(), {{"url", "https://store.local/p.7z?token=SECRET3&e=1"}}));
    const QString log = Log();
    // The brace after the message shows that the reply itself is logged behind the error text,
    // which is why its values need masking.
    EXPECT_TRUE(log.contains(QStringLiteral("error:Exam.GetMsg:upload broke:{")));
    EXPECT_TRUE(log.contains(QStringLiteral("error:Exam.GetMsg:download broke:{")));
    EXPECT_TRUE(log.contains(QStringLiteral(R"("uploadurl":"***")")));
    EXPECT_TRUE(log.contains(QStringLiteral(R"("fields":"***")")));
    // A download address loses just the part after the question mark, so host and path stay
    // readable in the log. An upload address is replaced as a whole.
    EXPECT_TRUE(log.contains(QStringLiteral(R"("url":"https://store.local/p.7z?***")")));
    for (const char* secret : {"SECRET1", "SECRET2", "SECRET3"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
    EXPECT_EQ(d.iSuccessFlag_SendFile(), 1); // the flag was set before the handler failed
}

// ---- through the real host and server -----------------------------------------------

namespace {

// Runs a real server process and logs in before each test, then sends requests through the real
// link and host. Views, login gate and messages are fakes that stand in for the user interface.
class TRealServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs, so it has to cope
        // with pointers that were never filled.
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        TAppPath::SetProgramFolder(Program.path());
        Login->SetServerAddress(QStringLiteral("127.0.0.1"));
        Login->SetServerPort(Server.Port());
        Link = std::make_unique<TServerLink>(Login);
        TLinkTimings t;
        t.ReplyTimeoutMs = 5000;
        Link->SetTimings(t);
        // Link, dispatcher and its view must be in place before the login goes out, because the
        // wait below depends on the view being told about the menu.
        Dispatcher = std::make_unique<THostDispatcher>(Link.get(), Login, User);
        Dispatcher->SetView(&View);
        Dispatcher->SetModuleGate(&Gate);
        Dispatcher->SetMessageService(Messages);
        TModuleServices services;
        services.LoginInfos = Login;
        services.UserInfos = User;
        Host = std::make_unique<TModuleHost>(Link.get(), &ModuleView, services);
        Link->Send(QStringLiteral(R"({"apiCode":5,"username":"student1","password":"study123","clientType":1,"userType":1})"),
                   TLinkParty::Neutral);
        // The replies come in asynchronously. Waiting for the menu, for up to 20 seconds, makes
        // sure the login is through before the user id is read.
        ASSERT_TRUE(WaitUntil([this] { return View.MenuArrivals == 1; }, 20000));
        ASSERT_GT(Login->GetUID(), 0);
        Gate.Key = QStringLiteral("Exam");
        Link->SetModuleName(QStringLiteral("Exam"));
        // Drops what the server recorded during the login, so Recorded looks at requests sent by
        // the test itself.
        ASSERT_TRUE(Server.Admin({{"cmd", "clearRequests"}}).value("ok").toBool());
    }
    void TearDown() override
    {
        // Host and dispatcher were given the raw address of the link, so both go before it. The
        // program folder is a process-wide setting and is put back for the tests that follow.
        Host.reset();
        Dispatcher.reset();
        Link.reset();
        TAppPath::SetProgramFolder(QString());
    }
    // The request of that code as the server recorded it, once it arrived.
    QJsonObject Recorded(int ApiCode)
    {
        QJsonObject found;
        // Asks the server again and again until the request shows up. If it never does, the result
        // stays empty and the caller's comparison fails. With several requests of one code the
        // last in the list wins.
        WaitUntil([&] {
            for (const QJsonValue& v : Server.Admin({{"cmd", "requests"}}).value("items").toArray())
                if (v.toObject().value("apiCode").toInt() == ApiCode)
                    found = v.toObject().value("request").toObject();
            return !found.isEmpty();
        }, 20000);
        return found;
    }

    TServerProcess Server;
    QTemporaryDir Program;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::unique_ptr<TServerLink> Link;
    std::unique_ptr<THostDispatcher> Dispatcher;
    std::unique_ptr<TModuleHost> Host;
    // The fakes are declared after the objects that hold their addresses, so C++ would destroy
    // them first. The resets in TearDown keep those addresses valid until the last use.
    TFakeHostView View;
    TFakeModuleHostView ModuleView;
    TFakeLoginGate Gate{Login};
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
};

// An answer content whose part-3 answer still waits for its engine result: it carries
// the keyword grammar document (JSON inside the content's JSON inside the request's),
// a backslash typed by the student and Chinese.
QString PendingPart3Content()
{
    // The question serves to produce the answer, keyword and grammar texts, so both decode calls
    // must come before the getters further down. Its literals hold one real backslash each, and
    // the second keyword adds a quote, to strain the escaping at each level.
    TeduQuestion q;
    q.DecodeRightAnswer(QStringLiteral("an apple|a fruit^^^C:\\apple^^^"));
    q.DecodeKeyWord(QStringLiteral("apple|苹果^^^red\\\"^^^"));
    TeduExamScore score;
    TeduExamScore_Part3* part = score.GetExamScore_Part3s().Add();
    part->SetpartType(3);
    part->Setguid(QStringLiteral("p3-answer"));
    part->Setorigiscore(4);
    part->Seteachorigiscore(2);
    part->SetHumanTypeMachineScore(true);
    TeduExamScore_Question* pending = part->GetExamScore_Questions().Add();
    pending->Setoid(1);
    pending->Setorigiscore(2);
    pending->SetStandard(QStringLiteral("an apple"));
    pending->Setvoice(QStringLiteral("p3-answer_1.mp3"));
    pending->SetAnswerString(q.GetAnswerStr());
    pending->SetKeywordString(q.GetKeywordStr());
    pending->SetEngineJudgeContent(q.GetJSGF());
    return score.AsString();
}

} // namespace

TEST_F(TRealServerTest, Request85WithAPendingAnswerArrivesAsBuilt)
{
    TeduReq_ExamScore record;
    record.SetuserId(Login->GetUID());
    record.SetexamId(BigId);
    record.SetexamType(QStringLiteral("S"));
    record.SetexamPaperId(Q_INT64_C(4294967311));
    record.SetorigiScore(40);
    record.SetmachineScore(29.5);
    record.SethumanScore(-1);
    record.SettrueScore(33.5);
    record.Setscore(84);
    // QString::arg replaces both %1 marks with the user id, so one argument fills the folder and
    // the file name.
    record.SetpaperFile(QStringLiteral("examAnswer/%1/%1-9_A1B2.dat").arg(Login->GetUID()));
    record.Setmd5Code(QStringLiteral("0CC175B9C0F1B6A831C399E269772661"));
    record.Setcontent(PendingPart3Content());
    const QString built = record.AsString();
    // Checked before sending, so a failure here points to the builder and a later one to the way
    // through host and server.
    ASSERT_TRUE(built.contains(QStringLiteral("\\u005c"))); // nested escapes travel as \u005c...
    ASSERT_FALSE(built.contains(QStringLiteral("\\\\"))); // ...never as runs the host would rewrite

    Host->FromModMsg(built);
    const QJsonObject recorded = Recorded(85);
    // Parsed objects are compared, so key order and spacing do not matter, while a changed value
    // or a lost digit of BigId does.
    EXPECT_EQ(recorded, ParseObject(built));
    // and every level inside still parses to what was built
    const QJsonArray content = ParseArray(recorded.value("content").toString());
    EXPECT_EQ(content, ParseArray(PendingPart3Content()));
    // Unpacks level by level: the request holds content as text, its first entry holds the
    // question, and that holds engineJudgeContent as text again.
    const QJsonObject question = content.at(0).toObject().value("Question").toArray().at(0).toObject();
    const QJsonObject grammar = ParseObject(question.value("engineJudgeContent").toString());
    // The answer groups separated by ^^^ end up in one list of alternatives. The keywords keep a
    // rule per group, counted from 0, so keypoint1 is the second group, with its backslash and
    // quote intact.
    EXPECT_TRUE(grammar.value("Grammar").toString().contains(QStringLiteral("(an apple|a fruit|C:\\apple)")));
    EXPECT_TRUE(grammar.value("Grammar").toString().contains(QStringLiteral("<keypoint1> = (red\\\");")));
}

TEST_F(TRealServerTest, Request153WithItsDetailArrivesAsBuilt)
{
    // The detail mixes an empty string, fractions, zeros, Chinese text and a backslash in the
    // title, values that a careless conversion on the way could alter.
    const QJsonObject detail{
        {"Details",
         QJsonArray{QJsonObject{{"guid", ""},
                                {"answerDetail", QJsonArray{QJsonObject{{"orderNo", "1"}, {"rightAnswer", "A"},
                                                                        {"userAnswer", "B"}, {"score", 0}}}},
                                {"origiScore", 1.5}, {"trueScore", 0}, {"score", 0}, {"title", "一、 听对话 \\ 选择"}}}}};
    TListenScoreRecord record;
    record.uid = Login->GetUID();
    record.userId = Login->GetUID();
    record.hearPaperId = BigId;
    record.examId = 77;
    record.examType = QStringLiteral("O");
    record.score = 53.5;
    record.trueScore = 8;
    record.origiScore = 15;
    record.answerDetail = ExamJsonText(detail);
    const QString built = record.AsString();
    ASSERT_FALSE(built.contains(QStringLiteral("\\\\")));

    Host->FromModMsg(built);
    const QJsonObject recorded = Recorded(153);
    EXPECT_EQ(recorded, ParseObject(built));
    // Equal outer text is not enough here: the detail taken out of the recorded request must parse
    // back to the object it was built from.
    EXPECT_EQ(ParseObject(recorded.value("answerDetail").toString()), detail);
}
