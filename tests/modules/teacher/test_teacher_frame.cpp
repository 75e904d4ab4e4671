// The teacher frame as the host drives it: the real ModDocent.so loaded from the build's
// program folder, its module class made through the class registry, every service a
// fake (channels, message service, hint, sound engine; the skin from the source folder),
// offscreen. Controls are found by object name. Covers start, the class list, the menu's
// ignore rules and looks, the member replies and their tags, the dispatcher table, the
// lost server and the leave handshake.

#include "AppPath.h"
#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TeacherFrameKit.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

QJsonObject Class(qint64 Id, const char* Name, int Type = 1)
{
    return {{"classesId", Id}, {"className", QString::fromUtf8(Name)}, {"classType", Type}, {"classLevel", 8},
            {"schoolId", 1001}, {"description", "第一行\\r\\n第二行"}};
}

// The demo teacher's list: two classes, then the study group.
QString ThreeClasses()
{
    return Json({{"apiCode", 2020},
                 {"errorCode", 0},
                 {"items", QJsonArray{Class(2001, "八年级(2)班"), Class(2002, "八年级(3)班"), Class(2003, "英语角", 2)}}});
}

// The reply to the homework page's list, which it asks as it opens: one homework.
QString HomeworkList()
{
    return Json({{"apiCode", 2040},
                 {"errorCode", 0},
                 {"total", 1},
                 {"items", QJsonArray{QJsonObject{{"assignmentId", 701}, {"assignType", "L"}, {"content", "读课文"},
                                                  {"created", "2024-09-01 08:00:00"}, {"startTime", "2024-09-01 08:00:00"},
                                                  {"endTime", "2024-09-08 23:59:59"}}}}});
}

QString Members(int Count, qint64 ClassId = 0)
{
    QJsonArray items;
    for (int i = 0; i < Count; ++i)
        items.append(QJsonObject{{"studentId", 30005 + i}, {"recognizeCode", QStringLiteral("student%1").arg(5 + i)},
                                 {"truename", QStringLiteral("学生%1").arg(i)}, {"isDelegate", i == 1 ? 1 : 0}});
    QJsonObject reply{{"apiCode", 1056}, {"errorCode", 0}, {"items", items}};
    if (ClassId)
        reply.insert("classesId", ClassId);
    return Json(reply);
}

using TeacherFrameKit::Refusal;

class TeacherFrame : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::UseFolder(Folder));
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::WireAsHost(*Module, {Host, Jobs, Sent, Sound, Hint, Messages, Login, User});
    }

    void TearDown() override
    {
        TeacherFrameKit::CloseAndLeaveFolder(Module);
    }

    template <class T = QWidget> T* Find(const QString& Name) const { return Host.findChild<T*>(Name); }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    void Click(const QString& Name)
    {
        QWidget* w = Find(Name);
        ASSERT_NE(w, nullptr) << Name.toStdString();
        // A class entry is clicked on its title.
        if (Name.startsWith(QLatin1String("TeacherMenu")))
            w = w->findChild<QWidget*>(QStringLiteral("ItemTitle"));
        // The menu is taller than the screen: the teacher scrolls to an entry first.
        auto* menu = Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox"));
        if (menu && menu->isAncestorOf(w))
            menu->ensureWidgetVisible(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    bool Shown(const QString& Page) const
    {
        const QWidget* w = Find(Page);
        return w && w->isVisible();
    }
    int DesignHeight(const QString& Name) const { return DesignRect(Find(Name)).height(); }
    QString Style(const QString& Button) const { return Find(Button)->property("StyleLookup").toString(); }
    // The open entry: its label orange, the marker in its picture.
    bool Selected(const QString& Label, const QString& Img) const
    {
        const QWidget* marker = Find(QStringLiteral("NoticePath"));
        return Find(Label)->styleSheet().contains(QStringLiteral("#ffffa417")) && marker && marker->isVisible() &&
               marker->parentWidget() == Find(Img);
    }
    QVariantMap Cache() const { return Find(QStringLiteral("TTeacherMod"))->property("CachedMembers").toMap(); }
    // Started and the demo teacher's classes in: the homework page is open.
    void Ready()
    {
        Receive(ThreeClasses());
        Receive(HomeworkList());
        ASSERT_FALSE(Covered());
        Sent.clear();
        Jobs.clear();
    }

    static QLibrary* Library;
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeHint> Hint = std::make_shared<TFakeHint>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    QStringList Sent, Jobs;
};
QLibrary* TeacherFrame::Library = nullptr;

} // namespace

TEST_F(TeacherFrame, TheStartAsksTheClassListOnceUnderTheCover)
{
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Parse(Sent.first()), (QJsonObject{{"apiCode", 2019}, {"uid", TeacherUid}, {"teacherId", TeacherUid},
                                                 {"pageSize", 9999}, {"pageNum", 1}, {"queryType", "list"}}));
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(Find(QStringLiteral("WaitAni"))->isVisible());
    // The sound engine is quiet and its end notification the module's no more.
    EXPECT_TRUE(Sound->Calls.contains("SetSndStopProc none"));
    EXPECT_TRUE(Sound->Calls.contains("StopSound"));
    // Closable only after the pause that follows the request.
    EXPECT_FALSE(Module->GetCanClose());
    ASSERT_TRUE(WaitUntil([this] { return Module->GetCanClose(); }, 3000));
    // A user record given again (the card read anew) asks nothing.
    Module->SetUserInfos(User);
    EXPECT_EQ(Sent.size(), 1);
    EXPECT_TRUE(Jobs.isEmpty());
}

TEST_F(TeacherFrame, TheFirstClassListBuildsTheMenuAndOpensTheHomeworkPage)
{
    Receive(ThreeClasses());
    const QStringList names{"八年级(2)班", "八年级(3)班", "英语角"};
    for (int i = 0; i < 3; ++i) {
        QWidget* entry = Find(QStringLiteral("TeacherMenu") + QString::number(i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->findChild<QLabel*>(QStringLiteral("ItemTitle"))->text(), names[i]);
        EXPECT_EQ(DesignRect(entry).y(), 30 * i + 10);
    }
    EXPECT_EQ(Find(QStringLiteral("TeacherMenu3")), nullptr);
    EXPECT_EQ(DesignHeight(QStringLiteral("Group")), 125);
    // "布置作业" opens and asks the teacher's homework, under the cover until it comes.
    EXPECT_TRUE(Covered());
    ASSERT_EQ(Sent.size(), 2) << "the class list request, then the homework page's list";
    EXPECT_EQ(Parse(Sent.last()), (QJsonObject{{"apiCode", 2039}, {"uid", TeacherUid}, {"queryType", "list"},
                                               {"teacherId", TeacherUid}, {"classesId", 0}, {"pageNum", 1}, {"pageSize", 30}}));
    Receive(HomeworkList());
    EXPECT_FALSE(Covered());
    // "布置作业" is open, selected with the marker; its group shows the open arrow.
    EXPECT_TRUE(Shown(QStringLiteral("HomeworkPanel")));
    EXPECT_TRUE(Selected(QStringLiteral("HomeworkTitle"), QStringLiteral("HomeworkTitleImg")));
    EXPECT_EQ(Style(QStringLiteral("StudyButton")), QStringLiteral("ButtonCustomExpanderArrowDown"));
    for (const char* other : {"ComprehensiveButton", "MaterialButton", "ExamButton", "GroupButton"})
        EXPECT_EQ(Style(QString::fromLatin1(other)), QStringLiteral("ButtonCustomExpander1")) << other;
    EXPECT_EQ(Sent.size(), 2);
    EXPECT_TRUE(Messages->Shown.isEmpty());

    // A later class list (after a class or group change) does not open it again.
    Click(QStringLiteral("NoticeContent"));
    ASSERT_TRUE(Shown(QStringLiteral("AnnouncePanel")));
    Receive(ThreeClasses());
    EXPECT_TRUE(Shown(QStringLiteral("AnnouncePanel")));
    EXPECT_FALSE(Shown(QStringLiteral("HomeworkPanel")));
    EXPECT_TRUE(Selected(QStringLiteral("NoticeContent"), QStringLiteral("NoticeContentImg")));
}

TEST_F(TeacherFrame, NoClassesOrARefusedList)
{
    Receive(Json({{"apiCode", 2020}, {"errorCode", 0}, {"items", QJsonArray{}}}));
    Receive(HomeworkList());
    EXPECT_EQ(Find(QStringLiteral("TeacherMenu0")), nullptr);
    EXPECT_EQ(DesignHeight(QStringLiteral("Group")), 35);
    EXPECT_TRUE(Shown(QStringLiteral("HomeworkPanel")));
    // Without class entries the class group has no cap.
    Click(QStringLiteral("GroupButton"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Group")), 25);
    Click(QStringLiteral("GroupButton"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Group")), 35);

    Receive(Refusal(2020, "无权查看"));
    EXPECT_EQ(Messages->Shown, QStringList{"2020 Error;无权查看"});
    EXPECT_FALSE(Covered());
}

TEST_F(TeacherFrame, TheMenusIgnoreRules)
{
    Ready();
    QWidget* homework = Find(QStringLiteral("HomeworkPanel"));
    // The entry already open: nothing changes.
    Click(QStringLiteral("HomeworkTitle"));
    EXPECT_TRUE(homework->isVisible());
    EXPECT_TRUE(Sent.isEmpty());
    // Exactly one page shows; the previous entry is black and plain again.
    Click(QStringLiteral("CheckSpeakTitle"));
    EXPECT_TRUE(Shown(QStringLiteral("CheckListenSpeakPanel")));
    EXPECT_FALSE(homework->isVisible());
    EXPECT_TRUE(Selected(QStringLiteral("CheckSpeakTitle"), QStringLiteral("CheckSpeakTitleImg")));
    EXPECT_TRUE(Find(QStringLiteral("HomeworkTitle"))->styleSheet().contains(QStringLiteral("#ff000000")));
    EXPECT_EQ(Style(QStringLiteral("ExamButton")), QStringLiteral("ButtonCustomExpanderArrowDown"));
    EXPECT_EQ(Style(QStringLiteral("StudyButton")), QStringLiteral("ButtonCustomExpander1"));
    // Four entries share one page; the page follows the entry.
    Click(QStringLiteral("CheckTongBuTitle"));
    EXPECT_TRUE(Shown(QStringLiteral("CheckListenSpeakPanel")));
    EXPECT_EQ(Find(QStringLiteral("CheckListenSpeakPanel"))->property("CheckExamType").toInt(), 3);

    // A class entry asks its members; while they are out the cover is up and every click waits.
    Click(QStringLiteral("TeacherMenu1"));
    ASSERT_EQ(SentCodes(1055).size(), 1);
    EXPECT_EQ(SentCodes(1055).first(), (QJsonObject{{"apiCode", 1055}, {"uid", TeacherUid}, {"listName", "CIncS"},
                                                     {"teacherId", TeacherUid}, {"classesId", 2002}, {"pageNum", 1},
                                                     {"pageSize", 9999}}));
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(Shown(QStringLiteral("ManageGroupPanel")));
    Click(QStringLiteral("NoticeContent"));
    Click(QStringLiteral("TeacherMenu0"));
    EXPECT_TRUE(Shown(QStringLiteral("ManageGroupPanel")));
    EXPECT_EQ(Sent.size(), 1);
    Receive(Members(24));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(Cache().value("2002").toInt(), 24);
    QWidget* marker = Find(QStringLiteral("NoticePath"));
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->parentWidget(), Find(QStringLiteral("TeacherMenu1"))->findChild<QWidget*>(QStringLiteral("ItemImg")));
    EXPECT_EQ(Style(QStringLiteral("GroupButton")), QStringLiteral("ButtonCustomExpanderArrowDown"));

    // The class already open: nothing; after a fixed entry it opens again, from the cache.
    Click(QStringLiteral("TeacherMenu1"));
    Click(QStringLiteral("Inquiry"));
    ASSERT_TRUE(Shown(QStringLiteral("HomeworkScorePanel")));
    Click(QStringLiteral("TeacherMenu1"));
    EXPECT_TRUE(Shown(QStringLiteral("ManageGroupPanel")));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(SentCodes(1055).size(), 1);
    // Its 24 members, the first page of two.
    EXPECT_EQ(Find(QStringLiteral("ManageGroupPanel"))->findChild<QLabel*>(QStringLiteral("MemberListPage"))->text(),
              QStringLiteral("1/2"));
}

TEST_F(TeacherFrame, MemberRepliesFillTheCacheAndGoToThePageThatAsked)
{
    Ready();
    Click(QStringLiteral("TeacherMenu0"));
    ASSERT_TRUE(Covered());
    // A refused member list: its text, and the lock opens for the page still on show.
    Receive(Refusal(1056, "只能查看自己班级的成员"));
    EXPECT_EQ(Messages->Shown, QStringList{"1056 Error;只能查看自己班级的成员"});
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Cache().isEmpty());

    // The list of a page no longer on show fills the cache and nothing else: the class
    // page asked, the lock opened meanwhile and the teacher went on.
    Click(QStringLiteral("TeacherMenu2"));
    ASSERT_TRUE(Covered());
    Receive(Refusal(2020, "稍后再试")); // opens the lock
    Click(QStringLiteral("NoticeContent"));
    ASSERT_TRUE(Shown(QStringLiteral("AnnouncePanel")));
    // The announcement page asks its history; the cover goes with it.
    Receive(QStringLiteral(R"({"apiCode":2064,"errorCode":0,"total":0,"items":[]})"));
    ASSERT_FALSE(Covered());
    Jobs.clear();
    Receive(Members(3, 2003));
    EXPECT_EQ(Cache().value("2003").toInt(), 3);
    EXPECT_TRUE(Shown(QStringLiteral("AnnouncePanel")));
    Pump(200);
    EXPECT_TRUE(Jobs.isEmpty()) << "no repaint for a page that is not on show";
    // The entry opens from the cache now.
    Click(QStringLiteral("TeacherMenu2"));
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(SentCodes(1055).size() == 2);

    // A reply nobody waits for (a second reply to a request sent again) changes nothing.
    Receive(Members(5, 2003));
    EXPECT_EQ(Cache().value("2003").toInt(), 3);

    // The class page's own list: the cover goes and the host repaints, once.
    Click(QStringLiteral("TeacherMenu1"));
    Jobs.clear();
    Receive(Members(24));
    EXPECT_FALSE(Covered());
    ASSERT_TRUE(WaitUntil([this] { return !Jobs.isEmpty(); }, 2000));
    Pump(150);
    EXPECT_EQ(Jobs, QStringList{"{\"apiCode\":10007}"});
    // Opened twice within 100 ms: still one repaint.
    Jobs.clear();
    Click(QStringLiteral("Score"));
    Click(QStringLiteral("TeacherMenu1"));
    Click(QStringLiteral("Assistant"));
    Click(QStringLiteral("TeacherMenu1"));
    Pump(250);
    EXPECT_EQ(Jobs, QStringList{"{\"apiCode\":10007}"});
}

TEST_F(TeacherFrame, HeaderButtonsFoldTheirGroupsUpToTheirCaps)
{
    Ready();
    EXPECT_EQ(DesignHeight(QStringLiteral("Exam")), 275);
    Click(QStringLiteral("ExamButton"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Exam")), 25);
    EXPECT_FALSE(Find(QStringLiteral("ExamContent"))->isVisible());
    EXPECT_EQ(Style(QStringLiteral("ExamButton")), QStringLiteral("ButtonCustomExpander1")) << "not the chosen group";
    Click(QStringLiteral("ExamButton"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Exam")), 275);
    // The chosen group's arrow: left while folded, down while open.
    Click(QStringLiteral("StudyButton"));
    EXPECT_EQ(Style(QStringLiteral("StudyButton")), QStringLiteral("ButtonCustomExpanderArrowLeft"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Study")), 25);
    Click(QStringLiteral("StudyButton"));
    EXPECT_EQ(Style(QStringLiteral("StudyButton")), QStringLiteral("ButtonCustomExpanderArrowDown"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Study")), 160);
    Click(QStringLiteral("GroupButton"));
    Click(QStringLiteral("GroupButton"));
    EXPECT_EQ(DesignHeight(QStringLiteral("Group")), 125);
    // The header buttons lie over their groups, which follow each other.
    int y = 0;
    for (const char* g : {"Comprehensive", "Study", "Material", "Exam", "Group"}) {
        const QString name = QString::fromLatin1(g);
        EXPECT_EQ(DesignRect(Find(name)).y(), y) << g;
        EXPECT_EQ(DesignRect(Find(name + QStringLiteral("Button"))).y(), y) << g;
        y += DesignHeight(name);
    }
    EXPECT_TRUE(Sent.isEmpty());
}

TEST_F(TeacherFrame, TheDispatcherTable)
{
    // Each case: from the state after the class list, one message; then what was sent to
    // the server and the host, what was shown, and whether the lock is open.
    struct TCase
    {
        const char* Why;
        QString Message;
        bool ClassOut; // a class page's member request is out first (the cover is up)
        int Requests;
        QStringList Shown;
        bool LockOpen;
    };
    const QString lost = QStringLiteral("服务器已经断开连接\r\n请点击模块重试或重新登录。");
    const QString noAnswer = QStringLiteral("服务器长时间没有响应\r\n请点击模块重试或重新登录。");
    const TCase cases[] = {
        {"an unknown code", "{\"apiCode\":2292,\"errorCode\":0,\"items\":[]}", false, 0, {}, true},
        {"a refusal of an unknown code", Refusal(1234, "不知道"), false, 0, {}, true},
        {"the deadline's refusal: its text alone", Refusal(40, "作业已结束"), false, 0, {"作业已结束"}, true},
        {"not JSON", "show module", false, 0, {}, true},
        {"the class list refused", Refusal(2020, "无权查看"), false, 0, {"2020 Error;无权查看"}, true},
        {"the member list refused", Refusal(1056, "不是你的班级"), true, 0, {"1056 Error;不是你的班级"}, true},
        {"the member list", Members(24), true, 0, {}, true},
        {"the server lost", "{\"apiCode\":88888,\"errorCode\":0}$_", false, 0, {lost}, true},
        {"... while a request is out: the cover stays", "{\"apiCode\":88888,\"errorCode\":0}$_", true, 0, {lost},
         false},
        {"no answer", "{\"apiCode\":99999,\"errorCode\":0}", true, 0, {noAnswer}, false},
        {"a class list again", ThreeClasses(), false, 0, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TearDown();
        SetUp();
        Ready();
        if (c.ClassOut) {
            Click(QStringLiteral("TeacherMenu0"));
            ASSERT_TRUE(Covered());
        }
        Sent.clear();
        Messages->Shown.clear();
        Receive(c.Message);
        EXPECT_EQ(Sent.size(), c.Requests);
        EXPECT_EQ(Messages->Shown, c.Shown);
        EXPECT_EQ(!Covered(), c.LockOpen);
    }
}

TEST_F(TeacherFrame, ALostServerIsToldOnceAndMakesTheModuleClosable)
{
    Click(QStringLiteral("HomeworkTitle")); // the lock is closed: ignored
    Receive("{\"apiCode\":99999,\"errorCode\":0}");
    Receive("{\"apiCode\":88888,\"errorCode\":0}$_");
    Receive("{\"apiCode\":88888,\"errorCode\":0}$_");
    EXPECT_EQ(Messages->Shown, QStringList{"服务器长时间没有响应\r\n请点击模块重试或重新登录。"});
    EXPECT_TRUE(Covered()) << "the class list was out";
    EXPECT_FALSE(Find(QStringLiteral("WaitAni"))->isVisible());
    ASSERT_TRUE(WaitUntil([this] { return Module->GetCanClose(); }, 3000));
    EXPECT_FALSE(Shown(QStringLiteral("HomeworkPanel")));
}

TEST_F(TeacherFrame, LeavingReleasesEverythingAndAnswersTheHost)
{
    struct TCase
    {
        const char* Why;
        const char* Command;
        bool ClassList; // the class list came first
        const char* Answer;
    };
    const TCase cases[] = {
        {"to menu item 4", R"({"apiCode":10009,"DstMod":4})", true, R"({"apiCode":10009,"DstMod":4})"},
        {"without DstMod", R"({"apiCode":10009})", true, R"({"apiCode":10009,"DstMod":0})"},
        {"DstMod as text", R"({"apiCode":10009,"DstMod":"2"})", true, R"({"apiCode":10009,"DstMod":2})"},
        {"before the class list", R"({"apiCode":10009,"DstMod":1})", false, R"({"apiCode":10009,"DstMod":1})"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TearDown();
        SetUp();
        if (c.ClassList) {
            Ready();
            Click(QStringLiteral("TeacherMenu1"));
            Receive(Members(24));
        }
        Jobs.clear();
        Receive(QString::fromUtf8(c.Command));
        EXPECT_TRUE(Jobs.isEmpty()) << "answered after a pause";
        ASSERT_TRUE(WaitUntil([this] { return !Jobs.isEmpty(); }, 2000));
        EXPECT_EQ(Jobs, QStringList{QString::fromUtf8(c.Answer)});
        // Nothing of the frame's lists remains, and a late reply builds nothing.
        EXPECT_EQ(Find(QStringLiteral("HomeworkPanel")), nullptr);
        EXPECT_EQ(Find(QStringLiteral("ManageGroupPanel")), nullptr);
        EXPECT_EQ(Find(QStringLiteral("TeacherMenu0")), nullptr);
        EXPECT_TRUE(Cache().isEmpty());
        Receive(ThreeClasses());
        Receive(Members(24));
        Receive("{\"apiCode\":88888,\"errorCode\":0}$_");
        EXPECT_EQ(Find(QStringLiteral("TeacherMenu0")), nullptr);
        EXPECT_TRUE(Messages->Shown.isEmpty());
        Click(QStringLiteral("NoticeContent"));
        EXPECT_EQ(Find(QStringLiteral("AnnouncePanel")), nullptr);
        Pump(150);
        EXPECT_EQ(Jobs.size(), 1);
    }
    // The frame's end clears the sound engine's end notification and stops playback.
    Sound->Calls.clear();
    Module->DeleteFrame();
    EXPECT_EQ(Sound->Calls, (QStringList{"SetSndStopProc none", "StopSound"}));
}
