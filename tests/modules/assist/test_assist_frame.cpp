// The class assistant's screen offscreen with fakes, as the host drives it: the classes
// represented (or the note that there are none), the homework mode (pages of six, held
// pages shown at once, the members asked once, one row's results shaded every other row,
// paged on the client), the score mode (the dates, the chooser from the selection box to
// a search, the ids it sends) and the replies it must not act on. Rendered: both modes and
// the open chooser.

#include "AssistKit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every scenario here is a dialogue with a fake host: the test acts on the frame, reads the
// request it sent through Kit.Last() or Kit.Count(), then hands back a made-up reply with
// Kit.Reply() and checks the widgets. The order of the replies is part of the scenario, since the
// class list must come first, then a homework page, then the members. Busy() is checked between
// these steps to fix where a wait begins and ends. The tests share no state, as each builds its
// own kit.
void ChooseClass(TAssistKit& Kit, int Index)
{
    Kit.Find<QComboBox>("ClassCombo")->setCurrentIndex(Index);
}

QLabel* Label(QWidget* Row, const char* Name)
{
    return Row ? Row->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
}

// The start: the classes asked, none chosen.
void Started(TAssistKit& Kit)
{
    // Start() leaves the class request open and OwnClasses() answers it with two entries: index 0
    // is ClassTwo, index 1 is EnglishCorner. A test that needs homework still has to pick one of
    // them with ChooseClass().
    Kit.Start();
    Kit.Reply(OwnClasses());
}

TEST(AssistFrame, StartsWithTheRepresentedClassesNoneChosen)
{
    TAssistKit Kit;
    Kit.Start();
    const QJsonObject Asked = Kit.Last();
    EXPECT_EQ(Asked.value("apiCode").toInt(), 1051);
    EXPECT_EQ(Asked.value("comboName").toString(), "userOwnClass");
    EXPECT_EQ(Asked.value("parameter").toInteger(), 30001);
    EXPECT_FALSE(Kit.Frame()->ScoreMode());
    Kit.Reply(OwnClasses());
    auto* Classes = Kit.Find<QComboBox>("ClassCombo");
    ASSERT_EQ(Classes->count(), 2);
    EXPECT_EQ(Classes->itemText(1), "英语角");
    // A plain QComboBox selects the first item added to it, so -1 has to be kept on purpose by the
    // frame. Qt draws the placeholder only while the index is -1, which is why the two checks
    // belong together.
    EXPECT_EQ(Classes->currentIndex(), -1) << "the user chooses";
    EXPECT_EQ(Classes->placeholderText(), "请选择班级小组") << "and the box says so";
    SaveShot(&Kit.Parent, QStringLiteral("assist-class-prompt"));
    // One request means that filling the box did not count as a choice. A selection made along the
    // way would have sent a homework request as the second.
    EXPECT_EQ(Kit.Sent.size(), 1);
    EXPECT_TRUE(Kit.Messages->Shown.isEmpty());
}

TEST(AssistFrame, AUserWhoRepresentsNoClassIsToldSo)
{
    TAssistKit Kit;
    Kit.Start();
    // An empty list is not a refusal: the message is the frame's own sentence and lacks the "code
    // Error;" prefix that the refusals further down carry.
    Kit.Reply(Combo("userOwnClass", {}));
    EXPECT_EQ(Kit.Messages->Shown, QStringList{"您不是任何小组或班级的课代表"});
    EXPECT_EQ(Kit.Find<QComboBox>("ClassCombo")->count(), 0);
    // isHidden() reads the widget's own flag and ignores whether its parents are on screen, so it
    // tells a hidden pager from one that merely has no visible window.
    EXPECT_TRUE(Kit.Find("TopPage")->isHidden());
    EXPECT_TRUE(Kit.Find("BottomPager")->isHidden());
}

TEST(AssistFrame, HomeworkPagesOfSixHeldPagesShownWithoutARequest)
{
    TAssistKit Kit;
    Started(Kit);
    ChooseClass(Kit, 0);
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2039);
    // The default of -1 tells a missing key from a real 0. With a plain toInt() a request without
    // teacherId would pass as well.
    EXPECT_EQ(Kit.Last().value("teacherId").toInt(-1), 0);
    EXPECT_EQ(Kit.Last().value("classesId").toInteger(), ClassTwo);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1);
    EXPECT_TRUE(Kit.Frame()->Busy());
    // The arguments are the total and the page. 14 assignments at six a page make 6 + 6 + 2, hence
    // "1/3" below and two rows on the third page.
    Kit.Reply(HomeworkPage(14, 1));
    // The members are asked once, and their reply ends the wait.
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2017);
    EXPECT_EQ(Kit.Last().value("classesId").toInteger(), ClassTwo);
    EXPECT_TRUE(Kit.Frame()->Busy());
    Kit.Reply(Members());
    EXPECT_FALSE(Kit.Frame()->Busy());

    auto Rows = Kit.Frame()->HomeworkRows();
    ASSERT_EQ(Rows.size(), 6);
    EXPECT_EQ(Rows[0]->objectName(), "Homework0");
    EXPECT_EQ(Rows[0]->StartTime(), "2026-12-01 08:00:00");
    EXPECT_EQ(Rows[0]->Content(), "第1次作业：朗读课文\n背诵对话");
    EXPECT_EQ(Kit.Find<QLabel>("TopPage")->text(), "1/3");
    EXPECT_FALSE(Kit.Find("TopNext")->isHidden());
    EXPECT_TRUE(Kit.Find("TopPre")->isHidden());
    SaveShot(&Kit.Parent, QStringLiteral("assist-homework-list"));

    struct TStep
    {
        const char* Button;
        int ReplyPage;   // 0: held, no request
        int Rows;
        const char* Label;
    };
    // The steps build on each other and cannot be reordered. The first fetches page 2, so going
    // back to 1 and forward to 2 needs no request; the fourth fetches page 3, so the last two
    // steps are served from held pages again.
    const TStep Steps[] = {{"TopNext", 2, 6, "2/3"}, {"TopPre", 0, 6, "1/3"}, {"TopNext", 0, 6, "2/3"},
                           {"TopNext", 3, 2, "3/3"}, {"TopPre", 0, 6, "2/3"}, {"TopNext", 0, 2, "3/3"}};
    for (const TStep& S : Steps) {
        const int Asked = Kit.Count(2039);
        QTest::mouseClick(Kit.Find<QPushButton>(S.Button), Qt::LeftButton);
        if (S.ReplyPage) {
            ASSERT_EQ(Kit.Count(2039), Asked + 1) << S.Label;
            EXPECT_EQ(Kit.Last().value("pageNum").toInt(), S.ReplyPage);
            Kit.Reply(HomeworkPage(14, S.ReplyPage));
        } else {
            EXPECT_EQ(Kit.Count(2039), Asked) << "held: " << S.Label;
        }
        // On the first page the wait went on until the members had come. They are held by now, so
        // the page reply alone has to end it; a second wait for members would leave the screen
        // busy here.
        EXPECT_FALSE(Kit.Frame()->Busy()) << "members held";
        EXPECT_EQ(Kit.Frame()->HomeworkRows().size(), S.Rows) << S.Label;
        EXPECT_EQ(Kit.Find<QLabel>("TopPage")->text(), S.Label);
    }
    EXPECT_TRUE(Kit.Find("TopNext")->isHidden()) << "the last page";
    EXPECT_EQ(Kit.Count(2017), 1);

    // Another class starts afresh; a "total" of 0 gives 0/0 and no rows.
    ChooseClass(Kit, 1);
    // The previous class was left on page 3, so pageNum 1 below also proves that the position is
    // reset. The request asks for page 1, yet with a total of 0 the label reads 0/0 and not 1/0.
    EXPECT_EQ(Kit.Last().value("classesId").toInteger(), EnglishCorner);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 1);
    Kit.Reply(HomeworkPage(0, 1));
    EXPECT_TRUE(Kit.Frame()->HomeworkRows().isEmpty());
    EXPECT_EQ(Kit.Find<QLabel>("TopPage")->text(), "0/0");
}

TEST(AssistFrame, ARefusedPageKeepsThePageShownAndIsAskedAgain)
{
    TAssistKit Kit;
    Started(Kit);
    ChooseClass(Kit, 0);
    Kit.Reply(HomeworkPage(14, 1));
    Kit.Reply(Members());
    QTest::mouseClick(Kit.Find<QPushButton>("TopNext"), Qt::LeftButton);
    // A refusal carries the reply code, one above the request: 2039 is answered by 2040, and 1063
    // by 1064 further down. The text shown is built from that code and errorText.
    Kit.Reply({{"apiCode", 2040}, {"errorCode", 500}, {"errorText", "服务器忙"}});
    EXPECT_EQ(Kit.Messages->Shown, QStringList{"2040 Error;服务器忙"});
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Find<QLabel>("TopPage")->text(), "1/3");
    EXPECT_EQ(Kit.Frame()->HomeworkRows().size(), 6);
    // The position may move only when a page has arrived. Had the refused click already counted,
    // this one would ask for page 3 and page 2 would be skipped.
    QTest::mouseClick(Kit.Find<QPushButton>("TopNext"), Qt::LeftButton);
    EXPECT_EQ(Kit.Last().value("pageNum").toInt(), 2) << "the missing page again";
    Kit.Reply(HomeworkPage(14, 2));
    EXPECT_EQ(Kit.Find<QLabel>("TopPage")->text(), "2/3");
    // The ids run on across the pages: the first page starts at 701 and holds six, so the first
    // row of page 2 is 701 + 6 = 707.
    EXPECT_EQ(Kit.Frame()->HomeworkRows()[0]->ID(), 707);
}

TEST(AssistFrame, OneAssignmentsResultsSixRowsAPageEveryOtherShaded)
{
    TAssistKit Kit;
    Started(Kit);
    ChooseClass(Kit, 0);
    Kit.Reply(HomeworkPage(3, 1));
    Kit.Reply(Members());
    THomeworkItemFrame* Second = Kit.Frame()->HomeworkRows().at(1);
    // A radio button reacts only inside its hit area, so the click names a point within it. The
    // assertion that follows stops the test if the click missed; otherwise Last() would be an
    // older request, judged as if it were the results request.
    QTest::mouseClick(Second->Radio(), Qt::LeftButton, {}, QPoint(600, 12));
    ASSERT_TRUE(Second->Radio()->isChecked());
    const QJsonObject Asked = Kit.Last();
    EXPECT_EQ(Asked.value("apiCode").toInt(), 1063);
    EXPECT_EQ(Asked.value("queryType").toString(), "assignment");
    EXPECT_EQ(Asked.value("classesId").toInteger(), ClassTwo);
    // Both times and the id belong to the row clicked. It is the second of three, so its start
    // falls on the second day and its id is 702; a request built from the first row would show
    // 2026-12-01 and 701.
    EXPECT_EQ(Asked.value("startTime").toString(), "2026-12-02 08:00:00");
    EXPECT_EQ(Asked.value("endTime").toString(), "2026-12-09 22:00:00");
    EXPECT_EQ(Asked.value("ids").toArray().first().toObject().value("id").toInt(), 702);
    EXPECT_TRUE(Kit.Frame()->Busy());
    // Seven results are one more than a page holds, which gives six rows now and a single one
    // behind the pager.
    Kit.Reply(Results(7));
    EXPECT_FALSE(Kit.Frame()->Busy());

    auto Rows = Kit.Frame()->ResultRows();
    ASSERT_EQ(Rows.size(), 6);
    // Shading goes by the index from 0, so the even indexes are the odd row numbers a user sees.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(Rows[r]->Shaded(), r % 2 == 0) << "rows 1, 3 and 5 are shaded: " << r;
    EXPECT_EQ(Rows[0]->objectName(), "HomeworkResult0");
    EXPECT_EQ(Rows[0]->parentWidget()->objectName(), "BottomRect");
    EXPECT_EQ(Rows[1]->Text("No"), "2");
    EXPECT_EQ(Rows[1]->Text("Account"), "student2");
    EXPECT_EQ(Rows[1]->Text("TrueName"), "王芳");
    // The unit is joined to the number, and a fraction appears only where there is one: 81.5 keeps
    // its half while 91 has no ".0".
    EXPECT_EQ(Rows[1]->Text("AvgScore"), "81.5分");
    EXPECT_EQ(Rows[1]->Text("MaxScore"), "91分");
    EXPECT_EQ(Rows[1]->Text("FinishRatio"), "2/2");
    EXPECT_EQ(Rows[1]->Text("LearnCount"), "2次");
    EXPECT_EQ(Rows[1]->Text("FinishTime"), "2026-12-02 19:20:00");
    EXPECT_EQ(Rows[0]->Text("FinishTime"), "未完成");
    EXPECT_EQ(Kit.Find<QLabel>("BottomPage")->text(), "1/2");
    EXPECT_FALSE(Kit.Find("BottomNext")->isHidden());
    SaveShot(&Kit.Parent, QStringLiteral("assist-homework-results"));

    // The result pager shows the held rows; no request.
    const int Sent = Kit.Sent.size();
    QTest::mouseClick(Kit.Find<QPushButton>("BottomNext"), Qt::LeftButton);
    ASSERT_EQ(Kit.Frame()->ResultRows().size(), 1);
    // Numbering continues over the pages, 6 + 1 = 7. Its shading would be the same whether counted
    // on the page (index 0) or over the whole list (index 6), because a page holds an even number
    // of rows.
    EXPECT_EQ(Kit.Frame()->ResultRows()[0]->Text("No"), "7");
    EXPECT_TRUE(Kit.Frame()->ResultRows()[0]->Shaded());
    EXPECT_EQ(Kit.Find<QLabel>("BottomPage")->text(), "2/2");
    EXPECT_TRUE(Kit.Find("BottomNext")->isHidden());
    EXPECT_EQ(Kit.Sent.size(), Sent);

    // A refusal: its message, the rows kept, the overlay gone.
    QTest::mouseClick(Kit.Frame()->HomeworkRows().at(0)->Radio(), Qt::LeftButton, {}, QPoint(600, 12));
    Kit.Reply({{"apiCode", 1064}, {"errorCode", 403}, {"errorText", "只能查看自己班级的成绩"}});
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Messages->Shown.last(), "1064 Error;只能查看自己班级的成绩");
    // The single row is the second result page from before. A refused request that cleared the
    // list or jumped back to page 1 would give 0 or 6 here.
    EXPECT_EQ(Kit.Frame()->ResultRows().size(), 1);
}

TEST(AssistFrame, ScoreModeFromTheChooserToASearch)
{
    TAssistKit Kit;
    Started(Kit);
    QTest::mouseClick(Kit.Find<QPushButton>("ScoreButton"), Qt::LeftButton);
    ASSERT_TRUE(Kit.Frame()->ScoreMode());
    // The expected dates come from TClock and not from the system date, so the frame has to take
    // its defaults from the same clock. The range offered runs from seven days back to today.
    EXPECT_EQ(Kit.Find<QDateEdit>("EndDate")->date(), TClock::Today());
    EXPECT_EQ(Kit.Find<QDateEdit>("StartDate")->date(), TClock::Today().addDays(-7));
    EXPECT_TRUE(Kit.Find<QRadioButton>("BookRadio")->isChecked());
    EXPECT_FALSE(Kit.Find("SelectedBookNote")->isHidden());
    EXPECT_FALSE(Kit.Find("ConfirmSearch")->isEnabled());
    ChooseClass(Kit, 0);
    EXPECT_EQ(Kit.Last().value("apiCode").toInt(), 2017) << "the names of the result rows";
    // In homework mode the same member request holds the screen busy. Here it must not, because
    // the user still has a course to choose.
    EXPECT_FALSE(Kit.Frame()->Busy()) << "score mode waits for no member list";
    Kit.Reply(Members());

    // By unit: the own books, then the book's units and each unit's lessons in turn.
    QTest::mouseClick(Kit.Find<QRadioButton>("UnitRadio"), Qt::LeftButton);
    QTest::mouseClick(Kit.Find("SelectedBook"), Qt::LeftButton);
    // The box is disabled while the chooser is open, so a second click cannot start another one.
    EXPECT_FALSE(Kit.Find("SelectedBook")->isEnabled());
    EXPECT_EQ(Kit.Last().value("comboName").toString(), "userOwnLesson");
    Kit.Reply(Combo("userOwnLesson", {{1201, "Vocendo 英语 八年级上册"}, {1202, "Vocendo 听说 八年级"}}));
    ASSERT_TRUE(Kit.Frame()->BooksPanel());
    ASSERT_EQ(Kit.Frame()->BookRows().size(), 2);
    EXPECT_EQ(Kit.Frame()->BookRows()[0]->objectName(), "books0");
    EXPECT_EQ(Kit.Frame()->BooksPanel()->Title(), "选择课本");
    // When choosing by unit, a book is just a step on the way, so there is nothing to confirm yet.
    // The button appears after units have been marked.
    EXPECT_TRUE(Kit.Frame()->BooksPanel()->ConfirmSelect()->isHidden());
    Kit.Frame()->BookRows()[0]->Click();
    EXPECT_TRUE(Kit.Frame()->BookRows()[0]->Selected());
    EXPECT_EQ(Kit.Last().value("parameter").toInteger(), 1201);
    Kit.Reply(Combo("Lesson", {{12011, "Unit 1 Friends"}, {12012, "Unit 2 School"}, {12013, "Unit 3 Sports"}}));
    // The lessons are asked one unit at a time, the next request going out after the previous
    // reply. If all three went at once, Last() would already be 12013 in the first round and the
    // check would fail. The lesson ids are made from the unit, as 12011 gives 120111 and 120112.
    for (qint64 Unit : {12011, 12012, 12013}) {
        EXPECT_EQ(Kit.Last().value("parameter").toInteger(), Unit);
        Kit.Reply(Combo("Lesson", {{Unit * 10 + 1, "Lesson 1"}, {Unit * 10 + 2, "Lesson 2"}}));
    }
    TAssistKit::Settle();
    ASSERT_EQ(Kit.Frame()->BookRows().size(), 3);
    EXPECT_EQ(Kit.Frame()->BookRows()[2]->objectName(), "bookunits2");
    EXPECT_EQ(Kit.Frame()->BooksPanel()->Title(), "选择单元");
    EXPECT_FALSE(Kit.Frame()->BooksPanel()->PreviousStep()->isHidden());
    // Units add up where a book click moves on to the next step. Leaving out the middle one shows
    // that the ids sent later follow the marks and not a range.
    Kit.Frame()->BookRows()[0]->Click();
    Kit.Frame()->BookRows()[2]->Click();
    EXPECT_TRUE(Kit.Frame()->BookRows()[2]->Selected());
    EXPECT_FALSE(Kit.Frame()->BooksPanel()->ConfirmSelect()->isHidden());
    SaveShot(&Kit.Parent, QStringLiteral("assist-chooser-open"));

    QTest::mouseClick(Kit.Frame()->BooksPanel()->ConfirmSelect(), Qt::LeftButton);
    // Confirming hides the panel at once but frees it later, so it can still be read here. After
    // the Settle() below BooksPanel() is null, and a pointer kept from before would dangle.
    EXPECT_TRUE(Kit.Frame()->BooksPanel()->isHidden());
    EXPECT_EQ(Kit.Find<QLabel>("SelectedBook")->text(), "Vocendo 英语 八年级上册\nUnit 1 Friends\nUnit 3 Sports");
    EXPECT_TRUE(Kit.Find("SelectedBookNote")->isHidden());
    ASSERT_TRUE(Kit.Find("ConfirmSearch")->isEnabled());
    SaveShot(&Kit.Parent, QStringLiteral("assist-score-selected"));

    QTest::mouseClick(Kit.Find<QPushButton>("ConfirmSearch"), Qt::LeftButton);
    const QJsonObject Search = Kit.Last();
    EXPECT_EQ(Search.value("apiCode").toInt(), 1063);
    EXPECT_EQ(Search.value("queryType").toString(), "unit");
    // The ids name the units alone; the book, 1201, appears in the box's text but is not sent.
    EXPECT_EQ(Search.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", 12011}}, QJsonObject{{"id", 12013}}}));
    EXPECT_EQ(Search.value("startTime").toString(),
              TClock::Today().addDays(-7).toString("yyyy-MM-dd") + " 00:00:00");
    // The end reaches to the last second of its day, so work done today is inside the range. With
    // 00:00:00 the final day would be cut off.
    EXPECT_EQ(Search.value("endTime").toString(), TClock::Today().toString("yyyy-MM-dd") + " 23:59:59");
    EXPECT_TRUE(Kit.Frame()->Busy());
    EXPECT_FALSE(Kit.Find("ConfirmSearch")->isEnabled());
    TAssistKit::Settle();
    EXPECT_FALSE(Kit.Frame()->BooksPanel()) << "the chooser is freed";
    Kit.Reply(Results(4));
    ASSERT_EQ(Kit.Frame()->ResultRows().size(), 4);
    // Both modes show results in the same kind of row, so the parent is what tells whether they
    // landed on the score page or on the homework page's BottomRect.
    EXPECT_EQ(Kit.Frame()->ResultRows()[0]->parentWidget()->objectName(), "ScoreBottomRect");
    EXPECT_EQ(Kit.Frame()->ResultRows()[2]->Text("TrueName"), "赵强");
    SaveShot(&Kit.Parent, QStringLiteral("assist-score-results"));

    // The course searched for stays: the same search over other days needs no new choice.
    EXPECT_EQ(Kit.Find<QLabel>("SelectedBook")->text(), "Vocendo 英语 八年级上册\nUnit 1 Friends\nUnit 3 Sports");
    ASSERT_TRUE(Kit.Find("ConfirmSearch")->isEnabled());
    // Thirty days back is still before the end date, so the end date stays and startTime is what
    // changes in the new search.
    Kit.Find<QDateEdit>("StartDate")->setDate(TClock::Today().addDays(-30));
    QTest::mouseClick(Kit.Find<QPushButton>("ConfirmSearch"), Qt::LeftButton);
    const QJsonObject Again = Kit.Last();
    EXPECT_EQ(Again.value("apiCode").toInt(), 1063);
    EXPECT_EQ(Again.value("queryType").toString(), "unit");
    EXPECT_EQ(Again.value("ids").toArray(), Search.value("ids").toArray());
    EXPECT_EQ(Again.value("startTime").toString(), TClock::Today().addDays(-30).toString("yyyy-MM-dd") + " 00:00:00");
    Kit.Reply(Results(4));
    EXPECT_FALSE(Kit.Frame()->Busy());

    // The chooser again: the books and units are held, no request.
    const int Asked = Kit.Count(1051);
    QTest::mouseClick(Kit.Find("SelectedBook"), Qt::LeftButton);
    TAssistKit::Settle();
    ASSERT_EQ(Kit.Frame()->BookRows().size(), 2);
    Kit.Frame()->BookRows()[0]->Click();
    TAssistKit::Settle();
    EXPECT_EQ(Kit.Frame()->BookRows().size(), 3);
    // Lists of classes, books, units and lessons share the code 1051, so one unchanged count
    // covers the books and the units together.
    EXPECT_EQ(Kit.Count(1051), Asked);
    // Closing it empties the box and shows its note again.
    QTest::mouseClick(Kit.Find<QPushButton>("BooksClose"), Qt::LeftButton);
    TAssistKit::Settle();
    EXPECT_FALSE(Kit.Frame()->BooksPanel());
    EXPECT_TRUE(Kit.Find("SelectedBook")->isEnabled());
    EXPECT_FALSE(Kit.Find("SelectedBookNote")->isHidden());
    EXPECT_FALSE(Kit.Find("ConfirmSearch")->isEnabled());
}

TEST(AssistFrame, TheEndDateFollowsTheStartDate)
{
    TAssistKit Kit;
    Started(Kit);
    Kit.Frame()->ScoreClicked();
    auto* Start = Kit.Find<QDateEdit>("StartDate");
    auto* End = Kit.Find<QDateEdit>("EndDate");
    struct TCase
    {
        QDate SetStart, SetEnd, Start, End;
    };
    const QDate D(2026, 12, 10);
    // The cases run on the same two widgets, each starting from the dates the last one left. After
    // the first the end is 15 December; a start of the 19th pulls it to the 19th; an end of the
    // 13th is then pushed back to the 19th; the last case brings both to the 10th.
    const TCase Cases[] = {
        {D, D.addDays(5), D, D.addDays(5)},                      // in order: kept
        {D.addDays(9), {}, D.addDays(9), D.addDays(9)},          // a start after the end moves the end
        {{}, D.addDays(3), D.addDays(9), D.addDays(9)},          // an end before the start goes back to it
        {D, D, D, D},                                            // one day is a range
    };
    for (const TCase& C : Cases) {
        // A default QDate is invalid and means "leave this box alone". The start is set before the
        // end, so in the last case the end is still the 19th while the start moves to the 10th.
        if (C.SetStart.isValid())
            Start->setDate(C.SetStart);
        if (C.SetEnd.isValid())
            End->setDate(C.SetEnd);
        EXPECT_EQ(Start->date(), C.Start);
        EXPECT_EQ(End->date(), C.End);
    }
}

TEST(AssistFrame, ChooserRepliesNotAskedForAndRefusals)
{
    TAssistKit Kit;
    Started(Kit);
    Kit.Frame()->ScoreClicked();
    ChooseClass(Kit, 0);
    Kit.Reply(Members());
    Kit.Frame()->SelectedBookClick();
    Kit.Reply(Combo("userOwnLesson", {{1201, "Vocendo 英语 八年级上册"}}));
    Kit.Frame()->BookRows()[0]->Click();
    // The pointer is kept on purpose: the same list has to become usable again after the stray
    // reply, not a newly built one.
    QWidget* List = Kit.Frame()->BooksPanel()->Rows();
    ASSERT_FALSE(List->isEnabled()) << "waiting for the units";
    // A list the chooser did not ask for: logged and ignored, the list usable again.
    Kit.Reply(Combo("userOwnWord", {{1301, "单词"}}));
    EXPECT_TRUE(List->isEnabled());
    EXPECT_EQ(Kit.Frame()->BookRows().size(), 1);
    EXPECT_TRUE(Kit.Messages->Shown.isEmpty());
    // A refusal is shown; the list stays disabled, "上一步" still works.
    Kit.Frame()->BookRows()[0]->Click();
    Kit.Reply({{"apiCode", 1052}, {"errorCode", 403}, {"errorText", "只能查看自己的课本"}});
    EXPECT_EQ(Kit.Messages->Shown, QStringList{"1052 Error;只能查看自己的课本"});
    EXPECT_FALSE(List->isEnabled());
    Kit.Frame()->BooksPanel()->PreviousStep()->click();
    // Rows() is read afresh instead of through List, so the check also holds if stepping back
    // builds another list.
    EXPECT_TRUE(Kit.Frame()->BooksPanel()->Rows()->isEnabled());
    // Replies of other modules, and local commands, are not the assistant's.
    const int Sent = Kit.Sent.size();
    Kit.Reply({{"apiCode", 88888}});
    Kit.Reply({{"apiCode", 2002}, {"errorCode", 0}});
    EXPECT_EQ(Kit.Sent.size(), Sent);
}

TEST(AssistFrame, SwitchingModesKeepsTheClassAndLoadsIt)
{
    TAssistKit Kit;
    Started(Kit);
    ChooseClass(Kit, 1);
    Kit.Reply(HomeworkPage(8, 1));
    Kit.Reply(Members());
    ASSERT_EQ(Kit.Frame()->HomeworkRows().size(), 6);
    const int Asked2039 = Kit.Count(2039);
    const int Asked2017 = Kit.Count(2017);

    // Score mode: the same class, its members held, nothing asked.
    Kit.Frame()->ScoreClicked();
    EXPECT_EQ(Kit.Find<QComboBox>("ClassCombo")->currentIndex(), 1);
    EXPECT_TRUE(Kit.Frame()->HomeworkRows().isEmpty());
    EXPECT_TRUE(Kit.Find<QPushButton>("ScoreButton")->isChecked());
    EXPECT_FALSE(Kit.Find<QPushButton>("HomeButton")->isChecked());
    EXPECT_EQ(Kit.Count(2017), Asked2017);
    EXPECT_FALSE(Kit.Find("ConfirmSearch")->isEnabled()) << "no course chosen yet";
    SaveShot(&Kit.Parent, QStringLiteral("assist-score-empty"));

    // Back: the class's homework again, a fresh list.
    Kit.Frame()->HomeClicked();
    EXPECT_FALSE(Kit.Frame()->ScoreMode());
    EXPECT_EQ(Kit.Find<QComboBox>("ClassCombo")->currentIndex(), 1);
    // Pages are held while one class stays open, but not across a change of mode, so coming back
    // costs exactly one more page request.
    EXPECT_EQ(Kit.Count(2039), Asked2039 + 1);
    EXPECT_EQ(Kit.Last().value("classesId").toInteger(), Kit.Frame()->CurClassID());
    EXPECT_TRUE(Kit.Frame()->Busy());
    Kit.Reply(HomeworkPage(8, 1));
    // The page reply ends the wait without a Members() reply, because this class's members were
    // kept through the change of mode.
    EXPECT_FALSE(Kit.Frame()->Busy());
    EXPECT_EQ(Kit.Frame()->HomeworkRows().size(), 6);
}

} // namespace
