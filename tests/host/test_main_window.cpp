// The main window offscreen: its shape on a screen, the menu, the unread marks, the
// exit dialog, the picture and contact panels and the help entries.

#include "AppPath.h"
#include "ExitForm.h"
#include "JclArchive.h"
#include "ProgramSettings.h"
#include "MainMenuUnit.h"
#include "ProgramKit.h"
#include "Rectangle.h"
#include "ServerLink.h"
#include "UserInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window with recording modules in place of the real ones.
TProgramKitOptions RecordingModules()
{
    TProgramKitOptions options;
    options.Modules.clear();
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {"ModPorta", "ModDomus", "ModLerna", "ModProva"};
    return options;
}

// Logs a demo student in through the recording login module: it asks the host to
// connect and sends the login request; the host does the rest (the second port, the
// user card, the menu's arrival and the home module).
bool LogIn(TProgramKit& Kit)
{
    Kit.FixtureJob(QStringLiteral("ModPorta.so"), QStringLiteral("Login Clicked"));
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(QStringLiteral("ModPorta.so"), QStringLiteral("Server Connected")); }))
        return false;
    Kit.FixtureSend(QStringLiteral("ModPorta.so"), QStringLiteral(R"({"apiCode":5,"username":"student1",)"
                                                                  R"("password":"study123","userType":1,"clientType":1})"));
    return Kit.WaitFor([&Kit] { return Kit.Form()->ModuleHost()->LastModName() == "Home"; }, 20000);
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
    void SetUp() override { ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString(); }
    TProgramKit Kit{RecordingModules()};
};

TEST(MainWindowStart, ShowsTheLoginScreenSizedToTheScreenAndKeepsItsShapeAfterAResize)
{
    int cleared = 0;
    TProgramKitOptions options = RecordingModules();
    options.StartOptions.ClearRenderFailure = [&cleared] { ++cleared; };
    TProgramKit Kit(options);
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    TMainForm* form = Kit.Form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(cleared, 1);
    const QScreen* screen = form->screen();
    EXPECT_EQ(form->geometry(), TMainForm::FitRect(screen->geometry(), screen->availableGeometry()));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Q9口语"));
    // The login module sits in the login panel; the menu waits for the login.
    EXPECT_TRUE(Kit.FixtureEvents("ModPorta.so").contains("CreateFrame LoginPanel"));
    for (TMainMenuFrame* item : form->MainModMenu())
        EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
    EXPECT_FALSE(form->findChild<QWidget*>("UserLayout")->isVisible());
    EXPECT_EQ(Item(form, "StudyIcon")->TextLabel()->text(), QStringLiteral("学习场")); // from the skin
    EXPECT_FALSE(GetFillBitmap(form->findChild<QWidget*>("IconsRect")).isNull());
    Kit.Screenshot(QStringLiteral("main-window-login-screen"));

    // Everything scales with the window: the top bar keeps its share of the height.
    const QWidget* top = form->findChild<QWidget*>("TopImage");
    EXPECT_NEAR(top->height(), 106.0 * form->height() / 768, 1.0);

    form->resize(300, 300);
    ASSERT_TRUE(WaitUntil([form] { return form->height() == 480; }));
    EXPECT_EQ(form->size(), QSize(640, 480));
    EXPECT_TRUE(Kit.FixtureReceived("ModPorta.so", "resize"));
}

TEST_F(MainWindowTest, TheMenuArrivesAfterLoginOpensHomeAndChecksTheItemShown)
{
    TMainForm* form = Kit.Form();
    ASSERT_TRUE(LogIn(Kit));
    EXPECT_TRUE(form->findChild<QWidget*>("UserLayout")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("IconsRect")->isVisible());
    EXPECT_TRUE(form->Link()->HeartbeatEnabled());
    for (TMainMenuFrame* item : form->MainModMenu()) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_DOUBLE_EQ(item->Opacity(), 1.0);
    }
    EXPECT_EQ(Checked(form), QStringList{"HomeIcon"});

    // The user card's texts are whole and clear of the window buttons and the menu.
    auto onForm = [form](QWidget* W) { return QRect(W->mapTo(form, QPoint(0, 0)), W->size()); };
    for (const char* name : {"UserName", "LevelLabel", "CoinLabel"}) {
        auto* label = form->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
        for (const char* other : {"HelpCircle", "MinCircle", "MaxCircle", "ExitCircle", "SettingLabel"})
            EXPECT_FALSE(onForm(label).intersects(onForm(form->findChild<QWidget*>(QLatin1String(other)))))
                << name << " runs into " << other;
        for (TMainMenuFrame* item : form->MainModMenu())
            EXPECT_FALSE(onForm(label).intersects(onForm(item))) << name << " runs into " << item->objectName().toStdString();
    }

    // A click on the exam item: the home module is asked first, then the exam opens.
    QTest::mouseClick(Item(form, "ExamIcon"), Qt::LeftButton);
    EXPECT_TRUE(Kit.FixtureReceived("ModDomus.so", R"({"apiCode":10005})"));
    Kit.FixtureJob("ModDomus.so", R"({"apiCode":10006})");
    ASSERT_TRUE(WaitUntil([form] { return form->ModuleHost()->LastModName() == "Exam"; }));
    EXPECT_EQ(Checked(form), QStringList{"ExamIcon"});
    // During an exam the settings keep the sound settings, without the account rows.
    QWidget* menu = form->findChild<QWidget*>("SettingMenuRect");
    ASSERT_TRUE(form->findChild<QLabel*>("SettingLabel")->isEnabled());
    QTest::mouseClick(form->findChild<QLabel*>("SettingLabel"), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("AduioRect")->isVisibleTo(menu));
    EXPECT_FALSE(form->findChild<QWidget*>("PasswordRect")->isVisibleTo(menu));
    EXPECT_FALSE(form->findChild<QWidget*>("BaseInfoRect")->isVisibleTo(menu));
    QTest::mouseClick(form->findChild<QLabel*>("SettingLabel"), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());

    // The user panel's entries uncheck the whole menu.
    QTest::mouseClick(form->findChild<QWidget*>("UserAvatar"), Qt::LeftButton);
    EXPECT_TRUE(form->findChild<QWidget*>("MoreRect")->isVisible());
    Kit.Screenshot(QStringLiteral("main-window-user-panel"));
    // The message centre from the user panel: the exam is asked first, and the menu is unchecked.
    QTest::mouseClick(form->findChild<QWidget*>("MessageRect"), Qt::LeftButton);
    EXPECT_FALSE(form->findChild<QWidget*>("MoreRect")->isVisible());
    EXPECT_TRUE(Checked(form).isEmpty());
    EXPECT_TRUE(Kit.FixtureReceived("ModProva.so", R"({"apiCode":10005})"));
    Kit.FixtureJob("ModProva.so", R"({"apiCode":10006})");

    // The settings menu (back outside the exam): its account rows only for a logged-in user.
    // (The exam's consent comes through the event loop: the menu is opened until it shows them.)
    QLabel* settings = form->findChild<QLabel*>("SettingLabel");
    QWidget* password = form->findChild<QWidget*>("PasswordRect");
    ASSERT_TRUE(WaitUntil([&] {
        if (menu->isVisible())
            QTest::mouseClick(settings, Qt::LeftButton);
        QTest::mouseClick(settings, Qt::LeftButton);
        return menu->isVisible() && password->isVisibleTo(menu);
    }));
    Kit.Screenshot(QStringLiteral("main-window-settings"));
}

TEST_F(MainWindowTest, UnreadCirclesShowTheCountUpTo99)
{
    TMainForm* form = Kit.Form();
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
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    dialog.grab().save(QStringLiteral(SHOTS_DIR "/exit-dialog.png"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), TFormExit::ResultCancel);
}

TEST_F(MainWindowTest, AWindowManagerCloseAsksFirstAndContinueKeepsEverythingRunning)
{
    TMainForm* form = Kit.Form();
    Kit.SetExitAnswer(TFormExit::ResultCancel);
    form->CloseForm(); // what a close from the task bar does
    ASSERT_TRUE(WaitUntil([this] { return Kit.ExitDialogs() == 1; }));
    QTest::qWait(300);
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("BlackFrame")->isVisible()); // the cover goes with the dialog

    // Confirmed on the login screen: no logout; the disconnect is logged and the window closes.
    Kit.SetExitAnswer(TFormExit::ResultConfirm);
    QTest::mouseClick(form->findChild<QWidget*>("ExitCircle"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([form] { return form->Closed(); }));
    EXPECT_FALSE(QDir(Kit.Path("Log/")).entryList({"disconnect_*.log"}).isEmpty());
    EXPECT_TRUE(Kit.ReceivedCodes().isEmpty());
    EXPECT_TRUE(Kit.FixtureEvents("ModPorta.so").isEmpty()); // the library was unloaded
}

TEST_F(MainWindowTest, PicturePanelsCoverTheWindowAndCloseTheContactPanel)
{
    TMainForm* form = Kit.Form();
    QWidget* contacts = form->findChild<QWidget*>("QQsRect");
    QTest::mouseClick(form->findChild<QWidget*>("QQLabel"), Qt::LeftButton);
    EXPECT_TRUE(contacts->isVisible());
    // Each service account's row reads its text of the settings beside its icon.
    const char* rowTexts[] = {"客服一", "客服二", "技术支持"};
    for (int i = 0; i < 3; ++i) {
        auto* text = contacts->findChild<QLabel*>(QStringLiteral("QQLabel%1").arg(i + 1));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QString::fromUtf8(rowTexts[i]));
        EXPECT_TRUE(text->isVisible());
        EXPECT_FALSE(text->geometry().intersects(contacts->findChild<QWidget*>(QStringLiteral("QQPath%1").arg(i + 1))->geometry()));
    }
    Kit.Screenshot(QStringLiteral("main-window-contact-panel"));

    QTest::mouseClick(form->findChild<QWidget*>("AboutLabel"), Qt::LeftButton);
    EXPECT_FALSE(contacts->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("BlackFrame")->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("Layout1")->isVisible());
    EXPECT_FALSE(GetFillBitmap(form->findChild<QWidget*>("Rectangle1")).isNull());
    Kit.Screenshot(QStringLiteral("main-window-picture-panel"));
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(form->findChild<QWidget*>("BlackFrame")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("Layout1")->isVisible());
}

TEST_F(MainWindowTest, HelpAndContactLinksOpenOnlyWhatTheyMay)
{
    TMainForm* form = Kit.Form();
    // The help file is for logged-in users; the help page always opens, from the program folder.
    form->OpenHelpFile();
    EXPECT_TRUE(Kit.OpenedLinks().isEmpty());
    QTest::mouseClick(form->findChild<QWidget*>("HelpCircle"), Qt::LeftButton);
    ASSERT_EQ(Kit.OpenedLinks().size(), 1);
    EXPECT_EQ(QUrl(Kit.OpenedLinks()[0]), QUrl::fromLocalFile(TAppPath::ProgramPath("help/velmora.html")));

    // A service account opens its chat through the web link of the settings.
    Kit.ClearOpenedLinks();
    QTest::mouseClick(form->findChild<QWidget*>("QQLabel"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QWidget*>("QQRect2"), Qt::LeftButton);
    ASSERT_EQ(Kit.OpenedLinks().size(), 1);
    EXPECT_EQ(QUrl(Kit.OpenedLinks()[0]).scheme(), QStringLiteral("https"));
    EXPECT_TRUE(QUrl(Kit.OpenedLinks()[0]).toString().contains(QStringLiteral("800100002")));
    EXPECT_FALSE(form->findChild<QWidget*>("QQsRect")->isVisible());

    // An account that would change the link's shape is only ever a parameter.
    Kit.ClearOpenedLinks();
    form->OpenServiceChat(QStringLiteral("1&next=file:///etc/passwd"));
    ASSERT_EQ(Kit.OpenedLinks().size(), 1);
    EXPECT_EQ(QUrl(Kit.OpenedLinks()[0]).host(), QStringLiteral("im.vocendo.invalid"));
    EXPECT_FALSE(QUrl(Kit.OpenedLinks()[0]).query().contains(QStringLiteral("next=file")));
}

TEST_F(MainWindowTest, ALinkWithoutABrowserTellsTheUserWhatDidNotOpen)
{
    TMainForm* form = Kit.Form();
    Kit.SetLinksOpen(false);
    const struct
    {
        const char* Click[2];  // what the user clicks, in order
        const char* Says;      // the message begins so
        const char* Names;     // and names where the page is
    } Table[] = {
        {{"HelpCircle", nullptr}, "无法打开使用帮助：没有找到可以打开网页的浏览器。", "velmora.html"},
        {{"QQLabel", "QQRect1"}, "无法打开在线客服：没有找到可以打开网页的浏览器。", "800100001"},
    };
    for (const auto& Row : Table) {
        Kit.ClearMessages();
        Kit.ClearOpenedLinks();
        for (const char* Name : Row.Click)
            if (Name)
                QTest::mouseClick(form->findChild<QWidget*>(QLatin1String(Name)), Qt::LeftButton);
        EXPECT_EQ(Kit.OpenedLinks().size(), 1) << Row.Click[0];
        ASSERT_EQ(Kit.Messages().size(), 1) << Row.Click[0];
        EXPECT_TRUE(Kit.Messages()[0].startsWith(QString::fromUtf8(Row.Says))) << Kit.Messages()[0].toStdString();
        EXPECT_TRUE(Kit.Messages()[0].contains(QLatin1String(Row.Names))) << Kit.Messages()[0].toStdString();
    }
    // A missing page is told too, and nothing is asked of the desktop.
    Kit.ClearMessages();
    Kit.ClearOpenedLinks();
    ASSERT_TRUE(QFile::remove(TAppPath::ProgramPath("help/velmora.html")));
    QTest::mouseClick(form->findChild<QWidget*>("HelpCircle"), Qt::LeftButton);
    EXPECT_TRUE(Kit.OpenedLinks().isEmpty());
    EXPECT_EQ(Kit.Messages(), QStringList{QStringLiteral("没有找到帮助页面，请重新安装程序。")});
}

TEST(MainWindowLinks, AChatLinkThatIsNotAWebLinkIsNotOpened)
{
    TProgramKitOptions options = RecordingModules();
    options.Settings = {{QStringLiteral("Contact/ChatLink"), QStringLiteral("file:///tmp/{account}")}};
    TProgramKit kit(options);
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    kit.Form()->OpenServiceChat(QStringLiteral("1"));
    EXPECT_TRUE(kit.OpenedLinks().isEmpty());
}

TEST(MainWindowRender, SmallerFontsForTheSoftwareRenderer)
{
    const struct
    {
        const char* Mode;
        int Setting;
        int Version;
    } table[] = {{"GDI", 14, 15}, {"DX", 16, -1}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.Mode);
        TProgramKitOptions options = RecordingModules();
        options.StartOptions.RenderMode = QString::fromLatin1(row.Mode);
        TProgramKit kit(options);
        ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
        kit.Form()->resize(1024, 768);
        EXPECT_EQ(kit.Find<QLabel>("SettingLabel")->font().pixelSize(), row.Setting);
        if (row.Version > 0) {
            EXPECT_EQ(kit.Find<QLabel>("Text_VersionNo")->font().pixelSize(), row.Version);
        }
    }
}
