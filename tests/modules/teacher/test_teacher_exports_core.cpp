// The exports' sheets as data (homework results and scores, exam results, the study
// statistics summary and detail), written with the spreadsheet writer and read back with
// an independent reader; the statistics and notice pages' rules.

#include "ExportGrids.h"
#include "SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace
{
// Fixed locale, so the expected decimal points hold on a machine whose own locale writes decimal
// commas.
const QLocale C(QLocale::C);

// The reader's view of a written file.
QJsonObject ReadBack(const QString& Path)
{
    // Runs the reader script as its own process and parses the JSON it prints. The checks here are
    // EXPECT, since ASSERT needs a function returning void; a reader that fails therefore yields
    // an empty or partial object, and the caller's comparisons report the difference.
    QProcess P;
    // The system's Python, where the Debian package puts the reader (a user's own Python
    // first on the path may lack it).
    const QString Python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    P.start(Python, {QStringLiteral(VOCENDO_READ_XLSX), Path});
    // Also false when the process could not be started, so a missing Python shows up here and not
    // as a hang.
    EXPECT_TRUE(P.waitForFinished(30000));
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(P.readAllStandardOutput()).object();
}

// The grid's cells as the reader dumps them: a merged range keeps its first cell only.
QJsonObject CellsOf(const TCellGrid& G)
{
    // Keys are "row,column", counted from 0. Empty texts are left out, and so is every cell a
    // merge covers except its top left one: with a merge over rows 2 to 4 of column 0, "2,0" stays
    // while "3,0" and "4,0" go.
    QJsonObject O;
    for (const auto& [Place, Text] : G.Cells)
        if (!Text.isEmpty()
            && std::none_of(G.Merges.begin(), G.Merges.end(), [&, P = Place](const TCellRange& M) {
                   // P is a copy made in the capture list because C++17 does not let a lambda
                   // capture a structured binding such as Place directly.
                   return P.first >= M.FirstRow && P.first <= M.LastRow && P.second >= M.FirstColumn
                       && P.second <= M.LastColumn && P != std::make_pair(M.FirstRow, M.FirstColumn);
               }))
            O.insert(QStringLiteral("%1,%2").arg(Place.first).arg(Place.second), Text);
    return O;
}

// One student's row. Done and Lessons make up the progress text ("2/3"); a non-empty Words marks
// word homework and is shown in its place ("12/20").
THomeworkResultInfo Homework(const QString& Account, double Avg, double Max, int Done, int Lessons, int Total,
                             const QString& Last, const QString& Words = {})
{
    THomeworkResultInfo R;
    R.UserAccount = Account;
    R.UserName = Account + QStringLiteral("名");
    R.AvgScore = Avg;
    R.MaxScore = Max;
    R.HowMuch = Done;
    R.TotalLessons = Lessons;
    R.Total = Total;
    R.LastTime = Last;
    R.FinishWords = Words;
    return R;
}

// One item of the study detail reply. An empty Lesson with LessonId 0 is a word practice row,
// which the sheet names "单词". The id goes in as a double, the way JSON numbers are held, and is
// exact up to 2^53.
QJsonObject DetailItem(const QString& Name, const QString& Lesson, qint64 LessonId, int HowMuch, double Avg, double Max)
{
    return {{"truename", Name}, {"bookname", "英语八年级上"}, {"unitname", "Unit 1"}, {"lessonname", Lesson},
            {"lessonid", double(LessonId)}, {"howmuch", HowMuch}, {"avgscore", Avg}, {"maxscore", Max}};
}
} // namespace

TEST(TeacherExports, NumbersAndSheetNames)
{
    const struct
    {
        double Value;
        const char* C;
        const char* German;
    } Numbers[] = {{85.5, "85.5", "85,5"}, {90.0, "90", "90"}, {0, "0", "0"}, {-1, "-1", "-1"},
                   {1.0 / 3, "0.333333333333333", "0,333333333333333"}, {123456.25, "123456.25", "123456,25"}};
    // Whole numbers carry no decimals, fractions stop at 15 significant digits, and no thousands
    // separator appears: German gives "123456,25", not "123.456,25".
    for (const auto& N : Numbers)
    {
        EXPECT_EQ(ExportGrids::Number(N.Value, C), QString::fromLatin1(N.C));
        EXPECT_EQ(ExportGrids::Number(N.Value, QLocale(QLocale::German)), QString::fromLatin1(N.German));
    }
    const struct
    {
        QString In, Out;
    } Names[] = {{"八年级(2)班", "八年级(2)班"},
                 {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
                 {"'quoted'", "quoted"},
                 {"", "Sheet1"},
                 {"''", "Sheet1"},
                 {QString(40, QChar('x')), QString(31, QChar('x'))}};
    // Each character a sheet name may not hold becomes an underscore, apostrophes at the ends go,
    // and 31 characters is the limit. The fallback has to come after the stripping: "''" is not
    // empty at first, but nothing is left of it, so it too becomes "Sheet1".
    for (const auto& N : Names)
        EXPECT_EQ(ExportGrids::SheetName(N.In), N.Out) << N.In.toStdString();
}

TEST(TeacherExports, HomeworkResultsCaptionsFromTheFirstRow)
{
    // Word homework first: the caption is the words' even for a lesson row after it.
    const TCellGrid G = ExportGrids::HomeworkResults(
        "八年级(2)班",
        {Homework("student1", 85.5, 92, 0, 0, 3, "2026-12-01 10:00:00", "12/20"),
         Homework("student2", 90, 90, 2, 3, 5, "")},
        C);
    EXPECT_EQ(G.At(0, 4), "单词完成量");
    EXPECT_EQ(G.At(1, 2), "85.5");
    EXPECT_EQ(G.At(1, 4), "12/20");
    EXPECT_EQ(G.At(2, 2), "90");
    // The first row settles the caption alone; each row still writes its own kind of progress,
    // here 2 of 3 lessons beneath the word caption.
    EXPECT_EQ(G.At(2, 4), "2/3");
    EXPECT_EQ(G.At(2, 6), "未完成") << "no finishing time is said";
    // Scores and counts are numbers; accounts, progress and times text.
    for (const int Column : {2, 3, 5})
        EXPECT_TRUE(G.IsNumber(2, Column)) << Column;
    for (const int Column : {0, 1, 4, 6})
        EXPECT_FALSE(G.IsNumber(2, Column)) << Column;
    EXPECT_FALSE(G.IsNumber(0, 2)) << "a caption";
    // One homework's results name it above the table.
    const TCellGrid Named = ExportGrids::HomeworkResults("c", {Homework("s", 1, 2, 1, 2, 3, "t")}, C, "Unit 1 朗读");
    EXPECT_EQ(Named.At(0, 0), "作业：Unit 1 朗读");
    // A range reads first row, first column, last row, last column, so this one spans the seven
    // columns 0 to 6 of row 0. The title pushes the captions to row 1 and the first student to row
    // 2.
    EXPECT_EQ(Named.Merges, (QList<TCellRange>{{0, 0, 0, 6}}));
    EXPECT_EQ(Named.At(1, 0), "账号");
    EXPECT_EQ(Named.At(2, 0), "s");
    EXPECT_TRUE(Named.IsNumber(2, 2));
    const TCellGrid Lessons = ExportGrids::HomeworkResults("c", {Homework("s", 1, 2, 1, 2, 3, "t")}, C);
    EXPECT_EQ(Lessons.At(0, 4), "完成度");
    const TCellGrid Empty = ExportGrids::HomeworkResults("c", {}, C);
    // With no rows the caption line is still written, and with no first row to mark word homework
    // the lesson caption is used.
    EXPECT_EQ(Empty.RowCount(), 1);
    EXPECT_EQ(Empty.At(0, 4), "完成度");
}

TEST(TeacherExports, ExamResultsByKind)
{
    TClassExamResultInfo Marked;
    Marked.UserAccount = "student1";
    Marked.UserCode = "001";
    Marked.UserName = "张三";
    Marked.Score = 88.5;
    Marked.TrueScore = 17.7;
    Marked.MachineScore = 12;
    Marked.HumanScore = 5.7;
    Marked.ExamPaperID = 9;
    Marked.CreateTime = "2026-12-01 09:00:00";
    Marked.Level = "A";
    TClassExamResultInfo Unmarked = Marked, NoHuman = Marked, Absent = Marked;
    // Negative human scores are markers, not points: -1 shows "未阅卷" and -2 "无需人评", both as text so
    // that no sum or average in the sheet takes them in.
    Unmarked.HumanScore = -1;
    NoHuman.HumanScore = -2;
    // A student without a sheet has neither a finishing time nor a paper id. Level keeps the "A"
    // copied from Marked, so the "无" expected in the level column below comes from the absence and
    // not from an empty level.
    Absent.CreateTime.clear();
    Absent.ExamPaperID = 0;
    Absent.Score = 0;
    Absent.TrueScore = 0;
    const TCellGrid Speak = ExportGrids::ExamResults("c", cetSpeak, {Marked, Unmarked, NoHuman, Absent}, C);
    EXPECT_EQ(Speak.At(0, 6), "开放题型");
    EXPECT_EQ(Speak.At(0, 8), "等级");
    EXPECT_EQ(Speak.At(1, 6), "5.7");
    EXPECT_TRUE(Speak.IsNumber(1, 6));
    EXPECT_FALSE(Speak.IsNumber(2, 6)) << "未阅卷 is text";
    EXPECT_TRUE(Speak.IsNumber(1, 3) && Speak.IsNumber(1, 4) && Speak.IsNumber(1, 5));
    EXPECT_EQ(Speak.At(2, 6), "未阅卷");
    EXPECT_EQ(Speak.At(3, 6), "无需人评");
    EXPECT_EQ(Speak.At(4, 7), "未参加考试");
    EXPECT_EQ(Speak.At(4, 8), "无");
    // No sheet, no scores: an average over a score column counts only the sheets.
    for (int Column = 3; Column <= 6; ++Column) {
        EXPECT_EQ(Speak.At(4, Column), "") << Column;
        EXPECT_FALSE(Speak.IsNumber(4, Column)) << Column;
    }

    TClassExamResultInfo NoPaperScore = Marked;
    // A sheet exists but its paper score is 0: the listening table then says "无" as text, while
    // the absent student, whose score is 0 as well, gets an empty cell. Absence is therefore
    // decided before the zero.
    NoPaperScore.TrueScore = 0;
    const TCellGrid Listen = ExportGrids::ExamResults("c", cetListen, {Marked, NoPaperScore, Absent}, C);
    EXPECT_EQ(Listen.At(0, 5), "完成时间");
    EXPECT_EQ(Listen.At(0, 6), "等级");
    // The listening table ends at column 6, two columns short of the speaking one; asking for a
    // cell that was never set gives an empty string.
    EXPECT_EQ(Listen.At(0, 7), "");
    EXPECT_EQ(Listen.At(1, 4), "17.7");
    EXPECT_EQ(Listen.At(2, 4), "无");
    EXPECT_TRUE(Listen.IsNumber(1, 4));
    EXPECT_FALSE(Listen.IsNumber(2, 4));
    EXPECT_EQ(Listen.At(3, 5), "未参加考试");
    EXPECT_EQ(Listen.At(3, 6), "无");
    EXPECT_EQ(Listen.At(3, 3), "");
    EXPECT_EQ(Listen.At(3, 4), "");

    // With the exam's name, as the homework sheet names its homework: row 0 over the
    // table's width, the table one row down.
    const TCellGrid Named = ExportGrids::ExamResults("c", cetSpeak, {Marked, Absent}, C, "八年级口语阶段测试");
    EXPECT_EQ(Named.At(0, 0), "考试：八年级口语阶段测试");
    EXPECT_EQ(Named.Merges, (QList<TCellRange>{{0, 0, 0, 8}}));
    EXPECT_EQ(Named.At(1, 0), "账号");
    EXPECT_EQ(Named.At(2, 6), "5.7");
    EXPECT_EQ(Named.At(3, 7), "未参加考试");
    EXPECT_EQ(Named.At(3, 3), "");
    const TCellGrid NamedListen = ExportGrids::ExamResults("c", cetListen, {Marked}, C, "听力");
    // The title's merge follows the kind of exam: seven columns here, nine for speaking above.
    EXPECT_EQ(NamedListen.Merges, (QList<TCellRange>{{0, 0, 0, 6}}));
}

TEST(TeacherExports, StatisticsRules)
{
    EXPECT_EQ(StudyStatistics::TimeString(3725), "1h2m5s");
    EXPECT_EQ(StudyStatistics::TimeString(59), "0h0m59s");
    EXPECT_EQ(StudyStatistics::TimeString(0), "0h0m0s");
    // Hours do not roll over into days: 90061 = 25 * 3600 + 60 + 1.
    EXPECT_EQ(StudyStatistics::TimeString(90061), "25h1m1s");
    // The detail is asked for one month at most: the earlier of End and Start plus a month. From
    // 10 March to 30 June the end becomes 10 April; to 20 March it stays. A month after 31 January
    // is clamped to the last day of February.
    const struct
    {
        QDate Start, End, Asked;
    } Months[] = {{{2017, 3, 10}, {2017, 6, 30}, {2017, 4, 10}},
                  {{2017, 3, 10}, {2017, 3, 20}, {2017, 3, 20}},
                  {{2017, 3, 1}, {2017, 4, 20}, {2017, 4, 1}},
                  {{2017, 1, 31}, {2017, 3, 31}, {2017, 2, 28}},
                  {{2017, 3, 10}, {2017, 4, 10}, {2017, 4, 10}}};
    for (const auto& M : Months)
        EXPECT_EQ(StudyStatistics::DetailEnd(M.Start, M.End), M.Asked) << M.Start.toString().toStdString();
    // Pages round up, so 41 rows at 20 a page make 3. Without rows the page number is dropped too:
    // page 1 of nothing reads "0/0".
    EXPECT_EQ(StudyStatistics::PageLabel(1, 41, 20), "1/3");
    EXPECT_EQ(StudyStatistics::PageLabel(3, 41, 20), "3/3");
    EXPECT_EQ(StudyStatistics::PageLabel(1, 0, 20), "0/0");

    const QJsonObject Reply{{"items", QJsonArray{QJsonObject{{"recognizeCode", "student1"}, {"trueName", "张三"},
                                                             {"totalTime", 3725}, {"avgScore", 85.5},
                                                             {"totalLesson", 4}, {"totalAssign", 2}}}}};
    const QList<TStudentStudyCountInfo> Rows = StudyStatistics::ReadStudyCount(Reply);
    ASSERT_EQ(Rows.size(), 1);
    // Row 0 holds the period, row 1 the captions, and the students start at row 2. The reply's
    // totalTime is in seconds, so 3725 comes out as 1h2m5s.
    const TCellGrid G = ExportGrids::StudySummary("八年级(2)班", {2026, 12, 1}, {2026, 12, 17}, Rows, C);
    EXPECT_EQ(G.At(0, 0), "查询时间范围 2026/12/1至2026/12/17") << "the sheet's dates in its own language, whatever the machine's";
    EXPECT_TRUE(G.Merges.isEmpty());
    EXPECT_EQ(G.At(1, 5), "完成作业次数");
    EXPECT_EQ(G.At(2, 2), "1h2m5s");
    EXPECT_EQ(G.At(2, 3), "85.5");
    EXPECT_EQ(G.At(2, 5), "2");
}

TEST(TeacherExports, DetailMergesNameRunsAndNamesWordLessons)
{
    // The six items land in rows 2 to 7. Only neighbours with the same name are joined: 张三 fills
    // rows 2 to 4 and again 6 to 7, and the two runs stay apart because 李四 stands between them in
    // row 5.
    const QJsonObject Reply{{"items", QJsonArray{DetailItem("张三", "Lesson 1", 11, 3, 80.5, 90),
                                                 DetailItem("张三", "", 0, 2, 70, 75),
                                                 DetailItem("张三", "Lesson 2", 12, 1, 60, 60),
                                                 DetailItem("李四", "Lesson 1", 11, 1, 50, 50),
                                                 DetailItem("张三", "Lesson 3", 13, 1, 65, 65),
                                                 DetailItem("张三", "Lesson 4", 14, 1, 66, 66)}}};
    const TCellGrid G = ExportGrids::StudyDetail("八年级(2)班", {2017, 3, 1}, {2017, 4, 1}, Reply, C);
    EXPECT_EQ(G.At(1, 6), "最高分");
    EXPECT_EQ(G.At(3, 3), "单词");
    EXPECT_EQ(G.At(2, 5), "80.5");
    // The title's merge comes first, then the name runs from top to bottom. Row 5 is a run of one
    // and gets no range, which matters because the library refuses a single-cell merge.
    const QList<TCellRange> Expected{{0, 0, 0, 5}, {2, 0, 4, 0}, {6, 0, 7, 0}};
    EXPECT_EQ(G.Merges, Expected);
}

TEST(TeacherExports, WrittenFilesReadBackAsTheGrids)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QJsonObject Reply{{"items", QJsonArray{DetailItem("张三", "Lesson 1", 11, 3, 80.5, 90),
                                                 DetailItem("张三", "", 0, 2, 70, 75),
                                                 DetailItem("李四", "Lesson 1", 11, 1, 50, 50)}}};
    // Chosen to differ: one with name runs to merge, one whose sheet name "a/b" must become "a_b",
    // and one with neither a name nor rows, which falls back to "Sheet1".
    const TCellGrid Grids[] = {
        ExportGrids::StudyDetail("八年级(2)班", {2017, 3, 1}, {2017, 4, 1}, Reply, C),
        ExportGrids::HomeworkResults("a/b", {Homework("student1", 85.5, 92, 1, 2, 3, "2026-12-01 10:00:00")}, C, "作业一"),
        ExportGrids::StudySummary("", {2026, 12, 1}, {2026, 12, 17}, {}, C)};
    for (const TCellGrid& G : Grids)
    {
        // The same path each time, so the second and third grid also test replacing an existing
        // file.
        const QString Path = Dir.filePath("out.xlsx");
        QString Error;
        ASSERT_TRUE(SheetWriter::Write(G, Path, &Error)) << Error.toStdString();
        const QJsonObject Back = ReadBack(Path);
        EXPECT_EQ(Back.value("sheets").toInt(), 1);
        EXPECT_EQ(Back.value("name").toString(), ExportGrids::SheetName(G.SheetName));
        // QJsonObject keeps its keys sorted, so equal cells give equal text, and a failure prints
        // both sides in full.
        EXPECT_EQ(QJsonDocument(Back.value("cells").toObject()).toJson(QJsonDocument::Compact).toStdString(),
                  QJsonDocument(CellsOf(G)).toJson(QJsonDocument::Compact).toStdString());
        QStringList Numbers;
        for (const auto& [Place, Value] : G.Numbers)
            Numbers << QStringLiteral("%1,%2").arg(Place.first).arg(Place.second);
        // Sorted as text, where "10,2" comes before "2,2". The list read back is compared as it
        // arrives, so the reader has to print its numbers, and the merges below, in that same
        // order.
        Numbers.sort();
        QStringList NumbersRead;
        for (const QJsonValue& V : Back.value("numbers").toArray())
            NumbersRead << V.toString();
        EXPECT_EQ(NumbersRead, Numbers);
        QStringList Merges;
        // Ranges in the sheet's own notation, rows counted from 1: {2, 0, 3, 0} becomes "A3:A4". A
        // single letter is enough for columns 0 to 25 only.
        for (const TCellRange& M : G.Merges)
            Merges << QStringLiteral("%1%2:%3%4")
                          .arg(QChar('A' + M.FirstColumn)).arg(M.FirstRow + 1)
                          .arg(QChar('A' + M.LastColumn)).arg(M.LastRow + 1);
        Merges.sort();
        QStringList Read;
        for (const QJsonValue& V : Back.value("merges").toArray())
            Read << V.toString();
        EXPECT_EQ(Read, Merges);
    }
    // Only the file: no temporary left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
}

TEST(TeacherExports, AWrittenFileHasTheUsersModeOrKeepsTheOneItReplaces)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const TCellGrid G = ExportGrids::StudySummary("c", {2026, 3, 1}, {2026, 3, 18}, {}, C);
    const QString Path = Dir.filePath("new.xlsx");
    // Under a umask of 027 a new document is rw-r-----, not the temporary file's rw-------.
    const mode_t Before = ::umask(027);
    // The result is kept and asserted after the old umask is back. A failed ASSERT leaves the test
    // at once, and the umask belongs to the whole process, so later tests would otherwise create
    // their files under 027.
    const bool Written = SheetWriter::Write(G, Path);
    ::umask(Before);
    ASSERT_TRUE(Written);
    struct stat S {};
    ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &S), 0);
    // The mask drops the file type bits. 0666 without the bits of 027 is 0640.
    EXPECT_EQ(S.st_mode & 07777, 0640u);
    // Replacing a file keeps its mode.
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), 0604), 0);
    ASSERT_TRUE(SheetWriter::Write(G, Path));
    ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &S), 0);
    // 0604 is neither the temporary file's 0600 nor the 0640 of the first write, so it can only
    // have been carried over from the replaced file.
    EXPECT_EQ(S.st_mode & 07777, 0604u);
}

TEST(TeacherExports, FailedWritesLeaveNoFile)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    QFile Plain(Dir.filePath("plain"));
    ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
    Plain.close();
    const TCellGrid G = ExportGrids::HomeworkResults("c", {}, C);
    // Below a plain file (fails even for root), a missing folder, a folder as the target.
    const QString Paths[] = {Dir.filePath("plain/out.xlsx"), Dir.filePath("none/out.xlsx"), Dir.path()};
    for (const QString& Path : Paths)
    {
        QString Error;
        EXPECT_FALSE(SheetWriter::Write(G, Path, &Error)) << Path.toStdString();
        EXPECT_FALSE(Error.isEmpty());
    }
    // Folders are listed as well, so this also shows that the writer did not create "none" on its
    // way to failing.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"plain"});
    // An earlier file stays whole when a later write is refused.
    const QString Kept = Dir.filePath("kept.xlsx");
    ASSERT_TRUE(SheetWriter::Write(G, Kept));
    // The bytes are taken before the refused write and compared whole afterwards; a check that the
    // file still exists would miss a truncated one.
    const QByteArray Before = [&] { QFile F(Kept); F.open(QIODevice::ReadOnly); return F.readAll(); }();
    TCellGrid Bad = G;
    Bad.Merges << TCellRange{0, 0, 0, 0};  // a single-cell merge is refused by the library
    EXPECT_FALSE(SheetWriter::Write(Bad, Kept));
    QFile After(Kept);
    ASSERT_TRUE(After.open(QIODevice::ReadOnly));
    EXPECT_EQ(After.readAll(), Before);
}

TEST(TeacherExports, NoticeRules)
{
    // Trims the ends, writes a line break as the four characters \r\n spelled out, and turns
    // double quotes into single ones. Shown goes the other way for line breaks, giving a plain
    // newline.
    EXPECT_EQ(NoticeRules::Outgoing("  第一行\r\n\"第二行\"  "), "第一行\\r\\n'第二行'");
    EXPECT_EQ(NoticeRules::Shown("a\\r\\nb"), "a\nb");
    const struct
    {
        QString Text;
        int Words;
    } Counts[] = {{"", 0}, {"   ", 0}, {"a", 1}, {"a b", 2}, {"a,,b", 3}, {"a , b", 2}, {"a,", 2},
                  {"a\r\nb\tc", 3}, {"\"a b\" c", 2}, {"Hello, world!", 2}};
    // Blanks and line breaks separate words and runs of them count once, but each comma closes a
    // word even when nothing follows: "a," is 2 and "a,,b" is 3. Blanks around a comma add
    // nothing, and a quoted stretch is one word.
    for (const auto& W : Counts)
        EXPECT_EQ(NoticeRules::WordCount(W.Text), W.Words) << W.Text.toStdString();
    QStringList Words150, Words151;
    for (int i = 0; i < 150; ++i)
        Words150 << "word";
    Words151 = Words150;
    Words151 << "more";
    EXPECT_EQ(NoticeRules::WordCount(Words150.join(' ')), 150);
    EXPECT_EQ(NoticeRules::WordCount(Words151.join(' ')), 151);

    // The limit itself still passes; one byte more is refused. The name is checked apart from the
    // size: 10 bytes under a Chinese name are refused, while blanks and digits are fine.
    const qint64 Limit = 5 * 1024 * 1024;
    EXPECT_EQ(NoticeRules::CheckVoiceFile(Limit, "reading 1.mp3"), "");
    EXPECT_EQ(NoticeRules::CheckVoiceFile(Limit + 1, "reading.mp3"), "上传的音频文件不能大于5MB");
    EXPECT_EQ(NoticeRules::CheckVoiceFile(10, "朗读.mp3"), "上传的文件名只能使用英文");
    // The note beside "发布": what is still missing, in the form's order; too many words
    // first, since the rest cannot mend that.
    using In = NoticeRules::TMaterialInputs;
    // The flags stand for title, text, recipients and MP3 file, in that order, followed by the
    // word count. 150 words still pass; at 151 the missing parts are no longer listed, as the last
    // case shows with title and file both absent.
    const struct
    {
        In Inputs;
        QString Note;
    } Notes[] = {
        {In{true, true, true, true, 150}, ""},
        {In{true, true, true, false, 3}, "发布前还需：MP3文件"},
        {In{false, true, false, true, 3}, "发布前还需：题目、发布对象"},
        {In{false, false, false, false, 0}, "发布前还需：题目、文字内容、发布对象、MP3文件"},
        {In{true, true, true, true, 151}, "文字内容超过了150个单词"},
        {In{false, true, true, false, 151}, "文字内容超过了150个单词"},
    };
    for (const auto& N : Notes)
        EXPECT_EQ(NoticeRules::MaterialNote(N.Inputs), N.Note) << N.Note.toStdString();
    // Only the extension of the file name survives in the key; the name itself is replaced by the
    // second argument in capitals.
    EXPECT_EQ(NoticeRules::UploadKey(123, "0cc175b9c0f1b6a831c399e269772661", "a.mp3"),
              "material/123/0CC175B9C0F1B6A831C399E269772661.mp3");

    // 9 announcements: 4, 4, 1 cards over three pages; none: no card, "0/0".
    EXPECT_EQ(NoticeRules::AnnouncePages(9), 3);
    // A page takes 4 cards or whatever is left: page 3 of 9 has 9 - 8 = 1.
    EXPECT_EQ(NoticeRules::CardsOnPage(1, 9), 4);
    EXPECT_EQ(NoticeRules::CardsOnPage(3, 9), 1);
    EXPECT_EQ(NoticeRules::AnnouncePages(0), 0);
    // Cards come from what is loaded: 100 in all, 30 loaded, page 8 shows the last two,
    // page 9 waits for the next 30.
    EXPECT_EQ(NoticeRules::CardsOnPage(8, 30), 2);
    // Page 9 would start after 32 cards with only 30 loaded; the count stops at 0 and does not
    // turn negative.
    EXPECT_EQ(NoticeRules::CardsOnPage(9, 30), 0);
}
