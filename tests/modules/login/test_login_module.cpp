// The login module as the program runs it: the real ModPorta.so in the whole program
// (tests/support/ProgramKit.h: the real window, module host, link and dispatcher),
// against a real vocendo-server with the demo school. Only the message dialogs are
// fakes.

#include "IniFile.h"
#include "JclArchive.h"
#include "LoginConfig.h"
#include "LoginInfo.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ProgramSettings.h"
#include "ServerLink.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Logins check a slow password hash, and the machine may be busy.
bool WaitLong(const std::function<bool()>& Condition)
{
    // The bound has to outlast a lost request, which is given up after two reply times: 2 x 3000 =
    // 6000 ms in the plain fixture and 2 x 1200 = 2400 ms in the short one. Raising
    // ReplyTimeoutMs() to 4000 or more would make this limit end the wait first.
    return WaitUntil(Condition, 8000);
}

// Each test gets its own program and server through SetUp(), so counts such as Received(5).size()
// start from nothing. A test drives the form with Type(), Click() and Fill(), then waits on what
// the server received, on Messages or on the user card, since replies arrive through the event
// loop.
class LoginModuleTest : public ::testing::Test
{
protected:
    // How long the link waits for a reply before sending it again (twice that: lost).
    virtual int ReplyTimeoutMs() const { return 3000; }

    // A failed ASSERT here keeps googletest from running the test body, so the tests may use Kit,
    // Login and Messages without checking them. TearDown() still runs.
    void SetUp() override
    {
        TProgramKitOptions options;
        // The timeout must be in the options before the program starts. The virtual call reaches
        // the derived fixture's value because googletest calls SetUp() on the finished object,
        // which a constructor would not allow.
        options.Settings = {{QStringLiteral("Server/ReplyTimeoutMs"), QString::number(ReplyTimeoutMs())}};
        Kit = std::make_unique<TProgramKit>(options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
        // The test's own copy of the settings. It supplies the settings password with which the
        // tests read and write the login file beside the running module.
        Settings = TProgramSettings::Load();
        ASSERT_TRUE(Settings.FileRead());
        Login = Kit->Form()->LoginRecord();
        Messages = Kit->FakeMessages();
        ASSERT_NE(Frame(), nullptr);
    }
    // Ends the program while the fixture still stands. Login and Messages are shared pointers, so
    // what they hold outlives the kit until the fixture itself goes.
    void TearDown() override { Kit.reset(); }

    // Shows the login module anew (a fresh object reads Login.cfg again).
    void ShowAgain()
    {
        // Fetch widgets again with Get() after this; pointers taken from the earlier module object
        // must not be used.
        Host()->UnloadModule();
        ASSERT_TRUE(Host()->LoadModule());
    }

    TModuleHost* Host() const { return Kit->Form()->ModuleHost(); }
    TServerLink* Link() const { return Kit->Form()->Link(); }
    TServerProcess& Server() const { return Kit->Server(); }
    QWidget* Frame() const { return Kit->Find(QStringLiteral("TLoginMod")); }
    // Fetches a widget by object name and type at the moment of the call. A missing one is
    // recorded as a failure but null is still returned, because ASSERT macros work only in
    // functions returning void. Where absence is the expected outcome, the tests ask Kit->Find()
    // instead.
    template <class T> T* Get(const char* Name) const
    {
        T* w = Kit->Find<T>(QLatin1String(Name));
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // The confirm button's "tag" is 1 while a request is out and 0 when the form is free again. An
    // unset property also reads as 0, so a test waiting for 0 has to see 1 first, or the wait
    // would end before anything happened.
    int Tag() const { return Get<QPushButton>("ConfirmLogin")->property("tag").toInt(); }

    void Type(const char* Edit, const QString& Text)
    {
        QLineEdit* e = Get<QLineEdit>(Edit);
        // Cleared first because key clicks add to what is there. The text goes in as key events
        // rather than through setText(), so the edit's input filter and length limit apply as they
        // do for a user.
        e->clear();
        QTest::keyClicks(e, Text);
    }
    void Click(QWidget* w)
    {
        // This leaves the helper only; the calling test goes on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        // Handles what the click has queued, so that a check right after Click() sees its local
        // effects. Server replies still need a wait.
        QCoreApplication::processEvents();
    }
    void Fill(const QString& User, const QString& Password, bool Student)
    {
        Type("UserName", User);
        Type("Password", Password);
        // The role is picked through its label, not the radio button, so the label's click
        // handling is exercised too. An empty Password leaves the field cleared.
        Click(Get<QLabel>(Student ? "StudentRect" : "TeacherRect"));
    }

    // Requests the server received with this apiCode, as sent.
    QList<QJsonObject> Received(int ApiCode) { return Kit->Received(ApiCode); }
    // Sends a test command to the server and requires "ok" in its answer, so a fault or refusal is
    // in force before the test's next step.
    void Admin(const QJsonObject& Command) { ASSERT_TRUE(Server().Admin(Command).value("ok").toBool()); }

    // The login went through: the user card came and the menu arrives.
    bool LoggedIn() { return WaitLong([this] { return Kit->Form()->UserCardShown(); }); }

    std::unique_ptr<TProgramKit> Kit;
    TProgramSettings Settings;
    std::shared_ptr<TLoginInfo> Login;
    // Shown gathers texts until a test clears it. Clear it before waiting for the next message,
    // otherwise an old text ends the wait at once.
    std::shared_ptr<TFakeMessages> Messages;
};

// The same with short reply times, for requests the server never answers. Short, but not
// shorter than a real login takes on a busy machine: the test ends with one.
class LoginModuleLostTest : public LoginModuleTest
{
protected:
    // A request counts as lost after about 2400 ms, which leaves ample room within the 8000 ms of
    // WaitLong().
    int ReplyTimeoutMs() const override { return 1200; }
};

} // namespace

TEST_F(LoginModuleTest, WithoutLoginCfgTheFormIsEmptyAndLoginWaitsForAName)
{
    EXPECT_FALSE(Get<QRadioButton>("ForStudent")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>("ForTeacher")->isChecked());
    EXPECT_TRUE(Get<QLineEdit>("UserName")->text().isEmpty());
    EXPECT_FALSE(Get<QPushButton>("ConfirmLogin")->isEnabled());
    // isVisibleTo() asks whether the label itself is hidden within the frame, whatever the state
    // of the window around it.
    EXPECT_FALSE(Get<QLabel>("ResetPasswordLabel")->isVisibleTo(Frame()));
    EXPECT_EQ(Get<QLineEdit>("Password")->echoMode(), QLineEdit::Password);

    // Blanks alone do not count as a name, so the button stays disabled until real text follows.
    Type("UserName", QStringLiteral("  "));
    EXPECT_FALSE(Get<QPushButton>("ConfirmLogin")->isEnabled());
    Type("UserName", QStringLiteral("teacher1"));
    EXPECT_TRUE(Get<QPushButton>("ConfirmLogin")->isEnabled());
    EXPECT_TRUE(Get<QLabel>("ResetPasswordLabel")->isVisibleTo(Frame()));

    // No role picked: the request says teacher (2).
    Type("Password", QStringLiteral("teach123"));
    // Return in the password field has to start the login just as the button does.
    QTest::keyClick(Get<QLineEdit>("Password"), Qt::Key_Return);
    ASSERT_TRUE(LoggedIn());
    ASSERT_EQ(Received(5).size(), 1);
    EXPECT_EQ(Received(5).first().value("userType").toInt(), 2);
    EXPECT_EQ(Received(5).first().value("clientType").toInt(), 1);
    EXPECT_EQ(Login->GetUserType(), 2);
}

TEST_F(LoginModuleTest, ASuccessfulLoginFillsTheRecordAndRemembersTheLoginProtected)
{
    // The blanks around the name tell three places apart: the request carries " student1 "
    // unchanged, while the login record and the saved file hold "student1".
    Fill(QStringLiteral(" student1 "), QStringLiteral("study123"), true);
    Get<QCheckBox>("Remember")->setChecked(true);
    QPushButton* confirm = Get<QPushButton>("ConfirmLogin");
    // QTest is called directly because Click() would process events between the two presses. The
    // second press thus arrives before any reply can, and only the tag set by the first one holds
    // it back.
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton); // a double click sends one request
    EXPECT_EQ(Tag(), 1);
    ASSERT_TRUE(LoggedIn());

    const QList<QJsonObject> sent = Received(5);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("username").toString(), QStringLiteral(" student1 ")); // as typed
    EXPECT_EQ(sent.first().value("userType").toInt(), 1);
    EXPECT_FALSE(sent.first().contains("uid"));

    EXPECT_EQ(Login->GetUID(), 30001);
    EXPECT_EQ(Login->GetUserName(), QStringLiteral("student1"));
    EXPECT_EQ(Login->GetUserType(), 1);
    // The record takes the second port when the server has one, otherwise the first. The saved
    // file, checked below, keeps the first in either case.
    EXPECT_EQ(Login->GetServerPort(), Server().Port2() ? Server().Port2() : Server().Port());

    TLoginConfig config;
    ASSERT_TRUE(ReadLoginConfig(LoginConfigFile(), Settings.SettingsPassword(), &config));
    EXPECT_TRUE(config.RememberLoginInfo);
    EXPECT_TRUE(config.Student);
    EXPECT_EQ(config.UserID, QStringLiteral("student1")); // trimmed
    EXPECT_EQ(config.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(config.Port, Server().Port()); // the remembered server, not the reply's
    EXPECT_TRUE(config.Password.startsWith(QStringLiteral("vocendo-protected:file:")));
    EXPECT_FALSE(config.Password.contains(QStringLiteral("study123")));
    EXPECT_FALSE(QFile::exists(Kit->Path(QStringLiteral("LoginInfo.ini"))));

    // The key is this user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Kit->Home() + "/data/Vocendo/login.key").constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Shown again, the form comes back filled.
    ShowAgain();
    EXPECT_EQ(Get<QLineEdit>("UserName")->text(), QStringLiteral("student1"));
    EXPECT_EQ(Get<QLineEdit>("Password")->text(), QStringLiteral("study123"));
    EXPECT_TRUE(Get<QCheckBox>("Remember")->isChecked());
    EXPECT_TRUE(Get<QRadioButton>("ForStudent")->isChecked());
    EXPECT_TRUE(Get<QPushButton>("ConfirmLogin")->isEnabled());
}

TEST_F(LoginModuleTest, RememberedPasswordRules)
{
    const QString password = Settings.SettingsPassword();
    struct TCase
    {
        const char* Name;
        bool Remember;
        QString Stored;
        QString ExpectShown;
        bool ExpectProtectedAfter; // the file holds a protected value afterwards
    };
    // Stored goes into the file as it stands, then the module is loaded on it. In the first case
    // "study123" is shown and the file is rewritten with the protected prefix; in the second the
    // field is empty and the prefix absent; in the third the field is empty although the file
    // keeps its prefixed value.
    const QList<TCase> cases = {
        {"plain, remembered: used and protected at once", true, "study123", "study123", true},
        {"plain, not remembered: dropped", false, "study123", "", false},
        {"altered protected value: nothing shown", true, "vocendo-protected:file:AAAA", "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLoginConfig config;
        config.RememberLoginInfo = c.Remember;
        config.Student = false;
        config.UserID = QStringLiteral("teacher1");
        config.Password = c.Stored;
        config.Address = QStringLiteral("127.0.0.1");
        config.Port = Server().Port();
        // Written before ShowAgain(), because the module takes in the file when it is loaded.
        ASSERT_TRUE(WriteLoginConfig(LoginConfigFile(), password, config));
        ShowAgain();
        EXPECT_EQ(Get<QLineEdit>("Password")->text(), c.ExpectShown);
        EXPECT_TRUE(Get<QRadioButton>("ForTeacher")->isChecked());
        TLoginConfig after;
        ASSERT_TRUE(ReadLoginConfig(LoginConfigFile(), password, &after));
        // Holds for all three cases: after loading, the plain password is no longer in the file,
        // whether it was protected, dropped or never there.
        EXPECT_FALSE(after.Password.contains(QStringLiteral("study123")));
        EXPECT_EQ(after.Password.startsWith(QStringLiteral("vocendo-protected:")), c.ExpectProtectedAfter);
    }

    // Unticked at login: the password is written empty.
    Type("Password", QStringLiteral("teach123"));
    // The last case left the box ticked and the teacher's name and role filled in, so only the
    // password is typed and the tick is really taken away here.
    Get<QCheckBox>("Remember")->setChecked(false);
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(LoggedIn());
    TLoginConfig last;
    ASSERT_TRUE(ReadLoginConfig(LoginConfigFile(), password, &last));
    EXPECT_FALSE(last.RememberLoginInfo);
    EXPECT_TRUE(last.Password.isEmpty());
    EXPECT_FALSE(last.Student);
}

TEST_F(LoginModuleTest, AUserNameReachesTheServerAsTyped)
{
    // A backslash before a quote and one at the end: written with doubled backslashes,
    // the host's rewrite of module requests would hand the server another name. (The
    // server's record of requests hides passwords, so the name shows it.)
    const QString typed = QStringLiteral("stu\\\"dent\\");
    Fill(typed, QStringLiteral("study123"), true);
    Click(Get<QPushButton>("ConfirmLogin"));
    // The refusal is used as the sign that the request has made its round trip, so the server's
    // record can be read now.
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); })); // refused: no such user
    ASSERT_EQ(Received(5).size(), 1);
    EXPECT_EQ(Received(5).first().value("username").toString(), typed);
}

TEST_F(LoginModuleTest, ARefusedLoginShowsTheServersTextAfterTheShake)
{
    struct TCase
    {
        QString User, Password;
        bool Student;
        QString Text;
    };
    // A wrong password and an unknown name must give the same text, so the answer does not tell
    // which of the two was wrong. The third case has a right password but the wrong role.
    const QList<TCase> cases = {
        {"student1", "wrong99", true, QStringLiteral("用户名或密码错误")},
        {"nobody", "study123", true, QStringLiteral("用户名或密码错误")},
        {"teacher1", "teach123", true, QStringLiteral("这是教师账号，请选择“老师使用”后登录")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.User.toStdString());
        Messages->Shown.clear();
        Fill(c.User, c.Password, c.Student);
        Click(Get<QPushButton>("ConfirmLogin"));
        ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
        // Comparing the whole list also proves that just one message came up.
        EXPECT_EQ(Messages->Shown, QStringList{c.Text});
        EXPECT_EQ(Tag(), 0);
        EXPECT_TRUE(Get<QPushButton>("ConfirmLogin")->isEnabled());
        EXPECT_TRUE(Get<QLineEdit>("Password")->isEnabled());
    }
    // Checked after all the refusals: none of them may leave a login file behind.
    EXPECT_FALSE(QFile::exists(LoginConfigFile()));
    EXPECT_FALSE(Kit->Form()->UserCardShown());
}

TEST_F(LoginModuleTest, Error510LeadsToTheForcedChangeAndBackToALogin)
{
    Fill(QStringLiteral("student3"), QStringLiteral("study123"), true);
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("首次登录需要修改密码\n请设置新密码")});
    EXPECT_EQ(Tag(), 0);
    QWidget* panel = Get<QWidget>("ResetPasswordPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(Get<QLabel>("TopLabel")->text(), QStringLiteral("修改密码"));
    // The forced change opens directly at the password step; the phone step belongs to the reset
    // started from the label.
    EXPECT_TRUE(Get<QWidget>("PasswordLayout")->isVisible());
    EXPECT_FALSE(Get<QWidget>("PhoneLayout")->isVisible());

    struct TCase
    {
        QString First, Again, Text;
    };
    // Each pair breaks one rule only. "abc12" is entered twice alike, so its five characters are
    // the sole reason; "abc123" and "abc124" are long enough but differ.
    const QList<TCase> refused = {
        {"abc12", "abc12", QStringLiteral("新密码长度小于6位，请重新输入")},
        {"abc123", "abc124", QStringLiteral("两次输入的新密码不相同，请重新输入")},
    };
    QPushButton* confirm = Get<QPushButton>("ConfirmNewButton");
    for (const TCase& c : refused) {
        Messages->Shown.clear();
        Type("NewPasswordEdit", c.First);
        Type("NewAgainEdit", c.Again);
        ASSERT_TRUE(confirm->isEnabled());
        Click(confirm);
        // No wait is needed: the form checks the entries itself and answers within the click,
        // which the empty list of 1195 requests below confirms.
        EXPECT_EQ(Messages->Shown, QStringList{c.Text});
    }
    EXPECT_TRUE(Received(1195).isEmpty());
    // only letters and digits, at most 16
    Type("NewPasswordEdit", QStringLiteral("new pass_1234567890"));
    // Without the blank and the underscore 17 characters remain, "newpass1234567890"; the limit of
    // 16 cuts the final 0.
    EXPECT_EQ(Get<QLineEdit>("NewPasswordEdit")->text(), QStringLiteral("newpass123456789"));

    Messages->Shown.clear();
    Type("NewPasswordEdit", QStringLiteral("newpass1"));
    Type("NewAgainEdit", QStringLiteral("newpass1"));
    Click(confirm);
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("修改密码成功\n请用新密码登录")});
    EXPECT_FALSE(panel->isVisible());
    // The new password is put into the login form, so the login below needs only the click.
    EXPECT_EQ(Get<QLineEdit>("Password")->text(), QStringLiteral("newpass1"));
    ASSERT_EQ(Received(1195).size(), 1);
    // The user has not logged in yet, so the request has no user id to give and carries 0.
    EXPECT_EQ(Received(1195).first().value("uid").toInt(), 0);

    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(Login->GetUID(), 30003);
}

TEST_F(LoginModuleTest, ResetRoadWithThePhoneCodeTheServerIssued)
{
    Fill(QStringLiteral("student1"), QString(), true);
    Click(Get<QLabel>("ResetPasswordLabel"));
    ASSERT_TRUE(WaitLong([this] { return Kit->Find(QStringLiteral("ResetPasswordPanel")) != nullptr; }));
    EXPECT_EQ(Get<QLabel>("TopLabel")->text(), QStringLiteral("重置密码"));
    EXPECT_EQ(Get<QLineEdit>("UserNameEdit")->text(), QStringLiteral("student1"));
    // The name is carried over from the login form and locked, so the reset applies to the name
    // entered there.
    EXPECT_FALSE(Get<QLineEdit>("UserNameEdit")->isEnabled());
    QPushButton* getCode = Get<QPushButton>("GetIdentifyCodeButton");
    QPushButton* step = Get<QPushButton>("StepButton");
    EXPECT_FALSE(getCode->isEnabled());
    EXPECT_FALSE(step->isEnabled());

    // A phone that is not the account's: the server's text, and the button works again.
    Type("BindPhoneEdit", QStringLiteral("13900000000"));
    ASSERT_TRUE(getCode->isEnabled());
    Click(getCode);
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("手机号与账号绑定的手机号不一致")});
    EXPECT_TRUE(getCode->isEnabled());

    Messages->Shown.clear();
    Type("BindPhoneEdit", QStringLiteral("1380000000a1")); // digits only
    // The letter is dropped as it is typed: "1380000000a1" becomes the 11 digits 13800000001.
    EXPECT_EQ(Get<QLineEdit>("BindPhoneEdit")->text(), QStringLiteral("13800000001"));
    Type("BindPhoneEdit", QStringLiteral("13800000001"));
    Click(getCode);
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("验证码已发送，请留意手机短信")});
    EXPECT_FALSE(getCode->isEnabled());
    EXPECT_FALSE(Get<QPushButton>("CloseButton")->isEnabled());
    // Waiting for a later value rather than the first text shows that the countdown really runs.
    ASSERT_TRUE(WaitUntil([getCode] { return getCode->text() == QStringLiteral("还剩 118 秒"); }, 5000));
    const QList<QJsonObject> asked = Received(301);
    // Two requests: the refused phone and the accepted one. The last is the one to look at.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().value("cellphone").toString(), QStringLiteral("13800000001"));
    EXPECT_EQ(asked.last().value("userType").toInt(), 1);

    // A wrong code first.
    Messages->Shown.clear();
    const QString code = Server().LastCode(QStringLiteral("reset"), QStringLiteral("student1"));
    ASSERT_EQ(code.size(), 6);
    // The issued code could itself be 000000, so the wrong one switches to 111111 in that case and
    // can never match by chance.
    Type("IdentifyCodeEdit", code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
    ASSERT_TRUE(step->isEnabled());
    Click(step);
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("验证码错误")});
    EXPECT_TRUE(step->isEnabled());

    Type("IdentifyCodeEdit", code);
    Click(step);
    // A right code brings no message to wait for; the password step appearing is the sign.
    ASSERT_TRUE(WaitLong([this] { return Get<QWidget>("PasswordLayout")->isVisible(); }));

    Messages->Shown.clear();
    Type("NewPasswordEdit", QStringLiteral("fresh123"));
    Type("NewAgainEdit", QStringLiteral("fresh123"));
    Click(Get<QPushButton>("ConfirmNewButton"));
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("重置密码成功\n请用新密码登录")});
    EXPECT_EQ(Get<QLineEdit>("Password")->text(), QStringLiteral("fresh123"));

    // The countdown ends with the button and the close button usable again.
    QTimer* timer = Kit->Form()->findChild<QTimer*>(QStringLiteral("BindTimer"));
    ASSERT_NE(timer, nullptr);
    // A new interval takes effect on a running timer, so the remaining steps, well over a hundred,
    // pass in a moment instead of about two minutes.
    timer->setInterval(1);
    ASSERT_TRUE(WaitLong([getCode] { return getCode->text() == QStringLiteral("获取验证码"); }));
    EXPECT_TRUE(getCode->isEnabled());
    EXPECT_TRUE(Get<QPushButton>("CloseButton")->isEnabled());

    // Opened again, the kept panel starts over at the phone step.
    Click(Get<QLabel>("ResetPasswordLabel"));
    ASSERT_TRUE(WaitLong([this] { return Get<QWidget>("ResetPasswordPanel")->isVisible(); }));
    EXPECT_TRUE(Get<QWidget>("PhoneLayout")->isVisible());
    EXPECT_FALSE(Get<QWidget>("PasswordLayout")->isVisible());
    for (const char* edit : {"BindPhoneEdit", "IdentifyCodeEdit", "NewPasswordEdit", "NewAgainEdit"})
        EXPECT_TRUE(Get<QLineEdit>(edit)->text().isEmpty()) << edit;
    Click(Get<QPushButton>("CloseButton"));
    ASSERT_TRUE(WaitLong([this] { return Kit->Find(QStringLiteral("ResetPasswordPanel")) == nullptr; }));

    // Name, role and the new password are still in the login form, so this login proves that the
    // server took the reset.
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(Login->GetUID(), 30001);
}

TEST_F(LoginModuleTest, ResetRequestsWithoutARoleLeaveUserTypeOut)
{
    Type("UserName", QStringLiteral("student2"));
    Click(Get<QLabel>("ResetPasswordLabel"));
    ASSERT_TRUE(WaitLong([this] { return Kit->Find(QStringLiteral("ResetPasswordPanel")) != nullptr; }));
    Type("BindPhoneEdit", QStringLiteral("13800000002"));
    Click(Get<QPushButton>("GetIdentifyCodeButton"));
    ASSERT_TRUE(WaitLong([this] { return !Received(301).isEmpty(); }));
    // A login without a role sends 2, but here the key must be absent altogether.
    EXPECT_FALSE(Received(301).first().contains("userType"));
    EXPECT_EQ(Received(301).first().value("username").toString(), QStringLiteral("student2"));

    // Closed and opened again: the steps start empty.
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    QTimer* timer = Kit->Form()->findChild<QTimer*>(QStringLiteral("BindTimer"));
    // The close button is disabled during the countdown, so a running one is hurried to its end
    // before the click below.
    if (timer->isActive()) {
        timer->setInterval(1);
        ASSERT_TRUE(WaitLong([timer] { return !timer->isActive(); }));
    }
    Click(Get<QPushButton>("CloseButton"));
    ASSERT_TRUE(WaitLong([this] { return Kit->Find(QStringLiteral("ResetPasswordPanel")) == nullptr; }));
    Click(Get<QLabel>("ResetPasswordLabel"));
    ASSERT_TRUE(WaitLong([this] { return Kit->Find(QStringLiteral("ResetPasswordPanel")) != nullptr; }));
    EXPECT_TRUE(Get<QLineEdit>("BindPhoneEdit")->text().isEmpty());
}

TEST_F(LoginModuleTest, AFailedConnectShowsOneMessageAndAReconnectSendsNothingByItself)
{
    Admin({{"cmd", "refuse"}, {"on", true}});
    Fill(QStringLiteral("student1"), QStringLiteral("study123"), true);
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(WaitLong([this] { return !Messages->Shown.isEmpty(); }));
    QTest::qWait(100); // anything else that might follow the connect failure
    // The pause above gives a second message time to appear; the list must still hold this one
    // alone.
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("无法连接服务器\n请稍后重试")});
    EXPECT_EQ(Tag(), 0);
    EXPECT_TRUE(Get<QPushButton>("ConfirmLogin")->isEnabled());
    EXPECT_TRUE(Get<QLineEdit>("Password")->isEnabled());

    // The link comes back by itself: the module hears "Server Connected" but sends nothing.
    Admin({{"cmd", "refuse"}, {"on", false}});
    Link()->ConnectServer();
    ASSERT_TRUE(WaitLong([this] { return Link()->Connected() && !Link()->ConnectFailed(); }));
    // That nothing is sent can only be seen by letting time pass after the connection is up.
    QTest::qWait(200);
    EXPECT_TRUE(Received(5).isEmpty());
    EXPECT_TRUE(Received(301).isEmpty());

    // The next click logs in over the open link.
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(LoggedIn());
    // One in total: the attempt made while connections were refused never reached the server and
    // was not sent later.
    EXPECT_EQ(Received(5).size(), 1);
}

TEST_F(LoginModuleLostTest, LostRequestsGiveTheFormBack)
{
    // the no-answer notice comes after two reply times
    Admin({{"cmd", "fault"}, {"fault", "5:noreply"}});
    Fill(QStringLiteral("student1"), QStringLiteral("study123"), true);
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_EQ(Tag(), 1);
    ASSERT_TRUE(WaitLong([this] { return Tag() == 0; }));
    EXPECT_TRUE(Get<QPushButton>("ConfirmLogin")->isEnabled());
    // A lost login frees the form silently; in contrast to the refused connect below, no text is
    // shown.
    EXPECT_TRUE(Messages->Shown.isEmpty());

    // A refused connect while one of the form's requests is out is told to the user.
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_EQ(Tag(), 1);
    // Handed to the module directly, without the server, while the second login is still
    // unanswered. The call works at once, so the text and the tag are checked without a wait.
    Host()->DeliverToModule(QStringLiteral("{\"apiCode\":88888,\"errorCode\":0}$_"));
    EXPECT_EQ(Messages->Shown, QStringList{QStringLiteral("连接服务器出错\n请稍后重试")});
    EXPECT_EQ(Tag(), 0);

    // The reset panel's button is given back after a lost code request too.
    Admin({{"cmd", "fault"}, {"fault", "301:noreply"}});
    Click(Get<QLabel>("ResetPasswordLabel"));
    ASSERT_TRUE(WaitLong([this] { return Kit->Find(QStringLiteral("ResetPasswordPanel")) != nullptr; }));
    Type("BindPhoneEdit", QStringLiteral("13800000001"));
    QPushButton* getCode = Get<QPushButton>("GetIdentifyCodeButton");
    Click(getCode);
    EXPECT_FALSE(getCode->isEnabled());
    // The button was seen disabled just before, so this waits for the real return after the lost
    // request.
    ASSERT_TRUE(WaitLong([getCode] { return getCode->isEnabled(); }));

    // With the faults gone the login goes through.
    Admin({{"cmd", "clearFaults"}});
    Click(Get<QPushButton>("CloseButton"));
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(LoggedIn());
}

TEST_F(LoginModuleTest, ASessionBusWithoutKeyringFallsBackToTheKeyFile)
{
    // The address names a socket path inside the kit's own home. It is set before the login
    // because that is when the password gets protected.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(Kit->Home() + "/no-bus"));
    Fill(QStringLiteral("student2"), QStringLiteral("study123"), true);
    Get<QCheckBox>("Remember")->setChecked(true);
    Click(Get<QPushButton>("ConfirmLogin"));
    ASSERT_TRUE(LoggedIn());
    TLoginConfig config;
    ASSERT_TRUE(ReadLoginConfig(LoginConfigFile(), Settings.SettingsPassword(), &config));
    EXPECT_TRUE(config.Password.startsWith(QStringLiteral("vocendo-protected:file:")));
    // The environment belongs to the whole process, so the variable is removed again before later
    // tests run. The reload below then has to recover the password from the value marked "file".
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ShowAgain();
    EXPECT_EQ(Get<QLineEdit>("Password")->text(), QStringLiteral("study123"));
}
