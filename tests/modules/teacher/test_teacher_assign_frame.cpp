// The exam assignment pages and the paper preview in the real ModDocent.so as the host
// drives it, every service a fake (channels, message service, hint, sound engine; the
// skin from the source folder), offscreen: the paper list in pages and its errors, ticks,
// order numbers and the order panel, official exams, the quick search, the time window,
// the replies of both assignments, the preview (asked once, built, its audio one at a
// time from a real package, the end of a playback from another thread), the listening
// preview's first picture, the replies this module never asks for, and leaving.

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
#include "TestClock.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The uid the module is opened with. List requests are expected to carry it twice, as uid and as
// teacherId.
constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// The class list reply. Rows are named by position, so Class0 is class 2001, the one ReadyPage
// ticks and the 1761 request must name, and Class2 is "英语角", which is listed although its
// classType differs.
QString Classes()
{
    auto Class = [](qint64 Id, const char* Name, int Type) {
        return QJsonObject{{"classesId", Id}, {"className", QString::fromUtf8(Name)}, {"classType", Type}};
    };
    return Json({{"apiCode", 2020}, {"errorCode", 0},
                 {"items", QJsonArray{Class(2001, "八年级(2)班", 1), Class(2002, "八年级(3)班", 1), Class(2003, "英语角", 2)}}});
}

// One page of the paper list: Count papers from First on.
QString PaperPage(int First, int Count, int IsOral = 1, const QString& Prefix = QStringLiteral("Paper "))
{
    // Title and id both come from the running index, so PaperPage(60, 5) gives "Paper 60" to
    // "Paper 64" with ids 46160 to 46164. A Count of 0 gives a successful reply with no items.
    QJsonArray Items;
    for (int i = First; i < First + Count; ++i)
        Items.append(QJsonObject{{"title", Prefix + QString::number(i)}, {"examPaperId", 46100 + i}, {"isOral", IsOral}});
    return Json({{"apiCode", 2290}, {"errorCode", 0}, {"items", Items}});
}

// A short list with chosen titles and kinds. Ids follow the position from 46201, so papers A, B, C
// are 46201, 46202, 46203. Each call starts at 46201 again, so two replies on one page repeat ids.
QString Papers(const QList<std::pair<QString, int>>& Rows)
{
    QJsonArray Items;
    for (int i = 0; i < Rows.size(); ++i)
        Items.append(QJsonObject{{"title", Rows[i].first}, {"examPaperId", 46201 + i}, {"isOral", Rows[i].second}});
    return Json({{"apiCode", 2290}, {"errorCode", 0}, {"items", Items}});
}

// The digest as upper-case hex over the bytes on disk, so the file has to be completely written
// before this is called.
QString Md5Hex(const QString& File)
{
    QFile F(File);
    F.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(F.readAll(), QCryptographicHash::Md5).toHex().toUpper());
}

// The fixture opens a fresh module in its own folder for each test and shares the loaded library
// across the suite. Tests feed replies through Receive, act through Click and Tick, and read the
// result from the widgets, Sent, Jobs and the fakes.
class TeacherAssignFrame : public ::testing::Test
{
protected:
    // A fatal assertion inside a helper leaves just that helper. The wrapper passes the failure
    // on, so that setup stops here too.
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
    }

    // The order matters: the folder is in place before the module opens, and the fakes are wired
    // before the first reply, because handling that reply already makes the module send requests.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::UseFolder(Folder));
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::WireAsHost(*Module, {Host, Jobs, Sent, Sound, Hint, Messages, Login, User});
        Receive(Classes());
        // The homework page the first class list opens asks its list: one homework.
        Receive(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 1},
                      {"items", QJsonArray{QJsonObject{{"assignmentId", 701}, {"created", "2024-09-01 08:00:00"}}}}}));
        // Dropping the requests of the start lets a test count from zero: SentCodes and Last then
        // see just what the test itself caused.
        Sent.clear();
    }

    // Sent, Jobs and the fakes are declared after Module, so as members they would be destroyed
    // before it. Closing the module here happens while they are all still alive.
    void TearDown() override
    {
        TeacherFrameKit::CloseAndLeaveFolder(Module);
    }

    // Pages repeat control names (every list has its "ListNext"): the one on show first.
    template <class T = QWidget> T* Find(const QString& Name) const
    {
        // The search goes through all levels below Host. A widget counts as visible here when its
        // parents are visible too, so a control on a page in the background loses to its namesake
        // on the page in front.
        const QList<T*> All = Host.findChildren<T*>(Name);
        for (T* W : All)
            if (W->isVisible())
                return W;
        // With no visible match a hidden one is returned, so nullptr means that no such widget
        // exists. Tests rely on this to tell deleted rows from hidden ones.
        return All.isEmpty() ? nullptr : All.first();
    }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }

    // The spoken exam page with one paper, and its time window's four edits.
    struct TWindowEdits
    {
        QDateEdit* StartDate;
        QTimeEdit* StartTime;
        QDateEdit* EndDate;
        QTimeEdit* EndTime;
    };
    // A test that depends on the time must set its clock before calling this, since the window's
    // defaults are taken when the page opens. The list reply lifts the cover. The callers unpack
    // the result by position, so the member order of TWindowEdits matters.
    TWindowEdits OpenSpokenExamWindow()
    {
        Click(QStringLiteral("ExamSpeakTitle"));
        Receive(PaperPage(0, 1));
        return {Find<QDateEdit>(QStringLiteral("StartDate")), Find<QTimeEdit>(QStringLiteral("StartTime")),
                Find<QDateEdit>(QStringLiteral("EndDate")), Find<QTimeEdit>(QStringLiteral("EndTime"))};
    }
    // The cover lies over the page while a list or a preview is awaited. The control must exist,
    // as the result of Find is used unchecked.
    bool Covered() const { return Find(QStringLiteral("DisableRect"))->isVisible(); }
    // False for a hidden widget and for a missing one alike. To prove that something was deleted,
    // compare Find with nullptr instead.
    bool Shown(const QString& Name) const
    {
        const QWidget* W = Find(Name);
        return W && W->isVisible();
    }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    // The newest request with this code, or an empty object when none was sent, so that a
    // comparison of whole objects fails instead of crashing.
    QJsonObject Last(int Code) const { return SentCodes(Code).isEmpty() ? QJsonObject() : SentCodes(Code).last(); }
    // A row far down a list may lie outside its scroll box, so the box is scrolled to it before
    // the click. The isAncestorOf check is needed because ensureWidgetVisible works on a
    // descendant of the area's content.
    void Click(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        for (const char* Box : {"FunctionsVertScrollBox", "ExamPaperVerScrollBox", "ClassListVerScrollBox", "VertScrollBox1"})
            if (auto* Area = Find<QScrollArea>(QLatin1String(Box)); Area && Area->isAncestorOf(W))
                Area->ensureWidgetVisible(W);
        QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
    }
    void Click(const QString& Name) { Click(Find(Name)); }
    static QCheckBox* Box(QWidget* Row) { return Row ? Row->findChild<QCheckBox*>(QStringLiteral("Info")) : nullptr; }
    // Toggles the row, so a second Tick unticks it. The click goes half the box's height in from
    // the left, for a box 20 high at (10, 10), which meets the tick square whatever the length of
    // the title.
    void Tick(const QString& Row)
    {
        QCheckBox* B = Box(Find(Row));
        ASSERT_NE(B, nullptr) << Row.toStdString();
        QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(B->height() / 2, B->height() / 2));
    }
    // The row's order number, or an empty string when the row or its badge is missing or the badge
    // is hidden. isHidden asks for the badge's own state, not its parents', so the number can be
    // read even while a search hides the whole row.
    QString Badge(const QString& Row) const
    {
        QWidget* R = Find(Row);
        QWidget* Rect = R ? R->findChild<QWidget*>(QStringLiteral("IndexRect")) : nullptr;
        return Rect && !Rect->isHidden() ? R->findChild<QLabel*>(QStringLiteral("IndexLabel"))->text() : QString();
    }
    void Title(const QString& Text)
    {
        auto* Memo = Find<QPlainTextEdit>(QStringLiteral("ExamTitle"));
        Memo->setPlainText(Text);
    }
    // The button needs a ticked class, a ticked paper and a title that is not blank. After
    // ReadyPage just the paper is missing.
    bool AssignEnabled() const { return Find(QStringLiteral("ConfirmExam"))->isEnabled(); }
    // The spoken page with papers A, B, C, class 0 ticked and a title.
    void ReadyPage(const char* Entry = "ExamSpeakTitle", int IsOral = 1)
    {
        Click(QLatin1String(Entry));
        Receive(Papers({{"A", IsOral}, {"B", IsOral}, {"C", IsOral}}));
        ASSERT_FALSE(Covered());
        Tick(QStringLiteral("Class0"));
        Title(QStringLiteral("Unit 3"));
    }
    // The row first gets the Enter event that a real pointer would cause on its way to the button,
    // since a test click on the button does not bring the row one. sendEvent delivers at once and
    // takes no ownership, so the event can live on the stack.
    void Preview(const QString& Row)
    {
        QWidget* R = Find(Row);
        ASSERT_NE(R, nullptr);
        QEvent Enter(QEvent::Enter);
        QApplication::sendEvent(R, &Enter);
        Click(R->findChild<QPushButton*>(QStringLiteral("ReviewButton")));
    }
    QString Text(const QString& Name) const
    {
        const QLabel* L = Find<QLabel>(Name);
        return L ? L->text() : QStringLiteral("<none>");
    }
    // The look tells the state of an audio button: "buttonPlay" at rest, "buttonStop" while its
    // audio plays.
    QString Style(QWidget* Button) const { return Button ? Button->property("StyleLookup").toString() : QString(); }
    // Looking at direct children alone keeps a button of the same name deeper inside the part,
    // such as one of a question, from being taken for the part's own.
    QWidget* PartButton(const QString& Part, const char* Button) const
    {
        QWidget* P = Find(Part);
        return P ? P->findChild<QWidget*>(QLatin1String(Button), Qt::FindDirectChildrenOnly) : nullptr;
    }

    static QLibrary* Library;
    // Declared first and so destroyed last, after the module and the widgets that may still use
    // files in it.
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    // Declared before Module, so that the parent widget outlives the module that builds its pages
    // in it.
    QWidget Host;
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeHint> Hint = std::make_shared<TFakeHint>();
    std::shared_ptr<TFakeSound> Sound = std::make_shared<TFakeSound>();
    // Sent holds the requests the module put on its channel, in order. Jobs is where the text of a
    // leave message turns up.
    QStringList Sent, Jobs;
};
QLibrary* TeacherAssignFrame::Library = nullptr;

} // namespace

// The next page is asked for when a full page of 30 arrives, and a shorter page ends the list. The
// cover must stay until that last page, because the rows are not complete before.
TEST_F(TeacherAssignFrame, ThePaperListComesPageByPage)
{
    // 65 papers: 30, 30 and 5, rows "ExamPaper" 0 to 64.
    Click(QStringLiteral("ExamSpeakTitle"));
    ASSERT_TRUE(Shown(QStringLiteral("ExamListenSpeakPanel")));
    // Whole objects are compared, so a field too many in the request fails the test just like a
    // missing one.
    EXPECT_EQ(Last(2289), (QJsonObject{{"apiCode", 2289}, {"uid", TeacherUid}, {"queryType", "list"}, {"teacherId", TeacherUid},
                                       {"auth", 1}, {"pageNum", 1}, {"pageSize", 30}, {"isOral", 1}}));
    EXPECT_TRUE(Covered());
    Receive(PaperPage(0, 30));
    EXPECT_EQ(Last(2289).value("pageNum").toInt(), 2);
    EXPECT_TRUE(Covered());
    Receive(PaperPage(30, 30));
    Receive(PaperPage(60, 5));
    // The third page has 5 papers, fewer than 30, so no fourth request may follow.
    EXPECT_EQ(SentCodes(2289).size(), 3);
    EXPECT_FALSE(Covered());
    ASSERT_NE(Find(QStringLiteral("ExamPaper64")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("ExamPaper65")), nullptr);
    EXPECT_EQ(Box(Find(QStringLiteral("ExamPaper64")))->text(), "Paper 64");
    // Row numbers run on across pages: the last row is 30 + 30 + 5 - 1 = 64, and its paper id is
    // 46100 + 64.
    EXPECT_EQ(Find(QStringLiteral("ExamPaper64"))->property("PaperId").toLongLong(), 46164);
    // Rows are 20 apart and start at 3, so the third one lies at 43 in design units, whatever the
    // scale of the screen.
    EXPECT_EQ(DesignRect(Find(QStringLiteral("ExamPaper2"))).y(), 2 * 20 + 3);
    EXPECT_EQ(Find(QStringLiteral("Class2"))->findChild<QCheckBox*>("Info")->text(), "英语角");
    EXPECT_TRUE(Messages->Shown.isEmpty());

    // A full page then an empty one: all 30, no message; the listening kind.
    Click(QStringLiteral("ExamListenTitle"));
    EXPECT_EQ(Last(2289).value("isOral").toInt(), 2);
    EXPECT_EQ(Find(QStringLiteral("ExamPaper0")), nullptr) << "the rows are made anew";
    Receive(PaperPage(0, 30, -1));
    // 30 papers fill a page exactly, so the module has to ask once more and gets nothing. That
    // ends the list quietly, unlike an empty first page, which shows "没有可用试卷".
    Receive(PaperPage(0, 0));
    EXPECT_NE(Find(QStringLiteral("ExamPaper29")), nullptr);
    EXPECT_TRUE(Messages->Shown.isEmpty());
    EXPECT_FALSE(Covered());

    // No paper at all; a refusal.
    Click(QStringLiteral("ExamTongBuTitle"));
    EXPECT_EQ(Last(2289).value("isOral").toInt(), 3);
    Receive(PaperPage(0, 0));
    EXPECT_EQ(Messages->Shown, QStringList{"没有可用试卷"});
    EXPECT_FALSE(Covered());
    Click(QStringLiteral("ExamSpeakListenTitle"));
    EXPECT_EQ(Last(2289).value("isOral").toInt(), 0);
    // An error reply must lift the cover as well, or the page would stay blocked. The message is
    // built from the reply's code and its errorText.
    Receive(Json({{"apiCode", 2290}, {"errorCode", 500}, {"errorText", "忙"}}));
    EXPECT_EQ(Messages->Shown.last(), "2290 Error;忙");
    EXPECT_FALSE(Covered());
}

// For mock papers the order of ticking is the order of the exam. The test follows it through the
// badges, the order panel and the exams array of request 1761.
TEST_F(TeacherAssignFrame, MockPapersAreNumberedAndOrderedBeforeTheyGo)
{
    ReadyPage();
    EXPECT_FALSE(AssignEnabled()) << "no paper yet";
    // Ticked out of row order on purpose, so that numbers taken from the row position would show
    // up as wrong.
    Tick(QStringLiteral("ExamPaper2"));
    Tick(QStringLiteral("ExamPaper0"));
    Tick(QStringLiteral("ExamPaper1"));
    EXPECT_EQ(Badge("ExamPaper2"), "1");
    EXPECT_EQ(Badge("ExamPaper0"), "2");
    EXPECT_EQ(Badge("ExamPaper1"), "3");
    // Unticking A renumbers B.
    Tick(QStringLiteral("ExamPaper0"));
    EXPECT_EQ(Badge("ExamPaper0"), "");
    EXPECT_EQ(Badge("ExamPaper1"), "2");
    ASSERT_TRUE(AssignEnabled());

    // The order panel; "修改顺序" leaves the choice on the page.
    Click(QStringLiteral("ConfirmExam"));
    ASSERT_TRUE(Shown(QStringLiteral("MultiExamConfirmRect")));
    EXPECT_EQ(Text(QStringLiteral("MultiExamTitle")), "请确认试卷顺序");
    EXPECT_TRUE(SentCodes(1761).isEmpty());
    // Going back deletes the panel's rows but keeps C as 1 and B as 2, so A, ticked again, becomes
    // 3.
    Click(QStringLiteral("ReSelectExamButton"));
    EXPECT_FALSE(Shown(QStringLiteral("MultiExamConfirmRect")));
    EXPECT_EQ(Find(QStringLiteral("MultiExam0")), nullptr);
    Tick(QStringLiteral("ExamPaper0"));
    Click(QStringLiteral("ConfirmExam"));
    QStringList Order;
    // Reads the panel from top to bottom by position: for place i it looks for the row at y = 20 *
    // i among all three names. The order seen on screen is checked this way, whatever names the
    // rows carry.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (QWidget* Row = Find(QStringLiteral("MultiExam") + QString::number(j)); Row && DesignRect(Row).y() == 20 * i)
                Order << Box(Row)->text() + Row->findChild<QLabel*>(QStringLiteral("IndexLabel"))->text();
    EXPECT_EQ(Order, (QStringList{"C1", "B2", "A3"}));
    Click(QStringLiteral("ConfirmExamButton"));
    EXPECT_FALSE(Shown(QStringLiteral("MultiExamConfirmRect")));
    const QJsonObject R = Last(1761);
    // C, B, A in ticking order, as ids 46203, 46202, 46201. Each paper carries its own isOral
    // here, while request 1183 has one for the whole exam.
    EXPECT_EQ(R.value("exams").toArray(), (QJsonArray{QJsonObject{{"paperId", 46203}, {"isOral", 1}},
                                                      QJsonObject{{"paperId", 46202}, {"isOral", 1}},
                                                      QJsonObject{{"paperId", 46201}, {"isOral", 1}}}));
    EXPECT_EQ(R.value("title").toString(), "Unit 3");
    EXPECT_EQ(R.value("classess").toArray(), (QJsonArray{QJsonObject{{"classesId", 2001}}}));
    EXPECT_FALSE(AssignEnabled()) << "until the reply";

    // A refusal keeps the form for another try; success clears it.
    Receive(Json({{"apiCode", 1762}, {"errorCode", 11833}, {"errorText", "结束时间必须晚于开始时间"}}));
    EXPECT_EQ(Messages->Shown.last(), "1762 Error;结束时间必须晚于开始时间");
    EXPECT_TRUE(AssignEnabled());
    EXPECT_TRUE(Box(Find(QStringLiteral("ExamPaper2")))->isChecked());
    Receive(Json({{"apiCode", 1762}, {"errorCode", 0}}));
    // This text belongs to several papers. The single paper at the end of the test gets a success
    // text without "批量".
    EXPECT_EQ(Messages->Shown.last(), "批量布置考试成功。");
    EXPECT_TRUE(Find<QPlainTextEdit>(QStringLiteral("ExamTitle"))->toPlainText().isEmpty());
    EXPECT_FALSE(Box(Find(QStringLiteral("ExamPaper2")))->isChecked());
    EXPECT_EQ(Badge("ExamPaper2"), "");
    EXPECT_FALSE(Box(Find(QStringLiteral("Class0")))->isChecked());
    EXPECT_FALSE(AssignEnabled());

    // One mock paper: no panel, 1761 at once, its own success text.
    Tick(QStringLiteral("Class0"));
    Title(QStringLiteral("Once"));
    Tick(QStringLiteral("ExamPaper1"));
    Click(QStringLiteral("ConfirmExam"));
    EXPECT_FALSE(Shown(QStringLiteral("MultiExamConfirmRect")));
    EXPECT_EQ(Last(1761).value("exams").toArray().size(), 1);
    Receive(Json({{"apiCode", 1762}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "布置考试成功。");
}

// Official exams go out as request 1183, with the number of papers and one kind for the whole
// exam, and they skip the order panel even with three papers.
TEST_F(TeacherAssignFrame, OfficialExamsAndTheirReplies)
{
    ReadyPage();
    Tick(QStringLiteral("ExamPaper0"));
    Click(QStringLiteral("NormalExam"));
    EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("NormalExam"))->isChecked());
    EXPECT_FALSE(Box(Find(QStringLiteral("ExamPaper0")))->isChecked()) << "the type change unticks every row";
    EXPECT_EQ(Text(QStringLiteral("ExamPaperNote")), "正式考试可以选择多张试卷");
    for (const char* Row : {"ExamPaper0", "ExamPaper1", "ExamPaper2"})
        Tick(QLatin1String(Row));
    EXPECT_EQ(Badge("ExamPaper1"), "") << "official papers have no order";
    Click(QStringLiteral("ConfirmExam"));
    const QJsonObject R = Last(1183);
    EXPECT_EQ(R.value("examPaperCount").toInt(), 3);
    EXPECT_EQ(R.value("isOral").toInt(), 1);
    EXPECT_EQ(R.value("examType").toString(), "O");
    EXPECT_EQ(R.value("examPapers").toArray().size(), 3);
    Receive(Json({{"apiCode", 1184}, {"errorCode", 403}, {"errorText", "不行"}}));
    EXPECT_EQ(Messages->Shown.last(), "1184 Error;不行");
    EXPECT_TRUE(AssignEnabled());
    // No new request was sent after the refusal: the module acts on the reply's code alone, so the
    // same form can be taken through failure and then success.
    Receive(Json({{"apiCode", 1184}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "口语考试布置成功");

    // A title of blanks keeps "布置" disabled.
    Tick(QStringLiteral("Class1"));
    Tick(QStringLiteral("ExamPaper0"));
    Title(QStringLiteral("   "));
    EXPECT_FALSE(AssignEnabled());
    Title(QStringLiteral("x"));
    EXPECT_TRUE(AssignEnabled());
}

// The kind sent with an official listening exam is that of the ticked paper, not of the page or of
// the paper last previewed.
TEST_F(TeacherAssignFrame, AnOfficialListeningExamHoldsOnePaperOfItsOwnKind)
{
    ReadyPage("ExamListenTitle", 2);
    EXPECT_EQ(Text(QStringLiteral("ExamPaperNote")), "听力考试只能选择一张试卷");
    // A second list reply adds its rows behind the first three, so "Old" becomes ExamPaper3. Its
    // id is 46201 again, the same as ExamPaper0, which leaves isOral, -1 against 2, to tell the
    // two apart in the request.
    Receive(Papers({{"Old", -1}}));
    Click(QStringLiteral("NormalExam"));
    Tick(QStringLiteral("ExamPaper0"));
    Tick(QStringLiteral("ExamPaper1"));
    EXPECT_FALSE(Box(Find(QStringLiteral("ExamPaper0")))->isChecked()) << "the second unticks the first";
    EXPECT_TRUE(Box(Find(QStringLiteral("ExamPaper1")))->isChecked());
    // Replaces ExamPaper1 as the one choice, so from here the exam's kind is -1.
    Tick(QStringLiteral("ExamPaper3"));
    // A paper previewed afterwards does not change the exam's kind.
    Preview(QStringLiteral("ExamPaper0"));
    EXPECT_EQ(Last(2289).value("isOral").toInt(), 2);
    // The preview's request is answered without a paper. The choice made before must survive it,
    // as the next request shows.
    Receive(Json({{"apiCode", 2290}, {"errorCode", 0}, {"items", QJsonArray{}}}));
    Click(QStringLiteral("ConfirmExam"));
    // -1 comes from the ticked row. A 2 here would mean that the previewed paper had overwritten
    // the kind.
    EXPECT_EQ(Last(1183).value("isOral").toInt(), -1);
    EXPECT_EQ(Last(1183).value("examPapers").toArray(), (QJsonArray{QJsonObject{{"paperId", 46201}}}));
    Receive(Json({{"apiCode", 1184}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "听力考试布置成功");
}

// A search builds a second list of rows and hides the full one. Ticks in the result are carried
// over to the matching full rows, while starting or clearing a search drops the ticks made so far.
TEST_F(TeacherAssignFrame, TheQuickSearchShowsMatchingRows)
{
    Click(QStringLiteral("ExamSpeakTitle"));
    Receive(Papers({{"Unit 1", 1}, {"Lesson 3 reading", 1}, {"LESSON 3 talk", 1}}));
    Tick(QStringLiteral("ExamPaper0"));
    auto* Search = Find<QLineEdit>(QStringLiteral("FastSearch"));
    // Case does not count: the text matches "Lesson 3 reading" and "LESSON 3 talk". Result rows
    // are numbered among the matches, so SearchedPaper1 stands for ExamPaper2.
    Search->setText(QStringLiteral("lesson 3"));
    QTest::keyClick(Search, Qt::Key_Return);
    ASSERT_NE(Find(QStringLiteral("SearchedPaper1")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("SearchedPaper2")), nullptr);
    EXPECT_EQ(Box(Find(QStringLiteral("SearchedPaper1")))->text(), "LESSON 3 talk");
    EXPECT_FALSE(Find(QStringLiteral("ExamPaper0"))->isVisible());
    EXPECT_FALSE(Box(Find(QStringLiteral("ExamPaper0")))->isChecked());
    Tick(QStringLiteral("SearchedPaper1"));
    EXPECT_EQ(Badge("SearchedPaper1"), "1");
    EXPECT_TRUE(Box(Find(QStringLiteral("ExamPaper2")))->isChecked()) << "copied onto the full list";
    EXPECT_EQ(Badge("ExamPaper2"), "1");
    Search->clear();
    QTest::keyClick(Search, Qt::Key_Return);
    EXPECT_EQ(Find(QStringLiteral("SearchedPaper0")), nullptr);
    for (const char* Row : {"ExamPaper0", "ExamPaper1", "ExamPaper2"}) {
        EXPECT_TRUE(Find(QLatin1String(Row))->isVisible()) << Row;
        EXPECT_FALSE(Box(Find(QLatin1String(Row)))->isChecked()) << Row;
    }
}

// Each edit is followed by a correction of the other fields. The test walks through them in order,
// and every step starts from the values the last one left.
TEST_F(TeacherAssignFrame, TheTimeWindowIsCorrectedWhileEdited)
{
    // Mid-morning: a window on a later day stays on its day.
    const QDate Today(2026, 3, 18);
    // Made before the page opens, so that the default window starts on this day, and kept in a
    // named local so that it lasts through all the edits.
    const TClockAt Morning(QDateTime(Today, QTime(10, 0)));
    const auto [StartDate, StartTime, EndDate, EndTime] = OpenSpokenExamWindow();
    EXPECT_EQ(StartDate->date(), Today);
    EXPECT_EQ(EndDate->date(), Today.addDays(7));

    StartDate->setDate(Today.addDays(-2));
    EXPECT_EQ(Messages->Shown.last(), "开始日期不能小于当天");
    EXPECT_EQ(StartDate->date(), Today);

    // A later day: 08:00 stays; a start at 23:40 on the end's day ends at 00:10 the next.
    const QDate Later = Today.addDays(3);
    // Moving the start to 21 March pulls the end to the same day, although the end was still to
    // come on 25 March.
    StartDate->setDate(Later);
    EXPECT_EQ(EndDate->date(), Later);
    // 08:00 is earlier than the clock's 10:00 but lies on a later day, so it is not in the past
    // and must stay.
    StartTime->setTime(QTime(8, 0));
    EXPECT_EQ(StartTime->time(), QTime(8, 0));
    EndTime->setTime(QTime(8, 10));
    EXPECT_EQ(EndTime->time(), QTime(8, 30)) << "at least 30 minutes";
    StartTime->setTime(QTime(23, 40));
    EXPECT_EQ(EndDate->date(), Later.addDays(1));
    EXPECT_EQ(EndTime->time(), QTime(0, 10));
    // An end date before the start becomes the start's, and the end is checked again.
    EndDate->setDate(Today);
    EXPECT_EQ(EndDate->date(), Later.addDays(1));
    EXPECT_EQ(EndTime->time(), QTime(0, 10));
}

// Here midnight is also the end of the year, so adding days or minutes has to carry into day,
// month and year together.
TEST_F(TeacherAssignFrame, AWindowOpenedInTheYearsLastMinutesEndsInTheNextYear)
{
    const TClockAt YearEnd(QDateTime(QDate(2026, 12, 31), QTime(23, 50)));
    const auto [StartDate, StartTime, EndDate, EndTime] = OpenSpokenExamWindow();
    EXPECT_EQ(StartDate->date(), QDate(2026, 12, 31));
    EXPECT_EQ(StartTime->time().hour(), 23);
    EXPECT_EQ(EndDate->date(), QDate(2027, 1, 7));

    // Back to the start's own day: the window's 30 minutes end in the next year.
    StartDate->setDate(QDate(2026, 12, 29));
    EXPECT_EQ(Messages->Shown.last(), "开始日期不能小于当天");
    EXPECT_EQ(StartDate->date(), QDate(2026, 12, 31));
    EXPECT_EQ(EndDate->date(), QDate(2027, 1, 1));
    // Measured over date and time together. The times alone would give a negative span, as the
    // start is shortly before midnight and the end shortly after it.
    EXPECT_EQ(QDateTime(StartDate->date(), StartTime->time()).secsTo(QDateTime(EndDate->date(), EndTime->time())), 30 * 60);

    // A past time today moves to the next minute, and the end follows.
    StartTime->setTime(QTime(9, 0));
    EXPECT_EQ(StartDate->date(), QDate(2026, 12, 31));
    // A lower bound instead of an exact time, since the start moves to the minute after the
    // clock's.
    EXPECT_GE(StartTime->time(), QTime(23, 50));
    EXPECT_EQ(EndDate->date(), QDate(2027, 1, 1));
}

// Follows one spoken preview from the request through playing, stopping and closing to a second
// opening. The archive and the sound file are real; the sound engine is a fake whose StopProc the
// test calls to end a playback.
TEST_F(TeacherAssignFrame, ThePreviewIsAskedOnceAndPlaysOneAudioAtATime)
{
    // A real package in the preview's cache, with the digest the paper names.
    const QString Package = TAppPath::ProgramPath(QStringLiteral("tmp/p46.7z"));
    QDir().mkpath(QFileInfo(Package).absolutePath());
    // The password comes from the program's settings in the test folder. The archive has to exist
    // before the paper below is built, because Md5Hex reads it there.
    ASSERT_TRUE(SevenZip::WriteArchive(Package, TProgramSettings::Load().PackagePassword(), 1, false,
                                       {{QStringLiteral("d.mp3"), QString(), QByteArray("desc voice")},
                                        {QStringLiteral("v.mp3"), QString(), QByteArray("part voice")}}));
    // The first part names two audios that are in the archive. The second names missing.mp3, which
    // is not, for the case of an absent file.
    const QJsonObject Paper{{"examPaperId", 46201}, {"title", "Preview A"}, {"paperFile", "examPaper/p46.7z"}, {"md5Code", Md5Hex(Package)},
                            {"content", QJsonArray{QJsonObject{{"partType", 2}, {"title", "一、问答"}, {"descvoice", "d.mp3"}, {"voice", "v.mp3"},
                                                               {"questions", QJsonArray{QJsonObject{{"orderId", "1"}, {"content", "Q?"}, {"voice", "none.mp3"}}}}},
                                                   QJsonObject{{"partType", 3}, {"title", "二、回答"}, {"voice", "missing.mp3"}}}}};
    const QString Reply = Json({{"apiCode", 2290}, {"errorCode", 0}, {"items", QJsonArray{Paper}}});

    Click(QStringLiteral("ExamSpeakTitle"));
    Receive(Papers({{"Preview A", 1}}));
    Preview(QStringLiteral("ExamPaper0"));
    EXPECT_EQ(Last(2289), (QJsonObject{{"apiCode", 2289}, {"uid", TeacherUid}, {"queryType", "single"}, {"examPaperId", 46201},
                                       {"isOral", 1}}));
    EXPECT_TRUE(Covered());
    Receive(Reply);
    EXPECT_FALSE(Covered());
    ASSERT_TRUE(Shown(QStringLiteral("PaperReviewWindow")));
    EXPECT_EQ(Text(QStringLiteral("PaperTitle")), "Preview A");
    EXPECT_EQ(Last(13).value("key").toString(), "examPaper/p46.7z") << "the package is asked after every spoken build";
    ASSERT_NE(Find(QStringLiteral("PaperPart1")), nullptr);

    // The title's audio: out of the package, the others hidden; its end from the sound
    // library's thread rests it on the main thread.
    QWidget* Play = PartButton("PaperPart0", "PlayButton");
    QWidget* Desc = PartButton("PaperPart0", "DescPlayButton");
    ASSERT_TRUE(Play->isVisible());
    Click(Play);
    EXPECT_EQ(Style(Play), "buttonStop");
    EXPECT_FALSE(Desc->isVisible());
    EXPECT_TRUE(Sound->Calls.contains("PlaySound " + TAppPath::ProgramPath("tmp/qvoice.mp3")));
    QFile Voice(TAppPath::ProgramPath("tmp/qvoice.mp3"));
    ASSERT_TRUE(Voice.open(QIODevice::ReadOnly));
    EXPECT_EQ(Voice.readAll(), "desc voice");
    // Closed before the next button is pressed, because each audio is unpacked to this same path.
    Voice.close();
    ASSERT_TRUE(Sound->StopProc);
    // join makes sure that the callback has returned before the check. The button must still show
    // "buttonStop" then, because the change is queued for the main thread, whose events first run
    // inside WaitUntil.
    std::thread([Proc = Sound->StopProc] { Proc(nullptr); }).join();
    EXPECT_EQ(Style(Play), "buttonStop") << "not on the library's thread";
    ASSERT_TRUE(WaitUntil([&] { return Style(Play) == QLatin1String("buttonPlay"); }, 2000));
    EXPECT_TRUE(Desc->isVisible());

    // Pressed twice: stopped; an audio the package lacks rests its button at once.
    Click(Desc);
    Click(Desc);
    EXPECT_EQ(Style(Desc), "buttonPlay");
    EXPECT_TRUE(Sound->Calls.contains("StopSound " + TAppPath::ProgramPath("tmp/qvoice.mp3")));
    // Nothing can be unpacked for this button, so it must not stay on "buttonStop", and the other
    // buttons must come back into view.
    QWidget* Missing = PartButton("PaperPart1", "DescPlayButton");
    Click(Missing);
    EXPECT_EQ(Style(Missing), "buttonPlay");
    EXPECT_TRUE(Play->isVisible());

    // Closed and opened again: built from the kept text, no second request.
    Click(Find(QStringLiteral("PaperReviewWindow"))->findChild<QWidget*>(QStringLiteral("CloseButton")));
    // The closed window goes away later, through the event loop. Without the wait, the next Find
    // could still return the old window instead of the new one.
    ASSERT_TRUE(WaitUntil([&] { return !Find(QStringLiteral("PaperReviewWindow")); }, 2000));
    const int Asked = int(SentCodes(2289).size());
    Preview(QStringLiteral("ExamPaper0"));
    EXPECT_EQ(SentCodes(2289).size(), Asked);
    EXPECT_TRUE(Shown(QStringLiteral("PaperReviewWindow")));
    // The end of a playback after the preview closed changes nothing.
    Click(Find(QStringLiteral("PaperReviewWindow"))->findChild<QWidget*>(QStringLiteral("CloseButton")));
    // The fake still holds the callback after the preview closed, as a sound library might when it
    // finishes late. Pump then gives the queued call time to run against a preview that is gone.
    std::thread([Proc = Sound->StopProc] { Proc(nullptr); }).join();
    Pump(50);
    EXPECT_FALSE(Shown(QStringLiteral("PaperReviewWindow")));
}

// A listening paper nests its questions as parts, subparts, questions and answers, and its
// pictures and audio are fetched one by one by key instead of from a package.
TEST_F(TeacherAssignFrame, AListeningPreviewAsksItsFirstPicture)
{
    const QJsonObject Content{{"parts", QJsonArray{QJsonObject{
        {"serialNo", "一、"}, {"content", "看图"}, {"picture", "examPaper/hear/m.png"}, {"voice", "examPaper/hear/v.mp3"},
        {"subparts", QJsonArray{QJsonObject{{"questions", QJsonArray{QJsonObject{{"serialNo", "1."}, {"content", "Q"},
            {"answers", QJsonArray{QJsonObject{{"serialNo", "A."}, {"content", ""}, {"picture", "examPaper/hear/a.png"}}}}}}}}}}}}}};
    Click(QStringLiteral("ExamListenTitle"));
    Receive(Papers({{"Old", -1}}));
    Preview(QStringLiteral("ExamPaper0"));
    EXPECT_EQ(Last(2289).value("isOral").toInt(), -1);
    // The content arrives here as a string of JSON text, while the spoken papers of the other
    // tests carry it as an array.
    Receive(Json({{"apiCode", 2290}, {"errorCode", 0},
                  {"items", QJsonArray{QJsonObject{{"examPaperId", 46201}, {"title", "Old"}, {"isOral", -1},
                                                   {"content", QString::fromUtf8(QJsonDocument(Content).toJson())}}}}}));
    ASSERT_TRUE(Shown(QStringLiteral("PaperReviewWindow")));
    EXPECT_EQ(Last(13).value("key").toString(), "examPaper/hear/m.png");
    // The answer's picture a.png is not asked for yet, since the reply for m.png is still open.
    EXPECT_EQ(SentCodes(13).size(), 1) << "one after another";
    // Its audio is asked by key when played.
    Click(PartButton("PaperPart0", "PlayButton"));
    // Playing does not wait for the picture: the audio's key goes out while that request is
    // unanswered.
    EXPECT_EQ(Last(13).value("key").toString(), "examPaper/hear/v.mp3");
    // A refused address shows the reply's code; nothing plays.
    Receive(Json({{"apiCode", 14}, {"errorCode", 404}, {"errorText", "没有"}}));
    EXPECT_EQ(Messages->Shown.last(), "14 Error;没有");
}

// The module handles these replies when they arrive, though no click here leads to them. 1050 and
// 1034 report an assignment, 2148 and 2080 each bring a paper list that replaces the rows on show.
TEST_F(TeacherAssignFrame, RepliesThisModuleNeverAsksFor)
{
    ReadyPage();
    Receive(Json({{"apiCode", 1050}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "听力考试布置成功");
    Receive(Json({{"apiCode", 1034}, {"errorCode", 0}}));
    EXPECT_EQ(Messages->Shown.last(), "口语考试布置成功");
    Receive(Json({{"apiCode", 1034}, {"errorCode", 9}, {"errorText", "x"}}));
    EXPECT_EQ(Messages->Shown.last(), "1034 Error;x");
    EXPECT_TRUE(AssignEnabled()) << "enabled again for another try";

    // The older list forms: rows 440 wide at x 5, made by a worker's pass.
    Receive(Json({{"apiCode", 2148}, {"errorCode", 0},
                  {"items", QJsonArray{QJsonObject{{"title", "Hear 1"}, {"hearPaperId", 9007}}, QJsonObject{{"title", "Hear 2"}, {"hearPaperId", 9008}}}}}));
    // The rows appear some time after the reply, so the test waits for the last one before it
    // looks at any.
    ASSERT_TRUE(WaitUntil([&] { return Find(QStringLiteral("ListenPaper1")) != nullptr; }, 3000));
    // The second row lies at 1 * 20 + 3 = 23.
    EXPECT_EQ(DesignRect(Find(QStringLiteral("ListenPaper1"))), QRect(5, 23, 440, 20));
    EXPECT_EQ(Find(QStringLiteral("ListenPaper1"))->property("IsOral").toInt(), -1);
    EXPECT_EQ(Find(QStringLiteral("ListenPaper0"))->property("StyleLookup").toString(), "checkBoxCustom2");
    EXPECT_EQ(Find(QStringLiteral("ExamPaper0")), nullptr);
    Receive(Json({{"apiCode", 2080}, {"errorCode", 0}, {"items", QJsonArray{QJsonObject{{"title", "Speak"}, {"examPaperId", 9001}, {"isOral", 1}}}}}));
    ASSERT_TRUE(WaitUntil([&] { return Find(QStringLiteral("SpeakPaper0")) != nullptr; }, 3000));
    // The spoken list takes the place of the listening one; the two do not stand together.
    EXPECT_EQ(Find(QStringLiteral("ListenPaper0")), nullptr);
    EXPECT_FALSE(Covered());
    Receive(Json({{"apiCode", 2148}, {"errorCode", 7}, {"errorText", "坏"}}));
    EXPECT_EQ(Messages->Shown.last(), "2148 Error;坏");
}

// The leave message arrives while the preview is open. Both the preview and the exam page must be
// gone once the message has been passed on.
TEST_F(TeacherAssignFrame, LeavingWithThePreviewOpen)
{
    Click(QStringLiteral("ExamSpeakTitle"));
    Receive(Papers({{"A", 1}}));
    Preview(QStringLiteral("ExamPaper0"));
    Receive(Json({{"apiCode", 2290}, {"errorCode", 0},
                  {"items", QJsonArray{QJsonObject{{"examPaperId", 46201}, {"title", "A"}, {"content", QJsonArray{QJsonObject{{"partType", 3}, {"title", "T"}}}}}}}}));
    ASSERT_TRUE(Shown(QStringLiteral("PaperReviewWindow")));
    // Cleared so that the match below can come just from this leave message. It has to appear in
    // Jobs with its text unchanged.
    Jobs.clear();
    Receive(R"({"apiCode":10009,"DstMod":3})");
    ASSERT_TRUE(WaitUntil([&] { return Jobs.contains(R"({"apiCode":10009,"DstMod":3})"); }, 2000));
    EXPECT_FALSE(Shown(QStringLiteral("PaperReviewWindow")));
    EXPECT_EQ(Find(QStringLiteral("ExamListenSpeakPanel")), nullptr);
}
