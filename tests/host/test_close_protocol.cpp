// Closing in order: a busy module is asked first (10003, answered by 10004), a
// logged-in user is logged out and the reply awaited (within a bound), then the window
// frees modules and libraries. With recording modules, a fake server and the real
// vocendo-server (logged in through a fake login module that sends the login request).

#include "ExitForm.h"
#include "FakeMessageServer.h"
#include "HostDispatcher.h"
#include "LoginInfo.h"
#include "MainFormKit.h"
#include "MainMenuUnit.h"
#include "ServerLink.h"
#include "ServerProcess.h"
#include "UserInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int CodeOf(const QByteArray& Request)
{
    return QJsonDocument::fromJson(Request).object().value(QStringLiteral("apiCode")).toInt();
}

QList<int> Codes(const QList<QByteArray>& Requests)
{
    QList<int> codes;
    for (const QByteArray& r : Requests)
        codes << CodeOf(r);
    return codes;
}

// The user is logged in and the home module is shown, against the fake server.
void FakeLogin(TMainForm* Form, quint16 Port)
{
    Form->LoginRecord()->SetServerAddress(QStringLiteral("127.0.0.1"));
    Form->LoginRecord()->SetServerPort(Port);
    Form->Link()->SetLoggedIn(true);
}

void LogInToHome(TMainFormKit& Kit, TMainForm* Form, quint16 Port)
{
    Form->show();
    FakeLogin(Form, Port);
    Form->UserRecord()->SetTruename(QStringLiteral("李伟"));
    Form->StartMenuArrival();
    ASSERT_TRUE(WaitUntil([Form] { return Form->ModuleHost()->LastModName() == "Home"; }));
    Kit.ClearEvents("ModDomus.so");
}

} // namespace

TEST(CloseProtocol, ABusyModuleIsAskedThenTheUserIsLoggedOutThenTheWindowCloses)
{
    TFakeMessageServer server;
    server.SetRule(&TFakeMessageServer::Echo);
    TMainFormKit kit(server.Port());
    kit.ExitAnswer = TFormExit::ResultConfirm;
    TMainForm* form = kit.Make();
    LogInToHome(kit, form, server.Port());

    QTest::mouseClick(form->findChild<QWidget*>("ExitCircle"), Qt::LeftButton);
    EXPECT_EQ(kit.ExitDialogs, 1);
    EXPECT_TRUE(form->ClickedClose());
    // The home module is asked and the window waits for its answer.
    EXPECT_TRUE(kit.Received("ModDomus.so", R"({"apiCode":10003})"));
    QTest::qWait(200);
    EXPECT_FALSE(form->Closed());
    EXPECT_FALSE(Codes(server.Requests()).contains(9));

    // It agrees: the logout goes out, its reply closes the window.
    kit.Job("ModDomus.so", R"({"apiCode":10004})");
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }));
    EXPECT_TRUE(Codes(server.Requests()).contains(9));
    EXPECT_FALSE(form->Link()->LoggedIn());
    // Teardown: the module was removed and every library unloaded.
    EXPECT_EQ(form->ModuleHost()->CurrentModule(), nullptr);
    for (const QString& file : form->ModuleHost()->ModList()) {
        const TModuleHost::TLibraryRecord* rec = form->ModuleHost()->Record(file);
        EXPECT_TRUE(!rec || !rec->Library) << file.toStdString();
    }
    EXPECT_TRUE(form->MainModMenu().empty());
    EXPECT_FALSE(QDir(kit.Path("Log/")).entryList({"disconnect_*.log"}).isEmpty());
}

TEST(CloseProtocol, ALogoutWithoutReplyDoesNotKeepTheProgramOpen)
{
    TFakeMessageServer server;
    server.SetRule([](const QByteArray& Request) {
        return CodeOf(Request) == 9 ? TFakeMessageServer::TAnswer{} : TFakeMessageServer::Echo(Request);
    });
    TMainFormKit kit(server.Port(), {"ModPorta", "ModDocent"});
    kit.ExitAnswer = TFormExit::ResultConfirm;
    kit.Hooks.LogoutWaitMs = 300;
    TMainForm* form = kit.Make();
    form->show();
    FakeLogin(form, server.Port());
    form->UserRecord()->SetTruename(QStringLiteral("王丽"));
    form->ModuleHost()->ShowMoreModule(QStringLiteral("Teacher")); // not a module that is asked first
    ASSERT_EQ(form->ModuleHost()->LastModName(), QStringLiteral("Teacher"));

    form->ShowExitDialog();
    ASSERT_TRUE(WaitUntil([&server] { return Codes(server.Requests()).contains(9); }));
    EXPECT_FALSE(form->Closed());
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }, 5000));
    EXPECT_EQ(Codes(server.Requests()).count(9), 1); // asked once, not again on every close
}

TEST(CloseProtocol, AFailedConnectEndsTheRunWithoutALogout)
{
    TFakeMessageServer server;
    const quint16 port = server.Port();
    server.Stop();
    TMainFormKit kit(port);
    kit.ExitAnswer = TFormExit::ResultConfirm;
    TMainForm* form = kit.Make();
    form->show();
    kit.Job("ModPorta.so", "Login Clicked");
    ASSERT_TRUE(WaitUntil([form] { return form->Link()->ConnectFailed(); }));
    // the login screen tells the user itself; the host adds no box of its own there
    EXPECT_FALSE(kit.Messages->Shown.contains(QStringLiteral("连接服务器时出错")));
    form->ShowExitDialog();
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }));
}

class CloseWithServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        Kit = std::make_unique<TMainFormKit>(Server.Port());
        Kit->ExitAnswer = TFormExit::ResultConfirm;
    }
    QList<int> ServerCodes()
    {
        QList<int> codes;
        for (const QJsonValue& v : Server.Admin({{"cmd", "requests"}}).value("items").toArray())
            codes << v.toObject().value("apiCode").toInt();
        return codes;
    }
    // Logs student1 in through the recording login module and waits for the home module.
    void LogIn(TMainForm* Form)
    {
        Form->show();
        Kit->Job("ModPorta.so", "Login Clicked");
        ASSERT_TRUE(WaitUntil([this] { return Kit->Received("ModPorta.so", "Server Connected"); }));
        Kit->Send("ModPorta.so", QStringLiteral(R"({"apiCode":5,"username":"student1","password":"study123",)"
                                                R"("userType":1,"clientType":1})"));
        ASSERT_TRUE(WaitUntil([Form] { return Form->ModuleHost()->LastModName() == "Home"; }, 15000));
    }

    TServerProcess Server;
    std::unique_ptr<TMainFormKit> Kit;
};

TEST_F(CloseWithServer, LoggedInThroughTheLoginModuleThenLoggedOutAtExit)
{
    TMainForm* form = Kit->Make();
    LogIn(form);
    EXPECT_TRUE(form->Link()->LoggedIn());
    EXPECT_EQ(form->findChild<QLabel*>("UserName")->text(), QStringLiteral("姓名：") + form->UserRecord()->GetTruename());
    EXPECT_FALSE(form->UserRecord()->GetTruename().isEmpty());
    EXPECT_TRUE(form->findChild<QLabel*>("Text_VersionNo")->text().startsWith(QStringLiteral("版本号：")));

    // A look at the window after the login, kept beside the test (not in the repository).
    QDir().mkpath(QStringLiteral(HOST_ARTEFACT_DIR));
    form->grab().save(QStringLiteral(HOST_ARTEFACT_DIR "/main-window-after-login.png"));

    form->ShowExitDialog();
    ASSERT_TRUE(WaitUntil([this] { return Kit->Received("ModDomus.so", R"({"apiCode":10003})"); }));
    Kit->Job("ModDomus.so", R"({"apiCode":10004})");
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }, 10000));
    EXPECT_TRUE(ServerCodes().contains(9));
}

TEST_F(CloseWithServer, ALogoutTheServerNeverAnswersEndsAfterTheBoundedWait)
{
    Kit->Hooks.LogoutWaitMs = 400;
    TMainForm* form = Kit->Make();
    LogIn(form);
    ASSERT_TRUE(Server.Admin({{"cmd", "fault"}, {"fault", "9:noreply"}}).value("ok").toBool());
    form->ShowExitDialog();
    Kit->Job("ModDomus.so", R"({"apiCode":10004})");
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }, 5000));
    EXPECT_TRUE(ServerCodes().contains(9));
}
