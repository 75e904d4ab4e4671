// The exam check pages and the marking without widgets (TeacherCore): the exam history
// record and its label texts and stop rule, the timeline layout, the results rows and
// their pages, the requests 83 and 85, the scoring tree read from a paper, the answers
// read from a sheet, what a click shows, the typed mark, the mark written into the
// answer content, the sums of the marks, and the download chain of the paper and answer
// packages over a fake transfer form.

#include "Clock.h"
#include "ExamCheckCore.h"
#include "MarkingCore.h"
#include "MaterialDownloads.h"
#include "PaperReference.h"
#include "ScriptedTransfers.h"
#include "TeacherRequests.h"
#include "TimelineLayout.h"

#include "CommonFunction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reports no syntax errors: broken text gives an empty object, and the comparison that follows
// fails on the missing keys.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

// Writes a list as compact text, for the fields in which a JSON list travels inside a string.
QString Json(const QJsonArray& A)
{
    return QString::fromUtf8(QJsonDocument(A).toJson(QJsonDocument::Compact));
}

// Builds one history entry with an open window in September 2024 unless told otherwise. The paper
// names and papers are JSON held as text, and the description carries its line break as four
// ordinary characters, so a reader has to unpack both.
QJsonObject Exam(qint64 Id, const QString& Created, const QString& Start = "2024-09-01 08:00:00",
                 const QString& End = "2024-09-30 18:00:00", const QString& Type = "O")
{
    return {{"examId", Id}, {"title", QStringLiteral("期中口语考试")}, {"examType", Type}, {"isOral", 1},
            {"created", Created}, {"startTime", Start}, {"endTime", End}, {"description", "第一行\\r\\n第二行"},
            {"papersName", "[{\"title\":\"试卷甲\"},{\"title\":\"试卷乙\"}]"}, {"examPapers", "[{\"paperId\":9011}]"},
            {"examPaperCount", 1}, {"isNetExam", 0}, {"isRecommend", 1}, {"teacherId", 20001}};
}

// ---- the history and its labels ----

TEST(ExamHistory, AnEntryReadsWhateverFormItsValuesCome)
{
    QJsonObject Item = Exam(7061, "2024-09-01 07:50:00");
    Item.insert("examId", "6000000001");              // a 64-bit id as text
    Item.insert("examPaperCount", "2");               // a number as text
    Item.insert("papersName", QJsonArray{QJsonObject{{"title", "试卷甲"}}}); // a list as an array
    // The number 17 among the items is skipped and the empty object is kept, so three items give
    // two records.
    const QList<TExamInfo> List = ReadExamInfos(QJsonObject{{"items", QJsonArray{Item, 17, QJsonObject{}}}});
    ASSERT_EQ(List.size(), 2);
    EXPECT_EQ(List[0].examId, 6000000001);
    EXPECT_EQ(List[0].examPaperCount, 2);
    // The list that arrived as an array is written back as compact text. The record holds the same
    // form whichever way the server sent it.
    EXPECT_EQ(List[0].PapersName, "[{\"title\":\"试卷甲\"}]");
    EXPECT_EQ(List[0].examPapers, "[{\"paperId\":9011}]");
    EXPECT_EQ(List[0].description, "第一行\\r\\n第二行");
    EXPECT_EQ(List[1].examId, 0) << "an empty entry gives defaults";
    // The filter value does not follow from the kind by a simple count: the combined kind asks
    // with 0, which the single kinds do not use. All four pairs are fixed here because the value
    // goes into the history request as isOral.
    EXPECT_EQ(HistoryIsOral(cetSpeak), 1);
    EXPECT_EQ(HistoryIsOral(cetListen), 2);
    EXPECT_EQ(HistoryIsOral(cetSpeakListen), 0);
    EXPECT_EQ(HistoryIsOral(cetTongBu), 3);
}

TEST(ExamHistory, TheLabelTellsTheExamLineByLine)
{
    const TExamInfo E = ReadExamInfo(Exam(7061, "2024-09-01 07:50:00"));
    // Dates change their separators and lose their seconds, each paper takes its own indented
    // line, and the four-character break in the description becomes a real one. The label ends
    // with a line break.
    EXPECT_EQ(ExamLabelContent(E), QStringLiteral("期中口语考试\r\n"
                                                  "创建时间：2024/09/01 07:50\r\n"
                                                  "起止时间：2024/09/01 08:00~2024/09/30 18:00\r\n"
                                                  "原始试卷名称：\r\n"
                                                  "    试卷甲\r\n"
                                                  "    试卷乙\r\n"
                                                  "\r\n"
                                                  "考试要求：\r\n"
                                                  "第一行\r\n第二行\r\n"));
    EXPECT_EQ(ExamTypeText(E), "正式考试");
    EXPECT_EQ(ExamTypeText(ReadExamInfo(Exam(1, "", "", "", "S"))), "模拟考试");
    // Without a window: "无", and no stop button.
    const TExamInfo Open = ReadExamInfo(Exam(1, "2024-09-01 07:50:00", "", "2024-09-30 18:00:00"));
    EXPECT_TRUE(ExamLabelContent(Open).contains(QStringLiteral("起止时间：无\r\n")));

    const QDateTime Now = QDateTime::fromString("2024-09-15 12:00:00", "yyyy-MM-dd HH:mm:ss");
    struct TCase
    {
        const char* End;
        bool Shown;
    };
    // The button needs an end strictly later than now. One second later shows it, the same second
    // hides it, and an end that is empty or unreadable hides it too. The current time is passed
    // in, so the outcome does not depend on the clock.
    for (const TCase& C : {TCase{"2024-09-16 12:00:00", true}, TCase{"2024-09-15 12:00:01", true},
                           TCase{"2024-09-15 12:00:00", false}, TCase{"2024-09-14 18:00:00", false}, TCase{"", false},
                           TCase{"next week", false}}) {
        TExamInfo X = E;
        X.endTime = QString::fromLatin1(C.End);
        EXPECT_EQ(ExamStopShown(X, Now), C.Shown) << C.End;
    }
}

TEST(ExamHistory, TheLabelPassGroupsExamsByTheirDay)
{
    QList<TExamInfo> Exams;
    // Exams 1 and 3 share a day although exam 2 stands between them, and exam 4 has no readable
    // time.
    for (const QJsonObject& O : {Exam(1, "2017-03-05 08:00:00"), Exam(2, "2017-03-12 09:00:00"),
                                 Exam(3, "2017-03-05 16:30:00", "", ""), Exam(4, "not a time")})
        Exams << ReadExamInfo(O);
    const TExamLabels L = CreateExamTimeLabel(Exams, QDateTime::fromString("2017-03-10 00:00:00", "yyyy-MM-dd HH:mm:ss"));
    ASSERT_EQ(L.Labels.size(), 4);
    // Four exams give three days, each listed once. The unreadable time is gathered under the date
    // 0, 0, 0 and its exam is not lost.
    EXPECT_EQ(L.TimeList, (QList<TMyDate>{{2017, 3, 5}, {2017, 3, 12}, {0, 0, 0}}));
    // The name is made from the exam's position in the list, counted from 0, and not from its id.
    EXPECT_EQ(L.Labels[2].Name, "exampaperinfo2");
    EXPECT_EQ(L.Labels[2].Date, (TMyDate{2017, 3, 5}));
    EXPECT_FALSE(L.Labels[2].StopShown) << "no end";
    EXPECT_TRUE(L.Labels[0].StopShown) << "ends 2024";
    EXPECT_EQ(L.Labels[0].Info, "期中口语考试");
    // A stop asked for before the pass ends it early.
    const std::atomic<bool> Stop{true};
    // The flag is read during the pass, so one that is set beforehand leaves no labels at all.
    EXPECT_TRUE(CreateExamTimeLabel(Exams, TClock::Now(), &Stop).Labels.isEmpty());
}

TEST(ExamTimeline, DaysNewestFirstAndLabelsInRowsOfTwoNumberedDown)
{
    // The expected positions follow from these sizes. The first row starts 24 below the top of its
    // day, the second column lies 385 to the right (380 + 5), and rows are 186 apart (180 + 6).
    const TTimelineSizes Sizes{24, 380, 180};
    QHash<TMyDate, int> Counts{{{2017, 3, 5}, 5}, {{2017, 3, 12}, 2}};
    // The days are handed over oldest first and must come back newest first, so the layout does
    // its own sorting.
    const TTimeline T = LayoutTimeline({{2017, 3, 5}, {2017, 3, 12}}, Counts, Sizes);
    ASSERT_EQ(T.Days.size(), 2);
    EXPECT_EQ(T.Days[0].Text, "2017年3月12日");
    EXPECT_EQ(T.Days[0].Spot, QPoint(0, 0));
    EXPECT_EQ(T.Days[0].Labels, (QList<QPoint>{{25, 24}, {410, 24}}));
    // Numbers count down within a day, from the number of its exams to 1. The first label carries
    // the highest number.
    EXPECT_EQ(T.Days[0].Numbers, (QList<int>{2, 1}));
    // The older day starts below the newer one's single row.
    EXPECT_EQ(T.Days[1].Text, "2017年3月5日");
    EXPECT_EQ(T.Days[1].Index, 1);
    // A day takes 24 plus 186 for each row. Two labels fill one row, so the next day starts at 24
    // + 186 = 210.
    EXPECT_EQ(T.Days[1].Spot, QPoint(0, 24 + 186));
    EXPECT_EQ(T.Days[1].Numbers, (QList<int>{5, 4, 3, 2, 1}));
    // The fifth label is alone in the third row, so it stands in the left column at 210 + 24 + 2 x
    // 186 = 606.
    EXPECT_EQ(T.Days[1].Labels.last(), QPoint(25, 210 + 24 + 186 * 2)) << "five labels take three rows";
    // The axis reaches down to the start of the last day, while the height below also includes
    // that day's own rows: 210 + 24 + 558 = 792.
    EXPECT_EQ(T.AxisHeight, 210);
    EXPECT_EQ(T.Height, 210 + 24 + 186 * 3);
    EXPECT_EQ(NumberedLabel(5, "x"), "5. x");
    EXPECT_EQ(SpotText({2024, 1, 9}), "2024年1月9日");
    EXPECT_TRUE(LayoutTimeline({}, {}, Sizes).Days.isEmpty());
}

TEST(ExamTimeline, OneHundredAndThirtyExamsGiveOneTimelineWithEveryLabel)
{
    QList<TExamInfo> Exams;
    // Three exams share each day. The last index, 129, falls on day 43, so 130 exams cover 44 days
    // and the final day has a single one.
    for (int i = 0; i < 130; ++i)
        Exams << ReadExamInfo(Exam(i + 1, QDate(2024, 1, 1).addDays(i / 3).toString("yyyy-MM-dd") + " 08:00:00"));
    const TExamLabels L = CreateExamTimeLabel(Exams, TClock::Now());
    QHash<TMyDate, int> Counts;
    // The layout is given just the days and how many labels each has, so the counts are gathered
    // from the labels' dates first. A day missing here would get no places for its labels.
    for (const TExamLabelData& D : L.Labels)
        ++Counts[D.Date];
    const TTimeline T = LayoutTimeline(L.TimeList, Counts, TTimelineSizes{});
    int Labels = 0;
    for (const TTimelineDay& D : T.Days)
        Labels += int(D.Labels.size());
    EXPECT_EQ(Labels, 130);
    EXPECT_EQ(T.Days.size(), 44);
    // 1 January plus 43 days is 13 February, which must come first as the newest day.
    EXPECT_EQ(T.Days.first().Date, (TMyDate{2024, 2, 13}));
}

// ---- the results table ----

TEST(ExamResults, RowsNameTheirStudentsAndSayWhatIsMissing)
{
    const QList<TStudentInfo> Members{{"student1", "1001", "李明", 30001, true}, {"student2", "1002", "张华", 30002, false}};
    // The four rows differ in what is missing: a complete one, one with a human score of -1, one
    // with -2 from a student who is no member, and one without a paper or a time.
    const QJsonArray Items{
        QJsonObject{{"userId", 30001}, {"score", 82}, {"trueScore", 20.5}, {"machineScore", 4.5}, {"humanScore", 16},
                    {"examPaperId", 9011}, {"examAnswerId", "6000000001"}, {"created", "2024-09-01 10:00:00"}, {"level", "良好"}},
        QJsonObject{{"userId", 30002}, {"score", 40}, {"trueScore", 0}, {"humanScore", -1}, {"examPaperId", 9011},
                    {"created", "2024-09-02 10:00:00"}, {"level", "待提高"}},
        QJsonObject{{"userId", 30099}, {"humanScore", -2}, {"examPaperId", 9011}, {"created", "2024-09-02 11:00:00"}},
        QJsonObject{{"userId", 30003}, {"examPaperId", 0}, {"created", ""}}};
    // Names, codes and accounts come from the member list through the user id, because the results
    // carry just the id. An unknown id leaves these texts empty but keeps the row.
    const QList<TClassExamResultInfo> Rows = ReadClassExamResults(QJsonObject{{"items", Items}}, &Members);
    ASSERT_EQ(Rows.size(), 4);
    EXPECT_EQ(Rows[0].UserName, "李明");
    EXPECT_EQ(Rows[0].UserCode, "1001");
    EXPECT_EQ(Rows[0].UserAccount, "student1");
    EXPECT_EQ(Rows[0].ExamAnswerID, 6000000001);
    EXPECT_EQ(Rows[2].UserName, "") << "not a member: no name";

    struct TCase
    {
        int Row;
        const char* Score;
        const char* True;
        const char* Human;
        const char* Time;
        const char* Level;
        bool CanScoring;
    };
    // A human score of -1 or -2 is a state and is shown in words. Row 1, with -1, also hides its
    // total of 0, while row 2, with -2, shows it as a number. Row 3 has paper 0 and no time, so it
    // is shown as not taken and cannot be opened for marking. Row 2 lacks a level too, but its
    // level stays blank because the exam was taken.
    const TCase Cases[] = {
        {0, "82分", "20.5分", "16分", "2024-09-01 10:00:00", "良好", true},
        {1, "40分", "无", "未阅卷", "2024-09-02 10:00:00", "待提高", true},
        {2, "0分", "0分", "无需人评", "2024-09-02 11:00:00", "", true},
        {3, "0分", "0分", "0分", "未参加考试", "无", false},
    };
    for (const TCase& C : Cases) {
        // The second argument is the number shown, counted from 1, while the rows themselves are
        // indexed from 0.
        const TExamResultRowText T = ExamResultRow(Rows[C.Row], C.Row + 1);
        SCOPED_TRACE(C.Row);
        EXPECT_EQ(T.No, QString::number(C.Row + 1));
        EXPECT_EQ(T.Score, QString::fromUtf8(C.Score));
        EXPECT_EQ(T.TrueScore, QString::fromUtf8(C.True));
        EXPECT_EQ(T.HumanScore, QString::fromUtf8(C.Human));
        EXPECT_EQ(T.Time, QString::fromUtf8(C.Time));
        EXPECT_EQ(T.Level, QString::fromUtf8(C.Level));
        EXPECT_EQ(T.CanScoring, C.CanScoring);
    }
    EXPECT_EQ(ExamResultRow(Rows[0], 1).MachineScore, "4.5分");
    // The note that a stop adds to the title is taken off again before the title is joined to its
    // times. ExamStopRequest writes that same text, so the two must stay equal.
    EXPECT_EQ(ExamResultTitle("期中口语考试 考试已终止。", "2024-09-01 08:00:00", "2024-09-02 08:00:00"),
              "期中口语考试-----2024-09-01 08:00:00 ~ 2024-09-02 08:00:00");
}

TEST(ExamResults, FortyFiveRowsAreThreePages)
{
    struct TCase
    {
        int Page, First, Count;
        bool Pre, Next;
        const char* Label;
    };
    // Pages count from 1 and First counts rows from 0. Page 3 of 45 rows therefore begins at row
    // 40 and holds the 5 that remain, with nothing after it.
    for (const TCase& C : {TCase{1, 0, 20, false, true, "1/3"}, TCase{2, 20, 20, true, true, "2/3"},
                           TCase{3, 40, 5, true, false, "3/3"}}) {
        const TResultPage P = ResultPageOf(45, C.Page);
        EXPECT_EQ(P.First, C.First) << C.Page;
        EXPECT_EQ(P.Count, C.Count) << C.Page;
        EXPECT_EQ(P.Pre, C.Pre) << C.Page;
        EXPECT_EQ(P.Next, C.Next) << C.Page;
        EXPECT_EQ(P.Label, C.Label);
    }
    // An empty result has page 0 of 0, although page 1 was asked for.
    EXPECT_EQ(ResultPageOf(0, 1).Label, "0/0");
    EXPECT_EQ(ResultPageOf(0, 1).Count, 0);
    EXPECT_FALSE(ResultPageOf(20, 1).Next) << "exactly one page";
}

// ---- requests ----

TEST(ExamRequests, AStopSendsTheEntryBackWithItsTitleNotingTheStop)
{
    TExamInfo E = ReadExamInfo(Exam(6000000001, "2024-09-01 07:50:00"));
    // Mixes three real kinds of line break with one that is already in its four-character form.
    // All of them must leave in that form, and the last must not be escaped a second time.
    E.description = "一\r\n二\n三\r四\\r\\n五";
    const QDateTime Now = QDateTime::fromString("2024-09-15 12:34:56", "yyyy-MM-dd HH:mm:ss");
    const QString Text = ExamStopRequest(20001, E.examId, 1, &E, Now);
    EXPECT_FALSE(Text.contains("\\\\")) << "backslashes go as \\u005c";
    const QJsonObject R = Parse(Text);
    EXPECT_EQ(R.value("apiCode").toInt(), 83);
    EXPECT_EQ(R.value("examId").toInteger(), 6000000001);
    EXPECT_EQ(R.value("isOral").toInt(), 1);
    EXPECT_EQ(R.value("title").toString(), "期中口语考试 考试已终止。");
    // The stop is expressed by moving the end of the window to the current time.
    EXPECT_EQ(R.value("endTime").toString(), "2024-09-15 12:34:56");
    EXPECT_EQ(R.value("description").toString(), "一\\r\\n二\\r\\n三\\r\\n四\\r\\n五");
    EXPECT_EQ(R.value("examPapers").toString(), "[{\"paperId\":9011}]");
    for (const char* Key : {"examType", "created", "startTime", "examPaperCount", "isNetExam", "isRecommend"})
        EXPECT_TRUE(R.contains(Key)) << Key;
    // Without the exam's record the request shrinks to what the arguments provide, with no title
    // or description. keys() returns sorted names, so the expected list is in alphabetical order.
    EXPECT_EQ(Parse(ExamStopRequest(20001, 7, 2, nullptr, Now)).keys(),
              (QStringList{"apiCode", "endTime", "examId", "isOral", "uid"}));
    EXPECT_EQ(Parse(ExamHistoryRequest(20001, 2001, 2, 100, 3)),
              (QJsonObject{{"apiCode", 2291}, {"uid", 20001}, {"classesId", 2001}, {"queryType", "list"}, {"pageNum", 2},
                           {"pageSize", 100}, {"isOral", 3}}));
    EXPECT_EQ(Parse(ExamResultRequest(20001, 7061, 2001, 4, 1)),
              (QJsonObject{{"apiCode", 2085}, {"uid", 20001}, {"queryType", "list"}, {"examId", 7061}, {"classesId", 2001},
                           {"pageSize", 4}, {"isMax", 1}, {"pageNum", 1}, {"isOral", 1}}));
    // An absent id leaves its key out of the request and is not sent as 0.
    EXPECT_EQ(Parse(PaperDetailRequest(20001, std::nullopt)).keys(), (QStringList{"apiCode", "queryType", "uid"}));
}

// ---- the paper and the sheet ----

QJsonObject Part(int Type, const QString& Guid, QJsonObject More = {})
{
    // These are inserted last, so they replace keys of the same name in More. The title is built
    // from the guid, and later tests look items up by exactly that text.
    More.insert("partType", Type);
    More.insert("guid", Guid);
    More.insert("title", Guid + " title");
    return More;
}

// Sets the ids last in the same way as Part, so extra members cannot change which question this
// is.
QJsonObject Question(int Oid, const QString& OrderId, QJsonObject More = {})
{
    More.insert("oid", Oid);
    More.insert("orderId", OrderId);
    More.insert("content", QStringLiteral("question %1").arg(Oid));
    return More;
}

// A paper with every kind of part the tree treats apart.
QJsonObject Paper()
{
    QJsonArray Subparts;
    for (int s = 0; s < 2; ++s) {
        QJsonArray Qs;
        // The numbers run on across the subparts: the second one starts at 1 x 3 + 0 + 1 = 4. A
        // reader that numbered each subpart afresh would give two questions the same key.
        for (int q = 0; q < 3; ++q)
            Qs.append(QJsonObject{{"serialNo", QString::number(s * 3 + q + 1) + "."}, {"orderNo", s * 3 + q + 1},
                                  {"content", "listen"}});
        Subparts.append(QJsonObject{{"quesCount", 3}, {"questions", Qs}});
    }
    // The questions of p-choice come as an array and those of p-answer as text, so both forms are
    // read. The group's own 99 points are a trap for the total, which must take the parts inside
    // it. The group within the group holds a part that must not reach the tree.
    const QJsonArray Parts{
        Part(1, "p-read", {{"origiscore", 5}, {"text", "Read it."}, {"voice", "read.mp3"}, {"picture", "read.png"}}),
        Part(2, "p-choice", {{"origiscore", 4}, {"eachorigiscore", 2},
                             {"questions", QJsonArray{Question(1, "1", {{"answers", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", "Yes."}, {"isRight", "True"}},
                                                                                                QJsonObject{{"orderId", "B"}, {"content", "No."}, {"isRight", "False"}}}}}),
                                                      Question(2, "2")}}}),
        Part(3, "p-answer", {{"origiscore", 10}, {"eachorigiscore", 5},
                             {"questions", Json({Question(1, "1", {{"voice", "q1.mp3"}}), Question(2, "2")})}}),
        Part(4, "p-talk", {{"origiscore", 10}, {"standard", "Line one.\\r\\nLine two."}, {"picture", "talk.png"}}),
        Part(5, "p-retell", {{"origiscore", 14}, {"eachorigiscore", 2}, {"repostscore", 10}, {"seconddesc", "Retell it."},
                             {"standard", "Jack lost his dog."}, {"secondNirraVoice", "again.mp3"},
                             {"questions", QJsonArray{Question(1, "1"), Question(2, "2")}}}),
        Part(10001, "p-listen", {{"serialNo", "六、"}, {"content", "听对话"}, {"eachScore", 1}, {"subparts", Subparts}}),
        Part(0, "p-group", {{"origiscore", 99},
                            {"content", QJsonArray{Part(3, "g-answer", {{"origiscore", 4}, {"eachorigiscore", 2},
                                                                        {"questions", QJsonArray{Question(7, "7")}}}),
                                                   Part(0, "g-inner", {{"origiscore", 1}, {"content", QJsonArray{Part(4, "lost", {{"origiscore", 3}})}}})}}}),
    };
    return QJsonObject{{"title", "试卷甲"}, {"paperFile", "examPaper/a.7z"}, {"md5Code", "abc"}, {"isOral", 1}, {"content", Parts}};
}

// Returns the index of the first item whose whole text matches, or -1. Labelling an item changes
// its text, so an item has to be looked up by what it shows at that moment.
int Find(const TScoringTree& Tree, const QString& Text)
{
    for (int i = 0; i < Tree.Count(); ++i)
        if (Tree.Text(i) == Text)
            return i;
    return -1;
}

TEST(MarkingPaper, TheTreeHasAnItemPerPaperPartAndQuestion)
{
    TScoringTree Tree;
    const QJsonObject Empty{{"title", "空卷"}, {"paperFile", ""}, {"isOral", 3}, {"content", "[]"}};
    // Fills the tree and returns what the tree does not hold: the packages, the full marks and the
    // messages. Both papers give a package entry, so the entries keep the order of the papers.
    const TPaperParse P = ParsePaper(QJsonObject{{"items", QJsonArray{Paper(), Empty}}}, Tree, "/cache/");
    ASSERT_EQ(P.Materials.size(), 2);
    EXPECT_EQ(P.Materials[0].SvrURL, "examPaper/a.7z");
    // The cache file is the folder plus the last part of the key, and the folder inside the key is
    // dropped. Without a key the name stays empty and does not become the bare folder.
    EXPECT_EQ(P.Materials[0].LocalFile, "/cache/a.7z");
    EXPECT_EQ(P.Materials[1].LocalFile, "");
    EXPECT_EQ(P.Materials[1].IsOral, 3);
    // The empty paper is told about and adds no total; the first paper's total counts the
    // "origiscore" of the parts that are not groups (the listening part has none) and of
    // every part inside the group: 5+4+10+10+14 + 4+1.
    EXPECT_EQ(P.Messages, QStringList{"此考卷没有需要人工评分的部分。"});
    // The deeper part's 3 points are not in the sum: the inner group counts with its own 1. That
    // gives 43 for the plain parts and 5 for the group.
    EXPECT_EQ(P.OriginScores, QStringList{"48"});

    ASSERT_EQ(Tree.Roots().size(), 2);
    const int Root = Tree.Roots().first();
    EXPECT_EQ(Tree.Text(Root), "试卷甲");
    EXPECT_TRUE(IsRootItem(Tree.Question(Root)));
    EXPECT_TRUE(Tree.Children(Tree.Roots()[1]).isEmpty());
    EXPECT_EQ(Tree.Children(Root).size(), 7);

    // The listening part: its title joined from its number and content, six questions
    // numbered on across its two subparts, full marks quesCount x eachScore.
    const int Listen = Find(Tree, "六、听对话");
    // Find may return -1, which is no item, so the test stops here before the index is used.
    ASSERT_GE(Listen, 0);
    EXPECT_EQ(Tree.Question(Listen).QScore, 3);
    QStringList Numbers;
    for (const int C : Tree.Children(Listen))
        Numbers << Tree.Text(C);
    EXPECT_EQ(Numbers, (QStringList{"1.", "2.", "3.", "4.", "5.", "6."}));
    // A question's key is the guid of its part and its number. The answers read from a sheet use
    // the same form, and that is what ties a sheet to the tree.
    EXPECT_EQ(AnswerKey(Tree.Question(Tree.Children(Listen).last())), "p-listen-6");

    // The retelling part: two questions and the retelling, keyed -99, marked out of 10.
    const int Retell = Find(Tree, "p-retell title");
    const QList<int> R = Tree.Children(Retell);
    ASSERT_EQ(R.size(), 3);
    EXPECT_EQ(Tree.Text(R[2]), "转述部分");
    EXPECT_EQ(AnswerKey(Tree.Question(R[2])), "p-retell-99");
    // The retelling has its own full marks in a field apart from QScore, because its part scores
    // the questions and the retelling by different rates.
    EXPECT_EQ(Tree.Question(R[2]).SecondQScore, 10);
    EXPECT_EQ(Tree.Question(R[2]).Voice, "again.mp3");

    // Keys: a type-2 part's item finds the part's answer; type 3 questions by oid (their
    // list came as text); a type-4 part by its guid.
    EXPECT_EQ(AnswerKey(Tree.Question(Find(Tree, "p-choice title"))), "p-choice");
    const QList<int> Answers = Tree.Children(Find(Tree, "p-answer title"));
    ASSERT_EQ(Answers.size(), 2);
    EXPECT_EQ(AnswerKey(Tree.Question(Answers[0])), "p-answer-1");
    EXPECT_EQ(Tree.Question(Answers[0]).QScore, 5);
    EXPECT_EQ(Tree.Question(Answers[0]).Voice, "q1.mp3");
    EXPECT_EQ(Tree.Question(Find(Tree, "p-talk title")).QAnswer, "Line one.\r\nLine two.");

    // The group: its part's question on the third level; a group inside it stays one item.
    const int Group = Find(Tree, "p-group title");
    ASSERT_EQ(Tree.Children(Group).size(), 2);
    const int Grouped = Tree.Children(Group)[0];
    ASSERT_EQ(Tree.Children(Grouped).size(), 1);
    EXPECT_EQ(AnswerKey(Tree.Question(Tree.Children(Grouped)[0])), "g-answer-7");
    EXPECT_TRUE(Tree.Children(Tree.Children(Group)[1]).isEmpty());
    // What lies inside the inner group leaves no item behind, neither under that group nor
    // elsewhere in the tree.
    EXPECT_EQ(Find(Tree, "lost title"), -1);
    // Display order: the paper first, then its parts each followed by its children.
    EXPECT_EQ(Tree.DisplayOrder().first(), Root);
    // Equal sizes show that walking the tree in display order drops no item.
    EXPECT_EQ(Tree.DisplayOrder().size(), Tree.Count());
}

// A sheet of Paper() as the exam module writes it.
QJsonArray Content()
{
    // Later tests reach the parts by their place in this list: 1 is p-answer, 2 is p-talk, 3 is
    // p-retell and 7 is p-group. A part inserted earlier would shift them. The retelling's
    // questions are held as text and the others as arrays, and a written mark has to keep
    // whichever form it finds.
    return QJsonArray{
        QJsonObject{{"partType", 1}, {"guid", "p-read"}, {"trueScore", 4.5}, {"voice", "p-read.mp3"}},
        QJsonObject{{"partType", 3}, {"guid", "p-answer"}, {"trueScore", 4}, {"extra", "kept"},
                    {"Question", QJsonArray{QJsonObject{{"oid", 1}, {"trueScore", 1}, {"voice", "p-answer_1.mp3"}, {"Current", ""}},
                                            QJsonObject{{"oid", 2}, {"trueScore", -3}, {"voice", "p-answer_2.mp3"}}}}},
        QJsonObject{{"partType", 4}, {"guid", "p-talk"}, {"trueScore", 0}, {"voice", "p-talk.mp3"}},
        QJsonObject{{"partType", 5}, {"guid", "p-retell"}, {"trueScore", 2}, {"secondScore", 6}, {"voice", "r.mp3"},
                    {"Question", Json({QJsonObject{{"oid", 1}, {"trueScore", 2}, {"Current", "dog"}},
                                       QJsonObject{{"oid", 2}, {"trueScore", 0}, {"Current", "cake"}}})}},
        QJsonObject{{"partType", 10001}, {"guid", "p-listen"}, {"trueScore", 2},
                    {"answerDetail", QJsonArray{QJsonObject{{"orderNo", 1}, {"userAnswer", "A"}, {"score", 1}}}}},
        QJsonObject{{"partType", 10003}, {"guid", "p-sort"}, {"trueScore", 0},
                    {"answerDetail", QJsonObject{{"userAnswer", "B ## A"}}}},
        QJsonObject{{"partType", 10004}, {"guid", "p-fill"}, {"trueScore", 1},
                    {"answerDetail", QJsonArray{QJsonObject{{"oid", 1}, {"orderIds", "A"}}, QJsonObject{{"oid", 2}, {"orderIds", "C"}}}}},
        QJsonObject{{"partType", 0}, {"guid", "p-group"},
                    {"content", QJsonArray{QJsonObject{{"partType", 3}, {"guid", "g-answer"}, {"trueScore", 0},
                                                       {"Question", QJsonArray{QJsonObject{{"oid", 7}, {"trueScore", 0}, {"voice", "g.mp3"}}}}}}}},
    };
}

// Wraps a content as the server's reply. The content travels as text inside the reply, so it is
// decoded in a second step.
QJsonObject SheetReply(const QJsonArray& C = Content())
{
    return QJsonObject{{"items", QJsonArray{QJsonObject{{"userId", 30004}, {"examId", 7061}, {"examAnswerId", "6000000001"},
                                                        {"examPaperId", 9011}, {"examType", "O"}, {"machineScore", 10},
                                                        {"paperFile", "examAnswer/30004/sheet.dat"}, {"md5Code", "DEF"},
                                                        {"content", Json(C)}}}}};
}

TEST(MarkingSheet, EveryAnswerIsKeyedAndTheTreeShowsItsScore)
{
    // The full marks are handed in as text, one for each sheet, in the form ParsePaper returns
    // them as OriginScores. They do not come from the sheet itself.
    const TAnswerParse A = ParseAnswer(SheetReply(), {"25"}, "/cache/");
    ASSERT_EQ(A.Infos.size(), 1);
    EXPECT_EQ(A.Infos[0].examAnswerID, 6000000001);
    EXPECT_EQ(A.Infos[0].originScore, 25);
    EXPECT_EQ(A.Infos[0].machineScore, 10);
    EXPECT_EQ(A.Infos[0].LocalFile, "/cache/sheet.dat");
    EXPECT_EQ(A.StudentAnswer.size(), 1);
    struct TCase
    {
        const char* Key;
        double Score;
        const char* Text;
        const char* Voice;
        bool Scored;
    };
    // A positive score alone does not make an answer scored: p-answer-1 and p-fill both have 1 and
    // stay unscored, while p-read and p-answer are scored. The text of the retelling is what its
    // second question holds as Current. In p-fill each pair is the question and its choice,
    // followed by a blank, which explains the one at the end.
    const TCase Cases[] = {
        {"p-read", 4.5, "", "p-read.mp3", true},
        {"p-answer", 4, "", "", true},
        {"p-answer-1", 1, "", "p-answer_1.mp3", false},
        {"p-answer-2", 0, "", "p-answer_2.mp3", false}, // below 0 is read as 0
        {"p-talk", 0, "", "p-talk.mp3", false},
        {"p-retell-1", 2, "dog", "", false},
        {"p-retell-99", 6, "cake", "r.mp3", false},      // the part's second score and recording
        {"p-listen-1", 1, "A", "", false},
        {"p-sort", 0, "B ## A", "", false},
        {"p-fill", 1, "1_A 2_C ", "", false},
        {"g-answer-7", 0, "", "g.mp3", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Key);
        ASSERT_TRUE(A.Answers.contains(C.Key));
        const TAnswer& X = A.Answers.value(C.Key);
        EXPECT_EQ(X.score, C.Score);
        EXPECT_EQ(X.AText, QString::fromUtf8(C.Text));
        EXPECT_EQ(X.voiceURL, C.Voice);
        EXPECT_EQ(X.Scored, C.Scored);
    }
    // A group gives no answer of its own, although the question inside it is keyed like any other.
    EXPECT_FALSE(A.Answers.contains("p-group"));

    TScoringTree Tree;
    // The tree has to be built before it can be labelled: each item's key is looked up among the
    // answers, and a hit adds the score to its text.
    ParsePaper(QJsonObject{{"items", QJsonArray{Paper()}}}, Tree, "/cache/");
    LabelAnsweredItems(Tree, A.Answers);
    // A score of 0 is shown as well. What counts is that an answer exists, not that it has points.
    EXPECT_GE(Find(Tree, "p-talk title 得分：0"), 0);
    EXPECT_GE(Find(Tree, "1 得分：1"), 0);
    EXPECT_GE(Find(Tree, "转述部分 得分：6"), 0);
    EXPECT_GE(Find(Tree, "试卷甲"), 0) << "the paper has no answer";
    // An empty content gives no answers at all.
    EXPECT_TRUE(ParseAnswer(SheetReply({}), {}, "/cache/").Answers.isEmpty());
}

TEST(MarkingView, TheReferenceAnswerOfEachKind)
{
    const QString Items = Json({QJsonObject{{"oid", "61"}, {"orderId", "1"}}, QJsonObject{{"oid", "72"}, {"orderId", "B"}}});
    // Wraps the answers as text inside the question, while other rows give arrays, so both forms
    // are read.
    auto Answers = [](const QJsonArray& A) { return QJsonObject{{"answers", Json(A)}}; };
    struct TCase
    {
        int Type;
        QJsonObject Item; // the question or part object of the paper
        const char* Shown;
    };
    // Choices show just the options marked right, with their letter. Filling gathers the answers
    // by question in ascending order, so question 1 gives A and C on one line although question 2
    // came first. Accepted answers are parted by | and ^^^, and empty pieces vanish. An accepted
    // answer that differs from a sample by its full stop alone counts as the same and is not
    // repeated.
    const TCase Cases[] = {
        {2, Answers({QJsonObject{{"orderId", "A"}, {"content", "Yes."}, {"isRight", "True"}}, QJsonObject{{"orderId", "B"}, {"content", "No."}, {"isRight", "False"}}}), "A Yes."},
        {10005, Answers({QJsonObject{{"orderId", "1"}, {"content", "stamps"}}, QJsonObject{{"orderId", "2"}, {"content", "200"}}}), "1 stamps\r\n2 200"},
        {10004, QJsonObject{{"rightAnswer", Json({QJsonObject{{"oid", 2}, {"orderId", "B"}}, QJsonObject{{"oid", 1}, {"orderId", "A"}}, QJsonObject{{"oid", 1}, {"orderId", "C"}}})}}, "A C \r\nB "},
        {10003, QJsonObject{{"rightAnswer", QJsonArray{QJsonObject{{"orderId", "C"}}, QJsonObject{{"orderId", "A"}}}}}, "C\r\nA"},
        {10002, QJsonObject{{"rightAnswer", Json({QJsonObject{{"start", "61"}, {"end", "72"}}})}}, "1→B"},
        {10001, Answers({QJsonObject{{"serialNo", "A."}, {"content", "Sun"}, {"isRight", "True"}}}), "A. Sun"},
        {5, Answers({QJsonObject{{"orderId", "1"}, {"content", "dog"}}}), "1 dog"},
        {3, Answers({}), "没有参考答案。"},
        {3, QJsonObject{{"answers", QJsonArray{}}, {"rightAnswer", ""}}, "没有参考答案。"},
        // A spoken answer's samples, without the letter an option list would carry.
        {3, Answers({QJsonObject{{"orderId", "A"}, {"content", "Billy loves America."}, {"isRight", "True"}},
                     QJsonObject{{"orderId", "B"}, {"content", "He loves America."}, {"isRight", "True"}}}),
         "Billy loves America.\r\nHe loves America."},
        // The accepted answers of the question's "rightAnswer", alone (an official paper's
        // questions carry nothing else) or after the samples, each answer once.
        {3, QJsonObject{{"answers", QJsonArray{}}, {"rightAnswer", "I ran a race|I played basketball^^^"}},
         "I ran a race\r\nI played basketball"},
        {3, QJsonObject{{"answers", Json({QJsonObject{{"orderId", "A"}, {"content", "Billy loves America."}, {"isRight", "True"}}})},
                        {"rightAnswer", "Billy loves America|He loves America^^^"}},
         "Billy loves America.\r\nHe loves America"},
        {3, QJsonObject{{"rightAnswer", "It is red.^^^It is blue^^^"}}, "It is red.\r\nIt is blue"},
        // A topic talk: its model answer; its "rightAnswer" is keywords, no answer.
        {4, QJsonObject{{"standard", "My friend is John.\\r\\nHe likes my jacket."}, {"rightAnswer", "friend|John^^^"}},
         "My friend is John.\r\nHe likes my jacket."},
        {4, QJsonObject{{"rightAnswer", "friend|John^^^"}}, "没有参考答案。"},
        // A reference written as text stands as it is.
        {2, QJsonObject{{"answers", "Any polite answer."}}, "Any polite answer."},
    };
    for (const TCase& C : Cases) {
        TQuestion Q;
        Q.QType = C.Type;
        // The reference is made in two steps: the lines are drawn from the paper's object and
        // stored in the question, and the view then reads them from there. An empty result becomes
        // the message that there is none.
        Q.QAnswer = PaperReferenceLines(C.Type, C.Item, Items).join("\r\n");
        EXPECT_EQ(ReferenceAnswer(Q), QString::fromUtf8(C.Shown)) << C.Type << " " << Json({C.Item}).toStdString();
    }
}

TEST(MarkingView, OnlyAnsweredOpenItemsTakeAMark)
{
    TQuestion Open;
    Open.QType = 3;
    Open.GUID = "p-answer";
    Open.QID = 1;
    Open.QScore = 5;
    Open.text = "What does Billy love?";
    Open.Picture = "q.png";
    const TAnswer Answer{"", "p-answer_1.mp3", 2.5, 0, false};
    // The box for the mark needs three things at once: an open type, a question of its own and an
    // answer. The cases below take these away in turn.
    const TQuestionView V = ViewQuestion(Open, &Answer);
    EXPECT_TRUE(V.ScoringShown);
    EXPECT_EQ(V.ScoringText, "2.5");
    // The selection carries the same key that ScoringAnswer looks for, so the mark typed for this
    // view finds its place in the sheet.
    EXPECT_EQ(V.Selected.GUID, "p-answer-1");
    EXPECT_EQ(V.Selected.MaxScore, 5);
    EXPECT_EQ(V.Selected.QType, 3);
    EXPECT_EQ(V.OriginScore, "5分");
    EXPECT_EQ(V.AnswerVoice, "p-answer_1.mp3");
    EXPECT_EQ(V.Picture, TPicturePlace::Question);
    EXPECT_EQ(V.Content, "What does Billy love?");
    EXPECT_TRUE(V.AnswerText.isEmpty());

    // Without an answer: no box, and the teacher is told why.
    const TQuestionView None = ViewQuestion(Open, nullptr);
    EXPECT_FALSE(None.ScoringShown);
    EXPECT_EQ(None.Reference, "没有考生回答音频，不能评分。");
    TQuestion Talk;
    Talk.QType = 4;
    Talk.GUID = "p-talk";
    Talk.QAnswer = "Model.";
    // The message comes before the model answer and does not replace it, so the teacher still sees
    // what was expected.
    EXPECT_EQ(ViewQuestion(Talk, nullptr).Reference, "没有考生回答音频，不能评分。\r\n\r\n\r\nModel.");
    // The part of the open questions is not marked itself; a closed part says so.
    TQuestion PartItem = Open;
    // With -1 the item stands for the part and not for a question. Its picture then belongs to the
    // part's place as well.
    PartItem.QID = -1;
    EXPECT_FALSE(ViewQuestion(PartItem, &Answer).ScoringShown);
    EXPECT_EQ(ViewQuestion(PartItem, &Answer).Picture, TPicturePlace::Part);
    TQuestion Read;
    Read.QType = 1;
    Read.text = "Read.";
    // A closed type keeps its content and adds the note below it. The answer passed in makes no
    // difference to the box.
    EXPECT_EQ(ViewQuestion(Read, &Answer).Content, "Read.\r\n\r\n本题是封闭题型，无需教师评分。");
    EXPECT_FALSE(ViewQuestion(Read, &Answer).ScoringShown);
    // The retelling: its own full marks, shown plain, and the written answer.
    TQuestion Retell;
    Retell.QType = 5;
    Retell.GUID = "p-retell";
    Retell.QID = 99;
    Retell.SecondQScore = 10;
    const TAnswer Said{"cake", "r.mp3", 6, 0, false};
    const TQuestionView R = ViewQuestion(Retell, &Said);
    // The maximum comes from SecondQScore, as QScore is not set for this item, and its text lacks
    // the unit that other questions show.
    EXPECT_EQ(R.Selected.MaxScore, 10);
    EXPECT_EQ(R.OriginScore, "10");
    EXPECT_FALSE(R.ScoringShown);
    EXPECT_EQ(R.AnswerText, "考生答案：cake");
    // Unanswered places of an ordering show "未填"; the paper's item has no full marks.
    TQuestion Sort;
    Sort.QType = 10003;
    Sort.GUID = "p-sort";
    const TAnswer Placed{"B ## A", "", 0, 0, false};
    // The sheet marks an empty place with ##. Replacing it by a word keeps the number and order of
    // the places visible.
    EXPECT_EQ(ViewQuestion(Sort, &Placed).AnswerText, "考生答案：B 未填 A");
    // The frames of the part's items belong to the paper, so they are shown without an answer too.
    EXPECT_TRUE(ViewQuestion(Sort, nullptr).Lines);
    TQuestion Root;
    Root.GUID = "root";
    EXPECT_EQ(ViewQuestion(Root, nullptr).OriginScore, "");
}

TEST(MarkingView, ItemFramesOfMatchingOrderingAndFillingParts)
{
    const QString Items = Json({QJsonObject{{"orderId", "1"}, {"content", "swim"}, {"picture", "swim.png"}},
                                QJsonObject{{"orderId", "A"}, {"content", "游泳"}},
                                QJsonObject{{"orderId", "2"}, {"content", "draw"}}});
    // Matching uses two columns, digits on the left and letters on the right, and each counts its
    // rows on its own. Item A is second in the list but first on the right, so it lies at height
    // 0, and item 2 takes the second row on the left. The right column starts at 40 + 200 + 30 =
    // 270.
    const QList<TPaperLine> Match = PaperLines(Items, 10002, 200, 40);
    ASSERT_EQ(Match.size(), 3);
    EXPECT_EQ(Match[0].Name, "qline0");
    EXPECT_EQ(Match[0].Text, "1 swim");
    EXPECT_EQ(Match[0].Picture, "swim.png");
    EXPECT_EQ(QPoint(Match[0].X, Match[0].Y), QPoint(40, 0));
    EXPECT_EQ(QPoint(Match[1].X, Match[1].Y), QPoint(270, 0));
    EXPECT_EQ(QPoint(Match[2].X, Match[2].Y), QPoint(40, 40));
    const QList<TPaperLine> Sort = PaperLines(Items, 10003, 200, 40);
    // Ordering puts all items in one column by their place in the list, so the third lies at 2 x
    // 40 = 80. The frame is 300 wide whatever width was passed.
    EXPECT_EQ(QRect(Sort[2].X, Sort[2].Y, Sort[2].Width, Sort[2].Height), QRect(0, 80, 300, 40));
    const QList<TPaperLine> Fill = PaperLines(Items, 10004, 200, 40);
    // Filling also steps by 40, but its frames are indented by 20 and half as high as a step.
    EXPECT_EQ(QRect(Fill[1].X, Fill[1].Y, Fill[1].Width, Fill[1].Height), QRect(20, 40, 300, 20));
}

// ---- marks ----

TEST(MarkingMarks, ATypedMarkGoesInHalvesUpToTheMaximumAndAboveItIsRefused)
{
    struct TCase
    {
        const char* Box;
        double Max;
        bool Taken;
        double Mark;
        const char* Message; // a refusal
    };
    // The mark is the whole number before the point, plus a half if there is a point, whatever
    // follows it: "2.0" and "2.9" both give 2.5. The limit is applied after that, so "5." becomes
    // 5.5 and exceeds 5. Text that holds no number is neither taken nor refused, and no message
    // appears.
    const TCase Cases[] = {
        {"3", 5, true, 3, ""},
        {"3.", 5, true, 3.5, ""},
        {"3.5", 5, true, 3.5, ""},
        {"2.3", 5, true, 2.5, ""}, // any fraction counts as a half
        {"2.0", 5, true, 2.5, ""},
        {"2.9", 5, true, 2.5, ""},
        {"5", 5, true, 5, ""},
        {"0", 10, true, 0, ""},
        // Refused, never taken as the maximum.
        {"12", 10, false, 0, "本题最多打 10 分"},
        {"3", 2.5, false, 0, "本题最多打 2.5 分"},
        {"5.", 5, false, 0, "本题最多打 5 分"}, // 5.5 as a half
        {"", 10, false, 0, ""},
        {"abc", 10, false, 0, ""},
    };
    for (const TCase& C : Cases) {
        const TTypedMark M = TypeMark(QString::fromUtf8(C.Box), C.Max);
        SCOPED_TRACE(C.Box);
        EXPECT_EQ(M.Taken, C.Taken);
        // The table needs no column for refusals, as a refusal is the one outcome with a message.
        EXPECT_EQ(M.Refused, *C.Message != 0);
        EXPECT_EQ(M.Message, QString::fromUtf8(C.Message));
        if (C.Taken)
            EXPECT_EQ(M.Mark, C.Mark);
    }
}

// Decodes the first sheet anew at each call and returns a copy of one part, so each check sees
// what was really written into the text.
QJsonObject PartOf(const QStringList& Lines, int Index)
{
    return QJsonDocument::fromJson(Lines.first().toUtf8()).array().at(Index).toObject();
}

TEST(MarkingMarks, AMarkIsWrittenWhereItsKeyMatchesAndNothingElseMoves)
{
    // One text for each sheet, changed in place. The steps below work on the same text, so each
    // total starts from the one before.
    QStringList Lines{Json(Content())};
    // A type-3 question: its part's total moves with it (4 with the question at 1).
    ASSERT_TRUE(ScoringAnswer(Lines, "p-answer-1", 3));
    // The part moves by the difference between the new and the old mark: 4 + (3 - 1) = 6. Adding
    // the mark itself would count a question twice when it is marked again.
    EXPECT_EQ(PartOf(Lines, 1).value("trueScore").toDouble(), 6);
    EXPECT_EQ(PartOf(Lines, 1).value("Question").toArray().at(0).toObject().value("trueScore").toDouble(), 3);
    ASSERT_TRUE(ScoringAnswer(Lines, "p-answer-1", 0));
    // Marking the same question down takes the difference away again: 6 + (0 - 3) = 3.
    EXPECT_EQ(PartOf(Lines, 1).value("trueScore").toDouble(), 3);
    // The second question had -3: raising it to 0 adds 3; then a fall below 0 stops at 0.
    ASSERT_TRUE(ScoringAnswer(Lines, "p-answer-2", 0));
    EXPECT_EQ(PartOf(Lines, 1).value("trueScore").toDouble(), 6);
    // A part whose total is smaller than its question's mark. Lowering that mark to 0 would give 1
    // - 4 = -3, so the total has to be held at 0.
    QStringList Low{Json({QJsonObject{{"partType", 3}, {"guid", "x"}, {"trueScore", 1},
                                      {"Question", QJsonArray{QJsonObject{{"oid", 1}, {"trueScore", 4}}}}}})};
    ASSERT_TRUE(ScoringAnswer(Low, "x-1", 0));
    EXPECT_EQ(PartOf(Low, 0).value("trueScore").toDouble(), 0);
    // Unknown members stay; the part's list stays an array.
    EXPECT_EQ(PartOf(Lines, 1).value("extra").toString(), "kept");
    EXPECT_TRUE(PartOf(Lines, 1).value("Question").isArray());
    // A type-4 part takes the mark as its total.
    ASSERT_TRUE(ScoringAnswer(Lines, "p-talk", 8.5));
    // This type has no questions, so the mark is stored as the total itself and no difference is
    // worked out.
    EXPECT_EQ(PartOf(Lines, 2).value("trueScore").toDouble(), 8.5);
    // A retelling's question: the part's own total stays; its list stays text.
    ASSERT_TRUE(ScoringAnswer(Lines, "p-retell-2", 1.5));
    EXPECT_EQ(PartOf(Lines, 3).value("trueScore").toDouble(), 2);
    // The list has to go back as text because it came as text. The next check then looks into that
    // text for the new mark.
    ASSERT_TRUE(PartOf(Lines, 3).value("Question").isString());
    EXPECT_TRUE(PartOf(Lines, 3).value("Question").toString().contains("\"trueScore\":1.5"));
    // Inside a group.
    ASSERT_TRUE(ScoringAnswer(Lines, "g-answer-7", 2));
    // The search goes down into the group, and the total of the inner part moves as it would
    // outside: 0 + (2 - 0) = 2.
    EXPECT_EQ(PartOf(Lines, 7).value("content").toArray().at(0).toObject().value("trueScore").toDouble(), 2);
    // A key that matches nothing changes nothing.
    const QStringList Before = Lines;
    // Returns false for an unknown key, which tells the caller that nothing was stored. The sheets
    // are then compared as text, so even a new layout of the same content would fail.
    EXPECT_FALSE(ScoringAnswer(Lines, "nothing-1", 5));
    EXPECT_EQ(Lines, Before);
}

TEST(MarkingMarks, AMarkedItemTellsItsMark)
{
    // The old score after the label is replaced, not extended. A second mark replaces the first in
    // the same way, so a title does not grow with each correction. A title without a score just
    // gets the tick and the mark.
    const QString First = MarkedTitle("Q1 得分：0", 2.5);
    EXPECT_EQ(First, "Q1 得分 √ 2.5分");
    EXPECT_EQ(MarkedTitle(First, 3), "Q1 得分 √ 3分");
    EXPECT_EQ(MarkedTitle("Q2", 1), "Q2 √ 1分");
}

TEST(MarkingMarks, APartItemShowsTheTotalItsQuestionsMoved)
{
    QStringList Lines{Json(Content())};
    ASSERT_TRUE(ScoringAnswer(Lines, "p-answer-1", 3.5));
    // Read from the written sheet after the mark went in: 4 + (3.5 - 1) = 6.5.
    EXPECT_EQ(PartTotal(Lines.first(), "p-answer"), 6.5);
    ASSERT_TRUE(ScoringAnswer(Lines, "g-answer-7", 2));
    EXPECT_EQ(PartTotal(Lines.first(), "g-answer"), PartOf(Lines, 7).value("content").toArray().at(0).toObject().value("trueScore").toDouble())
        << "a part inside a group";
    // An unknown part or broken text gives no value, which keeps it apart from a real total of 0.
    EXPECT_EQ(PartTotal(Lines.first(), "nothing"), std::nullopt);
    EXPECT_EQ(PartTotal("not json", "p-answer"), std::nullopt);
    // A subtotal keeps the plain score form without the tick, because the part was not marked
    // itself. An old number is replaced, and a title without one gets the label added.
    EXPECT_EQ(SubtotalTitle("二、回答问题 得分：0", 7.5), "二、回答问题 得分：7.5");
    EXPECT_EQ(SubtotalTitle("二、回答问题 得分：7.5", 3), "二、回答问题 得分：3");
    EXPECT_EQ(SubtotalTitle("二、回答问题", 3), "二、回答问题 得分：3");
}

TEST(MarkingMarks, ASheetIsFullyMarkedWhenEveryAnsweredOpenItemHasItsMark)
{
    TScoringTree Tree;
    ParsePaper(QJsonObject{{"items", QJsonArray{Paper()}}}, Tree, "/cache/");
    QHash<QString, TAnswer> Answers;
    const TAnswer Waiting{"", "", 0, 0, false};
    TAnswer Given = Waiting;
    Given.Scored = true;
    Answers.insert("p-answer", Waiting); // a part's own total takes no mark
    Answers.insert("p-read", Waiting);   // machine-scored
    // The three open items with an answer are p-answer-1, p-answer-2 and p-talk. The first check
    // fails on the second of them alone, although two other answers are waiting as well.
    Answers.insert("p-answer-1", Given);
    Answers.insert("p-answer-2", Waiting);
    Answers.insert("p-talk", Given);
    EXPECT_FALSE(FullyMarked(Tree, Answers));
    Answers["p-answer-2"].Scored = true;
    EXPECT_TRUE(FullyMarked(Tree, Answers));
    Answers.remove("p-talk");
    EXPECT_TRUE(FullyMarked(Tree, Answers)) << "an item without a recording takes no mark";
}

TEST(MarkingMarks, TheSumsOfRequest85)
{
    // Type-3 questions of 1.5 and 2 and a type-4 part of 3: 6.5; with 10 by the machine
    // of 25, 16.5 points and 66 of 100.
    TScoringTree Tree;
    ParsePaper(QJsonObject{{"items", QJsonArray{Paper()}}}, Tree, "/cache/");
    QHash<QString, TAnswer> Answers;
    // The scored flag stays false here, so the sum goes by the points and does not ask whether a
    // mark was given.
    auto Scored = [](double Points) { return TAnswer{"", "", Points, 0, false}; };
    Answers.insert("p-answer-1", Scored(1.5));
    Answers.insert("p-answer-2", Scored(2));
    Answers.insert("p-answer", Scored(99)); // the part's own total counts nothing
    Answers.insert("p-talk", Scored(3));
    Answers.insert("p-read", Scored(5));    // machine-scored
    EXPECT_EQ(HumanScoreOf(Tree, Answers), 6.5);
    TPaperInfos Sheet;
    Sheet.machineScore = 10;
    Sheet.originScore = 25;
    // The true score adds the machine's points to the teacher's, 10 + 6.5, and the score is that
    // sum as a share of the full marks: 16.5 of 25 is 66 of 100.
    const TSheetScores S = SheetScores(Sheet, 6.5);
    EXPECT_EQ(S.True, 16.5);
    EXPECT_EQ(S.Score, 66);
    Sheet.machineScore = 40;
    Sheet.originScore = 60;
    // 47.5 of 60 is 79.17 percent, so the score is brought to a whole number.
    EXPECT_EQ(SheetScores(Sheet, 7.5).Score, 79);
    // Full marks of 0 would be the divisor, so this case needs a result of its own.
    Sheet.originScore = 0;
    EXPECT_EQ(SheetScores(Sheet, 7.5).Score, 0) << "a paper without full marks scores 0";

    Sheet = TPaperInfos{30004, 7061, 6000000001, 9011, "O", 25, 4.5, "examAnswer/30004/s.dat", "ABC", ""};
    // The request works out its own sums: 4.5 + 15.5 = 20, and 20 of 25 is 80. The content goes in
    // as text and must come back the same, including its backslashes.
    const QJsonObject R = Parse(ScoringRequest(20001, Sheet, 15.5, "[{\"guid\":\"a\\\\b\"}]"));
    EXPECT_EQ(R, (QJsonObject{{"apiCode", 85}, {"uid", 20001}, {"userId", 30004}, {"examId", 7061},
                              {"examAnswerId", qint64(6000000001)}, {"examPaperId", 9011}, {"examType", "O"}, {"origiScore", 25},
                              {"machineScore", 4.5}, {"paperFile", "examAnswer/30004/s.dat"}, {"md5Code", "ABC"},
                              {"humanScore", 15.5}, {"trueScore", 20}, {"score", 80}, {"content", "[{\"guid\":\"a\\\\b\"}]"}}));
}

// ---- the download chain ----

QString Md5(const QByteArray& Bytes)
{
    // Gives lower-case hex digits. Tests that want the other spelling turn it to upper case
    // themselves.
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex());
}

// Runs the chain with every way out replaced by a recorder: requests, messages and calls land in
// lists, and transfers are served from memory. A test plays the server by calling Reply, so each
// step of the chain happens inside the call that causes it and can be checked right after.
class MarkingDownloads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Cache = Dir.filePath("tmp/");
        TMaterialPorts P;
        P.Send = [this](const QString& T) { Sent << Parse(T); };
        P.ShowMessage = [this](const QString& T) { Messages << T; };
        P.Transfers = Transfers.Factory();
        P.Uid = [] { return qint64(20001); };
        P.Asking = [this](int Kind) { Asked << Kind; };
        P.SheetWanted = [this] { ++SheetsWanted; };
        Chain = std::make_unique<TMaterialDownloads>(P);
        // The chain works on the fixture's own lists through these pointers. Papers and sheets
        // that a test adds later are therefore seen without another call.
        Chain->SetLists(&Materials, &Infos);
    }
    TPaperMaterial Package(const QString& Key, const QByteArray& Bytes, bool LowerMd5 = true)
    {
        // The served address has to be built exactly as Reply builds it from the key. If the two
        // differed, the transfer would find nothing.
        Transfers.Served.insert("http://files/" + Key, Bytes);
        const QString M = LowerMd5 ? Md5(Bytes) : Md5(Bytes).toUpper();
        return TPaperMaterial{Key, CacheFile(Cache, Key), M, 1};
    }
    TPaperInfos Sheet(const QString& Key, const QByteArray& Bytes)
    {
        Transfers.Served.insert("http://files/" + Key, Bytes);
        TPaperInfos I;
        I.paperFile = Key;
        // The digest is in upper case here, so a sheet tests the comparison in the other spelling
        // from most papers.
        I.md5Code = Md5(Bytes).toUpper();
        I.LocalFile = CacheFile(Cache, Key);
        return I;
    }
    // The server's reply 14 to the last request 13.
    void Reply()
    {
        // A failed assertion leaves this helper but not the test that called it. The checks keep a
        // reply from being played when nothing was asked.
        ASSERT_FALSE(Sent.isEmpty());
        ASSERT_EQ(Sent.last().value("apiCode").toInt(), 13);
        Chain->ParsePaperDownload(QJsonObject{{"apiCode", 14}, {"errorCode", 0}, {"url", "http://files/" + Sent.last().value("key").toString()}});
    }

    QTemporaryDir Dir;
    QString Cache;
    TScriptedTransfers Transfers;
    QStringList Messages;
    QList<QJsonObject> Sent;
    QList<int> Asked;
    int SheetsWanted = 0;
    QList<TPaperMaterial> Materials;
    QList<TPaperInfos> Infos;
    // Declared last so that it is destroyed first, while the lists and the transfers it refers to
    // still exist.
    std::unique_ptr<TMaterialDownloads> Chain;
};

TEST_F(MarkingDownloads, EachPaperThenTheSheetThenItsPackageChecked)
{
    // Two papers (one digest in lower case, which the check takes alike) and one sheet.
    Materials << Package("examPaper/a.7z", "paper a") << Package("examPaper/b.7z", "paper b", false);
    Chain->PaperIndex = 0;
    // Asks for the package at PaperIndex. Each reply fetches and checks that package and then
    // moves on by itself to the next request, and after the last paper it asks for the sheet. A
    // test therefore starts the chain once and afterwards just replies.
    Chain->SendPaperMaterial();
    EXPECT_EQ(Sent.last(), (QJsonObject{{"apiCode", 13}, {"uid", 20001}, {"key", "examPaper/a.7z"}}));
    EXPECT_EQ(Asked, QList<int>{0});
    Reply();
    EXPECT_TRUE(Chain->PaperDownloadOK);
    EXPECT_EQ(Sent.last().value("key").toString(), "examPaper/b.7z");
    Reply();
    EXPECT_EQ(SheetsWanted, 1);
    EXPECT_EQ(Transfers.Calls.size(), 2);
    EXPECT_TRUE(QFile::exists(Cache + "a.7z"));

    // The sheet's answers (a second paper but one sheet: no second answer package).
    Infos << Sheet("examAnswer/30004/s.dat", "answers");
    // The index has run through the papers, so it is set back before the sheets are walked with
    // the same counter.
    Chain->PaperIndex = 0;
    Chain->SendAnswerMaterial();
    // The kind is what tells the reply handler whose address has arrived, since the reply itself
    // carries the address alone.
    EXPECT_EQ(Chain->PaperMaterialType, 1);
    Reply();
    EXPECT_TRUE(Chain->PaperDownloadOK);
    // Two papers and one sheet make three requests. A fourth would mean the chain had gone on to a
    // sheet that does not exist.
    EXPECT_EQ(Sent.size(), 3);
    EXPECT_TRUE(Messages.isEmpty());

    // Opened again: every package is used from the cache, nothing is downloaded.
    Transfers.Calls.clear();
    // Just the log of transfers was cleared. The count of wanted sheets goes on from 1, which is
    // why 2 is expected at the end.
    Chain->PaperIndex = 0;
    Chain->SendPaperMaterial();
    Reply();
    Reply();
    Chain->PaperIndex = 0;
    Chain->SendAnswerMaterial();
    Reply();
    EXPECT_TRUE(Transfers.Calls.isEmpty());
    EXPECT_EQ(SheetsWanted, 2);
}

TEST_F(MarkingDownloads, AStalePackageIsFetchedAgainAndABadOneIsNeverMarkedAgainst)
{
    Materials << Package("examPaper/a.7z", "paper a");
    // A same-named file of another paper in the cache: deleted and fetched again.
    QDir().mkpath(Cache);
    QFile Stale(Cache + "a.7z");
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    Stale.write("another paper");
    // Closing writes the bytes out, so the chain finds a complete file with the wrong digest and
    // not an empty one.
    Stale.close();
    Chain->SendPaperMaterial();
    Reply();
    EXPECT_EQ(Transfers.Calls.size(), 1);
    EXPECT_TRUE(Chain->PaperDownloadOK);
    QFile Got(Cache + "a.7z");
    ASSERT_TRUE(Got.open(QIODevice::ReadOnly));
    EXPECT_EQ(Got.readAll(), "paper a");

    // The storage gives something else than the digest says: the teacher is told, the
    // file goes, the chain stops.
    Materials[0].MD5 = Md5("the real one");
    // The good file from the first half goes, so a new transfer has to take place and meet the
    // changed digest.
    QFile::remove(Cache + "a.7z");
    SheetsWanted = 0;
    Chain->PaperIndex = 0;
    Chain->SendPaperMaterial();
    Reply();
    EXPECT_EQ(Messages, QStringList{"下载试题资源出错"});
    EXPECT_FALSE(Chain->PaperDownloadOK);
    EXPECT_FALSE(QFile::exists(Cache + "a.7z"));
    // The counter stays at 0 because the papers are not complete. Marking must not begin against a
    // paper that failed its check.
    EXPECT_EQ(SheetsWanted, 0);

    // A failed transfer, an address that is not http, an answer package that differs.
    Messages.clear();
    Materials[0].MD5 = Md5("paper a");
    Chain->PaperIndex = 0;
    // The replies are played without a new request, as the kind is still that of the papers.
    // Nothing is served under the first address, and the second has another scheme. Both end in
    // the same message.
    Chain->ParsePaperDownload(QJsonObject{{"url", "http://files/missing"}});
    Chain->ParsePaperDownload(QJsonObject{{"url", "file:///etc/passwd"}});
    Infos << Sheet("examAnswer/30004/s.dat", "answers");
    // No digest of real bytes can equal this text, so the package fails its check however it was
    // transferred.
    Infos[0].md5Code = "0";
    Chain->PaperIndex = 0;
    Chain->SendAnswerMaterial();
    Reply();
    // The third message names the answers because SendAnswerMaterial changed the kind. The order
    // shows that each failure was told once.
    EXPECT_EQ(Messages, (QStringList{"下载试题资源出错", "下载试题资源出错", "下载答卷资源出错"}));
    EXPECT_FALSE(Chain->PaperDownloadOK);
}

TEST_F(MarkingDownloads, PapersWithoutPackages)
{
    // A synchronous-training paper counts as fetched, its sheet asks no package.
    Materials << TPaperMaterial{"", "", "", 3};
    // Having nothing to fetch, the chain goes through the whole list in this one call and asks for
    // the sheet without waiting for a reply.
    Chain->SendPaperMaterial();
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(SheetsWanted, 1);
    EXPECT_TRUE(Chain->PaperDownloadOK);
    Infos << TPaperInfos{};
    Chain->PaperIndex = 0;
    // The sheet's package name is empty too. What keeps this quiet is the kind of the paper at the
    // same index, 3, and not anything in the sheet.
    Chain->SendAnswerMaterial();
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
    // Any other paper or sheet without one is told about.
    Materials[0].IsOral = 1;
    Chain->PaperIndex = 0;
    Chain->SendPaperMaterial();
    Chain->SendAnswerMaterial();
    EXPECT_EQ(Messages, (QStringList{"没有可下载的试卷", "没有可下载的答卷"}));
    // A package name that would leave the cache has no cache file: it is refused.
    Materials[0] = TPaperMaterial{"examPaper/..", CacheFile(Cache, "examPaper/.."), "x", 1};
    // The last part of this key is "..", which would name the folder above, so CacheFile gives no
    // name at all.
    EXPECT_EQ(Materials[0].LocalFile, "");
    Chain->PaperIndex = 0;
    // The key is not empty, so the address is still asked for. The refusal comes with the reply,
    // when there is no file to store the package in.
    Chain->SendPaperMaterial();
    Reply();
    EXPECT_EQ(Messages.last(), "下载试题资源出错");
    // Other pages' kinds go to their handlers.
    QString Seen;
    Chain->SetKindHandler(5, [&Seen](const QString& Url) { Seen = Url; });
    // The current kind chooses the handler, which receives the address as it came. The chain's own
    // paper and answer steps are not involved.
    Chain->PaperMaterialType = 5;
    Chain->ParsePaperDownload(QJsonObject{{"url", "http://files/voice.mp3"}});
    EXPECT_EQ(Seen, "http://files/voice.mp3");
}

} // namespace
