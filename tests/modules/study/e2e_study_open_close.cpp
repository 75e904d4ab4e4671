// The study module in the whole program: a student logs in through the real login
// module, opens Study from the menu (the real ModLerna.so, against vocendo-server), goes
// home (the host asks to switch with 10005 and switches on the module's 10006) and, back
// in Study, leaves the program (10003, then 10004, then the logout, then the window
// closes). The home module is the host tests' recording module.

#include "CloseSequence.h"
#include "ExitForm.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "Rectangle.h"

#include <QLabel>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

const QString Home = QStringLiteral("ModDomus.so");

bool HomeShown(TProgramKit& Kit)
{
    for (const QString& event : Kit.FixtureEvents(Home))
        if (event.startsWith(QStringLiteral("CreateFrame")))
            return true;
    return false;
}

// Clicks Study in the menu; the home module, asked to let go (10005), agrees (10006); true
// once the study frame shows.
bool OpenStudyFromHome(TProgramKit& Kit)
{
    Kit.ClearFixtureEvents(Home);
    if (!Kit.Click(QStringLiteral("StudyIcon")))
        return false;
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&Kit] {
        QWidget* frame = Kit.Find(QStringLiteral("TStudyMod"));
        return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Study");
    });
}

} // namespace

TEST(StudyRoad, OpensGoesHomeOpensAgainAndLeavesTheProgram)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    TMainForm* form = kit.Form();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));

    // Study from the menu. The home module is asked first, as it always is, and agrees.
    ASSERT_TRUE(OpenStudyFromHome(kit));
    auto* tabs = kit.Find<QStackedWidget>(QStringLiteral("TabControl_Home"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabItem_Home"));
    EXPECT_TRUE(kit.Find(QStringLiteral("Label_StudyHomeQueryScore"))->isVisible());
    EXPECT_FALSE(GetFillBitmap(kit.Find(QStringLiteral("Rectangle_QueryIcon"))).isNull());
    EXPECT_FALSE(GetFillBitmap(kit.Find(QStringLiteral("Rectangle_TabMyCourse"))).isNull());
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_home")));

    // Home: the host asks first and waits for the answer; the study frame is still there.
    kit.ClearFixtureEvents(Home);
    ASSERT_TRUE(kit.Click(QStringLiteral("HomeIcon")));
    EXPECT_NE(kit.Find(QStringLiteral("TStudyMod")), nullptr);
    EXPECT_FALSE(HomeShown(kit));
    EXPECT_EQ(form->ModuleHost()->LastModName(), QStringLiteral("Study"));
    // The module answers 10006 once idle, and the host switches.
    ASSERT_TRUE(kit.WaitFor([&kit] { return HomeShown(kit); }));
    EXPECT_EQ(kit.Find(QStringLiteral("TStudyMod")), nullptr);
    EXPECT_EQ(form->ModuleHost()->LastModName(), QStringLiteral("Home"));

    // Study again, then the exit dialog confirmed: the module is asked (10003) before anything
    // else happens; its 10004 lets the logout go out, whose reply closes the window.
    ASSERT_TRUE(OpenStudyFromHome(kit));
    kit.SetExitAnswer(TFormExit::ResultConfirm);
    ASSERT_TRUE(kit.Click(QStringLiteral("ExitCircle")));
    EXPECT_EQ(kit.ExitDialogs(), 1);
    EXPECT_EQ(form->CloseSequence()->State(), TCloseSequence::TState::AskingModule);
    EXPECT_FALSE(form->Closed());
    EXPECT_FALSE(kit.ReceivedCodes().contains(9)) << "no logout before the module agreed";
    ASSERT_TRUE(kit.WaitFor([form] { return form->Closed(); }));
    EXPECT_EQ(kit.ReceivedCodes().count(9), 1);
}
