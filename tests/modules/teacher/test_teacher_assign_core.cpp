// The exam assignment pages and the paper preview, headless (TeacherCore): the kinds, the
// paper list's paging, ticks and order numbers of the paper rows and the search rows,
// the time window, the requests 2289, 1183 and 1761, both preview builders' layouts
// behind a measurer of the test's own (a line of text is 20 high and holds width / 10
// characters), the listening pictures' order, the one-audio-at-a-time buttons, and the
// preview's downloads (package, listening audio, pictures) over a fake transfer form.

#include "AppPath.h"
#include "ExamAssignCore.h"
#include "MaterialDownloads.h"
#include "ScriptedTransfers.h"
#include "PaperReviewCore.h"
#include "PreviewDownloads.h"

#include "JclArchive.h"
#include "ProgramSettings.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Requests are compared as objects, so the order of keys and blanks in the text do not matter.
// Text that is not a JSON object gives an empty one, which fails the comparison instead of
// crashing.
QJsonObject Parse(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

QString Json(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// ---- kinds, paging, requests -----------------------------------------------------------

TEST(ExamAssignKinds, EntriesQueriesAndTexts)
{
    const struct
    {
        const char* Entry;
        TExamType Type;
        int IsOral;
        const char* Assigned;
    } Rows[] = {
        {"ExamSpeakTitle", etSpeak, 1, "口语考试布置成功"},
        {"ExamListenTitle", etListen, 2, "听力考试布置成功"},
        {"ExamSpeakListenTitle", etSpeakListen, 0, "听说考试布置成功"},
        {"ExamTongBuTitle", etTongBu, 3, "同步训练布置成功"},
    };
    for (const auto& R : Rows) {
        EXPECT_EQ(ExamTypeOfEntry(QLatin1String(R.Entry)), R.Type) << R.Entry;
        EXPECT_EQ(PaperQueryIsOral(R.Type), R.IsOral) << R.Entry;
        EXPECT_EQ(AssignedText(R.Type), QString::fromUtf8(R.Assigned)) << R.Entry;
    }
    // The second argument is true for a mock exam and false for an official one. Official
    // listening is the kind whose one-paper rule the ticks enforce further down, in
    // OfficialListeningKeepsOnePaper.
    EXPECT_EQ(PaperNote(etListen, false), "听力考试只能选择一张试卷");
    EXPECT_EQ(PaperNote(etSpeak, true), "模拟考试只能选择一张试卷");
    EXPECT_EQ(PaperNote(etTongBu, false), "正式考试可以选择多张试卷");
    EXPECT_EQ(OpenNote(etSpeakListen), "模拟考试只能选择一张试卷");
}

TEST(ExamAssignPaging, PagesUntilAShortOne)
{
    // 65 papers: 30, 30, 5; 30 then an empty page: all 30 and no message; none at all:
    // the message.
    EXPECT_EQ(PaperPageStep(30, 30, true), TPaperPageStep::Next);
    // The arguments are the papers received, the page size and whether this is the first page. A
    // full page cannot tell whether more follow, so a short one has to end the list; the last two
    // calls differ only in that flag, which decides about the message.
    EXPECT_EQ(PaperPageStep(30, 30, false), TPaperPageStep::Next);
    EXPECT_EQ(PaperPageStep(5, 30, false), TPaperPageStep::Done);
    EXPECT_EQ(PaperPageStep(0, 30, false), TPaperPageStep::Done);
    EXPECT_EQ(PaperPageStep(0, 30, true), TPaperPageStep::NoPapers);

    // Ids come as text or as numbers and both are read. 6000000001 is more than 32 bits hold, so
    // the id must stay a 64-bit value on its whole way; isOral keeps its -1.
    const QJsonObject Reply{{"items", QJsonArray{QJsonObject{{"title", "A"}, {"examPaperId", "6000000001"}, {"isOral", -1}},
                                                 QJsonObject{{"title", "B"}, {"examPaperId", 46002}, {"isOral", 1}}}}};
    const QList<TPaperTick> Rows = ReadPaperTicks(Reply);
    ASSERT_EQ(Rows.size(), 2);
    EXPECT_EQ(Rows[0].Id, 6000000001);
    EXPECT_EQ(Rows[0].IsOral, -1);
    EXPECT_EQ(Rows[1].Text, "B");
}

TEST(ExamAssignRequests, PaperListsAndAssignments)
{
    EXPECT_EQ(Parse(TeacherPapersRequest(20001, 2, 30, 1)),
              (QJsonObject{{"apiCode", 2289}, {"uid", 20001}, {"queryType", "list"}, {"teacherId", 20001}, {"auth", 1},
                           {"pageNum", 2}, {"pageSize", 30}, {"isOral", 1}}));
    EXPECT_EQ(Parse(PaperDetailsRequest(20001, 6000000001, -1)),
              (QJsonObject{{"apiCode", 2289}, {"uid", 20001}, {"queryType", "single"}, {"examPaperId", 6000000001LL}, {"isOral", -1}}));

    // The title has outer blanks, quotes and a backslash, and the requirement both kinds of line
    // break. The title loses its outer blanks, but the requirement's last break stays, and both
    // kinds become the same four characters.
    TAssignment A;
    A.Title = "  Unit \"3\" a\\b  ";
    A.Requirement = "Line one\r\nLine \"two\"\n";
    A.Window = {QDate(2030, 5, 6), QTime(8, 0, 5), QDate(2030, 5, 13), QTime(10, 30)};
    A.Classes = {2001, 2003};
    // The paper ids are out of numeric order: the array has to keep the order it gets, and
    // examPaperCount is its length, 3.
    const QJsonObject Official = Parse(AssignExamRequest(20001, A, 1, {46003, 46001, 46002}));
    // The texts go as typed (trimmed; line breaks as the four characters \r\n), nothing added.
    EXPECT_EQ(Official, (QJsonObject{{"apiCode", 1183}, {"uid", 20001}, {"teacherId", 20001}, {"title", "Unit \"3\" a\\b"},
                                     {"description", "Line one\\r\\nLine \"two\"\\r\\n"}, {"startTime", "2030-05-06 08:00:05"},
                                     {"endTime", "2030-05-13 10:30:00"}, {"isRecommend", 0},
                                     {"classess", QJsonArray{QJsonObject{{"classesId", 2001}}, QJsonObject{{"classesId", 2003}}}},
                                     {"isOral", 1}, {"examType", "O"},
                                     {"examPapers", QJsonArray{QJsonObject{{"paperId", 46003}}, QJsonObject{{"paperId", 46001}},
                                                               QJsonObject{{"paperId", 46002}}}},
                                     {"examPaperCount", 3}}));
    TPaperTick C{46003, 1, "C"}, Old{46006, -1, "old"};
    // A mock exam carries isOral with each paper, because C is 1 and Old is -1 and one number for
    // the request could not hold both. An official one has a single isOral beside examType O.
    const QJsonObject Mock = Parse(AssignMultiExamRequest(20001, A, {C, Old}));
    EXPECT_EQ(Mock.value("examType"), "S");
    EXPECT_FALSE(Mock.contains("isOral"));
    EXPECT_EQ(Mock.value("exams").toArray(),
              (QJsonArray{QJsonObject{{"paperId", 46003}, {"isOral", 1}}, QJsonObject{{"paperId", 46006}, {"isOral", -1}}}));
    // The official kind follows the ticked papers, not a paper previewed after them.
    EXPECT_EQ(OfficialIsOral({Old}, 2), -1);
    EXPECT_EQ(OfficialIsOral({C, C}, -1), 1);
    // With 1 and -1 ticked there is no common number, so the second argument, 2, is returned.
    EXPECT_EQ(OfficialIsOral({C, Old}, 2), 2);
}

TEST(ExamAssignValidation, TitleClassAndPaper)
{
    EXPECT_TRUE(AssignmentValid("Unit 3", 1, 1));
    // The line break counts as a blank too, so this title is empty after trimming, although
    // AssignmentValid is given one class and one paper.
    EXPECT_FALSE(AssignmentValid("   \n ", 1, 1)) << "a title of blanks";
    EXPECT_FALSE(AssignmentValid("Unit 3", 0, 1));
    EXPECT_FALSE(AssignmentValid("Unit 3", 1, 0));
}

// ---- ticks -------------------------------------------------------------------------------

class PaperTicks : public ::testing::Test
{
protected:
    // Reset and SetKind come before Append, so rows are added under the right kind. Ids run from
    // 46001; listening rows get 2, -1, 2 by turns and other kinds get 1, which later tells which
    // row set ReviewPaperType.
    void Load(TExamType Kind, const QStringList& Titles)
    {
        T.Reset();
        T.SetKind(Kind);
        QList<TPaperTick> Rows;
        for (int i = 0; i < Titles.size(); ++i)
            Rows.append(TPaperTick{46001 + i, Kind == etListen ? (i % 2 ? -1 : 2) : 1, Titles[i]});
        T.Append(Rows);
    }
    // A click on a full-list row as the widget raises it: the box toggles first.
    void Tick(int Index, bool On = true, bool Search = false)
    {
        QList<TPaperTick>& L = Search ? T.Searched() : T.Full();
        // A single-select row reports its unticking by another call than an ordinary row, and both
        // paths have to give up the row's number. The index counts in the searched list when
        // Search is true.
        if (L[Index].SingleSelect && !On)
            T.SingleUnselected(Search, Index);
        else
            T.Click(Search, Index, On);
    }
    QList<int> Numbers() const
    {
        QList<int> N;
        for (const TPaperTick& R : T.Full())
            N << R.Number;
        return N;
    }
    QStringList Order() const
    {
        QStringList O;
        for (const TPaperTick& R : T.Order())
            O << R.Text;
        return O;
    }
    TPaperTicks T;
};

TEST_F(PaperTicks, MockPapersAreNumberedInTheOrderTicked)
{
    Load(etSpeak, {"A", "B", "C"});
    Tick(2);
    Tick(0);
    Tick(1);
    // C was ticked first, then A, then B, so read by rows the numbers are 2, 3 and 1.
    EXPECT_EQ(Numbers(), (QList<int>{2, 3, 1}));
    EXPECT_EQ(Order(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(T.ReviewPaperType, 1);
    // Unticking A gives its number up: B becomes 2.
    Tick(0, false);
    // A held 2. Numbers above it move down by one, so B goes from 3 to 2, while C below it keeps
    // 1; the numbers stay without gaps from 1 up.
    EXPECT_EQ(Numbers(), (QList<int>{-1, 2, 1}));
    EXPECT_EQ(Order(), (QStringList{"C", "B"}));
    EXPECT_EQ(T.SelectEmuCount(), 2);
    // Ticked again, A comes last.
    Tick(0);
    EXPECT_EQ(Order(), (QStringList{"C", "B", "A"}));
}

TEST_F(PaperTicks, OfficialPapersAreNotNumbered)
{
    Load(etSpeak, {"A", "B", "C"});
    T.TypeChanged(false);
    Tick(2);
    Tick(0);
    // Official papers are ticked without numbers, so Ticked is the list to read here; it follows
    // the rows and puts A before C though C was ticked first.
    EXPECT_EQ(Numbers(), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(T.TickedCount(), 2);
    ASSERT_EQ(T.Ticked().size(), 2);
    EXPECT_EQ(T.Ticked()[0].Text, "A") << "in list order";
}

TEST_F(PaperTicks, OfficialListeningKeepsOnePaper)
{
    Load(etListen, {"L1", "L2", "L3"});
    T.TypeChanged(false);
    // TypeChanged has to run first: it is the step that marks the rows single-select, which in
    // turn makes the second tick below take the first one away.
    for (const TPaperTick& R : T.Full())
        EXPECT_TRUE(R.SingleSelect);
    Tick(0);
    Tick(1);
    EXPECT_EQ(T.TickedCount(), 1);
    EXPECT_TRUE(T.Full()[1].Checked);
    // L2 was loaded with isOral -1, so the preview type follows the paper ticked last.
    EXPECT_EQ(T.ReviewPaperType, -1);
    Tick(1, false);
    EXPECT_EQ(T.TickedCount(), 0);
}

TEST_F(PaperTicks, AnUntickedMockListeningPaperLeavesTheOrder)
{
    // Listening rows are single-select after a type change; unticking one in mock mode
    // gives its number up, so 1761 never sends it.
    Load(etListen, {"L1", "L2", "L3"});
    T.TypeChanged(true);
    // Single-select rows do not push each other out in a mock exam: three ticks stand together
    // here, numbered L3, L1, L2.
    Tick(2);
    Tick(0);
    Tick(1);
    Tick(2, false);
    // L3 held 1, so the two others move down from 2 and 3 to 1 and 2.
    EXPECT_EQ(Order(), (QStringList{"L1", "L2"}));
    EXPECT_EQ(Numbers(), (QList<int>{1, 2, -1}));
}

TEST_F(PaperTicks, SearchRowsAreCopiedOntoTheFullList)
{
    Load(etSpeak, {"Unit 1 speaking", "Lesson 3 reading", "LESSON 3 talk", "Unit 2"});
    Tick(0);
    // The search text is trimmed before it is compared; with its blanks it would match no title.
    T.SearchFor("  lesson 3 ");
    // The full list is hidden, unticked and unnumbered; the copies match in any case.
    ASSERT_EQ(T.Searched().size(), 2);
    EXPECT_EQ(T.Searched()[0].Text, "Lesson 3 reading");
    EXPECT_EQ(T.Searched()[1].Text, "LESSON 3 talk");
    for (const TPaperTick& R : T.Full()) {
        EXPECT_TRUE(R.Hidden);
        EXPECT_FALSE(R.Checked);
        EXPECT_EQ(R.Number, -1);
    }
    EXPECT_EQ(T.SelectEmuCount(), 0);
    // Searched row 1 is full row 2, and searched row 0 is full row 1. The ticks go by way of the
    // copies, and the numbers have to land on the originals, 1 and 2 in the order ticked.
    Tick(1, true, true);
    Tick(0, true, true);
    EXPECT_EQ(T.Full()[2].Number, 1);
    EXPECT_EQ(T.Full()[1].Number, 2);
    EXPECT_TRUE(T.Full()[2].Checked);
    EXPECT_EQ(T.TickedCount(), 2);
    // Unticking a search row renumbers both lists.
    Tick(1, false, true);
    EXPECT_EQ(T.Full()[2].Number, -1);
    EXPECT_FALSE(T.Full()[2].Checked);
    EXPECT_EQ(T.Full()[1].Number, 1);
    EXPECT_EQ(T.Searched()[0].Number, 1);
    // An empty search shows the full list again with no ticks.
    T.SearchFor(" ");
    EXPECT_TRUE(T.Searched().isEmpty());
    for (const TPaperTick& R : T.Full()) {
        EXPECT_FALSE(R.Hidden);
        EXPECT_FALSE(R.Checked);
    }
}

TEST_F(PaperTicks, TypeChangeAndClearUntickEverything)
{
    Load(etSpeak, {"A", "B"});
    Tick(0);
    Tick(1);
    T.TypeChanged(false);
    EXPECT_EQ(T.TickedCount(), 0);
    EXPECT_EQ(Numbers(), (QList<int>{-1, -1}));
    EXPECT_FALSE(T.Full()[0].SingleSelect) << "only listening rows are single-select";
    T.TypeChanged(true);
    Tick(1);
    T.ClearTicks();
    EXPECT_EQ(T.TickedCount(), 0);
    EXPECT_EQ(T.SelectEmuCount(), 0);
}

// ---- the time window -----------------------------------------------------------------

TEST(ExamWindowRules, CorrectedWhileEdited)
{
    const QDateTime Now(QDate(2030, 5, 6), QTime(14, 20, 10));
    // The end is a week and two hours after the start, which is now without its seconds: 14:20:10
    // gives 14:20 on the 6th to 16:20 on the 13th.
    const TExamWindow Open = InitialWindow(Now);
    EXPECT_EQ(Open, (TExamWindow{QDate(2030, 5, 6), QTime(14, 20), QDate(2030, 5, 13), QTime(16, 20)}))
        << "the fields show minutes: no hidden second of now goes out with the times set";
    EXPECT_EQ(InitialWindow(QDateTime(QDate(2030, 5, 6), QTime(22, 45))).EndTime, QTime(0, 45)) << "the hour wraps, the day stays";

    // A start before today: today, with the message; the end follows the start's day.
    TExamWindow W = Open;
    W.StartDate = QDate(2030, 5, 1);
    // The return value says whether the start was moved. The end date is set to the start's date
    // in either case, so the week of InitialWindow is gone after the first change of the start
    // date, from the 13th to the 6th here.
    EXPECT_TRUE(StartDateChanged(W, Now));
    EXPECT_EQ(W.StartDate, Now.date());
    EXPECT_EQ(W.EndDate, Now.date());
    EXPECT_EQ(W.EndTime, QTime(16, 20)) << "two hours after the start stays";
    W.StartDate = QDate(2030, 5, 8);
    EXPECT_FALSE(StartDateChanged(W, Now));
    EXPECT_EQ(W.EndDate, QDate(2030, 5, 8));

    // A start time already past today: a minute from now; on a later day 08:00 stays.
    W = Open;
    W.StartTime = QTime(8, 0);
    StartTimeChanged(W, Now);
    // 08:00 lies before 14:20:10 on the same day, so the start becomes the present minute plus
    // one, 14:21 without seconds.
    EXPECT_EQ(W.StartTime, QTime(14, 21));
    W = {QDate(2030, 5, 9), QTime(8, 0), QDate(2030, 5, 12), QTime(9, 0)};
    StartTimeChanged(W, Now);
    EXPECT_EQ(W.StartTime, QTime(8, 0));
    EXPECT_EQ(W.StartDate, QDate(2030, 5, 9));

    // The end on the start's day: an earlier hour takes the start, then at least 30
    // minutes; from 23:30 on the end moves to the next day.
    const struct
    {
        QTime Start, End;
        QTime WantEnd;
        int Days;
    } Cases[] = {
        {QTime(23, 40), QTime(23, 50), QTime(0, 10), 1},
        {QTime(10, 0), QTime(9, 59), QTime(10, 30), 0},
        {QTime(10, 0), QTime(10, 20), QTime(10, 30), 0},
        {QTime(10, 0), QTime(10, 45), QTime(10, 45), 0},
        {QTime(23, 20), QTime(23, 30), QTime(23, 50), 0},
    };
    // Traced by row: 23:40 plus 30 minutes is 00:10 of the next day; 9:59 is first raised to
    // 10:00, then to 10:30; 10:20 is ten minutes short; 10:45 is far enough; 23:20 plus 30 still
    // ends the same day, at 23:50.
    for (const auto& C : Cases) {
        TExamWindow E{QDate(2030, 5, 9), C.Start, QDate(2030, 5, 9), C.End};
        CheckEndTime(E);
        EXPECT_EQ(E.EndTime, C.WantEnd) << C.Start.toString().toStdString();
        EXPECT_EQ(E.EndDate, QDate(2030, 5, 9).addDays(C.Days)) << C.Start.toString().toStdString();
    }
    // An end date before the start becomes the start's, and is checked.
    W = {QDate(2030, 5, 9), QTime(11, 0), QDate(2030, 5, 7), QTime(9, 0)};
    // Two corrections in a row: the end moves from the 7th to the 9th, and then 09:00 lies before
    // the start at 11:00, so it becomes 11:30. EndDateChanged needs no separate CheckEndTime call.
    EndDateChanged(W);
    EXPECT_EQ(W.EndDate, QDate(2030, 5, 9));
    EXPECT_EQ(W.EndTime, QTime(11, 30));
    // Other days are left alone.
    W = {QDate(2030, 5, 9), QTime(11, 0), QDate(2030, 5, 10), QTime(1, 0)};
    CheckEndTime(W);
    EXPECT_EQ(W.EndTime, QTime(1, 0));
}

// ---- the preview's builders ----------------------------------------------------------

// A line is 20 high and holds Width / 10 characters; each line break starts a line.
int Lines20(const QString& Text, int Width, int)
{
    // An empty text takes no height at all, so fitted labels close up; an empty line inside a text
    // still counts as one, through the max below.
    if (Text.isEmpty())
        return 0;
    // At least one character a line, which keeps the division below from dividing by zero for
    // widths under 10. Example: width 250 holds 25, and 60 characters round up to three lines, 60
    // high.
    const int PerLine = std::max(1, Width / 10);
    int Lines = 0;
    for (const QString& L : Text.split(QLatin1Char('\n')))
        Lines += std::max(1, int((L.size() + PerLine - 1) / PerLine));
    return 20 * Lines;
}

// Stands in for the disk and the fonts: file names are the last piece of the key under a made-up
// cache folder, and the package check gives one fixed answer whatever it is asked.
TReviewEnv TestEnv(bool Ready = true)
{
    TReviewEnv E;
    E.Measure = Lines20;
    E.LocalFile = [](const QString& Key) { return QStringLiteral("/cache/") + Key.section(QLatin1Char('/'), -1); };
    E.PackageReady = [Ready](const QString&, const QString&) { return Ready; };
    return E;
}

// With the default null PaperFile the paper has no package, so the builder has nothing to check
// and goes straight to the content.
QString PaperReply(const QJsonArray& Content, const QString& PaperFile = QString(), const QString& Md5 = "ABC")
{
    return Json({{"apiCode", 2290},
                 {"items", QJsonArray{QJsonObject{{"examPaperId", 46004}, {"title", "卷"}, {"paperFile", PaperFile},
                                                  {"md5Code", Md5}, {"content", Content}}}}});
}

TEST(PaperPreviewSpoken, EmptyRepliesAndThePackageCheck)
{
    // No items still counts as a finished build. ParseFinish turns false when the package has to
    // be fetched first, and that is what the downloads further down act on.
    TReviewBuild B = BuildSpokenPreview(Json({{"items", QJsonArray{}}}), TestEnv());
    EXPECT_TRUE(B.Parts.isEmpty());
    EXPECT_TRUE(B.ParseFinish);
    EXPECT_FALSE(B.TitleSet);

    // A missing or stale copy stops the build after the paper's fields, before its title.
    const QJsonArray One{QJsonObject{{"partType", 1}, {"title", "朗读"}}};
    B = BuildSpokenPreview(PaperReply(One, "examPaper/p.7z"), TestEnv(false));
    EXPECT_FALSE(B.ParseFinish);
    EXPECT_TRUE(B.PaperSet);
    EXPECT_EQ(B.PaperID, 46004);
    EXPECT_EQ(B.PaperLocalFile, "/cache/p.7z");
    EXPECT_FALSE(B.TitleSet);
    EXPECT_TRUE(B.Parts.isEmpty());

    // Without a package key there is nothing to check.
    B = BuildSpokenPreview(PaperReply(One), TestEnv(false));
    EXPECT_TRUE(B.ParseFinish);
    EXPECT_EQ(B.Parts.size(), 1);

    // An item of the old format: the message, the title stays, the next item is built.
    const QJsonObject Old{{"examPaperId", 1}, {"title", "旧卷"}, {"content", ""}};
    // The same array is given as text this time. The builder takes both forms, while an empty text
    // is what marks the old format.
    const QJsonObject New{{"examPaperId", 2}, {"title", "新卷"}, {"content", QString::fromUtf8(QJsonDocument(One).toJson())}};
    B = BuildSpokenPreview(Json({{"items", QJsonArray{Old, New}}}), TestEnv());
    EXPECT_EQ(B.Messages, QStringList{"此考卷格式过旧，不支持预览。"});
    EXPECT_EQ(B.Title, "新卷");
    EXPECT_EQ(B.Parts.size(), 1) << "content given as the text of its array";
}

TEST(PaperPreviewSpoken, PartGeometryFitsItsTexts)
{
    // Design 500 high: the title 35, the description and hint fitted, the picture 300
    // when there is one, the content layout 40 and the second description 40 (5 to spare).
    const struct
    {
        QJsonObject Part;
        int Height;
        int LayoutY;
        bool Desc, Hint, Picture;
    } Cases[] = {
        {{{"partType", 3}, {"title", "T"}}, 80, 35, false, false, false},
        {{{"partType", 3}, {"title", "T"}, {"description", "one line"}}, 100, 55, true, false, false},
        {{{"partType", 3}, {"title", "T"}, {"description", "a\\r\\nb"}, {"prompt", "p"}}, 140, 95, true, true, false},
        {{{"partType", 3}, {"title", "T"}, {"picture", "p.png"}}, 380, 335, false, false, true},
        // Type 1: the description, a line break and the prompt; the hint is the text.
        {{{"partType", 1}, {"title", "T"}, {"description", "d"}, {"prompt", "p"}, {"text", "t"}}, 140, 95, true, true, false},
    };
    // The third row worked out: two lines of description and one of hint give 35 + 40 + 20 + 40 +
    // 5 = 140, with the layout at 95. The fourth is 35 + 300 + 40 + 5 = 380, with the layout at
    // 335.
    for (const auto& C : Cases) {
        const TReviewBuild B = BuildSpokenPreview(PaperReply({C.Part}), TestEnv());
        ASSERT_EQ(B.Parts.size(), 1);
        const TReviewPart& P = B.Parts[0];
        EXPECT_EQ(P.Rect, QRect(6, 0, 1017, C.Height)) << Json(C.Part).toStdString();
        EXPECT_EQ(P.ChildLayout.y(), C.LayoutY) << Json(C.Part).toStdString();
        EXPECT_EQ(P.Desc.Visible, C.Desc);
        EXPECT_EQ(P.Hint.Visible, C.Hint);
        EXPECT_EQ(P.PictureShown, C.Picture);
    }
    // Type 1 moves the prompt up into the description and frees the hint for the text, so d and p
    // take two lines of 20 and t one: again 140.
    const TReviewBuild Type1 = BuildSpokenPreview(PaperReply({Cases[4].Part}), TestEnv());
    EXPECT_EQ(Type1.Parts[0].Desc.Text, "d\np");
    EXPECT_EQ(Type1.Parts[0].Hint.Text, "t");

    // Parts follow one another from y 0.
    const TReviewBuild Two = BuildSpokenPreview(PaperReply({Cases[0].Part, Cases[1].Part}), TestEnv());
    EXPECT_EQ(Two.Parts[1].Rect.y(), 80);
}

TEST(PaperPreviewSpoken, OptionsInRowsAndColumns)
{
    auto Options = [](int Type, int Count, bool Pictures) {
        QJsonArray Items;
        for (int i = 0; i < Count; ++i)
            Items.append(QJsonObject{{"orderId", QString(QChar('A' + i))}, {"content", Pictures ? "" : "text"},
                                     {"picture", Pictures ? QStringLiteral("o%1.png").arg(i) : QString()}});
        return BuildSpokenPreview(PaperReply({QJsonObject{{"partType", Type}, {"title", "T"}, {"origiitem", Items}}}), TestEnv())
            .Parts.value(0);
    };
    // 10002: two a row, 80 apart, centred in the 1017 layout.
    TReviewPart P = Options(10002, 3, true);
    ASSERT_EQ(P.Options.size(), 3);
    // Each option takes 170, its 150 and a gap of 20. Two of them are 340, and (1017 - 340) / 2
    // puts the first at 338 and the second at 508; the third starts the next row.
    EXPECT_EQ(P.Options[0].Rect, QRect(338, 0, 150, 80));
    EXPECT_EQ(P.Options[1].Rect, QRect(508, 0, 150, 80));
    EXPECT_EQ(P.Options[2].Rect, QRect(338, 80, 150, 80));
    EXPECT_EQ(P.ChildLayout.height(), 160);
    EXPECT_EQ(P.Rect.height(), 35 + 160 + 5);
    EXPECT_EQ(P.Options[0].Letter, "A");
    EXPECT_EQ(P.Options[0].PicLabel.x(), P.Options[0].MainPic.x() - 22) << "the letter 22 left of the picture";
    EXPECT_EQ(Options(10002, 1, true).ChildLayout.height(), 80);

    // 10003 text options: 30 high, "A", three blanks, the text; no picture.
    P = Options(10003, 2, false);
    // One to a row and centred: (1017 - 900) / 2 is 58. Two options of 30 give the layout its 60.
    EXPECT_EQ(P.Options[0].Rect, QRect(58, 0, 900, 30));
    EXPECT_EQ(P.Options[1].Rect, QRect(58, 30, 900, 30));
    EXPECT_EQ(P.Options[0].Text, "A   text");
    EXPECT_TRUE(P.Options[0].Picture.isEmpty());
    EXPECT_EQ(P.ChildLayout.height(), 60);

    // 10004 text options grow by their text's height less 30; the reading text is the hint.
    QJsonArray Long{QJsonObject{{"orderId", "A"}, {"content", QString(180, QChar('x'))}}};
    const TReviewPart Fill = BuildSpokenPreview(PaperReply({QJsonObject{{"partType", 10004}, {"title", "T"},
                                                                       {"content", "I go\\r\\nhome"}, {"origiitem", Long}}}),
                                                TestEnv())
                                 .Parts.value(0);
    EXPECT_EQ(Fill.Hint.Text, "I go\nhome");
    // The option starts from 80 and its text from 30. The 180 characters need three lines, 60, so
    // the option grows by 30 to 110 and the button takes the text's 60.
    EXPECT_EQ(Fill.Options[0].Rect.height(), 80 + 60 - 30) << "three lines of 20";
    EXPECT_EQ(Fill.Options[0].PicButton.height(), 60);
}

TEST(PaperPreviewSpoken, SubpartQuestionsAndQuestions)
{
    auto Question = [](const QString& Serial, const QJsonArray& Answers = {}) {
        return QJsonObject{{"serialNo", Serial}, {"orderId", Serial}, {"content", "Q" + Serial}, {"answers", Answers}};
    };
    const QJsonObject Part{{"partType", 10001}, {"title", "T"}, {"serialNo", "1."}, {"content", "听"},
                           {"subparts", QJsonArray{QJsonObject{{"content", "S1"}, {"questions", QJsonArray{Question("1"), Question("2")}}},
                                                   QJsonObject{{"content", "S2"}, {"questions", QJsonArray{Question("3"), Question("4")}}}}}};
    const TReviewPart P = BuildSpokenPreview(PaperReply({Part}), TestEnv()).Parts.value(0);
    // The title gathers the part's serial number and content and then the contents of its
    // sub-parts, joined by single blanks; the T under title is not used for it.
    EXPECT_EQ(P.Title.Text, "1. 听 S1 S2");
    // The questions of both sub-parts end up in one list of the part, in reading order, so index 2
    // is the first question of S2.
    ASSERT_EQ(P.Questions.size(), 4);
    int Y = 0;
    for (const TReviewQuestion& Q : P.Questions) {
        EXPECT_EQ(Q.Rect.x(), 50);
        EXPECT_EQ(Q.Rect.y(), Y);
        // No picture: the question shrinks by 50 and takes its one line (20); the answer band 30.
        EXPECT_EQ(Q.Rect.height(), 20 + 30);
        Y += Q.Rect.height();
    }
    EXPECT_EQ(P.ChildLayout.height(), Y);
    EXPECT_EQ(P.Questions[2].Question, "3 Q3");

    // Answers of a sub-part question on one line after five blanks; picture answers in a row.
    const QJsonArray Pictures{QJsonObject{{"serialNo", "A."}, {"content", ""}, {"picture", "a.png"}},
                              QJsonObject{{"serialNo", "B."}, {"content", ""}, {"picture", "b.png"}}};
    const QJsonArray Texts{QJsonObject{{"serialNo", "A."}, {"content", "yes"}}, QJsonObject{{"serialNo", "B."}, {"content", "no"}}};
    const QJsonObject WithAnswers{{"partType", 10001}, {"subparts", QJsonArray{QJsonObject{{"content", ""},
        {"questions", QJsonArray{Question("1", Texts), Question("2", Pictures)}}}}}};
    const TReviewPart A = BuildSpokenPreview(PaperReply({WithAnswers}), TestEnv()).Parts.value(0);
    // The five blanks stand before the first answer too; they are part of the text and not a gap
    // between answers.
    EXPECT_EQ(A.Questions[0].Answer, "     A. yes     B. no");
    EXPECT_TRUE(A.Questions[0].AnswerBand);
    EXPECT_TRUE(A.Questions[1].Answer.isEmpty());
    EXPECT_FALSE(A.Questions[1].AnswerBand);
    ASSERT_EQ(A.Questions[1].Options.size(), 2);
    // Two pictures of 100 with 10 between them are 210 wide, and (800 - 210) / 2 is 295; the
    // second follows at 405.
    EXPECT_EQ(A.Questions[1].Options[0].Rect, QRect(295, 30, 100, 80)) << "centred on the 800 answer line";
    EXPECT_EQ(A.Questions[1].Options[1].Rect, QRect(405, 30, 100, 80));
    EXPECT_EQ(A.Questions[1].Rect.height(), 20 + 30 + 80);

    // Questions of the part itself, by type.
    const QJsonArray Two{QJsonObject{{"orderId", "A"}, {"content", "Ten."}}, QJsonObject{{"orderId", "B"}, {"content", "Five."}}};
    auto Direct = [&](int Type) {
        return BuildSpokenPreview(PaperReply({QJsonObject{{"partType", Type}, {"title", "T"},
                                                          {"questions", QJsonArray{QJsonObject{{"orderId", "1"}, {"content", "How many?"},
                                                                                               {"answers", Two}, {"voice", "q.mp3"}}}}}}),
                                  TestEnv())
            .Parts.value(0);
    };
    // The same two answers are given to both types. Type 2 shows them, one to a line and so 2 x 20
    // high, while type 3 leaves them out.
    const TReviewPart Choice = Direct(2);
    EXPECT_EQ(Choice.Questions[0].Question, "1 How many?");
    EXPECT_EQ(Choice.Questions[0].Answer, "A Ten.\nB Five.");
    EXPECT_EQ(Choice.Questions[0].AnswerHeight, 40);
    EXPECT_EQ(Choice.Questions[0].Play.Voice, "q.mp3");
    const TReviewPart Open = Direct(3);
    EXPECT_TRUE(Open.Questions[0].Answer.isEmpty());
    EXPECT_FALSE(Open.Questions[0].AnswerBand);
    EXPECT_EQ(Open.Questions[0].Rect.height(), 20) << "no answer: the band's space closes";
    // The preview shows a question to answer, not its answers: neither the accepted
    // answers of "rightAnswer" nor the samples marked right in "answers".
    const TReviewPart Accepted = BuildSpokenPreview(
        PaperReply({QJsonObject{{"partType", 3}, {"title", "T"},
                                {"questions", QJsonArray{QJsonObject{{"orderId", "1"}, {"content", "What did you do?"}, {"answers", QJsonArray{}},
                                                                     {"rightAnswer", "I ran a race|I played basketball^^^"}},
                                                         QJsonObject{{"orderId", "2"}, {"content", "What does Billy love?"},
                                                                     {"answers", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", "Billy loves America."},
                                                                                                        {"isRight", "True"}}}}}}}}}),
        TestEnv()).Parts.value(0);
    // One question has its answers only in rightAnswer and the other in answers with a mark; in
    // neither may the answer text or its band show up.
    for (const TReviewQuestion& Q : Accepted.Questions) {
        EXPECT_TRUE(Q.Answer.isEmpty()) << Q.Answer.toStdString();
        EXPECT_FALSE(Q.AnswerBand);
    }
}

TEST(PaperPreviewSpoken, AudioButtonsAndGroups)
{
    const TReviewPart Desc =
        BuildSpokenPreview(PaperReply({QJsonObject{{"partType", 2}, {"title", "T"}, {"descvoice", "d.mp3"}}}), TestEnv()).Parts.value(0);
    EXPECT_EQ(Desc.Play.Voice, "d.mp3") << "the button beside the title plays descvoice";
    EXPECT_FALSE(Desc.DescPlay.HasAudio());
    EXPECT_FALSE(Desc.PromptPlay.HasAudio());
    EXPECT_FALSE(Desc.SecondPlay.HasAudio());

    const TReviewPart Five = BuildSpokenPreview(PaperReply({QJsonObject{{"partType", 5}, {"title", "T"}, {"firstdesc", "f"},
                                                                        {"seconddesc", "s"}, {"firstNirraVoice", "1.mp3"},
                                                                        {"secondNirraVoice", "2.mp3"}, {"voice", "v.mp3"}}}),
                                                 TestEnv())
                                 .Parts.value(0);
    // In type 5 the first voice goes to the prompt's button, the second to the second
    // description's, and the plain voice to the description's.
    EXPECT_EQ(Five.PromptPlay.Voice, "1.mp3");
    EXPECT_EQ(Five.SecondPlay.Voice, "2.mp3");
    EXPECT_EQ(Five.DescPlay.Voice, "v.mp3");
    // QRect::bottom() is y + height - 1, hence the + 1 to get the true lower edge.
    EXPECT_EQ(Five.Second.Rect.bottom() + 1, Five.Rect.height()) << "the second description at the bottom";
    EXPECT_EQ(Five.SecondPlay.Rect.y(), Five.Second.Rect.y());

    // A group of two members: each 10 narrower than the group's layout, 5 to the right,
    // one below the other, the group grown to hold them.
    const QJsonObject Member{{"partType", 3}, {"title", "M"}};
    const TReviewPart G = BuildSpokenPreview(PaperReply({QJsonObject{{"partType", 0}, {"title", "G"},
                                                                     {"content", QJsonArray{Member, Member}}}}),
                                             TestEnv())
                              .Parts.value(0);
    ASSERT_EQ(G.Members.size(), 2);
    // Widths shrink by 10 at each step inwards: 1017, the group's layout 1007, a member 997, its
    // own layout 987.
    EXPECT_EQ(G.ChildLayout.width(), 1007);
    EXPECT_EQ(G.Members[0].Rect, QRect(5, 0, 997, 80));
    EXPECT_EQ(G.Members[1].Rect, QRect(5, 80, 997, 80));
    EXPECT_EQ(G.Members[0].ChildLayout.width(), 987);
    EXPECT_EQ(G.Members[0].TitleFont, PaperReview::MemberTitleFont);
    EXPECT_EQ(G.ChildLayout.height(), 160);
    EXPECT_EQ(G.Rect.height(), 35 + 160 + 5);
}

TEST(PaperPreviewListening, PicturesInTheOrderMet)
{
    const QJsonObject Question{{"serialNo", "1."}, {"content", "Which?"}, {"picture", "hear/q.png"}, {"voice", "hear/q.mp3"},
                               {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"content", ""}, {"picture", "hear/a.png"}},
                                                      QJsonObject{{"serialNo", "B."}, {"content", ""}, {"picture", "hear/b.png"}},
                                                      QJsonObject{{"serialNo", ""}, {"content", "x"}, {"picture", "hear/none.png"}}}}};
    const QJsonObject Part{{"serialNo", "一、"}, {"content", "听"}, {"picture", "hear/p.png"},
                           {"subparts", QJsonArray{QJsonObject{{"serialNo", "1"}, {"content", "s"}, {"picture", "hear/s.png"},
                                                               {"voice", "hear/s.mp3"}, {"questions", QJsonArray{Question}}}}}};
    // A listening paper's content is the text of an object with parts, where a spoken paper has an
    // array.
    const QJsonObject Content{{"parts", QJsonArray{Part}}};
    const QString Reply = Json({{"items", QJsonArray{QJsonObject{{"title", "听力"},
                                                                 {"content", QString::fromUtf8(QJsonDocument(Content).toJson())}}}}});
    const TReviewBuild B = BuildHearPreview(Reply, TestEnv());
    QStringList Pics;
    for (const THearPicture& H : B.HearPics)
        Pics << H.Pic;
    // Answers come before their question's picture, and hear/none.png is left out with its answer.
    // The order matters because HearPic is an index into this list, and the downloads name
    // pictures by the same index.
    EXPECT_EQ(Pics, (QStringList{"hear/p.png", "hear/s.png", "hear/a.png", "hear/b.png", "hear/q.png"}));
    EXPECT_EQ(B.HearPics[0].LocalFile, "/cache/p.png");
    ASSERT_EQ(B.Parts.size(), 1);
    const TReviewPart& P = B.Parts[0];
    EXPECT_EQ(P.Title.Text, "一、 听");
    EXPECT_FALSE(P.Play.HasAudio()) << "a part without voice";
    EXPECT_FALSE(P.Desc.Visible);
    ASSERT_EQ(P.Members.size(), 1);
    const TReviewPart& S = P.Members[0];
    EXPECT_EQ(S.TitleFont, PaperReview::MemberTitleFont);
    EXPECT_EQ(S.Play.Voice, "hear/s.mp3");
    ASSERT_EQ(S.Questions.size(), 1);
    const TReviewQuestion& Q = S.Questions[0];
    EXPECT_EQ(Q.Question, "1.Which?");
    EXPECT_EQ(Q.Rect.x(), 20);
    EXPECT_EQ(Q.Rect.width(), 950);
    EXPECT_TRUE(Q.AnswerHint);
    EXPECT_EQ(Q.Options.size(), 2) << "an answer without a serial number adds nothing";
    EXPECT_EQ(Q.Play.Voice, "hear/q.mp3");
    EXPECT_EQ(B.HearPics.size(), 5);
    EXPECT_EQ(Q.HearPic, 4);
    EXPECT_EQ(Q.Options[1].HearPic, 3);

    // Texts joined without a separator; an empty content shows the title only.
    const QJsonObject Text{{"parts", QJsonArray{QJsonObject{{"subparts", QJsonArray{QJsonObject{{"questions", QJsonArray{QJsonObject{
        {"serialNo", "2."}, {"content", "Where?"},
        {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"content", "Park."}}, QJsonObject{{"serialNo", "B."}, {"content", "Zoo."}}}}}}}}}}}}}};
    const TReviewBuild T = BuildHearPreview(Json({{"items", QJsonArray{QJsonObject{{"title", "t"}, {"content", QString::fromUtf8(QJsonDocument(Text).toJson())}}}}}), TestEnv());
    const TReviewQuestion& TQ = T.Parts.value(0).Members.value(0).Questions.value(0);
    EXPECT_EQ(TQ.Question, "2.Where?");
    EXPECT_EQ(TQ.Answer, "     A.Park.     B.Zoo.");
    EXPECT_EQ(TQ.QuestionRect.height(), 30) << "the label keeps its height";
    const TReviewBuild Empty = BuildHearPreview(Json({{"items", QJsonArray{QJsonObject{{"title", "空"}, {"content", ""}}}}}), TestEnv());
    EXPECT_TRUE(Empty.TitleSet);
    EXPECT_EQ(Empty.Title, "空");
    EXPECT_TRUE(Empty.Parts.isEmpty());
}

// ---- playback ------------------------------------------------------------------------

TEST(PaperPreviewPlayback, OneAudioAtATime)
{
    TPlayButtons B;
    // Add gives the index by which the other calls know the button; its second argument says
    // whether there is anything to play.
    const int Part = B.Add(TPlayGroup::Parts, true);
    const int Silent = B.Add(TPlayGroup::Parts, false);
    const int Child = B.Add(TPlayGroup::Children, true);
    const int Question = B.Add(TPlayGroup::Questions, true);
    EXPECT_EQ(B.Style(Silent), TPlayStyle::NoPlay);
    EXPECT_FALSE(B.Visible(Silent));

    // While one plays, its own button is the one that stays visible, so no second audio can be
    // started before the first is stopped.
    TPlayButtons::TAction A = B.Press(Question);
    EXPECT_EQ(A.Kind, TPlayButtons::TAction::Play);
    EXPECT_EQ(B.Style(Question), TPlayStyle::Stop);
    EXPECT_TRUE(B.Visible(Question));
    EXPECT_FALSE(B.Visible(Part));
    EXPECT_FALSE(B.Visible(Child));
    // Pressed again: stop, every button with audio back.
    A = B.Press(Question);
    EXPECT_EQ(A.Kind, TPlayButtons::TAction::Stop);
    EXPECT_EQ(B.Style(Question), TPlayStyle::Play);
    EXPECT_TRUE(B.Visible(Part));
    EXPECT_TRUE(B.Visible(Child));
    EXPECT_FALSE(B.Visible(Silent)) << "never shown";

    // The audio ends by itself: the same state.
    B.Press(Child);
    // AutoStop names the button it reset, and -1 means that nothing was playing. A late end signal
    // after a press on stop therefore changes nothing.
    EXPECT_EQ(B.AutoStop(), Child);
    EXPECT_EQ(B.Style(Child), TPlayStyle::Play);
    EXPECT_TRUE(B.Visible(Part));
    EXPECT_EQ(B.AutoStop(), -1) << "nothing plays: nothing changes";
    EXPECT_EQ(B.Press(Silent).Kind, TPlayButtons::TAction::None);
}

// ---- the preview's downloads ---------------------------------------------------------

class TFakePreview : public IPaperPreview
{
public:
    qint64 PaperID() const override { return 46004; }
    QString PaperFile() const override { return File; }
    QString PaperFileMD5() const override { return Md5; }
    QString PaperLocalFile() const override { return Local; }
    bool ParseFinish() const override { return Finished; }
    int PaperType() const override { return Type; }
    int HearPicCount() const override { return int(Pics.size()); }
    THearPicture HearPic(int Index) const override { return Pics.value(Index); }
    // The log holds the index and whether the file was on the disk at that moment, so 0 1 means
    // picture 0 was loaded after its download.
    void LoadHearPic(int Index, const QString& F) override { Loaded << QStringLiteral("%1 %2").arg(Index).arg(QFile(F).exists()); }
    QString File, Md5, Local;
    // False stands for a build that stopped because its package was not there.
    bool Finished = true;
    int Type = 0;
    QList<THearPicture> Pics;
    QStringList Loaded;
};

// Upper-case hex is the form the downloads compare with; the lower-case test below relies on that.
QString Md5Hex(const QByteArray& Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex().toUpper());
}

class PreviewDownloads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder is one setting for the whole process, so TearDown has to clear it
        // again, or later tests would work in a deleted folder.
        TAppPath::SetProgramFolder(Dir.path());
        QDir().mkpath(Dir.filePath("tmp"));
        TMaterialPorts M;
        M.Send = [](const QString&) {};
        Chain = std::make_unique<TMaterialDownloads>(M);
        TPreviewPorts P;
        P.Transfers = Transfers.Factory();
        P.ShowMessage = [this](const QString& T) { Events << "message " + T; };
        // Reply 14 brings an address but no kind, so the kind asked for is kept in the chain,
        // where it has to be set before the reply is parsed.
        P.Ask = [this](int Kind, const QString& Key) {
            Chain->PaperMaterialType = Kind;
            Asked << QStringLiteral("%1 %2").arg(Kind).arg(Key);
        };
        // After Close the preview is null, as when the window is gone, so the steps cannot go on
        // using it.
        P.Preview = [this]() -> IPaperPreview* { return Open ? &Preview : nullptr; };
        P.Close = [this] {
            Events << "close";
            Open = false;
        };
        P.Rebuild = [this] { Events << "rebuild"; };
        P.Play = [this](const QString& F) { Events << "play " + QFileInfo(F).fileName(); };
        P.PlayFailed = [this] { Events << "reset"; };
        Steps = std::make_unique<TPreviewDownloads>(P);
        Steps->Register(*Chain);
    }
    void TearDown() override { TAppPath::SetProgramFolder(QString()); }
    // Reply 14 to the last address asked.
    void Reply()
    {
        ASSERT_FALSE(Asked.isEmpty());
        // The kind is cut off at the first blank and the key becomes the address, which has to
        // match the one under which Served holds the bytes.
        Chain->ParsePaperDownload(QJsonObject{{"apiCode", 14}, {"url", "http://files/" + Asked.last().section(' ', 1)}});
    }
    void SpokenPreview(const QByteArray& Package, const QString& Md5)
    {
        Transfers.Served.insert("http://files/examPaper/p.7z", Package);
        Preview.File = "examPaper/p.7z";
        Preview.Md5 = Md5;
        Preview.Local = GetLocalFile(Preview.File);
    }

    // Destroyed from the bottom up: Steps and Chain go before Events, Preview and Transfers, which
    // the ports refer to.
    QTemporaryDir Dir;
    TScriptedTransfers Transfers;
    QStringList Asked, Events;
    TFakePreview Preview;
    bool Open = true;
    std::unique_ptr<TMaterialDownloads> Chain;
    std::unique_ptr<TPreviewDownloads> Steps;
};

TEST_F(PreviewDownloads, ThePackageOfASpokenPreview)
{
    const QByteArray Package("package bytes");
    SpokenPreview(Package, Md5Hex(Package));
    EXPECT_EQ(Preview.Local, Dir.filePath("tmp/p.7z"));
    // Stopped for its package: fetched, then built again.
    Preview.Finished = false;
    // Nothing is fetched yet at this point: showing the preview only asks for the address, and the
    // transfer starts with the reply.
    Steps->ReviewShowed();
    EXPECT_EQ(Asked, QStringList{"2 examPaper/p.7z"});
    Reply();
    EXPECT_EQ(Transfers.Calls.size(), 1);
    EXPECT_EQ(Events, QStringList{"rebuild"});
    // The rebuilt preview asks again: the copy is there and right, nothing is fetched.
    Preview.Finished = true;
    Events.clear();
    Steps->ReviewShowed();
    Reply();
    EXPECT_EQ(Transfers.Calls.size(), 1);
    // No rebuild this time. The rebuilt preview asks again, so another rebuild for a good copy
    // would start the round over without end.
    EXPECT_TRUE(Events.isEmpty());

    // A copy of another version is deleted and fetched again.
    QFile Stale(Preview.Local);
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    Stale.write("an older package");
    Stale.close();
    Preview.Finished = false;
    Steps->ReviewShowed();
    Reply();
    EXPECT_EQ(Transfers.Calls.size(), 2);
    EXPECT_EQ(Events, QStringList{"rebuild"});
    QFile Fresh(Preview.Local);
    ASSERT_TRUE(Fresh.open(QIODevice::ReadOnly));
    EXPECT_EQ(Fresh.readAll(), Package);
}

TEST_F(PreviewDownloads, ALowerCaseDigestOrAFailedDownloadClosesThePreview)
{
    const QByteArray Package("package bytes");
    // The bytes arrive complete and only the case of the digest differs; the comparison is exact,
    // so the copy counts as wrong.
    SpokenPreview(Package, Md5Hex(Package).toLower());
    Preview.Finished = false;
    Steps->ReviewShowed();
    Reply();
    EXPECT_EQ(Events, (QStringList{"message 下载试题资源出错", "close"}));
    EXPECT_FALSE(QFile::exists(Preview.Local)) << "the mismatched copy is deleted";

    // Close cleared Open, so it has to be set again or the steps would find no preview. With
    // Served empty the digest is right this time and the transfer is what fails.
    Open = true;
    Events.clear();
    Transfers.Served.clear();
    Preview.Md5 = Md5Hex(Package);
    Steps->ReviewShowed();
    Reply();
    EXPECT_EQ(Events, (QStringList{"message 下载试题资源出错", "close"}));
}

TEST_F(PreviewDownloads, ListeningPicturesOneAfterAnother)
{
    Preview.Type = -1;
    for (const char* Key : {"hear/1.png", "hear/2.png", "hear/3.png"}) {
        Preview.Pics.append({Key, GetLocalFile(Key)});
        Transfers.Served.insert(QStringLiteral("http://files/") + Key, QByteArray("png ") + Key);
    }
    Steps->ReviewShowed();
    // Only the first is asked for at the start; each reply loads its picture and asks for the
    // next, and the third asks for nothing more.
    EXPECT_EQ(Asked, QStringList{"6 hear/1.png"});
    Reply();
    Reply();
    Reply();
    EXPECT_EQ(Asked, (QStringList{"6 hear/1.png", "6 hear/2.png", "6 hear/3.png"}));
    EXPECT_EQ(Preview.Loaded, (QStringList{"0 1", "1 1", "2 1"}));

    // A failure at the second leaves the third unasked.
    Asked.clear();
    Preview.Loaded.clear();
    // Picture 2 was fetched in the first round; the failed transfer still ends the chain, so the
    // older copy does not stand in for it.
    Transfers.Served.remove("http://files/hear/2.png");
    Steps->ReviewShowed();
    Reply();
    Reply();
    EXPECT_EQ(Asked, (QStringList{"6 hear/1.png", "6 hear/2.png"}));
    EXPECT_EQ(Preview.Loaded, QStringList{"0 1"});
    EXPECT_TRUE(Events.contains("message 下载试题资源出错"));

    // A listening paper without pictures (and without a package key) asks nothing.
    Asked.clear();
    Preview.Pics.clear();
    Steps->ReviewShowed();
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(PreviewDownloads, ListeningAudioIsFetchedAndPlayedOrItsButtonRests)
{
    Transfers.Served.insert("http://files/hear/v.mp3", "mp3");
    Steps->PlayHearVoice("hear/v.mp3");
    EXPECT_EQ(Asked, QStringList{"3 hear/v.mp3"});
    Reply();
    // The voice is stored under one fixed name whatever its key, so the name played is qvoice.mp3
    // and not v.mp3.
    EXPECT_EQ(Events, QStringList{"play qvoice.mp3"});
    EXPECT_TRUE(QFile::exists(Dir.filePath("tmp/qvoice.mp3")));
    // Nothing to play: the button rests again.
    Events.clear();
    Steps->PlayHearVoice("hear/missing.mp3");
    Reply();
    EXPECT_EQ(Events, (QStringList{"message 下载试题资源出错", "reset"}));
    // The voice of the first request is gone too; left there, it could be played for the wrong
    // button.
    EXPECT_FALSE(QFile::exists(Dir.filePath("tmp/qvoice.mp3")));
}

TEST(PreviewPackage, EntriesAndTheVoiceFromTheCopy)
{
    QTemporaryDir Dir;
    const QString Package = Dir.filePath("p.7z");
    auto Writer = OpenArchive(Package, TProgramSettings::Load().PackagePassword());
    QBuffer A, B;
    A.setData("first voice");
    B.setData("second voice");
    ASSERT_TRUE(Writer->AddFileStream("one.mp3", &A, false));
    ASSERT_TRUE(Writer->AddFileStream("Pic.PNG", &B, true));
    // The buffers are handed over by address, so both have to live until UpdateArchive has written
    // the package.
    ASSERT_TRUE(Writer->UpdateArchive());
    auto Reader = std::make_shared<TJclArchive>();
    Reader->SetPassword(TProgramSettings::Load().PackagePassword());
    EXPECT_EQ(PackageEntry(Reader, Package, "pic.png"), "second voice") << "names compare without regard to case";
    // A missing entry and a missing package give the same empty result, so the caller cannot tell
    // them apart by it.
    EXPECT_TRUE(PackageEntry(Reader, Package, "none.png").isEmpty());
    EXPECT_TRUE(PackageEntry(Reader, Dir.filePath("absent.7z"), "pic.png").isEmpty());

    // A second voice replaces the first in the one file.
    const QString Voice = Dir.filePath("tmp/qvoice.mp3");
    ASSERT_TRUE(ExtractPackageVoice(Reader, Package, "one.mp3", Voice));
    ASSERT_TRUE(ExtractPackageVoice(Reader, Package, "Pic.PNG", Voice));
    QFile F(Voice);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), "second voice");
    // Closed before the next extraction, since on some platforms an open file cannot be deleted.
    F.close();
    EXPECT_FALSE(ExtractPackageVoice(Reader, Package, "none.mp3", Voice));
    EXPECT_FALSE(QFile::exists(Voice)) << "nothing left from before";
}

TEST(PreviewPackage, LocalFileOfAKey)
{
    TAppPath::SetProgramFolder("/prog");
    EXPECT_EQ(GetLocalFile("examPaper/hear/a.png"), TAppPath::ProgramPath("tmp/a.png"));
    EXPECT_EQ(GetLocalFile("examPaper\\x.7z?v=2"), TAppPath::ProgramPath("tmp/x.7z"));
    // Two dots would lead out of tmp, so such a key gives no path, like an empty one.
    EXPECT_TRUE(GetLocalFile("examPaper/..").isEmpty());
    EXPECT_TRUE(GetLocalFile("").isEmpty());
    TAppPath::SetProgramFolder(QString());
}

} // namespace
