// Closing in order, through the whole program against the real vocendo-server: a busy
// module is asked first (10003, answered by 10004), a logged-in user is logged out and
// the reply awaited (within a bound), the link is closed with its log, then the window
// frees modules and libraries. The user logs in through the real login module; the
// other modules are recording modules the test steers.

#include "CloseSequence.h"
#include "ExitForm.h"
#include "LoginInfo.h"
#include "MainMenuUnit.h"
#include "MainUnit.h"
#include "ProgramKit.h"
#include "ServerLink.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TProgramKitOptions WithRecordingModules(const QStringList& Modules)
{
    TProgramKitOptions options;
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = Modules;
    return options;
}

} // namespace

TEST(CloseProtocol, ABusyModuleIsAskedThenTheUserIsLoggedOutThenTheWindowCloses)
{
    TProgramKit kit(WithRecordingModules({"ModDomus"}));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    TMainForm* form = kit.Form();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    kit.ClearFixtureEvents(QStringLiteral("ModDomus.so"));

    kit.SetExitAnswer(TFormExit::ResultConfirm);
    ASSERT_TRUE(kit.Click(QStringLiteral("ExitCircle")));
    EXPECT_EQ(kit.ExitDialogs(), 1);
    EXPECT_TRUE(form->ClickedClose());
    // The home module is asked and the window waits for its answer.
    EXPECT_TRUE(kit.FixtureReceived(QStringLiteral("ModDomus.so"), R"({"apiCode":10003})"));
    EXPECT_EQ(form->CloseSequence()->State(), TCloseSequence::TState::AskingModule);
    Pump(200);
    EXPECT_FALSE(form->Closed());
    EXPECT_FALSE(kit.ReceivedCodes().contains(9));

    // It agrees: the logout goes out, its reply closes the link and then the window.
    kit.FixtureJob(QStringLiteral("ModDomus.so"), R"({"apiCode":10004})");
    ASSERT_TRUE(kit.WaitFor([form] { return form->Closed(); }));
    EXPECT_EQ(form->CloseSequence()->State(), TCloseSequence::TState::TornDown);
    EXPECT_EQ(kit.ReceivedCodes().count(9), 1);
    EXPECT_FALSE(form->Link()->LoggedIn());
    // Teardown: the module was removed and every library unloaded.
    EXPECT_EQ(form->ModuleHost()->CurrentModule(), nullptr);
    for (const QString& file : form->ModuleHost()->ModList()) {
        const TModuleHost::TLibraryRecord* rec = form->ModuleHost()->Record(file);
        EXPECT_TRUE(!rec || !rec->Library) << file.toStdString();
    }
    EXPECT_TRUE(form->MainModMenu().empty());
    EXPECT_FALSE(QDir(kit.Path(QStringLiteral("Log/"))).entryList({"disconnect_*.log"}).isEmpty());
}

TEST(CloseProtocol, ALogoutTheServerNeverAnswersEndsAfterTheBoundedWait)
{
    TProgramKitOptions options = WithRecordingModules({"ModDocent"});
    options.Settings = {{QStringLiteral("Closing/LogoutWaitMs"), QStringLiteral("300")}};
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    TMainForm* form = kit.Form();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    // The teacher module is not one that is asked first.
    ASSERT_TRUE(kit.OpenModule(QStringLiteral("Teacher")));
    ASSERT_TRUE(kit.SetFault(QStringLiteral("9:noreply")));

    kit.SetExitAnswer(TFormExit::ResultConfirm);
    form->ShowExitDialog();
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.ReceivedCodes().contains(9); }));
    EXPECT_FALSE(form->Closed());
    EXPECT_EQ(form->CloseSequence()->State(), TCloseSequence::TState::LoggingOut);
    ASSERT_TRUE(kit.WaitFor([form] { return form->Closed(); }, 5000));
    EXPECT_EQ(kit.ReceivedCodes().count(9), 1); // asked once, not again on every close
}

TEST(CloseProtocol, AFailedConnectEndsTheRunWithoutALogout)
{
    TProgramKit kit;
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    TMainForm* form = kit.Form();
    ASSERT_TRUE(kit.Server().Admin({{"cmd", "refuse"}, {"on", true}}).value("ok").toBool());
    kit.TypeLogin(QStringLiteral("student1"), QStringLiteral("study123"));
    ASSERT_TRUE(kit.WaitFor([form] { return form->Link()->ConnectFailed(); }));
    // the login screen tells the user itself; the host adds no box of its own there
    EXPECT_FALSE(kit.Messages().contains(QStringLiteral("连接服务器时出错")));
    ASSERT_TRUE(kit.Leave());
    EXPECT_FALSE(kit.ReceivedCodes().contains(9));
}
