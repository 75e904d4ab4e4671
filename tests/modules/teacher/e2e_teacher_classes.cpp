// The demo teacher's road through the whole program (tests/support/ProgramKit.h): the real
// ModPorta.so and ModDocent.so in a private program folder, offscreen, against
// vocendo-server on port 0 with the demo school. The teacher logs in, opens "教师中心"
// from the user panel, finds its classes in the menu and "布置作业" open, opens a class
// (its members asked once, then read from the cache), leaves the module while the class
// list is late, and meets a server that stops while a request is out. The shell is
// rendered to build/artefacts/screens/teacher-shell-*.png.

#include "ModuleHost.h"
#include "ProgramKit.h"
#include "ScaledLayout.h"

#include <QLabel>
#include <QScrollArea>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

constexpr qint64 TeacherUid = 20001;
const QString LostText = QStringLiteral("服务器已经断开连接\r\n请点击模块重试或重新登录。");
const QString NoAnswerText = QStringLiteral("服务器长时间没有响应\r\n请点击模块重试或重新登录。");

class TeacherClassesRoad : public ::testing::Test
{
protected:
    // With a home module, the host tests' recording module stands in for it (a module to
    // switch to); without, the host shows nothing until the teacher module is opened.
    void Start(bool WithHome = false, QList<QPair<QString, QString>> Settings = {})
    {
        TProgramKitOptions options;
        options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDocent")};
        if (WithHome) {
            options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
            options.FixtureModules = {QStringLiteral("ModDomus")};
        }
        options.Settings = Settings;
        Kit = std::make_unique<TProgramKit>(options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
        ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    }

    // The user panel's "教师中心" from the home module, which the host asks first (10005).
    void OpenTeacherFromHome()
    {
        ASSERT_TRUE(Kit->Click(QStringLiteral("UserAvatar")));
        ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("MoreRect"))->isVisible(); }, 2000));
        ASSERT_TRUE(Kit->Click(QStringLiteral("DoubleRect")));
        ASSERT_TRUE(Kit->WaitFor([this] { return Kit->FixtureReceived("ModDomus.so", R"({"apiCode":10005})"); }, 2000));
        Kit->FixtureJob(QStringLiteral("ModDomus.so"), QStringLiteral(R"({"apiCode":10006})"));
        TModuleHost* host = Kit->Form()->ModuleHost();
        ASSERT_TRUE(Kit->WaitFor(
            [host] { return host->LastModName() == QLatin1String("Teacher") && host->CurrentModule(); }, 5000));
    }
    QWidget* Frame() const { return Kit->Find(QStringLiteral("TTeacherMod")); }
    bool Covered() const
    {
        QWidget* cover = Kit->Find(QStringLiteral("DisableRect"));
        return cover && cover->isVisible();
    }
    // The menu has come: the class entries are there and the cover is down.
    bool MenuReady() const { return Kit->Find(QStringLiteral("TeacherMenu0")) && !Covered(); }
    QVariantMap Cache() const { return Frame()->property("CachedMembers").toMap(); }
    // A class entry, scrolled into view and clicked on its title, as the teacher does.
    void ClickClass(int Index)
    {
        QWidget* entry = Kit->Find(QStringLiteral("TeacherMenu") + QString::number(Index));
        ASSERT_NE(entry, nullptr) << Index;
        Kit->Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox"))->ensureWidgetVisible(entry);
        ASSERT_TRUE(Kit->Click(entry->findChild<QLabel*>(QStringLiteral("ItemTitle"))));
    }
    bool Shown(const QString& Page) const
    {
        QWidget* w = Kit->Find(Page);
        return w && w->isVisible();
    }
    int LostMessages() const { return int(Kit->Messages().count(LostText) + Kit->Messages().count(NoAnswerText)); }

    std::unique_ptr<TProgramKit> Kit;
};

} // namespace

TEST_F(TeacherClassesRoad, TheTeacherFindsItsClassesAndOpensOneFromTheCache)
{
    Start();
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Teacher")));
    ASSERT_TRUE(Kit->WaitFor([this] { return MenuReady(); }, 10000));
    const QList<QJsonObject> classes = Kit->Received(2019);
    ASSERT_EQ(classes.size(), 1);
    EXPECT_EQ(classes.first().value("teacherId").toInteger(), TeacherUid);
    EXPECT_EQ(classes.first().value("uid").toInteger(), TeacherUid);

    // Its classes in order, then its group: 125 high for three entries.
    const QStringList names{"八年级(2)班", "八年级(3)班", "英语角"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Kit->Find(QStringLiteral("TeacherMenu") + QString::number(i))
                      ->findChild<QLabel*>(QStringLiteral("ItemTitle"))
                      ->text(),
                  names[i]);
    EXPECT_EQ(Kit->Find(QStringLiteral("TeacherMenu3")), nullptr);
    EXPECT_EQ(DesignRect(Kit->Find(QStringLiteral("Group"))).height(), 125);
    // "布置作业" is open and selected with the marker; the cover is down.
    EXPECT_TRUE(Shown(QStringLiteral("HomeworkPanel")));
    EXPECT_TRUE(Kit->Find(QStringLiteral("HomeworkTitle"))->styleSheet().contains(QStringLiteral("#ffffa417")));
    QWidget* marker = Kit->Find(QStringLiteral("NoticePath"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->parentWidget(), Kit->Find(QStringLiteral("HomeworkTitleImg")));
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Kit->Messages().isEmpty());
    Kit->Screenshot(QStringLiteral("teacher-shell-menu"));

    // 八年级(3)班: its 24 members, asked once, under the cover.
    ClickClass(1);
    EXPECT_TRUE(Shown(QStringLiteral("ManageGroupPanel")));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Covered(); }, 10000));
    const QList<QJsonObject> members = Kit->Received(1055);
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.first().value("classesId").toInteger(), 2002);
    EXPECT_EQ(members.first().value("teacherId").toInteger(), TeacherUid);
    EXPECT_EQ(members.first().value("listName").toString(), QStringLiteral("CIncS"));
    EXPECT_EQ(Cache().value(QStringLiteral("2002")).toInt(), 24);
    EXPECT_EQ(marker->parentWidget(),
              Kit->Find(QStringLiteral("TeacherMenu1"))->findChild<QWidget*>(QStringLiteral("ItemImg")));
    Kit->Screenshot(QStringLiteral("teacher-shell-class"));

    // The same entry again asks nothing; after a fixed entry the class opens from the cache.
    ClickClass(1);
    ASSERT_TRUE(Kit->Click(QStringLiteral("Score")));
    EXPECT_TRUE(Shown(QStringLiteral("StudentScorePanel")));
    ClickClass(1);
    EXPECT_TRUE(Shown(QStringLiteral("ManageGroupPanel")));
    EXPECT_FALSE(Covered());
    Kit->WaitFor([] { return false; }, 300);
    EXPECT_EQ(Kit->Received(1055).size(), 1);

    // The cover while a slow member list is out (英语角, not cached yet).
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("1055:delay:1500:1")));
    ClickClass(2);
    ASSERT_TRUE(Covered());
    Kit->WaitFor([] { return false; }, 200); // the spinner turns
    Kit->Screenshot(QStringLiteral("teacher-shell-cover"));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Covered(); }, 10000));
    EXPECT_EQ(Cache().value(QStringLiteral("2003")).toInt(), 3);
    EXPECT_TRUE(Kit->Messages().isEmpty());
}

TEST_F(TeacherClassesRoad, LeavingBeforeALateClassListSwitchesAtOnce)
{
    Start(true);
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("2019:delay:3000:1")));
    OpenTeacherFromHome();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(2019).size() == 1; }, 5000));
    EXPECT_TRUE(Covered());
    // The request made the module closable (after its pause): the host switches at once.
    TModuleHost* host = Kit->Form()->ModuleHost();
    ASSERT_TRUE(Kit->WaitFor([host] { return host->CurrentModule() && host->CurrentModule()->GetCanClose(); }, 2000));
    ASSERT_TRUE(Kit->Click(QStringLiteral("HomeIcon")));
    EXPECT_EQ(host->LastModName(), QStringLiteral("Home")) << "no 10009 handshake";
    EXPECT_EQ(Frame(), nullptr) << "the teacher module is gone";
    ASSERT_NE(host->CurrentModule(), nullptr) << "the home module is shown";
    // The late class list changes nothing.
    Kit->WaitFor([] { return false; }, 3500);
    EXPECT_EQ(host->LastModName(), QStringLiteral("Home"));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(Kit->Messages().isEmpty());
}

TEST_F(TeacherClassesRoad, AServerThatStopsWhileARequestIsOutIsToldOnce)
{
    Start(false, {{QStringLiteral("Server/ReplyTimeoutMs"), QStringLiteral("1000")}});
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Teacher")));
    ASSERT_TRUE(Kit->WaitFor([this] { return MenuReady(); }, 10000));
    ASSERT_TRUE(Kit->SetFault(QStringLiteral("1055:noreply")));
    ClickClass(0);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(1055).size() == 1; }, 5000));
    ASSERT_TRUE(Covered());
    Kit->Server().Stop();
    ASSERT_TRUE(Kit->WaitFor([this] { return LostMessages() > 0; }, 15000)) << Kit->Messages().join('|').toStdString();
    // Reconnects and time-outs go on; the text shows once and the cover stays.
    Kit->WaitFor([] { return false; }, 3000);
    EXPECT_EQ(LostMessages(), 1) << Kit->Messages().join('|').toStdString();
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(Kit->Form()->ModuleHost()->CurrentModule()->GetCanClose());
}
