// The demo teacher's class and group pages through the whole program (tests/support/
// ProgramKit.h): the real ModPorta.so and ModDocent.so against vocendo-server with the
// demo school. 八年级(3)班's members paged, its score curve and ranking, a two-line
// description saved, one student's scores and curve in the details dialog, a password
// reset, a new study group from the selection panel, the two seeded join requests
// approved, two representatives added; then what the server stored, read over the wire.
// Every tab and dialog is rendered to build/artefacts/screens/teacher-class-*.png.

#include "Clock.h"
#include "ProgramKit.h"
#include "ServerProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The class ids run one behind the constants' names: ClassThree, which is 八年级(3)班, has id 2002,
// not 2003. Corner is the study group 英语角. All of them must match the demo school's seeded ids.
constexpr qint64 Teacher1 = 20001, Teacher2 = 20002;
constexpr qint64 ClassTwo = 2001, ClassThree = 2002, Corner = 2003;

// Keys is taken by value, so the caller's object stays as it was. The two inserts come last and
// replace any apiCode or uid already among the keys.
QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

class TeacherClassGroupsRoad : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the body may use Kit without
    // checking it.
    void SetUp() override
    {
        TProgramKitOptions options;
        options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDocent")};
        Kit = std::make_unique<TProgramKit>(options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    // A missing cover also counts as not covered. The waits below therefore mostly pair this with
    // something that the awaited answer brings, such as a first row being shown.
    bool Covered() const
    {
        QWidget* cover = Kit->Find(QStringLiteral("DisableRect"));
        return cover && cover->isVisible();
    }
    bool Shown(const QString& Name) const
    {
        QWidget* w = Kit->Find(Name);
        return w && w->isVisible();
    }
    QString LabelText(const QString& Row, const QString& Label) const
    {
        QWidget* row = Kit->Find(Row);
        QLabel* l = row ? row->findChild<QLabel*>(Label) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    // A failed assertion leaves only this function, not the test that called it; the failure is
    // recorded and the test goes on to its next own assertion.
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        // An entry of the menu may lie outside the visible part of the scroll box, where a click
        // would not reach it, so it is scrolled into view first.
        if (auto* menu = Kit->Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox")); menu && menu->isAncestorOf(W))
            menu->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    void ClickName(const QString& Name) { ClickIn(Kit->Find(Name)); }
    // Index counts the menu entries from 0, so ClickClass(1) presses the title of TeacherMenu1,
    // the second entry.
    void ClickClass(int Index)
    {
        QWidget* entry = Kit->Find(QStringLiteral("TeacherMenu") + QString::number(Index));
        ASSERT_NE(entry, nullptr) << Index;
        ClickIn(entry->findChild<QLabel*>(QStringLiteral("ItemTitle")));
    }
    bool Told(const QString& Text) const { return Kit->Messages().contains(Text); }
    // A wire client logged in as a user of the demo school.
    bool WireLogIn(TWireClient& C, const QString& User, const QString& Password, int Type)
    {
        // The login is done on the first port and C then joins the second one. First lives until
        // the return, so its connection object still exists while C connects. A reply without
        // errorCode reads as -1 and counts as a failed login.
        TWireClient first;
        return first.Connect(Kit->Server().Port()) && first.Login(User, Password, Type).value("errorCode").toInt(-1) == 0
               && C.Connect(Kit->Server().Port2());
    }
    static QJsonArray Items(const QJsonObject& Reply) { return Reply.value("items").toArray(); }
    // A page size of 9999 brings the whole class in one reply, so callers need no paging. Uid
    // serves both as the sender and as the teacher whose class is listed.
    QJsonArray Members(TWireClient& C, qint64 Uid, qint64 ClassId)
    {
        return Items(C.Request(Req(1055, Uid, {{"listName", "CIncS"}, {"teacherId", Uid}, {"classesId", ClassId},
                                                {"pageNum", 1}, {"pageSize", 9999}})));
    }

    std::unique_ptr<TProgramKit> Kit;
};

} // namespace

// The steps form one test because they build on each other: the class opened in step 1 decides
// which lists step 4 asks for, the approvals of step 4 decide the member count of the group, and
// step 6 reads back what the earlier steps saved.
TEST_F(TeacherClassGroupsRoad, TheTeacherManagesItsClassGroupsRequestsAndRepresentatives)
{
    // What another teacher of 八年级(3)班 (its head teacher) finds: the year's months and
    // the ranking, to compare with the pages.
    const QDate today = TClock::Today();
    // These outlive the block below, whose end destroys the head teacher's client before teacher1
    // logs in. The roster is used to the very end, where it gives the login name of the reset
    // student.
    QJsonArray months, ranking, roster;
    {
        TWireClient head;
        ASSERT_TRUE(WireLogIn(head, "teacher2", "teach123", 2));
        // The range runs from the start of the day 365 days ago to the last second of today. The
        // date was taken once, so both ends belong to the same run even if midnight passes in
        // between.
        const QJsonObject curve = head.Request(Req(1059, Teacher2, {{"queryTarget", "classes"}, {"classesId", ClassThree},
                                                         {"startTime", today.addDays(-365).toString("yyyy-MM-dd") + " 00:00:00"},
                                                         {"endTime", today.toString("yyyy-MM-dd") + " 23:59:59"}}));
        EXPECT_EQ(curve.value("errorCode").toInt(), 0) << curve.value("errorText").toString().toStdString();
        months = Items(curve);
        ranking = Items(head.Request(Req(1065, Teacher2, {{"classesId", ClassThree}, {"userId", Teacher2}, {"listType", 1},
                                                          {"pageNum", 1}, {"pageSize", 9999}})));
        roster = Members(head, Teacher2, ClassThree);
    }
    // The range covers 366 days and so touches 12 or 13 calendar months, depending on the day of
    // the run. Only a lower bound is checked here; the exact size is compared with the curve's
    // points later.
    ASSERT_GE(months.size(), 11) << "a year of seeded months";
    ASSERT_EQ(ranking.size(), 24);
    // The ranking row is matched to the roster by id, its uid against studentId, to find the name
    // that the first row of the ranking page must show. If nobody matches, best stays empty and
    // the assertion below stops the test.
    QString best;
    for (const QJsonValue& m : roster)
        if (m.toObject().value("studentId").toInteger() == ranking.first().toObject().value("uid").toInteger())
            best = m.toObject().value("truename").toString();
    ASSERT_FALSE(best.isEmpty());

    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Teacher")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("TeacherMenu0")) && !Covered(); }, 10000));

    // 1. 八年级(3)班: 24 members on two pages.
    ClickClass(1);
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("MemberList0")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Find<QLabel>(QStringLiteral("MemberListPage"))->text(), QStringLiteral("1/2"));
    EXPECT_NE(Kit->Find(QStringLiteral("MemberList19")), nullptr);
    Kit->Screenshot(QStringLiteral("teacher-class-members"));
    // No wait follows the page buttons, so the new page must be in place by the time the click
    // returns.
    ClickName(QStringLiteral("MemberListNext"));
    EXPECT_EQ(Kit->Find<QLabel>(QStringLiteral("MemberListPage"))->text(), QStringLiteral("2/2"));
    // Row names start again at 0 on each page while Label1 counts through the class. With 20 rows
    // on page one, MemberList0 on page two is number 21 and MemberList3 is 24, so a leftover
    // MemberList4 would be a row of the old page.
    EXPECT_EQ(LabelText(QStringLiteral("MemberList0"), QStringLiteral("Label1")), QStringLiteral("21"));
    EXPECT_EQ(LabelText(QStringLiteral("MemberList3"), QStringLiteral("Label1")), QStringLiteral("24"));
    EXPECT_EQ(Kit->Find(QStringLiteral("MemberList4")), nullptr);
    EXPECT_FALSE(Shown(QStringLiteral("MemberListNext")));
    ClickName(QStringLiteral("MemberListPre"));
    EXPECT_EQ(LabelText(QStringLiteral("MemberList0"), QStringLiteral("Label1")), QStringLiteral("1"));

    // The curve: one point per month on each series.
    ClickName(QStringLiteral("ScoreCurveButton"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("CurvePanel")); }, 10000));
    EXPECT_EQ(Kit->Received(1059).last().value("queryTarget").toString(), QStringLiteral("classes"));
    EXPECT_EQ(Kit->Received(1059).last().value("classesId").toInteger(), ClassThree);
    // The page must plot as many points as the head teacher received months over the wire, so the
    // expected number is not written into the test.
    EXPECT_EQ(Kit->Find(QStringLiteral("CurvePanel"))->property("Points").toInt(), months.size());
    EXPECT_TRUE(Kit->Find<QPushButton>(QStringLiteral("SearchButton"))->isEnabled());
    Kit->Screenshot(QStringLiteral("teacher-class-curve"));

    // The ranking: the best of the class first.
    ClickName(QStringLiteral("Top10Button"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("Top10List0")); }, 10000));
    EXPECT_FALSE(Shown(QStringLiteral("CurvePanel")));
    EXPECT_EQ(LabelText(QStringLiteral("Top10List0"), QStringLiteral("StudentName")), best);
    EXPECT_EQ(LabelText(QStringLiteral("Top10List0"), QStringLiteral("No")), QStringLiteral("1"));
    // The ranking uses the same page label as the member list, and its 24 rows again make two
    // pages of 20 and 4.
    EXPECT_EQ(Kit->Find<QLabel>(QStringLiteral("MemberListPage"))->text(), QStringLiteral("1/2"));
    Kit->Screenshot(QStringLiteral("teacher-class-ranking"));

    // 2. A description of two lines.
    ClickName(QStringLiteral("InfosButton"));
    EXPECT_EQ(Kit->Find<QLineEdit>(QStringLiteral("ChangeClassName"))->text(), QStringLiteral("八年级(3)班"));
    Kit->Find<QPlainTextEdit>(QStringLiteral("ClassSummary"))->setPlainText(QStringLiteral("本学期练习对话。\n每周五复述一篇短文。"));
    ClickName(QStringLiteral("ConfirmChangeInfos"));
    // Received counts over the whole run, so the wait is for a total of two class list requests
    // (2019), together with the success message and a free page.
    ASSERT_TRUE(Kit->WaitFor([this] { return Told(QStringLiteral("修改成功")) && Kit->Received(2019).size() == 2 && !Covered(); },
                             10000));
    // In the request the line break is four plain characters, a backslash with r and a backslash
    // with n, and not a control character. The editor must show it as a real line break again,
    // which the wait below checks.
    EXPECT_EQ(Kit->Received(19).last().value("description").toString(), QStringLiteral("本学期练习对话。\\r\\n每周五复述一篇短文。"));
    EXPECT_EQ(Kit->Received(19).last().value("className").toString(), QStringLiteral("八年级(3)班"));
    ASSERT_TRUE(Kit->WaitFor([this] {
        return Kit->Find<QPlainTextEdit>(QStringLiteral("ClassSummary"))->toPlainText()
               == QStringLiteral("本学期练习对话。\n每周五复述一篇短文。");
    }, 5000));
    Kit->Screenshot(QStringLiteral("teacher-class-info"));

    // 3. One student's readings, then its curve, in the details dialog.
    ClickName(QStringLiteral("MembersListButton"));
    ClickName(QStringLiteral("MemberList0"));
    ASSERT_TRUE(Kit->Find<QPushButton>(QStringLiteral("MemberDetails"))->isEnabled());
    ClickName(QStringLiteral("MemberDetails"));
    ASSERT_TRUE(Shown(QStringLiteral("MemberDetailsPanel")));
    // The combo's index is not the code that is sent: index 1 must go out as pointCaseType 5, as
    // checked below.
    Kit->Find<QComboBox>(QStringLiteral("StudyTypeCombo"))->setCurrentIndex(1); // 短文朗读
    // The class page has a SearchButton of its own, so this one is looked up inside the dialog.
    // The same holds for the later click on it.
    ClickIn(Kit->Find(QStringLiteral("MemberDetailsPanel"))->findChild<QWidget*>(QStringLiteral("SearchButton")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("StudentDetails0")); }, 10000));
    EXPECT_EQ(Kit->Received(1061).last().value("pointCaseType").toInt(), 5);
    EXPECT_EQ(Kit->Received(1061).last().value("pageSize").toInt(), 30);
    // MemberList0 must be the first student of the head teacher's roster, so both teachers have to
    // get the class in the same order.
    EXPECT_EQ(Kit->Received(1061).last().value("studentId").toInteger(), roster.first().toObject().value("studentId").toInteger());
    EXPECT_TRUE(LabelText(QStringLiteral("StudentDetails0"), QStringLiteral("Label3")).endsWith(QStringLiteral("分")));
    Kit->Screenshot(QStringLiteral("teacher-class-details"));
    // The log already holds curve requests, among them the class curve from above. The number is
    // taken before the click so that the wait can recognise exactly one new request.
    const qsizetype curves = Kit->Received(1059).size();
    Kit->Find<QRadioButton>(QStringLiteral("SearchCurve"))->setChecked(true);
    ClickIn(Kit->Find(QStringLiteral("MemberDetailsPanel"))->findChild<QWidget*>(QStringLiteral("SearchButton")));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Received(1059).size() == curves + 1 && Shown(QStringLiteral("CurvePanel")); }, 10000));
    EXPECT_EQ(Kit->Received(1059).last().value("queryTarget").toString(), QStringLiteral("student"));
    // The class page and the dialog use the same name for the curve, so being visible is not
    // enough: the panel has to sit inside the dialog.
    EXPECT_TRUE(Kit->Find(QStringLiteral("MemberDetailsPanel"))->isAncestorOf(Kit->Find(QStringLiteral("CurvePanel"))));
    Kit->Screenshot(QStringLiteral("teacher-class-details-curve"));
    ClickIn(Kit->Find(QStringLiteral("MemberDetailsPanel"))->findChild<QWidget*>(QStringLiteral("CloseButton")));
    // The wait needs the panel to be gone from the lookup, not merely hidden.
    ASSERT_TRUE(Kit->WaitFor([this] { return !Kit->Find(QStringLiteral("MemberDetailsPanel")) && !Covered(); }, 5000));

    // The settings of one member of a class: only the reset.
    ASSERT_TRUE(Kit->Find<QPushButton>(QStringLiteral("ResetPassword"))->isEnabled());
    ClickName(QStringLiteral("ResetPassword"));
    ASSERT_TRUE(Shown(QStringLiteral("EditGroupMemberFrame")));
    EXPECT_FALSE(Shown(QStringLiteral("ResetPasswordRadio")));
    EXPECT_FALSE(Shown(QStringLiteral("RemoveGroupCheck")));
    Kit->Find<QCheckBox>(QStringLiteral("ResetPasswordCheck"))->setChecked(true);
    Kit->Screenshot(QStringLiteral("teacher-class-settings"));
    ClickName(QStringLiteral("ConfirmButton"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Told(QStringLiteral("重置指定账户的密码成功")); }, 10000));
    EXPECT_EQ(Kit->Received(1077).last().value("mode").toString(), QStringLiteral("reset"));
    // The id is kept for the last step, which logs in as this student after the reset.
    const qint64 resetStudent = Kit->Received(1077).last().value("userId").toInteger();
    EXPECT_EQ(resetStudent, roster.first().toObject().value("studentId").toInteger());

    // 4. A new study group from students of both classes, found by family name.
    ClickName(QStringLiteral("Manage"));
    ASSERT_TRUE(Shown(QStringLiteral("StudyGroupPanel")));
    ASSERT_TRUE(Kit->Type(QStringLiteral("NewGroupName"), QStringLiteral("Reading Club")));
    ClickName(QStringLiteral("ConfirmCreate"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("SelectMember")); }, 10000));
    // The classes not cached yet, one after the other (八年级(3)班 came with its page).
    QList<qint64> asked;
    // The log also holds the head teacher's roster request from the beginning, so only those sent
    // under teacher1's uid are counted.
    for (const QJsonObject& r : Kit->Received(1055))
        if (r.value("uid").toInteger() == Teacher1)
            asked << r.value("classesId").toInteger();
    // The class opened in step 1 comes first and appears once, which shows that its members were
    // not asked for a second time.
    EXPECT_EQ(asked, (QList<qint64>{ClassThree, ClassTwo, Corner}));
    EXPECT_NE(Kit->Find(QStringLiteral("classlist0")), nullptr);
    EXPECT_NE(Kit->Find(QStringLiteral("classlist1")), nullptr);
    Kit->Screenshot(QStringLiteral("teacher-class-group-select"));
    auto searchAndTick = [this](const QString& Family, const QString& Name) {
        // Typed Chinese comes by the input method, not as key presses.
        Kit->Find<QLineEdit>(QStringLiteral("FastSearch"))->setText(Family);
        QTest::keyClick(Kit->Find(QStringLiteral("FastSearch")), Qt::Key_Return);
        // The row's name is the same after every search. Comparing the student's name before
        // ticking keeps a row left from the previous search from being chosen by mistake.
        QWidget* row = Kit->Find(QStringLiteral("searchedstudent0"));
        ASSERT_NE(row, nullptr) << Family.toStdString();
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("StudentName"))->text(), Name);
        row->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(true);
    };
    searchAndTick(QStringLiteral("李"), QStringLiteral("李明"));
    searchAndTick(QStringLiteral("周"), QStringLiteral("周思远"));
    // Both names must be there although the second search replaced the first result, so a tick has
    // to outlast the list it was made in.
    EXPECT_EQ(Kit->Find<QPlainTextEdit>(QStringLiteral("SelectedMemo"))->toPlainText(), QStringLiteral("李明\n周思远"));
    Kit->Screenshot(QStringLiteral("teacher-class-group-search"));
    ClickName(QStringLiteral("ConfirmSelect"));
    // The three classes and groups from before fill TeacherMenu0 to TeacherMenu2, so TeacherMenu3
    // appears only once the new group is in the menu.
    ASSERT_TRUE(Kit->WaitFor([this] { return Told(QStringLiteral("创建学习小组成功")) && Kit->Find(QStringLiteral("TeacherMenu3")) && !Covered(); },
                             10000));
    const QJsonObject create = Kit->Received(1751).last();
    EXPECT_EQ(create.value("className").toString(), QStringLiteral("Reading Club"));
    // Each id travels in an object of its own, in the order the students were ticked.
    EXPECT_EQ(create.value("studentIds").toArray(), (QJsonArray{QJsonObject{{"studentId", 30001}}, QJsonObject{{"studentId", 30007}}}));

    // The two seeded join requests, approved.
    ClickName(QStringLiteral("ApplyForMemberButton"));
    // The second request row is awaited, since both rows are ticked below.
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("ApplyStudent1")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Find(QStringLiteral("StudyGroupPanel"))->findChild<QLabel*>(QStringLiteral("ListPage"))->text(),
              QStringLiteral("1/1"));
    Kit->Find(QStringLiteral("ApplyStudent0"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(true);
    Kit->Find(QStringLiteral("ApplyStudent1"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(true);
    Kit->Screenshot(QStringLiteral("teacher-class-requests"));
    ClickName(QStringLiteral("ConfirmApply"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Told(QStringLiteral("申请已经通过")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(1015).last().value("methodName").toString(), QStringLiteral("check"));
    EXPECT_EQ(Kit->Received(1015).last().value("classesId").toInteger(), Corner);
    // The second 1117 request is the list being read again after the approval; with both requests
    // gone the pager must say 0/0.
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Received(1117).size() == 2 && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Find(QStringLiteral("StudyGroupPanel"))->findChild<QLabel*>(QStringLiteral("ListPage"))->text(),
              QStringLiteral("0/0"));

    // The change and dissolve tabs list the groups, the new one among them.
    ClickName(QStringLiteral("StudyGroupInfoButton"));
    // Only 英语角 and the new Reading Club count as groups here; the two school classes must not be
    // offered.
    EXPECT_EQ(Kit->Find<QComboBox>(QStringLiteral("ChangeGroupCombo"))->count(), 2);
    Kit->Screenshot(QStringLiteral("teacher-class-group-info"));
    ClickName(QStringLiteral("DeleteStudyGroupButton"));
    auto* groups = Kit->Find<QComboBox>(QStringLiteral("DeleteClassCombo"));
    // The entry is found by its text, so the test does not depend on where the new group is
    // placed.
    groups->setCurrentIndex(groups->findText(QStringLiteral("英语角")));
    // The label reads "0 人" until the members are there, so the wait ends at the first other text.
    // The 5 expected below are three earlier members and the two just approved.
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find<QLabel>(QStringLiteral("GroupMembers"))->text() != QStringLiteral("0 人"); }, 10000));
    EXPECT_EQ(Kit->Find<QLabel>(QStringLiteral("GroupMembers"))->text(), QStringLiteral("5 人")) << "英语角 with the two approved";
    Kit->Screenshot(QStringLiteral("teacher-class-group-dissolve"));

    // 5. Two more representatives of 八年级(3)班.
    ClickName(QStringLiteral("Assistant"));
    ASSERT_TRUE(Shown(QStringLiteral("ClassDeputyPanel")));
    // This chooser is not a QComboBox whose index could be set, so it is opened by a click on its
    // edit and the second item is clicked.
    ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
    ClickIn(Kit->Find(QStringLiteral("ComboItems1"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("AskDeputy0")) && !Covered(); }, 10000));
    EXPECT_EQ(Kit->Find(QStringLiteral("ClassDeputyPanel"))->findChild<QLabel*>(QStringLiteral("ListPage"))->text(),
              QStringLiteral("1/1"));
    EXPECT_TRUE(Kit->Find(QStringLiteral("AskDeputy0"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked())
        << "the representative first, ticked";
    // The accounts are read before confirming, because the list may show other students in these
    // rows afterwards. Row 1 is left out on purpose, so the chosen rows are 0, 2 and 3.
    const QString firstRep = LabelText(QStringLiteral("AskDeputy0"), QStringLiteral("Account"));
    Kit->Find(QStringLiteral("AskDeputy2"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(true);
    Kit->Find(QStringLiteral("AskDeputy3"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(true);
    const QStringList chosen{firstRep, LabelText(QStringLiteral("AskDeputy2"), QStringLiteral("Account")),
                             LabelText(QStringLiteral("AskDeputy3"), QStringLiteral("Account"))};
    Kit->Screenshot(QStringLiteral("teacher-class-deputies"));
    ClickName(QStringLiteral("ConfirmDeputy"));
    ASSERT_TRUE(Kit->WaitFor([this] { return Told(QStringLiteral("所选学生已经成为课代表")); }, 10000));
    EXPECT_EQ(Kit->Received(1015).last().value("methodName").toString(), QStringLiteral("delegate"));
    // The request names the full set of representatives, the earlier one included, and not just
    // the two new ones.
    EXPECT_EQ(Kit->Received(1015).last().value("students").toArray().size(), 3);
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("AskDeputy2")) && !Covered(); }, 10000));
    // Row 2 has to be ticked whether the list keeps its order (chosen rows 0, 2 and 3) or moves
    // the three representatives to the top (rows 0 to 2).
    EXPECT_TRUE(Kit->Find(QStringLiteral("AskDeputy2"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());

    // 6. What the server stored, after the teacher left.
    ASSERT_TRUE(Kit->Leave());
    TWireClient wire;
    ASSERT_TRUE(WireLogIn(wire, "teacher1", "teach123", 2));
    // This connection is new, so the answers come from what the server holds and not from anything
    // the pages kept.
    const QJsonArray classes = Items(wire.Request(Req(2019, Teacher1, {{"teacherId", Teacher1}, {"pageSize", 9999},
                                                                       {"pageNum", 1}, {"queryType", "list"}})));
    qint64 club = 0;
    for (const QJsonValue& c : classes) {
        const QJsonObject o = c.toObject();
        // The description is stored just as it was sent, with the four plain characters in place
        // of the line break.
        if (o.value("classesId").toInteger() == ClassThree)
            EXPECT_EQ(o.value("description").toString(), QStringLiteral("本学期练习对话。\\r\\n每周五复述一篇短文。"));
        if (o.value("className").toString() == QLatin1String("Reading Club"))
            club = o.value("classesId").toInteger();
    }
    // The bound is 4294967296, so the id does not fit in 32 bits and would be damaged by any step
    // that treats it as an int. A group that was not found leaves club at 0 and fails here as
    // well.
    ASSERT_GT(club, qint64(1) << 32) << "a 64-bit group id";
    QList<qint64> clubMembers, corner;
    for (const QJsonValue& m : Members(wire, Teacher1, club))
        clubMembers << m.toObject().value("studentId").toInteger();
    EXPECT_EQ(clubMembers, (QList<qint64>{30001, 30007}));
    for (const QJsonValue& m : Members(wire, Teacher1, Corner))
        corner << m.toObject().value("studentId").toInteger();
    // The group had members before, so only the presence of the two approved students is checked,
    // while the new club is compared as a whole.
    EXPECT_TRUE(corner.contains(30003) && corner.contains(30008)) << "the approved requests";
    QStringList delegates;
    for (const QJsonValue& m : Members(wire, Teacher1, ClassThree))
        if (m.toObject().value("isDelegate").toInt() == 1)
            delegates << m.toObject().value("recognizeCode").toString();
    // The server lists the representatives in class order and chosen follows the rows of the page,
    // so both are sorted before being compared.
    std::sort(delegates.begin(), delegates.end());
    QStringList expected = chosen;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(delegates, expected);

    // The reset student's next login with the reset password must change it first.
    QString login;
    // Students log in with their recognizeCode, while the reset request named only the id, so the
    // roster translates one into the other.
    for (const QJsonValue& m : roster)
        if (m.toObject().value("studentId").toInteger() == resetStudent)
            login = m.toObject().value("recognizeCode").toString();
    TWireClient student;
    // The first port is enough, since the login is answered there and nothing is asked afterwards.
    ASSERT_TRUE(student.Connect(Kit->Server().Port()));
    // The expected answer is 510 and not 0, so the reset password is not accepted as an ordinary
    // login.
    EXPECT_EQ(student.Login(login, "reset123", 1).value("errorCode").toInt(), 510);
}
