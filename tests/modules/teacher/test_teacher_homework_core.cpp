// The homework pages without widgets: the chooser's walk, selection and the lessons of an
// assignment per mode; the date rules; the requests; the timeline cards; the results and
// their pages; the assigned-homework and deadline lists and the deadline's preselection.

#include "HomeworkCore.h"
#include "TimelineLayout.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is not a JSON object gives an empty object here, so a malformed request shows up as
// failed value checks in the tests, not as a crash.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// The pairs are written id first while TBookInfo takes its name first, so the loop swaps them. The
// names are read as UTF-8, which the Chinese titles need.
QList<TBookInfo> Items(std::initializer_list<std::pair<qint64, const char*>> List)
{
    QList<TBookInfo> Out;
    for (const auto& [Id, Name] : List)
        Out.append({QString::fromUtf8(Name), Id});
    return Out;
}

// A chooser that has walked book 1201 (units 12011, 12012 with two lessons each) and the
// word book 1301 (units 13011, 13012).
TBookChooser Walked()
{
    TBookChooser C;
    C.AddBooks(false, Items({{1201, "英语八上"}, {1202, "听说"}}));
    C.AddBooks(true, Items({{1301, "单词"}}));
    // LessonReply is given no book or unit id, so the book has to be selected before its replies
    // are fed. What a reply stands for follows from that selection and from how far the walk has
    // come.
    C.SelectedBook = 1201;
    // The first reply after a book is chosen holds its units. The return value is the unit to ask
    // next: 12011 now, 12012 once the lessons of 12011 are in, and nothing after the last unit.
    EXPECT_EQ(C.LessonReply(false, Items({{12011, "Unit 1"}, {12012, "Unit 2"}})), std::optional<qint64>(12011));
    EXPECT_EQ(C.LessonReply(false, Items({{120111, "L1"}, {120112, "L2"}})), std::optional<qint64>(12012));
    EXPECT_EQ(C.LessonReply(false, Items({{120121, "L3"}, {120122, "L4"}})), std::nullopt);
    // The walk moves through the units itself, so it has to leave -1 behind; otherwise its last
    // unit would look like one the user had opened.
    EXPECT_EQ(C.SelectedUnit, -1);
    C.SelectedBook = 1301;
    EXPECT_EQ(C.LessonReply(true, Items({{13011, "W1"}, {13012, "W2"}})), std::optional<qint64>(13011));
    // The reply for a word unit only moves the walk on. Its content is not kept, which is why a
    // made-up id 999 does no harm and an empty reply for 13012 still ends the walk.
    EXPECT_EQ(C.LessonReply(true, Items({{999, "read as nothing"}})), std::optional<qint64>(13012));
    EXPECT_EQ(C.LessonReply(true, {}), std::nullopt);
    return C;
}

} // namespace

TEST(BookChooser, TheWalkAsksEachUnitOnceAndABookWithoutUnitsEndsIt)
{
    TBookChooser C = Walked();
    // The caches are asked by kind and book together: 1201 is known as a lesson book but not as a
    // word book, and 1202 was listed without ever being opened.
    EXPECT_FALSE(C.NeedsUnits(false, 1201)) << "a second opening asks nothing";
    EXPECT_TRUE(C.NeedsUnits(false, 1202));
    EXPECT_TRUE(C.NeedsUnits(true, 1201)) << "the word caches are their own";
    // Lessons are looked up by unit id alone, and the second unit must hold its own reply, not the
    // one of the unit before it.
    EXPECT_EQ(C.Lessons(12012), Items({{120121, "L3"}, {120122, "L4"}}));
    EXPECT_EQ(C.WordUnitEntries(13011), 1) << "a word unit keeps one entry, not its words";
    // A book whose units reply is empty: no unit to ask, the walk is over.
    C.SelectedBook = 1202;
    EXPECT_EQ(C.LessonReply(false, {}), std::nullopt);
    EXPECT_EQ(C.SelectedUnit, -1);
    // Known and empty differ from not known. If an empty units list counted as missing, the book
    // would be asked again at each opening.
    EXPECT_TRUE(C.UnitsKnown(false, 1202));
    // Books: a repeated id is listed once.
    C.AddBooks(false, Items({{1201, "again"}, {1203, "新"}}));
    // Three books remain, 1201, 1202 and 1203, because the second 1201 is dropped. The entry that
    // came first also keeps its name, so "again" does not replace it.
    EXPECT_EQ(C.Books(false).size(), 3);
    EXPECT_EQ(C.BookName(false, 1201), "英语八上");
}

TEST(BookChooser, TheLessonsOfAnAssignmentPerModeAndRepeatedConfirms)
{
    struct TCase
    {
        // Each expected lesson reads lesson id, unit id, then the type sent for that lesson; Memo
        // holds the lines shown to the user, with the book's name at the head.
        THomeworkMode Mode;
        QList<THomeworkLesson> Lessons;
        QStringList Memo;
    };
    const TCase Cases[] = {
        // Unit mode: units 1 and 2 ticked, every cached lesson goes as "U".
        {hmUnit,
         {{120111, 12011, "U"}, {120112, 12011, "U"}, {120121, 12012, "U"}, {120122, 12012, "U"}},
         {"英语八上", "Unit 1", "Unit 2"}},
        // Lesson mode: unit 1 open, L2 ticked, then confirmed again with L1 and L2.
        {hmLesson, {{120112, 12011, "L"}, {120111, 12011, "L"}}, {"英语八上", "Unit 1", "L2", "L1"}},
        // Word mode: two word units, lesson 0 each.
        {hmWord, {{0, 13011, "U"}, {0, 13012, "U"}}, {"单词", "W1", "W2"}},
    };
    for (const TCase& T : Cases) {
        // Each case needs a fresh chooser, since Confirm adds to the selection already there and
        // one mode's lessons would leak into the next.
        TBookChooser C = Walked();
        const bool Word = T.Mode == hmWord;
        C.SelectedBook = Word ? 1301 : 1201;
        if (T.Mode == hmLesson) {
            // The lessons handed to Confirm carry no unit, so the open unit has to be set first;
            // it supplies the 12011 in the result and the "Unit 1" line of the memo.
            C.SelectedUnit = 12011;
            // The two confirms together give L2, L1: L2 stays where it was first added and L1 goes
            // behind it. The order is that of confirming, not that of the lesson ids.
            C.Confirm(false, true, Items({{120112, "L2"}}));
            C.Confirm(false, true, Items({{120111, "L1"}, {120112, "L2"}}));
        } else {
            const QList<TBookInfo> Units = C.Units(Word, C.SelectedBook);
            // In these modes whole units are confirmed. Unit mode then expands them through the
            // lessons cached by the walk, two units with two lessons each giving four entries.
            C.Confirm(Word, false, Units);
            C.Confirm(Word, false, Units.mid(0, 1)); // the same unit again adds nothing
        }
        EXPECT_EQ(C.AssignedLessons(T.Mode), T.Lessons) << int(T.Mode);
        EXPECT_EQ(C.MemoLines(), T.Memo) << int(T.Mode);
    }
    // A second book's units keep the first book's lines.
    TBookChooser C = Walked();
    // Walked() leaves the word book selected, so the lesson book has to be chosen again before its
    // units are confirmed.
    C.SelectedBook = 1201;
    C.Confirm(false, false, C.Units(false, 1201).mid(1));
    C.SelectedBook = 1301;
    C.Confirm(true, false, C.Units(true, 1301).mid(0, 1));
    // Each book's name stands directly above its own units, so the reader can tell which book "W1"
    // belongs to. Unit 1 is absent because mid(1) passed on the second unit only.
    EXPECT_EQ(C.MemoLines(), (QStringList{"英语八上", "Unit 2", "单词", "W1"}));
    C.ClearSelection();
    EXPECT_FALSE(C.HasSelection());
    EXPECT_TRUE(C.MemoLines().isEmpty());
}

TEST(HomeworkDates, StartEndAndExtensionRules)
{
    // The day and the time are fixed and handed in, so the results do not depend on the clock of
    // the machine running the test.
    const QDate Today(2024, 9, 10);
    const QDateTime Now(Today, QTime(14, 5, 9));
    EXPECT_EQ(HomeworkStartText(Today, Now), "2024-09-10 14:05:09") << "today: the time now";
    // A later day starts at midnight, and an end runs to the last second of its day. Only a start
    // today takes the time of day from Now.
    EXPECT_EQ(HomeworkStartText(Today.addDays(2), Now), "2024-09-12 00:00:00");
    EXPECT_EQ(HomeworkEndText(Today.addDays(7)), "2024-09-17 23:59:59");
    // The flag is written on both outcomes: the second call below has to clear the true left by
    // the first, or a caller reusing its variable would report a valid date as refused.
    bool Refused = false;
    EXPECT_EQ(HomeworkStart(Today.addDays(-1), Today, &Refused), Today);
    EXPECT_TRUE(Refused);
    EXPECT_EQ(HomeworkStart(Today.addDays(3), Today, &Refused), Today.addDays(3));
    EXPECT_FALSE(Refused);
    EXPECT_EQ(HomeworkEnd(Today.addDays(-2), Today), Today) << "an end before the start snaps to it";
    EXPECT_EQ(HomeworkEnd(Today.addDays(9), Today), Today.addDays(9));
    // An extension is stricter than a plain end date: it has to be later than the old end, so the
    // smallest result for the 10th is the 11th.
    EXPECT_EQ(DelayEnd(Today, Today), Today.addDays(1)) << "the old end itself snaps to the next day";
    EXPECT_EQ(DelayEnd(Today.addDays(-5), Today), Today.addDays(1));
    EXPECT_EQ(DelayEnd(Today.addDays(3), Today), Today.addDays(3));
}

TEST(HomeworkRequests, TheAssignmentAndItsNeighbours)
{
    THomeworkForm F;
    F.Content = QStringLiteral("朗读课文\r\n注意\"语调\"  ");
    F.Start = QDate(2024, 9, 10);
    F.End = QDate(2024, 9, 17);
    F.Mode = hmUnit;
    // 7000000003 does not fit in 32 bits. It is there to catch an id that is narrowed to int on
    // its way into the request.
    F.Classes = {2001, 7000000003};
    F.Lessons = {{120111, 12011, "U"}};
    const QString Text = AssignHomeworkRequest(20001, F, QDateTime(QDate(2024, 9, 10), QTime(8, 0, 1)));
    EXPECT_TRUE(Text.contains(QStringLiteral("\"content\":\"朗读课文\\u005cr\\u005cn注意'语调'\""))) << Text.toStdString();
    const QJsonObject R = Parse(Text);
    EXPECT_EQ(R.value("apiCode").toInt(), 1017);
    // After parsing, the content holds the backslash and letter as separate characters, not a real
    // line break. The card and row texts further down turn this form back into breaks or spaces.
    EXPECT_EQ(R.value("content").toString(), "朗读课文\\r\\n注意'语调'");
    EXPECT_EQ(R.value("startTime").toString(), "2024-09-10 08:00:01");
    EXPECT_EQ(R.value("endTime").toString(), "2024-09-17 23:59:59");
    EXPECT_EQ(R.value("assignType").toString(), "L") << "unit mode is lesson homework";
    EXPECT_EQ(R.value("classess").toArray().last().toObject().value("classesId").toInteger(), 7000000003);
    // Comparing whole objects also catches a key too many or too few, which checks on single
    // values would let through.
    EXPECT_EQ(R.value("lessons").toArray().first().toObject(),
              (QJsonObject{{"lessonId", 120111}, {"unitId", 12011}, {"assignType", "U"}}));
    F.Mode = hmWord;
    // The invalid time does not matter here, because only the type is read from this request.
    EXPECT_EQ(Parse(AssignHomeworkRequest(20001, F, QDateTime())).value("assignType").toString(), "W");

    // The id is past 32 bits and has to arrive as a JSON number, not as text.
    EXPECT_EQ(Parse(RemoveHomeworkRequest(20001, {701, 5000000000})).value("assignments").toArray().last().toObject(),
              (QJsonObject{{"id", qint64(5000000000)}}));
    EXPECT_EQ(Parse(ExtendHomeworkRequest(20001, 5000000000, QDate(2024, 9, 20))),
              (QJsonObject{{"apiCode", 39}, {"uid", 20001}, {"assignmentId", qint64(5000000000)}, {"endTime", "2024-09-20 23:59:59"}}));
    // The last argument adds actionType 2. The next request passes false and must leave the key
    // out altogether, not send it with another value.
    EXPECT_EQ(Parse(AssignmentListRequest(20001, 2001, 2, 30, true)),
              (QJsonObject{{"apiCode", 2039}, {"uid", 20001}, {"actionType", 2}, {"queryType", "list"}, {"teacherId", 20001},
                           {"classesId", 2001}, {"pageNum", 2}, {"pageSize", 30}}));
    EXPECT_FALSE(Parse(AssignmentListRequest(20001, 0, 1, 30, false)).contains("actionType"));
    const QJsonObject S = Parse(HomeworkScoresRequest(20001, 2001, 701, "2024-09-01 08:00:00", "2024-09-08 23:59:59", 4));
    EXPECT_EQ(S.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", 701}}}));
    EXPECT_EQ(S.value("queryType").toString(), "assignment");
    EXPECT_EQ(S.value("pageSize").toInt(), 4);
    EXPECT_EQ(Parse(OwnBooksRequest(20001, true)).value("comboName").toString(), "userOwnWord");
    // The same request serves both levels of the walk. Here the parameter is a unit's id; when a
    // book is opened it is the book's id.
    EXPECT_EQ(Parse(ChooserLevelRequest(20001, 12011)),
              (QJsonObject{{"apiCode", 1051}, {"uid", 20001}, {"comboName", "Lesson"}, {"parameter", 12011}}));
}

TEST(HomeworkRecords, DecodingAndTheCardsTexts)
{
    // The record is built to be awkward: the id is text, the content has written-out line breaks,
    // the books B and A alternate, and one lesson of A appears twice.
    const QJsonObject Item{
        {"assignmentId", "5000000001"}, {"assignType", "L"}, {"content", "读课文\\r\\n两遍"},
        {"created", "2024-09-02 08:00:00"}, {"startTime", "2024-09-02 08:00:00"}, {"endTime", "2024-09-09 23:59:59"},
        {"assignToClass", QJsonArray{QJsonObject{{"className", "八年级(2)班"}}, QJsonObject{{"className", "英语角"}}}},
        {"assignDetails",
         QJsonArray{QJsonObject{{"bookName", "B"}, {"unitName", "U2"}, {"lessonName", "L3"}},
                    QJsonObject{{"bookName", "A"}, {"unitName", "U1"}, {"lessonName", "L1"}},
                    QJsonObject{{"bookName", "B"}, {"unitName", "U2"}, {"lessonName", "L4"}},
                    QJsonObject{{"bookName", "A"}, {"unitName", "U1"}, {"lessonName", "L1"}}}}};
    const THomeworkInfo H = ReadHomeworkInfo(Item);
    EXPECT_EQ(H.AssignmentID, Q_INT64_C(5000000001)) << "64-bit, read from text too";
    // Two spaces follow each class name, the last one included, so the text ends in spaces.
    EXPECT_EQ(H.AssignToClass, "八年级(2)班  英语角  ");
    EXPECT_EQ(HomeworkTypeText(H), "课程作业");
    // L3 and L4 end up under one heading although a row of book A lies between them. The times
    // lose their seconds and take slashes, and the indent is 2, 4 and 8 spaces for book, unit and
    // lesson.
    EXPECT_EQ(HomeworkLabelContent(H), "读课文\r\n两遍\r\n起止时间：2024/09/02 08:00~2024/09/09 23:59\r\n作业详情：\r\n"
                                       "  B\r\n    U2\r\n        L3\r\n        L4\r\n"
                                       "  A\r\n    U1\r\n        L1\r\n        L1\r\n")
        << "books in the order first met, lessons repeated as given";

    THomeworkInfo W = H;
    W.AssignType = "W";
    W.Content = "   ";
    // The details are held as JSON text and read when the card's text is built, so replacing this
    // string is enough to change the card.
    W.Details = R"({"assignDetails":[{"bookName":"单词","unitName":"W1","lessonName":""}]})";
    EXPECT_EQ(HomeworkTypeText(W), "单词作业");
    EXPECT_EQ(HomeworkLabelContent(W), "请阅读详情，并按时完成哦~\r\n起止时间：2024/09/02 08:00~2024/09/09 23:59\r\n作业详情：\r\n"
                                       "  单词\r\n    W1\r\n")
        << "a word card lists no lessons; an empty requirement reads the stand-in";
    // Details that cannot be read leave the heading with nothing below it; the rest of the card's
    // text is still produced.
    W.Details = "not json";
    EXPECT_TRUE(HomeworkLabelContent(W).endsWith("作业详情：\r\n"));

    // Two cards of one day: the first in the list is numbered 2.
    THomeworkInfo Later = H;
    // Only the time of day differs, so both records fall on one entry of TimeList while each keeps
    // a label of its own, named by its place in the list.
    Later.CreateTime = "2024-09-02 17:00:00";
    const TExamLabels Labels = CreateHomeworkTimeLabel({H, Later});
    ASSERT_EQ(Labels.Labels.size(), 2);
    EXPECT_EQ(Labels.Labels[1].Name, "homeworkinfo1");
    EXPECT_FALSE(Labels.Labels[0].StopShown);
    EXPECT_EQ(Labels.TimeList.size(), 1);
    // The layout is told how many cards each day has. With 2 on this day, the numbers count down
    // from 2 to 1 in list order.
    const TTimeline T = LayoutTimeline(Labels.TimeList, {{Labels.TimeList.first(), 2}}, TTimelineSizes{});
    EXPECT_EQ(T.Days.first().Numbers, (QList<int>{2, 1}));

    EXPECT_EQ(HomeworkClassLines(QJsonObject{{"items", QJsonArray{Item}}}), "八年级(2)班\n英语角");
    EXPECT_EQ(HomeworkClassLines(QJsonObject{{"items", QJsonArray{QJsonObject{}}}}), "已解散");
}

TEST(HomeworkResults, RowsTextsAndTheTwoPageSizes)
{
    // howmuch cycles through 0, 1, 2. Row 0 alone has a time and a recording, and row 2 alone has
    // finished words, so each special case can be checked on a known row.
    QJsonArray Rows;
    for (int i = 0; i < 30; ++i)
        Rows.append(QJsonObject{{"studentId", 30001 + i}, {"avgScore", 85.5}, {"maxScore", 90.0}, {"howmuch", i % 3},
                                {"total", 4}, {"lastTime", i == 0 ? "2024-09-03 18:00:00" : ""},
                                {"voice", i == 0 ? "goodVoice/30001/a.mp3" : ""}, {"finishWords", i == 2 ? "12/20" : ""}});
    // One member is enough: names are matched through the student id, so 30001 gets a name and
    // 30002 shows the empty result.
    const QList<TStudentInfo> Members{{"stu1", "01", "李明", 30001, false}};
    const QList<THomeworkResultInfo> R = ReadHomeworkResults(QJsonObject{{"totalLessons", 2}, {"items", Rows}}, &Members);
    ASSERT_EQ(R.size(), 30);
    EXPECT_EQ(R[0].UserName, "李明");
    EXPECT_EQ(R[1].UserName, "") << "not a member: empty";
    const THomeworkResultRowText First = HomeworkResultRow(R[0], 1, true);
    // Whole scores drop their decimals, 90.0 becoming "90分", while 85.5 keeps its one.
    EXPECT_EQ(First.AvgScore, "85.5分");
    EXPECT_EQ(First.MaxScore, "90分");
    EXPECT_EQ(First.FinishCount, "0/2");
    EXPECT_EQ(First.FinishTime, "2024-09-03 18:00:00");
    EXPECT_TRUE(First.CanPlay);
    EXPECT_FALSE(HomeworkResultRow(R[0], 1, false).CanPlay) << "the score page plays nothing";
    EXPECT_EQ(HomeworkResultRow(R[1], 2, true).FinishTime, "未完成");
    const THomeworkResultRowText Word = HomeworkResultRow(R[2], 3, true);
    // A filled finishWords is what makes this a word row. It has howmuch 2 of 2 lessons but no
    // time, so the count alone does not make a row finished; the wording for it depends on the
    // page.
    EXPECT_TRUE(Word.Words);
    EXPECT_EQ(Word.FinishWords, "12/20");
    EXPECT_EQ(Word.FinishTime, "未读");
    EXPECT_EQ(HomeworkResultRow(R[2], 3, false).FinishTime, "未完成");

    // 24 rows on the check panel, then 6 numbered from 25; 14 on the score page.
    const TResultPage P1 = ResultPageOf(30, 1, CheckResultRowsPerPage), P2 = ResultPageOf(30, 2, CheckResultRowsPerPage);
    EXPECT_EQ(P1.Count, 24);
    EXPECT_TRUE(P1.Next);
    // First counts from 0 and the number shown from 1: page 2 begins at index 24, shown as 25, and
    // holds 30 - 24 = 6 rows.
    EXPECT_EQ(P2.First + 1, 25);
    EXPECT_EQ(P2.Count, 6);
    EXPECT_EQ(P2.Label, "2/2");
    // Two pages of 14 use up 28 of the 30 rows, leaving 2 for the third.
    EXPECT_EQ(ResultPageOf(30, 3, ScoreResultRowsPerPage).Count, 2);
}

TEST(HomeworkLists, PagesOfTheTwoListsAndTheDeadlinePreselection)
{
    // 35 assigned homework: the first reply loads 30; page 1 shows 11; page 2 of 4.
    struct TCase
    {
        // Loaded is what has arrived from the server, Total what the server says exists. Rows are
        // cut from the first, the page count from the second.
        int Loaded, Total, Page, PerPage;
        int First, Count;
        bool Pre, Next;
        const char* Label;
    };
    // For 35 records at 11 a page there are 4 pages; page 4 starts at index 33 and has 2 rows.
    // With nothing at all the label is "0/0", not "1/1".
    const TCase Cases[] = {
        {30, 35, 1, OldHomeworkRowsPerPage, 0, 11, false, true, "1/4"},
        {30, 35, 2, OldHomeworkRowsPerPage, 11, 11, true, true, "2/4"},
        {35, 35, 4, OldHomeworkRowsPerPage, 33, 2, true, false, "4/4"},
        {12, 12, 2, OldHomeworkRowsPerPage, 11, 1, true, false, "2/2"},
        {0, 0, 1, OldHomeworkRowsPerPage, 0, 0, false, false, "0/0"},
        {25, 25, 3, DelayRowsPerPage, 20, 5, true, false, "3/3"},
        {30, 65, 3, DelayRowsPerPage, 20, 10, true, true, "3/7"},
        // Rows come from what is loaded: a total the loaded records do not reach shows none.
        {30, 65, 4, DelayRowsPerPage, 30, 0, true, true, "4/7"},
    };
    for (const TCase& C : Cases) {
        const TResultPage P = HomeworkListPage(C.Loaded, C.Total, C.Page, C.PerPage);
        EXPECT_EQ(P.First, C.First) << C.Loaded << "/" << C.Page;
        EXPECT_EQ(P.Count, C.Count) << C.Loaded << "/" << C.Page;
        EXPECT_EQ(P.Pre, C.Pre) << C.Loaded << "/" << C.Page;
        EXPECT_EQ(P.Next, C.Next) << C.Loaded << "/" << C.Page;
        EXPECT_EQ(P.Label, C.Label) << C.Loaded << "/" << C.Page;
    }

    EXPECT_EQ(HomeworkRowContent("第一行\\r\\n第二行", true), "第一行  第二行");
    EXPECT_EQ(HomeworkRowContent("第一行\\r\\n第二行", false), "第一行\n第二行");
    EXPECT_EQ(HomeworkRowContent("  ", true), "请阅读详情，并按时完成哦~");
    EXPECT_EQ(DelayTimeRange("2024-09-01 08:00:00", "2024-09-08 23:59:59"), "2024-09-01 ~ 2024-09-08");

    // The 45th homework: found once the second page of 30 is in, on page 5.
    QList<THomeworkInfo> Loaded;
    // The ids run from 1000 to 1059, so id 1044 sits at index 44 and is the 45th.
    for (int i = 0; i < 60; ++i)
        Loaded.append(THomeworkInfo{1000 + i});
    // The arguments are the records loaded so far, the size of the last reply, the total and the
    // id wanted. With 30 of 70 loaded and the id not among them, another server page is worth
    // asking.
    const TPreselect NotYet = PreselectDelay(Loaded.mid(0, 30), 30, 70, 1044);
    EXPECT_FALSE(NotYet.Found);
    EXPECT_TRUE(NotYet.AskNext);
    const TPreselect Found = PreselectDelay(Loaded, 30, 70, 1044);
    EXPECT_TRUE(Found.Found);
    // Index 44 at 10 rows a page gives 44 / 10 + 1 = 5. The pages meant are those of the list on
    // screen, not the server's pages of 30.
    EXPECT_EQ(Found.Page, 5);
    EXPECT_EQ(PreselectDelay(Loaded.mid(0, 15), 15, 15, 1014).Page, 2) << "the 15th on page 2";
    // Gone meanwhile: the search stops at an empty page or once everything is loaded.
    EXPECT_FALSE(PreselectDelay(Loaded, 0, 70, 1).AskNext);
    // All 60 of 60 are loaded, so asking on would never end the search; the list then falls back
    // to page 1.
    const TPreselect Gone = PreselectDelay(Loaded, 30, 60, 1);
    EXPECT_FALSE(Gone.Found);
    EXPECT_FALSE(Gone.AskNext);
    EXPECT_EQ(Gone.Page, 1);
}
