// The demo teacher's statistics and exports through the whole program
// (tests/support/ProgramKit.h): vocendo-server on port 0 with the demo school, the real
// ModPorta.so and ModDocent.so, offscreen; the save dialog answered by the test, the
// question by the program kit's message service.
//
// A wire client as student1 stays logged in for five seconds and reads two lessons of
// the demo book. On "成绩统计" the teacher searches 八年级(2)班 over the last 30 days
// (student1's online time and average on show), exports the summary ("否") and the
// per-lesson detail ("是", after a 1157); on "查询成绩" the scores of unit 1, chosen in the
// book chooser, are searched and exported; the homework results of the check page and the
// results of the spoken mid-term exam are exported too. Every file is read back with an
// independent reader (python3-openpyxl). An export below a plain file fails with the
// failure text and leaves nothing. The screens are rendered to
// build/artefacts/screens/teacher-stats-*.png.

#include "Clock.h"
#include "FileDialogs.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "SheetWriter.h"
#include "TeacherRoadKit.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

constexpr qint64 Student1 = 30001;
constexpr qint64 DemoBook = 1201, Unit1 = 12011;
const QString ClassName = QStringLiteral("八年级(2)班");

QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

QList<qint64> Values(const QJsonObject& Reply, const char* Key)
{
    QList<qint64> Out;
    for (const QJsonValue& V : Reply.value("items").toArray())
        Out << V.toObject().value(QLatin1String(Key)).toInteger();
    return Out;
}

// The reader's view of a written file.
QJsonObject ReadBack(const QString& Path)
{
    QProcess P;
    const QString Python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    P.start(Python, {QStringLiteral(VOCENDO_READ_XLSX), Path});
    EXPECT_TRUE(P.waitForFinished(30000));
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(P.readAllStandardOutput()).object();
}

// The cells of one column ("r,c" keys) of a read-back sheet, by row.
QMap<int, QString> Column(const QJsonObject& Sheet, int C)
{
    QMap<int, QString> Out;
    const QJsonObject Cells = Sheet.value("cells").toObject();
    for (auto It = Cells.begin(); It != Cells.end(); ++It)
        if (It.key().section(',', 1, 1).toInt() == C)
            Out.insert(It.key().section(',', 0, 0).toInt(), It.value().toString());
    return Out;
}

// The save dialog, answered with Path.
class TAnsweredDialogs : public IFileDialogs
{
public:
    QString SaveFile(QWidget*, const QString&, const QString&, const QString& Proposed) override
    {
        LastProposed = Proposed;
        return Path;
    }
    QString OpenFile(QWidget*, const QString&) override { return {}; }
    QString Path, LastProposed;
};

class TeacherExportsRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options = TeacherRoadKit::Options();
        Kit = std::make_unique<TProgramKit>(Options);
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
        ASSERT_TRUE(Files.isValid());
    }
    void TearDown() override
    {
        if (SetDialogs)
            SetDialogs(nullptr);
    }

    bool LogInWire(TWireClient& C, const QString& Login, const QString& Password, int Role)
    {
        return TeacherRoadKit::LogInWire(*Kit, C, Login, Password, Role);
    }
    void OpenTeacher()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherRoadKit::OpenTeacher(*Kit, [this] { return Covered(); }));
        // The module's save dialog, answered by the test.
        SetDialogs = reinterpret_cast<void (*)(IFileDialogs*)>(Kit->FixtureFunction(QStringLiteral("ModDocent.so"), "VocendoSetFileDialogs"));
        ASSERT_NE(SetDialogs, nullptr);
        SetDialogs(&Dialogs);
    }
    bool Covered() const { return TeacherRoadKit::CoveredAnyPage(*Kit); }
    bool Shown(const QString& Name) const { return TeacherRoadKit::Shown(*Kit, Name); }
    template <class T = QWidget> T* In(const QString& Page, const QString& Name) const
    {
        return TeacherRoadKit::In<T>(*Kit, Page, Name);
    }
    void ClickIn(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        for (const char* Box : {"FunctionsVertScrollBox", "TimeScrollBox", "BookInfosScrollBox"})
            if (auto* Area = Kit->Find<QScrollArea>(QLatin1String(Box)); Area && Area->isAncestorOf(W))
                Area->ensureWidgetVisible(W);
        ASSERT_TRUE(Kit->Click(W));
    }
    void ChooseClass0()
    {
        ClickIn(Kit->Find(QStringLiteral("MyComboBox"))->findChild<QWidget*>(QStringLiteral("Edit1")));
        ClickIn(Kit->Find(QStringLiteral("ComboItems0"))->findChild<QWidget*>(QStringLiteral("Rectangle1")));
    }
    QString Cell(QWidget* Row, const char* Name) const
    {
        auto* L = Row ? Row->findChild<QLabel*>(QLatin1String(Name)) : nullptr;
        return L ? L->text() : QString();
    }
    QWidget* RowOf(const QString& Prefix, const char* Label, const QString& Text) const
    {
        for (int i = 0; i < 30; ++i)
            if (QWidget* R = Kit->Find(Prefix + QString::number(i)); R && Cell(R, Label) == Text)
                return R;
        return nullptr;
    }
    // The chooser's row of a level whose text is (or, with Within, contains) Text.
    QWidget* ChooserRow(const QString& Prefix, const QString& Text, bool Within = false) const
    {
        for (int i = 0; i < 50; ++i)
            if (QWidget* R = Kit->Find(Prefix + QString::number(i))) {
                const QString Title = R->findChild<QCheckBox*>(QStringLiteral("Title"))->text();
                if (Within ? Title.contains(Text) : Title == Text)
                    return R;
            }
        return nullptr;
    }
    // Exports through the page's button to Name and waits until the file is there.
    bool Export(QWidget* Button, const QString& Name)
    {
        Dialogs.Path = Files.filePath(Name);
        if (!Button || !Button->isVisible() || !Kit->Click(Button))
            return false;
        return Kit->WaitFor([this] { return QFile::exists(Dialogs.Path) && !Covered(); }, 10000);
    }

    std::unique_ptr<TProgramKit> Kit;
    QTemporaryDir Files;
    TAnsweredDialogs Dialogs;
    void (*SetDialogs)(IFileDialogs*) = nullptr;
};

} // namespace

TEST_F(TeacherExportsRoad, StatisticsScoresAndResultsExportedAndReadBack)
{
    // 1. student1 online for five seconds, reading two lessons of unit 1.
    TWireClient Student;
    ASSERT_TRUE(LogInWire(Student, "student1", "study123", 1));
    const QList<qint64> Lessons =
        Values(Student.Request(Req(1051, Student1, {{"comboName", "Lesson"}, {"parameter", Unit1}})), "value");
    ASSERT_GE(Lessons.size(), 2);
    QString Unit1Title;
    for (const QJsonValue& V :
         Student.Request(Req(1051, Student1, {{"comboName", "Lesson"}, {"parameter", DemoBook}})).value("items").toArray())
        if (V.toObject().value("value").toInteger() == Unit1)
            Unit1Title = V.toObject().value("label").toString();
    ASSERT_FALSE(Unit1Title.isEmpty());
    QTest::qWait(5000);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject Result = Student.Request(
            Req(41, Student1, {{"uuid", QString()}, {"achivementId", 0}, {"achiveType", "L"}, {"pointCaseType", 5},
                               {"objectId", Lessons[i]}, {"score", 84 + 5 * i}, {"accuracy", 0}, {"fluent", 0},
                               {"integrity", 0}, {"content", QJsonObject{{"achiveType", "L"}}}}));
        ASSERT_EQ(Result.value("errorCode").toInt(-1), 0) << QJsonDocument(Result).toJson().toStdString();
    }

    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    OpenTeacher();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("HomeworkPanel")) && !Covered(); }, 10000));

    // 2. "成绩统计", the class, the last 30 days.
    ClickIn(Kit->Find(QStringLiteral("Score")));
    ASSERT_TRUE(Shown(QStringLiteral("StudentScorePanel")));
    const QString Stats = QStringLiteral("StudentScorePanel");
    ChooseClass0();
    const QDate Today = TClock::Today();
    In<QDateEdit>(Stats, QStringLiteral("StartDate"))->setDate(Today.addDays(-29));
    ClickIn(In(Stats, QStringLiteral("ConfirmSearch")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("StudyCount0")) && !Covered(); }, 10000))
        << Kit->Messages().join('|').toStdString();
    const QJsonObject Asked = Kit->Received(1057).last();
    EXPECT_EQ(Asked.value("classesId").toInteger(), 2001);
    EXPECT_EQ(Asked.value("startTime").toString(), Today.addDays(-29).toString("yyyy-MM-dd") + " 00:00:00");
    QWidget* Row1 = RowOf(QStringLiteral("StudyCount"), "Account", QStringLiteral("student1"));
    ASSERT_NE(Row1, nullptr);
    EXPECT_NE(Cell(Row1, "OnlineTime"), "0h0m0s");
    EXPECT_TRUE(Cell(Row1, "OnlineTime").contains(QRegularExpression("^\\d+h\\d+m\\d+s$")));
    EXPECT_TRUE(Cell(Row1, "AvgScore").endsWith("分"));
    EXPECT_NE(Cell(Row1, "AvgScore"), "0分");
    EXPECT_GE(Cell(Row1, "StudyTimes").toInt(), 2);
    const QString Online = Cell(Row1, "OnlineTime");
    Kit->Screenshot(QStringLiteral("teacher-stats-statistics"));

    // The summary ("否") and the detail ("是"), both read back.
    auto* StatsExport = In<QPushButton>(Stats, QStringLiteral("ExportExcel"));
    Kit->FakeMessages()->Answer = mrCancel;
    ASSERT_TRUE(Export(StatsExport, QStringLiteral("summary.xlsx")));
    EXPECT_TRUE(Kit->FakeMessages()->Asked.last().startsWith("要输出详细统计信息吗？"));
    const QJsonObject Summary = ReadBack(Dialogs.Path);
    EXPECT_EQ(Summary.value("name").toString(), ClassName);
    const QMap<int, QString> Accounts = Column(Summary, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^查询时间范围 \\d{4}/\\d{1,2}/\\d{1,2}至\\d{4}/\\d{1,2}/\\d{1,2}$"))
                    .match(Accounts.value(0))
                    .hasMatch())
        << "the dates in the sheet's language: " << Accounts.value(0).toStdString();
    EXPECT_TRUE(Accounts.value(0).contains("至"));
    EXPECT_EQ(Accounts.value(1), "账号");
    const int SummaryRow = Accounts.key(QStringLiteral("student1"), -1);
    ASSERT_GE(SummaryRow, 2);
    EXPECT_EQ(Column(Summary, 2).value(SummaryRow), Online);

    Kit->FakeMessages()->Answer = mrYes;
    ASSERT_TRUE(Export(StatsExport, QStringLiteral("detail.xlsx"))) << Kit->Messages().join('|').toStdString();
    // The detail covers at most a month from the start: 29 days back may be more than a
    // month when February lies between.
    const QDate DetailEnd = std::min(Today, Today.addDays(-29).addMonths(1));
    EXPECT_EQ(Kit->Received(1157).last().value("endTime").toString(), DetailEnd.toString("yyyy-MM-dd") + " 23:59:59");
    const QJsonObject Detail = ReadBack(Dialogs.Path);
    EXPECT_EQ(Detail.value("name").toString(), ClassName);
    const QJsonArray Merges = Detail.value("merges").toArray();
    EXPECT_TRUE(Merges.contains(QJsonValue("A1:F1")));
    const QMap<int, QString> Names = Column(Detail, 0);
    EXPECT_TRUE(Names.value(0).startsWith("查询时间范围 "));
    EXPECT_EQ(Column(Detail, 3).value(1), "课程名称");
    // student1's two lessons (at least): one merged name over its run.
    bool NameRun = false;
    for (const QJsonValue& M : Merges)
        NameRun = NameRun || (M.toString().startsWith("A") && M.toString() != "A1:F1");
    EXPECT_TRUE(NameRun) << QJsonDocument(Merges).toJson().toStdString();

    // 3. "查询成绩" by unit: the chooser, unit 1, a search, the export.
    ClickIn(Kit->Find(QStringLiteral("Inquiry")));
    const QString Scores = QStringLiteral("HomeworkScorePanel");
    ASSERT_TRUE(Shown(Scores));
    ChooseClass0();
    ASSERT_TRUE(Kit->WaitFor([this] { return !Covered(); }, 10000));
    EXPECT_EQ(Kit->Received(1055).last().value("classesId").toInteger(), 2001);
    auto* ByUnit = In<QRadioButton>(Scores, QStringLiteral("ByUnit"));
    QTest::mouseClick(ByUnit, Qt::LeftButton, {}, QPoint(6, ByUnit->height() / 2));
    ASSERT_TRUE(ByUnit->isChecked());
    In<QDateEdit>(Scores, QStringLiteral("StartDate"))->setDate(Today.addDays(-29));
    ASSERT_TRUE(Kit->Click(In<QPlainTextEdit>(Scores, QStringLiteral("SelectedBook"))->viewport()));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("books0")) && !Covered(); }, 10000));
    ClickIn(ChooserRow(QStringLiteral("books"), QStringLiteral("八年级上册"), true));
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Find(QStringLiteral("bookunits0")) && !Covered(); }, 10000));
    QWidget* UnitRow = ChooserRow(QStringLiteral("bookunits"), Unit1Title);
    ASSERT_NE(UnitRow, nullptr);
    ClickIn(UnitRow);
    Kit->Screenshot(QStringLiteral("teacher-stats-chooser"));
    ClickIn(Kit->Find(QStringLiteral("ConfirmSelect")));
    auto* Search = In<QPushButton>(Scores, QStringLiteral("ConfirmSearch"));
    ASSERT_TRUE(Search->isEnabled());
    ClickIn(Search);
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("ScoreResult0")) && !Covered(); }, 10000))
        << Kit->Messages().join('|').toStdString();
    const QJsonObject Course = Kit->Received(1063).last();
    EXPECT_EQ(Course.value("queryType").toString(), "unit");
    EXPECT_EQ(Course.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", Unit1}}}));
    QWidget* Score1 = RowOf(QStringLiteral("ScoreResult"), "Account", QStringLiteral("student1"));
    ASSERT_NE(Score1, nullptr);
    EXPECT_EQ(Cell(Score1, "MaxScore"), "89分");
    EXPECT_EQ(In<QLabel>(Scores, QStringLiteral("ListPage"))->text(), "1/1");
    Kit->Screenshot(QStringLiteral("teacher-stats-scores"));
    ASSERT_TRUE(Export(In(Scores, QStringLiteral("ExportExcel")), QStringLiteral("scores.xlsx")));
    const QJsonObject ScoreSheet = ReadBack(Dialogs.Path);
    EXPECT_EQ(ScoreSheet.value("name").toString(), ClassName);
    const int ScoreRow = Column(ScoreSheet, 0).key(QStringLiteral("student1"), -1);
    ASSERT_GE(ScoreRow, 1);
    EXPECT_EQ(Column(ScoreSheet, 3).value(ScoreRow), "89");
    EXPECT_EQ(Column(ScoreSheet, 4).value(0), "完成度");

    // The homework results of the check page.
    ClickIn(Kit->Find(QStringLiteral("CheckHomeworkTitle")));
    ASSERT_TRUE(Shown(QStringLiteral("CheckHomeworkPanel")));
    ChooseClass0();
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("homeworkinfo0")) && !Covered(); }, 10000));
    ClickIn(Kit->Find(QStringLiteral("homeworkinfo0")));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("HomeResult0")) && !Covered(); }, 10000));
    Kit->Screenshot(QStringLiteral("teacher-stats-homework-results"));
    Kit->ClearMessages();
    ASSERT_TRUE(Export(In(QStringLiteral("HomeworkResultPanel"), QStringLiteral("ExportExcel")), QStringLiteral("homework.xlsx")));
    // The teacher is told where the file went; the file is an ordinary document of the
    // user's (0666 less the umask), not the private mode of its temporary name.
    ASSERT_TRUE(Kit->WaitFor([this] { return !Kit->Messages().isEmpty(); }, 5000));
    EXPECT_EQ(Kit->Messages().last(), SheetWriter::SavedText + QDir::toNativeSeparators(Dialogs.Path));
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    struct stat Written {};
    ASSERT_EQ(::stat(QFile::encodeName(Dialogs.Path).constData(), &Written), 0);
    EXPECT_EQ(Written.st_mode & 0777, 0666 & ~Mask);
    const QJsonObject HomeworkSheet = ReadBack(Dialogs.Path);
    EXPECT_EQ(HomeworkSheet.value("name").toString(), ClassName);
    // The dialog proposed the class, the homework and today as the file's name.
    const QString DayName = QStringLiteral("_") + TClock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
    EXPECT_TRUE(Dialogs.LastProposed.startsWith(ClassName + QStringLiteral("_"))) << Dialogs.LastProposed.toStdString();
    EXPECT_TRUE(Dialogs.LastProposed.endsWith(DayName)) << Dialogs.LastProposed.toStdString();
    EXPECT_GT(Dialogs.LastProposed.size(), ClassName.size() + DayName.size() + 1) << "the homework is named";
    // The homework named above the table; scores and counts as numbers; an unfinished
    // student's time says so.
    EXPECT_TRUE(Column(HomeworkSheet, 0).value(0).startsWith(QStringLiteral("作业："))) << Column(HomeworkSheet, 0).value(0).toStdString();
    EXPECT_EQ(Column(HomeworkSheet, 0).value(1), "账号");
    EXPECT_EQ(Column(HomeworkSheet, 0).size(), 6) << "the homework, the captions and the class's four students";
    const QJsonArray Numbers = HomeworkSheet.value("numbers").toArray();
    for (const char* Cell : {"2,2", "2,3", "2,5"})
        EXPECT_TRUE(Numbers.contains(QLatin1String(Cell))) << Cell;
    EXPECT_FALSE(Numbers.contains(QLatin1String("2,6"))) << "a time is text";
    EXPECT_TRUE(Column(HomeworkSheet, 6).values().contains(QStringLiteral("未完成")));

    // The results of the spoken mid-term: a sheet awaiting marking, students who did not sit.
    ClickIn(Kit->Find(QStringLiteral("CheckSpeakTitle")));
    ASSERT_TRUE(Shown(QStringLiteral("CheckListenSpeakPanel")));
    ChooseClass0();
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("exampaperinfo0")) && !Covered(); }, 10000));
    QWidget* MidTerm = nullptr;
    for (int i = 0; i < 40 && !MidTerm; ++i)
        if (QWidget* L = Kit->Find(QStringLiteral("exampaperinfo") + QString::number(i)))
            if (L->property("ShownText").toString().contains(QStringLiteral("八年级口语期中考试")))
                MidTerm = L;
    ASSERT_NE(MidTerm, nullptr);
    ClickIn(MidTerm);
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown(QStringLiteral("Result0")) && !Covered(); }, 10000));
    Kit->Screenshot(QStringLiteral("teacher-stats-exam-results"));
    auto* ExamExport = In<QPushButton>(QStringLiteral("ExamResultPanel"), QStringLiteral("ExportExcel"));
    ASSERT_TRUE(Export(ExamExport, QStringLiteral("exam.xlsx")));
    const QJsonObject ExamSheet = ReadBack(Dialogs.Path);
    EXPECT_EQ(ExamSheet.value("name").toString(), ClassName);
    EXPECT_TRUE(Dialogs.LastProposed.startsWith(ClassName + QStringLiteral("_八年级口语期中考试")))
        << Dialogs.LastProposed.toStdString();
    EXPECT_TRUE(Dialogs.LastProposed.endsWith(DayName)) << Dialogs.LastProposed.toStdString();
    // The exam named above the table, as the homework is; each student a row: one who sat
    // it with number cells, one awaiting marks says so, one who did not has no score
    // cells at all (an average over a column counts the sheets only).
    EXPECT_TRUE(Column(ExamSheet, 0).value(0).startsWith(QStringLiteral("考试：八年级口语期中考试"))) << Column(ExamSheet, 0).value(0).toStdString();
    EXPECT_TRUE(ExamSheet.value("merges").toArray().contains(QStringLiteral("A1:I1")));
    const QStringList Captions{"账号", "考试号", "姓名", "百分制得分", "卷面得分", "封闭题型", "开放题型", "完成时间", "等级"};
    for (int C = 0; C < Captions.size(); ++C)
        EXPECT_EQ(Column(ExamSheet, C).value(1), Captions[C]) << C;
    const QJsonArray ExamNumbers = ExamSheet.value("numbers").toArray();
    int Sat = 0, Absent = 0;
    for (int Row = 2; Column(ExamSheet, 0).contains(Row); ++Row) {
        SCOPED_TRACE(Column(ExamSheet, 0).value(Row).toStdString());
        auto Key = [Row](int C) { return QStringLiteral("%1,%2").arg(Row).arg(C); };
        if (Column(ExamSheet, 7).value(Row) == QStringLiteral("未参加考试")) {
            ++Absent;
            EXPECT_EQ(Column(ExamSheet, 8).value(Row), "无");
            for (int C = 3; C <= 6; ++C)
                EXPECT_FALSE(Column(ExamSheet, C).contains(Row)) << "no score cell in column " << C;
        } else {
            ++Sat;
            for (int C : {3, 4, 5})
                EXPECT_TRUE(ExamNumbers.contains(Key(C))) << C;
            const QString Open = Column(ExamSheet, 6).value(Row);
            EXPECT_TRUE(Open == QStringLiteral("未阅卷") || ExamNumbers.contains(Key(6))) << Open.toStdString();
        }
    }
    EXPECT_GE(Sat, 1);
    EXPECT_GE(Absent, 1);
    EXPECT_TRUE(Column(ExamSheet, 6).values().contains(QStringLiteral("未阅卷")));

    // 4. An export below a plain file fails, is told, and leaves nothing.
    QFile Plain(Files.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
    Plain.close();
    Dialogs.Path = Files.filePath(QStringLiteral("plain/exam.xlsx"));
    Kit->ClearMessages();
    ClickIn(ExamExport);
    ASSERT_TRUE(Kit->WaitFor([this] { return Kit->Messages().contains(SheetWriter::FailedText); }, 5000));
    EXPECT_TRUE(ExamExport->isVisible());
    EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files).size(), 6) << "the five sheets and the plain file";
}
