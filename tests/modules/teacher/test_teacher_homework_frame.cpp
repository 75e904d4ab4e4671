// The homework pages in the real ModDocent.so as the host drives it, every service a fake,
// offscreen: the chooser's walk (an empty book ends it), the list of given homework with
// its look-ahead and deleting (a cancel sends nothing, a refusal uncovers the page), the
// check page's homework in pages of 30 before the members, and the deadline page's
// preselection across server pages and its date rule.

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

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// It is 64 bits wide so that it compares equal to the uid in the JSON requests without a
// conversion.
constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// The order matters to the tests: 2001 becomes Class0 and 2002 becomes Class1.
QString Classes()
{
    auto Class = [](qint64 Id, const char* Name, int Type) {
        return QJsonObject{{"classesId", Id}, {"className", QString::fromUtf8(Name)}, {"classType", Type}};
    };
    return Json({{"apiCode", 2020}, {"errorCode", 0},
                 {"items", QJsonArray{Class(2001, "八年级(2)班", 1), Class(2002, "八年级(3)班", 1)}}});
}

// Homework First .. First + Count - 1 of Total (ids 5000000000 + n, newest first).
QString Homework(int First, int Count, int Total)
{
    QJsonArray Items;
    // Even numbers are lesson homework and odd ones word homework. The integer division puts two
    // on each day: 0 and 1 on 1 September, 2 and 3 on 31 August. The timeline checks rely on these
    // pairs.
    for (int n = First; n < First + Count; ++n)
        Items.append(QJsonObject{{"assignmentId", qint64(5000000000) + n}, {"assignType", n % 2 ? "W" : "L"},
                                 {"content", QStringLiteral("作业%1\\r\\n第二行").arg(n)},
                                 {"created", QDate(2024, 9, 1).addDays(-n / 2).toString("yyyy-MM-dd") + " 08:00:00"},
                                 {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2024-09-08 23:59:59"},
                                 {"assignToClass", QJsonArray{QJsonObject{{"className", "八年级(2)班"}}}}});
    return Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", Total}, {"items", Items}});
}

// Books, units and lessons all arrive in this one shape. Units and lessons even share the name
// "Lesson", so only the order of the replies tells them apart.
QString Combo(const char* Name, std::initializer_list<std::pair<qint64, const char*>> Items)
{
    QJsonArray A;
    for (const auto& [Id, Label] : Items)
        A.append(QJsonObject{{"value", Id}, {"label", QString::fromUtf8(Label)}});
    return Json({{"apiCode", 1052}, {"errorCode", 0}, {"comboName", Name}, {"items", A}});
}

// The library is loaded once for the suite, while each test gets its own folder, host widget,
// module and fakes. Tests drive it by clicking widgets and feeding replies through Receive, then
// look at the widgets, at Sent and at the recorded messages.
class TeacherHomeworkFrame : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A fatal failure inside a helper only returns from that helper; the wrapper is what makes
        // this function stop as well.
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
    }
    void SetUp() override
    {
        // The wrappers matter here because Wire dereferences Module. If opening failed and SetUp
        // went on, the test would crash instead of reporting the failure.
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::UseFolder(Folder));
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        // Sent, Jobs, Messages and Sound stay members because the module fills or asks them while
        // the test runs. The hint is created in place, as no test looks at it.
        TeacherFrameKit::Wire(*Module, {Host, Jobs, Sent, Sound, std::make_shared<TFakeHint>(), Messages, Login, User});
        // With the classes in, the module has already asked for the first page of given homework,
        // so a test begins with that request open and answers it first.
        Receive(Classes());
    }
    void TearDown() override
    {
        // Closing here, before the fixture's members are destroyed, means the module goes while
        // the host widget and the fakes still exist.
        TeacherFrameKit::CloseAndLeaveFolder(Module);
    }
    // The search covers the whole tree below the host and gives null when the name is missing or
    // the widget has another type. It suits only names that are unique in the window.
    template <class T = QWidget> T* Find(const QString& Name) const { return Host.findChild<T*>(Name); }
    // Names such as ListNext, ListPage or Content occur on several pages or rows, so the search
    // has to start at the page or row meant.
    template <class T = QWidget> T* In(const QString& Page, const QString& Name) const
    {
        QWidget* P = Find(Page);
        return P ? P->findChild<T*>(Name) : nullptr;
    }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    bool Covered() const { return TeacherFrameKit::Covered(Host); }
    bool Shown(const QString& Name) const
    {
        const QWidget* W = Find(Name);
        // isVisible also needs each parent to be visible, so a widget on a hidden page counts as
        // not shown even if it was never hidden itself.
        return W && W->isVisible();
    }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    // With no such request the result is an empty object, so a comparison fails with readable
    // output where last() on an empty list would not be allowed.
    QJsonObject Last(int Code) const { return SentCodes(Code).isEmpty() ? QJsonObject() : SentCodes(Code).last(); }
    void Click(QWidget* W) { TeacherFrameKit::Click(Host, W); }
    void Click(const QString& Name) { Click(Find(Name)); }
    void ChooseClass(int Index) { TeacherFrameKit::ChooseClass(Host, Index); }
    QString PageLabel(const QString& Page) const { return In<QLabel>(Page, QStringLiteral("ListPage"))->text(); }
    // Rows are named by a prefix and a number from 0. Counting stops at the first one missing or
    // hidden, so row widgets left hidden by a shorter page are not counted.
    int Rows(const QString& Prefix) const
    {
        int n = 0;
        while (Find(Prefix + QString::number(n)) && Find(Prefix + QString::number(n))->isVisible())
            ++n;
        return n;
    }

    // It is static because SetUpTestSuite runs before any fixture object exists and the library is
    // shared by the tests.
    static QLibrary* Library;
    // Members are destroyed in reverse order, so the folder, declared first, outlives the host and
    // the module that work in it.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    QStringList Sent, Jobs;
};
QLibrary* TeacherHomeworkFrame::Library = nullptr;

} // namespace

TEST_F(TeacherHomeworkFrame, TheGivenListPagesElevenWithALookAheadAndDeletesOnlyWhenConfirmed)
{
    // 35 given: the first 30 come, page 1 shows 11 of 4 pages.
    EXPECT_EQ(Last(2039).value("pageSize").toInt(), 30);
    // 30 of 35 records arrive. The page count already uses the total, so 35 at 11 a page gives
    // "1/4" although the last page is not loaded yet.
    Receive(Homework(0, 30, 35));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(Rows(QStringLiteral("OldHomework")), 11);
    EXPECT_EQ(PageLabel(QStringLiteral("HomeworkPanel")), "1/4");
    // The fixture writes the break as backslash and letter; the row shows it as two spaces to stay
    // on one line.
    EXPECT_EQ(In<QLabel>(QStringLiteral("OldHomework0"), QStringLiteral("Content"))->text(), "作业0  第二行");
    // "next" shows rows 12 to 22 and fetches the other five ahead.
    Sent.clear();
    Click(In(QStringLiteral("HomeworkPanel"), QStringLiteral("ListNext")));
    EXPECT_EQ(Rows(QStringLiteral("OldHomework")), 11);
    // The row widgets' names start again at 0 on each page, so OldHomework0 is now the homework at
    // index 11.
    EXPECT_EQ(Find(QStringLiteral("OldHomework0"))->toolTip(), "作业11  第二行");
    EXPECT_EQ(PageLabel(QStringLiteral("HomeworkPanel")), "2/4");
    // Page 2 needs indexes 11 to 21, which are loaded. Page 3 would need 22 to 32, past the 30 at
    // hand, so the second server page is asked now.
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 2);
    EXPECT_TRUE(Covered());
    // A tick on the page on show survives the look-ahead's arrival.
    Click(Find(QStringLiteral("OldHomework1")));
    Receive(Homework(30, 5, 35));
    EXPECT_FALSE(Covered());
    // The arriving records must not rebuild the rows on show, or the tick and the delete label
    // that goes with it would be lost.
    EXPECT_TRUE(In<QCheckBox>(QStringLiteral("OldHomework1"), QStringLiteral("ItemCheckBox"))->isChecked());
    EXPECT_TRUE(Shown(QStringLiteral("DeleteOldHomeworkLabel")));
    Click(In(QStringLiteral("HomeworkPanel"), QStringLiteral("ListNext")));
    Click(In(QStringLiteral("HomeworkPanel"), QStringLiteral("ListNext")));
    // Page 4 starts at index 33, so 35 - 33 = 2 rows remain and there is no further page to offer.
    EXPECT_EQ(Rows(QStringLiteral("OldHomework")), 2);
    EXPECT_EQ(PageLabel(QStringLiteral("HomeworkPanel")), "4/4");
    EXPECT_FALSE(In(QStringLiteral("HomeworkPanel"), QStringLiteral("ListNext"))->isVisible());
    // Sent was cleared before the first step, so the one request is the look-ahead; the two later
    // steps found their rows loaded.
    EXPECT_EQ(SentCodes(2039).size(), 1) << "everything was loaded";

    // "全选", then "删除所选": cancelled sends nothing; confirmed sends both ids.
    Click(In(QStringLiteral("HomeworkPanel"), QStringLiteral("CheckAll")));
    // The rest of the test clicks this label, so the test stops here if ticking the rows did not
    // bring it up.
    ASSERT_TRUE(Shown(QStringLiteral("DeleteOldHomeworkLabel")));
    Messages->Answer = mrCancel;
    // Clearing first makes the empty list below proof that the cancelled question sent nothing.
    Sent.clear();
    Click(QStringLiteral("DeleteOldHomeworkLabel"));
    EXPECT_EQ(Messages->Asked.last(), "确定要删除所选的作业吗？");
    EXPECT_TRUE(Sent.isEmpty());
    Messages->Answer = mrYes;
    Click(QStringLiteral("DeleteOldHomeworkLabel"));
    // Only indexes 33 and 34 go out. Index 12, ticked earlier on page 2, is not among them, so a
    // choice does not outlast leaving its page.
    EXPECT_EQ(Last(1019).value("assignments").toArray(),
              (QJsonArray{QJsonObject{{"id", qint64(5000000033)}}, QJsonObject{{"id", qint64(5000000034)}}}));
    EXPECT_TRUE(Covered());
    // A refusal is told and the page is usable again at once.
    Receive(Json({{"apiCode", 1020}, {"errorCode", 403}, {"errorText", "只能删除自己布置的作业"}}));
    // This refusal is shown with the reply's code in front of the server's text, unlike the one on
    // the deadline page.
    EXPECT_EQ(Messages->Shown.last(), "1020 Error;只能删除自己布置的作业");
    EXPECT_FALSE(Covered());
    // Success: the list from page 1 again.
    Click(QStringLiteral("DeleteOldHomeworkLabel"));
    // The click above is answered by the same mrYes as before, so the deletion is asked again
    // without further setup.
    Receive(Json({{"apiCode", 1020}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "删除成功");
    // Sent was cleared before the deletion, so this request can only come from the reload and not
    // from the opening of the page.
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 1);
}

TEST_F(TeacherHomeworkFrame, TheChooserWalksABookOnceAndAnEmptyBookEndsItsWalk)
{
    // Answering the opening request with a single homework gets it out of the way; the list itself
    // plays no part in this test.
    Receive(Homework(0, 1, 1));
    Sent.clear();
    // A text edit takes its mouse events on the viewport, the child widget inside its frame, so
    // the click has to go there.
    Click(In<QPlainTextEdit>(QStringLiteral("HomeworkPanel"), QStringLiteral("SelectedBook"))->viewport());
    EXPECT_EQ(Last(1051).value("comboName").toString(), "userOwnLesson");
    // The third entry repeats the first one's id, and the second book is the one whose units will
    // come back empty.
    Receive(Combo("userOwnLesson", {{1201, "英语八上"}, {1202, "空书"}, {1201, "英语八上"}}));
    ASSERT_TRUE(Shown(QStringLiteral("HomeworkSelectPanel")));
    EXPECT_EQ(Jobs.filter("module"), QStringList{"show module"}) << "the host covers the module under its window";
    EXPECT_EQ(Rows(QStringLiteral("books")), 2) << "a book listed twice is listed once";

    // The book: its units, then one request per unit; the units show after the last.
    Sent.clear();
    Click(Find(QStringLiteral("books0")));
    // The parameter is the book's id now and a unit's id in the later requests, all under the same
    // code.
    EXPECT_EQ(Last(1051).value("parameter").toInteger(), 1201);
    // This reply names the units, so the module asks 12011 itself without a further click. The
    // next reply has the same shape and is taken as the lessons of 12011.
    Receive(Combo("Lesson", {{12011, "Unit 1"}, {12012, "Unit 2"}}));
    EXPECT_EQ(Last(1051).value("parameter").toInteger(), 12011);
    // The pointer is null, not merely hidden: no unit row exists until the lessons of the last
    // unit are in.
    EXPECT_EQ(Find(QStringLiteral("bookunits0")), nullptr) << "not before the last lessons";
    Receive(Combo("Lesson", {{120111, "L1"}}));
    EXPECT_EQ(Last(1051).value("parameter").toInteger(), 12012);
    Receive(Combo("Lesson", {{120121, "L2"}, {120122, "L3"}}));
    // One request for the book's units and one for each of its two units make three.
    EXPECT_EQ(SentCodes(1051).size(), 3);
    EXPECT_EQ(Rows(QStringLiteral("bookunits")), 2);
    EXPECT_FALSE(Covered());
    // Back to the books and in again: nothing asked.
    Click(QStringLiteral("PreviousStep"));
    // Sent was not cleared, so the count staying at three shows that the units come from the cache
    // on the second opening.
    Click(Find(QStringLiteral("books0")));
    EXPECT_EQ(SentCodes(1051).size(), 3);
    EXPECT_EQ(Rows(QStringLiteral("bookunits")), 2);
    // Unit 2 in unit mode, confirmed: the memo and, with a class ticked, "布置".
    Click(Find(QStringLiteral("bookunits1")));
    Click(QStringLiteral("ConfirmSelect"));
    EXPECT_EQ(In<QPlainTextEdit>(QStringLiteral("HomeworkPanel"), QStringLiteral("SelectedBook"))->toPlainText(), "英语八上\nUnit 2");
    // Each cover has to be paired with its removal, or the host would stay covered after the
    // chooser is gone.
    EXPECT_EQ(Jobs.filter("module"), (QStringList{"show module", "close module"})) << "the cover goes with the chooser";
    auto* Class = Find(QStringLiteral("Class1"))->findChild<QCheckBox*>(QStringLiteral("Info"));
    // The click is aimed near the left edge, at the box itself. A check box reacts only over its
    // box and text, so the middle of a wide one can miss. The radio buttons in the next test are
    // clicked the same way.
    QTest::mouseClick(Class, Qt::LeftButton, {}, QPoint(8, Class->height() / 2));
    auto* Give = In<QPushButton>(QStringLiteral("HomeworkPanel"), QStringLiteral("ConfirmHomework"));
    // The button needs a choice of lessons and a ticked class. The test stops here if it is
    // disabled, as the click would then send nothing to check.
    ASSERT_TRUE(Give->isEnabled());
    Click(Give);
    const QJsonObject A = Last(1017);
    // Class1 is the second class of the fixture, hence id 2002.
    EXPECT_EQ(A.value("classess").toArray(), (QJsonArray{QJsonObject{{"classesId", 2002}}}));
    // One ticked unit becomes its two lessons, L2 and L3, both taken from what the walk cached.
    EXPECT_EQ(A.value("lessons").toArray().size(), 2) << "every lesson of unit 2, as \"U\"";
    EXPECT_EQ(A.value("content").toString(), "");
    EXPECT_FALSE(Shown(QStringLiteral("HomeworkSelectPanel"))) << "freed after \"布置\"";
    // Without this turn of the event loop the old chooser's widgets could still be found by name,
    // and the clicks below might reach them.
    Pump(10); // the freed chooser goes

    // The empty book: its units reply ends the walk, the chooser is usable again.
    Click(In<QPlainTextEdit>(QStringLiteral("HomeworkPanel"), QStringLiteral("SelectedBook"))->viewport());
    // The chooser opens with its books again without a new reply from the test, and clearing here
    // leaves only the request for the empty book to be counted.
    Sent.clear();
    Click(Find(QStringLiteral("books1")));
    Receive(Combo("Lesson", {}));
    // The single request is the one for the book's units; with none returned, the cover has to go
    // on this very reply because no other will follow.
    EXPECT_EQ(SentCodes(1051).size(), 1) << "no unit to ask";
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Shown(QStringLiteral("PreviousStep")));
    // A refused walk ends as its last reply would.
    Click(QStringLiteral("PreviousStep"));
    Click(Find(QStringLiteral("books0")));
    Click(QStringLiteral("PreviousStep"));
    // This books reply adds a third, unopened book as books2. The test needs one, since a book
    // already walked would come from the cache and leave no request to refuse.
    Receive(Combo("userOwnLesson", {{1203, "新书"}}));
    Click(Find(QStringLiteral("books2")));
    // The cover proves that the walk is under way; without it the uncovering checked after the
    // refusal would mean nothing.
    ASSERT_TRUE(Covered());
    // The refusal carries no items, so the walk cannot go on to a next unit and has to be ended
    // here, or the page would stay covered.
    Receive(Json({{"apiCode", 1052}, {"errorCode", 500}, {"errorText", "稍后再试"}, {"comboName", "Lesson"}}));
    EXPECT_EQ(Messages->Shown.last(), "1052 Error;稍后再试");
    EXPECT_FALSE(Covered());
    // The close button keeps an earlier choice; the cover goes with the chooser.
    Jobs.clear();
    Click(QStringLiteral("CloseButton"));
    EXPECT_FALSE(Shown(QStringLiteral("HomeworkSelectPanel")));
    // Jobs was cleared before closing, so exactly one removal of the cover is expected and no
    // second showing.
    EXPECT_EQ(Jobs.filter("module"), QStringList{"close module"});
}

TEST_F(TeacherHomeworkFrame, LessonModeOpensAUnitsLessonsAndWordModeAsksTheWordBooks)
{
    Receive(Homework(0, 1, 1));
    auto* Memo = In<QPlainTextEdit>(QStringLiteral("HomeworkPanel"), QStringLiteral("SelectedBook"));
    auto* Lesson = In<QRadioButton>(QStringLiteral("HomeworkPanel"), QStringLiteral("ByLesson"));
    QTest::mouseClick(Lesson, Qt::LeftButton, {}, QPoint(6, Lesson->height() / 2));
    // The rest of the test depends on lesson mode, so a click that missed the radio button ends it
    // here.
    ASSERT_TRUE(Lesson->isChecked());
    EXPECT_EQ(In<QLabel>(QStringLiteral("HomeworkPanel"), QStringLiteral("SelectedBookNote"))->text(), "点击选择课本课程");
    Click(Memo->viewport());
    Receive(Combo("userOwnLesson", {{1201, "英语八上"}}));
    Click(Find(QStringLiteral("books0")));
    // The book has one unit, so this reply and the next one complete the walk: first the unit,
    // then its two lessons.
    Receive(Combo("Lesson", {{12011, "Unit 1"}}));
    Receive(Combo("Lesson", {{120111, "L1"}, {120112, "L2"}}));
    // A unit opens its lessons (nothing asked); a lesson ticked shows "确定".
    Sent.clear();
    Click(Find(QStringLiteral("bookunits0")));
    // The walk has already fetched the lessons, so opening the unit only shows them.
    EXPECT_TRUE(Sent.isEmpty());
    ASSERT_EQ(Rows(QStringLiteral("unitlessons")), 2);
    // Opening a unit is not yet a choice in this mode; the confirm button waits for a ticked
    // lesson. In unit mode the unit row itself is what gets ticked.
    EXPECT_FALSE(Shown(QStringLiteral("ConfirmSelect")));
    Click(Find(QStringLiteral("unitlessons1")));
    ASSERT_TRUE(Shown(QStringLiteral("ConfirmSelect")));
    Click(QStringLiteral("ConfirmSelect"));
    EXPECT_EQ(Memo->toPlainText(), "英语八上\nUnit 1\nL2");
    auto* Class = Find(QStringLiteral("Class0"))->findChild<QCheckBox*>(QStringLiteral("Info"));
    QTest::mouseClick(Class, Qt::LeftButton, {}, QPoint(8, Class->height() / 2));
    Click(In(QStringLiteral("HomeworkPanel"), QStringLiteral("ConfirmHomework")));
    // Only the ticked lesson goes out, marked "L" and with the unit it was opened from. L1 of the
    // same unit stays out.
    EXPECT_EQ(Last(1017).value("lessons").toArray(),
              (QJsonArray{QJsonObject{{"lessonId", 120112}, {"unitId", 12011}, {"assignType", "L"}}}));
    EXPECT_EQ(Last(1017).value("assignType").toString(), "L");

    // Word mode: a new choice, the word books asked.
    auto* Word = In<QRadioButton>(QStringLiteral("HomeworkPanel"), QStringLiteral("ByWordRadio"));
    QTest::mouseClick(Word, Qt::LeftButton, {}, QPoint(6, Word->height() / 2));
    // The modes do not share a choice: lessons picked before must not be sent under word mode, so
    // the memo is emptied and the button disabled.
    EXPECT_TRUE(Memo->toPlainText().isEmpty());
    EXPECT_FALSE(In(QStringLiteral("HomeworkPanel"), QStringLiteral("ConfirmHomework"))->isEnabled());
    Click(Memo->viewport());
    EXPECT_EQ(Last(1051).value("comboName").toString(), "userOwnWord");
}

TEST_F(TeacherHomeworkFrame, TheCheckPageLoadsEveryPageThenTheMembersThenTheTimeline)
{
    Receive(Homework(0, 1, 1));
    Click(QStringLiteral("CheckHomeworkTitle"));
    ASSERT_TRUE(Shown(QStringLiteral("CheckHomeworkPanel")));
    // Cleared before the class is chosen, so that the requests counted below belong to this load
    // alone.
    Sent.clear();
    ChooseClass(0);
    // 65 homework: pages of 30, 30 and 5, then the members.
    EXPECT_EQ(Last(2039), (QJsonObject{{"apiCode", 2039}, {"uid", TeacherUid}, {"actionType", 2}, {"queryType", "list"},
                                       {"teacherId", TeacherUid}, {"classesId", 2001}, {"pageNum", 1}, {"pageSize", 30}}));
    Receive(Homework(0, 30, 65));
    // After 30 of 65 the next page is asked without any action by the user, and so on until 30 +
    // 30 + 5 reaches the total.
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 2);
    Receive(Homework(30, 30, 65));
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 3);
    // The members wait for the last homework page. Asking them earlier would let the timeline be
    // built from an incomplete list.
    EXPECT_TRUE(SentCodes(1055).isEmpty());
    Receive(Homework(60, 5, 65));
    EXPECT_EQ(SentCodes(2039).size(), 3);
    EXPECT_EQ(Last(1055).value("classesId").toInt(), 2001);
    // The cover stays over both stages, from the first homework page until the timeline is up.
    EXPECT_TRUE(Covered());
    QJsonArray Members;
    for (int i = 0; i < 30; ++i)
        Members.append(QJsonObject{{"studentId", 30001 + i}, {"recognizeCode", QStringLiteral("s%1").arg(i)}, {"truename", QStringLiteral("学生%1").arg(i)}});
    Receive(Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", 2001}, {"items", Members}}));
    // The uncovering is waited for, with a limit, rather than checked straight after the reply.
    // Only then are the 65 cards looked for.
    ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(Shown(QStringLiteral("homeworkinfo") + QString::number(i))) << i;
    // Two a day: the first in the list is numbered 2.
    EXPECT_TRUE(Find(QStringLiteral("homeworkinfo0"))->property("ShownText").toString().startsWith("2. 作业0\n第二行\n"));
    // Homework 0 and 1 share a day. The numbers count down in list order, so card 0 has 2 and card
    // 1 has 1, and the written-out break is a real line break on a card.
    EXPECT_TRUE(Find(QStringLiteral("homeworkinfo1"))->property("ShownText").toString().startsWith("1. 作业1"));
    EXPECT_EQ(Find(QStringLiteral("homeworkinfo1"))->property("HomeworksType").toString(), "单词作业");
    EXPECT_FALSE(Find(QStringLiteral("homeworkinfo1"))->property("StopShown").toBool());

    // A card: its results, 24 a page, then 6 numbered from 25.
    Sent.clear();
    Click(Find(QStringLiteral("homeworkinfo0")));
    const QJsonObject Ask = Last(1063);
    // The results are asked with the card's own id and its times, so a card must keep the whole
    // record and not only its text.
    EXPECT_EQ(Ask.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", qint64(5000000000)}}}));
    EXPECT_EQ(Ask.value("pageSize").toInt(), 30);
    EXPECT_EQ(Ask.value("startTime").toString(), "2024-09-01 08:00:00");
    Click(Find(QStringLiteral("homeworkinfo1")));
    // While one request is open a second click is ignored; otherwise the reply of one homework
    // could fill the page of another.
    EXPECT_EQ(SentCodes(1063).size(), 1) << "a click while the results are asked does nothing";
    QJsonArray Rows;
    // Rows with i % 3 == 2 have a finish time, and row 2 alone also has a recording, for student
    // 30003.
    for (int i = 0; i < 30; ++i)
        Rows.append(QJsonObject{{"studentId", 30001 + i}, {"avgScore", 80}, {"maxScore", 90.5}, {"howmuch", i % 3},
                                {"total", i}, {"lastTime", i % 3 == 2 ? "2024-09-05 18:00:00" : ""},
                                {"voice", i == 2 ? "goodVoice/30003/r.mp3" : ""}});
    Receive(Json({{"apiCode", 1064}, {"errorCode", 0}, {"totalLessons", 2}, {"items", Rows}}));
    // The local array Rows hides the fixture's method of that name, so the call needs this->.
    EXPECT_EQ(this->Rows(QStringLiteral("HomeResult")), 24);
    // The reply holds only student ids; the name comes from the members loaded before the
    // timeline.
    EXPECT_EQ(In<QLabel>(QStringLiteral("HomeResult0"), QStringLiteral("UserName"))->text(), "学生0");
    EXPECT_EQ(In<QLabel>(QStringLiteral("HomeResult0"), QStringLiteral("FinishTime"))->text(), "未完成");
    EXPECT_EQ(In<QLabel>(QStringLiteral("HomeResult2"), QStringLiteral("FinishCount"))->text(), "2/2");
    // The play button depends on the row having a recording, which row 2 has and row 1 has not.
    EXPECT_TRUE(In(QStringLiteral("HomeResult2"), QStringLiteral("PlayButton"))->isVisible());
    EXPECT_FALSE(In(QStringLiteral("HomeResult1"), QStringLiteral("PlayButton"))->isVisible());
    Click(In(QStringLiteral("HomeworkResultPanel"), QStringLiteral("ListNext")));
    EXPECT_EQ(this->Rows(QStringLiteral("HomeResult")), 6);
    // The row names start over on page 2 but the numbers run on: row 0 shows index 24 as 25.
    EXPECT_EQ(In<QLabel>(QStringLiteral("HomeResult0"), QStringLiteral("No"))->text(), "25");

    // The play button asks the recording's address for the download step.
    Click(In(QStringLiteral("HomeworkResultPanel"), QStringLiteral("ListPre")));
    // The step back above is needed because HomeResult2 on page 2 would be index 26, which has no
    // recording to play.
    Sent.clear();
    Click(In(QStringLiteral("HomeResult2"), QStringLiteral("PlayButton")));
    // The row knows only the recording's key. It has to be exchanged for an address before a
    // download can start.
    EXPECT_EQ(Last(13), (QJsonObject{{"apiCode", 13}, {"uid", TeacherUid}, {"key", "goodVoice/30003/r.mp3"}}));
    // An address whose path names no file is refused; the buttons come back.
    Receive(Json({{"apiCode", 14}, {"errorCode", 0}, {"url", "http://127.0.0.1:1/"}}));
    // The path is just "/", so there is no file name to save under, and the download is given up
    // with a message.
    EXPECT_EQ(Messages->Shown.last(), "下载音频出错");
    EXPECT_TRUE(In(QStringLiteral("HomeResult2"), QStringLiteral("PlayButton"))->isVisible());
}

TEST_F(TeacherHomeworkFrame, TheDeadlinePageFindsAHomeworkOnALaterServerPageAndKeepsTheEndLater)
{
    Receive(Homework(0, 1, 1));
    Click(QStringLiteral("DelayHomeworkTitle"));
    ASSERT_TRUE(Shown(QStringLiteral("DelayHomeworkPanel")));
    // 25 homework: pages of 10, 10 and 5.
    Receive(Homework(0, 25, 25));
    // The deadline list has its own page size of 10, so 25 homework make 3 pages and the last one
    // has 25 - 20 = 5 rows.
    EXPECT_EQ(Rows(QStringLiteral("DelayHomework")), 10);
    EXPECT_EQ(PageLabel(QStringLiteral("DelayHomeworkPanel")), "1/3");
    EXPECT_EQ(In<QLabel>(QStringLiteral("DelayHomework0"), QStringLiteral("TimeLabel"))->text(), "2024-09-01 ~ 2024-09-08");
    Click(In(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("ListNext")));
    Click(In(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("ListNext")));
    EXPECT_EQ(Rows(QStringLiteral("DelayHomework")), 5);
    EXPECT_FALSE(In(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("ListNext"))->isVisible());

    // A row: its details; the new end starts a week after the old one and never goes
    // below the next day.
    Sent.clear();
    Click(Find(QStringLiteral("DelayHomework1")));
    // Row 1 of page 3 is index 21, which gives the id ending in 21. A request for one homework
    // carries no paging or class keys.
    EXPECT_EQ(Last(2039), (QJsonObject{{"apiCode", 2039}, {"uid", TeacherUid}, {"queryType", "single"},
                                       {"assignmentId", qint64(5000000021)}}));
    Receive(Json({{"apiCode", 2040}, {"errorCode", 0},
                  {"items", QJsonArray{QJsonObject{{"assignmentId", qint64(5000000021)}, {"content", "  "},
                                                   {"startTime", "2024-09-01 08:00:00"}, {"endTime", "2024-09-08 23:59:59"},
                                                   {"assignToClass", QJsonArray{}}}}}}));
    EXPECT_EQ(In<QPlainTextEdit>(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("DetailsMemo"))->toPlainText(), "已解散");
    EXPECT_EQ(In<QPlainTextEdit>(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("OldContentMemo"))->toPlainText(),
              "请阅读详情，并按时完成哦~");
    auto* End = In<QDateEdit>(QStringLiteral("DelayHomeworkPanel"), QStringLiteral("EndDate"));
    // The proposal is the old end plus seven days: 8 September becomes the 15th.
    EXPECT_EQ(End->date(), QDate(2024, 9, 15));
    // The date is set from outside to exercise the rule. Choosing the old end itself, the 8th, has
    // to come back as the 9th.
    End->setDate(QDate(2024, 9, 8));
    EXPECT_EQ(End->date(), QDate(2024, 9, 9)) << "the old end snaps to the next day";
    Click(QStringLiteral("ConfirmDelayButton"));
    // The corrected date is the one sent, completed to the last second of that day.
    EXPECT_EQ(Last(39).value("endTime").toString(), "2024-09-09 23:59:59");
    EXPECT_EQ(Last(39).value("assignmentId").toInteger(), qint64(5000000021));
    // Refused: the server's text alone.
    Receive(Json({{"apiCode", 40}, {"errorCode", 3901}, {"errorText", "延期后的截止时间必须晚于原截止时间"}}));
    EXPECT_EQ(Messages->Shown.last(), "延期后的截止时间必须晚于原截止时间");
    // After a refusal the page has to stay usable with the homework still chosen, because the test
    // confirms again without picking it anew.
    EXPECT_FALSE(Covered());
    // Done: the list again, the same homework preselected on its page.
    Click(QStringLiteral("ConfirmDelayButton"));
    Sent.clear();
    Receive(Json({{"apiCode", 40}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "作业已经延期");
    // The list is read again from the first server page, since the extended homework's old record
    // is out of date.
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 1);
    Receive(Homework(0, 25, 25));
    // The homework is found again by its id: index 21 gives page 21 / 10 + 1 = 3 and row 21 % 10 =
    // 1.
    EXPECT_EQ(PageLabel(QStringLiteral("DelayHomeworkPanel")), "3/3");
    EXPECT_TRUE(In<QRadioButton>(QStringLiteral("DelayHomework1"), QStringLiteral("ItemRadio"))->isChecked());
    // Finding it triggers the same details request as a click on the row, and that request comes
    // after the list's.
    EXPECT_EQ(Last(2039).value("queryType").toString(), "single") << "its details asked";
}

TEST_F(TeacherHomeworkFrame, TheResultsDeadlineButtonPreselectsThe45thHomeworkOnPage5)
{
    Receive(Homework(0, 1, 1));
    Click(QStringLiteral("CheckHomeworkTitle"));
    ChooseClass(0);
    // The check page is given just one homework, numbered 44, so its card is homeworkinfo0 while
    // its id ends in 44.
    Receive(Homework(44, 1, 1));
    Receive(Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", 2001},
                  {"items", QJsonArray{QJsonObject{{"studentId", 30001}, {"truename", "学生"}}}}}));
    ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
    Click(Find(QStringLiteral("homeworkinfo0")));
    // The button under test is on the results page, so that page has to be filled first; what the
    // row says does not matter here.
    Receive(Json({{"apiCode", 1064}, {"errorCode", 0}, {"totalLessons", 1},
                  {"items", QJsonArray{QJsonObject{{"studentId", 30001}}}}}));
    Sent.clear();
    Click(In(QStringLiteral("HomeworkResultPanel"), QStringLiteral("DelayButton")));
    ASSERT_TRUE(Shown(QStringLiteral("DelayHomeworkPanel")));
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 1);
    // These are numbers 0 to 29 of 70. Number 44 is not among them, so the next server page has to
    // be asked without a click.
    Receive(Homework(0, 30, 70));
    EXPECT_EQ(Last(2039).value("pageNum").toInt(), 2) << "not on the first server page";
    // The cover has to stay during the search, or the user could act on a list that is about to
    // jump to another page.
    EXPECT_TRUE(Covered());
    Receive(Homework(30, 30, 70));
    // With 60 records loaded, index 44 lies on page 44 / 10 + 1 = 5 of 7, in row 44 % 10 = 4.
    EXPECT_EQ(PageLabel(QStringLiteral("DelayHomeworkPanel")), "5/7");
    EXPECT_TRUE(In<QRadioButton>(QStringLiteral("DelayHomework4"), QStringLiteral("ItemRadio"))->isChecked());
    // The latest request is for the details of the homework found and not for a third server page,
    // so the search stopped once it had its match.
    EXPECT_EQ(Last(2039).value("assignmentId").toInteger(), qint64(5000000044));
}
