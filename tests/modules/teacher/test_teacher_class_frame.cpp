// The class page, its dialogs, the study group page, the join requests and the
// representative page in the real ModDocent.so as the host drives it, every service a
// fake, offscreen: paging and choices, the settings dialog's refusal and the removal from
// a group, all pages of a student's scores fetched before any is shown, the empty curve,
// the class information, choices kept across pages, the approval run that meets an
// error, the representatives' whole set, and the group name check.

#include "AppPath.h"
#include "ClassRegistry.h"
#include "Clock.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "TeacherFrameKit.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QChartView>
#include <QCheckBox>
#include <QValueAxis>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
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

// SetUp opens the module under this id, and the requests compared whole below must carry it back
// as uid, and in the 19 messages for saving as teacherId too.
constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// One entry of the class list. The description holds its line break as four plain characters, a
// backslash with r and a backslash with n, as the module receives and sends it; the information
// page has to turn that into a real line break and back. Type 2 makes the entry a study group, the
// default 1 a class.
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

// Builds a member reply whose values follow from the index: index 0 is id 30005 with account
// student5, index 2 is 30007 with student7. The tests rely on this to name the ids they expect.
// Index 1 is the one representative, so a reply of a single member has none. A ClassId of 0 leaves
// the classesId key out.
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

// Each test gets a fresh module, host widget and set of fakes, while the loaded library is shared
// by the suite. A test puts replies in through Receive, acts through Click or Tick, and reads the
// outcome from the widgets under Host, the texts in Sent and the calls the fakes recorded.
class TeacherClassFrame : public ::testing::Test
{
protected:
    // The macro is needed because a fatal failure inside a helper returns from that helper alone;
    // without it the suite would go on without its library.
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
    }

    // The order matters: the program folder is in place before the module opens, and the module
    // must exist before it is wired.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::UseFolder(Folder));
        // Open fills Module, which the next line dereferences. If it fails fatally, the macro
        // leaves SetUp before that happens.
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::WireAsHost(*Module, {Host, Jobs, Sent, Sound, Hint, Messages, Login, User});
    }

    // Runs before the fixture's members are destroyed, so the host widget, the fakes and the
    // folder still exist while the module closes.
    void TearDown() override
    {
        TeacherFrameKit::CloseAndLeaveFolder(Module);
    }

    // Pages repeat control names (every list has its "ListNext"): the one on show first.
    template <class T = QWidget> T* Find(const QString& Name) const
    {
        // Falls back to the first hidden match, so a null result means that no widget of this name
        // is left at all. Tests that expect null therefore ask for more than hiding; Shown is the
        // weaker question. A widget under a hidden parent counts as hidden too.
        const QList<T*> All = Host.findChildren<T*>(Name);
        for (T* W : All)
            if (W->isVisible())
                return W;
        return All.isEmpty() ? nullptr : All.first();
    }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    // Reads the rectangle without a null check, so it must exist even while the page is uncovered.
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    // Sends a real mouse click to the middle of the widget on show, so the module's own handlers
    // run as they would for a user.
    void Click(const QString& Name)
    {
        QWidget* w = Find(Name);
        // A failure here leaves Click alone; the calling test carries on with its next line.
        ASSERT_NE(w, nullptr) << Name.toStdString();
        // A class entry is clicked on its title.
        if (Name.startsWith(QLatin1String("TeacherMenu")))
            w = w->findChild<QWidget*>(QStringLiteral("ItemTitle"));
        // The menu is taller than the screen: the teacher scrolls to an entry first.
        auto* menu = Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox"));
        // Widgets outside the menu are left where they are; scrolling applies to the menu's own
        // descendants.
        if (menu && menu->isAncestorOf(w))
            menu->ensureWidgetVisible(w);
        // The centre is taken from the final target, which for a class entry is its title and not
        // the whole entry.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // False both for a hidden widget and for a missing one.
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
    // A property that was never set also reads as an empty map, so emptiness alone does not tell
    // the two apart.
    QVariantMap Cache() const { return Find(QStringLiteral("TTeacherMod"))->property("CachedMembers").toMap(); }
    // Started and the demo teacher's classes in: the homework page is open.
    void Ready()
    {
        // Two replies are needed: the class list opens the homework page, and that page waits for
        // its own list before the cover lifts.
        Receive(ThreeClasses());
        // The homework page the first class list opens asks its list: one homework.
        Receive(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 1},
                      {"items", QJsonArray{QJsonObject{{"assignmentId", 701}, {"created", "2024-09-01 08:00:00"}}}}}));
        ASSERT_FALSE(Covered());
        // With the startup traffic dropped, the counts of sent messages in the tests begin at
        // zero. The messages shown are not cleared, so a test that compares their whole list also
        // proves that startup showed none.
        Sent.clear();
        Jobs.clear();
    }

    // Static because SetUpTestSuite runs before any fixture object exists.
    static QLibrary* Library;
    // Declared first and so destroyed last: the folder outlives the host widget and the module
    // below it.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QWidget Host;
    // Keep this below Host. Members are destroyed in reverse order, so the module goes while the
    // widget it was opened in still exists.
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeHint> Hint = std::make_shared<TFakeHint>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    QStringList Sent, Jobs;
};
QLibrary* TeacherClassFrame::Library = nullptr;

// Builds an accepted reply: errorCode is set to 0 over whatever Keys holds, so refusals are
// written out with Json instead. Keys is a copy, and the caller's object stays as it was. In these
// tests a reply's code is the request's plus one, as 1056 answers 1055.
QString Reply(int Code, QJsonObject Keys = {})
{
    Keys.insert("apiCode", Code);
    Keys.insert("errorCode", 0);
    return Json(Keys);
}

// The index shows in the unit and the lesson, so a row can be traced to its place in the whole
// fetch. The score stays within 80 to 89: index 37 gives 87.
QJsonObject Score(int I)
{
    return {{"bookName", "Vocendo 英语"}, {"unitName", QStringLiteral("Unit %1").arg(I)},
            {"lessonName", QStringLiteral("Lesson %1").arg(I)}, {"score", 80 + I % 10}, {"lastTime", "2026-05-01 10:00:00"}};
}

// One page of scores. From 30 with Count 30 gives Unit 30 to Unit 59; a Count of 0 gives the empty
// page that ends a fetch.
QString Scores(int From, int Count)
{
    QJsonArray items;
    for (int i = From; i < From + Count; ++i)
        items.append(Score(i));
    return Reply(1062, {{"items", items}});
}

// Builds the join requests. This reply keeps its list under "item", not "items", and spells its
// keys in lower case, unlike the member reply.
QString Requests(int Count)
{
    // Three groups take turns.
    QJsonArray items;
    // The remainder decides the group: requests 0, 3 and 18 belong to class id 3000, request 1 to
    // 3001. Student ids are 40000 plus the index, so request 18 is student 40018.
    for (int i = 0; i < Count; ++i)
        items.append(QJsonObject{{"recognizecode", QStringLiteral("student%1").arg(40 + i)},
                                 {"truename", QStringLiteral("申请者%1").arg(i)},
                                 {"classname", QStringLiteral("小组%1").arg(i % 3)},
                                 {"classesid", 3000 + i % 3},
                                 {"studentid", 40000 + i}});
    return Reply(1118, {{"item", items}});
}

// Sets the box directly instead of clicking it. Qt then emits toggled but not clicked, and nothing
// at all if the state is already the wanted one, so the module has to follow the state and not the
// click.
void Tick(QWidget* Row, bool On = true)
{
    ASSERT_NE(Row, nullptr);
    Row->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(On);
}

} // namespace

// 45 members at 20 a page make three pages: 1 to 20, 21 to 40 and 41 to 45. Row names start again
// at MemberList0 on each page, while the label in the row carries the running number.
TEST_F(TeacherClassFrame, MembersPageByTwentyAndTheChoiceSetsTheButtons)
{
    Ready();
    Click(QStringLiteral("TeacherMenu1"));
    Receive(Members(45, 2002));
    ASSERT_FALSE(Covered());
    auto label = [this](const char* Row) {
        // Looks the row up at each call, because after a page change the same name stands for
        // another member.
        return Find(QLatin1String(Row))->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    };
    EXPECT_EQ(Find<QLabel>(QStringLiteral("MemberListPage"))->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(Shown(QStringLiteral("MemberListPre")));
    Click(QStringLiteral("MemberList0"));
    // A second click adds a row to the choice and does not replace the first.
    Click(QStringLiteral("MemberList1"));
    EXPECT_FALSE(Find(QStringLiteral("MemberDetails"))->isEnabled()) << "two rows: no details";
    EXPECT_TRUE(Find(QStringLiteral("ResetPassword"))->isEnabled());
    // Two students of a class: only the message.
    Click(QStringLiteral("ResetPassword"));
    EXPECT_EQ(Messages->Shown, QStringList{"不能同时给多个学生重设密码。"});
    // Null is asked for, not just hidden: with two students of a class the dialog must not be
    // built at all.
    EXPECT_EQ(Find(QStringLiteral("EditGroupMemberFrame")), nullptr);
    EXPECT_FALSE(Covered());
    // Pages keep the numbers and forget the choice.
    Click(QStringLiteral("MemberListNext"));
    Click(QStringLiteral("MemberListNext"));
    EXPECT_EQ(label("MemberList0"), QStringLiteral("41"));
    // The last page holds 41 to 45 in rows 0 to 4. Rows left over from a full page have to be
    // gone, or this name would still be found.
    EXPECT_EQ(Find(QStringLiteral("MemberList5")), nullptr);
    EXPECT_FALSE(Shown(QStringLiteral("MemberListNext")));
    EXPECT_FALSE(Find(QStringLiteral("ResetPassword"))->isEnabled());
    Click(QStringLiteral("MemberListPre"));
    EXPECT_EQ(label("MemberList0"), QStringLiteral("21"));
    EXPECT_EQ(label("MemberList19"), QStringLiteral("40"));
    Click(QStringLiteral("MemberListPre"));
    EXPECT_FALSE(Shown(QStringLiteral("MemberListPre")));
    // Paging forth and back works from the one reply; a request for each page would raise this
    // count.
    EXPECT_EQ(Sent.size(), 1) << "the members were asked once";
}

// Follows the settings dialog for a study group with one student chosen and then with two, and
// through the removal to the reloaded list.
TEST_F(TeacherClassFrame, AGroupsSettingsRemoveItsChosenStudents)
{
    Ready();
    Click(QStringLiteral("TeacherMenu2")); // 英语角
    Receive(Members(3, 2003));
    Click(QStringLiteral("MemberList0"));
    Click(QStringLiteral("ResetPassword"));
    // One student of a group: choose one; nothing ticked, nothing to confirm.
    ASSERT_TRUE(Shown(QStringLiteral("EditGroupMemberFrame")));
    EXPECT_TRUE(Shown(QStringLiteral("ResetPasswordRadio")));
    EXPECT_TRUE(Shown(QStringLiteral("RemoveGroupRadio")));
    EXPECT_FALSE(Find(QStringLiteral("ConfirmButton"))->isEnabled());
    // Saving a picture does not create missing folders, so the folder is made first. The result of
    // the save is not checked; the picture is there to be looked at.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    Host.grab().save(QStringLiteral(SHOTS_DIR "/teacher-class-group-settings.png"));
    Click(QStringLiteral("CancelButton"));
    // The dialog may take a moment to go after the click, so the test gives it up to 2000 ms and
    // looks at the cover only then.
    ASSERT_TRUE(WaitUntil([this] { return !Find(QStringLiteral("EditGroupMemberFrame")); }, 2000));
    EXPECT_FALSE(Covered());

    // Cancelling kept row 0 chosen, so this click makes two. The removal below shows it: its ids
    // are 30005 for row 0 and 30007 for row 2.
    Click(QStringLiteral("MemberList2"));
    Click(QStringLiteral("ResetPassword"));
    // A password is reset for one student at a time, so with two chosen the dialog offers the
    // removal alone, as a check box.
    EXPECT_FALSE(Shown(QStringLiteral("ResetPasswordRadio")));
    EXPECT_FALSE(Shown(QStringLiteral("ResetPasswordCheck")));
    ASSERT_TRUE(Shown(QStringLiteral("RemoveGroupCheck")));
    Find<QCheckBox>(QStringLiteral("RemoveGroupCheck"))->setChecked(true);
    Click(QStringLiteral("ConfirmButton"));
    ASSERT_EQ(SentCodes(1015).size(), 1);
    // Comparing the whole object also catches a key too many. The order of the keys does not
    // matter, but that of the students in the array does.
    EXPECT_EQ(SentCodes(1015).first(),
              (QJsonObject{{"apiCode", 1015}, {"uid", TeacherUid}, {"methodName", "delete"}, {"classesId", 2003},
                           {"students", QJsonArray{QJsonObject{{"id", 30005}}, QJsonObject{{"id", 30007}}}}}));
    EXPECT_FALSE(Covered());
    // Removed: the members again under the cover, and their page anew.
    Receive(Reply(1016));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("所选学生已经移除。"));
    EXPECT_TRUE(Covered());
    // The first request came from opening the group, the second from the accepted removal.
    ASSERT_EQ(SentCodes(1055).size(), 2);
    // The new reply has one member where there were three, so the page text and the rows must both
    // be rebuilt from it.
    Receive(Members(1, 2003));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(Find<QLabel>(QStringLiteral("MemberListPage"))->text(), QStringLiteral("1/1"));
    EXPECT_EQ(Find(QStringLiteral("MemberList1")), nullptr);
}

// Drives the details dialog through a search of several pages, an empty one, a refused one, the
// curve, and back to the list. The chosen row 1 is student 30006, the id that the requests must
// carry.
TEST_F(TeacherClassFrame, AStudentsScoresComeWholeAndTheCurveMovesToTheDialog)
{
    Ready();
    Click(QStringLiteral("TeacherMenu1"));
    Receive(Members(3, 2002));
    Click(QStringLiteral("MemberList1"));
    Click(QStringLiteral("MemberDetails"));
    ASSERT_TRUE(Shown(QStringLiteral("MemberDetailsPanel")));
    EXPECT_TRUE(Covered());
    EXPECT_FALSE(Find(QStringLiteral("WaitAni"))->isVisible()) << "the cover without its spinner";
    auto* students = Find<QComboBox>(QStringLiteral("StudentsCombo"));
    EXPECT_EQ(students->count(), 3);
    EXPECT_EQ(students->currentIndex(), 1) << "the row chosen";
    QWidget* dialog = Find(QStringLiteral("MemberDetailsPanel"));
    // Searches for the button inside the dialog, because the curve tab of the page has a
    // SearchButton too.
    auto search = [&] {
        auto* b = dialog->findChild<QPushButton*>(QStringLiteral("SearchButton"));
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // Without a type the words are asked; 30 a page until a short one: 30 x 2 fetch 3 pages.
    search();
    ASSERT_EQ(SentCodes(1061).size(), 1);
    EXPECT_EQ(SentCodes(1061).last().value("studentId").toInteger(), 30006);
    EXPECT_EQ(SentCodes(1061).last().value("pointCaseType").toInt(), 3);
    // Off while pages are still coming, so a second search cannot start in the middle of the
    // first. The last page or a refusal turns it on again.
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("SearchButton"))->isEnabled());
    // A full page cannot tell whether more follows, so page 2 is asked. The second full page leads
    // to page 3 in the same way, and the empty page 3 ends the fetch with 60 rows.
    Receive(Scores(0, 30));
    ASSERT_EQ(SentCodes(1061).size(), 2);
    EXPECT_EQ(SentCodes(1061).last().value("pageNum").toInt(), 2);
    EXPECT_EQ(Find(QStringLiteral("StudentDetails0")), nullptr) << "nothing shown before the last page";
    Receive(Scores(30, 30));
    ASSERT_EQ(SentCodes(1061).size(), 3);
    Receive(Scores(0, 0));
    EXPECT_EQ(SentCodes(1061).size(), 3);
    // The result is not split into pages: all 60 rows stand in one list, from StudentDetails0 to
    // StudentDetails59.
    ASSERT_NE(Find(QStringLiteral("StudentDetails59")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("StudentDetails0"))->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Unit 0")) << "words show their unit";
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("SearchButton"))->isEnabled());
    // A book name cut short shows in the hint bubble.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QLabel* book = Find(QStringLiteral("StudentDetails0"))->findChild<QLabel*>(QStringLiteral("Label1"));
    // The events are sent by hand because no real pointer moves here. sendEvent handles them at
    // once and does not take ownership, so they may live on the stack.
    QCoreApplication::sendEvent(book, &enter);
    QCoreApplication::sendEvent(book, &leave);
    EXPECT_EQ(Hint->Calls, (QStringList{"show Vocendo 英语", "hide"}));

    // Readings, none in the period.
    Find<QComboBox>(QStringLiteral("StudyTypeCombo"))->setCurrentIndex(1);
    search();
    EXPECT_EQ(SentCodes(1061).last().value("pointCaseType").toInt(), 5);
    // The last search ended at page 3; a new one has to count from 1 again.
    EXPECT_EQ(SentCodes(1061).last().value("pageNum").toInt(), 1);
    // The rows are dropped when the search starts, before any reply, so old results cannot pass
    // for the new ones.
    EXPECT_EQ(Find(QStringLiteral("StudentDetails0")), nullptr) << "the old rows go";
    Receive(Scores(0, 0));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("没有查询到记录。"));
    // A refused page: its text, and the button again.
    search();
    // A refusal shows the reply's code, the word Error and the server's text joined by a
    // semicolon, and it also has to end the fetch.
    Receive(Json({{"apiCode", 1062}, {"errorCode", 403}, {"errorText", "无权查看"}}));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("1062 Error;无权查看"));
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("SearchButton"))->isEnabled());

    // The curve in the list's place; an empty one shows its range without a point.
    Find<QRadioButton>(QStringLiteral("SearchCurve"))->setChecked(true);
    // The curve is asked without a study type, so that choice is switched off while the curve is
    // selected.
    EXPECT_FALSE(Find(QStringLiteral("StudyTypeCombo"))->isEnabled());
    search();
    EXPECT_EQ(SentCodes(1059).last().value("queryTarget").toString(), QStringLiteral("student"));
    EXPECT_EQ(SentCodes(1059).last().value("studentId").toInteger(), 30006);
    Receive(Reply(1060, {{"items", QJsonArray{}}}));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("搜索时间段内没有查到信息"));
    QWidget* curve = Find(QStringLiteral("CurvePanel"));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->isVisible());
    // The page behind the dialog can hold a panel of this name too, so the test checks that the
    // chart sits inside the dialog.
    EXPECT_TRUE(dialog->isAncestorOf(curve));
    EXPECT_EQ(curve->property("Points").toInt(), 0);
    EXPECT_FALSE(Find(QStringLiteral("ListRectTopRect"))->isVisible());
    // The list again takes the chart away; closing gives the page back.
    Find<QRadioButton>(QStringLiteral("SearchScore"))->setChecked(true);
    search();
    EXPECT_EQ(Find(QStringLiteral("CurvePanel")), nullptr);
    // No reply was delivered for the last search, so the dialog closes with it still open, and the
    // cover must lift all the same.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return !Find(QStringLiteral("MemberDetailsPanel")); }, 2000));
    EXPECT_FALSE(Covered());
}

TEST_F(TeacherClassFrame, TheCurveTabAndTheClassInformation)
{
    Ready();
    Click(QStringLiteral("TeacherMenu1"));
    Receive(Members(3, 2002));
    Click(QStringLiteral("ScoreCurveButton"));
    ASSERT_EQ(SentCodes(1059).size(), 1);
    const QJsonObject ask = SentCodes(1059).first();
    // The tab asks at once for the 365 days up to today. The times run from the first second of
    // the first day to the last second of the last, so both end days count in full.
    EXPECT_EQ(ask.value("startTime").toString(),
              TClock::Today().addDays(-365).toString("yyyy-MM-dd") + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(ask.value("endTime").toString(), TClock::Today().toString("yyyy-MM-dd") + QStringLiteral(" 23:59:59"));
    EXPECT_FALSE(Find(QStringLiteral("SearchButton"))->isEnabled());
    Receive(Json({{"apiCode", 1060}, {"errorCode", 500}, {"errorText", "稍后再试"}}));
    EXPECT_TRUE(Find(QStringLiteral("SearchButton"))->isEnabled()) << "a refusal gives the button back";
    // The end before the start takes the start along.
    auto* start = Find<QDateEdit>(QStringLiteral("StartDate"));
    auto* end = Find<QDateEdit>(QStringLiteral("EndDate"));
    // The start stands at today minus 365, so the end goes to today minus 368. A range that runs
    // backwards is not allowed, and the start has to follow to the same day.
    end->setDate(start->date().addDays(-3));
    EXPECT_EQ(start->date(), end->date());
    Click(QStringLiteral("SearchButton"));
    Receive(Reply(1060, {{"items", QJsonArray{QJsonObject{{"myYear", 2026}, {"myMonth", 5}, {"maxScore", 90}, {"avgScore", 80}},
                                              QJsonObject{{"myYear", 2026}, {"myMonth", 4}, {"maxScore", 85}, {"avgScore", 75}}}}}));
    QWidget* curve = Find(QStringLiteral("CurvePanel"));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->isVisible());
    // Counts months, not drawn values: two months with a best and an average each give 2, not 4.
    EXPECT_EQ(curve->property("Points").toInt(), 2);
    // A right drag zooms into the dragged box, a drag back shows all; a left drag scrolls.
    auto* view = curve->findChild<QChartView*>(QStringLiteral("ChartView"));
    ASSERT_NE(view, nullptr);
    // The same axis object is read after each drag, so zooming has to change its range and not put
    // a new axis in its place. The cast gives null for another kind of axis, which the next check
    // catches.
    auto* axis = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(axis, nullptr);
    // The best is drawn last, over the average where the two are equal.
    const QList<QAbstractSeries*> drawn = view->chart()->series();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn.last()->name(), QStringLiteral("最高分"));
    // The full width is kept before the first drag, as the measure for the zoom, the reset and the
    // scroll.
    const double wide = axis->max() - axis->min();
    // A chart view is a graphics view, whose mouse events arrive at its viewport and not at the
    // view itself.
    QWidget* port = view->viewport();
    // From a third to a half of the width is a sixth of it: at 600 pixels, 200 to 300. The plot is
    // narrower than the viewport, so the test asks merely for less than half the old range.
    const QPoint from(port->width() / 3, port->height() / 3), to(port->width() / 2, port->height() / 2);
    QTest::mousePress(port, Qt::RightButton, {}, from);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::RightButton, {}, to);
    EXPECT_LT(axis->max() - axis->min(), wide / 2);
    QTest::mousePress(port, Qt::RightButton, {}, to);
    QTest::mouseMove(port, from);
    QTest::mouseRelease(port, Qt::RightButton, {}, from);
    // The range comes out of a calculation in floating point, so a tiny difference is allowed.
    EXPECT_NEAR(axis->max() - axis->min(), wide, 1e-6);
    // Read after the reset, so the scroll is measured from the full range.
    const double left = axis->min();
    QTest::mousePress(port, Qt::LeftButton, {}, to);
    QTest::mouseMove(port, from);
    QTest::mouseRelease(port, Qt::LeftButton, {}, from);
    EXPECT_GT(axis->min(), left) << "dragged to the left: later dates come in";
    // Scrolling moves both ends by the same amount; a changed width would mean that it also
    // zoomed.
    EXPECT_NEAR(axis->max() - axis->min(), wide, 1e-6);

    // Another tab hides it.
    Click(QStringLiteral("InfosButton"));
    EXPECT_EQ(Find(QStringLiteral("CurvePanel")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("InfosBackground"))->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("修改班级名称"));
    // The four characters in the list's description appear here as one real line break. The save
    // below makes the same trip the other way.
    EXPECT_EQ(Find<QPlainTextEdit>(QStringLiteral("ClassSummary"))->toPlainText(), QStringLiteral("第一行\n第二行"));
    // Only the description changes: the whole set goes, the name unchanged.
    Find<QPlainTextEdit>(QStringLiteral("ClassSummary"))->setPlainText(QStringLiteral("甲\n乙"));
    Click(QStringLiteral("ConfirmChangeInfos"));
    ASSERT_EQ(SentCodes(19).size(), 1);
    // The level 8 and the school 1001 come from the list entry. The entry has no school year,
    // class order or area, and these go out as 0.
    EXPECT_EQ(SentCodes(19).first(),
              (QJsonObject{{"apiCode", 19}, {"uid", TeacherUid}, {"classesId", 2002}, {"className", "八年级(3)班"},
                           {"classType", 1}, {"description", "甲\\r\\n乙"}, {"source", 0}, {"status", 1},
                           {"teacherId", TeacherUid}, {"classLevel", 8}, {"schoolYear", 0}, {"classOrder", 0},
                           {"schoolId", 1001}, {"areaId", 0}}));
    // Off once the change is sent, so the same save cannot go out twice.
    EXPECT_FALSE(Find(QStringLiteral("ConfirmChangeInfos"))->isEnabled());
    Receive(Reply(20));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("修改成功"));
    // After a successful save the class list is asked again, so the pages get the new values from
    // the server.
    EXPECT_EQ(SentCodes(2019).size(), 1);
    // The name emptied: nothing to save.
    Find<QLineEdit>(QStringLiteral("ChangeClassName"))->setText(QStringLiteral("  "));
    // A name of spaces alone counts as empty.
    EXPECT_FALSE(Find(QStringLiteral("ConfirmChangeInfos"))->isEnabled());
}

TEST_F(TeacherClassFrame, JoinRequestsKeepTheirTicksAcrossPagesAndAnErrorEndsTheApproval)
{
    Ready();
    Click(QStringLiteral("Manage"));
    ASSERT_TRUE(Shown(QStringLiteral("StudyGroupPanel")));
    Click(QStringLiteral("ApplyForMemberButton"));
    ASSERT_EQ(SentCodes(1117).size(), 1);
    EXPECT_TRUE(Covered());
    // 19 requests fill one page of 18 and leave one over, so request 18 stands as ApplyStudent0 on
    // page 2.
    Receive(Requests(19));
    EXPECT_FALSE(Covered());
    QWidget* page = Find(QStringLiteral("StudyGroupPanel"));
    // Looks inside this page, because other pages have a ListPage of their own.
    auto label = [page] { return page->findChild<QLabel*>(QStringLiteral("ListPage"))->text(); };
    EXPECT_EQ(label(), QStringLiteral("1/2"));
    EXPECT_FALSE(Find(QStringLiteral("ConfirmApply"))->isEnabled());
    Tick(Find(QStringLiteral("ApplyStudent0")));  // 小组0
    Tick(Find(QStringLiteral("ApplyStudent1")));  // 小组1
    EXPECT_TRUE(Find(QStringLiteral("ConfirmApply"))->isEnabled());
    Click(QStringLiteral("ListNext"));
    EXPECT_EQ(label(), QStringLiteral("2/2"));
    EXPECT_TRUE(Find(QStringLiteral("ConfirmApply"))->isEnabled()) << "choices on the other page";
    Click(QStringLiteral("ListPre"));
    // The tick is given back after the rows changed twice, so it has to be remembered apart from
    // the check boxes.
    EXPECT_TRUE(Find(QStringLiteral("ApplyStudent0"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    // Unticking must take the request out of the memory. If it stayed, a second approval for group
    // 3001 would follow the first.
    Tick(Find(QStringLiteral("ApplyStudent1")), false);
    Tick(Find(QStringLiteral("ApplyStudent3")));  // 小组0
    Click(QStringLiteral("ListNext"));
    // This row has the same name as the first row of page 1 but is another student, so ticks have
    // to be kept by request and not by row.
    Tick(Find(QStringLiteral("ApplyStudent0")));  // request 18: 小组0
    Click(QStringLiteral("ConfirmApply"));
    // One group a request, in order of first appearance.
    ASSERT_EQ(SentCodes(1015).size(), 1);
    // Requests 0, 3 and 18 are left, all in group 3000, so one message carries all three, across
    // both pages.
    EXPECT_EQ(SentCodes(1015).first(),
              (QJsonObject{{"apiCode", 1015}, {"uid", TeacherUid}, {"methodName", "check"}, {"classesId", 3000},
                           {"students", QJsonArray{QJsonObject{{"id", 40000}}, QJsonObject{{"id", 40003}},
                                                   QJsonObject{{"id", 40018}}}}}));
    EXPECT_TRUE(Covered());
    Receive(Reply(1016));
    EXPECT_EQ(SentCodes(1015).size(), 1) << "one group chosen: done";
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("申请已经通过"));
    ASSERT_EQ(SentCodes(1117).size(), 2) << "the requests again";
    Receive(Requests(5));
    EXPECT_EQ(label(), QStringLiteral("1/1"));
    // Request 0 is the same student and group as before, so a memory that was kept would tick it
    // again.
    EXPECT_FALSE(Find(QStringLiteral("ApplyStudent0"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked())
        << "the memory was emptied";

    // Three groups: the second refuses; the run ends there, the requests stay.
    for (const char* row : {"ApplyStudent0", "ApplyStudent1", "ApplyStudent2"})
        Tick(Find(QLatin1String(row)));
    // Rows 0, 1 and 2 lie in groups 3000, 3001 and 3002, so this run needs three messages. They go
    // one at a time, the next after the reply to the last.
    Click(QStringLiteral("ConfirmApply"));
    ASSERT_EQ(SentCodes(1015).size(), 2);
    Receive(Reply(1016));
    ASSERT_EQ(SentCodes(1015).size(), 3);
    EXPECT_EQ(SentCodes(1015).last().value("classesId").toInteger(), 3001);
    // The refusal comes for 3001, so 3002 is not asked; the approval of 3000 before it stands.
    Receive(Json({{"apiCode", 1016}, {"errorCode", 1501}, {"errorText", "学生没有申请加入该小组"}}));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("1016 Error;学生没有申请加入该小组"));
    EXPECT_FALSE(Covered());
    Receive(Reply(1016)); // a late reply starts nothing
    EXPECT_EQ(SentCodes(1015).size(), 3);
    // After a refusal the list is not asked again: the two requests are the first opening and the
    // finished run above.
    EXPECT_EQ(SentCodes(1117).size(), 2);
}

// The message names those who are to be representatives afterwards, not the changes. Whoever is
// left out of it loses the post.
TEST_F(TeacherClassFrame, RepresentativesAreSentAsTheWholeSet)
{
    Ready();
    Click(QStringLiteral("Assistant"));
    ASSERT_TRUE(Shown(QStringLiteral("ClassDeputyPanel")));
    QWidget* page = Find(QStringLiteral("ClassDeputyPanel"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("ListPage"))->text(), QStringLiteral("0/0"));
    // No class chosen yet: refused.
    page->findChild<QPushButton*>(QStringLiteral("ConfirmDeputy"))->setEnabled(true);
    // The button was enabled by hand just above, because a disabled one ignores the click and the
    // refusal in its handler would not be reached.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("ConfirmDeputy")), Qt::LeftButton);
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("没有选择班级，\r\n请选择班级后再指派。"));
    EXPECT_TRUE(SentCodes(1015).isEmpty());

    // 八年级(3)班: 30 members, the second a representative (Members marks index 1).
    QTest::mouseClick(Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")), Qt::LeftButton);
    // The list items are looked up after the click on the edit has opened the list. Item 1 is the
    // second class, 2002.
    QWidget* item = Find(QStringLiteral("ComboItems1"))->findChild<QWidget*>(QStringLiteral("Rectangle1"));
    QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    ASSERT_EQ(SentCodes(1055).size(), 1);
    EXPECT_EQ(SentCodes(1055).first().value("classesId").toInteger(), 2002);
    Receive(Members(30, 2002));
    // 30 members at 24 a page: 24 on the first page and 6 on the second.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("ListPage"))->text(), QStringLiteral("1/2"));
    QWidget* first = Find(QStringLiteral("AskDeputy0"));
    // Index 1 of the reply, student6, stands in the first row, so the present representative is
    // moved ahead of the others.
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("Account"))->text(), QStringLiteral("student6"));
    EXPECT_TRUE(first->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("ConfirmDeputy"))->isEnabled());
    // A tick on page 2 survives the way back; the representative is unticked.
    Click(QStringLiteral("ListNext"));
    // The second page ends at AskDeputy5, the thirtieth member.
    EXPECT_EQ(Find(QStringLiteral("AskDeputy6")), nullptr);
    // Row 5 of page 2 is place 24 + 5 = 29 in the list, the member with id 30034.
    Tick(Find(QStringLiteral("AskDeputy5")));
    Click(QStringLiteral("ListPre"));
    Tick(Find(QStringLiteral("AskDeputy0")), false);
    Click(QStringLiteral("ListNext"));
    EXPECT_TRUE(Find(QStringLiteral("AskDeputy5"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    Click(QStringLiteral("ConfirmDeputy"));
    ASSERT_EQ(SentCodes(1015).size(), 1);
    // 30006 was unticked and is missing here, which is how the post is taken away; 30034 is the
    // one left.
    EXPECT_EQ(SentCodes(1015).first(),
              (QJsonObject{{"apiCode", 1015}, {"uid", TeacherUid}, {"methodName", "delegate"}, {"classesId", 2002},
                           {"students", QJsonArray{QJsonObject{{"id", 30034}}}}}));
    Receive(Reply(1016));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("所选学生已经成为课代表"));
    // The rows go before the new members arrive, so the old ticks cannot be sent again in between.
    EXPECT_EQ(Find(QStringLiteral("AskDeputy0")), nullptr);
    ASSERT_EQ(SentCodes(1055).size(), 2) << "the members again";
}

// Creates a group, then changes and dissolves one, with the name check in between. That check
// looks at the names of classes as well as groups.
TEST_F(TeacherClassFrame, GroupNamesAreCheckedAndAGroupWithoutStudentsIsSavedEmpty)
{
    Ready();
    Click(QStringLiteral("Manage"));
    auto* name = Find<QLineEdit>(QStringLiteral("NewGroupName"));
    EXPECT_FALSE(Find(QStringLiteral("ConfirmCreate"))->isEnabled());
    name->setText(QStringLiteral(" 八年级(2)班 "));
    Click(QStringLiteral("ConfirmCreate"));
    // The spaces at both ends are cut off before the comparison, and then the name equals that of
    // class 2001.
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("已经有相同名字的小组，请换一个名字。"));
    EXPECT_TRUE(Sent.isEmpty());

    // The classes' members first, one after the other, then the panel.
    name->setText(QStringLiteral("Readers \"A\""));
    Click(QStringLiteral("ConfirmCreate"));
    // One request is open at a time: the reply for 2001 brings the request for 2002, and that one
    // the request for 2003. The panel has to wait for the last, or it would open with part of the
    // students.
    ASSERT_EQ(SentCodes(1055).size(), 1);
    EXPECT_EQ(SentCodes(1055).last().value("classesId").toInteger(), 2001);
    EXPECT_TRUE(Covered());
    Receive(Members(2, 2001));
    ASSERT_EQ(SentCodes(1055).size(), 2);
    EXPECT_EQ(SentCodes(1055).last().value("classesId").toInteger(), 2002);
    Receive(Members(3, 2002));
    ASSERT_EQ(SentCodes(1055).size(), 3);
    Receive(Members(1, 2003));
    ASSERT_TRUE(Shown(QStringLiteral("SelectMember")));
    EXPECT_NE(Find(QStringLiteral("classlist0")), nullptr);
    EXPECT_NE(Find(QStringLiteral("classlist1")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("classlist2")), nullptr) << "no heading for the group";
    // The rows are numbered on across the classes: two from 2001 and three from 2002, so the last
    // of these five is studentlist4.
    EXPECT_NE(Find(QStringLiteral("studentlist4")), nullptr);
    // A search that finds nothing, then all rows again with their ticks.
    Tick(Find(QStringLiteral("studentlist0")));
    Find<QLineEdit>(QStringLiteral("FastSearch"))->setText(QStringLiteral("无此人"));
    QTest::keyClick(Find(QStringLiteral("FastSearch")), Qt::Key_Return);
    EXPECT_EQ(Find(QStringLiteral("searchedstudent0")), nullptr);
    // The rows are hidden, not removed, so clearing the search can bring them back with their
    // ticks.
    EXPECT_FALSE(Find(QStringLiteral("studentlist0"))->isVisible());
    Find<QLineEdit>(QStringLiteral("FastSearch"))->clear();
    QTest::keyClick(Find(QStringLiteral("FastSearch")), Qt::Key_Return);
    EXPECT_TRUE(Find(QStringLiteral("studentlist0"))->isVisible());
    EXPECT_TRUE(Find(QStringLiteral("studentlist0"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    Tick(Find(QStringLiteral("studentlist0")), false);
    // With the last tick gone nothing is chosen, and the field for the choice goes with it.
    EXPECT_FALSE(Find(QStringLiteral("SelectedMemo"))->isVisible());
    // None chosen: the panel closes and the group is saved empty.
    Click(QStringLiteral("ConfirmSelect"));
    EXPECT_TRUE(SentCodes(1751).isEmpty());
    ASSERT_EQ(SentCodes(19).size(), 1);
    // Class id 0 marks a group that does not exist yet. The double quotes typed into the name go
    // out as single ones.
    EXPECT_EQ(SentCodes(19).first(),
              (QJsonObject{{"apiCode", 19}, {"uid", TeacherUid}, {"teacherId", TeacherUid}, {"classesId", 0},
                           {"classType", 2}, {"className", "Readers 'A'"}, {"description", ""}, {"source", 0},
                           {"status", 1}}));
    EXPECT_FALSE(Covered());
    // This id is 2 to the power of 32 plus 1. Read into 32 bits it would become 1, so ids must be
    // kept in 64.
    Receive(Reply(20, {{"classesId", 4294967297LL}}));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("创建学习小组成功"));
    EXPECT_TRUE(Cache().isEmpty()) << "every page reloads its members";
    EXPECT_EQ(SentCodes(2019).size(), 1);

    // A change that keeps the group's name passes the check.
    Receive(ThreeClasses());
    Click(QStringLiteral("StudyGroupInfoButton"));
    auto* combo = Find<QComboBox>(QStringLiteral("ChangeGroupCombo"));
    // The two classes are left out: a group is the one kind of entry that can be chosen here.
    ASSERT_EQ(combo->count(), 1);
    // Nothing is chosen in advance, so setting index 0 is a real change and makes the combo box
    // emit its signal.
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setCurrentIndex(0);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("ChangeGroupName"))->text(), QStringLiteral("英语角"));
    Find<QPlainTextEdit>(QStringLiteral("ChangeGroupSummary"))->setPlainText(QStringLiteral("新的简介"));
    Click(QStringLiteral("ConfirmChange"));
    // The name field still holds the group's present name, so the check has to leave out the group
    // being changed, or no description could be saved alone.
    ASSERT_EQ(SentCodes(19).size(), 2);
    EXPECT_EQ(SentCodes(19).last().value("classesId").toInteger(), 2003);
    EXPECT_EQ(SentCodes(19).last().value("description").toString(), QStringLiteral("新的简介"));
    // Another class's name is refused.
    Find<QLineEdit>(QStringLiteral("ChangeGroupName"))->setText(QStringLiteral("八年级(3)班"));
    Click(QStringLiteral("ConfirmChange"));
    EXPECT_EQ(Messages->Shown.last(), QStringLiteral("已经有相同名字的小组，请换一个名字。"));
    // The refused name sends nothing: the two are the creation and the change of description.
    EXPECT_EQ(SentCodes(19).size(), 2);

    // Dissolving: the member count, then status 0 with the reason.
    Click(QStringLiteral("DeleteStudyGroupButton"));
    Find<QComboBox>(QStringLiteral("DeleteClassCombo"))->setCurrentIndex(0);
    ASSERT_EQ(SentCodes(1055).last().value("classesId").toInteger(), 2003);
    Receive(Members(4, 2003));
    // The count comes from this reply; the members that came in before the creation held one
    // student for this group, not four.
    EXPECT_EQ(Find<QLabel>(QStringLiteral("GroupMembers"))->text(), QStringLiteral("4 人"));
    Find<QPlainTextEdit>(QStringLiteral("DeleteReason"))->setPlainText(QStringLiteral("学期结束\n再见"));
    Click(QStringLiteral("ConfirmDelete"));
    // Dissolving uses the same message 19 as saving, and the status tells them apart: 0 here, 1 in
    // the saves above. The reason travels in the description, its line break written as four
    // characters again.
    EXPECT_EQ(SentCodes(19).last().value("status").toInt(), 0);
    EXPECT_EQ(SentCodes(19).last().value("className").toString(), QStringLiteral("英语角"));
    EXPECT_EQ(SentCodes(19).last().value("description").toString(), QStringLiteral("学期结束\\r\\n再见"));
}
