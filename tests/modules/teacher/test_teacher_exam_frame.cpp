// The exam check pages and the marking in the real ModDocent.so as the host drives it,
// every service a fake (channels, message service answering yes, hint, sound engine; the
// skin from the source folder), offscreen: the page and its class chooser, members then
// history in pages, the timeline built through its two workers, labels and stop buttons,
// stopping an exam, the results table and its pages, the never-asked replies, and a sheet
// marked from packages already in the cache (real 7z packages with the settings'
// password), its playback, typed marks, 85 and the reply, and leaving while it is open.

#include "AppPath.h"
#include "ClassRegistry.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ProgramSettings.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SevenZip.h"
#include "SkinFolderArchive.h"
#include "TeacherFrameKit.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Sent as both uid and teacherId in the class member request, so one value must fit both fields in
// the expected objects.
constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// Turns an array into JSON text so it can travel as a string inside another JSON object.
// SheetReply gives its content this way, while PaperReply gives its own as a plain array.
QString JsonArrayText(const QJsonArray& A)
{
    return QString::fromUtf8(QJsonDocument(A).toJson(QJsonDocument::Compact));
}

// The order matters: ChooseClass(0) leads to requests for class 2001 and ChooseClass(1) for 2002.
QString Classes()
{
    auto Class = [](qint64 Id, const char* Name, int Type) {
        return QJsonObject{{"classesId", Id}, {"className", QString::fromUtf8(Name)}, {"classType", Type}};
    };
    return Json({{"apiCode", 2020}, {"errorCode", 0},
                 {"items", QJsonArray{Class(2001, "八年级(2)班", 1), Class(2002, "八年级(3)班", 1), Class(2003, "英语角", 2)}}});
}

// Students get consecutive ids from 30001, and the result rows built later use the same ids as
// userId. That is how a row finds its name and code: userId 30001 shows 学生1 with code 101.
QString Members(qint64 ClassId, int Count)
{
    QJsonArray Items;
    for (int i = 0; i < Count; ++i)
        Items.append(QJsonObject{{"studentId", 30001 + i}, {"recognizeCode", QStringLiteral("student%1").arg(i + 1)},
                                 {"code", QStringLiteral("10%1").arg(i + 1)}, {"truename", QStringLiteral("学生%1").arg(i + 1)}});
    return Json({{"apiCode", 1056}, {"errorCode", 0}, {"classesId", ClassId}, {"items", Items}});
}

// Created decides the day an exam stands under and End whether it still runs. An end in 2099 gives
// a card with a stop button, a past one a card without. The paper fields are JSON text inside
// strings, and the description holds backslashes and letters rather than real line breaks, which
// the stop request must send back unchanged.
QJsonObject Exam(qint64 Id, const QString& Created, const QString& End, const QString& Type = "O")
{
    return {{"examId", Id}, {"title", QStringLiteral("考试%1").arg(Id)}, {"examType", Type}, {"isOral", 1},
            {"created", Created}, {"startTime", "2024-09-01 08:00:00"}, {"endTime", End}, {"description", "要求\\r\\n第二行"},
            {"papersName", "[{\"title\":\"试卷\"}]"}, {"examPapers", "[{\"paperId\":9011}]"}, {"examPaperCount", 1}};
}

// The number of items steers the paging: a page as long as the requested pageSize makes the module
// ask for another, a shorter one ends the history.
QString History(const QJsonArray& Items)
{
    return Json({{"apiCode", 2292}, {"errorCode", 0}, {"items", Items}});
}

// Gives upper-case hex. SheetReply passes it on as it is and PaperReply lowers it, so the marking
// tests pass only if the module compares checksums without regard to case.
QString Md5Hex(const QString& File)
{
    QFile F(File);
    F.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(F.readAll(), QCryptographicHash::Md5).toHex().toUpper());
}

// Starts each test with the module open, the class list in and the homework page answered. The
// test then plays both the teacher, through clicks, and the server, through Receive, and reads the
// outcome from the widgets, the fakes and the Sent list.
class TeacherExamFrame : public ::testing::Test
{
protected:
    // Runs once per suite rather than once per test. The marking fixture inherits it, so it runs
    // again for that suite with the same static Library pointer.
    static void SetUpTestSuite()
    {
        // A fatal assertion inside a helper returns only from that helper. This wrapper makes the
        // caller stop as well, so nothing goes on with a half-built setup.
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
    }

    // The steps depend on each other: the module is opened inside the prepared folder, then wired
    // to the fakes, and only then given replies, because its answers to them go out through those
    // channels.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::UseFolder(Folder));
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::WireAsHost(*Module, {Host, Jobs, Sent, Sound, Hint, Messages, Login, User});
        Receive(Classes());
        // The homework page the first class list opens asks its list: one homework.
        Receive(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 1},
                      {"items", QJsonArray{QJsonObject{{"assignmentId", 701}, {"created", "2024-09-01 08:00:00"}}}}}));
        // Drops the requests of the start-up, so a test can claim that nothing was sent or read
        // the last request as its own.
        Sent.clear();
    }

    void TearDown() override
    {
        TeacherFrameKit::CloseAndLeaveFolder(Module);
    }

    // Searches all descendants of Host and gives null when nothing matches. Names can repeat
    // between panels, as Back does in the results and the marking panel, so some tests search
    // under one panel instead.
    template <class T = QWidget> T* Find(const QString& Name) const { return Host.findChild<T*>(Name); }
    // Plays the server's side: the reply goes straight into the module. Effects that come through
    // workers or posted events are not there yet when it returns, which is why some checks wait.
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    // The cover lies over the page while an answer is awaited, so its visibility serves as the
    // test for whether the module still waits.
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    // False for a hidden widget and for one that does not exist. Where a widget must be gone
    // altogether, the tests compare Find with nullptr.
    bool Shown(const QString& Name) const
    {
        const QWidget* W = Find(Name);
        return W && W->isVisible();
    }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    // With no such request the object is empty, so a comparison fails with a readable difference
    // instead of reading from an empty list.
    QJsonObject Last(int Code) const { return SentCodes(Code).isEmpty() ? QJsonObject() : SentCodes(Code).last(); }
    void Click(QWidget* W) { TeacherFrameKit::Click(Host, W); }
    void Click(const QString& Name) { Click(Find(Name)); }
    // The class chooser's item, as the teacher picks it.
    void ChooseClass(int Index) { TeacherFrameKit::ChooseClass(Host, Index); }
    // A timeline card's text as shown, its kind, and its stop button when it shows one.
    static QString CardText(QWidget* Card) { return Card ? Card->property("ShownText").toString() : QStringLiteral("<none>"); }
    static QString CardKind(QWidget* Card) { return Card ? Card->property("HomeworksType").toString() : QStringLiteral("<none>"); }
    static bool StopShown(QWidget* Card) { return Card && Card->property("StopShown").toBool(); }
    // A click on a card's stop mark.
    void ClickStop(QWidget* Card)
    {
        // Also guards against a null card, for which StopShown is false; without it the next line
        // would read a property through a null pointer.
        ASSERT_TRUE(StopShown(Card));
        // The stop mark is an area of the card, not a button of its own. A click elsewhere on the
        // card opens the results table, so the click must land inside StopArea.
        QTest::mouseClick(Card, Qt::LeftButton, {}, Card->property("StopArea").toRect().center());
    }
    QString Text(QWidget* Parent, const char* Child) const
    {
        const QLabel* L = Parent ? Parent->findChild<QLabel*>(QLatin1String(Child)) : nullptr;
        return L ? L->text() : QStringLiteral("<none>");
    }
    // The spoken check page of 八年级(2)班 with its history in: the timeline on show.
    void Timeline(const QJsonArray& Exams, int Count = 4)
    {
        // The order follows the module's own requests: choosing a class asks for the members, and
        // only their arrival asks for the history. The lists passed here are shorter than a page
        // of 100, so one history reply is enough.
        Click(QStringLiteral("CheckSpeakTitle"));
        ChooseClass(0);
        Receive(::Members(2001, Count));
        Receive(History(Exams));
        // The cards are built by workers after the reply, and the cover goes once they show.
        // Looking for a card before that could find nothing.
        ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
    }

    static QLibrary* Library;
    // Members are destroyed in reverse order of declaration, so the folder and Host outlast
    // Module, whose widgets are found under Host.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    // Keeps the shown messages in Shown and the questions in Asked, and replies to a question with
    // Answer, which a test may change.
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeHint> Hint = std::make_shared<TFakeHint>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    // Sent holds the request texts that SentCodes searches by apiCode. Jobs takes what the module
    // hands to the host, such as the leave message in the handshake test.
    QStringList Sent, Jobs;
};
QLibrary* TeacherExamFrame::Library = nullptr;

} // namespace

TEST_F(TeacherExamFrame, AClassAsksItsMembersThenItsHistoryInPagesThenShowsTheTimeline)
{
    Click(QStringLiteral("CheckSpeakTitle"));
    ASSERT_TRUE(Shown(QStringLiteral("CheckListenSpeakPanel")));
    QWidget* Combo = Find(QStringLiteral("MyComboBox"));
    ASSERT_NE(Combo, nullptr);
    // The chooser is looked up by name across the whole window, so its grandparent shows which
    // page holds it at the moment.
    EXPECT_EQ(Combo->parentWidget()->parentWidget(), Find(QStringLiteral("CheckListenSpeakPanel")));
    EXPECT_EQ(DesignRect(Combo).topLeft(), QPoint(120, 6));
    EXPECT_FALSE(Shown(QStringLiteral("StopTip")));
    // Opening the page asks for nothing; the first request waits until a class is picked.
    EXPECT_TRUE(Sent.isEmpty());

    ChooseClass(0);
    EXPECT_TRUE(Shown(QStringLiteral("StopTip")));
    // The whole object is compared, so an extra or missing field fails as well as a wrong value.
    // The page size of 9999 lets the members come in one reply.
    EXPECT_EQ(Last(1055), (QJsonObject{{"apiCode", 1055}, {"uid", TeacherUid}, {"listName", "CIncS"}, {"teacherId", TeacherUid},
                                       {"classesId", 2001}, {"pageNum", 1}, {"pageSize", 9999}}));
    EXPECT_TRUE(Covered());
    Receive(Members(2001, 4));
    // The history request goes out only after the members are in, and isOral is 1 for the spoken
    // kind.
    EXPECT_EQ(Last(2291), (QJsonObject{{"apiCode", 2291}, {"uid", TeacherUid}, {"classesId", 2001}, {"queryType", "list"},
                                       {"pageNum", 1}, {"pageSize", 100}, {"isOral", 1}}));
    EXPECT_TRUE(Covered());

    // 130 exams: a full page of 100 asks the next, a short one ends the history.
    QJsonArray First, Second;
    // Integer division puts three exams on each day: items 0 to 2 fall on 1 January, and item 129
    // falls 43 days later, alone on 13 February. That item is also the one exam still running.
    for (int i = 0; i < 130; ++i)
        (i < 100 ? First : Second)
            .append(Exam(i + 1, QDate(2024, 1, 1).addDays(i / 3).toString("yyyy-MM-dd") + " 08:00:00",
                         i == 129 ? "2099-01-01 00:00:00" : "2024-09-30 18:00:00"));
    Receive(History(First));
    // The first reply held 100 items, as many as were asked for, so page 2 is requested. The
    // second holds 30 and must not lead to a page 3.
    EXPECT_EQ(Last(2291).value("pageNum").toInt(), 2);
    Receive(History(Second));
    EXPECT_TRUE(Covered()) << "until the labels show";
    ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
    EXPECT_EQ(SentCodes(2291).size(), 2);

    // Every exam has its label; the newest day's spot first; numbered within their day.
    for (int i = 0; i < 130; ++i)
        ASSERT_TRUE(Shown(QStringLiteral("exampaperinfo") + QString::number(i))) << i;
    // Items 0 to 129 at three a day cover 44 days, which gives spot0 to spot43 with the newest day
    // first.
    EXPECT_EQ(Find(QStringLiteral("spot0"))->property("Text").toString(), "2024年2月13日");
    EXPECT_TRUE(Shown(QStringLiteral("spot43")));
    EXPECT_EQ(Find(QStringLiteral("spot44")), nullptr);
    // Card names follow the order in which the exams arrived, not their place on the timeline, so
    // the newest card carries the highest index.
    QWidget* Newest = Find(QStringLiteral("exampaperinfo129"));
    EXPECT_TRUE(CardText(Newest).startsWith("1. 考试130\n创建时间：2024/02/13 08:00")) << CardText(Newest).toStdString();
    // Numbers within a day count down from the first arrival: item 0 is the first of three on its
    // day and is numbered 3.
    EXPECT_TRUE(CardText(Find(QStringLiteral("exampaperinfo0"))).startsWith("3. 考试1"));
    EXPECT_EQ(CardKind(Newest), "正式考试");
    // The running exam has its stop button, the ended ones none.
    EXPECT_TRUE(StopShown(Newest));
    EXPECT_FALSE(StopShown(Find(QStringLiteral("exampaperinfo0"))));
    // Two labels of a day sit side by side; the third below.
    const QRect A = DesignRect(Find(QStringLiteral("exampaperinfo0")));
    const QRect B = DesignRect(Find(QStringLiteral("exampaperinfo1")));
    const QRect C = DesignRect(Find(QStringLiteral("exampaperinfo2")));
    // Cards fill rows of two: the second stands 385 to the right of the first at the same height,
    // and the third starts a new row 186 lower.
    EXPECT_EQ(A.y(), B.y());
    EXPECT_EQ(B.x(), A.x() + 385);
    EXPECT_EQ(C.y(), A.y() + 186);
    EXPECT_TRUE(Shown(QStringLiteral("TimeAxis")));
    EXPECT_TRUE(Find(QStringLiteral("MyComboBox"))->isEnabled());
    EXPECT_TRUE(Messages->Shown.isEmpty());
}

TEST_F(TeacherExamFrame, AnEmptyOrRefusedHistoryLeavesThePageUsable)
{
    Click(QStringLiteral("CheckListenTitle"));
    ChooseClass(1);
    Receive(Members(2002, 3));
    // The same request serves both check pages; isOral 2 marks the listening page, where the
    // spoken one sends 1.
    EXPECT_EQ(Last(2291).value("isOral").toInt(), 2) << "the listening kind";
    Receive(History({}));
    // The full list is compared, so an empty history must give exactly one message. The page stays
    // open and the cover goes, leaving the teacher free to pick another class.
    EXPECT_EQ(Messages->Shown, QStringList{"没有查到记录"});
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Shown(QStringLiteral("TimeScrollBox")));

    ChooseClass(0);
    Receive(Members(2001, 4));
    Receive(Json({{"apiCode", 2292}, {"errorCode", 500}, {"errorText", "稍后再试"}}));
    // A refusal is shown as the reply's code, the word Error and the server's text. The test reads
    // the last entry because the message of the empty history is still in the list.
    EXPECT_EQ(Messages->Shown.last(), "2292 Error;稍后再试");
    EXPECT_FALSE(Covered());
    EXPECT_TRUE(Find(QStringLiteral("MyComboBox"))->isEnabled());
}

TEST_F(TeacherExamFrame, TheStopButtonAsksThenStopsAndTheHistoryIsAskedAgain)
{
    // The running exam comes first and so becomes exampaperinfo0; the second ended long ago.
    Timeline({Exam(7061, "2024-09-01 07:50:00", "2099-01-01 00:00:00"), Exam(7062, "2024-08-01 07:50:00", "2024-08-02 00:00:00")});
    QWidget* Label = Find(QStringLiteral("exampaperinfo0"));
    ASSERT_TRUE(StopShown(Label));
    Sent.clear();
    ClickStop(Label);
    // Stopping sends the exam back with a new end time and a note added to its title, while the
    // description keeps its backslash sequences as they came.
    const QJsonObject R = Last(83);
    ASSERT_FALSE(R.isEmpty());
    EXPECT_EQ(R.value("examId").toInt(), 7061);
    EXPECT_EQ(R.value("isOral").toInt(), 1);
    EXPECT_EQ(R.value("title").toString(), "考试7061 考试已终止。");
    EXPECT_EQ(R.value("description").toString(), "要求\\r\\n第二行");
    // The end time is not known beforehand, so only its length is checked: 19 characters, as in
    // "2024-09-01 08:00:00".
    EXPECT_EQ(R.value("endTime").toString().size(), 19);
    EXPECT_TRUE(Covered());
    Receive(Json({{"apiCode", 84}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "考试已经终止。");
    // The reload after a stop starts again at page 1 but asks for 30 items, not the 100 of the
    // first load.
    EXPECT_EQ(Last(2291).value("pageSize").toInt(), 30);
    EXPECT_EQ(Last(2291).value("pageNum").toInt(), 1);
    EXPECT_EQ(Find(QStringLiteral("exampaperinfo0")), nullptr) << "the timeline is cleared";
    // A refusal is told and changes nothing else.
    Receive(History({Exam(7061, "2024-09-01 07:50:00", "2099-01-01 00:00:00")}));
    ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
    // The card is looked up anew because the earlier pointer belongs to the cleared timeline.
    ClickStop(Find(QStringLiteral("exampaperinfo0")));
    Receive(Json({{"apiCode", 84}, {"errorCode", 403}, {"errorText", "只能终止自己布置的考试"}}));
    EXPECT_EQ(Messages->Shown.last(), "84 Error;只能终止自己布置的考试");
    EXPECT_FALSE(Covered());
}

TEST_F(TeacherExamFrame, TheResultsTableShowsEachStudentTwentyAPage)
{
    // 45 members give two full pages of twenty and a last one of five.
    Timeline({Exam(7061, "2024-09-01 07:50:00", "2099-01-01 00:00:00")}, 45);
    Sent.clear();
    Click(Find(QStringLiteral("exampaperinfo0")));
    ASSERT_TRUE(Shown(QStringLiteral("ExamResultPanel")));
    // The page size is the number of members, 45, so all results come in one reply. The twenty a
    // page are cut from it locally: turning pages below needs no further reply.
    EXPECT_EQ(Last(2085), (QJsonObject{{"apiCode", 2085}, {"uid", TeacherUid}, {"queryType", "list"}, {"examId", 7061},
                                       {"classesId", 2001}, {"pageSize", 45}, {"isMax", 1}, {"pageNum", 1}, {"isOral", 1}}));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("ExamTitle"))->text(), "考试7061-----2024-09-01 08:00:00 ~ 2099-01-01 00:00:00");
    EXPECT_EQ(Find<QLabel>(QStringLiteral("Label9"))->text(), "口语水平级别");
    QJsonArray Rows;
    for (int i = 0; i < 45; ++i) {
        // Every third student is absent: indexes 2, 5, 8 and so on carry zero ids, zero scores and
        // empty texts. For those who sat, 4.5 by machine and 15.5 by hand make the true score of
        // 20.
        const bool Sat = i % 3 != 2;
        Rows.append(QJsonObject{{"userId", 30001 + i}, {"score", Sat ? 80 : 0}, {"trueScore", Sat ? 20 : 0},
                                {"machineScore", Sat ? 4.5 : 0}, {"humanScore", i == 0 ? -1 : (Sat ? 15.5 : 0)},
                                {"examPaperId", Sat ? 9011 : 0}, {"examAnswerId", Sat ? 8800000 + i : 0},
                                {"created", Sat ? "2024-09-02 10:00:00" : ""}, {"level", Sat ? "良好" : ""}});
    }
    Receive(Json({{"apiCode", 2086}, {"errorCode", 0}, {"items", Rows}}));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(Find<QLabel>(QStringLiteral("MemberListPage"))->text(), "1/3");
    EXPECT_FALSE(Find(QStringLiteral("ExamResultPanel"))->findChild<QWidget*>(QStringLiteral("ListPre"))->isVisible());
    EXPECT_TRUE(Find(QStringLiteral("ExamResultPanel"))->findChild<QWidget*>(QStringLiteral("ListNext"))->isVisible());
    QWidget* Row0 = Find(QStringLiteral("Result0"));
    ASSERT_NE(Row0, nullptr);
    EXPECT_EQ(Text(Row0, "UserName"), "学生1");
    EXPECT_EQ(Text(Row0, "UserCode"), "101");
    EXPECT_EQ(Text(Row0, "humanScore"), "未阅卷");
    EXPECT_EQ(Text(Row0, "Score"), "80分");
    // A student who sat the exam can be marked; the absent one in Result2 keeps the button, but
    // disabled.
    EXPECT_TRUE(Row0->findChild<QPushButton*>(QStringLiteral("ScoringButton"))->isEnabled());
    QWidget* Absent = Find(QStringLiteral("Result2"));
    EXPECT_EQ(Text(Absent, "Time"), "未参加考试");
    EXPECT_EQ(Text(Absent, "Level"), "无");
    EXPECT_FALSE(Absent->findChild<QPushButton*>(QStringLiteral("ScoringButton"))->isEnabled());
    // A page's rows are named Result0 to Result19, so a twenty-first must not exist.
    EXPECT_EQ(Find(QStringLiteral("Result20")), nullptr);

    Click(Find(QStringLiteral("ExamResultPanel"))->findChild<QWidget*>(QStringLiteral("ListNext")));
    Click(Find(QStringLiteral("ExamResultPanel"))->findChild<QWidget*>(QStringLiteral("ListNext")));
    // Gives the event loop a short turn before the widgets of the last page are read.
    Pump(20);
    EXPECT_EQ(Find<QLabel>(QStringLiteral("MemberListPage"))->text(), "3/3");
    EXPECT_TRUE(Find(QStringLiteral("ExamResultPanel"))->findChild<QWidget*>(QStringLiteral("ListPre"))->isVisible());
    EXPECT_FALSE(Find(QStringLiteral("ExamResultPanel"))->findChild<QWidget*>(QStringLiteral("ListNext"))->isVisible());
    // Row names start again at Result0 on each page while the number column runs on: two pages of
    // twenty put number 41 first, and 41 to 45 end at Result4.
    EXPECT_EQ(Text(Find(QStringLiteral("Result0")), "No"), "41");
    EXPECT_EQ(Find(QStringLiteral("Result5")), nullptr);
    // A row click selects it alone; back hides the table.
    Click(Find(QStringLiteral("Result1")));
    EXPECT_TRUE(Find(QStringLiteral("Result1"))->findChild<QWidget*>(QStringLiteral("Checking"))->isVisible());
    EXPECT_FALSE(Find(QStringLiteral("Result0"))->findChild<QWidget*>(QStringLiteral("Checking"))->isVisible());
    Click(QStringLiteral("Back"));
    EXPECT_FALSE(Shown(QStringLiteral("ExamResultPanel")));

    // Nobody sat it; a result list this module never asks for is shown alike.
    Click(Find(QStringLiteral("exampaperinfo0")));
    Receive(Json({{"apiCode", 2086}, {"errorCode", 0}, {"items", QJsonArray{}}}));
    EXPECT_EQ(Messages->Shown.last(), "没有人参加考试");
    // With no rows, both the current page and the page count read 0, not 1/1.
    EXPECT_EQ(Find<QLabel>(QStringLiteral("MemberListPage"))->text(), "0/0");
    // The 2154 list fills the same table and finds the name through userId too, although the empty
    // result before it had cleared the rows.
    Receive(Json({{"apiCode", 2154}, {"errorCode", 0}, {"items", QJsonArray{Rows.first()}}}));
    EXPECT_EQ(Text(Find(QStringLiteral("Result0")), "UserName"), "学生1");
    Receive(Json({{"apiCode", 2154}, {"errorCode", 1}, {"errorText", "x"}}));
    EXPECT_EQ(Messages->Shown.last(), "2154 Error;x");
}

TEST_F(TeacherExamFrame, TheListeningTableHasNoMarkingOrPartColumns)
{
    Click(QStringLiteral("CheckListenTitle"));
    ChooseClass(0);
    Receive(Members(2001, 2));
    Receive(History({Exam(7005, "2024-09-01 07:50:00", "2099-01-01 00:00:00")}));
    ASSERT_TRUE(WaitUntil([this] { return !Covered(); }, 5000));
    Click(Find(QStringLiteral("exampaperinfo0")));
    // The two kinds have separate heading rows, and only the one that fits the exam may show.
    EXPECT_TRUE(Shown(QStringLiteral("ListenTitleLayout")));
    EXPECT_FALSE(Shown(QStringLiteral("CommonTitleLayout")));
    Receive(Json({{"apiCode", 2086}, {"errorCode", 0},
                  {"items", QJsonArray{QJsonObject{{"userId", 30001}, {"score", 50}, {"trueScore", 3.5}, {"examPaperId", 9007},
                                                   {"created", "2024-09-02 10:00:00"}}}}}));
    QWidget* Row = Find(QStringLiteral("Result0"));
    // The marking button and the part scores still exist in a listening row but are hidden, so
    // visibility is what gets checked.
    EXPECT_FALSE(Row->findChild<QPushButton*>(QStringLiteral("ScoringButton"))->isVisible());
    EXPECT_FALSE(Row->findChild<QLabel*>(QStringLiteral("machineScore"))->isVisible());
    EXPECT_FALSE(Row->findChild<QLabel*>(QStringLiteral("humanScore"))->isVisible());
    // The Time column must sit at x 450 in a listening row, where the two part score columns do
    // not show.
    EXPECT_EQ(DesignRect(Row->findChild<QLabel*>(QStringLiteral("Time"))).x(), 450);
}

TEST_F(TeacherExamFrame, OlderHistoryFormsJoinTheListAndAskTheMembers)
{
    Click(QStringLiteral("CheckListenTitle"));
    ChooseClass(0);
    Receive(Members(2001, 2));
    // Forgets the first member request, so the 1055 found below can only come from the 2152 reply.
    Sent.clear();
    QJsonObject Old = Exam(7005, "2024-09-01 07:50:00", "2099-01-01 00:00:00");
    Old.insert("hearPaperId", 9007);
    // The reply has another code than the 2292 which the history request leads to. It is accepted
    // all the same and makes the module ask for the members of the chosen class again.
    Receive(Json({{"apiCode", 2152}, {"errorCode", 0}, {"items", QJsonArray{Old}}}));
    EXPECT_EQ(Last(1055).value("classesId").toInt(), 2001);
    EXPECT_EQ(Last(1055).value("pageSize").toInt(), 9999);
    // A refused 2084 list is told like the others and takes the cover off, so the page does not
    // stay blocked.
    Receive(Json({{"apiCode", 2084}, {"errorCode", 1}, {"errorText", "x"}}));
    EXPECT_EQ(Messages->Shown.last(), "2084 Error;x");
    EXPECT_FALSE(Covered());
}

// ---- marking ----

class TeacherMarkingFrame : public TeacherExamFrame
{
protected:
    // Ends with the results table open on one unmarked sheet. Each test then opens that sheet
    // through Open, or walks the first steps itself when the chain is meant to break.
    void SetUp() override
    {
        TeacherExamFrame::SetUp();
        // A fatal failure in the base SetUp returns only from there, so it has to be asked for
        // before going on with a module that may not exist.
        if (HasFatalFailure())
            return;
        // The packages, already in the cache under their keys' names, as a former
        // opening left them: no download follows.
        Password = TProgramSettings::Load().PackagePassword();
        ASSERT_FALSE(Password.isEmpty());
        QDir().mkpath(Folder.Path("tmp"));
        ASSERT_TRUE(SevenZip::WriteArchive(Folder.Path("tmp/paper.7z"), Password, 5, false,
                                           {{"q1.mp3", {}, "question one"}}));
        // Despite its ending, sheet.dat is a 7z archive. The contents are short texts instead of
        // real sound, so a test can tell from the bytes which recording was unpacked. The read.mp3
        // that the sheet names for its first part is not inside, and opening the sheet must still
        // give no message.
        ASSERT_TRUE(SevenZip::WriteArchive(Folder.Path("tmp/sheet.dat"), Password, 5, false,
                                           {{"a1.mp3", {}, "answer one"}, {"a2.mp3", {}, "answer two"}, {"talk.mp3", {}, "talk"}}));
        Timeline({Exam(7061, "2024-09-01 07:50:00", "2099-01-01 00:00:00")}, 2);
        Click(Find(QStringLiteral("exampaperinfo0")));
        // The score of 18 is the machine's 4.5 out of the paper's 25 points. The sheet id comes as
        // text and exceeds 32 bits, yet the module must send it on as a number.
        Receive(Json({{"apiCode", 2086}, {"errorCode", 0},
                      {"items", QJsonArray{QJsonObject{{"userId", 30001}, {"score", 18}, {"trueScore", 4.5}, {"machineScore", 4.5},
                                                       {"humanScore", -1}, {"examPaperId", 9011}, {"examAnswerId", "6000000001"},
                                                       {"created", "2024-09-02 10:00:00"}}}}}));
        Sent.clear();
    }
    QString PaperReply() const
    {
        // One part of each kind the marking treats differently: type 1 is closed and takes no mark
        // by hand, type 3 is marked question by question, type 4 as a whole. The full marks are 5,
        // 10 and 10, together 25. The second question has neither audio nor sample answer.
        const QJsonArray Parts{
            QJsonObject{{"partType", 1}, {"guid", "mk-read"}, {"title", "一、朗读句子"}, {"text", "Peter has a hat."}, {"origiscore", 5}},
            QJsonObject{{"partType", 3}, {"guid", "mk-answer"}, {"title", "二、回答问题"}, {"origiscore", 10}, {"eachorigiscore", 5},
                        {"questions", QJsonArray{QJsonObject{{"oid", 1}, {"orderId", "1"}, {"content", "What?"}, {"voice", "q1.mp3"},
                                                             {"answers", QJsonArray{QJsonObject{{"orderId", "A"}, {"content", "Billy loves America."}, {"isRight", "True"}}}}},
                                                 QJsonObject{{"oid", 2}, {"orderId", "2"}, {"content", "Where?"}}}}},
            QJsonObject{{"partType", 4}, {"guid", "mk-talk"}, {"title", "三、话题简述"}, {"origiscore", 10}, {"standard", "My friend."}}};
        return Json({{"apiCode", 2080}, {"errorCode", 0},
                     {"items", QJsonArray{QJsonObject{{"title", "测试卷"}, {"paperFile", "examPaper/paper.7z"}, {"isOral", 1},
                                                      {"md5Code", Md5Hex(Folder.Path("tmp/paper.7z")).toLower()}, {"content", Parts}}}}});
    }
    QString SheetReply() const
    {
        // The parts carry the same guid values as the paper's, and the questions the same oid. The
        // "keep" field means nothing to the marking and is there to prove that unknown fields
        // survive being sent back.
        const QJsonArray Content{
            QJsonObject{{"partType", 1}, {"guid", "mk-read"}, {"trueScore", 4.5}, {"voice", "read.mp3"}},
            QJsonObject{{"partType", 3}, {"guid", "mk-answer"}, {"trueScore", 0}, {"keep", "me"},
                        {"Question", QJsonArray{QJsonObject{{"oid", 1}, {"trueScore", 0}, {"voice", "a1.mp3"}},
                                                QJsonObject{{"oid", 2}, {"trueScore", 0}, {"voice", "a2.mp3"}}}}},
            QJsonObject{{"partType", 4}, {"guid", "mk-talk"}, {"trueScore", 0}, {"voice", "talk.mp3"}}};
        return Json({{"apiCode", 2086}, {"errorCode", 0},
                     {"items", QJsonArray{QJsonObject{{"userId", 30001}, {"examId", 7061}, {"examAnswerId", "6000000001"},
                                                      {"examPaperId", 9011}, {"examType", "O"}, {"machineScore", 4.5},
                                                      {"paperFile", "examAnswer/30001/sheet.dat"},
                                                      {"md5Code", Md5Hex(Folder.Path("tmp/sheet.dat"))},
                                                      {"content", JsonArrayText(Content)}}}}});
    }
    // Answers a request for a download address, which moves the loading chain on. Nothing serves
    // that address, so the chain completes only while the cached file matches its checksum.
    void Url(const QString& Key) { Receive(Json({{"apiCode", 14}, {"errorCode", 0}, {"url", "http://127.0.0.1:9/" + Key}})); }
    // Opens the first row's sheet and walks the loading chain.
    void Open()
    {
        // The chain has a fixed order: the paper, the address of its package, the sheet, the
        // address of its package. Each reply triggers the next request, so each is asserted before
        // it is answered. A failed assertion leaves only this helper, which is why callers check
        // HasFatalFailure afterwards.
        Click(Find(QStringLiteral("Result0"))->findChild<QPushButton*>(QStringLiteral("ScoringButton")));
        ASSERT_TRUE(Shown(QStringLiteral("ScoringPanel")));
        ASSERT_EQ(Last(2079), (QJsonObject{{"apiCode", 2079}, {"uid", TeacherUid}, {"queryType", "single"}, {"examPaperId", 9011}}));
        EXPECT_TRUE(Covered());
        Receive(PaperReply());
        EXPECT_FALSE(Covered());
        ASSERT_EQ(Last(13).value("key").toString(), "examPaper/paper.7z");
        Url("examPaper/paper.7z");
        // The request code is that of the results table; queryType single and the sheet's id set
        // it apart. The id needs 64 bits.
        ASSERT_EQ(Last(2085), (QJsonObject{{"apiCode", 2085}, {"uid", TeacherUid}, {"queryType", "single"}, {"examAnswerId", qint64(6000000001)}}));
        Receive(SheetReply());
        ASSERT_EQ(Last(13).value("key").toString(), "examAnswer/30001/sheet.dat");
        Url("examAnswer/30001/sheet.dat");
    }
    QTreeWidgetItem* Item(const QString& Text) const
    {
        // Matches the start of an item's text at any depth of the tree. A full label thus proves
        // the displayed score, but a short one also fits longer numbers: 得分：5 would match 得分：5.5.
        const QList<QTreeWidgetItem*> Found = Find<QTreeWidget>(QStringLiteral("PaperTreeView"))->findItems(Text, Qt::MatchStartsWith | Qt::MatchRecursive);
        return Found.isEmpty() ? nullptr : Found.first();
    }
    void Pick(const QString& Text)
    {
        QTreeWidget* Tree = Find<QTreeWidget>(QStringLiteral("PaperTreeView"));
        QTreeWidgetItem* I = Item(Text);
        ASSERT_NE(I, nullptr) << Text.toStdString();
        // The item's rectangle is relative to the viewport, so a row out of view must be scrolled
        // in first or the click would miss it.
        Tree->scrollToItem(I);
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(I).center());
    }
    QString Memo(const char* Name) const { return Find<QPlainTextEdit>(QLatin1String(Name))->toPlainText(); }
    void Type(const QString& Keys)
    {
        QLineEdit* Box = Find<QLineEdit>(QStringLiteral("Scoring"));
        Box->setFocus();
        Box->selectAll();
        // The old text is removed with a real key and the new one typed key by key, so the box's
        // own handling of input runs. Setting the text directly would bypass it, and with it the
        // change of "2." into "2.5".
        QTest::keyClick(Box, Qt::Key_Backspace);
        QTest::keyClicks(Box, Keys);
    }

    QString Password;
};

TEST_F(TeacherMarkingFrame, ASheetIsMarkedFromItsCachedPackagesAndSent)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // No message means that both packages were taken from the cache; a download from the dead
    // address would have been reported as an error.
    EXPECT_TRUE(Messages->Shown.isEmpty()) << Messages->Shown.join("|").toStdString();
    // The tree: the paper, its parts and questions with the sheet's scores.
    ASSERT_NE(Item("测试卷"), nullptr);
    ASSERT_NE(Item("二、回答问题 得分：0"), nullptr);
    ASSERT_NE(Item("1 得分：0"), nullptr);
    ASSERT_NE(Item("三、话题简述 得分：0"), nullptr);

    // A type-3 question: its audio and the student's, its reference, the mark box.
    Pick("1 得分");
    EXPECT_EQ(Memo("Content"), "What?");
    EXPECT_EQ(Memo("Answer1"), "Billy loves America.") << "a sample answer, no option letter";
    // The most a question can get is the part's eachorigiscore, 5, not the 10 of the whole part.
    EXPECT_EQ(Find<QLabel>(QStringLiteral("OriginScore"))->text(), "5分");
    EXPECT_TRUE(Shown(QStringLiteral("QPlay")));
    EXPECT_TRUE(Shown(QStringLiteral("APlay")));
    // The chosen answer's recording lies in tmp/avoice.mp3, and its text shows that it is a1.mp3,
    // the first question's.
    QFile Answer(Folder.Path("tmp/avoice.mp3"));
    ASSERT_TRUE(Answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(Answer.readAll(), "answer one");
    EXPECT_TRUE(Shown(QStringLiteral("Scoring")));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Scoring"))->text(), "0");
    EXPECT_TRUE(Find<QPushButton>(QStringLiteral("ConfirmScore"))->isEnabled());

    // Its recording plays until the end of the playback rests the toggle.
    Click(QStringLiteral("APlay"));
    EXPECT_TRUE(Sound->Calls.last().startsWith("PlaySound") && Sound->Calls.last().endsWith("tmp/avoice.mp3"));
    EXPECT_FALSE(Shown(QStringLiteral("QPlay"))) << "one recording at a time";
    ASSERT_TRUE(Sound->StopProc);
    // Calls the callback by hand, as the sound engine would at the end of a recording. The buttons
    // change only afterwards, through the event loop, so both checks wait.
    Sound->StopProc(nullptr);
    ASSERT_TRUE(WaitUntil([this] { return !Find<QPushButton>(QStringLiteral("APlay"))->isChecked(); }, 2000));
    ASSERT_TRUE(WaitUntil([this] { return Shown(QStringLiteral("QPlay")); }, 2000));
    EXPECT_TRUE(Sound->Calls.last().startsWith("StopSound") && Sound->Calls.last().endsWith("tmp/avoice.mp3"));

    // What is being typed is no mark yet; "确定" takes it: "2." is 2.5. The sheet is not
    // offered for sending while other answers wait for their marks.
    Type("2.");
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Scoring"))->text(), "2.5");
    // The tree still shows the old score: the box has been completed to 2.5, but nothing is
    // recorded until it is confirmed.
    EXPECT_NE(Item("1 得分：0"), nullptr);
    Click(QStringLiteral("ConfirmScore"));
    EXPECT_NE(Item("1 得分 √ 2.5分"), nullptr);
    // The part's total follows its questions.
    EXPECT_NE(Item("二、回答问题 得分：2.5"), nullptr);
    EXPECT_TRUE(Messages->Asked.isEmpty()) << "asked while answers wait";
    // Moving on takes what was typed: the second question 3.
    Pick("2 得分");
    Type("3");
    // Selecting another item confirms the box just left, so the 3 is recorded without a click on
    // 确定 and the part's total becomes 2.5 + 3 = 5.5.
    Pick("三、话题简述");
    EXPECT_NE(Item("2 得分 √ 3分"), nullptr);
    EXPECT_NE(Item("二、回答问题 得分：5.5"), nullptr);
    // The type-4 part: 12 of its 10 points is refused, and nothing is taken for it.
    EXPECT_TRUE(Memo("Answer1").contains("My friend."));
    Type("12");
    Click(QStringLiteral("ConfirmScore"));
    EXPECT_EQ(Messages->Shown.last(), "本题最多打 10 分");
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("Scoring"))->text(), "12") << "what was typed, to mend";
    // The tree still reads 0 for this part, so it counts as unmarked and the sheet is not yet
    // offered for sending.
    EXPECT_NE(Item("三、话题简述 得分：0"), nullptr) << "unmarked";
    EXPECT_TRUE(Messages->Asked.isEmpty());
    // A closed part takes no mark; leaving the refused box takes nothing either.
    Pick("一、朗读句子");
    EXPECT_FALSE(Shown(QStringLiteral("Scoring")));
    EXPECT_TRUE(Memo("Content").endsWith("本题是封闭题型，无需教师评分。"));
    // Leaving the item normally takes what was typed, but the 12 is over the limit of 10 and is
    // dropped here as well.
    EXPECT_NE(Item("三、话题简述 得分：0"), nullptr);

    Sent.clear();
    Click(QStringLiteral("ConfirmScore")); // the closed part's "确定" is disabled
    EXPECT_TRUE(Sent.isEmpty());
    // The last mark completes the sheet: now it is offered, once.
    Pick("三、话题简述");
    Type("10");
    Click(QStringLiteral("ConfirmScore"));
    // The list holds this one question, so none was asked at the earlier marks, when other answers
    // were still open.
    EXPECT_EQ(Messages->Asked, QStringList{"是否提交考卷评分？"});
    const QJsonObject R = Last(85);
    ASSERT_FALSE(R.isEmpty());
    // The hand marks are 2.5 + 3 + 10 = 15.5. With the machine's 4.5 the true score is 20, and 20
    // of 25 points gives the score of 80.
    EXPECT_EQ(R.value("humanScore").toDouble(), 15.5);
    EXPECT_EQ(R.value("trueScore").toDouble(), 20);
    EXPECT_EQ(R.value("origiScore").toDouble(), 25);
    EXPECT_EQ(R.value("score").toDouble(), 80);
    EXPECT_EQ(R.value("examAnswerId").toInteger(), 6000000001);
    // The content is sent as JSON text within the request, so it needs a second parse. The parts
    // keep the sheet's order, which puts the type-3 part at index 1.
    const QJsonArray Content = QJsonDocument::fromJson(R.value("content").toString().toUtf8()).array();
    const QJsonObject Part3 = Content.at(1).toObject();
    EXPECT_EQ(Part3.value("trueScore").toDouble(), 5.5);
    EXPECT_EQ(Part3.value("keep").toString(), "me");
    EXPECT_EQ(Content.at(2).toObject().value("trueScore").toDouble(), 10);
    EXPECT_FALSE(Find<QPushButton>(QStringLiteral("ConfirmScore"))->isEnabled());
    EXPECT_FALSE(Module->GetCanClose()) << "the panel is open";

    // Refused: the panel stays for another try. Taken: it closes and the table is asked again.
    Receive(Json({{"apiCode", 86}, {"errorCode", 8505}, {"errorText", "成绩数据不正确"}}));
    EXPECT_EQ(Messages->Shown.last(), "86 Error;成绩数据不正确");
    EXPECT_TRUE(Shown(QStringLiteral("ScoringPanel")));
    Sent.clear();
    Receive(Json({{"apiCode", 86}, {"errorCode", 0}, {"examAnswerId", "6000000001"}}));
    EXPECT_EQ(Messages->Shown.last(), "评分提交成功");
    EXPECT_FALSE(Shown(QStringLiteral("ScoringPanel")));
    // The table asks for its list again after a mark is taken, so the new score can show in the
    // row.
    EXPECT_EQ(Last(2085).value("queryType").toString(), "list");
    // Closing the panel also removes the end-of-playback callback, so the sound engine cannot call
    // into a panel that is gone.
    EXPECT_TRUE(Sound->Calls.contains("SetSndStopProc none"));
    ASSERT_TRUE(WaitUntil([this] { return Module->GetCanClose(); }, 2000));
}

TEST_F(TeacherMarkingFrame, AStalePackageIsNotMarkedAgainstAndTheTreeStaysInert)
{
    // Open is not used here because its later steps expect the sheet request, which must not come
    // in this test.
    Click(Find(QStringLiteral("Result0"))->findChild<QPushButton*>(QStringLiteral("ScoringButton")));
    // The cached paper is not the one the reply names: it is deleted and asked for; the
    // download fails (nothing answers on that address), and the teacher is told.
    QString Reply = PaperReply();
    // The reply holds the checksum in lower case, so the text searched for must be lowered too. It
    // is computed from the cached file and so has to be read before the module deletes that file.
    Reply.replace(Md5Hex(Folder.Path("tmp/paper.7z")).toLower(), QStringLiteral("00000000000000000000000000000000"));
    Receive(Reply);
    Url("examPaper/paper.7z");
    // The wait is long because a real connection attempt has to fail first.
    ASSERT_TRUE(WaitUntil([this] { return Messages->Shown.contains("下载试题资源出错"); }, 20000))
        << Messages->Shown.join("|").toStdString();
    EXPECT_FALSE(QFile::exists(Folder.Path("tmp/paper.7z")));
    // The chain stops at the paper: the sheet is not requested when the paper's package could not
    // be fetched.
    EXPECT_TRUE(SentCodes(2085).isEmpty() || Last(2085).value("queryType").toString() != "single");
    // The tree was already built from the paper reply and can be clicked, but it shows no content
    // as long as the package is missing.
    Pick("二、回答问题");
    EXPECT_EQ(Memo("Content"), "") << "no download, no item shown";
}

TEST_F(TeacherMarkingFrame, MarksNotSentAreOfferedOnTheWayBack)
{
    // Back without a mark closes at once.
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Click(Find(QStringLiteral("ScoringPanel"))->findChild<QPushButton*>(QStringLiteral("Back")));
    Pump(10);
    EXPECT_TRUE(Messages->Asked.isEmpty());
    EXPECT_FALSE(Shown(QStringLiteral("ScoringPanel")));

    // With a mark given (typed, and taken on the way back), the sheet is offered; no keeps
    // nothing and closes, yes sends it and the reply closes the panel.
    for (const int Button : {mrCancel, mrYes}) {
        SCOPED_TRACE(Button);
        Messages->Asked.clear();
        Messages->Answer = Button;
        Open();
        ASSERT_FALSE(HasFatalFailure());
        Pick("1 得分");
        // Typed but not confirmed. On the way back one mark is enough for the question, although
        // two other answers are still open; 确定 would not ask until all were marked.
        Type("4");
        Sent.clear();
        Click(Find(QStringLiteral("ScoringPanel"))->findChild<QPushButton*>(QStringLiteral("Back")));
        Pump(10);
        EXPECT_EQ(Messages->Asked, QStringList{"是否提交考卷评分？"});
        if (Button == mrCancel) {
            EXPECT_TRUE(SentCodes(85).isEmpty());
            EXPECT_FALSE(Shown(QStringLiteral("ScoringPanel")));
            continue;
        }
        ASSERT_FALSE(SentCodes(85).isEmpty());
        // Only the hand mark counts here: the 4 just typed, without the machine's 4.5.
        EXPECT_EQ(Last(85).value("humanScore").toDouble(), 4);
        EXPECT_TRUE(Shown(QStringLiteral("ScoringPanel"))) << "until the reply";
        Receive(Json({{"apiCode", 86}, {"errorCode", 0}, {"examAnswerId", "6000000001"}}));
        EXPECT_FALSE(Shown(QStringLiteral("ScoringPanel")));
    }
}

TEST_F(TeacherMarkingFrame, LeavingWithASheetOpenGoesThroughTheHandshake)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Module->GetCanClose());
    // Empties the list so that the message found below is the answer to this request to leave.
    Jobs.clear();
    Receive(QStringLiteral(R"({"apiCode":10009,"DstMod":4})"));
    // The module hands the same message back to the host when it is ready to go. The texts are
    // compared letter by letter, so spacing and field order must match.
    ASSERT_TRUE(WaitUntil([this] { return Jobs.contains(R"({"apiCode":10009,"DstMod":4})"); }, 2000));
    // Both panels must be destroyed by then, not just hidden, hence the comparison with nullptr.
    EXPECT_EQ(Find(QStringLiteral("ScoringPanel")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("ExamResultPanel")), nullptr);
    EXPECT_TRUE(Sound->Calls.contains("SetSndStopProc none"));
}

TEST_F(TeacherMarkingFrame, AMenuEntryClosesTheSheetAndTheTable)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // A click in the menu while a sheet without new marks is open; both panels must give way to
    // the announcement page.
    Click(QStringLiteral("NoticeContent"));
    Pump(10);
    EXPECT_FALSE(Shown(QStringLiteral("ScoringPanel")));
    EXPECT_FALSE(Shown(QStringLiteral("ExamResultPanel")));
    EXPECT_TRUE(Shown(QStringLiteral("AnnouncePanel")));
    // The announcement page asks its history; the cover goes with it.
    EXPECT_TRUE(Covered());
    Receive(QStringLiteral(R"({"apiCode":2064,"errorCode":0,"total":0,"items":[]})"));
    EXPECT_FALSE(Covered());
}
