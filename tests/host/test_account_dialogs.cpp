// The account dialogs against the real vocendo-server on loopback, through the real link
// and dispatcher; the main window is a fake of the dialogs' hook, the host view and the
// module gate. Controls are found by their names and driven with QTest.
//
// With VOCENDO_RENDER_DIR set, each dialog is also rendered into that folder as PNG.

#include "AccountDialogs.h"
#include "AppPath.h"
#include "ChangePortraitUnit.h"
#include "HostDispatcher.h"
#include "LoginInfo.h"
#include "ServerMessage.h"
#include "ServerProcess.h"
#include "ServiceFakes.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The main window as far as the dialogs and the dispatcher see it.
class TFakeMainWindow : public QWidget, public IAccountDialogsHost, public IHostView, public IModuleGate
{
public:
    // Builds the two layers that the dialogs need: a content label, which is later their parent,
    // and a dark sheet over the whole window. The sheet is created last, so it lies above the
    // label, and it stays hidden until TakeCover.
    explicit TFakeMainWindow(ILoginInfoPtr login)
        : Login(std::move(login))
    {
        setObjectName(QStringLiteral("MainForm"));
        resize(1024, 768);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x2F, 0x2F, 0x2F));
        setPalette(pal);
        ContentImage = new QLabel(this);
        ContentImage->setObjectName(QStringLiteral("ContentImage"));
        // The content area starts at y 106 and is 622 high, so it ends at 728 and leaves 40 pixels
        // of the 768 free below it.
        ContentImage->setGeometry(0, 106, 1024, 622);
        ContentImage->setAutoFillBackground(true);
        QPalette content = ContentImage->palette();
        content.setColor(QPalette::Window, QColor(0xEE, 0xF3, 0xF8));
        ContentImage->setPalette(content);
        ContentImage->setText(QStringLiteral("模块内容"));
        ContentImage->setAlignment(Qt::AlignCenter);
        BlackFrame = new QWidget(this);
        BlackFrame->setObjectName(QStringLiteral("BlackFrame"));
        BlackFrame->setGeometry(rect());
        // The attribute makes the widget paint the style sheet's background. The selector names
        // BlackFrame, so a dialog placed inside the sheet does not take on the half-black colour.
        BlackFrame->setAttribute(Qt::WA_StyledBackground);
        BlackFrame->setStyleSheet(QStringLiteral("#BlackFrame { background: rgba(0, 0, 0, 150); }"));
        BlackFrame->hide();
    }

    // IAccountDialogsHost
    void HideSettingsMenu() override { ++SettingsMenuHidden; }
    QPixmap CurrentAvatar() const override { return Avatar; }
    // Shows the sheet above its siblings and hands it out as a parent for the dialog that asked.
    // Takes are not counted: two in a row leave the same state as one, and a single ReleaseCover
    // ends it.
    QWidget* TakeCover() override
    {
        CoverTag = 13;
        BlackFrame->show();
        BlackFrame->raise();
        return BlackFrame;
    }
    void ReleaseCover() override
    {
        CoverTag = 0;
        BlackFrame->hide();
    }
    // Jobs are recorded in the order they come and not carried out; the avatar test compares the
    // whole list, order included.
    void DoFormJob(const QString& c) override { Jobs << c; }

    // IHostView
    quintptr MainWindowHandle() const override { return 1; }
    void ShowVersion(const QString&) override {}
    void SetSchoolRoomVisible(bool) override {}
    // Derived from the stored name, so it turns true once ShowUserCard has been given a name that
    // is not empty.
    bool UserCardShown() const override { return !Name.isEmpty(); }
    void ShowUserCard(const TUserCardTexts& t) override { Name = t.Name; }
    // Keeps the path next to the picture, so a test can compare both the file's name and its bytes
    // with what was uploaded.
    void ShowAvatarFile(const QString& f) override
    {
        AvatarFile = f;
        Avatar = QPixmap(f);
    }
    // Clears the path, so an empty AvatarFile means that no avatar file is shown; the avatar test
    // relies on this when it checks the file after login.
    void ShowDefaultAvatar(bool) override
    {
        AvatarFile.clear();
        Avatar = QPixmap(80, 80);
        Avatar.fill(Qt::gray);
    }
    // Dialogs is null from the window's construction until SetUp has built the dialogs, so both
    // questions answer false until then.
    bool AvatarChangeOpen() const override { return Dialogs && Dialogs->AvatarChangeOpen(); }
    bool ProfilePanelOpen() const override { return Dialogs && Dialogs->ProfilePanelOpen(); }
    // Counts the arrivals. LogIn waits for the count to be exactly 1 and nothing sets it back, so
    // a test can log in through the window once.
    void StartMenuArrival() override
    {
        ++Menu;
        Key = QStringLiteral("Home"); // the arrival ends with the home module
    }
    void ReturnToLogin() override {}

    // IModuleGate: the module shown; it keeps what it is handed.
    bool HasModule() const override { return true; }
    QString ModuleKey() const override { return Key; }
    // Plays the module's part: text that cannot be read as a server message is dropped, the rest
    // is kept in order in Received. A login reply (6 with error code 0) also fills the shared
    // login record, from which the tests later take the uid.
    void DeliverToModule(const QString& text) override
    {
        QJsonObject o;
        if (!ReadServerMessage(text, &o))
            return;
        Received << o;
        if (o.value("apiCode").toInt() == 6 && o.value("errorCode").toInt() == 0)
            FillLoginInfo(*Login, o, StudentLogin);
    }
    // Only a counter; tests read it after login and compare again at the end, to see that an
    // action did not hand the user data to the module anew.
    void GiveUserInfos() override { ++UserInfosGiven; }

    ILoginInfoPtr Login;
    TAccountDialogs* Dialogs = nullptr;
    QLabel* ContentImage;
    QWidget* BlackFrame;
    // 13 while the sheet is taken, 0 while it is free.
    int CoverTag = 0;
    int SettingsMenuHidden = 0;
    QStringList Jobs;
    QString Name, AvatarFile;
    QPixmap Avatar;
    int Menu = 0;
    QString Key = QStringLiteral("Login");
    // Read when the login reply arrives, so it must be set before the request goes out; LogIn does
    // this.
    bool StudentLogin = true;
    QList<QJsonObject> Received;
    int UserInfosGiven = 0;
};

// Gives each test its own server process, program folder and set of host objects. The tests log in
// themselves, because the account decides what the dialogs show: student1 has a phone bound,
// student2 has none, teacher1 is a teacher.
class AccountDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs;
        // resetting pointers that are still null does nothing.
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        // The cut avatars (tmp) and the downloaded ones (pics/photos) land below this temporary
        // folder, where the tests look for them.
        TAppPath::SetProgramFolder(Program.path());
        // Address and port are in the login record before the link is built on it; the port
        // differs from run to run, so it is asked from the started server.
        Login->SetServerAddress(QStringLiteral("127.0.0.1"));
        Login->SetServerPort(Server.Port());
        Link = std::make_unique<TServerLink>(Login);
        TLinkTimings t;
        t.ReplyTimeoutMs = 5000; // a login checks a slow password hash; the machine may be busy
        t.HeartbeatMs = 60000;
        Link->SetTimings(t);
        Dispatcher = std::make_unique<THostDispatcher>(Link.get(), Login, User);
        Window = std::make_unique<TFakeMainWindow>(Login);
        // The window and the dispatcher refer to each other, so they are joined after both exist:
        // first the window as view and module gate, then the dialogs, which need both, and last
        // the dialogs' pointers back into window and dispatcher.
        Dispatcher->SetView(Window.get());
        Dispatcher->SetModuleGate(Window.get());
        Dispatcher->SetMessageService(Messages);
        // The content label is the parent, so Qt deletes the dialogs together with the window; the
        // raw pointer must not be deleted here.
        Dialogs = new TAccountDialogs(Dispatcher.get(), Login, User, Messages, Window.get(), Window->ContentImage);
        Window->Dialogs = Dialogs;
        Dispatcher->SetAccountDialogs(Dialogs);
        Window->show();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of building. The window goes first and takes the dialogs
        // along while the dispatcher they were given still exists; the dispatcher goes before the
        // link whose plain pointer it was given.
        Window.reset();
        Dispatcher.reset();
        Link.reset();
        // The program folder is a static setting that outlives the test, so it is put back before
        // the temporary folder is deleted.
        TAppPath::SetProgramFolder(QString());
    }

    void LogIn(const QString& user, const QString& password, int userType)
    {
        // Set before sending, because DeliverToModule reads the flag as soon as the reply comes
        // in.
        Window->StudentLogin = userType == 1;
        // The two texts are put in by one arg call, so a percent sign with a digit in the user
        // name is not taken for the next place; the number then fills the third.
        Link->Send(QStringLiteral(R"({"apiCode":5,"username":"%1","password":"%2","clientType":1,"userType":%3})")
                       .arg(user, password)
                       .arg(userType),
                   TLinkParty::Neutral);
        // The count is raised when the arrival at the menu starts, which comes after the login
        // reply, so the wait covers the whole login and not just its first answer.
        ASSERT_TRUE(WaitUntil([this] { return Window->Menu == 1; }, 20000));
        // The host must have no request of its own open, or the first dialog request of the test
        // would meet a busy link.
        ASSERT_FALSE(Link->HostRequestPending());
    }

    // Looks through all descendants of the window by object name, hidden ones included, so it also
    // finds controls inside the dark sheet. A missing control, or one of another type, is reported
    // by name and gives null.
    template <class T>
    T* Find(const char* name)
    {
        T* w = Window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name)
    {
        auto* b = Find<QPushButton>(name);
        // A disabled button ignores a click, so without this check the test would fail later, in a
        // wait that no longer names the button.
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Types into a field as a user would: keys for ASCII, the input method for the rest.
    static void TypeInto(QWidget* w, const QString& text)
    {
        w->setFocus();
        for (const QChar c : text) {
            // Characters go in one by one, so the field's length limit and its check of allowed
            // characters act on each of them, as they do when typing. Each QChar is sent alone,
            // which suits the texts here, as none of their characters needs two.
            if (c.unicode() < 128) {
                QTest::keyClicks(w, QString(c));
            } else {
                QInputMethodEvent e;
                e.setCommitString(QString(c));
                QCoreApplication::sendEvent(w, &e);
            }
        }
    }
    void Type(const char* name, const QString& text)
    {
        auto* e = Find<QLineEdit>(name);
        // The field passes through empty before the new text, so what depends on it is also worked
        // out for the empty field.
        e->clear();
        TypeInto(e, text);
    }
    // Looks for the complete text among all messages so far. A test that expects the same text
    // twice must clear Messages->Shown in between, or the old message ends the wait at once.
    bool Said(const QString& text, int ms = 20000)
    {
        return WaitUntil([&] { return Messages->Shown.contains(text); }, ms);
    }
    // Requests of one code the server received since the last clear.
    QList<QJsonObject> Sent(int code)
    {
        // Asks the server for its log anew on each call, so the answer is a snapshot; a request
        // still on its way is missing from it. Tests therefore wait for a visible result before
        // they count.
        QList<QJsonObject> out;
        for (const QJsonValue& v : Server.Admin({{"cmd", "requests"}}).value("items").toArray())
            if (v.toObject().value("apiCode").toInt() == code)
                out << v.toObject().value("request").toObject();
        return out;
    }
    void ClearSent() { ASSERT_TRUE(Server.Admin({{"cmd", "clearRequests"}}).value("ok").toBool()); }

    void OpenProfile()
    {
        Dialogs->OpenProfile();
        // The save button becoming enabled is the sign that the record has arrived; reading the
        // fields earlier would find them not yet filled.
        ASSERT_TRUE(WaitUntil([this] { return Find<QPushButton>("ConfirmInfos")->isEnabled(); }, 20000));
    }
    void OpenPassword()
    {
        Dialogs->OpenPassword();
        // The password button stays grey until the fields are filled and so cannot show that the
        // dialog is ready; the wait is on the link instead.
        ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }, 20000));
    }
    void Render(const QString& name)
    {
        const QString folder = qEnvironmentVariable("VOCENDO_RENDER_DIR");
        if (folder.isEmpty())
            return;
        // Lets the event loop run for 50 ms, so that pending layout and painting are done before
        // the picture is taken.
        Pump(50);
        Window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Declared first and therefore destroyed last, after the link and the window that talk to it.
    TServerProcess Server;
    QTemporaryDir Program;
    // One login record shared by link, dispatcher, window and dialogs; the uid the window's fake
    // module writes into it is the one the tests compare requests with.
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::unique_ptr<TServerLink> Link;
    std::unique_ptr<THostDispatcher> Dispatcher;
    std::unique_ptr<TFakeMainWindow> Window;
    TAccountDialogs* Dialogs = nullptr; // owned by the window's content area
};

// Sends one mouse event to a widget at a point of its own.
void Mouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    // Follows Qt's rule for mouse events: a move has no causing button, and the button state is
    // the one after the event. So the press passes the left button as held, and the release passes
    // none.
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    // Delivered at once and not queued, so a test can read the new selection right after the call.
    QCoreApplication::sendEvent(w, &e);
}

// Drags the crop square by (dx, dy) from its middle.
void Drag(QWidget* square, int dx, int dy)
{
    // The square is 100 by 100, so (50, 50) is its middle.
    const QPoint from(50, 50);
    Mouse(square, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // One single move over the whole distance, in the square's own coordinates before it moves:
    // for (30, 20) the event is at (80, 70).
    Mouse(square, QEvent::MouseMove, from + QPoint(dx, dy), Qt::LeftButton);
    Mouse(square, QEvent::MouseButtonRelease, from + QPoint(dx, dy), Qt::NoButton);
}

QString WritePicture(const QString& folder)
{
    // Four coloured quarters, so a moved square cuts a different part.
    QImage picture(600, 400, QImage::Format_RGB32);
    QPainter p(&picture);
    // Red top left, green top right, blue bottom left, yellow bottom right. The avatar test moves
    // the square to the top right and expects green.
    p.fillRect(0, 0, 300, 200, QColor(220, 40, 40));
    p.fillRect(300, 0, 300, 200, QColor(40, 160, 40));
    p.fillRect(0, 200, 300, 200, QColor(40, 40, 220));
    p.fillRect(300, 200, 300, 200, QColor(240, 200, 0));
    // The painter must let go of the image before it is saved.
    p.end();
    const QString file = folder + QStringLiteral("/picked.png");
    picture.save(file);
    return file;
}

// A file that cannot be opened reads as empty. Two missing files would therefore compare equal, so
// a test first makes sure that one of them holds a picture.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(AccountDialogsTest, StudentProfileFillsAndSavesWithoutThePassword)
{
    LogIn("student1", "study123", 1);
    // Taken after the login, so user data handed over while logging in does not count.
    const int givenBefore = Window->UserInfosGiven;
    OpenProfile();
    EXPECT_EQ(Window->SettingsMenuHidden, 1);
    EXPECT_TRUE(Dialogs->ProfilePanelOpen());
    EXPECT_EQ(Find<QLabel>("AccountValueLabel")->text(), QStringLiteral("student1"));
    EXPECT_EQ(Find<QLabel>("TrueNameValueLabel")->text(), QStringLiteral("李明"));
    EXPECT_EQ(Find<QLabel>("TeacherValueLabel")->text(), QStringLiteral("王丽"));
    // isHidden reads the control's own flag, whatever its parents do, so these checks do not
    // depend on the window being on screen.
    EXPECT_FALSE(Find<QLabel>("TeacherLabel")->isHidden());
    EXPECT_FALSE(Find<QLabel>("ClassLabel")->isHidden());
    EXPECT_EQ(Find<QLabel>("SchoolValueLabel")->text(), User->GetSchoolName());
    EXPECT_EQ(Find<QLineEdit>("NickNameEdit")->text(), QStringLiteral("小明"));
    EXPECT_TRUE(Find<QRadioButton>("ManRadioButton")->isChecked());
    EXPECT_FALSE(Find<QLineEdit>("PhoneEdit")->isHidden());
    EXPECT_EQ(Find<QLineEdit>("PhoneEdit")->text(), QStringLiteral("13800000001"));
    EXPECT_EQ(Find<QPushButton>("EditPhoneButton")->text(), QStringLiteral("去更换"));
    // With a bound number the button stands at x 296, beside the shown phone field; without one
    // the field is hidden and the button moves to 184, which the binding test checks.
    EXPECT_EQ(Find<QPushButton>("EditPhoneButton")->x(), 296);
    EXPECT_TRUE(Find<QLabel>("EditPhoneNote")->isHidden());
    EXPECT_FALSE(Find<QLabel>("MyPortrait")->pixmap().isNull());
    Render(QStringLiteral("profile-student"));

    // A nickname of blanks cannot be saved; the field takes at most 10 characters.
    Type("NickNameEdit", QStringLiteral("   "));
    EXPECT_FALSE(Find<QPushButton>("ConfirmInfos")->isEnabled());
    // Twelve characters are typed and ten stay.
    Type("NickNameEdit", QStringLiteral("一二三四五六七八九十十一"));
    EXPECT_EQ(Find<QLineEdit>("NickNameEdit")->text().size(), 10);
    // The blanks around the name are there on purpose: the saved request below must hold it
    // without them.
    Type("NickNameEdit", QStringLiteral(" 新名字 "));
    Find<QRadioButton>("WomanRadioButton")->click();

    // Two lines, each sent with the literal "\r\n" after it; at most 50 characters.
    auto* memo = Find<QPlainTextEdit>("SignatureMemo");
    memo->setFocus();
    memo->clear();
    // 30 letters and 30 ideographs are 60 characters; the limit of 50 keeps all the letters and 20
    // of the ideographs, so it counts characters and not bytes.
    TypeInto(memo, QString(30, QLatin1Char('x')) + QString(30, QChar(0x5B57)));
    EXPECT_EQ(memo->toPlainText().size(), 50);
    memo->setPlainText(QStringLiteral("第一行\n第二行"));

    // Clears the log just before the save, so that the counts below belong to this one click.
    ClearSent();
    Click("ConfirmInfos");
    ASSERT_TRUE(Said(QStringLiteral("个人信息修改成功")));
    // The success message comes before the record has been asked again; the button is enabled once
    // that is over, and only then do the fields show the stored values.
    ASSERT_TRUE(WaitUntil([this] { return Find<QPushButton>("ConfirmInfos")->isEnabled(); }));
    const QList<QJsonObject> saves = Sent(17);
    ASSERT_EQ(saves.size(), 1);
    const QJsonObject save = saves.first();
    EXPECT_FALSE(save.contains("password"));
    EXPECT_EQ(save.value("nickname").toString(), QStringLiteral("新名字"));
    EXPECT_EQ(save.value("gender").toInt(), 2);
    // The doubled backslashes stand for the characters backslash, r, backslash, n in the decoded
    // value, not for a line break. The last line has them too, which is why reading back must not
    // make a third line.
    EXPECT_EQ(save.value("signature").toString(), QStringLiteral("第一行\\r\\n第二行\\r\\n"));
    EXPECT_EQ(save.value("studentId").toInteger(), Login->GetUID());
    EXPECT_EQ(save.value("recognizeCode").toString(), QStringLiteral("student1"));
    // The picture is not part of this edit, so the request carries the avatar that the record
    // already has.
    EXPECT_EQ(save.value("avatar").toString(), Dialogs->UserSelfInfos().Avatar);
    // the record was asked again and the dialog shows what the server kept: two lines, no empty third
    EXPECT_EQ(Sent(2017).size(), 1);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(Find<QLineEdit>("NickNameEdit")->text(), QStringLiteral("新名字"));
    EXPECT_TRUE(Find<QRadioButton>("WomanRadioButton")->isChecked());
    EXPECT_EQ(Window->UserInfosGiven, givenBefore);

    // "恢复原始值" puts back what the record says
    Dialogs->OpenProfile();
    ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));
    Type("NickNameEdit", QStringLiteral("别的"));
    Click("RestoreInfos");
    EXPECT_EQ(Find<QLineEdit>("NickNameEdit")->text(), QStringLiteral("新名字"));

    // closing goes through the 20 ms timer
    Click("CloseUserInfo");
    ASSERT_TRUE(WaitUntil([this] { return !Dialogs->DialogOpen(); }));
}

TEST_F(AccountDialogsTest, TeacherProfileHasNoTeacherOrClassRowAndSavesAsATeacher)
{
    LogIn("teacher1", "teach123", 2);
    OpenProfile();
    EXPECT_TRUE(Find<QLabel>("TeacherLabel")->isHidden());
    EXPECT_TRUE(Find<QLabel>("ClassLabel")->isHidden());
    EXPECT_EQ(Find<QLabel>("AccountValueLabel")->text(), QStringLiteral("teacher1"));
    EXPECT_TRUE(Find<QRadioButton>("WomanRadioButton")->isChecked());
    Render(QStringLiteral("profile-teacher"));
    ClearSent();
    Click("ConfirmInfos");
    ASSERT_TRUE(Said(QStringLiteral("个人信息修改成功")));
    // For a teacher the save is code 25 and the record is then asked with 2025, where the
    // student's dialog uses 17 and 2017. The second request goes out after the message, hence the
    // wait.
    ASSERT_TRUE(WaitUntil([this] { return Sent(2025).size() == 1; }));
    const QList<QJsonObject> saves = Sent(25);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().value("teacherId").toInteger(), Login->GetUID());
    EXPECT_EQ(saves.first().value("loginNo").toString(), QStringLiteral("teacher1"));
    EXPECT_GT(saves.first().value("schoolId").toInteger(), 0);
    EXPECT_FALSE(saves.first().contains("password"));
}

TEST_F(AccountDialogsTest, UnsetGenderChecksNeitherAndIsSavedAsItIsUnlessChosen)
{
    {
        // The record is given no gender first.
        TWireClient wire;
        // Writes to the server directly, past the dialogs. The block ends before LogIn, so this
        // connection does not live alongside the program's session for the same account.
        ASSERT_TRUE(wire.Connect(Server.Port()));
        const qint64 uid = wire.Login("student2", "study123", 1).value("uid").toInteger();
        ASSERT_GT(uid, 0);
        const QJsonObject r = wire.Request({{"apiCode", 17}, {"uid", uid}, {"studentId", uid}, {"nickname", "华华"}, {"gender", 0}});
        ASSERT_EQ(r.value("errorCode").toInt(), 0);
    }
    LogIn("student2", "study123", 1);
    OpenProfile();
    EXPECT_FALSE(Find<QRadioButton>("ManRadioButton")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("WomanRadioButton")->isChecked());
    EXPECT_TRUE(Find<QPushButton>("ConfirmInfos")->isEnabled()); // the nickname alone decides

    struct TCase
    {
        const char* Pick; // radio to click, or null
        int Expected;
    };
    // The order matters: saving with nothing chosen must come first, because the second case
    // leaves a button checked. The first expects 0 to go back as 0, the second 1 for the man
    // button.
    for (const TCase& c : {TCase{nullptr, 0}, TCase{"ManRadioButton", 1}}) {
        SCOPED_TRACE(c.Expected);
        if (c.Pick)
            QTest::mouseClick(Find<QRadioButton>(c.Pick), Qt::LeftButton);
        ClearSent();
        // Both rounds wait for the same message, so the one from the round before must be gone.
        Messages->Shown.clear();
        Click("ConfirmInfos");
        ASSERT_TRUE(Said(QStringLiteral("个人信息修改成功")));
        ASSERT_TRUE(WaitUntil([this] { return Find<QPushButton>("ConfirmInfos")->isEnabled(); }));
        ASSERT_EQ(Sent(17).size(), 1);
        EXPECT_EQ(Sent(17).first().value("gender").toInt(), c.Expected);
        // Checks the record read back as well as the request, so the server must have kept the
        // value.
        EXPECT_EQ(Dialogs->UserSelfInfos().GenderCode, c.Expected);
    }
}

TEST_F(AccountDialogsTest, PasswordChangeChecksLocallyThenOnTheServer)
{
    LogIn("student1", "study123", 1);
    OpenPassword();
    EXPECT_FALSE(Dialogs->ProfilePanelOpen());
    EXPECT_TRUE(Dialogs->DialogOpen());
    // The button is in sight from the start and takes a click once all three are filled.
    EXPECT_FALSE(Find<QPushButton>("ConfirmChangePwd")->isHidden());
    EXPECT_FALSE(Find<QPushButton>("ConfirmChangePwd")->isEnabled());
    // letters and digits only, new passwords at most 16
    Type("NewPwdEdit", QStringLiteral("ab c-d1"));
    EXPECT_EQ(Find<QLineEdit>("NewPwdEdit")->text(), QStringLiteral("abcd1"));
    Type("NewPwdEdit", QStringLiteral("a1234567890123456789"));
    EXPECT_EQ(Find<QLineEdit>("NewPwdEdit")->text().size(), 16);
    EXPECT_EQ(Find<QLineEdit>("NewPwdEdit")->echoMode(), QLineEdit::Password);

    // One attempt at a change: the three fields, the message expected, and whether a request may
    // reach the server.
    struct TCase
    {
        const char* Name;
        QString Old, New, Again;
        QString Message;
        bool Sends;
    };
    // The rows run in this order against one account. The successful change has to be last, as it
    // makes the old password of the other rows invalid. The second row's five characters are one
    // short of the minimum of six.
    const TCase cases[] = {
        {"different", "study123", "newpass1", "newpass2", "两次输入的新密码不相同，请重新输入", false},
        {"too short", "study123", "abc12", "abc12", "新密码长度小于6位，请重新输入", false},
        {"wrong old", "wrong99", "newpass1", "newpass1", "原密码错误", true},
        {"changed", "study123", "newpass1", "newpass1", "密码修改成功", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearSent();
        Messages->Shown.clear();
        // All three fields are emptied first. With the third still filled from the round before,
        // the button would be enabled after two entries and the check below would fail.
        for (const char* field : {"OldPwdEdit", "NewPwdEdit", "NewPwdAgainEdit"})
            Find<QLineEdit>(field)->clear();
        Type("OldPwdEdit", c.Old);
        Type("NewPwdEdit", c.New);
        EXPECT_FALSE(Find<QPushButton>("ConfirmChangePwd")->isEnabled());
        Type("NewPwdAgainEdit", c.Again);
        ASSERT_TRUE(Find<QPushButton>("ConfirmChangePwd")->isEnabled());
        if (QString(c.Name) == "changed")
            Render(QStringLiteral("password"));
        Click("ConfirmChangePwd");
        ASSERT_TRUE(Said(c.Message));
        // Returns at once for the rows refused locally; for the others the next row must not start
        // while the link is still busy.
        ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));
        EXPECT_EQ(Sent(1077).size(), c.Sends ? 1 : 0);
    }
    // after the change the fields are empty and the button grey; the new password logs in
    EXPECT_TRUE(Find<QLineEdit>("OldPwdEdit")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("NewPwdAgainEdit")->text().isEmpty());
    EXPECT_FALSE(Find<QPushButton>("ConfirmChangePwd")->isEnabled());
    // A separate connection logs in, so the result rests on what the server stored and not on what
    // the dialog says.
    TWireClient wire;
    ASSERT_TRUE(wire.Connect(Server.Port()));
    EXPECT_EQ(wire.Login("student1", "newpass1", 1).value("errorCode").toInt(), 0);
}

TEST_F(AccountDialogsTest, PasswordChangeWithoutABoundPhoneIsRefusedBeforeSending)
{
    LogIn("student2", "study123", 1);
    OpenPassword();
    ClearSent();
    Type("OldPwdEdit", QStringLiteral("study123"));
    Type("NewPwdEdit", QStringLiteral("newpass1"));
    Type("NewPwdAgainEdit", QStringLiteral("newpass1"));
    Click("ConfirmChangePwd");
    EXPECT_TRUE(Messages->Shown.contains(QStringLiteral("绑定手机后，才能修改密码")));
    // Gives a request sent by mistake time to reach the server before the log is read; reading it
    // at once could miss one.
    Pump(100);
    EXPECT_TRUE(Sent(1077).isEmpty());

    // the server refuses it as well
    TWireClient wire;
    ASSERT_TRUE(wire.Connect(Server.Port()));
    const qint64 uid = wire.Login("student2", "study123", 1).value("uid").toInteger();
    const QJsonObject r = wire.Request({{"apiCode", 1077}, {"uid", uid}, {"userId", uid}, {"mode", "newPwd"},
                                        {"newPassword", "newpass1"}, {"oldPassword", "study123"}});
    EXPECT_NE(r.value("errorCode").toInt(), 0);
    EXPECT_EQ(r.value("errorText").toString(), QStringLiteral("绑定手机后，才能修改密码"));
}

TEST_F(AccountDialogsTest, PhoneBindingWithAWrongThenTheRightCode)
{
    LogIn("student2", "study123", 1);
    OpenProfile();
    EXPECT_TRUE(Find<QLineEdit>("PhoneEdit")->isHidden());
    EXPECT_EQ(Find<QPushButton>("EditPhoneButton")->text(), QStringLiteral("去绑定"));
    EXPECT_EQ(Find<QPushButton>("EditPhoneButton")->x(), 184);
    EXPECT_FALSE(Find<QLabel>("EditPhoneNote")->isHidden());
    Render(QStringLiteral("profile-unbound"));

    Click("EditPhoneButton");
    EXPECT_EQ(Window->CoverTag, 13);
    auto* rect = Find<QWidget>("BindPhoneRect");
    // The phone dialog lives inside the dark sheet and not in the content area, so hiding the
    // sheet takes it off the screen too.
    EXPECT_EQ(rect->parentWidget(), Window->BlackFrame);
    EXPECT_FALSE(rect->isHidden());
    EXPECT_EQ(Find<QLabel>("BindPhoneLabel")->text(), QStringLiteral("绑定我的手机号"));
    EXPECT_FALSE(Find<QPushButton>("ConfirmBindButton")->isEnabled());

    // 10 digits are not a phone number, and the dialog says why; 11 are; letters are not taken
    auto* note = Find<QLabel>("BindPhoneNote");
    EXPECT_TRUE(note->isHidden()) << "nothing to say over an empty field";
    Type("EditBindPhone", QStringLiteral("1390000000"));
    EXPECT_FALSE(Find<QPushButton>("GetIdentifyCodeButton")->isEnabled());
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("手机号码为11位数字，请输入完整的手机号码"));
    Render(QStringLiteral("bind-phone-short"));
    // Twelve keys are typed; the letter is dropped and the eleven digits that remain are a
    // complete number.
    Type("EditBindPhone", QStringLiteral("139000000a02"));
    EXPECT_EQ(Find<QLineEdit>("EditBindPhone")->text(), QStringLiteral("13900000002"));
    EXPECT_TRUE(Find<QPushButton>("GetIdentifyCodeButton")->isEnabled());
    EXPECT_TRUE(note->isHidden());
    Render(QStringLiteral("bind-phone"));

    Click("GetIdentifyCodeButton");
    // The count rests at 120 and drops by one on the click itself, before the first timer step.
    EXPECT_EQ(Dialogs->IdentifyCodeCount(), 119);
    EXPECT_FALSE(Find<QPushButton>("CloseBindPhoneButton")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("EditBindPhone")->isEnabled());
    ASSERT_TRUE(Said(QStringLiteral("验证码已发送，请留意手机短信")));
    // The code is read from the test server, in place of the text message the user would get.
    const QString code = Server.LastCode(QStringLiteral("phone"), QStringLiteral("student2"));
    ASSERT_EQ(code.size(), 6);
    Render(QStringLiteral("bind-phone-countdown"));

    // the host keeps the link for the countdown, yet a module's reply reaches the module
    EXPECT_TRUE(Link->HostRequestPending());
    // Emptied first, so the reply found below must have come after this request.
    Window->Received.clear();
    // Sent as the module's request while the host's own is still open. Both places named %1 get
    // the uid from the one arg call, and the answer to 2015 is 2016.
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":%1,"userId":%1})").arg(Login->GetUID()), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] {
        return std::any_of(Window->Received.begin(), Window->Received.end(),
                           [](const QJsonObject& o) { return o.value("apiCode").toInt() == 2016; });
    }));

    // a wrong code: the server's text, the dialog stays
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // The wrong code is all zeros, or all ones if zeros happen to be the real code, so it cannot
    // match by chance.
    Type("IdentifyCodeEdit", wrong);
    Click("ConfirmBindButton");
    ASSERT_TRUE(Said(QStringLiteral("验证码错误")));
    EXPECT_FALSE(rect->isHidden());
    // The button is enabled again after the refusal, so the user can try another code without
    // asking for a new one.
    EXPECT_TRUE(Find<QPushButton>("ConfirmBindButton")->isEnabled());

    Type("IdentifyCodeEdit", code);
    Click("ConfirmBindButton");
    ASSERT_TRUE(WaitUntil([&] { return rect->isHidden(); }));
    EXPECT_EQ(Window->CoverTag, 0);
    EXPECT_TRUE(Window->BlackFrame->isHidden());
    // Success ends the countdown early: the link, held for it until now, is free again, and the
    // code button below has its first text back.
    EXPECT_FALSE(Link->HostRequestPending());
    EXPECT_EQ(Find<QLineEdit>("PhoneEdit")->text(), QStringLiteral("13900000002"));
    EXPECT_FALSE(Find<QLineEdit>("PhoneEdit")->isHidden());
    EXPECT_EQ(Find<QPushButton>("EditPhoneButton")->text(), QStringLiteral("去更换"));
    EXPECT_EQ(Find<QPushButton>("EditPhoneButton")->x(), 296);
    EXPECT_EQ(Find<QPushButton>("GetIdentifyCodeButton")->text(), QStringLiteral("获取验证码"));

    // the server has the number, and the title now offers a change
    Dialogs->OpenProfile();
    ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));
    EXPECT_EQ(Dialogs->UserSelfInfos().Cellphone, QStringLiteral("13900000002"));
    Click("EditPhoneButton");
    EXPECT_EQ(Find<QLabel>("BindPhoneLabel")->text(), QStringLiteral("更换我的手机号"));
    Click("CloseBindPhoneButton");
    ASSERT_TRUE(WaitUntil([&] { return rect->isHidden() && Window->CoverTag == 0; }));
}

TEST_F(AccountDialogsTest, CountdownEndsAndALostCodeRequestGivesTheButtonBack)
{
    LogIn("student2", "study123", 1);
    OpenProfile();
    // At 2 ms a step the 120 steps take about a quarter of a second in place of two minutes.
    Dialogs->SetCountdownStepMs(2);
    Click("EditPhoneButton");
    Type("EditBindPhone", QStringLiteral("13900000002"));
    Click("GetIdentifyCodeButton");
    // 120 means that no countdown runs; the count returns there when it ends.
    ASSERT_TRUE(WaitUntil([this] { return Dialogs->IdentifyCodeCount() == 120; }, 20000));
    auto* button = Find<QPushButton>("GetIdentifyCodeButton");
    EXPECT_EQ(button->text(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("CloseBindPhoneButton")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>("EditBindPhone")->isEnabled());
    // The end of the countdown must also free the link, or the second code request below could not
    // be sent.
    ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));

    // no answer to the code request: after the link gives up the countdown ends as well
    Dialogs->SetCountdownStepMs(60000);
    // The countdown now moves once a minute, far slower than this test waits, while the link gives
    // up after 300 ms. If the button comes back, it is therefore the lost request that ended the
    // countdown.
    TLinkTimings t = Link->Timings();
    t.ReplyTimeoutMs = 300;
    Link->SetTimings(t);
    ASSERT_TRUE(Server.Admin({{"cmd", "fault"}, {"fault", "295:noreply:0:2"}}).value("ok").toBool());
    Click("GetIdentifyCodeButton");
    EXPECT_EQ(button->text(), QStringLiteral("还剩 119 秒"));
    ASSERT_TRUE(WaitUntil([&] { return button->isEnabled(); }, 20000));
    EXPECT_EQ(Dialogs->IdentifyCodeCount(), 120);
    EXPECT_TRUE(Find<QPushButton>("CloseBindPhoneButton")->isEnabled());

    // a module switch closes everything and gives the cover back
    Dialogs->CloseDialogs();
    // The phone dialog is still open at this point, so the call has a dialog to close and a sheet
    // to give back.
    EXPECT_FALSE(Dialogs->DialogOpen());
    EXPECT_EQ(Window->CoverTag, 0);
    EXPECT_FALSE(Link->HostRequestPending());
}

TEST_F(AccountDialogsTest, AvatarIsCutUploadedAndShownAfterTheRefresh)
{
    LogIn("student1", "study123", 1);
    const QString oldAvatarFile = Window->AvatarFile;
    ASSERT_FALSE(oldAvatarFile.isEmpty());
    const int givenBefore = Window->UserInfosGiven;
    OpenProfile();
    QTemporaryDir pictures;
    const QString picked = WritePicture(pictures.path());

    // cancelled picker: nothing happens
    Dialogs->SetPicturePicker([] { return QString(); });
    // An empty path from the picker means that the user chose nothing; no cutting frame may open.
    Click("SelectImage");
    EXPECT_TRUE(Find<QWidget>("UserInfoDisable")->isHidden());

    // cut and cancelled: the frame goes, nothing is sent
    ClearSent();
    Dialogs->SetPicturePicker([&] { return picked; });
    Click("SelectImage");
    EXPECT_FALSE(Find<QWidget>("UserInfoDisable")->isHidden());
    Click("CancelSelect");
    EXPECT_TRUE(Find<QWidget>("UserInfoDisable")->isHidden());
    // The frame is removed by a deferred delete, which waits in the event queue. Running it here
    // lets the search below see that the frame is gone, and keeps a later search from finding the
    // old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->findChild<TChangePortraitFrame*>(), nullptr);
    EXPECT_TRUE(Sent(11).isEmpty());

    // cut: the square moves with the mouse and stops inside the picture
    Click("SelectImage");
    auto* frame = Window->findChild<TChangePortraitFrame*>();
    ASSERT_NE(frame, nullptr);
    auto* square = Find<QWidget>("SelectRect");
    EXPECT_EQ(frame->Selection(), QRect(76, 70, 100, 100));
    Drag(square, 30, 20);
    // Started at (76, 70) and dragged by (30, 20), the square is at (106, 90).
    EXPECT_EQ(frame->Selection(), QRect(106, 90, 100, 100));
    Drag(square, 200, 0); // past the right edge
    // A move that would leave the picture is refused as a whole and not cut short at the edge: the
    // square stays at (106, 90).
    EXPECT_EQ(frame->Selection(), QRect(106, 90, 100, 100));
    Drag(square, 40, -90); // the top-right corner
    // From (106, 90) by (40, -90) gives (146, 0); touching the top edge is still allowed.
    EXPECT_EQ(frame->Selection(), QRect(146, 0, 100, 100));
    Render(QStringLiteral("avatar-crop"));

    const QString name = frame->UploadName();
    EXPECT_TRUE(name.startsWith(QString::number(Login->GetUID()) + QLatin1Char('_'))) << name.toStdString();
    EXPECT_EQ(frame->UploadKey(), QStringLiteral("avatar/") + name);
    // Name and path are copied while the frame exists; the checks after the upload use the copies
    // and never touch the frame again.
    const QString saved = frame->SavedFile();
    EXPECT_EQ(saved, Program.path() + QStringLiteral("/tmp/") + name);

    Window->Jobs.clear();
    Messages->Shown.clear();
    Click("ConfirmImage");
    ASSERT_TRUE(Said(QStringLiteral("用户头像上传成功。")));
    const QString newKey = QStringLiteral("avatar/") + name;
    // The message comes before the record has been read again, so the test also waits until the
    // record names the new key.
    ASSERT_TRUE(WaitUntil([&] { return Dialogs->UserSelfInfos().Avatar == newKey; }, 20000));
    ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));

    // the cut is a 100 x 100 JPEG of the top-right (green) part, stored as it was sent
    QImage cut(saved);
    // Also makes sure that the file exists, so the comparison of bytes below cannot pass on two
    // empty results.
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.size(), QSize(100, 100));
    const QColor middle = cut.pixelColor(50, 50);
    // The green painted is (40, 160, 40); the limits leave room for the losses of JPEG. Red and
    // blue fail on their green of 40, yellow on its red of 240.
    EXPECT_GT(middle.green(), 120);
    EXPECT_LT(middle.red(), 90);
    EXPECT_EQ(ReadFile(Server.DataDir() + QStringLiteral("/files/") + newKey), ReadFile(saved));
    EXPECT_EQ(Window->Jobs, (QStringList{QStringLiteral("show module"), QStringLiteral("close module")}));
    const QList<QJsonObject> told = Sent(1077);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().value("mode").toString(), QStringLiteral("newAvatar"));
    // The server is told the bare file name, while the record read back carries it with "avatar/"
    // in front.
    EXPECT_EQ(told.first().value("avatar").toString(), name);

    // the new avatar came down again and shows in the window and the dialog
    EXPECT_EQ(Window->AvatarFile, Program.path() + QStringLiteral("/pics/photos/") + name);
    EXPECT_EQ(ReadFile(Window->AvatarFile), ReadFile(saved));
    EXPECT_EQ(User->GetAvatar(), newKey);
    EXPECT_FALSE(Find<QLabel>("MyPortrait")->pixmap().isNull());
    EXPECT_TRUE(Find<QWidget>("UserInfoDisable")->isHidden());
    // the profile was not saved again, and the module was not started again
    EXPECT_TRUE(Sent(17).isEmpty());
    EXPECT_EQ(Window->UserInfosGiven, givenBefore);
    Render(QStringLiteral("avatar-done"));

    // a fresh user card names the new avatar
    Window->Received.clear();
    Link->Send(QStringLiteral(R"({"apiCode":2015,"uid":%1,"userId":%1})").arg(Login->GetUID()), TLinkParty::Module);
    ASSERT_TRUE(WaitUntil([this] { return !Window->Received.isEmpty(); }));
    EXPECT_EQ(Window->Received.last().value("items").toArray().first().toObject().value("avatar").toString(), newKey);
}

// The usual picture types (JPEG, PNG with a transparent part, BMP) are all cut and sent
// as a JPEG named ".jpg"; the picker is the program's own file dialog, in the user's
// documents folder, offering all of them at once.
TEST_F(AccountDialogsTest, AvatarTakesJpegPngAndBmpAndSendsAJpegCut)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Remembers whether each variable was set at all, since an unset variable and an empty one
    // must be restored differently.
    QList<QPair<const char*, std::optional<QByteArray>>> saved;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
        saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
    // Qt derives the documents folder from these variables, so the dialog opens inside the
    // temporary home. The config folder named here holds no user folder settings, which leaves the
    // default, Documents below HOME.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    // Runs on every way out of the test, including a failed ASSERT, so the changed environment
    // does not reach later tests.
    const auto restore = qScopeGuard([&] {
        for (const auto& [name, value] : saved)
            value ? qputenv(name, *value) : qunsetenv(name);
    });
    const QString documents = home.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));

    // Green on the left, the right half transparent (PNG) or red.
    QImage picture(400, 400, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The unnamed painter ends with its statement, so the image is free to be converted and saved
    // afterwards.
    QPainter(&picture).fillRect(0, 0, 200, 400, QColor(40, 160, 40));
    // This format has no transparency; the half that was transparent is painted red in the next
    // step.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    QPainter(&opaque).fillRect(200, 0, 200, 400, QColor(220, 40, 40));
    const QString jpg = documents + QStringLiteral("/头像.jpg"), png = documents + QStringLiteral("/头像.png"),
                  bmp = documents + QStringLiteral("/头像.bmp");
    ASSERT_TRUE(opaque.save(jpg, "JPG", 95));
    ASSERT_TRUE(picture.save(png, "PNG"));
    ASSERT_TRUE(opaque.save(bmp, "BMP"));

    LogIn("student1", "study123", 1);
    OpenProfile();
    // The real dialog first: where it opens and what it offers. It is closed unanswered
    // (a folder model still being read on a loaded machine may refuse a typed answer);
    // the pictures are then chosen through the picker.
    {
        QString shownIn;
        QStringList filters;
        auto* timer = new QTimer(Window.get());
        timer->setInterval(20);
        // The file dialog runs its own event loop inside the click, so the code after the click
        // cannot reach it. The timer fires within that loop, notes folder and filters and closes
        // the dialog.
        QObject::connect(timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    shownIn = QDir::cleanPath(d->directory().absolutePath());
                    filters = d->nameFilters();
                    static_cast<QDialog*>(d)->reject();
                }
        });
        timer->start();
        // Returns once the timer has rejected the dialog.
        Click("SelectImage");
        // The timer's function refers to variables of this block, so the timer must be gone before
        // the block ends.
        delete timer;
        EXPECT_EQ(shownIn, QDir::cleanPath(documents));
        ASSERT_FALSE(filters.isEmpty());
        // The first filter is the one the dialog starts with; it must hold all three patterns, so
        // no picture is hidden until the user switches.
        for (const char* pattern : {"*.jpg", "*.png", "*.bmp"})
            EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << filters.first().toStdString();
        EXPECT_EQ(Window->findChild<TChangePortraitFrame*>(), nullptr) << "nothing chosen, nothing to cut";
    }
    for (const QString& file : {bmp, png, jpg}) {
        // The path is copied into the picker, which stays installed after this round of the loop.
        Dialogs->SetPicturePicker([file] { return file; });
        Click("SelectImage");
        auto* frame = Window->findChild<TChangePortraitFrame*>();
        ASSERT_NE(frame, nullptr) << file.toStdString();
        const QString name = frame->UploadName();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".jpg"))) << name.toStdString();
        // Each round waits for the same message and counts one request, so both records are
        // emptied first.
        Messages->Shown.clear();
        ClearSent();
        Click("ConfirmImage");
        ASSERT_TRUE(Said(QStringLiteral("用户头像上传成功。"))) << file.toStdString();
        ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));
        ASSERT_EQ(Sent(1077).size(), 1);
        EXPECT_EQ(Sent(1077).first().value("avatar").toString(), name);
        // What the server keeps is a JPEG of the 100 x 100 cut: green on the left, and on
        // the right red, or white where the PNG was transparent.
        QBuffer stored;
        stored.setData(ReadFile(Server.DataDir() + QStringLiteral("/files/avatar/") + name));
        QImageReader reader(&stored);
        // The format is detected from the bytes and not from the name, and has to be asked before
        // the picture is read.
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << file.toStdString();
        const QImage cut = reader.read();
        ASSERT_EQ(cut.size(), QSize(100, 100)) << file.toStdString();
        // Taken near the left and right edges, so the border between the colours and the JPEG blur
        // around it do not matter.
        EXPECT_GT(cut.pixelColor(10, 50).green(), 120);
        const QColor right = cut.pixelColor(90, 50);
        if (file == png)
            EXPECT_GT(right.lightness(), 230) << "transparent becomes white";
        else
            EXPECT_GT(right.red(), 180);
        // Deletes this round's frame now; otherwise the next round's search could return it in
        // place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AccountDialogsTest, FailedUploadKeepsTheOldAvatarAndTellsTheUser)
{
    LogIn("student1", "study123", 1);
    OpenProfile();
    // Kept as an image, so the check at the end compares the pixels shown.
    const QImage before = Find<QLabel>("MyPortrait")->pixmap().toImage();
    QTemporaryDir pictures;
    const QString picked = WritePicture(pictures.path());
    Dialogs->SetPicturePicker([&] { return picked; });
    Click("SelectImage");
    auto* frame = Window->findChild<TChangePortraitFrame*>();
    ASSERT_NE(frame, nullptr);
    const QString saved = frame->SavedFile();
    ClearSent();
    // The click writes the cut and asks for an upload address. Nothing before the removal below
    // runs the event loop, so the answer cannot be handled while the file still exists.
    Click("ConfirmImage");
    // the cut is gone before the upload address comes: the upload cannot read it
    ASSERT_TRUE(QFile::remove(saved));
    ASSERT_TRUE(Said(QStringLiteral("上传文件时出错，请稍后再试。")));
    ASSERT_TRUE(WaitUntil([this] { return !Link->HostRequestPending(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->findChild<TChangePortraitFrame*>(), nullptr);
    EXPECT_TRUE(Find<QWidget>("UserInfoDisable")->isHidden());
    // The address was asked for once, but the server was never told of a new avatar, so the
    // account keeps the old one.
    EXPECT_EQ(Sent(11).size(), 1);
    EXPECT_TRUE(Sent(1077).isEmpty());
    EXPECT_EQ(Find<QLabel>("MyPortrait")->pixmap().toImage(), before);
    // nothing is left under way: once closed, a later 1078 is not taken for an avatar change
    Click("CloseUserInfo");
    ASSERT_TRUE(WaitUntil([this] { return !Dialogs->DialogOpen(); }));
    EXPECT_FALSE(Dialogs->ProfilePanelOpen());
    EXPECT_FALSE(Dialogs->AvatarChangeOpen());
}
