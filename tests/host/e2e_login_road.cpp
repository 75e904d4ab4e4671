// The first whole road: the main window with the real login module from the program
// folder, against the real vocendo-server: type a demo student's name and password,
// log in, see the user's name and the menu, then leave (logout, close).

#include "CommonConst.h"
#include "ExitForm.h"
#include "HostDispatcher.h"
#include "MainFormKit.h"
#include "ServerLink.h"
#include "ChivoxEngine.h"
#include "SkegnEngine.h"
#include "ServerProcess.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QList<int> Received(TServerProcess& Server)
{
    QList<int> codes;
    for (const QJsonValue& v : Server.Admin({{"cmd", "requests"}}).value("items").toArray())
        codes << v.toObject().value("apiCode").toInt();
    return codes;
}

class LoginRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // the user's own folders and keyring stay out of it
        qputenv("XDG_DATA_HOME", Home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Home.filePath("config").toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        Kit = std::make_unique<TMainFormKit>(Server.Port(), QStringList{});
        // the real login module, as the build laid it into the program folder
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VOCENDO_BIN_DIR") + "/ModPorta.so", Kit->Path("ModPorta.so")));
        Form = Kit->Make();
        Form->show();
        ASSERT_TRUE(WaitUntil([this] { return Form->findChild<QLineEdit*>("UserName") != nullptr; }));
    }
    void TearDown() override { Kit.reset(); }

    void TypeLogin(const QString& User, const QString& Password)
    {
        auto* name = Form->findChild<QLineEdit*>("UserName");
        auto* password = Form->findChild<QLineEdit*>("Password");
        ASSERT_TRUE(name && password);
        name->clear();
        QTest::keyClicks(name, User);
        QTest::keyClicks(password, Password);
        QTest::mouseClick(Form->findChild<QRadioButton*>("ForStudent"), Qt::LeftButton);
        QTest::mouseClick(Form->findChild<QPushButton*>("ConfirmLogin"), Qt::LeftButton);
    }

    QTemporaryDir Home;
    TServerProcess Server;
    std::unique_ptr<TMainFormKit> Kit;
    TMainForm* Form = nullptr;
};

} // namespace

TEST_F(LoginRoad, AStudentLogsInSeesTheirNameAndTheMenuThenLeaves)
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    Form->grab().save(QStringLiteral(SHOTS_DIR "/e2e-login-screen.png"));
    TypeLogin(QStringLiteral("student1"), QStringLiteral("study123"));
    ASSERT_TRUE(WaitUntil([this] { return Form->UserCardShown(); }, 20000));
    // the login moved to the second port the reply named, and the card came from there
    EXPECT_EQ(Form->Link()->Connected(), true);
    EXPECT_TRUE(Received(Server).contains(2015));
    ASSERT_TRUE(WaitUntil([this] { return Form->ModuleHost()->ModName() == QLatin1String("Home"); }, 20000));
    Form->grab().save(QStringLiteral(SHOTS_DIR "/e2e-after-login.png"));

    // the profile from the settings menu: the own record fills it
    QTest::mouseClick(Form->findChild<QWidget*>("BaseInfoRect"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return Form->AccountDialogs()->DialogOpen(); }));
    ASSERT_TRUE(WaitUntil([this] { return Form->findChild<QPushButton*>("ConfirmInfos")->isEnabled(); }, 20000));
    Form->grab().save(QStringLiteral(SHOTS_DIR "/e2e-profile.png"));
    Form->AccountDialogs()->CloseDialogs();

    Kit->ExitAnswer = TFormExit::ResultConfirm;
    Form->ShowExitDialog();
    ASSERT_TRUE(WaitUntil([this] { return Form->Closed(); }, 20000));
    EXPECT_TRUE(Received(Server).contains(9));
    EXPECT_TRUE(QFileInfo::exists(Kit->Path("Login.cfg")));
}

TEST_F(LoginRoad, ALoginThatChoosesTheBridgeStartsTheSpeechEngine)
{
    // a fresh window whose program folder holds the bridge and the speech library
    Form = nullptr;
    Kit->Form.reset();
    for (const char* lib : {"Scorlink.so", "libskegn.so"})
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VOCENDO_BIN_DIR") + "/" + lib, Kit->Path(lib)));
    Kit->Hooks.MakeGradeEngine = [](bool Bridge) -> IAudioEnginePtr {
        return Bridge ? std::make_shared<TSkegnEngine>() : IAudioEnginePtr();
    };
    Form = Kit->Make();
    Form->show();
    ASSERT_TRUE(WaitUntil([this] { return Form->findChild<QLineEdit*>("UserName") != nullptr; }));

    TypeLogin(QStringLiteral("student4"), QStringLiteral("study123")); // the account chooses the bridge
    ASSERT_TRUE(WaitUntil([this] { return Form->UserCardShown(); }, 20000));
    EXPECT_EQ(EngineType.load(), 1);
    ASSERT_TRUE(WaitUntil(
        [this] {
            const IAudioEnginePtr engine = Form->Dispatcher()->GradeEngine();
            return engine && engine->GetReady();
        },
        30000));
}

TEST_F(LoginRoad, ACloudLoginStartsTheCloudEngine)
{
    Form = nullptr;
    Kit->Form.reset();
    Kit->Hooks.MakeGradeEngine = [](bool Bridge) -> IAudioEnginePtr {
        if (Bridge)
            return std::make_shared<TSkegnEngine>();
        return std::make_shared<TChivoxEngine>();
    };
    Form = Kit->Make();
    Form->show();
    ASSERT_TRUE(WaitUntil([this] { return Form->findChild<QLineEdit*>("UserName") != nullptr; }));

    TypeLogin(QStringLiteral("student1"), QStringLiteral("study123"));
    ASSERT_TRUE(WaitUntil([this] { return Form->UserCardShown(); }, 20000));
    EXPECT_EQ(EngineType.load(), 2);
    ASSERT_TRUE(WaitUntil(
        [this] {
            const IAudioEnginePtr engine = Form->Dispatcher()->GradeEngine();
            return engine && engine->GetReady();
        },
        20000));
    EXPECT_NE(dynamic_cast<TChivoxEngine*>(Form->Dispatcher()->GradeEngine().get()), nullptr);
}

TEST_F(LoginRoad, AWrongPasswordShowsTheServersText)
{
    TypeLogin(QStringLiteral("student1"), QStringLiteral("wrong-one"));
    ASSERT_TRUE(WaitUntil([this] { return !Kit->Messages->Shown.isEmpty(); }, 20000));
    EXPECT_FALSE(Form->UserCardShown());
    EXPECT_FALSE(Form->Link()->LoggedIn());
}
