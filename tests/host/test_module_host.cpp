// The module host with real module libraries built for the test: discovery and
// matching, what a module is given and in which order, the switch protocol with busy
// modules, and the host-job commands.

#include "AppPath.h"
#include "FakeHostViews.h"
#include "FakeMessageServer.h"
#include "ServiceFakes.h"
#include "LoginInfo.h"
#include "ModuleHost.h"
#include "ServerLink.h"
#include "ServerRequest.h"
#include "UserInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>
#include "TestWait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The tests run a real TModuleHost against a fake message server and a recording view, with module
// libraries copied into a temporary folder. They drive the host by menu clicks, or by making a
// loaded library send a request or a job, then compare the calls recorded inside that library and
// in the view. MakeHost scans the folder, so a test changes the files before it or scans again.
// The host holds plain pointers to the link and the view, which therefore have to outlive it.
class ModuleHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder is set through a static call and so outlasts the test; TearDown sets
        // it back.
        TAppPath::SetProgramFolder(Program.path());
        Login->SetServerAddress(QStringLiteral("127.0.0.1"));
        Login->SetServerPort(Server.Port());
        Link = std::make_unique<TServerLink>(Login);
        Install({"ModPorta", "ModDomus", "ModLerna", "ModProva", "ModDocent"});
    }
    void TearDown() override
    {
        // The host goes before the link because it was built on the link's raw pointer.
        Host.reset();
        Link.reset();
        TAppPath::SetProgramFolder(QString());
    }
    // Returns void because a fatal ASSERT_TRUE needs that. QFile::copy does not overwrite, so
    // installing a name that is already in the folder fails the assertion.
    void Install(const QStringList& libs)
    {
        for (const QString& lib : libs)
            ASSERT_TRUE(QFile::copy(QStringLiteral(HOST_FIXTURE_DIR "/") + lib + ".so",
                                    Modules.filePath(lib + ".so")))
                << lib.toStdString();
    }
    void MakeHost()
    {
        TModuleServices services;
        services.LoginInfos = Login;
        services.UserInfos = User;
        // The engine is handed over as a function that reads the fixture's member when called, so
        // a test can set Engine after the host is built and the next module shown gets it.
        services.GradeEngine = [this] { return Engine; };
        Host = std::make_unique<TModuleHost>(Link.get(), &View, services);
        Host->SetModuleFolder(Modules.path());
        Host->ScanModules();
    }
    // Puts the link straight into the logged-in state, with no login request to the fake server,
    // so that menu clicks are obeyed.
    void LogIn()
    {
        Link->SetLoggedIn(true);
        User->SetTruename(QStringLiteral("李伟"));
    }
    // The events recorded by the module library of a file, emptied after reading.
    QStringList Events(const QString& file)
    {
        // A file with no record, or a record whose library is not loaded, gives an empty list, the
        // same result as a loaded module that recorded nothing.
        const TModuleHost::TLibraryRecord* rec = Host->Record(file);
        if (!rec || !rec->Library)
            return {};
        // The library returns a pointer to its own list. QLibrary::resolve gives an untyped
        // function pointer, so the signature in the cast has to match the fixture's function
        // exactly.
        auto get = reinterpret_cast<QStringList* (*)()>(rec->Library->resolve("FixtureEvents"));
        // The copy is taken before the list is cleared; each check therefore sees just what
        // happened since the last reading.
        QStringList e = *get();
        get()->clear();
        return e;
    }
    // Makes the current module of a library send a request or a job, then lets the
    // host's queued work run.
    void Steer(const QString& file, const char* fn, const QString& text)
    {
        // Unlike Events, this does not test for a missing record, so the library must already be
        // loaded when a test steers it.
        auto call = reinterpret_cast<void (*)(const QString*)>(Host->Record(file)->Library->resolve(fn));
        call(&text);
        QCoreApplication::processEvents();
    }
    // The call names no module object: the answer is set for the library, and a test that turns it
    // off turns it on again at its end.
    void SetCanClose(const QString& file, bool value)
    {
        reinterpret_cast<void (*)(bool)>(Host->Record(file)->Library->resolve("FixtureSetCanClose"))(value);
    }

    // Declared first and so destroyed last: the folders, with the library files in them, outlast
    // the host that loads from them.
    QTemporaryDir Program, Modules;
    TFakeMessageServer Server;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    IAudioEnginePtr Engine;
    std::unique_ptr<TServerLink> Link;
    TFakeModuleHostView View;
    std::unique_ptr<TModuleHost> Host;
};

// The calls expected between CreateFrame, which comes before them, and SetUserInfos, which follows
// them after login. The sixth place belongs to the grade engine; the tests fill it in, as the
// event differs with and without an engine.
const QStringList InjectionOrder = {"SetClientType 1", "SetDoJob",     "SetFatherLayout", "SetSendMsg",
                                    "SetSoundEngine",  "",             "SetArchivePackage", "SetHintForm",
                                    "SetMsgForm",      "SetLoginInfos"};

} // namespace

TEST_F(ModuleHostTest, DiscoveryListsModLibrariesOfTheModuleFolderAndPrefersTheExactName)
{
    Install({"ModLerna-old"});
    for (const char* other : {"notmod.so", "ModProva.txt", "readme.so"}) {
        // Three files that must stay out of the list: one has "mod" but not at its start, one has
        // the wrong extension, one has neither the prefix nor a place in the menu.
        QFile f(Modules.filePath(QString::fromLatin1(other)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    MakeHost();
    // The list is in name order: "ModLerna-old.so" precedes "ModLerna.so" because '-' sorts before
    // '.'. Taking the first match for Study would thus pick the wrong file, which the next check
    // rules out.
    EXPECT_EQ(Host->ModList(), (QStringList{"ModDocent.so", "ModDomus.so", "ModLerna-old.so", "ModLerna.so",
                                            "ModPorta.so", "ModProva.so"}));
    EXPECT_EQ(Host->LibraryFileFor("Study"), QStringLiteral("ModLerna.so"));
    EXPECT_EQ(Host->LibraryFileFor("Contest"), QString());
    EXPECT_EQ(Host->LibraryFileFor("Nothing"), QString());
    EXPECT_EQ(Host->ModName(), QStringLiteral("Login"));

    // without the exact file, a name that contains the library name is used
    QFile::remove(Modules.filePath("ModLerna.so"));
    // The removal shows up after a new scan, since the host works from the list it made.
    Host->ScanModules();
    EXPECT_EQ(Host->LibraryFileFor("Study"), QStringLiteral("ModLerna-old.so"));
}

TEST_F(ModuleHostTest, TheLoginModuleGetsItsServicesInOrderAndNoEngineOrUserRecord)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    QStringList expected = {"CreateFrame LoginPanel"};
    for (QString s : InjectionOrder)
        expected << (s.isEmpty() ? QStringLiteral("SetGradeEngine none") : s);
    EXPECT_EQ(Events("ModPorta.so"), expected);
    EXPECT_EQ(Host->Record("ModPorta.so")->ClassName, QStringLiteral("TLoginMod"));
}

TEST_F(ModuleHostTest, AfterLoginEveryShowingIsAFreshObjectWithTheUserRecord)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    // Empties the login module's record, so that the next reading holds its removal and not its
    // start.
    Events("ModPorta.so");
    LogIn();
    Engine = std::make_shared<TFakeEngine>();
    Host->ModimgClick(1); // Study
    // The frame is deleted while the module object still exists; the object is freed after it.
    EXPECT_EQ(Events("ModPorta.so"), (QStringList{"DeleteFrame", "destroyed"}));
    QStringList expected = {"CreateFrame ContentImage"};
    for (QString s : InjectionOrder)
        expected << (s.isEmpty() ? QStringLiteral("SetGradeEngine set") : s);
    expected << "SetUserInfos";
    EXPECT_EQ(Events("ModLerna.so"), expected);
    EXPECT_EQ(User->GetStudyLoginCount(), 1);
    EXPECT_TRUE(View.Calls.contains("account settings 0")); // no account rows while studying
    EXPECT_TRUE(View.Calls.contains("check Study"));
    Engine.reset();
}

TEST_F(ModuleHostTest, MenuDoesNothingBeforeLoginOrWhileAHostRequestIsPending)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    Events("ModPorta.so");
    Host->ModimgClick(1);
    EXPECT_EQ(Host->ModName(), QStringLiteral("Login"));
    EXPECT_TRUE(Events("ModPorta.so").isEmpty());

    LogIn();
    // An empty answer makes the fake server keep silent, so the request sent in the host's name
    // stays pending while the menu is clicked.
    Server.SetRule([](const QByteArray&) { return TFakeMessageServer::TAnswer{}; }); // no reply
    Link->Send(QStringLiteral(R"({"apiCode":1077,"uid":1})"), TLinkParty::Host);
    ASSERT_TRUE(WaitUntil([this] { return Link->HostRequestPending(); }));
    Host->ModimgClick(1);
    EXPECT_EQ(Host->ModName(), QStringLiteral("Login"));
}

TEST_F(ModuleHostTest, ABusyModuleIsAskedFirstAndTheSwitchFollowsItsAnswer)
{
    MakeHost();
    LogIn();
    // LoadModule was not called, so no module is on show and Home opens without the question and
    // answer that later switches need.
    Host->ModimgClick(0); // Home opens: nothing to ask yet
    ASSERT_EQ(Host->ModName(), QStringLiteral("Home"));
    Events("ModDomus.so");

    // The click just sends the question 10005 to Home; LastModName keeps saying Home until the
    // module answers with 10006, and then the old module is taken down.
    Host->ModimgClick(2); // Exam, while the home module has not let go
    EXPECT_EQ(Events("ModDomus.so"), QStringList{R"(ReceiveMsg {"apiCode":10005})"});
    EXPECT_EQ(Host->LastModName(), QStringLiteral("Home"));
    Steer("ModDomus.so", "FixtureJob", R"({"apiCode":10006})");
    EXPECT_EQ(Host->LastModName(), QStringLiteral("Exam"));
    EXPECT_EQ(Events("ModDomus.so"), (QStringList{"DeleteFrame", "destroyed"}));

    // an assignment from a busy module waits for the switch, then reaches the new module
    const QString assignment = QStringLiteral(R"({"apiCode":10000,"assignType":"W","unitId":7,"content":"x"})");
    Steer("ModProva.so", "FixtureJob", assignment);
    // The assignment alone changes nothing: Exam stays until its 10006, and the text is kept
    // meanwhile.
    EXPECT_EQ(Host->LastModName(), QStringLiteral("Exam"));
    Events("ModProva.so");
    Steer("ModProva.so", "FixtureJob", R"({"apiCode":10006})");
    EXPECT_EQ(Host->LastModName(), QStringLiteral("Study"));
    // Being the last event proves the order: the new module has its frame and its services before
    // the assignment reaches it, and the text arrives unchanged.
    EXPECT_EQ(Events("ModLerna.so").last(), QStringLiteral("ReceiveMsg ") + assignment);
}

TEST_F(ModuleHostTest, AModuleThatWillNotCloseIsAskedAndItsOwnAnswerIsConsent)
{
    MakeHost();
    LogIn();
    Host->ShowMoreModule(QStringLiteral("Teacher"));
    ASSERT_EQ(Host->ModName(), QStringLiteral("Teacher"));
    EXPECT_TRUE(View.Calls.contains("uncheck all"));
    SetCanClose("ModDocent.so", false);
    Events("ModDocent.so");
    Host->ModimgClick(2);
    // The question carries the menu index that was clicked, 2, as DstMod. The comparison is by
    // text and relies on QJsonObject writing its keys sorted, with the capital D before the small
    // a.
    EXPECT_EQ(Events("ModDocent.so"), QStringList{R"(ReceiveMsg {"DstMod":2,"apiCode":10009})"});
    // The clicked entry is unchecked again, because the switch has not happened yet.
    EXPECT_TRUE(View.Calls.contains("uncheck 2"));
    // the module still refuses GetCanClose, but its 10009 lets the switch happen
    Steer("ModDocent.so", "FixtureJob", R"({"apiCode":10009,"DstMod":2})");
    EXPECT_EQ(Host->ModName(), QStringLiteral("Exam"));
    EXPECT_TRUE(Host->SuccessLoadMod());
    SetCanClose("ModDocent.so", true);
}

TEST_F(ModuleHostTest, AnAssignmentForAModuleThatCannotLoadIsDropped)
{
    // Removed before the host scans, so Study has no file to load when the assignment asks for it.
    QFile::remove(Modules.filePath("ModLerna.so"));
    MakeHost();
    LogIn();
    Host->ModimgClick(0);
    Events("ModDomus.so");
    Steer("ModDomus.so", "FixtureJob", QStringLiteral(R"({"apiCode":10002,"isUsually":1,"lessonId":3})"));
    // Home consents, the switch is tried and fails, and with it the kept assignment must go.
    // Otherwise the next module to open would receive a message meant for Study.
    Steer("ModDomus.so", "FixtureJob", R"({"apiCode":10006})");
    EXPECT_FALSE(Host->SuccessLoadMod());
    // it never reaches another module later
    Host->ModimgClick(2);
    EXPECT_EQ(Host->ModName(), QStringLiteral("Exam"));
    for (const QString& e : Events("ModProva.so"))
        EXPECT_FALSE(e.contains("10002")) << e.toStdString();
}

TEST_F(ModuleHostTest, HostJobCommands)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    // Each row gives a command and the one view call it must cause. The unread count is capped at
    // 99: 7 stays 7, while 100 becomes 99. Unknown codes and text that is not JSON cause no call.
    const struct
    {
        const char* command;
        const char* viewCall; // nullptr: none
    } table[] = {
        {"show module", "cover shown"},
        {"close module", "cover hidden"},
        {R"({"name":"msgcount","total":0})", "unread 0"},
        {R"({"name":"msgcount","total":7})", "unread 7"},
        {R"({"name":"msgcount","total":100})", "unread 99"},
        {R"({"apiCode":10007})", "repaint"},
        {"HomeOK", "repaint"},
        {"Center Home Loaded", nullptr},
        {"not json at all", nullptr},
        {R"({"apiCode":12345})", nullptr},
        {R"({"apiCode":10004})", "close"},
    };
    for (const auto& row : table) {
        View.Calls.clear();
        Host->DoFormJob(QString::fromUtf8(row.command));
        QCoreApplication::processEvents();
        // The whole list is compared, and it was cleared for this row, so an extra or repeated
        // view call fails as well as a missing one.
        EXPECT_EQ(View.Calls, row.viewCall ? QStringList{QString::fromUtf8(row.viewCall)} : QStringList()) << row.command;
    }
    EXPECT_TRUE(Host->HomeLoaded());
    EXPECT_TRUE(Host->CanCloseApp());

    // a host dialog owning the cover: announcements leave it alone
    View.CoverTag13 = true;
    // The same two commands showed and hid the cover in the table; with the tag set, neither may
    // touch the view.
    View.Calls.clear();
    Host->DoFormJob("show module");
    Host->DoFormJob("close module");
    EXPECT_TRUE(View.Calls.isEmpty());

    // the evaluator's thread: carried over to the main thread
    Events("ModPorta.so");
    // The join proves just that DoFormJob has returned on the other thread. The message is
    // delivered on the main thread later, hence the wait that follows.
    std::thread([this] { Host->DoFormJob("engine start judge"); }).join();
    ASSERT_TRUE(WaitUntil([this] {
        // Looks at the library's list without emptying it. Events would clear the message on the
        // poll that finds it, and the final comparison would then have nothing to read.
        const QStringList e = Host->Record("ModPorta.so") ? *reinterpret_cast<QStringList* (*)()>(
                                                                 Host->Record("ModPorta.so")->Library->resolve("FixtureEvents"))()
                                                           : QStringList();
        return !e.isEmpty();
    }));
    EXPECT_EQ(Events("ModPorta.so"), QStringList{R"(ReceiveMsg {"apiCode":10010})"});
}

TEST_F(ModuleHostTest, LoginClickedConnectsAndAnswersEitherWay)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    Login->SetServerAddress(QString()); // nothing remembered: the settings' server
    // With no address in the login record, the click has to fall back on this server; its port is
    // the fake server's, so the connection can succeed.
    Host->SetDefaultServer(QStringLiteral("127.0.0.1"), Server.Port());
    Events("ModPorta.so");
    Steer("ModPorta.so", "FixtureJob", "Login Clicked");
    ASSERT_TRUE(WaitUntil([this] { return Link->Connected(); }));
    EXPECT_EQ(Login->GetServerPort(), Server.Port());
    // already connected: answered at once
    Steer("ModPorta.so", "FixtureJob", "Login Clicked");
    EXPECT_TRUE(Events("ModPorta.so").contains("ReceiveMsg Server Connected"));

    // a server that is not there
    Link->Shutdown();
    // The link is shut down first and the server stopped after it, so the next click has to
    // connect anew, to a port where nobody listens.
    Server.Stop();
    Steer("ModPorta.so", "FixtureJob", "Login Clicked");
    // Reads the list in place, so repeated polls lose no events while the failed connection is
    // being reported.
    ASSERT_TRUE(WaitUntil([this] {
        return Host->Record("ModPorta.so") &&
               reinterpret_cast<QStringList* (*)()>(Host->Record("ModPorta.so")->Library->resolve("FixtureEvents"))()
                   ->contains("ReceiveMsg Server Cant Connected");
    }));
}

TEST_F(ModuleHostTest, ModuleRequestsGoOutWithOneBackslashForThree)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    // The raw text holds six backslashes between a and b. Each run of three becomes one, leaving
    // two, and JSON reads two as a single backslash: the server sees a\b. Sent on unchanged, the
    // six would be read as three.
    Steer("ModPorta.so", "FixtureSend", QStringLiteral(R"({"apiCode":5,"username":"a\\\\\\b"})"));
    ASSERT_TRUE(WaitUntil([this] { return !Server.Requests().isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(Server.Requests()[0]).object().value("username").toString(),
              QStringLiteral("a\\b"));
}

TEST_F(ModuleHostTest, TheLinkLeavesTheRequestsOfModulesWithTheirOwnWaitsToThemAfterEverySwitch)
{
    TLinkTimings t;
    // A short time-out keeps the test quick: the two time-outs that Study's request goes through
    // take about 300 ms.
    t.ReplyTimeoutMs = 150;
    Link->SetTimings(t);
    Server.SetRule([](const QByteArray&) { return TFakeMessageServer::TAnswer{}; }); // no reply
    MakeHost();
    LogIn();
    Link->ConnectServer();
    ASSERT_TRUE(WaitUntil([this] { return Link->Connected(); }));
    // Counts the requests with this code that reached the server, so a repeat by the link shows as
    // 2.
    auto sent = [this](int Code) {
        int n = 0;
        for (const QByteArray& r : Server.Requests())
            n += QJsonDocument::fromJson(r).object().value("apiCode").toInt() == Code ? 1 : 0;
        return n;
    };
    // What the link hands on for the module (the dispatcher would deliver it).
    QStringList seen;
    QObject::connect(Link.get(), &TServerLink::MessageArrived, [&](const QString& Text, TLinkParty Party, int) {
        if (Party == TLinkParty::Module)
            seen << Text;
    });
    // The notice of a lost reply is recognised by 99999 anywhere in a text handed on for the
    // module.
    auto told = [&] { return !seen.filter("99999").isEmpty(); };

    // Study runs its own waits: its request goes out once and, after two time-outs, it
    // is told the reply is lost.
    Host->ModimgClick(1);
    ASSERT_EQ(Host->ModName(), QStringLiteral("Study"));
    Events("ModLerna.so");
    Steer("ModLerna.so", "FixtureSend", R"({"apiCode":1131,"uid":1})");
    ASSERT_TRUE(WaitUntil([&] { return told(); }));
    // Counted after the notice has come, when the link has finished with the request; an earlier
    // count of 1 would not rule out a repeat still to come.
    EXPECT_EQ(sent(1131), 1);

    // After the switch to home, the link sends a lost request once more, as for the host.
    Host->ModimgClick(0);
    Steer("ModLerna.so", "FixtureJob", R"({"apiCode":10006})");
    ASSERT_EQ(Host->ModName(), QStringLiteral("Home"));
    Steer("ModDomus.so", "FixtureSend", R"({"apiCode":2001,"uid":1})");
    // The first sending and one repeat make 2, which shows that the setting made for Study did not
    // stay on after the switch.
    ASSERT_TRUE(WaitUntil([&] { return sent(2001) == 2; }));

    // Back in a module with its own waits (the exam, through the home module's consent).
    Host->ModimgClick(2);
    Steer("ModDomus.so", "FixtureJob", R"({"apiCode":10006})");
    ASSERT_EQ(Host->ModName(), QStringLiteral("Exam"));
    // Study's notice is still in the list and would end the next wait at once, before the exam's
    // request had timed out.
    seen.clear();
    Steer("ModProva.so", "FixtureSend", R"({"apiCode":1185,"uid":1})");
    ASSERT_TRUE(WaitUntil([&] { return told(); }));
    EXPECT_EQ(sent(1185), 1);
}

TEST_F(ModuleHostTest, RequestsFromTheKitsWriterReachTheServerWhole)
{
    MakeHost();
    ASSERT_TRUE(Host->LoadModule());
    // A password with a backslash before a quote and at its end, and a member holding
    // another JSON document as text (a score result with such strings of its own).
    const QString password = QStringLiteral("pa\\\"ss\\");
    const QJsonObject result{{"text", QStringLiteral("he said \\\"hi\\\"")}, {"wav", QStringLiteral("C:\\tmp\\a.wav")}};
    const QString content = QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
    // The number is 2 to the power 32 plus 1, so passing it through 32 bits anywhere would turn it
    // into 1. AddString puts content in as a quoted string, AddRaw as a JSON value, so both ways
    // of writing have to survive the host's replacement of backslashes.
    const QString kit = ServerRequest(41, Q_INT64_C(4294967297))
                            .AddString(QStringLiteral("password"), password)
                            .AddString(QStringLiteral("content"), content)
                            .AddRaw(QStringLiteral("result"), content)
                            .Text();
    // Written by Qt, the same request holds runs of three backslashes.
    ASSERT_TRUE(QJsonDocument(QJsonObject{{"content", content}}).toJson().contains(R"(\\\")"));
    Steer("ModPorta.so", "FixtureSend", kit);
    ASSERT_TRUE(WaitUntil([this] { return !Server.Requests().isEmpty(); }));

    const QJsonObject got = QJsonDocument::fromJson(Server.Requests()[0]).object();
    EXPECT_EQ(got.value("uid").toInteger(), Q_INT64_C(4294967297));
    EXPECT_EQ(got.value("password").toString(), password);
    EXPECT_EQ(got.value("content").toString(), content);
    // The raw member arrives as an object and is compared as one, while content above must match
    // as text, character for character.
    EXPECT_EQ(got.value("result").toObject(), result);
}
