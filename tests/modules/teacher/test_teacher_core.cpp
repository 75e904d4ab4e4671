// The teacher module's logic without widgets (TeacherCore): request texts, tolerant
// decoders, texts and page labels, the shell's rules (ignore rules, group heights, what a
// class list leads to, server paging, member tags), the member cache, the drop-down
// model, the list workers, the close pause and the main-thread carrier.

#include "ComboModel.h"
#include "MemberCache.h"
#include "TeacherRecords.h"
#include "TeacherRequests.h"
#include "TeacherShell.h"
#include "TeacherText.h"
#include "TeacherThreads.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Turns a request text into an object that the tests can compare key by key. A syntax error is
// reported together with the text but does not end the test, which then goes on with an empty
// object. Text holding a valid array also gives an empty object, without a failure here.
QJsonObject Parse(const QString& Text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    return doc.object();
}

// Cut to 32 bits this would become 1705032705, a positive number that looks like a real id, so a
// narrowing anywhere shows up as a wrong value and not as an obvious negative one.
constexpr qint64 BigId = 6000000001; // beyond 32 bits

} // namespace

// Whole objects are compared, so an extra key fails as surely as a missing one, while the order of
// the keys in the text does not matter.
TEST(TeacherRequests, TheClassListAndMemberRequestsCarryTheirKeysAndExactIds)
{
    const QJsonObject classes = Parse(TeacherClassesRequest(BigId));
    EXPECT_EQ(classes, (QJsonObject{{"apiCode", 2019}, {"uid", qint64(BigId)}, {"teacherId", qint64(BigId)},
                                    {"pageSize", 9999}, {"pageNum", 1}, {"queryType", "list"}}));
    // Reads the id back as a 64-bit integer. toInteger falls back to 0 for a value that is no
    // whole number, so a rounded or textual id would not pass.
    EXPECT_EQ(classes.value("uid").toInteger(), BigId);

    const QJsonObject members = Parse(ClassMembersRequest(20001, 7000000003, 2, 100));
    EXPECT_EQ(members, (QJsonObject{{"apiCode", 1055}, {"uid", 20001}, {"listName", "CIncS"}, {"teacherId", 20001},
                                    {"classesId", qint64(7000000003)}, {"pageNum", 2}, {"pageSize", 100}}));
    // The host's rewrite of three backslashes finds none in a request.
    EXPECT_FALSE(TeacherClassesRequest(1).contains('\\'));

    EXPECT_EQ(Parse(LeaveAnswer(4)), (QJsonObject{{"apiCode", 10009}, {"DstMod", 4}}));
    EXPECT_EQ(Parse(RepaintRequest()), (QJsonObject{{"apiCode", 10007}}));
}

TEST(TeacherRecords, DecodersTolerateMissingKeysTextNumbersAndBigIds)
{
    // The raw literal's doubled backslash is a JSON escape: decoded, the description holds the
    // four characters \r\n and no real line break. Of the four entries the empty object is kept
    // with defaults and the plain string is dropped, which gives the three records expected below.
    const QJsonObject reply = Parse(QStringLiteral(
        R"({"apiCode":2020,"errorCode":0,"items":[
            {"classesId":2001,"className":"八年级(2)班","description":"第一行\\r\\n第二行","classType":1,
             "classLevel":8,"classOrder":1,"schoolYear":2026,"schoolId":1001,"areaId":110105},
            {"classesId":"7000000003","className":"大编号小组","classType":"2"},
            {},
            "not an object"]})"));
    const QList<TClassInfo> list = ReadClassList(reply);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].ClassID, 2001);
    EXPECT_EQ(list[0].ClassName, QStringLiteral("八年级(2)班"));
    EXPECT_EQ(list[0].ClassDescript, QStringLiteral("第一行\\r\\n第二行")); // kept as it travels
    EXPECT_EQ(list[0].ClassLevel, 8);
    EXPECT_EQ(list[0].ClassOrder, 1);
    EXPECT_EQ(list[0].SchoolYear, 2026);
    EXPECT_EQ(list[0].SchoolID, 1001);
    EXPECT_EQ(list[0].AreaID, 110105);
    // This id and the class type of the same entry came as text, yet both must arrive as numbers,
    // the id with all its 64 bits.
    EXPECT_EQ(list[1].ClassID, 7000000003);
    EXPECT_EQ(list[1].ClassType, 2);
    EXPECT_EQ(list[2].ClassID, 0);
    EXPECT_EQ(list[2].ClassType, 1); // a class unless it says otherwise
    EXPECT_TRUE(ReadClassList(QJsonObject{{"apiCode", 2020}}).isEmpty());

    struct TCase
    {
        const char* Json;
        bool Assistant;
    };
    // The flag must equal the number 1, as a number or as text. It is not a test for truth: 2 and
    // JSON true both leave the student an ordinary member, as does a missing key.
    for (const TCase& c : {TCase{R"({"isDelegate":1})", true}, TCase{R"({"isDelegate":"1"})", true},
                           TCase{R"({"isDelegate":0})", false}, TCase{R"({"isDelegate":2})", false},
                           TCase{R"({"isDelegate":true})", false}, TCase{R"({})", false}})
        EXPECT_EQ(ReadStudentInfo(Parse(QString::fromUtf8(c.Json))).Assistant, c.Assistant) << c.Json;
    const TStudentInfo s = ReadStudentInfo(Parse(QStringLiteral(
        R"({"recognizeCode":"student6","code":"5006","truename":"孙雨桐","studentId":"6000000001"})")));
    EXPECT_EQ(s.Account, QStringLiteral("student6"));
    EXPECT_EQ(s.Code, QStringLiteral("5006"));
    EXPECT_EQ(s.TrueName, QStringLiteral("孙雨桐"));
    EXPECT_EQ(s.ID, BigId);
}

TEST(TeacherText, DurationsNumbersPageLabelsAndFreeTexts)
{
    // 3725 seconds are 1 x 3600 + 2 x 60 + 5. The parts are not padded with zeros, and zero parts
    // are still written.
    EXPECT_EQ(GetTimeString(3725), QStringLiteral("1h2m5s"));
    EXPECT_EQ(GetTimeString(59), QStringLiteral("0h0m59s"));
    EXPECT_EQ(GetTimeString(0), QStringLiteral("0h0m0s"));
    EXPECT_EQ(GetTimeString(36000), QStringLiteral("10h0m0s"));

    EXPECT_EQ(ShortestNumber(10), QStringLiteral("10"));
    EXPECT_EQ(ShortestNumber(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(ShortestNumber(85.5), QStringLiteral("85.5"));
    // In binary floating point the sum is slightly more than 0.3, and its exact round-trip form
    // would show a long tail of digits. The expected text requires rounding to fewer digits first.
    EXPECT_EQ(ShortestNumber(0.1 + 0.2), QStringLiteral("0.3"));

    struct TPage
    {
        int Count, PerPage, Pages;
        const char* FirstLabel;
    };
    // A started page counts as a page, so 21 items at 20 per page need 2. An empty list has no
    // pages at all, and its label must then start from page 0 to read 0/0.
    for (const TPage& p : {TPage{0, 20, 0, "0/0"}, TPage{20, 20, 1, "1/1"}, TPage{21, 20, 2, "1/2"},
                           TPage{24, 18, 2, "1/2"}, TPage{30, 24, 2, "1/2"}, TPage{1, 9999, 1, "1/1"}}) {
        EXPECT_EQ(PageCountOf(p.Count, p.PerPage), p.Pages) << p.Count << "/" << p.PerPage;
        EXPECT_EQ(PageLabel(p.Pages ? 1 : 0, p.Pages), QLatin1String(p.FirstLabel));
    }
    EXPECT_EQ(PageLabel(3, 5), QStringLiteral("3/5"));

    // Line breaks travel as the four characters \r\n; the text is trimmed after.
    EXPECT_EQ(WireText(QStringLiteral("  第一行\r\n第二行\n第三行\r第四行  ")),
              QStringLiteral("第一行\\r\\n第二行\\r\\n第三行\\r\\n第四行"));
    EXPECT_EQ(WireText(QStringLiteral("a\\b \"c\"")), QStringLiteral("a\\b \"c\"")); // typed text stays
    // The line break turns into visible characters before the trim, so it survives at the end of
    // the text while the blanks around it go.
    EXPECT_EQ(WireTextSingleQuoted(QStringLiteral(" 说 \"你好\"\n ")), QStringLiteral("说 '你好'\\r\\n"));
    EXPECT_EQ(LocalText(QStringLiteral("第一行\\r\\n第二行")), QStringLiteral("第一行\n第二行"));
    // The way back gives a single \n whatever kind of break was typed, so a text with \r\n would
    // return with \n. With \n alone the round trip is exact.
    EXPECT_EQ(LocalText(WireText(QStringLiteral("x\ny"))), QStringLiteral("x\ny"));

    // The refusal shows the reply's code before the server's words and keeps the separator even
    // when those words are empty. Code 40 is the exception: its text stands alone.
    EXPECT_EQ(RefusalText(2020, QStringLiteral("无权查看")), QStringLiteral("2020 Error;无权查看"));
    EXPECT_EQ(RefusalText(1056, QString()), QStringLiteral("1056 Error;"));
    EXPECT_EQ(RefusalText(40, QStringLiteral("作业已结束，不能延期")), QStringLiteral("作业已结束，不能延期"));
}

TEST(TeacherText, ServerTimesReadByHandAgreeWithQtsParser)
{
    // The hand-read form and Qt's parser give the same answers, odd spellings included
    // (they fall to Qt's parser).
    const QString Format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Several of these have the right length and separators but impossible values, such as 29
    // February in 2023, month 13 or minute 60. A reader that checked the shape alone would accept
    // them and differ from Qt.
    for (const char* Text : {"2024-09-01 08:05:09", "2024-02-29 23:59:59", "2023-02-29 08:00:00", "2024-13-01 08:00:00",
                             "2024-09-01 24:00:00", "2024-09-01 08:60:00", "2024-09-01T08:00:00", "2024-09-01 08:00",
                             "2024-9-1 08:00:00", "2024-09-01 08:00:00 ", "abcd-ef-gh ij:kl:mn", "", "0000-01-01 00:00:00"}) {
        const QString T = QString::fromLatin1(Text);
        const QDateTime Qt = QDateTime::fromString(T, Format);
        EXPECT_EQ(ReadServerTime(T), Qt) << Text;
        // A time that cannot be read is shown exactly as it came, so the card never goes blank
        // because of an odd spelling.
        EXPECT_EQ(CardTime(T), Qt.isValid() ? Qt.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : T) << Text;
        // The first ten characters decide the date. "2024-09-01 08:60:00" is no valid time but
        // still gives 1 September 2024.
        EXPECT_EQ(ReadServerDate(T), QDate::fromString(T.left(10), QStringLiteral("yyyy-MM-dd"))) << Text;
    }
    EXPECT_EQ(CardTime(QStringLiteral("2024-09-01 08:05:09")), QStringLiteral("2024/09/01 08:05"));
    EXPECT_EQ(ReadServerDate(QStringLiteral("2024-09-01 whatever")), QDate(2024, 9, 1)) << "the day part is enough";
}

TEST(TeacherShell, GroupHeightsAndCaps)
{
    // A group is 35 high plus 30 for each class: 35 + 3 x 30 = 125. Entries start at 10 and step
    // by the same 30, so entry 2 lies at 70. Changing one step without the other would push
    // entries out of their group.
    EXPECT_EQ(TeacherMenu::ClassGroupHeight(0), 35);
    EXPECT_EQ(TeacherMenu::ClassGroupHeight(1), 65);
    EXPECT_EQ(TeacherMenu::ClassGroupHeight(3), 125);
    EXPECT_EQ(TeacherMenu::ClassEntryY(0), 10);
    EXPECT_EQ(TeacherMenu::ClassEntryY(2), 70);
    EXPECT_EQ(TeacherMenu::GroupCap(mbtComprehensiv, 0), 160);
    EXPECT_EQ(TeacherMenu::GroupCap(mbtStudy, 3), 160);
    EXPECT_EQ(TeacherMenu::GroupCap(mbtMaterial, 0), 65);
    EXPECT_EQ(TeacherMenu::GroupCap(mbtExam, 0), 275);
    // The cap of the class group follows its entries and equals ClassGroupHeight(3).
    EXPECT_EQ(TeacherMenu::GroupCap(mbtGroup, 3), 125);
    EXPECT_EQ(TeacherMenu::GroupCap(mbtGroup, 0), -1) << "no cap without class entries";
}

// The selection remembers either a fixed entry or a class, and opening one forgets the other. The
// steps below build on each other's state, so their order matters. The second argument of each
// question is the lock, which when closed refuses every click.
TEST(TeacherShell, TheMenusIgnoreRules)
{
    TMenuSelection s;
    // Nothing is open: every click is taken while the lock is open, none while it is closed.
    EXPECT_TRUE(s.TakesEntry("NoticeContent", true));
    EXPECT_FALSE(s.TakesEntry("NoticeContent", false));
    EXPECT_TRUE(s.TakesClass(0, true));
    EXPECT_FALSE(s.TakesClass(0, false));

    s.EntryOpened("NoticeContent");
    EXPECT_FALSE(s.TakesEntry("NoticeContent", true)) << "the entry already open";
    EXPECT_TRUE(s.TakesEntry("Assistant", true));
    EXPECT_TRUE(s.TakesClass(0, true));

    s.ClassOpened(1);
    EXPECT_FALSE(s.TakesClass(1, true)) << "the class already open";
    EXPECT_TRUE(s.TakesClass(0, true));
    EXPECT_TRUE(s.TakesEntry("NoticeContent", true)) << "a fixed entry opens again after a class";

    s.EntryOpened("Assistant");
    // Opening a fixed entry resets the class index to -1. Without that reset the next click on
    // class 1 would be taken for a repeat and ignored.
    EXPECT_EQ(s.Lastidx(), -1);
    EXPECT_TRUE(s.TakesClass(1, true)) << "after a fixed entry the same class opens again";
}

TEST(TeacherShell, ChoosingAClassAndWhatANewClassListLeadsTo)
{
    TClassInfo a, b, c;
    a.ClassID = 2001;
    b.ClassID = 2002;
    b.ClassName = QStringLiteral("八年级(3)班");
    c.ClassID = 2002; // the same id twice: the first counts
    c.ClassName = QStringLiteral("duplicate");
    const QList<TClassInfo> list{a, b, c};
    const TClassChoice found = ChooseClass(list, 2002);
    EXPECT_EQ(found.Index, 1);
    EXPECT_EQ(found.Info.ClassName, QStringLiteral("八年级(3)班"));
    // An unknown id gives index -1 and a record whose id is -1. That differs from the 0 which
    // ReadClassList gives an entry without an id, so the two cases stay apart.
    const TClassChoice gone = ChooseClass(list, 2999);
    EXPECT_EQ(gone.Index, -1);
    EXPECT_EQ(gone.Info.ClassID, -1);
    EXPECT_EQ(ChooseClass({}, 2001).Index, -1);

    struct TCase
    {
        qint64 Marker;
        bool First;
        TClassListStep Step;
    };
    // The marker is a real class id or one of two negative values. An id leads to an update
    // whether or not this is the first list. Marker -1 opens the homework on the first list alone,
    // and -2 does nothing either way.
    for (const TCase& t : {TCase{-1, true, TClassListStep::OpenHomework}, TCase{-1, false, TClassListStep::Nothing},
                           TCase{-2, true, TClassListStep::Nothing}, TCase{-2, false, TClassListStep::Nothing},
                           TCase{2001, false, TClassListStep::UpdateClass},
                           TCase{BigId, true, TClassListStep::UpdateClass}})
        EXPECT_EQ(AfterClassList(t.Marker, t.First), t.Step) << t.Marker << " " << t.First;
}

// A full page raises PageCount and asks for more, a short one leaves it alone: 30 and 30 move it
// from 1 to 3, then 29 ends there. A list that exactly fills its pages therefore costs one more
// request, answered by an empty page.
TEST(TeacherShell, ServerPagingAsksUntilAShortPage)
{
    TServerPaging p;
    p.Start(30);
    EXPECT_TRUE(p.NextPage(30));
    EXPECT_EQ(p.PageCount, 2);
    EXPECT_TRUE(p.NextPage(30));
    EXPECT_FALSE(p.NextPage(29)) << "a short page ends the list";
    EXPECT_EQ(p.PageCount, 3);
    // Starting again replaces the page size and sets the count back to 1, so nothing of the
    // previous list carries over.
    p.Start(100);
    EXPECT_EQ(p.PageCount, 1);
    EXPECT_FALSE(p.NextPage(0)) << "an empty page ends it too";
}

TEST(TeacherShell, MemberRepliesAreMatchedToTheRequestThatAsked)
{
    TMemberRequests r;
    EXPECT_FALSE(r.Answered(0)) << "nothing out";
    r.Sent(2001, "ManageGroupPanel");
    r.Sent(2002, "StudyGroupPanel");
    r.Sent(2003, "StudyGroupPanel");
    // A reply naming its class takes that request; one naming none takes the oldest.
    const auto second = r.Answered(2002);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Page, QStringLiteral("StudyGroupPanel"));
    // Class 2002 has already been taken out, so 2001 is the oldest of the two requests left. After
    // this only 2003 is pending.
    const auto first = r.Answered(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ClassId, 2001);
    EXPECT_EQ(first->Page, QStringLiteral("ManageGroupPanel"));
    // A second reply to a request sent again is nobody's.
    EXPECT_FALSE(r.Answered(2002));
    EXPECT_EQ(r.Pending(), 1);
    r.Clear();
    EXPECT_FALSE(r.Answered(2003));
}

TEST(MemberCache, ReplacesWholeListsAndFindsMembers)
{
    TMemberCache cache;
    TStudentInfo s1, s2;
    s1.ID = 30001;
    s2.ID = BigId;
    s2.TrueName = QStringLiteral("高远");
    EXPECT_FALSE(cache.Contains(2001));
    // A null list means the class was never stored, which is different from a stored list that is
    // empty. Callers must check for null before using it.
    EXPECT_EQ(cache.Members(2001), nullptr);
    cache.Replace(2001, {s1, s2});
    ASSERT_TRUE(cache.Contains(2001));
    EXPECT_EQ(cache.Members(2001)->size(), 2);
    ASSERT_NE(cache.Member(2001, BigId), nullptr);
    EXPECT_EQ(cache.Member(2001, BigId)->TrueName, QStringLiteral("高远"));
    EXPECT_EQ(cache.Member(2001, 30002), nullptr);
    // A lookup needs both the class and the student: 30001 is stored under 2001 and must not be
    // found through another class.
    EXPECT_EQ(cache.Member(2002, 30001), nullptr);
    cache.Replace(2001, {s2});
    EXPECT_EQ(cache.Members(2001)->size(), 1) << "a reply replaces the list whole";
    cache.Append(2001, {s1});
    EXPECT_EQ(cache.Members(2001)->size(), 2);
    cache.Replace(2002, {}); // an empty class is cached too: it is not asked again
    EXPECT_TRUE(cache.Contains(2002));
    cache.Clear();
    EXPECT_EQ(cache.ClassCount(), 0);
}

TEST(ComboModel, IndexRules)
{
    TComboModel m;
    for (const char* t : {"八年级(2)班", "八年级(3)班", "英语角"})
        m.AddItem(QString::fromUtf8(t));
    EXPECT_EQ(m.ItemIndex(), -1);

    struct TCase
    {
        int Index;
        bool Event;
        int After;
        const char* Text; // null: unchanged
    };
    // SetItemIndex returns whether the choice event is due. The rows run on one model, so each
    // starts from the index and text the previous row left.
    const TCase cases[] = {
        {1, true, 1, "八年级(3)班"},
        {1, true, 1, "八年级(3)班"}, // the item already chosen: the event again
        {3, false, -1, ""},          // one past the last: no choice
        {0, true, 0, "八年级(2)班"},
        {-1, false, -1, ""},
        {2, true, 2, "英语角"},
        {-5, false, -5, nullptr}, // below -1: kept, nothing more
    };
    // Carries the expected text from row to row. A row with a null text leaves it, so after -5 the
    // model must still show the text of item 2 although its index is -5.
    QString text = m.Text();
    for (const TCase& c : cases) {
        EXPECT_EQ(m.SetItemIndex(c.Index), c.Event) << c.Index;
        EXPECT_EQ(m.ItemIndex(), c.After) << c.Index;
        if (c.Text)
            text = QString::fromUtf8(c.Text);
        EXPECT_EQ(m.Text(), text) << c.Index;
    }
    // Clearing keeps the choice and its text; adding does not choose.
    m.SetItemIndex(2);
    m.Clear();
    EXPECT_EQ(m.ItemIndex(), 2);
    EXPECT_EQ(m.Text(), QStringLiteral("英语角"));
    EXPECT_EQ(m.Count(), 0);
    m.AddItem(QStringLiteral("x"));
    EXPECT_EQ(m.ItemIndex(), 2);
    // Index 2 was valid before the list was cleared, but the list now holds a single item.
    EXPECT_FALSE(m.SetItemIndex(2)) << "past the new last item";
}

TEST(ListWorker, ItsEndReachesTheMainThreadThroughTheExitTimer)
{
    TListWorker worker(QStringLiteral("CheckExamThread"));
    // Starts as true so that work that never ran fails the check below as well.
    std::atomic<bool> workThreadWasMain{true};
    QThread* mainThread = QThread::currentThread();
    bool doneOnMain = false;
    int done = 0;
    // The first function runs on the worker's own thread and receives the stop flag. The second is
    // the end notification, which must arrive on the thread of this test, so the plain int it
    // counts in needs no lock.
    ASSERT_TRUE(worker.Start(
        [&](const std::atomic<bool>&) { workThreadWasMain = QThread::currentThread() == mainThread; },
        [&] {
            doneOnMain = QThread::currentThread() == mainThread;
            ++done;
        }));
    // Still true even if the work itself is already over, because the pass counts as running until
    // its end has been delivered here.
    EXPECT_TRUE(worker.Running());
    EXPECT_FALSE(worker.Start([](const std::atomic<bool>&) {}, [] {})) << "one pass at a time";
    ASSERT_TRUE(WaitUntil([&] { return done == 1; }, 5000));
    EXPECT_FALSE(workThreadWasMain);
    EXPECT_TRUE(doneOnMain);
    EXPECT_FALSE(worker.Running());
    // Goes on waiting after the end has arrived, to show that the notification comes once and is
    // not repeated.
    Pump(150);
    EXPECT_EQ(done, 1);
}

TEST(ListWorker, StoppingDropsTheEndAndWaitsABoundedTime)
{
    TListWorker worker(QStringLiteral("ShowHomeworkThread"));
    std::atomic<bool> sawStop{false};
    int done = 0;
    ASSERT_TRUE(worker.Start(
        [&](const std::atomic<bool>& Stop) {
            while (!Stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sawStop = true;
        },
        [&] { ++done; }));
    // True means the thread ended within the bound. The work sets sawStop before it returns, so
    // the flag can be read right after this call.
    EXPECT_TRUE(worker.Stop(2000));
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(worker.Running());
    Pump(250);
    EXPECT_EQ(done, 0) << "a stopped pass has no end notification";

    // A pass that ignores the request is left to end by itself after the bound.
    std::atomic<bool> release{false};
    ASSERT_TRUE(worker.Start(
        [&](const std::atomic<bool>&) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        [&] { ++done; }));
    EXPECT_FALSE(worker.Stop(50));
    EXPECT_FALSE(worker.Running());
    // The pass reads this local variable by reference, so it has to be let out before the test
    // ends. The wait that follows also gives a late notification the chance to show itself.
    release = true;
    Pump(250);
    EXPECT_EQ(done, 0);

    // A worker that finished before it was stopped: Stop has nothing to wait for.
    ASSERT_TRUE(worker.Start([](const std::atomic<bool>&) {}, [&] { ++done; }));
    ASSERT_TRUE(WaitUntil([&] { return done == 1; }, 5000));
    EXPECT_TRUE(worker.Stop(10));
}

TEST(CloseFlag, TrueOnlyAfterThePauseFalseAtOnce)
{
    TCloseFlag flag;
    EXPECT_FALSE(flag.Get());
    flag.Set(true);
    EXPECT_FALSE(flag.Get()) << "the pause has not ended";
    EXPECT_TRUE(flag.Pausing());
    ASSERT_TRUE(WaitUntil([&] { return flag.Get(); }, 3000));
    flag.Set(false);
    EXPECT_FALSE(flag.Get());
    // False during the pause cancels it.
    flag.Set(true);
    flag.Set(false);
    // Waits in case the cancelled pause still fires and turns the flag on late.
    Pump(400);
    EXPECT_FALSE(flag.Get());
}

// Counts the queued calls that reach one object.
class TQueuedCallCounter : public QObject
{
public:
    // The watched object is not owned and must outlive the counter, whose destructor takes the
    // filter off again.
    explicit TQueuedCallCounter(QObject* Watched) : FWatched(Watched) { Watched->installEventFilter(this); }
    ~TQueuedCallCounter() override { FWatched->removeEventFilter(this); }
    int Calls = 0;

protected:
    // Qt delivers queued signals and queued invocations as MetaCall events, so these are what is
    // counted. Returning false lets the event go on to its receiver, and watching changes nothing.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FWatched && Event->type() == QEvent::MetaCall)
            ++Calls;
        return false;
    }

private:
    QObject* FWatched;
};

TEST(ListWorker, AnEndNotYetDeliveredGoesWithTheWorker)
{
    // The worker is freed right after its pass has ended (its end not yet delivered), as
    // when the frame goes: nothing of the worker may reach the application afterwards.
    TQueuedCallCounter application(QCoreApplication::instance());
    int done = 0;
    std::atomic<bool> worked{false};
    {
        TListWorker worker(QStringLiteral("ShowExamTimeLineThread"));
        ASSERT_TRUE(worker.Start([&](const std::atomic<bool>&) { worked = true; }, [&] { ++done; }));
        // Yields without handling events, so the end of the pass cannot be delivered before the
        // closing brace destroys the worker.
        while (!worked)
            std::this_thread::yield();
    }
    // Delivers whatever is still posted. A call that had outlived the worker would run here and be
    // counted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(application.Calls, 0);
    EXPECT_EQ(done, 0);
}
