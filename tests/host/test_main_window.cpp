// The main window offscreen: its shape on a screen, the menu, the unread marks, the
// exit dialog, the picture and contact panels and the help entries.

#include "ExitForm.h"
#include "JclArchive.h"
#include "ProgramSettings.h"
#include "FakeMessageServer.h"
#include "MainFormKit.h"
#include "MainMenuUnit.h"
#include "Rectangle.h"
#include "ServerLink.h"
#include "UserInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Logs the window's user in without a server: the flags the login reply sets, and the
// user card the modules start with.
void FakeLogin(TMainForm* Form)
{
    Form->Link()->SetLoggedIn(true);
    Form->UserRecord()->SetTruename(QStringLiteral("李伟"));
}

TMainMenuFrame* Item(TMainForm* Form, const char* Name)
{
    return Form->findChild<TMainMenuFrame*>(QString::fromLatin1(Name));
}

QStringList Checked(TMainForm* Form)
{
    QStringList names;
    for (TMainMenuFrame* item : Form->MainModMenu())
        if (item->IsChecked())
            names << item->objectName();
    return names;
}

} // namespace

TEST(MainWindowShape, FitsTheScreenBesideTheTaskBarAt4To3)
{
    const struct
    {
        const char* name;
        QRect screen, available, expected;
    } table[] = {
        {"task bar at the bottom", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {267, -2, 1386, 1040}},
        {"task bar at the top", {0, 0, 1920, 1080}, {0, 40, 1920, 1040}, {267, 38, 1386, 1040}},
        {"task bar at the left", {0, 0, 1920, 1080}, {60, 0, 1860, 1080}, {240, -2, 1440, 1080}},
        {"no task bar", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, -2, 1024, 768}},
        {"second screen", {1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, {1904, -2, 1312, 984}},
    };
    for (const auto& row : table)
        EXPECT_EQ(TMainForm::FitRect(row.screen, row.available), row.expected) << row.name;

    // Kept in shape after a resize: centred, at the top when the task bar leaves no room.
    EXPECT_EQ(TMainForm::KeepAspectRect(480, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}), QRect(640, 298, 640, 480));
    EXPECT_EQ(TMainForm::KeepAspectRect(1040, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}), QRect(267, -2, 1386, 1040));
}

class MainWindowTest : public ::testing::Test
{
protected:
    TFakeMessageServer Server;
    TMainFormKit Kit{Server.Port()};
};

TEST_F(MainWindowTest, ShowsTheLoginScreenSizedToTheScreenAndKeepsItsShapeAfterAResize)
{
    int cleared = 0;
    TStartOptions options;
    options.ClearRenderFailure = [&cleared] { ++cleared; };
    TMainForm* form = Kit.Make(options);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(cleared, 1);
    const QScreen* screen = form->screen();
    EXPECT_EQ(form->geometry(), TMainForm::FitRect(screen->geometry(), screen->availableGeometry()));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Q9口语"));
    // The login module sits in the login panel; the menu waits for the login.
    EXPECT_TRUE(Kit.Events("ModPorta.so").contains("CreateFrame LoginPanel"));
    for (TMainMenuFrame* item : form->MainModMenu())
        EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
    EXPECT_FALSE(form->findChild<QWidget*>("UserLayout")->isVisible());
    EXPECT_EQ(Item(form, "StudyIcon")->TextLabel()->text(), QStringLiteral("学习场")); // from the skin
    EXPECT_FALSE(GetFillBitmap(form->findChild<QWidget*>("IconsRect")).isNull());
    QDir().mkpath(QStringLiteral(HOST_ARTEFACT_DIR));
    form->grab().save(QStringLiteral(HOST_ARTEFACT_DIR "/main-window-login-screen.png"));

    // Everything scales with the window: the top bar keeps its share of the height.
    const QWidget* top = form->findChild<QWidget*>("TopImage");
    EXPECT_NEAR(top->height(), 106.0 * form->height() / 768, 1.0);

    form->resize(300, 300);
    ASSERT_TRUE(WaitUntil([form] { return form->height() == 480; }));
    EXPECT_EQ(form->size(), QSize(640, 480));
    EXPECT_TRUE(Kit.Received("ModPorta.so", "resize"));
}

TEST_F(MainWindowTest, TheMenuArrivesAfterLoginOpensHomeAndChecksTheItemShown)
{
    TMainForm* form = Kit.Make();
    form->show();
    FakeLogin(form);
    form->StartMenuArrival();
    ASSERT_TRUE(WaitUntil([form] { return form->ModuleHost()->LastModName() == "Home"; }));
    EXPECT_TRUE(form->findChild<QWidget*>("UserLayout")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("IconsRect")->isVisible());
    EXPECT_TRUE(form->Link()->HeartbeatEnabled());
    for (TMainMenuFrame* item : form->MainModMenu()) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_DOUBLE_EQ(item->Opacity(), 1.0);
    }
    EXPECT_EQ(Checked(form), QStringList{"HomeIcon"});

    // A click on the exam item: the home module is asked first, then the exam opens.
    QTest::mouseClick(Item(form, "ExamIcon"), Qt::LeftButton);
    EXPECT_TRUE(Kit.Received("ModDomus.so", R"({"apiCode":10005})"));
    Kit.Job("ModDomus.so", R"({"apiCode":10006})");
    ASSERT_TRUE(WaitUntil([form] { return form->ModuleHost()->LastModName() == "Exam"; }));
    EXPECT_EQ(Checked(form), QStringList{"ExamIcon"});
    EXPECT_FALSE(form->findChild<QLabel*>("SettingLabel")->isEnabled()); // no settings during an exam

    // The user panel's entries uncheck the whole menu.
    QTest::mouseClick(form->findChild<QWidget*>("UserAvatar"), Qt::LeftButton);
    EXPECT_TRUE(form->findChild<QWidget*>("MoreRect")->isVisible());
    QDir().mkpath(QStringLiteral(HOST_ARTEFACT_DIR));
    form->grab().save(QStringLiteral(HOST_ARTEFACT_DIR "/main-window-user-panel.png"));
    // The message centre from the user panel: the exam is asked first, and the menu is unchecked.
    QTest::mouseClick(form->findChild<QWidget*>("MessageRect"), Qt::LeftButton);
    EXPECT_FALSE(form->findChild<QWidget*>("MoreRect")->isVisible());
    EXPECT_TRUE(Checked(form).isEmpty());
    EXPECT_TRUE(Kit.Received("ModProva.so", R"({"apiCode":10005})"));
    Kit.Job("ModProva.so", R"({"apiCode":10006})");

    // The settings menu (back outside the exam): its account rows only for a logged-in user.
    QLabel* settings = form->findChild<QLabel*>("SettingLabel");
    ASSERT_TRUE(WaitUntil([settings] { return settings->isEnabled(); }));
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_TRUE(form->findChild<QWidget*>("SettingMenuRect")->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("PasswordRect")->isVisibleTo(form->findChild<QWidget*>("SettingMenuRect")));
    form->grab().save(QStringLiteral(HOST_ARTEFACT_DIR "/main-window-settings.png"));
}

TEST_F(MainWindowTest, UnreadCirclesShowTheCountUpTo99)
{
    TMainForm* form = Kit.Make();
    form->show();
    QWidget* circle1 = form->findChild<QWidget*>("Circle1");
    QWidget* circle2 = form->findChild<QWidget*>("Circle2");
    const struct
    {
        int total;
        bool shown;
        const char* text;
    } table[] = {{7, true, "7"}, {0, false, nullptr}, {99, true, "99"}, {100, true, "99"}, {2500, true, "99"}};
    for (const auto& row : table) {
        form->ModuleHost()->DoFormJob(QStringLiteral(R"({"name":"msgcount","total":%1})").arg(row.total));
        EXPECT_EQ(circle1->isVisibleTo(circle1->parentWidget()), row.shown) << row.total;
        EXPECT_EQ(circle2->isVisibleTo(circle2->parentWidget()), row.shown) << row.total;
        if (row.text) {
            EXPECT_EQ(form->findChild<QLabel*>("CircleLabel1")->text(), QString::fromLatin1(row.text));
            EXPECT_EQ(form->findChild<QLabel*>("CircleLabel2")->text(), QString::fromLatin1(row.text));
        }
    }
}

TEST_F(MainWindowTest, TheExitDialogAnswersOneForConfirmAndTwoForContinue)
{
    const struct
    {
        const char* button;
        int result;
    } table[] = {{"ConfirmExit", TFormExit::ResultConfirm}, {"CancelButton", TFormExit::ResultCancel}};
    for (const auto& row : table) {
        TFormExit dialog;
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), QStringLiteral("您确定要离开吗？"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(row.button), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), row.result) << row.button;
        EXPECT_FALSE(dialog.isVisible());
    }
    // Escape keeps the program running.
    TFormExit dialog;
    dialog.SetUIArchive(OpenArchive(TAppPath::ProgramPath("UI.data"), TProgramSettings::Load().SkinPassword()));
    dialog.resize(427, 284); // on a 768-pixel-high window
    dialog.show();
    QDir().mkpath(QStringLiteral(HOST_ARTEFACT_DIR));
    dialog.grab().save(QStringLiteral(HOST_ARTEFACT_DIR "/exit-dialog.png"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), TFormExit::ResultCancel);
}

TEST_F(MainWindowTest, AWindowManagerCloseAsksFirstAndContinueKeepsEverythingRunning)
{
    TMainForm* form = Kit.Make();
    form->show();
    Kit.ExitAnswer = TFormExit::ResultCancel;
    form->CloseForm(); // what a close from the task bar does
    ASSERT_TRUE(WaitUntil([this] { return Kit.ExitDialogs == 1; }));
    QTest::qWait(300);
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("BlackFrame")->isVisible()); // the cover goes with the dialog

    // Confirmed on the login screen: no logout; the disconnect is logged and the window closes.
    Kit.ExitAnswer = TFormExit::ResultConfirm;
    QTest::mouseClick(form->findChild<QWidget*>("ExitCircle"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }));
    EXPECT_FALSE(QDir(Kit.Path("Log/")).entryList({"disconnect_*.log"}).isEmpty());
    EXPECT_TRUE(Server.Requests().isEmpty());
    EXPECT_TRUE(Kit.Events("ModPorta.so").isEmpty()); // the library was unloaded
}

TEST_F(MainWindowTest, PicturePanelsCoverTheWindowAndCloseTheContactPanel)
{
    TMainForm* form = Kit.Make();
    form->show();
    QWidget* contacts = form->findChild<QWidget*>("QQsRect");
    QTest::mouseClick(form->findChild<QWidget*>("QQLabel"), Qt::LeftButton);
    EXPECT_TRUE(contacts->isVisible());

    QTest::mouseClick(form->findChild<QWidget*>("AboutLabel"), Qt::LeftButton);
    EXPECT_FALSE(contacts->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("BlackFrame")->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("Layout1")->isVisible());
    EXPECT_FALSE(GetFillBitmap(form->findChild<QWidget*>("Rectangle1")).isNull());
    QDir().mkpath(QStringLiteral(HOST_ARTEFACT_DIR));
    form->grab().save(QStringLiteral(HOST_ARTEFACT_DIR "/main-window-picture-panel.png"));
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(form->findChild<QWidget*>("BlackFrame")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("Layout1")->isVisible());
}

TEST_F(MainWindowTest, HelpAndContactLinksOpenOnlyWhatTheyMay)
{
    TMainForm* form = Kit.Make();
    form->show();
    // The help file is for logged-in users; the help page always opens, from the program folder.
    form->OpenHelpFile();
    EXPECT_TRUE(Kit.Opened.isEmpty());
    QTest::mouseClick(form->findChild<QWidget*>("HelpCircle"), Qt::LeftButton);
    ASSERT_EQ(Kit.Opened.size(), 1);
    EXPECT_EQ(Kit.Opened[0], QUrl::fromLocalFile(TAppPath::ProgramPath("help/velmora.html")));

    // A service account opens its chat through the web link of the settings.
    Kit.Opened.clear();
    QTest::mouseClick(form->findChild<QWidget*>("QQLabel"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QWidget*>("QQRect2"), Qt::LeftButton);
    ASSERT_EQ(Kit.Opened.size(), 1);
    EXPECT_EQ(Kit.Opened[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(Kit.Opened[0].toString().contains(QStringLiteral("800100002")));
    EXPECT_FALSE(form->findChild<QWidget*>("QQsRect")->isVisible());

    // An account that would change the link's shape is only ever a parameter.
    Kit.Opened.clear();
    form->OpenServiceChat(QStringLiteral("1&next=file:///etc/passwd"));
    ASSERT_EQ(Kit.Opened.size(), 1);
    EXPECT_EQ(Kit.Opened[0].host(), QStringLiteral("im.vocendo.invalid"));
    EXPECT_FALSE(Kit.Opened[0].query().contains(QStringLiteral("next=file")));
}

TEST(MainWindowLinks, AChatLinkThatIsNotAWebLinkIsNotOpened)
{
    TFakeMessageServer server;
    TMainFormKit kit(server.Port());
    QFile f(kit.Path("config/Settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    ASSERT_TRUE(text.contains("ChatLink=https://"));
    text.replace("ChatLink=https://", "ChatLink=file:///");
    f.resize(0);
    f.write(text);
    f.close();
    TMainForm* form = kit.Make();
    form->OpenServiceChat(QStringLiteral("1"));
    EXPECT_TRUE(kit.Opened.isEmpty());
}

TEST(MainWindowRender, SmallerFontsForTheSoftwareRenderer)
{
    TFakeMessageServer server;
    TMainFormKit kit(server.Port());
    TStartOptions gdi;
    gdi.RenderMode = QStringLiteral("GDI");
    TMainForm* form = kit.Make(gdi);
    form->resize(1024, 768);
    EXPECT_EQ(form->findChild<QLabel*>("SettingLabel")->font().pixelSize(), 14);
    EXPECT_EQ(form->findChild<QLabel*>("Text_VersionNo")->font().pixelSize(), 15);
    kit.Form.reset();
    TMainForm* dx = kit.Make();
    dx->resize(1024, 768);
    EXPECT_EQ(dx->findChild<QLabel*>("SettingLabel")->font().pixelSize(), 16);
}
