// The class assistant's logic without widgets: the assignment pages (six a page, held
// pages shown without a request), the result rows' texts, the requests it sends, and
// the chooser as a state machine (books, then a book's units, then every unit's lessons
// one after the other, told apart by UnitSelected) with the ids a search sends.

#include "AssistChooser.h"
#include "AssistPages.h"
#include "AssistRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Only the ids are filled in, which is enough for paging: Assignments(6, 6) gives 706 to 711.
QList<THomeworkInfo> Assignments(int From, int Count)
{
    QList<THomeworkInfo> Out;
    for (int i = From; i < From + Count; ++i) {
        THomeworkInfo H;
        H.AssignmentID = 700 + i;
        Out << H;
    }
    return Out;
}

// Text that doesn't parse gives an empty object, so a broken request shows up as missing values in
// the checks that follow.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// Walks the cycle a caller follows: move the page, ask Held, and only when it is false request
// ServerPage and Append the reply.
TEST(AssistPages, FourteenAssignmentsPageAsSixSixTwo)
{
    THomeworkPages P;
    P.Reset();
    EXPECT_FALSE(P.Held()) << "nothing is held before the first page";
    EXPECT_EQ(P.ServerPage(), 1);
    EXPECT_EQ(P.Shown().Label, "0/0");
    // The total comes with each page; 14 at six a page makes three pages, hence the label 1/3
    // while only six rows are held.
    P.Append(14, Assignments(0, 6));
    struct TStep
    {
        int Page, First, Count;
        bool Next, Previous;
        const char* Label;
    };
    // First is an index into all the assignments held, not into the page, so page 2 starts at 6
    // and page 3 at 12.
    auto Check = [&](const TStep& S) {
        const THomeworkPages::TShown Shown = P.Shown();
        EXPECT_EQ(P.Page(), S.Page);
        EXPECT_EQ(Shown.First, S.First) << S.Page;
        EXPECT_EQ(Shown.Count, S.Count) << S.Page;
        EXPECT_EQ(Shown.NextShown, S.Next) << S.Page;
        EXPECT_EQ(Shown.PreviousShown, S.Previous) << S.Page;
        EXPECT_EQ(Shown.Label, QString::fromUtf8(S.Label)) << S.Page;
    };
    Check({1, 0, 6, true, false, "1/3"});
    // Next moves before the rows have come, so the page can be ahead of what is held; ServerPage
    // then names the page to request.
    ASSERT_TRUE(P.Next());
    EXPECT_FALSE(P.Held());
    EXPECT_EQ(P.ServerPage(), 2);
    P.Append(14, Assignments(6, 6));
    Check({2, 6, 6, true, true, "2/3"});
    // Back and forward again: held, no request.
    ASSERT_TRUE(P.Previous());
    EXPECT_TRUE(P.Held());
    Check({1, 0, 6, true, false, "1/3"});
    ASSERT_TRUE(P.Next());
    EXPECT_TRUE(P.Held()) << "page 2 is held";
    ASSERT_TRUE(P.Next());
    EXPECT_FALSE(P.Held()) << "page 3 never was";
    EXPECT_EQ(P.ServerPage(), 3);
    P.Append(14, Assignments(12, 2));
    EXPECT_TRUE(P.Held());
    Check({3, 12, 2, false, true, "3/3"});
    EXPECT_FALSE(P.Next()) << "no page 4";
    // From page 3 the first two steps succeed and the third is refused, which makes the whole
    // chain false and leaves the page at 1 for the next check.
    EXPECT_FALSE(P.Previous() && P.Previous() && P.Previous()) << "no page 0";
    EXPECT_EQ(P.Page(), 1);
}

TEST(AssistPages, NoAssignmentsAndShortPages)
{
    THomeworkPages P;
    P.Reset();
    // An empty reply still counts as held, unlike the state after Reset; otherwise a class without
    // homework would look as if its page had yet to be requested.
    P.Append(0, {});
    EXPECT_TRUE(P.Held());
    EXPECT_EQ(P.Shown().Count, 0);
    EXPECT_EQ(P.Shown().Label, "0/0");
    EXPECT_FALSE(P.Shown().NextShown);
    EXPECT_FALSE(P.Next());

    // A server that sends fewer rows than its total promised: only what is held is shown.
    P.Reset();
    // The label follows the promised total (10 rows make two pages), while Count follows the four
    // rows that came.
    P.Append(10, Assignments(0, 4));
    EXPECT_EQ(P.Shown().Count, 4);
    EXPECT_EQ(P.Shown().Label, "1/2");
}

TEST(AssistRecords, ResultRowTexts)
{
    // The three rows cover a student with results, one with zeros and finishWords, and one whose
    // row holds nothing but an id.
    const QJsonObject Reply{
        {"apiCode", 1064},
        {"errorCode", 0},
        {"totalLessons", 4},
        {"items", QJsonArray{QJsonObject{{"studentId", 30002}, {"avgScore", 85.5}, {"maxScore", 92}, {"howmuch", 3},
                                         {"total", 7}, {"lastTime", "2026-12-10 09:30:00"}},
                             QJsonObject{{"studentId", 30003}, {"avgScore", 0}, {"maxScore", 0}, {"howmuch", 0},
                                         {"total", 0}, {"lastTime", ""}, {"finishWords", "12/40"}},
                             QJsonObject{{"studentId", 39999}}}}};
    // Names and accounts come from these member records, matched by studentId; 39999 is left
    // without one on purpose.
    TStudentInfo Two, Three;
    Two.StudentID = 30002;
    Two.TrueName = "王芳";
    Two.Account = "student2";
    Three.StudentID = 30003;
    Three.TrueName = "赵强";
    Three.Account = "student3";
    const QList<THomeworkResultInfo> Rows = ResultsOf(Reply, {Two, Three});
    ASSERT_EQ(Rows.size(), 3);
    for (const THomeworkResultInfo& R : Rows)
        EXPECT_EQ(R.TotalLessons, 4) << "read from the reply's top level for every row";

    struct TCase
    {
        int Row;
        QStringList Texts; // No, Account, TrueName, Avg, Max, Ratio, Count, Time
    };
    // The first column is the row index plus one. The ratio is howmuch over totalLessons, 3/4 in
    // the first row, unless finishWords is given, when its 12/40 is shown instead. Scores keep a
    // decimal only where there is one (85.5 but 92), an empty or absent lastTime reads as
    // unfinished, and absent numbers read as 0.
    const TCase Cases[] = {
        {0, {"1", "student2", "王芳", "85.5分", "92分", "3/4", "7次", "2026-12-10 09:30:00"}},
        {1, {"2", "student3", "赵强", "0分", "0分", "12/40", "0次", "未完成"}},
        {2, {"3", "", "", "0分", "0分", "0/4", "0次", "未完成"}}, // no member record: no names
    };
    for (const TCase& C : Cases) {
        const TResultTexts T = ResultTexts(Rows.at(C.Row), C.Row);
        EXPECT_EQ((QStringList{T.No, T.Account, T.TrueName, T.AvgScore, T.MaxScore, T.FinishRatio, T.LearnCount,
                               T.FinishTime}),
                  C.Texts)
            << C.Row;
    }
}

TEST(AssistRecords, RequirementLineBreaksAndRequests)
{
    // The doubled backslashes put the four characters \r\n into the text itself; the next check
    // passes a real carriage return and line feed. Both must become a single line feed.
    EXPECT_EQ(HomeworkContentText("读课文\\r\\n背单词"), "读课文\n背单词");
    EXPECT_EQ(HomeworkContentText("a\r\nb"), "a\nb");

    const QJsonObject H = Parse(AssistMessages::QueryHomework(30001, 2001, 3, 6));
    EXPECT_EQ(H.value("apiCode").toInt(), 2039);
    // The default of -1 tells a key that is sent as 0 from one that is missing, which a plain
    // toInt would also read as 0.
    EXPECT_EQ(H.value("teacherId").toInt(-1), 0);
    EXPECT_EQ(H.value("classesId").toInt(), 2001);
    EXPECT_EQ(H.value("pageNum").toInt(), 3);
    EXPECT_EQ(H.value("pageSize").toInt(), 6);

    // One assignment is queried with its own start and end times, passed on unchanged, and its
    // single id still travels as an array.
    const QJsonObject A = Parse(AssistMessages::QueryHomeworkResult(30001, 2001, "2026-12-01 08:00:00",
                                                                    "2026-12-08 22:00:00", 701));
    EXPECT_EQ(A.value("queryType").toString(), "assignment");
    EXPECT_EQ(A.value("startTime").toString(), "2026-12-01 08:00:00");
    EXPECT_EQ(A.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", 701}}}));
    EXPECT_FALSE(A.contains("pageNum")) << "no paging keys";

    // Ids stay exact beyond 32 bits.
    const qint64 Big = 5000000000LL;
    // The raw text is checked before parsing because it shows the digits as sent: an id cut to 32
    // bits or written with an exponent would not match.
    const QString Text = AssistMessages::QueryScore(30001, 2001, QDate(2026, 12, 1), QDate(2026, 12, 8), TQueryBy::Unit,
                                                    {12011, Big});
    EXPECT_TRUE(Text.contains("{\"id\":5000000000}")) << Text.toStdString();
    const QJsonObject S = Parse(Text);
    EXPECT_EQ(S.value("queryType").toString(), "unit");
    // A score query takes dates only, so they are widened to cover the last day whole: from
    // 00:00:00 on the first to 23:59:59 on the last.
    EXPECT_EQ(S.value("startTime").toString(), "2026-12-01 00:00:00");
    EXPECT_EQ(S.value("endTime").toString(), "2026-12-08 23:59:59");
    EXPECT_EQ(S.value("ids").toArray().size(), 2);
    EXPECT_EQ(S.value("pageSize").toInt(), 9999);
}

// ---- the chooser -------------------------------------------------------------------------

struct TChooserFake
{
    // The fields mirror what the chooser last told its ports, so a test reads the screen's state
    // here without any widget.
    QList<QJsonObject> Sent;
    TChooserList Shown = TChooserList::None;
    QList<TBookInfo> Rows;
    int Showings = 0;
    bool ListEnabled = true, Confirm = false, Previous = false;
    QStringList Log;
    // Must stay below the fields above: members are initialised in order, and the ports write to
    // those fields through this. For the same reason a fake must not be copied or moved, as the
    // callbacks would keep pointing at the old one.
    TAssistChooser Chooser{Ports()};

    TChooserPorts Ports()
    {
        TChooserPorts P;
        P.Send = [this](const QString& T) { Sent << Parse(T); };
        P.ShowRows = [this](TChooserList L, const QList<TBookInfo>& R) {
            Shown = L;
            Rows = R;
            ++Showings;
        };
        // Ticks are dropped here; the tests see them through SearchIds and SelectionLines instead.
        P.Tick = [](qint64, bool) {};
        P.ListEnabled = [this](bool On) { ListEnabled = On; };
        P.ConfirmVisible = [this](bool On) { Confirm = On; };
        P.PreviousVisible = [this](bool On) { Previous = On; };
        P.Log = [this](const QString& L) { Log << L; };
        return P;
    }
    // The reply to the last 1051.
    void Answer(const QList<std::pair<qint64, QString>>& Items)
    {
        // The reply repeats the comboName of the last request, so the chooser accepts it as the
        // one it asked for. Something must have been sent before, since last() needs a list that
        // isn't empty.
        QJsonArray A;
        for (const auto& [Id, Name] : Items)
            A.append(QJsonObject{{"value", Id}, {"label", Name}});
        Chooser.ComboReply({{"apiCode", 1052}, {"errorCode", 0}, {"comboName", Sent.last().value("comboName")}, {"items", A}});
    }
    qint64 LastParameter() const { return Sent.last().value("parameter").toInteger(); }
};

// The demo book: units 11 and 12 with lessons 111, 112 and 121.
void ChooseBook(TChooserFake& F)
{
    // The requests' parameters trace the chain: 30001 for the books, 1201 for the units, then 11
    // and 12 for the lessons of each unit.
    F.Chooser.SetUid(30001);
    F.Chooser.Open();
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_EQ(F.Sent.last().value("comboName").toString(), "userOwnLesson");
    EXPECT_EQ(F.LastParameter(), 30001);
    // The list stays disabled while a request is out, so no second click can start another chain
    // before the reply.
    EXPECT_FALSE(F.ListEnabled);
    F.Answer({{1201, "英语 八年级上册"}, {1202, "听说 八年级"}});
    EXPECT_EQ(F.Shown, TChooserList::Books);
    EXPECT_TRUE(F.ListEnabled);
    EXPECT_FALSE(F.Confirm);
    F.Chooser.BookClicked(1201);
    EXPECT_EQ(F.Chooser.BookSelected(), 1201);
    EXPECT_EQ(F.Sent.last().value("comboName").toString(), "Lesson");
    EXPECT_EQ(F.LastParameter(), 1201);
    // With -1 the next rows are taken as units; with a unit's id they are taken as that unit's
    // lessons. CurUnit is the position in the list of units, not an id.
    EXPECT_EQ(F.Chooser.UnitSelected(), -1) << "the units are asked";
    F.Answer({{11, "Unit 1"}, {12, "Unit 2"}});
    EXPECT_EQ(F.Chooser.UnitSelected(), 11) << "then the first unit's lessons";
    EXPECT_EQ(F.LastParameter(), 11);
    EXPECT_EQ(F.Chooser.CurUnit(), 0);
    F.Answer({{111, "Lesson 1"}, {112, "Lesson 2"}});
    EXPECT_EQ(F.Chooser.UnitSelected(), 12);
    EXPECT_EQ(F.LastParameter(), 12);
    EXPECT_EQ(F.Chooser.CurUnit(), 1);
    F.Answer({{121, "Lesson 3"}});
    EXPECT_EQ(F.Chooser.UnitSelected(), -1) << "the chain ended";
    EXPECT_TRUE(F.Chooser.HoldsLessons(11) && F.Chooser.HoldsLessons(12));
}

TEST(AssistChooser, SearchSendsTheBookTheTickedUnitsOrTheTickedLessons)
{
    {
        TChooserFake F;
        F.Chooser.SetQueryBy(TQueryBy::Book);
        ChooseBook(F);
        // Searching by book needs no lessons, yet the chain still fetches them all, so the count
        // is 1 + 1 + 2.
        EXPECT_EQ(F.Sent.size(), 4) << "the books, the units, the lessons of each of the two units";
        EXPECT_EQ(F.Shown, TChooserList::Books) << "by book the list of books stays";
        EXPECT_TRUE(F.Confirm);
        EXPECT_EQ(F.Chooser.SearchIds(), (QList<qint64>{1201}));
        EXPECT_EQ(F.Chooser.SelectionLines(), (QStringList{"英语 八年级上册"}));
    }
    {
        TChooserFake F;
        F.Chooser.SetQueryBy(TQueryBy::Unit);
        ChooseBook(F);
        EXPECT_EQ(F.Shown, TChooserList::Units);
        EXPECT_TRUE(F.Previous);
        EXPECT_FALSE(F.Confirm);
        // The ticks are set in reverse order to show that SearchIds follows the list and not the
        // clicks.
        F.Chooser.UnitClicked(12);
        F.Chooser.UnitClicked(11);
        EXPECT_TRUE(F.Confirm);
        EXPECT_EQ(F.Chooser.SearchIds(), (QList<qint64>{11, 12})) << "in the list's order";
        EXPECT_EQ(F.Chooser.SelectionLines(), (QStringList{"英语 八年级上册", "Unit 1", "Unit 2"}));
        // A second click on the same unit takes its tick away.
        F.Chooser.UnitClicked(11);
        F.Chooser.UnitClicked(12);
        EXPECT_TRUE(F.Chooser.SearchIds().isEmpty());
        EXPECT_FALSE(F.Confirm) << "nothing ticked, nothing to confirm";
    }
    {
        TChooserFake F;
        F.Chooser.SetQueryBy(TQueryBy::Lesson);
        ChooseBook(F);
        const int Asked = F.Sent.size();
        // The same click that ticks a unit when searching by unit opens it when searching by
        // lesson. The chain has already fetched its lessons, so they show at once.
        F.Chooser.UnitClicked(11);
        EXPECT_EQ(F.Sent.size(), Asked) << "the lessons are held";
        EXPECT_EQ(F.Shown, TChooserList::Lessons);
        EXPECT_EQ(F.Rows.size(), 2);
        F.Chooser.LessonClicked(112);
        EXPECT_TRUE(F.Confirm);
        EXPECT_EQ(F.Chooser.SearchIds(), (QList<qint64>{112}));
        EXPECT_EQ(F.Chooser.SelectionLines(), (QStringList{"英语 八年级上册", "Unit 1", "Lesson 2"}));
        // Back to the units and into the other: only its own ticked lessons count.
        F.Chooser.Previous();
        EXPECT_EQ(F.Shown, TChooserList::Units);
        // Leaving the lessons clears the open unit, so the next unit clicked starts from the units
        // list again.
        EXPECT_EQ(F.Chooser.UnitSelected(), -1);
        F.Chooser.UnitClicked(12);
        F.Chooser.LessonClicked(121);
        // Lesson 112 was ticked under unit 11 but is not sent, because the search takes the
        // lessons of the open unit only.
        EXPECT_EQ(F.Chooser.SearchIds(), (QList<qint64>{121}));
        // The first step leads from the lessons to the units, the second from the units to the
        // books.
        F.Chooser.Previous();
        F.Chooser.Previous();
        EXPECT_EQ(F.Shown, TChooserList::Books);
    }
}

TEST(AssistChooser, HeldBooksAndUnitsAreReused)
{
    TChooserFake F;
    F.Chooser.SetQueryBy(TQueryBy::Unit);
    ChooseBook(F);
    // Closing keeps the books, units and lessons already fetched; the count taken next is the
    // baseline for proving that.
    F.Chooser.Closed();
    const int Asked = F.Sent.size();
    // Opening again and choosing the same book: no request at all.
    F.Chooser.Open();
    EXPECT_EQ(F.Shown, TChooserList::Books);
    EXPECT_EQ(F.Rows.size(), 2);
    F.Chooser.BookClicked(1201);
    EXPECT_EQ(F.Shown, TChooserList::Units);
    EXPECT_EQ(F.Sent.size(), Asked);
    // Another book is asked for; a book without units ends the chain at once.
    F.Chooser.Previous();
    // Book 1202 was listed but its units were never fetched, so this click costs exactly one
    // request.
    F.Chooser.BookClicked(1202);
    EXPECT_EQ(F.Sent.size(), Asked + 1);
    // With no units there is no lesson request to follow, and the list has to be enabled here or
    // it would stay locked.
    F.Answer({});
    EXPECT_EQ(F.Sent.size(), Asked + 1);
    EXPECT_EQ(F.Shown, TChooserList::Units);
    EXPECT_TRUE(F.Rows.isEmpty());
    EXPECT_TRUE(F.ListEnabled);
    // The own-books reply adds only books not held.
    TChooserFake G;
    G.Chooser.Open();
    // Id 1 comes twice in one reply, so duplicates are dropped within a reply as well, leaving two
    // books.
    G.Answer({{1, "A"}, {1, "A again"}, {2, "B"}});
    EXPECT_EQ(G.Chooser.OwnBooks().size(), 2);
}

TEST(AssistChooser, AReplyNotAskedForIsIgnored)
{
    TChooserFake F;
    F.Chooser.SetQueryBy(TQueryBy::Unit);
    F.Chooser.Open();
    F.Answer({{1201, "英语 八年级上册"}});
    F.Chooser.BookClicked(1201);
    // The units of 1201 are now being waited for, which is what makes the replies below the wrong
    // ones.
    ASSERT_FALSE(F.ListEnabled);
    // userOwnLesson is a name the chooser does use, but for the books answered earlier; a known
    // name is not enough, it must be the one now awaited.
    for (const char* Combo : {"userOwnWord", "userOwnLesson", ""}) {
        // Set back on each pass, so that the check below proves this reply enabled the list and
        // not the one before.
        F.ListEnabled = false;
        EXPECT_FALSE(F.Chooser.ComboReply({{"apiCode", 1052}, {"errorCode", 0}, {"comboName", Combo},
                                           {"items", QJsonArray{QJsonObject{{"value", 9}, {"label", "X"}}}}}))
            << Combo;
        EXPECT_TRUE(F.ListEnabled) << "the list is usable again";
        EXPECT_EQ(F.Chooser.OwnBooks().size(), 1) << Combo;
    }
    // Each of the three ignored replies leaves one line in the log.
    EXPECT_EQ(F.Log.size(), 3);
    EXPECT_FALSE(F.Chooser.HoldsUnits(1201));
    // A refusal leaves the list as it is; the request is no longer out.
    F.Chooser.Previous();
    // The units are still not held, so the click asks again and disables the list. The refusal
    // then clears Asked but does not enable the list, unlike an ignored reply.
    F.Chooser.BookClicked(1201);
    F.Chooser.ComboRefused();
    EXPECT_FALSE(F.ListEnabled);
    EXPECT_TRUE(F.Chooser.Asked().isEmpty());
}

} // namespace
