// The home page's rules without widgets (HomeCore): the requests and local commands,
// the homework texts, the start-time check, leaving the page, the rank and details
// pages, the load chain, the local picture files and the links a message may open.

#include "AppPath.h"
#include "HomeLoadChain.h"
#include "HomeMessages.h"
#include "HomeProtocol.h"
#include "HomeState.h"
#include "HomeTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Parses a message the code under test has built. A parse error is only recorded, since an ASSERT
// cannot be used in a function that returns a value; the caller then gets an empty object and its
// own checks fail too.
QJsonObject Json(const QString& Text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Text.toStdString();
    return doc.object();
}

// The keys as a set, so a comparison fails on an extra key as well as on a missing one, and the
// order of the keys does not matter.
QSet<QString> Keys(const QJsonObject& O)
{
    const QStringList keys = O.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// ---- requests and commands --------------------------------------------------------------

TEST(HomeMessages, RequestsCarryTheirKeySets)
{
    // 2^32 + 105: an id cut to 32 bits on its way into the message would come out as 105.
    constexpr qint64 Big = Q_INT64_C(4294967401);
    const QJsonObject card = Json(HomeMessages::UserCard(Big));
    EXPECT_EQ(Keys(card), (QSet<QString>{"apiCode", "uid", "userId"}));
    EXPECT_EQ(card.value("userId").toInteger(), Big);
    // The raw text is checked because a number written with an exponent could still parse back to
    // the same value and pass the check above.
    EXPECT_TRUE(HomeMessages::UserCard(Big).contains(QStringLiteral("4294967401"))) << "ids are written exact";

    // "schoolUserId" only when it is set.
    const QJsonObject home = Json(HomeMessages::HomePage(30001, 0));
    EXPECT_EQ(Keys(home), (QSet<QString>{"apiCode", "uid", "userId", "actionType", "pageNum", "pageSize"}));
    EXPECT_EQ(home.value("apiCode").toInt(), 2001);
    EXPECT_EQ(home.value("actionType").toInt(), 2);
    EXPECT_EQ(home.value("pageSize").toInt(), 10);
    EXPECT_EQ(Json(HomeMessages::HomePage(30001, 77)).value("schoolUserId").toInteger(), 77);

    const QJsonObject rank = Json(HomeMessages::RankPage(30001, false, 3));
    EXPECT_EQ(Keys(rank), (QSet<QString>{"apiCode", "uid", "userId", "classesId", "pageSize", "pageNum", "listType"}));
    // The default of -1 makes a missing or non-numeric "classesId" fail; with the usual default of
    // 0 it would pass unnoticed.
    EXPECT_EQ(rank.value("classesId").toInt(-1), 0);
    EXPECT_EQ(rank.value("listType").toInt(), 3);
    EXPECT_EQ(rank.value("pageNum").toInt(), 3);
    // The flag chooses the list: false gave list type 3 above, true gives 1.
    EXPECT_EQ(Json(HomeMessages::RankPage(30001, true, 1)).value("listType").toInt(), 1);

    // The slash and the space of the key go into the message as they are, without percent
    // encoding.
    EXPECT_EQ(Json(HomeMessages::DownloadUrl(30001, "pics/a b.png")).value("key").toString(), "pics/a b.png");
    EXPECT_EQ(Keys(Json(HomeMessages::ServerTime(30001))), (QSet<QString>{"apiCode", "uid"}));

    // The details pages: 2039 by kind, students naming themselves "studentId", others
    // "teacherId"; the expired ones are 2305, of no kind.
    const QJsonObject words = Json(HomeMessages::DetailsPage(30001, 1, 1, 2, 12));
    // The second argument of DetailsPage decides the name of the id key (1 "studentId", 2
    // "teacherId"). The third is the kind: 1 asks for "W", 2 for "E", and 3 switches to the
    // request for expired ones, which drops "queryType" and "assignType".
    EXPECT_EQ(Keys(words), (QSet<QString>{"apiCode", "uid", "queryType", "assignType", "studentId", "pageNum", "pageSize"}));
    EXPECT_EQ(words.value("apiCode").toInt(), 2039);
    EXPECT_EQ(words.value("queryType").toString(), "list");
    EXPECT_EQ(words.value("assignType").toString(), "W");
    EXPECT_EQ(words.value("pageNum").toInt(), 2);
    EXPECT_EQ(Json(HomeMessages::DetailsPage(20001, 2, 2, 1, 12)).value("teacherId").toInteger(), 20001);
    EXPECT_EQ(Json(HomeMessages::DetailsPage(20001, 2, 2, 1, 12)).value("assignType").toString(), "E");
    const QJsonObject old = Json(HomeMessages::DetailsPage(30001, 1, 3, 1, 12));
    EXPECT_EQ(Keys(old), (QSet<QString>{"apiCode", "uid", "studentId", "pageNum", "pageSize"}));
    EXPECT_EQ(old.value("apiCode").toInt(), 2305);
}

TEST(HomeMessages, LocalCommandsToTheHost)
{
    EXPECT_EQ(Json(HomeMessages::Command(10004)), (QJsonObject{{"apiCode", 10004}}));
    const QJsonObject lesson = Json(HomeMessages::OpenLesson(1201, "英语"));
    EXPECT_EQ(lesson, (QJsonObject{{"apiCode", 10002}, {"lessonId", 1201}, {"lessonName", "英语"}, {"isUsually", 1}}));
    EXPECT_EQ(Json(HomeMessages::OpenCourses()), (QJsonObject{{"apiCode", 10002}, {"isUsually", 1}}));

    // Homework carries the first detail's unit; an exam none; both the whole object, whose
    // backslashes survive the host's rewrite of three backslashes.
    const QJsonObject homework{{"assignType", "L"}, {"assignmentId", 5}, {"content", "a\\r\\nb"},
                               {"assignDetails", QJsonArray{QJsonObject{{"unitId", 12011}}, QJsonObject{{"unitId", 12012}}}}};
    // The content holds real backslash characters, one before the r and one before the n, and JSON
    // doubles each of them. The test does the host's replacement itself (three backslashes become
    // one) and only then parses, so it sees what the host would read.
    const QString text = HomeMessages::OpenAssignment(homework);
    QString rewritten = text;
    rewritten.replace(QLatin1String("\\\\\\"), QLatin1String("\\"));
    const QJsonObject open = Json(rewritten);
    EXPECT_EQ(open.value("apiCode").toInt(), 10000);
    EXPECT_EQ(open.value("assignType").toString(), "L");
    // The homework has two details, units 12011 and 12012; the first one wins.
    EXPECT_EQ(open.value("unitId").toInteger(), 12011);
    // The nested object must equal the input in full, so a backslash lost or added by the rewrite
    // shows up here.
    EXPECT_EQ(open.value("content").toObject(), homework);
    const QJsonObject exam = Json(HomeMessages::OpenAssignment({{"assignType", "E"}, {"examId", 7}}));
    EXPECT_FALSE(exam.contains("unitId"));
    EXPECT_EQ(exam.value("content").toObject().value("examId").toInt(), 7);

    // The unread count goes to the host only above 0, as the same object named "msgcount".
    const std::optional<QString> count = HomeMessages::UnreadCount(R"({"total":3})");
    // An ASSERT, because reading an empty optional on the next line would be undefined behaviour.
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(Json(*count), (QJsonObject{{"total", 3}, {"name", "msgcount"}}));
    EXPECT_FALSE(HomeMessages::UnreadCount(R"({"total":0})").has_value());
    EXPECT_FALSE(HomeMessages::UnreadCount(R"({"total":-2})").has_value());
    // Text that does not parse is treated like a count of 0: nothing is sent to the host.
    EXPECT_FALSE(HomeMessages::UnreadCount("not json").has_value());
}

// ---- homework texts ---------------------------------------------------------------------

QJsonObject Detail(const char* Book, const char* Unit, const char* Lesson)
{
    // QJsonValue reads a const char* as UTF-8, so the Chinese names come through whole.
    return {{"bookName", Book}, {"unitName", Unit}, {"lessonName", Lesson}};
}

TEST(HomeTexts, CardTitlesDatesAndKinds)
{
    using namespace HomeTexts;
    // Content of nothing but spaces counts as empty and gets the default sentence, just like the
    // missing content in the next check. The number in front is the first argument.
    EXPECT_EQ(CardTitle(1, {{"content", "   "}}, htLesson), QStringLiteral("1. 请阅读详情，并按时完成哦~"));
    EXPECT_EQ(CardTitle(2, {}, htWord), QStringLiteral("2. 请阅读详情，并按时完成哦~"));
    // The source holds the four characters backslash, r, backslash, n, not a line break; for
    // homework they turn into one real newline.
    EXPECT_EQ(CardTitle(3, {{"content", "读课文\\r\\n两遍"}}, htLesson), QStringLiteral("3. 读课文\n两遍"));
    EXPECT_EQ(CardTitle(4, {{"content", "期中\\r\\n考试"}}, htExam), QStringLiteral("4. 期中\\r\\n考试")) << "exams as they come";
    // The seconds are cut, not rounded: 23:59:59 shows as 23:59.
    EXPECT_EQ(DateRange({{"startTime", "2026-03-01 08:00:00"}, {"endTime", "2026-03-08 23:59:59"}}),
              QStringLiteral("2026/03/01 08:00~2026/03/08 23:59"));

    // The caption is put together from two independent halves. "S" gives 模拟, "O" gives 正式 and
    // another type gives nothing; isOral gives 听说考试 for 0, 口语考试 for 1, 听力考试 for 2 and -1, 同步训练 for
    // 3 and nothing for 9. So "X" with 1 keeps only the second half, and "S" with 9 only the
    // first.
    const struct
    {
        const char* Type;
        int IsOral;
        const char* Kind;
    } Kinds[] = {{"S", 1, "模拟口语考试"}, {"O", 0, "正式听说考试"}, {"O", 2, "正式听力考试"}, {"S", -1, "模拟听力考试"},
                 {"O", 3, "正式同步训练"},  {"X", 1, "口语考试"},     {"S", 9, "模拟"}};
    for (const auto& k : Kinds)
        EXPECT_EQ(ExamKind({{"examType", k.Type}, {"isOral", k.IsOral}}), QString::fromUtf8(k.Kind)) << k.Type << k.IsOral;
}

TEST(HomeTexts, HintsListBooksUnitsAndLessonsEachUnitOnce)
{
    using namespace HomeTexts;
    // 单元一 comes up under both books. It is listed once, under 书一 where it was first met, and the
    // later lesson of that name, 第四课 from 书二, joins it there. 书二 is left with 单元二 alone.
    const QJsonObject homework{{"className", "八年级(2)班"},
                               {"assignDetails", QJsonArray{Detail("书一", "单元一", "第一课"), Detail("书一", "单元一", "第二课"),
                                                            Detail("书二", "单元二", "第三课"), Detail("书二", "单元一", "第四课")}}};
    EXPECT_EQ(CardHint(homework, htLesson), QStringLiteral("八年级(2)班\n作业详情：\n  书一\n    单元一\n        第一课\n"
                                                           "        第二课\n        第四课\n  书二\n    单元二\n"
                                                           "        第三课\n"));
    // For word homework the list stops at the units; the lessons are left out.
    EXPECT_EQ(CardHint(homework, htWord), QStringLiteral("八年级(2)班\n作业详情：\n  书一\n    单元一\n  书二\n    单元二\n"));
    // An empty description is replaced by the default sentence 请认真作答.
    EXPECT_EQ(CardHint({{"examType", "O"}, {"isOral", 1}, {"className", "八年级(2)班"}, {"description", ""}}, htExam),
              QStringLiteral("正式口语考试\n八年级(2)班\n考试要求：\n请认真作答"));
    // In the hint an exam's written-out line breaks do become real ones, although the exam's card
    // title leaves them as they are.
    EXPECT_EQ(CardHint({{"examType", "S"}, {"isOral", 2}, {"className", "c"}, {"description", "听\\r\\n写"}}, htExam),
              QStringLiteral("模拟听力考试\nc\n考试要求：\n听\n写"));
}

TEST(HomeTexts, ProgressForStudentsOnly)
{
    using namespace HomeTexts;
    // Lesson homework is finished when both counts are equal: 12 of 12 is, 1 of 2 is not.
    const QJsonObject equal{{"lessonCount", 12}, {"completeCount", 12}};
    const QJsonObject part{{"lessonCount", 2}, {"completeCount", 1}};
    EXPECT_TRUE(Progress(equal, htLesson, 1).ShowFinished);
    EXPECT_TRUE(Progress(equal, htLesson, 1).Finished);
    EXPECT_FALSE(Progress(part, htLesson, 1).Finished);
    // Word homework shows the numbers instead of the finished mark, even when all 12 are done.
    const TProgress words = Progress(equal, htWord, 1);
    EXPECT_TRUE(words.ShowCounter);
    EXPECT_FALSE(words.ShowFinished);
    EXPECT_EQ(words.Done, 12);
    EXPECT_EQ(words.Total, 12);
    // An exam has no lesson count here: a completeCount of 1 is enough for finished, and 0 is not.
    EXPECT_TRUE(Progress({{"completeCount", 1}}, htExam, 1).Finished);
    EXPECT_FALSE(Progress({{"completeCount", 0}}, htExam, 1).Finished);
    // User type 2 sees neither the mark nor the counter for the three kinds, though the same
    // counts gave a student one of them.
    for (THomeworkType kind : {htLesson, htWord, htExam}) {
        const TProgress teacher = Progress(equal, kind, 2);
        EXPECT_FALSE(teacher.ShowFinished || teacher.ShowCounter) << kind;
    }
}

TEST(HomeTexts, DetailsEntries)
{
    using namespace HomeTexts;
    // One object serves several checks below. Its empty finishTime matters: the 完成时间 line must
    // then be missing, and it appears once the copy further down gets a time.
    const QJsonObject lesson{{"content", "朗读"},      {"avgScore", 85.5},     {"maxScore", 90},
                             {"completeCount", 1},    {"lessonCount", 2},     {"howmuch", 3},
                             {"finishTime", ""},      {"className", "八年级(2)班"},
                             {"startTime", "2026-03-01 08:00:00"}, {"endTime", "2026-03-08 23:59:59"},
                             {"assignDetails", QJsonArray{Detail("书一", "单元一", "第一课")}}};
    EXPECT_EQ(DetailsText(3, lesson, htLesson, 1),
              QStringLiteral("3. 朗读\n平均分：85.5     最高分：90     完成度：1/2     学习次数：3\n八年级(2)班\n"
                             "起止时间：2026/03/01 08:00~2026/03/08 23:59\n作业详情：\n  书一\n    单元一\n        第一课\n"));
    QJsonObject finished = lesson;
    finished.insert("finishTime", "2026-03-02 17:30:00");
    EXPECT_TRUE(DetailsText(1, finished, htLesson, 1).contains(QStringLiteral("\n完成时间：2026/03/02 17:30\n")));
    EXPECT_FALSE(DetailsText(1, finished, htLesson, 2).contains(QStringLiteral("平均分"))) << "teachers see no scores";
    // The same object read as word homework loses the 完成度 part of the score line and the lesson
    // names at the end.
    EXPECT_EQ(DetailsText(1, lesson, htWord, 1),
              QStringLiteral("1. 朗读\n平均分：85.5     最高分：90     学习次数：3\n八年级(2)班\n"
                             "起止时间：2026/03/01 08:00~2026/03/08 23:59\n作业详情：\n  书一\n    单元一\n"));
    // No description is given, so the last line of the expected text is the default sentence;
    // "created" becomes the 布置时间 line, again without seconds.
    const QJsonObject exam{{"content", "期中考试"}, {"className", "八年级(2)班"}, {"created", "2026-02-28 10:00:00"},
                           {"startTime", "2026-03-01 08:00:00"}, {"endTime", "2026-03-01 09:00:00"}};
    EXPECT_EQ(DetailsText(2, exam, htExam, 1),
              QStringLiteral("2. 期中考试\n八年级(2)班\n布置时间：2026/02/28 10:00\n考试时间：2026/03/01 08:00~2026/03/01 09:00\n"
                             "考试要求：\n请认真作答\n"));
    EXPECT_EQ(OldCaption({{"assignType", "W"}}), QStringLiteral("单词作业"));
    EXPECT_EQ(OldCaption({{"assignType", "E"}}), QStringLiteral("考试作业"));
    // An unknown type gives an empty caption. QString compares null and empty as equal, so this
    // does not tell the two apart.
    EXPECT_EQ(OldCaption({{"assignType", "Q"}}), QString());
}

TEST(HomeTexts, TheStartTimeCheckOfReply1130)
{
    using namespace HomeTexts;
    // Homework needs its details to open, so the homework cases that should ask or open share this
    // one entry. The exam cases have none and still open.
    const QJsonArray details{QJsonObject{{"unitId", 1}}};
    // The border is exact: at 07:59:59 homework starting at 08:00:00 asks, at 08:00:00 it opens.
    // Early homework leaves the choice to the user, while an early exam is turned away with a text
    // that depends on examType. An unreadable time now is taken as 2000-01-01, which lies before
    // the start, so that exam counts as not started.
    const struct
    {
        const char* Why;
        QJsonObject Assignment;
        const char* Now;
        TOpenStep Step;
        const char* Text;
    } Cases[] = {
        {"homework before its start asks", {{"assignType", "L"}, {"startTime", "2026-03-01 08:00:00"}, {"assignDetails", details}},
         "2026-03-01 07:59:59", TOpenStep::AskEarly, EarlyQuestion},
        {"word homework too", {{"assignType", "W"}, {"startTime", "2026-03-01 08:00:00"}, {"assignDetails", details}},
         "2026-02-01 08:00:00", TOpenStep::AskEarly, EarlyQuestion},
        {"homework at its start opens", {{"assignType", "L"}, {"startTime", "2026-03-01 08:00:00"}, {"assignDetails", details}},
         "2026-03-01 08:00:00", TOpenStep::Open, ""},
        {"homework without details opens nothing", {{"assignType", "L"}, {"startTime", "2026-03-01 08:00:00"}},
         "2026-03-02 08:00:00", TOpenStep::Nothing, ""},
        {"a mock exam a minute early", {{"assignType", "E"}, {"examType", "S"}, {"startTime", "2026-03-01 08:00:00"}},
         "2026-03-01 07:59:00", TOpenStep::ExamNotStarted, "此模拟考试还未开始哦，请在考试时间内再来作答吧~"},
        {"an official exam a minute early", {{"assignType", "E"}, {"examType", "O"}, {"startTime", "2026-03-01 08:00:00"}},
         "2026-03-01 07:59:00", TOpenStep::ExamNotStarted, "此正式考试还未开始哦，请在考试时间内再来作答吧~"},
        {"an exam once started", {{"assignType", "E"}, {"examType", "O"}, {"startTime", "2026-03-01 08:00:00"}},
         "2026-03-01 08:00:01", TOpenStep::Open, ""},
        {"no start time", {{"assignType", "E"}, {"startTime", ""}}, "2026-03-01 08:00:01", TOpenStep::Nothing, ""},
        {"another type", {{"assignType", "X"}, {"startTime", "2026-03-01 08:00:00"}}, "2026-03-02 08:00:00",
         TOpenStep::Nothing, ""},
        {"a time that does not read is 2000-01-01", {{"assignType", "E"}, {"examType", "S"}, {"startTime", "2026-03-01 08:00:00"}},
         "soon", TOpenStep::ExamNotStarted, "此模拟考试还未开始哦，请在考试时间内再来作答吧~"},
    };
    for (const auto& c : Cases) {
        const TOpenDecision d = DecideOpen(c.Assignment, QString::fromLatin1(c.Now));
        // Step and text are checked together: cases that open, or do nothing, must also come with
        // an empty text, so that no stray message is shown.
        EXPECT_EQ(d.Step, c.Step) << c.Why;
        EXPECT_EQ(d.Text, QString::fromUtf8(c.Text)) << c.Why;
    }
}

TEST(HomeTexts, AnAssignmentsLineBreaksBecomeRealBeforeItIsRead)
{
    // The two fields carry different breaks. "content" has backslashes as characters, which the
    // JSON text doubles; "description" has a real CR and LF, which JSON writes as plain escapes.
    // Both must end up as a single newline.
    const QJsonObject item{{"content", "第一行\\r\\n第二行"}, {"description", "a\r\nb"}, {"assignmentId", 9}};
    const QString text = QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact));
    const QJsonObject read = HomeTexts::AssignmentOf(text);
    EXPECT_EQ(read.value("content").toString(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(read.value("description").toString(), QStringLiteral("a\nb"));
    EXPECT_EQ(read.value("assignmentId").toInt(), 9);
}

// ---- leaving, pages ---------------------------------------------------------------------

TEST(HomeExit, TheAnswerWaitsForTheRunningStepAndComesOnce)
{
    THomeExit exit;
    // The arrival of the user record sets WorkState to 2, which means no step is running; 1 stands
    // for a running step. Tick gives its answer only when the state is not 1.
    exit.UserArrived();
    EXPECT_EQ(exit.WorkState, 2);
    exit.WorkState = 1; // a step of the re-send run
    exit.Ask(true);
    EXPECT_TRUE(exit.bStop);
    // Ticking twice while the step runs shows that waiting does not use up the answer, which still
    // comes once the state is back at 2.
    EXPECT_FALSE(exit.Tick().has_value());
    EXPECT_FALSE(exit.Tick().has_value());
    exit.WorkState = 2;
    EXPECT_EQ(exit.Tick(), std::optional<int>(10004));
    // Giving the answer also switches the timer off, so a page that has answered stops ticking.
    EXPECT_FALSE(exit.TimerOn());
    EXPECT_FALSE(exit.Tick().has_value()) << "answered once";

    // 10005 then 10003 before the answer: one answer, 10004.
    THomeExit both;
    both.UserArrived();
    both.WorkState = 1;
    // The first request alone would be answered with 10006, as the next part shows. With the
    // second one on top, only 10004 goes out.
    both.Ask(false);
    both.Ask(true);
    both.WorkState = 2;
    EXPECT_EQ(both.Tick(), std::optional<int>(10004));
    EXPECT_FALSE(both.Tick().has_value());

    THomeExit change;
    change.UserArrived();
    // With nothing running the answer comes at the first tick.
    change.Ask(false);
    EXPECT_EQ(change.ExitMode, QStringLiteral("change"));
    EXPECT_EQ(change.Tick(), std::optional<int>(10006));
    // Asked before the user record came, the page has nothing running and answers.
    THomeExit early;
    early.Ask(false);
    EXPECT_EQ(early.Tick(), std::optional<int>(10006));
    early.UserArrived();
    // The stop flag is down after the user record has arrived, even though leaving was asked for
    // before it.
    EXPECT_FALSE(early.bStop);
}

// Makes a reply with names numbered from First and counts falling from 100, so each row can be
// recognised: the tenth item is 同学10 with a count of 91.
QJsonObject RankPage(int Rows, int First = 1)
{
    QJsonArray items;
    for (int i = 0; i < Rows; ++i)
        items.append(QJsonObject{{"truename", QStringLiteral("同学%1").arg(First + i)}, {"schoolName", "青藤"},
                                 {"numCount", 100 - i}});
    return {{"items", items}};
}

TEST(HomeRank, PagesFillTheirRowsMedalsFirstAndStopAtTheHundredth)
{
    // Rows count from 0 over the whole list, not within a page: page 1 starts at row 0, page 10 at
    // (10 - 1) * 10 = 90.
    const QList<TRankFill> first = RankFills(RankPage(10), 1);
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first.at(0).Row, 0);
    // Medals 1 to 3 go to the first three rows; 0 means no medal.
    EXPECT_EQ(first.at(0).Medal, 1);
    EXPECT_EQ(first.at(2).Medal, 3);
    EXPECT_EQ(first.at(3).Medal, 0);
    EXPECT_EQ(first.at(9).Name, QStringLiteral("同学10"));
    EXPECT_EQ(first.at(9).Count, 91);

    // Twelve items from row 90 would reach row 101; the last two are dropped so that the list ends
    // at row 99.
    const QList<TRankFill> tenth = RankFills(RankPage(12), 10);
    ASSERT_EQ(tenth.size(), 10) << "a page reaching past row 100 is cut there";
    EXPECT_EQ(tenth.first().Row, 90);
    EXPECT_EQ(tenth.last().Row, 99);
    EXPECT_TRUE(RankFills(RankPage(10), 11).isEmpty()) << "page 11 shows nothing";
    // The last page asked for must match the cut at 100 rows: 10 pages of 10.
    EXPECT_EQ(RankLastAskedPage, 10);
}

TEST(HomeDetails, TwentyFiveEntriesComeAsTwelveTwelveAndOneInTwoColumns)
{
    THomeDetailsPaging paging;
    // Reset puts the paging on page 1 and marks it as loading, so no further page can be asked for
    // until Received or Failed is called.
    paging.Reset(1);
    EXPECT_FALSE(paging.MayAsk()) << "page 1 is loading";
    QList<int> pages{paging.PageNum};
    int shown = 0;
    // The trace: 12 items are a full page, so page 2 is asked for; 12 more lead to page 3; the
    // single item is a short page and ends the paging. Asked is what moves PageNum on, so it must
    // be called once per request.
    for (const int items : {12, 12, 1}) {
        paging.Received(items);
        shown += items;
        if (paging.MayAsk()) {
            paging.Asked();
            pages << paging.PageNum;
        }
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 3}));
    EXPECT_EQ(shown, 25);
    EXPECT_FALSE(paging.MayAsk()) << "a short page is the last";

    // Even indexes go to the left column at x 10, odd ones to the right at 470, which is 50 pixels
    // past the left entry's edge (10 + 410). Rows are 195 apart, the height of 165 plus 30, so
    // entry 24 stands alone in row 12 at y 2350.
    const QSize entry(410, 165);
    QSet<QPair<int, int>> places;
    for (int i = 0; i < 25; ++i) {
        const QPoint at = THomeDetailsPaging::EntryPos(i, entry);
        places.insert({at.x(), at.y()});
        EXPECT_EQ(at.x(), i % 2 == 0 ? 10 : 470) << i;
        EXPECT_EQ(at.y(), (165 + 30) * (i / 2) + 10) << i;
    }
    EXPECT_EQ(places.size(), 25) << "no two entries overlap";
    EXPECT_EQ(THomeDetailsPaging::EntryPos(24, entry).y(), (165 + 30) * 12 + 10) << "rows 0 to 12";

    // A full page of 12 asks for page 2, which may come back empty: then nothing more.
    THomeDetailsPaging twelve;
    // When the entries fill the page exactly, the paging cannot know that it was the last one. It
    // asks once more, and the empty page ends it.
    twelve.Reset(0);
    twelve.Received(12);
    ASSERT_TRUE(twelve.MayAsk());
    twelve.Asked();
    twelve.Received(0);
    EXPECT_FALSE(twelve.MayAsk());

    // A refused page is asked for again at the next move.
    THomeDetailsPaging refused;
    refused.Reset(2);
    refused.Received(12);
    refused.Asked();
    // Asked had moved on to page 2; Failed takes that step back and frees the paging, so the next
    // Asked leads to page 2 again and no page is skipped.
    refused.Failed();
    EXPECT_EQ(refused.PageNum, 1);
    EXPECT_TRUE(refused.MayAsk());

    // "L" comes first and "E" last, and the result is 2, the number that DetailsPage turns into
    // "E".
    EXPECT_EQ(DetailsKind({{"items", QJsonArray{QJsonObject{{"assignType", "L"}}, QJsonObject{{"assignType", "E"}}}}}), 2)
        << "the last item decides";
    // Without items there is no last one to go by, and -1 stands for no kind.
    EXPECT_EQ(DetailsKind({{"items", QJsonArray()}}), -1);
}

// ---- the load chain ---------------------------------------------------------------------

struct TChainRun
{
    // The chain runs against recording ports instead of network, disk and timer, so a test can
    // feed it replies and ticks one at a time and look at what it did in between.
    THomeLoadChain Chain;
    // Stands for the picture folder: the chain finds a file when its path is in this set, and a
    // download that works adds it.
    QSet<QString> OnDisk;
    QStringList Asked, Downloads, Shown, Messages;
    // Timer ticks asked for but not yet run; RunTicks works them off.
    int Armed = 0;
    int Ends = 0;
    bool DownloadWorks = true;

    // The ports capture this, so a TChainRun must stay where it was made: a copy's chain would go
    // on writing into the first object.
    TChainRun()
    {
        THomeChainPorts ports;
        ports.FileExists = [this](const QString& F) { return OnDisk.contains(F); };
        ports.AskUrl = [this](const QString& K) { Asked << K; };
        // The download finishes within the call, and the file exists only if it worked. A failed
        // one is still listed in Downloads, so tries can be counted apart from successes.
        ports.Download = [this](const QString& U, const QString& F) {
            Downloads << U + " > " + F;
            if (DownloadWorks)
                OnDisk.insert(F);
            return DownloadWorks;
        };
        ports.ShowIcon = [this](int I, const QString& F) { Shown << QStringLiteral("%1 %2").arg(I).arg(F); };
        ports.ArmTimer = [this] { ++Armed; };
        ports.ShowMessage = [this](const QString& T) { Messages << T; };
        ports.End = [this] { ++Ends; };
        Chain.SetPorts(ports);
    }
    // Runs the armed timer's ticks until none is armed.
    void RunTicks()
    {
        // The count goes down before the tick, because the tick may arm the timer again. The loop
        // ends when the chain waits for an address or has finished.
        while (Armed > 0) {
            --Armed;
            Chain.TimerTick();
        }
    }
};

// A good reply 14. Note that the address may be empty, which the failure cases use.
QJsonObject Url(const QString& U)
{
    return {{"apiCode", 14}, {"errorCode", 0}, {"url", U}};
}

TEST(HomeLoadChain, OnlyMissingPicturesCostAnAddressAndTheChainEndsOnce)
{
    TChainRun run;
    run.OnDisk = {"/p/icon0.png", "/p/msg1.png"};
    // Files and keys are parallel lists, first for the tiles and then for the messages. The entry
    // "default" with an empty key has nothing to fetch. The first tile is shown within Start
    // itself, before any tick.
    run.Chain.Start({"/p/icon0.png", "/p/icon1.png", "default"}, {"k/icon0", "k/icon1", ""},
                    {"default", "/p/msg1.png", "/p/msg2.png"}, {"", "k/msg1", "k/msg2"});
    EXPECT_EQ(run.Shown, QStringList{"0 /p/icon0.png"});
    EXPECT_EQ(run.Armed, 1) << "the next tile 10 ms later";
    run.RunTicks();
    // The tick reaches tile 1, which is not on disk, so the chain asks for its address and stops.
    // Tile 2 must wait although it needs no download.
    EXPECT_EQ(run.Asked, QStringList{"k/icon1"});
    EXPECT_EQ(run.Chain.NowLoad(), TLoadType::RecommandIcon);
    run.Chain.UrlReply(Url("http://h/icon1"));
    run.RunTicks();
    EXPECT_EQ(run.Shown, (QStringList{"0 /p/icon0.png", "1 /p/icon1.png", "2 default"}));
    // The messages: no key and on disk cost nothing; the third is fetched.
    EXPECT_EQ(run.Asked, (QStringList{"k/icon1", "k/msg2"}));
    EXPECT_EQ(run.Chain.NowLoad(), TLoadType::ServerMsg);
    EXPECT_EQ(run.Ends, 0);
    // The messages need no ticks: the last address leads through the download straight to the end.
    run.Chain.UrlReply(Url("http://h/msg2"));
    EXPECT_EQ(run.Ends, 1);
    EXPECT_EQ(run.Downloads, (QStringList{"http://h/icon1 > /p/icon1.png", "http://h/msg2 > /p/msg2.png"}));
    EXPECT_TRUE(run.Chain.Ended());

    // A second page load finds every picture on disk: no request at all.
    TChainRun again;
    // The set now also holds the two files the first run downloaded.
    again.OnDisk = run.OnDisk;
    again.Chain.Start({"/p/icon1.png"}, {"k/icon1"}, {"/p/msg2.png"}, {"k/msg2"});
    EXPECT_TRUE(again.Asked.isEmpty());
    // Reached without a single tick, since the only tile is also the last and its picture is
    // there.
    EXPECT_EQ(again.Ends, 1);
}

TEST(HomeLoadChain, FailuresCountAsTheDefaultPictureAndTheChainGoesOn)
{
    const struct
    {
        const char* Why;
        QJsonObject Reply;
        bool DownloadWorks;
        const char* Message;
        // Download calls for one reply. Each case gets three replies, so the total is three times
        // this: only the failed download gets as far as trying, the other two stop before it.
        int Downloads;
    } Cases[] = {
        {"a failed download", Url("http://h/x"), false, nullptr, 1},
        {"an error 14", {{"apiCode", 14}, {"errorCode", 404}, {"errorText", "文件不存在"}}, true, "文件不存在", 0},
        {"an empty address", Url(""), true, nullptr, 0},
    };
    for (const auto& c : Cases) {
        TChainRun run;
        run.DownloadWorks = c.DownloadWorks;
        run.Chain.Start({"/p/icon.png"}, {"k/icon"}, {"/p/m0.png", "/p/m1.png"}, {"k/m0", "k/m1"});
        // Tile and messages get the same reply, so each failure is tried in both passes of the
        // chain.
        run.Chain.UrlReply(c.Reply); // the tile
        EXPECT_EQ(run.Shown, QStringList{"0 default"}) << c.Why;
        EXPECT_EQ(run.Chain.TileFile(0), QStringLiteral("default")) << c.Why;
        run.RunTicks();
        run.Chain.UrlReply(c.Reply); // message 0
        // Message 1 was asked for within the reply to message 0, so no tick is needed between the
        // two.
        run.Chain.UrlReply(c.Reply); // message 1, the last
        EXPECT_EQ(run.Chain.MessageFile(0), QStringLiteral("default")) << c.Why;
        EXPECT_EQ(run.Chain.MessageFile(1), QStringLiteral("default")) << c.Why;
        EXPECT_EQ(run.Ends, 1) << c.Why << ": the chain ends anyway";
        EXPECT_EQ(run.Downloads.size(), 3 * c.Downloads) << c.Why;
        // A null Message means that the failure stays silent. The error text of a reply is shown
        // each time, here three times.
        EXPECT_EQ(run.Messages, c.Message ? QStringList(3, QString::fromUtf8(c.Message)) : QStringList()) << c.Why;
    }
}

TEST(HomeLoadChain, NoMessageEndsAtOnceAndAStrayAddressChangesNothing)
{
    TChainRun empty;
    // With nothing to load, End still has to come, and it comes within Start.
    empty.Chain.Start({}, {}, {}, {});
    EXPECT_EQ(empty.Ends, 1);
    EXPECT_TRUE(empty.Asked.isEmpty());

    TChainRun stray;
    stray.Chain.UrlReply(Url("http://h/early")); // before any 13
    // An address that arrives before Start is dropped: no download follows from it.
    EXPECT_FALSE(stray.Chain.FollowDownload());
    stray.Chain.Start({}, {}, {"/p/m.png"}, {"k/m"});
    stray.Chain.UrlReply(Url("http://h/m"));
    // The chain has already ended with the first address, so this one may cause neither a second
    // download nor a second End.
    stray.Chain.UrlReply(Url("http://h/m")); // no pass waits for this one
    EXPECT_EQ(stray.Downloads.size(), 1);
    EXPECT_EQ(stray.Ends, 1);
}

// ---- files and links --------------------------------------------------------------------

TEST(HomeLists, LocalPicturesTilesMessagesAndLinks)
{
    QTemporaryDir program;
    // The program folder is set for the whole process, so the last line of the test puts it back;
    // tests run later would otherwise build paths in a folder that is gone.
    TAppPath::SetProgramFolder(program.path());
    EXPECT_EQ(LocalPictureFile("tmp/", ""), QStringLiteral("default"));
    // Only the last part of the key is used as the file name, under the folder given first;
    // "pics/sysmsg/" is dropped.
    EXPECT_EQ(LocalPictureFile("tmp/", "pics/sysmsg/a.png"), TAppPath::ProgramPath("tmp/") + "a.png");
    // Backslashes separate folders too, and everything from the question mark on is cut off the
    // name.
    EXPECT_EQ(LocalPictureFile("pics/book/", "pics\\book\\b.png?v=2"), TAppPath::ProgramPath("pics/book/") + "b.png");
    EXPECT_EQ(LocalPictureFile("tmp/", "pics/.."), QStringLiteral("default")) << "a refused name";
    EXPECT_EQ(LocalPictureFile("tmp/", "pics/"), QStringLiteral("default"));

    // Starts as true so that the first call has to write false into it.
    bool more = true;
    QJsonArray items;
    for (int i = 0; i < 6; ++i)
        items.append(QJsonObject{{"lessonId", 1200 + i}, {"lessonName", "书"}, {"packagePic", i == 0 ? "" : "pics/book/x.png"}});
    // Six items with a total of 4: the tiles follow the items, while the flag follows "total". The
    // next call shows the reverse, one item with a total of 5.
    EXPECT_EQ(HomeTiles({{"total", 4}, {"items", items}}, &more).size(), 6) << "a tile per item";
    EXPECT_FALSE(more) << "\"更多…\" at 5 and more, not 4";
    const QList<THomeTile> tiles = HomeTiles({{"total", 5}, {"items", QJsonArray{items.at(0)}}}, &more);
    EXPECT_TRUE(more);
    EXPECT_EQ(tiles.first().LocalIcon, QStringLiteral("default"));
    EXPECT_EQ(tiles.first().LessonId, 1200);

    const QList<THomeMessage> messages = HomeMessagesOf(
        {{"items", QJsonArray{QJsonObject{{"systemMessageId", 3}, {"sysMessPic", "pics/sysmsg/m.png"}, {"url", "https://e.org"}},
                              QJsonObject{{"systemMessageId", 4}}}}});
    // An ASSERT, since the lines below index both messages.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).LocalPic, TAppPath::ProgramPath("tmp/") + "m.png");
    EXPECT_EQ(messages.at(1).LocalPic, QStringLiteral("default"));

    const struct
    {
        const char* Link;
        const char* Opens;
    } Links[] = {{"https://example.org/vocendo/a?b=1", "https://example.org/vocendo/a?b=1"},
                 {"http://example.org", "http://example.org"},
                 {" https://example.org/x ", "https://example.org/x"},
                 {"HTTPS://example.org/y", "https://example.org/y"},
                 {"file:///etc/passwd", ""},
                 {"javascript:alert(1)", ""},
                 {"ftp://example.org/f", ""},
                 {"https://", ""},
                 {"calc.exe", ""},
                 {"", ""}};
    for (const auto& l : Links)
        EXPECT_EQ(OpenableLink(QString::fromLatin1(l.Link)), QString::fromLatin1(l.Opens)) << l.Link;
    TAppPath::SetProgramFolder(QString());
}

} // namespace
