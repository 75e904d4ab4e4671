// The first whole road: the main window with the real login module from the program
// folder, against the real vocendo-server: type a demo student's name and password,
// log in, see the user's name and the menu, then leave (logout, close).

#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "HostDispatcher.h"
#include "MainUnit.h"
#include "ProgramKit.h"
#include "ServerLink.h"
#include "SkegnEngine.h"

#include "LoginInfo.h"
#include "UserInfo.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Qt's warnings about painting while it is caught (the fade between the login and the
// main window once painted nested effects: "A paint device can only be painted by one
// painter at a time", "Painter not active", "Unbalanced save/restore").
class TPaintWarnings
{
public:
    TPaintWarnings() { FPrevious = qInstallMessageHandler(&TPaintWarnings::Handle); }
    ~TPaintWarnings() { qInstallMessageHandler(FPrevious); }
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
    {
        if (Text.contains(QLatin1String("paint"), Qt::CaseInsensitive) || Text.contains(QLatin1String("save/restore")))
            Seen() << Text;
        if (FPrevious)
            FPrevious(Type, Context, Text);
    }
    static inline QtMessageHandler FPrevious = nullptr;
};

class LoginRoad : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString(); }
    TProgramKit Kit;
};

} // namespace

TEST_F(LoginRoad, AStudentLogsInSeesTheirNameAndTheMenuThenLeaves)
{
    TMainForm* form = Kit.Form();
    Kit.Screenshot(QStringLiteral("e2e-login-screen"));
    {
        TPaintWarnings::Seen().clear();
        TPaintWarnings catcher;
        ASSERT_TRUE(Kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
        // The fades run out (the login frame's takes a second) while the window paints.
        QWidget* window = form;
        (void)Kit.WaitFor([window] {
            window->repaint();
            return false;
        }, 1500);
    }
    EXPECT_TRUE(TPaintWarnings::Seen().isEmpty()) << TPaintWarnings::Seen().join('\n').toStdString();
    // the login moved to the second port the reply named, and the card came from there
    EXPECT_TRUE(form->Link()->Connected());
    EXPECT_EQ(form->LoginRecord()->GetServerPort(), Kit.Server().Port2());
    EXPECT_TRUE(Kit.ReceivedCodes().contains(2015));
    EXPECT_EQ(Kit.Find<QLabel>(QStringLiteral("UserName"))->text(),
              QStringLiteral("姓名：") + form->UserRecord()->GetTruename());
    Kit.Screenshot(QStringLiteral("e2e-after-login"));

    // the profile from the settings menu: the own record fills it
    ASSERT_TRUE(Kit.Click(QStringLiteral("BaseInfoRect")));
    ASSERT_TRUE(Kit.WaitFor([form] { return form->AccountDialogs()->DialogOpen(); }));
    ASSERT_TRUE(Kit.WaitFor([this] { return Kit.Find<QPushButton>(QStringLiteral("ConfirmInfos"))->isEnabled(); }));
    Kit.Screenshot(QStringLiteral("e2e-profile"));
    form->AccountDialogs()->CloseDialogs();

    ASSERT_TRUE(Kit.Leave());
    EXPECT_TRUE(Kit.ReceivedCodes().contains(9));
    EXPECT_TRUE(QFileInfo::exists(Kit.Path(QStringLiteral("Login.cfg"))));
}

TEST_F(LoginRoad, TheLoginReplyChoosesTheGradeEngine)
{
    struct TCase
    {
        const char* User;
        int Type;    // 1 the bridge-backed engine, 2 the cloud evaluator
        bool Bridge; // the engine made is the bridge-backed one
    };
    // student4's logins choose the bridge; the others the cloud evaluator
    for (const TCase& c : {TCase{"student4", 1, true}, TCase{"student1", 2, false}}) {
        SCOPED_TRACE(c.User);
        TProgramKit kit;
        ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
        kit.TypeLogin(QString::fromLatin1(c.User), QStringLiteral("study123"));
        ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Form()->UserCardShown(); }, 20000));
        EXPECT_EQ(EngineType.load(), c.Type);
        ASSERT_TRUE(kit.WaitFor(
            [&kit] {
                const IAudioEnginePtr engine = kit.Form()->Dispatcher()->GradeEngine();
                return engine && engine->GetReady();
            },
            30000));
        const IAudioEnginePtr engine = kit.Form()->Dispatcher()->GradeEngine();
        EXPECT_EQ(dynamic_cast<TSkegnEngine*>(engine.get()) != nullptr, c.Bridge);
        EXPECT_EQ(dynamic_cast<TChivoxEngine*>(engine.get()) != nullptr, !c.Bridge);
    }
}

TEST_F(LoginRoad, AWrongPasswordShowsTheServersText)
{
    Kit.TypeLogin(QStringLiteral("student1"), QStringLiteral("wrong-one"));
    ASSERT_TRUE(Kit.WaitFor([this] { return !Kit.Messages().isEmpty(); }, 20000));
    EXPECT_EQ(Kit.Messages(), QStringList{QStringLiteral("用户名或密码错误")});
    EXPECT_FALSE(Kit.Form()->UserCardShown());
    EXPECT_FALSE(Kit.Form()->Link()->LoggedIn());
}
