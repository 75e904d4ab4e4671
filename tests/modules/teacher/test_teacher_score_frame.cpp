// The statistics page and the homework score page in the real ModDocent.so as the host
// drives it, every service a fake (the save dialog too), offscreen: the statistics search,
// its pages of twenty and what a new class or date does; the summary and the per-lesson
// export (the month the request may span, the question's two answers, a cancelled dialog,
// a file that cannot be written); the score page's course chosen in the book chooser, its
// search, pages of fourteen and export. Every written file is read back with an
// independent reader (python3-openpyxl).

#include "AppPath.h"
#include "ClassRegistry.h"
#include "Clock.h"
#include "FileDialogs.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SheetWriter.h"
#include "SkinFolderArchive.h"
#include "TeacherFrameKit.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// Answers with two classes, ids 2001 and 2002. ChooseClass takes a position in this list, so
// ChooseClass(0) below leads to requests for 2001 and ChooseClass(1) to class 2002. Reordering the
// entries changes the ids and the class name that the tests expect in requests, sheet names and
// proposed file names.
QString Classes()
{
    auto Class = [](qint64 Id, const char* Name) {
        return QJsonObject{{"classesId", Id}, {"className", QString::fromUtf8(Name)}, {"classType", 1}};
    };
    return Json({{"apiCode", 2020}, {"errorCode", 0},
                 {"items", QJsonArray{Class(2001, "八年级(2)班"), Class(2002, "八年级(3)班")}}});
}

// Count students s1.. with 3725 s online, an average of 85.5 and their number as counts.
QString StudyCount(int Count)
{
    QJsonArray Items;
    // Student 1 alone gets 59 s, so that a time below a minute is shown as well: 59 gives 0h0m59s,
    // and 3725 = 3600 + 2 * 60 + 5 gives 1h2m5s.
    for (int n = 1; n <= Count; ++n)
        Items.append(QJsonObject{{"recognizeCode", QStringLiteral("s%1").arg(n)}, {"trueName", QStringLiteral("学生%1").arg(n)},
                                 {"totalTime", n == 1 ? 59 : 3725}, {"avgScore", 85.5}, {"totalLesson", n},
                                 {"totalAssign", n % 3}});
    return Json({{"apiCode", 1058}, {"errorCode", 0}, {"items", Items}});
}

// One level of the book chooser as a reply. comboName says which list it is, userOwnLesson for the
// books and Lesson for units and lessons alike, but nothing in it names the parent entry. The
// tests therefore deliver these replies in the order in which the page asks for them.
QString Combo(const char* Name, std::initializer_list<std::pair<qint64, const char*>> Items)
{
    QJsonArray A;
    for (const auto& [Id, Label] : Items)
        A.append(QJsonObject{{"value", Id}, {"label", QString::fromUtf8(Label)}});
    return Json({{"apiCode", 1052}, {"errorCode", 0}, {"comboName", Name}, {"items", A}});
}

// studentId 30000 + n meets the same id in the score results of reply 1064, which carry no name or
// account. A result row can show 学生2 and the export can write s15 only because this reply came
// first, with enough members.
QString Members(qint64 ClassId, int Count)
{
    QJsonArray Items;
    for (int n = 1; n <= Count; ++n)
        Items.append(QJsonObject{{"studentId", 30000 + n}, {"recognizeCode", QStringLiteral("s%1").arg(n)},
                                 {"truename", QStringLiteral("学生%1").arg(n)}, {"code", QStringLiteral("c%1").arg(n)}});
    return Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", ClassId}, {"listName", "CIncS"}, {"items", Items}});
}

// The save dialog: answers with Path (empty: cancelled) and counts its openings.
class TFakeDialogs : public IFileDialogs
{
public:
    QString SaveFile(QWidget*, const QString& Filter, const QString& Suffix, const QString& Proposed) override
    {
        // The call is recorded before it is answered, so a cancelled dialog leaves its filter,
        // suffix and proposed name to be checked too. Path keeps its value between calls, so a
        // test sets it before each click that needs another answer.
        ++Saves;
        LastFilter = Filter;
        LastSuffix = Suffix;
        LastProposed = Proposed;
        return Path;
    }
    QString OpenFile(QWidget*, const QString&) override { return {}; }
    QString Path;
    QString LastFilter, LastSuffix, LastProposed;
    int Saves = 0;
};

// The reader's view of a written file.
QJsonObject ReadBack(const QString& Path)
{
    QProcess P;
    const QString Python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    P.start(Python, {QStringLiteral(VOCENDO_READ_XLSX), Path});
    // Both checks are non-fatal, so after a timeout or a failed script the function still parses
    // whatever output there is. Without valid JSON the result is an empty object, and the
    // comparisons in the callers fail instead of crashing.
    EXPECT_TRUE(P.waitForFinished(30000));
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
    // The keys of "cells" are "row,column" counted from 0, while "merges" uses sheet notation
    // counted from 1: "2,0" is cell A3.
    return QJsonDocument::fromJson(P.readAllStandardOutput()).object();
}

// The library and its entry point are shared by the suite; the rest is made anew for each test: a
// module on its own host widget, and fakes that the test keeps hold of to set answers and read
// what was recorded. Requests collect in Sent, and replies go in through Receive.
class TeacherScoreFrame : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A fatal failure inside a helper only leaves the helper. The macro passes it on, so that
        // no symbol is looked up in a library that did not load.
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
        // The dialogs are handed over through an exported function looked up by name, apart from
        // the services that Wire passes. The cast must match that function's signature, since
        // nothing checks it when the symbol is resolved.
        SetDialogs = reinterpret_cast<void (*)(IFileDialogs*)>(Library->resolve("VocendoSetFileDialogs"));
        ASSERT_NE(SetDialogs, nullptr);
    }
    // The program folder and the dialogs are set before the module opens, the services are wired
    // next, and only then do replies come in. The class list has to arrive before a test can
    // choose a class.
    void SetUp() override
    {
        ASSERT_TRUE(Folder.IsValid()) << Folder.Error().toStdString();
        ASSERT_TRUE(Files.isValid());
        TAppPath::SetProgramFolder(Folder.Folder());
        SetDialogs(&Dialogs);
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::Wire(*Module, {Host, Jobs, Sent, Sound, std::make_shared<TFakeHint>(), Messages, Login, User});
        Receive(Classes());
        // The first page of a showing ("布置作业") asks its list: none given yet.
        Receive(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 0}, {"items", QJsonArray()}}));
        // Whatever the start has shown is dropped, so that a test sees only the messages it causes
        // itself.
        Messages->Shown.clear();
    }
    // The module closes first, while the host and the fakes still live. Dialogs dies with this
    // test but the library stays loaded, so the pointer is taken back here; otherwise the library
    // would keep a dangling one.
    void TearDown() override
    {
        TeacherFrameKit::Close(Module);
        SetDialogs(nullptr);
        TAppPath::SetProgramFolder(QString());
    }
    // Widgets are found by object name and a Qt base class. The search covers the whole host and
    // gives the first match, so it suits only names that occur once there, such as bookunits0.
    template <class T = QWidget> T* Find(const QString& Name) const { return Host.findChild<T*>(Name); }
    // Both pages use names like ConfirmSearch, ExportExcel, ListPage and StartDate, so these have
    // to be looked up below their own page. A row can stand in for the page, which is how RowText
    // keeps the No of one row apart from the No of the next.
    template <class T = QWidget> T* In(const QString& Page, const QString& Name) const
    {
        QWidget* P = Find(Page);
        return P ? P->findChild<T*>(Name) : nullptr;
    }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    bool Covered() const { return TeacherFrameKit::Covered(Host); }
    // True only if the widget exists and is visible along with its ancestors, so an EXPECT_FALSE
    // on it accepts a widget that is hidden, freed or not yet made.
    bool Shown(const QString& Page, const QString& Name) const
    {
        const QWidget* W = In(Page, Name);
        return W && W->isVisible();
    }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    // With no such request the result is an empty object, whose values fail the comparison. Sent
    // keeps growing unless a test clears it, so if a click sends nothing, an older request with
    // the same code is returned.
    QJsonObject Last(int Code) const { return SentCodes(Code).isEmpty() ? QJsonObject() : SentCodes(Code).last(); }
    void Click(QWidget* W) { TeacherFrameKit::Click(Host, W); }
    void Click(const QString& Name) { Click(Find(Name)); }
    void ChooseClass(int Index) { TeacherFrameKit::ChooseClass(Host, Index); }
    int Rows(const QString& Prefix) const
    {
        int n = 0;
        // Counting ends at the first row that is missing or hidden, so rows put out of sight and
        // rows freed both count as gone. A gap at number 5 gives 5, whatever follows it.
        while (Find(Prefix + QString::number(n)) && Find(Prefix + QString::number(n))->isVisible())
            ++n;
        return n;
    }
    QString RowText(const QString& Row, const QString& Label) const { return In<QLabel>(Row, Label)->text(); }
    bool OpenPage(const QString& Entry, const QString& Page)
    {
        Click(Entry);
        return Find(Page) && Find(Page)->isVisible();
    }
    void SetDates(const QString& Page, const QDate& Start, const QDate& End)
    {
        // An end set before the start is moved to the start, so the order counts. Coming from a
        // range in 2027, an end of April 2026 set first would land on the 2027 start and stay
        // there; with the start set first, both dates are taken as given.
        In<QDateEdit>(Page, QStringLiteral("StartDate"))->setDate(Start);
        In<QDateEdit>(Page, QStringLiteral("EndDate"))->setDate(End);
    }

    static QLibrary* Library;
    static void (*SetDialogs)(IFileDialogs*);
    // Members are destroyed in reverse order of declaration, so a module that is still held goes
    // before the host widget, the dialogs and the folders it was opened with.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QTemporaryDir Files;
    TFakeDialogs Dialogs;
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    QStringList Sent, Jobs;
};
QLibrary* TeacherScoreFrame::Library = nullptr;
void (*TeacherScoreFrame::SetDialogs)(IFileDialogs*) = nullptr;

} // namespace

// Three phases run on one page: a first search with its pages, changes that make the shown rows
// stale, and a refusal. Each leaves the page unlocked with its search button enabled, which the
// next one relies on.
TEST_F(TeacherScoreFrame, StatisticsSearchPagesTwentyAndANewClassOrDateNeedsANewSearch)
{
    ASSERT_TRUE(OpenPage(QStringLiteral("Score"), QStringLiteral("StudentScorePanel")));
    const QString P = QStringLiteral("StudentScorePanel");
    auto* Search = In<QPushButton>(P, QStringLiteral("ConfirmSearch"));
    const QDate Today = TClock::Today();
    // The default range counts both ends, as the request below shows with 00:00:00 on the first
    // day and 23:59:59 on the last, so it spans eight calendar days.
    EXPECT_EQ(In<QDateEdit>(P, QStringLiteral("StartDate"))->date(), Today.addDays(-7));
    EXPECT_EQ(In<QDateEdit>(P, QStringLiteral("EndDate"))->date(), Today);
    EXPECT_FALSE(Search->isEnabled()) << "no class yet";
    EXPECT_FALSE(Shown(P, QStringLiteral("ExportExcel")));
    EXPECT_EQ(In<QLabel>(P, QStringLiteral("ListPage"))->text(), "0/0");

    ChooseClass(0);
    ASSERT_TRUE(Search->isEnabled());
    Click(Search);
    const QJsonObject Asked = Last(1057);
    EXPECT_EQ(Asked.value("classesId").toInteger(), 2001);
    EXPECT_EQ(Asked.value("startTime").toString(), Today.addDays(-7).toString("yyyy-MM-dd") + " 00:00:00");
    EXPECT_EQ(Asked.value("endTime").toString(), Today.toString("yyyy-MM-dd") + " 23:59:59");
    // The whole class is asked at once and the page cuts the reply into twenties itself; that is
    // why the clicks on ListNext below need no further reply.
    EXPECT_EQ(Asked.value("pageSize").toInt(), 9999);
    EXPECT_EQ(Asked.value("pageNum").toInt(), 1);
    EXPECT_TRUE(Covered());
    EXPECT_FALSE(Search->isEnabled());

    // 41 students: 20, 20 and 1 rows.
    Receive(StudyCount(41));
    // Saving a picture fails if its folder is missing, and the result is not looked at, so the
    // folder is made first. The picture is for viewing; no check depends on it.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    Host.grab().save(QStringLiteral(SHOTS_DIR "/teacher-stats-page-of-twenty.png"));
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Search->isEnabled());
    EXPECT_TRUE(Shown(P, QStringLiteral("ExportExcel")));
    // 41 students at 20 a page round up to 3 pages. The No column runs on across them, so page 3
    // starts at 2 * 20 + 1 = 41, while the row names start again at StudyCount0 on each page.
    const struct
    {
        int Rows;
        const char* Label;
        bool Pre, Next;
        const char* FirstNo;
    } Pages[] = {{20, "1/3", false, true, "1"}, {20, "2/3", true, true, "21"}, {1, "3/3", true, false, "41"}};
    for (const auto& Page : Pages) {
        SCOPED_TRACE(Page.Label);
        EXPECT_EQ(Rows(QStringLiteral("StudyCount")), Page.Rows);
        EXPECT_EQ(In<QLabel>(P, QStringLiteral("ListPage"))->text(), Page.Label);
        EXPECT_EQ(Shown(P, QStringLiteral("ListPre")), Page.Pre);
        EXPECT_EQ(Shown(P, QStringLiteral("ListNext")), Page.Next);
        EXPECT_EQ(RowText(QStringLiteral("StudyCount0"), QStringLiteral("No")), Page.FirstNo);
        // The last page has no next button, so the loop ends on page 3 and the two clicks on
        // ListPre after it lead back to page 1.
        if (Page.Next)
            Click(In(P, QStringLiteral("ListNext")));
    }
    Click(In(P, QStringLiteral("ListPre")));
    Click(In(P, QStringLiteral("ListPre")));
    // The texts of a row, the stripe on the second.
    EXPECT_EQ(RowText(QStringLiteral("StudyCount0"), QStringLiteral("OnlineTime")), "0h0m59s");
    EXPECT_EQ(RowText(QStringLiteral("StudyCount1"), QStringLiteral("OnlineTime")), "1h2m5s");
    EXPECT_EQ(RowText(QStringLiteral("StudyCount1"), QStringLiteral("Account")), "s2");
    EXPECT_EQ(RowText(QStringLiteral("StudyCount1"), QStringLiteral("TrueName")), "学生2");
    EXPECT_EQ(RowText(QStringLiteral("StudyCount1"), QStringLiteral("AvgScore")), "85.5分");
    EXPECT_EQ(RowText(QStringLiteral("StudyCount1"), QStringLiteral("StudyTimes")), "2");
    EXPECT_EQ(RowText(QStringLiteral("StudyCount1"), QStringLiteral("FinishCount")), "2");
    EXPECT_FALSE(In(QStringLiteral("StudyCount0"), QStringLiteral("BKColor"))->isVisible());
    EXPECT_TRUE(In(QStringLiteral("StudyCount1"), QStringLiteral("BKColor"))->isVisible());

    // A date or class changed: the rows and the export go until the next search; an end
    // moved before the start becomes the start.
    const struct
    {
        const char* What;
        std::function<void()> Change;
    } Changes[] = {
        {"end", [&] { In<QDateEdit>(P, QStringLiteral("EndDate"))->setDate(Today.addDays(-30)); }},
        {"start", [&] { In<QDateEdit>(P, QStringLiteral("StartDate"))->setDate(Today.addDays(-3)); }},
        {"class", [&] { ChooseClass(1); }},
    };
    // The dates carry over from round to round. The end moved to 30 days ago lands on the start, 7
    // days ago; the start then moved to 3 days ago passes that end and takes it along; the class
    // leaves both alone. Hence both dates are 3 days ago after the loop.
    for (const auto& C : Changes) {
        SCOPED_TRACE(C.What);
        Click(Search);
        Receive(StudyCount(3));
        ASSERT_EQ(Rows(QStringLiteral("StudyCount")), 3);
        C.Change();
        Pump(5);
        EXPECT_EQ(Rows(QStringLiteral("StudyCount")), 0);
        EXPECT_FALSE(Shown(P, QStringLiteral("ExportExcel")));
        EXPECT_EQ(In<QLabel>(P, QStringLiteral("ListPage"))->text(), "0/0");
        EXPECT_TRUE(Search->isEnabled());
        EXPECT_GE(In<QDateEdit>(P, QStringLiteral("EndDate"))->date(), In<QDateEdit>(P, QStringLiteral("StartDate"))->date());
    }
    EXPECT_EQ(In<QDateEdit>(P, QStringLiteral("StartDate"))->date(), Today.addDays(-3));
    EXPECT_EQ(In<QDateEdit>(P, QStringLiteral("EndDate"))->date(), Today.addDays(-3));

    // A refusal is told; the same search can be tried again.
    Click(Search);
    Receive(Json({{"apiCode", 1058}, {"errorCode", 500}, {"errorText", "稍后再试"}}));
    EXPECT_EQ(Messages->Shown.last(), "1058 Error;稍后再试");
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Search->isEnabled());
}

// One button leads to two exports. The summary is written from the rows already on the page, while
// the detail needs a request of its own and is written when the reply comes. In both cases the
// file is chosen first and the question follows, so a cancelled dialog ends the matter before
// anything is asked.
TEST_F(TeacherScoreFrame, StatisticsExportWritesTheSummaryOrAsksTheMonthOfDetail)
{
    ASSERT_TRUE(OpenPage(QStringLiteral("Score"), QStringLiteral("StudentScorePanel")));
    const QString P = QStringLiteral("StudentScorePanel");
    ChooseClass(0);
    // The range is longer than a month on purpose of the detail export below, whose request has to
    // end earlier than the search did.
    SetDates(P, {2026, 3, 1}, {2026, 4, 20});
    Click(In(P, QStringLiteral("ConfirmSearch")));
    Receive(StudyCount(41));
    auto* Export = In<QPushButton>(P, QStringLiteral("ExportExcel"));

    // A cancelled dialog asks nothing and writes nothing.
    Dialogs.Path.clear();
    Click(Export);
    EXPECT_EQ(Dialogs.Saves, 1);
    EXPECT_EQ(Dialogs.LastSuffix, "xlsx");
    EXPECT_TRUE(Dialogs.LastFilter.contains("*.xlsx"));
    // It proposes a name: the class, what the sheet holds, today.
    EXPECT_EQ(Dialogs.LastProposed, "八年级(2)班_学习统计_" + TClock::Today().toString("yyyy-MM-dd") + ".xlsx");
    EXPECT_TRUE(Messages->Asked.isEmpty());

    // "否": the summary of all 41 students.
    Dialogs.Path = Files.filePath(QStringLiteral("summary.xlsx"));
    // The fake answers during the click, so the answer is set beforehand. mrCancel is the one that
    // leads to the summary.
    Messages->Answer = mrCancel;
    Click(Export);
    ASSERT_EQ(Messages->Asked.size(), 1);
    EXPECT_EQ(Messages->Asked.last(), "要输出详细统计信息吗？\r\n（详细统计信息每次只能查询起始日期后一个月内的数据）");
    EXPECT_TRUE(SentCodes(1157).isEmpty());
    EXPECT_TRUE(Export->isVisible());
    const QJsonObject Summary = ReadBack(Dialogs.Path);
    EXPECT_EQ(Summary.value("name").toString(), "八年级(2)班");
    // Row 0 holds the time range and row 1 the headings, so student n stands in row n + 1: student
    // 41 in row 42, and nothing in row 43. The averages are written without the 分 that the page
    // adds.
    const QJsonObject Cells = Summary.value("cells").toObject();
    EXPECT_TRUE(Cells.value("0,0").toString().startsWith("查询时间范围 "));
    EXPECT_EQ(Cells.value("1,2").toString(), "在线时间");
    EXPECT_EQ(Cells.value("2,2").toString(), "0h0m59s");
    EXPECT_EQ(Cells.value("42,0").toString(), "s41") << "every page's rows";
    EXPECT_EQ(Cells.value("42,3").toString(), "85.5");
    EXPECT_FALSE(Cells.contains("43,0"));

    // "是": the month from the start is asked, and its reply written with the merges.
    Dialogs.Path = Files.filePath(QStringLiteral("detail.xlsx"));
    Messages->Answer = mrYes;
    Click(Export);
    const QJsonObject Detail = Last(1157);
    EXPECT_EQ(Detail.value("classesId").toInteger(), 2001);
    EXPECT_EQ(Detail.value("startTime").toString(), "2026-03-01 00:00:00");
    // One month after 1 March, with that day included, although the search itself ran to 20 April.
    EXPECT_EQ(Detail.value("endTime").toString(), "2026-04-01 23:59:59");
    EXPECT_TRUE(Covered());
    EXPECT_FALSE(QFile::exists(Dialogs.Path)) << "written when the reply comes";
    // A lesson id of 0 marks the entry for words: it comes with a lesson name like the others, yet
    // its sheet row shows 单词 in the lesson column.
    auto Item = [](const char* Name, qint64 Lesson) {
        return QJsonObject{{"truename", QString::fromUtf8(Name)}, {"bookname", "英语八上"}, {"unitname", "Unit 1"},
                           {"lessonname", "Lesson 1"}, {"lessonid", Lesson}, {"howmuch", 3}, {"avgscore", 80.25},
                           {"maxscore", 90}};
    };
    Receive(Json({{"apiCode", 1158}, {"errorCode", 0},
                  {"items", QJsonArray{Item("学生1", 11), Item("学生1", 0), Item("学生1", 12), Item("学生2", 11)}}}));
    EXPECT_FALSE(Covered());
    const QJsonObject Sheet = ReadBack(Dialogs.Path);
    EXPECT_EQ(Sheet.value("name").toString(), "八年级(2)班");
    // A1:F1 is the title across the six columns. Sheet rows 3 to 5 are the three entries of 学生1,
    // whose name becomes one cell; 学生2 has a single row and needs no merge.
    EXPECT_EQ(Sheet.value("merges").toArray(), (QJsonArray{"A1:F1", "A3:A5"}));
    const QJsonObject DetailCells = Sheet.value("cells").toObject();
    EXPECT_EQ(DetailCells.value("1,3").toString(), "课程名称");
    EXPECT_EQ(DetailCells.value("3,3").toString(), "单词");
    EXPECT_EQ(DetailCells.value("2,5").toString(), "80.25");
    EXPECT_EQ(DetailCells.value("5,0").toString(), "学生2");
    // A refused detail writes nothing.
    Dialogs.Path = Files.filePath(QStringLiteral("refused.xlsx"));
    // The answer is still mrYes, so this click asks for the detail again. The path is a new one,
    // because the file of the earlier export would satisfy an existence check.
    Click(Export);
    Receive(Json({{"apiCode", 1158}, {"errorCode", 400}, {"errorText", "查询时间不能超过一个月"}}));
    EXPECT_EQ(Messages->Shown.last(), "1158 Error;查询时间不能超过一个月");
    EXPECT_FALSE(QFile::exists(Dialogs.Path));

    // A path that cannot be written (below a plain file): the failure is told, nothing is
    // left and the button is back.
    QFile Plain(Files.filePath(QStringLiteral("plain")));
    // A path below a plain file cannot be created by any user, root included, whereas a
    // write-protected folder would not stop root.
    ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
    Plain.close();
    Dialogs.Path = Files.filePath(QStringLiteral("plain/summary.xlsx"));
    Messages->Answer = mrCancel;
    Click(Export);
    EXPECT_EQ(Messages->Shown.last(), SheetWriter::FailedText);
    EXPECT_TRUE(Export->isVisible());
    EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 3)
        << "summary, detail and the plain file only";
}

// A search here needs a class and a course, so the test goes through the member list and the book
// chooser before it asks. A successful search uses the course up, while its results stay until
// another class is chosen.
TEST_F(TeacherScoreFrame, ScorePageSearchesTheChosenUnitsPagesFourteenAndExports)
{
    const QString P = QStringLiteral("HomeworkScorePanel");
    ASSERT_TRUE(OpenPage(QStringLiteral("Inquiry"), P));
    auto* Search = In<QPushButton>(P, QStringLiteral("ConfirmSearch"));
    auto* Memo = In<QPlainTextEdit>(P, QStringLiteral("SelectedBook"));
    EXPECT_FALSE(Search->isEnabled());
    EXPECT_FALSE(Shown(P, QStringLiteral("ExportExcel")));

    // A class asks its members behind the lock.
    ChooseClass(0);
    EXPECT_EQ(Last(1055).value("classesId").toInteger(), 2001);
    EXPECT_TRUE(Covered());
    Receive(Members(2001, 15));
    EXPECT_FALSE(Covered());

    // By unit: the book's units (each unit's lessons fetched too), two ticked.
    auto* ByUnit = In<QRadioButton>(P, QStringLiteral("ByUnit"));
    // The click goes near the left edge, onto the round mark. A radio button reacts only on its
    // mark and label, and the middle of a wide one may lie beyond the text.
    QTest::mouseClick(ByUnit, Qt::LeftButton, {}, QPoint(6, ByUnit->height() / 2));
    ASSERT_TRUE(ByUnit->isChecked());
    // The text area of a QPlainTextEdit is its viewport, and that is the widget which receives the
    // mouse there.
    Click(Memo->viewport());
    EXPECT_EQ(Last(1051).value("comboName").toString(), "userOwnLesson");
    Receive(Combo("userOwnLesson", {{1201, "英语八上"}}));
    Click(Find(QStringLiteral("books0")));
    // Picking a book starts a walk: its units first, then the lessons of each unit in turn, even
    // when only units are to be ticked. Three units therefore take three more replies before the
    // walk is over.
    Receive(Combo("Lesson", {{12011, "Unit 1"}, {12012, "Unit 2"}, {12013, "Unit 3"}}));
    Receive(Combo("Lesson", {{120111, "L1"}}));
    Receive(Combo("Lesson", {{120121, "L2"}}));
    Receive(Combo("Lesson", {{120131, "L3"}}));
    ASSERT_EQ(Rows(QStringLiteral("bookunits")), 3);
    Click(Find(QStringLiteral("bookunits0")));
    // Unit 2 stays unticked between two ticked ones, so the ids 12011 and 12013 in the request
    // prove that the ticks are sent and not a range.
    Click(Find(QStringLiteral("bookunits2")));
    Click(QStringLiteral("ConfirmSelect"));
    EXPECT_EQ(Memo->toPlainText(), "英语八上\nUnit 1\nUnit 3");
    ASSERT_TRUE(Search->isEnabled());
    SetDates(P, {2026, 12, 1}, {2026, 12, 17});
    Click(Search);
    const QJsonObject Asked = Last(1063);
    EXPECT_EQ(Asked.value("queryType").toString(), "unit");
    EXPECT_EQ(Asked.value("ids").toArray(), (QJsonArray{QJsonObject{{"id", 12011}}, QJsonObject{{"id", 12013}}}));
    EXPECT_EQ(Asked.value("classesId").toInteger(), 2001);
    EXPECT_EQ(Asked.value("startTime").toString(), "2026-12-01 00:00:00");
    EXPECT_EQ(Asked.value("endTime").toString(), "2026-12-17 23:59:59");
    EXPECT_EQ(Asked.value("pageSize").toInt(), 9999);
    // The search frees the chooser, which may go on existing until the event loop has run, so gone
    // and merely hidden are both accepted.
    EXPECT_FALSE(Find(QStringLiteral("HomeworkSelectPanel")) && Find(QStringLiteral("HomeworkSelectPanel"))->isVisible());

    // 15 results: 14 and 1 rows; a new search needs a new course.
    QJsonArray Items;
    // Student 2 gets an empty lastTime, which the row shows as 未完成 in place of a time, although
    // its count reads 2/2.
    for (int n = 1; n <= 15; ++n)
        Items.append(QJsonObject{{"studentId", 30000 + n}, {"avgScore", 70.5}, {"maxScore", 88}, {"howmuch", n % 3},
                                 {"total", n}, {"lastTime", n == 2 ? "" : "2026-12-10 09:00:00"}});
    Receive(Json({{"apiCode", 1064}, {"errorCode", 0}, {"totalLessons", 2}, {"items", Items}}));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(Rows(QStringLiteral("ScoreResult")), 14);
    EXPECT_EQ(In<QLabel>(P, QStringLiteral("ListPage"))->text(), "1/2");
    EXPECT_EQ(RowText(QStringLiteral("ScoreResult1"), QStringLiteral("UserName")), "学生2");
    EXPECT_EQ(RowText(QStringLiteral("ScoreResult1"), QStringLiteral("AvgScore")), "70.5分");
    EXPECT_EQ(RowText(QStringLiteral("ScoreResult1"), QStringLiteral("FinishCount")), "2/2");
    EXPECT_EQ(RowText(QStringLiteral("ScoreResult1"), QStringLiteral("FinishTime")), "未完成");
    // Only results clear the course; the refusal in the next test leaves it in place.
    EXPECT_TRUE(Memo->toPlainText().isEmpty());
    EXPECT_FALSE(Search->isEnabled());
    Click(In(P, QStringLiteral("ListNext")));
    EXPECT_EQ(Rows(QStringLiteral("ScoreResult")), 1);
    EXPECT_EQ(RowText(QStringLiteral("ScoreResult0"), QStringLiteral("No")), "15");

    // The export: every result, named after the class.
    ASSERT_TRUE(Shown(P, QStringLiteral("ExportExcel")));
    Dialogs.Path = Files.filePath(QStringLiteral("scores.xlsx"));
    // The list stands on its second page with a single row at this point, and still all 15 results
    // are written. This sheet has no title row: the headings are in row 0 and student n is in row
    // n.
    Click(In(P, QStringLiteral("ExportExcel")));
    EXPECT_EQ(Dialogs.LastProposed, "八年级(2)班_作业成绩_" + TClock::Today().toString("yyyy-MM-dd") + ".xlsx");
    const QJsonObject Sheet = ReadBack(Dialogs.Path);
    EXPECT_EQ(Sheet.value("name").toString(), "八年级(2)班");
    const QJsonObject Cells = Sheet.value("cells").toObject();
    EXPECT_EQ(Cells.value("0,4").toString(), "完成度");
    EXPECT_EQ(Cells.value("2,1").toString(), "学生2");
    EXPECT_EQ(Cells.value("2,4").toString(), "2/2");
    EXPECT_EQ(Cells.value("15,0").toString(), "s15");

    // Another class: its members are asked and the old results go with their export.
    ChooseClass(1);
    // Checked before the member reply comes in: the rows go with the choice itself, so the results
    // of one class do not stand under the name of another while the page waits.
    EXPECT_EQ(Rows(QStringLiteral("ScoreResult")), 0);
    EXPECT_FALSE(Shown(P, QStringLiteral("ExportExcel")));
    Receive(Members(2002, 2));
    EXPECT_FALSE(Covered());
}

// One choice of course is carried through a refusal and through a chooser that is opened and
// closed again, until the radio button clears it. The book, unit and lesson lists are delivered
// once, at the start, and the part by lesson works from them.
TEST_F(TeacherScoreFrame, ScorePageByBookTakesTheBookAndByLessonTheTickedLessons)
{
    const QString P = QStringLiteral("HomeworkScorePanel");
    ASSERT_TRUE(OpenPage(QStringLiteral("Inquiry"), P));
    auto* Memo = In<QPlainTextEdit>(P, QStringLiteral("SelectedBook"));
    // A refused member list is told after the lock opens; the chooser is usable again.
    ChooseClass(1);
    EXPECT_FALSE(Find(QStringLiteral("MyComboBox"))->isEnabled());
    Receive(Json({{"apiCode", 1056}, {"errorCode", 500}, {"errorText", "稍后再试"}, {"classesId", 2002}}));
    EXPECT_EQ(Messages->Shown.last(), "1056 Error;稍后再试");
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Find(QStringLiteral("MyComboBox"))->isEnabled());
    // The same entry is chosen a second time, which has to count as a new choice so that the
    // members can be delivered after the refusal.
    ChooseClass(1);
    Receive(Members(2002, 2));
    // By book (the default): the book's walk ends on "确定", no unit list.
    Click(Memo->viewport());
    Receive(Combo("userOwnLesson", {{1201, "英语八上"}}));
    Click(Find(QStringLiteral("books0")));
    Receive(Combo("Lesson", {{12011, "Unit 1"}}));
    // The lessons are fetched although only the book is searched. L2, id 120112, is the one ticked
    // later, in the part by lesson, without another request.
    Receive(Combo("Lesson", {{120111, "L1"}, {120112, "L2"}}));
    EXPECT_EQ(Rows(QStringLiteral("bookunits")), 0);
    ASSERT_TRUE(Find(QStringLiteral("ConfirmSelect"))->isVisible());
    Click(QStringLiteral("ConfirmSelect"));
    EXPECT_EQ(Memo->toPlainText(), "英语八上");
    Click(In(P, QStringLiteral("ConfirmSearch")));
    EXPECT_EQ(Last(1063).value("queryType").toString(), "book");
    // The ids are of the kind that queryType names: here the book alone, without its units or
    // lessons.
    EXPECT_EQ(Last(1063).value("ids").toArray(), (QJsonArray{QJsonObject{{"id", 1201}}}));
    // A refusal keeps the course: the same search again.
    Receive(Json({{"apiCode", 1064}, {"errorCode", 403}, {"errorText", "只能查询自己的课本"}}));
    EXPECT_EQ(Messages->Shown.last(), "1064 Error;只能查询自己的课本");
    EXPECT_TRUE(In<QPushButton>(P, QStringLiteral("ConfirmSearch"))->isEnabled());
    // The chooser opened and closed again keeps that choice.
    Pump(10); // the chooser freed by the search goes
    // The old and the new chooser use the same object names and a lookup gives the first match, so
    // the freed one had to be gone before this click. The wait after CloseButton serves the next
    // opening in the same way.
    Click(Memo->viewport());
    ASSERT_TRUE(Find(QStringLiteral("HomeworkSelectPanel"))->isVisible());
    Click(QStringLiteral("CloseButton"));
    EXPECT_EQ(Memo->toPlainText(), "英语八上");
    EXPECT_TRUE(Memo->isEnabled());
    EXPECT_TRUE(In<QPushButton>(P, QStringLiteral("ConfirmSearch"))->isEnabled());
    Pump(10);

    // By lesson: the radio clears the choice; a unit opens its lessons (known: nothing asked).
    auto* ByLesson = In<QRadioButton>(P, QStringLiteral("ByLesson"));
    QTest::mouseClick(ByLesson, Qt::LeftButton, {}, QPoint(6, ByLesson->height() / 2));
    EXPECT_TRUE(Memo->toPlainText().isEmpty());
    EXPECT_FALSE(In<QPushButton>(P, QStringLiteral("ConfirmSearch"))->isEnabled());
    Click(Memo->viewport());
    // Sent still holds the requests of the first walk. It is emptied so that the check for 1051
    // further on counts only what the clicks from here cause.
    Sent.clear();
    Click(Find(QStringLiteral("books0")));
    ASSERT_EQ(Rows(QStringLiteral("bookunits")), 1);
    // By lesson, a click on a unit opens its lessons, whereas by unit the same click ticks it.
    Click(Find(QStringLiteral("bookunits0")));
    ASSERT_EQ(Rows(QStringLiteral("unitlessons")), 2);
    Click(Find(QStringLiteral("unitlessons1")));
    Click(QStringLiteral("ConfirmSelect"));
    EXPECT_TRUE(SentCodes(1051).isEmpty());
    // The memo shows the way down to the lesson, with book, unit and lesson on lines of their own,
    // but the request carries the lesson's id alone.
    EXPECT_EQ(Memo->toPlainText(), "英语八上\nUnit 1\nL2");
    Click(In(P, QStringLiteral("ConfirmSearch")));
    EXPECT_EQ(Last(1063).value("queryType").toString(), "lesson");
    EXPECT_EQ(Last(1063).value("ids").toArray(), (QJsonArray{QJsonObject{{"id", 120112}}}));
}
