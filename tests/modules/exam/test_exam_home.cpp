// The exam home page and the score sheet: the home rules as tables (kinds, scopes, tile
// places, outlines, the once-only file, the score sheet's period and pages), and through
// the frame on its kit: the area and kind selectors, the list replies and their tiles, the
// choice of an exam with the once-only rule, the welcome page's outline, the assignment
// jump, and the score sheet's queries and pages. The screens are rendered to
// build/artefacts/screens.

#include "Clock.h"
#include "ExamFrameKit.h"

#include "AppPath.h"
#include "BookIcon.h"
#include "ExamHome.h"
#include "ExamScoreLineUnit.h"
#include "ExamStyle.h"
#include "ExamUnit.h"
#include "LoginInfo.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QDateEdit>
#include <QJsonDocument>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Searches the whole tree below Frame by object name. It gives null when no descendant of type T
// carries the name, and the tests mostly use the result at once, so a widget renamed in the
// product shows up here as a crash and not as a failed expectation.
template <class T = QWidget> T* Find(QWidget* Frame, const QString& Name)
{
    return Frame->findChild<T*>(Name);
}

QString Shot(const char* Name)
{
    return QString::fromLatin1(Name);
}

// Makes the folder first, because QFile::open creates a file but no directories. The one byte
// written is filler: the tests that use it look at the file's name.
void Touch(const QString& Path)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// The demo school's lists of a kind, as the server answers a class-scope request.
QString DemoLists(TExamClassify Kind)
{
    switch (Kind) {
    case ecSpokenListen:
        return ExamListReply({{7008, QStringLiteral("听说综合模拟"), QStringLiteral("S"), 0}},
                             {{7009, QStringLiteral("听说综合考试"), QStringLiteral("O"), 0},
                              {7022, QStringLiteral("青藤实验中学听说考试"), QStringLiteral("O"), 0}});
    case ecSpoken:
        // The count and the order matter to other tests. Seven mock entries are one more than a
        // row of six, so the last tile starts a second row, and the fourth entry, at index 3, is
        // the one with the extra 1 that gives it the net picture.
        return ExamListReply({{7001, QStringLiteral("口语模拟考试（一）"), QStringLiteral("S"), 1},
                              {7021, QStringLiteral("青藤实验中学口语模拟"), QStringLiteral("S"), 1},
                              {7032, QStringLiteral("北京市口语模拟"), QStringLiteral("S"), 1},
                              {7041, QStringLiteral("全国口语模拟"), QStringLiteral("S"), 1, 1},
                              {7051, QStringLiteral("八年级口语练习"), QStringLiteral("S"), 1},
                              {7052, QStringLiteral("Unit 4 口语小测"), QStringLiteral("S"), 1},
                              {7053, QStringLiteral("期末口语冲刺训练"), QStringLiteral("S"), 1}},
                             {{7002, QStringLiteral("八年级口语期中考试"), QStringLiteral("O"), 1},
                              {7003, QStringLiteral("八年级口语单元测验"), QStringLiteral("O"), 1}});
    // Both columns mix an entry of isOral 2 with one of isOral -1 that carries a HearPaperId. The
    // official entry 7005 stands second, and the assignment jump test relies on that when it
    // expects the selected index 1.
    case ecListen: {
        TListEntry hear{7006, QStringLiteral("听力专项练习"), QStringLiteral("S"), -1};
        hear.HearPaperId = 9007;
        TListEntry official{7005, QStringLiteral("听力专项考试"), QStringLiteral("O"), -1};
        official.HearPaperId = 9007;
        return ExamListReply({{7004, QStringLiteral("新题型听力模拟"), QStringLiteral("S"), 2}, hear},
                             {{7007, QStringLiteral("新题型听力测验"), QStringLiteral("O"), 2}, official});
    }
    case ecSyncTraining:
        return ExamListReply({{7010, QStringLiteral("Unit 3 同步训练"), QStringLiteral("S"), 3}},
                             {{7011, QStringLiteral("Unit 3 同步测验"), QStringLiteral("O"), 3}});
    }
    // Reached just for a value outside the four kinds. The switch has no default, so a compiler
    // can warn when a kind is added without demo lists.
    return QString();
}

// Reads the tiles that exist now, not the entries of the list. Long lists make their tiles on
// demand, so the result equals the whole list only when it is short enough to be built at once, as
// the demo lists are.
QStringList TileTitles(const TExamFrame& Frame, bool Official, TExamClassify Kind)
{
    QStringList titles;
    for (TBookIconFrame* tile : Frame.Tiles(Official, Kind))
        titles << tile->GoodsName();
    return titles;
}

} // namespace

// ---- the rules as tables -------------------------------------------------------------------

TEST(ExamHomeRules, KindsAndTheirWireValues)
{
    struct TCase
    {
        TExamClassify Kind;
        int IsOral;
        const char* Name;
        const char* Text;
        TExamType Mock, Official;
    };
    const TCase cases[] = {
        {ecSpokenListen, 0, "SpokenListen", "听说考试", etSSpokenListen, etOSpokenListen},
        {ecSpoken, 1, "Spoken", "口语考试", etSSpoken, etOSpoken},
        {ecListen, 2, "Listen", "听力考试", etSListen, etOListen},
        {ecSyncTraining, 3, "SyncTraining", "同步训练", etSSyncTraining, etOSyncTraining},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsOralOfKind(c.Kind), c.IsOral);
        // Starts at a value that is wrong for the first three rows, so a KindOfIsOral that
        // returned true without writing its result would fail there.
        TExamClassify back = ecSyncTraining;
        EXPECT_TRUE(KindOfIsOral(c.IsOral, &back));
        EXPECT_EQ(back, c.Kind);
        EXPECT_EQ(KindName(c.Kind), QLatin1String(c.Name));
        EXPECT_EQ(KindText(c.Kind), QString::fromUtf8(c.Text));
        EXPECT_EQ(ExamTypeOf(c.Kind, false), c.Mock);
        EXPECT_EQ(ExamTypeOf(c.Kind, true), c.Official);
        EXPECT_FALSE(IsOfficialType(c.Mock));
        EXPECT_TRUE(IsOfficialType(c.Official));
        EXPECT_EQ(int(c.Official) % 2, 0) << "the official kinds are the even values";
    }
    // -1 and 4 lie just outside the valid range 0 to 3. The null pointer also states a rule: on a
    // value it refuses, the function must return before it writes the result.
    EXPECT_FALSE(KindOfIsOral(-1, nullptr));
    EXPECT_FALSE(KindOfIsOral(4, nullptr));
    EXPECT_FALSE(IsOfficialType(etNone));
    EXPECT_TRUE(IsListenType(etSListen));
    EXPECT_TRUE(IsListenType(etOListen));
    // The combined kind does not count as listening, though its exams have a listening part; code
    // that branches on IsListenType has to handle that kind by itself.
    EXPECT_FALSE(IsListenType(etOSpokenListen));
}

// Column and row come from the index by division by six. A column step is 166 and a row step is
// the tile height plus 6, so index 7 is column 1 of row 1: x = 8 + 166 = 174 and y = 10 + 127 + 6
// = 143. Index 12 opens row 2 at y = 10 + 2 * 133 = 276.
TEST(ExamHomeRules, TilesGoSixToARow)
{
    const QSize tile(120, 127);
    const QList<QPair<int, QPoint>> places = {
        {0, {8, 10}},    {1, {174, 10}},  {5, {838, 10}},   {6, {8, 143}},
        {7, {174, 143}}, {11, {838, 143}}, {12, {8, 276}},
    };
    for (const auto& [index, place] : places)
        EXPECT_EQ(TilePosition(index, tile), place) << index;
    // An empty list has no height at all, not even the margins of 10 above and below that a filled
    // one gets.
    EXPECT_EQ(TileContentHeight(0, tile), 0);
    EXPECT_EQ(TileContentHeight(6, tile), 10 + 127 + 10);
    EXPECT_EQ(TileContentHeight(7, tile), 143 + 127 + 10) << "seven entries take two rows";
    EXPECT_EQ(TilePicture(true, true), QStringLiteral("png\\exam\\OfficialIconNet.png"));
    EXPECT_EQ(TilePicture(true, false), QStringLiteral("png\\exam\\OfficialIcon.png"));
    EXPECT_EQ(TilePicture(false, true), QStringLiteral("png\\exam\\SimulatedIconNet.png"));
    EXPECT_EQ(TilePicture(false, false), QStringLiteral("png\\exam\\SimulatedIcon.png"));
}

// Every outline ends with one empty label, also when there are no items or the reply is not JSON,
// so a caller gets at least one entry. In the spoken form a part gives its title, but the part of
// type 10001 gives its content instead, which is why its title here is the throwaway "x".
TEST(ExamHomeRules, PaperOutlineOfSpokenAndListeningPapers)
{
    struct TCase
    {
        const char* Name;
        QString Reply;
        bool Listening;
        QStringList Labels;
    };
    // The backslashes stay in the raw string on purpose: this text is placed inside a JSON string
    // of the outer reply and becomes JSON itself only after a first decoding. One serial number is
    // the string "1." and the other the number 2; both are put before the content as they are,
    // which gives "1.听对话" and "2听短文".
    const QString listeningContent =
        QStringLiteral(R"({\"parts\":[{\"serialNo\":\"1.\",\"content\":\"听对话\"},{\"serialNo\":2,\"content\":\"听短文\"}]})");
    const TCase cases[] = {
        {"spoken items and a listening part",
         QStringLiteral(R"({"items":[{"content":[{"partType":0,"title":"一、朗读"},{"partType":10001,"title":"x","content":"听力选择"},{"partType":2,"title":"二、问答"}]}]})"),
         false,
         {QStringLiteral("一、朗读"), QStringLiteral("听力选择"), QStringLiteral("二、问答"), QString()}},
        {"items and content given as JSON text",
         QStringLiteral(R"({"items":"[{\"content\":\"[{\\\"title\\\":\\\"一、朗读\\\"}]\"}]"})"),
         false,
         {QStringLiteral("一、朗读"), QString()}},
        {"listening parts: serial number and content",
         QStringLiteral(R"({"items":[{"title":"听力","content":")") + listeningContent + QStringLiteral(R"("}]})"),
         true,
         {QStringLiteral("1.听对话"), QStringLiteral("2听短文"), QString()}},
        {"no items", QStringLiteral(R"({"items":[]})"), false, {QString()}},
        {"not JSON", QStringLiteral("no paper"), true, {QString()}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PaperOutline(c.Reply, c.Listening), c.Labels) << c.Name;
}

TEST(ExamHomeRules, ScoreSheetPeriodPagesAndTexts)
{
    const QDate early(2024, 11, 1);
    const QDate late(2024, 11, 30);
    // The two days are tried in both orders and must give the same period, from midnight of the
    // earlier day to the last second of the later one. When both are the same day, the period
    // still covers that whole day.
    for (const auto& [first, second] : {std::pair(early, late), std::pair(late, early)}) {
        const TScoreRange range = ScoreQueryRange(first, second);
        EXPECT_EQ(range.Start, QStringLiteral("2024-11-01 00:00:00"));
        EXPECT_EQ(range.End, QStringLiteral("2024-11-30 23:59:59"));
    }
    EXPECT_EQ(ScoreQueryRange(early, early).End, QStringLiteral("2024-11-01 23:59:59"));
    // The page count is the total divided by the page size and rounded up: 10 results fit one
    // page, 11 need two, and no results give 0 pages, not 1.
    const QList<QPair<int, int>> pages = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {25, 3}, {30, 3}};
    for (const auto& [total, count] : pages)
        EXPECT_EQ(ScorePageCount(total, 10), count) << total;
    EXPECT_EQ(PageOfLabel(QStringLiteral("3")), 3);
    // A label that is no number counts as page 1, so a damaged label cannot lead to a request for
    // page 0.
    EXPECT_EQ(PageOfLabel(QStringLiteral("abc")), 1);
    // Rows are numbered on across the pages: the number is (page - 1) * size + row + 1, with the
    // page counted from 1 and the row from 0. Row 4 of page 3 is 2 * 10 + 4 + 1 = 25.
    EXPECT_EQ(ScoreRowNumber(3, 10, 0), 21);
    EXPECT_EQ(ScoreRowNumber(3, 10, 4), 25);
    // Scores are rounded to the nearest half and a whole result drops its decimals. 87.3 doubled
    // is 174.6, rounds to 175 and shows as 87.5; 87.2 doubled is 174.4, rounds to 174 and shows as
    // 87; 99.8 goes up to 100.
    const QList<QPair<double, const char*>> scores = {{87.3, "87.5"}, {87.2, "87"}, {40, "40"}, {37.5, "37.5"},
                                                      {99.8, "100"},  {0, "0"}};
    for (const auto& [score, text] : scores)
        EXPECT_EQ(ScoreText(score), QLatin1String(text)) << score;
    EXPECT_EQ(ExamTypeText(QStringLiteral("S")), QStringLiteral("模拟考试"));
    EXPECT_EQ(ExamTypeText(QStringLiteral("O")), QStringLiteral("正式考试"));
    // Anything without a type falls to the official text here, so the mock text needs an explicit
    // "S".
    EXPECT_EQ(ExamTypeText(QString()), QStringLiteral("正式考试"));
}

// A pending result is named by user id, a dash, exam id, an underscore and a free tail, with the
// ending .spn. The test lays near misses beside each other before it adds the true file, so that a
// looser match on any part of the name would be caught.
TEST(ExamHomeRules, ThePendingResultOfAnExamIsFoundByItsOwnName)
{
    TExamFrameKit kit;
    const qint64 uid = TExamFrameKit::Uid;
    EXPECT_TRUE(PendingResultFile(uid, 7).isEmpty()) << "no Fail/Exam folder yet";
    // Exam 71 begins with the digits of exam 7, so a search that left out the underscore after the
    // exam id would take this file for exam 7.
    Touch(kit.Path(QStringLiteral("Fail/Exam/%1-71_A1B2.spn").arg(uid)));
    Touch(kit.Path(QStringLiteral("Fail/Exam/%1-7_C3D4.dat").arg(uid)));
    Touch(kit.Path(QStringLiteral("Fail/Exam/%1-7_E5F6.spn").arg(uid + 1)));
    EXPECT_TRUE(PendingResultFile(uid, 7).isEmpty()) << "exam 71, a package, another user";
    EXPECT_EQ(PendingResultFile(uid, 71), kit.Path(QStringLiteral("Fail/Exam/%1-71_A1B2.spn").arg(uid)));
    Touch(kit.Path(QStringLiteral("Fail/Exam/%1-7_x.spn").arg(uid)));
    EXPECT_FALSE(PendingResultFile(uid, 7).isEmpty());
    EXPECT_EQ(OnceOnlyRefusal(QStringLiteral("期中")), QStringLiteral("您已经完成了\"期中\",此考试只能考一次,请选择别的考试"));
    // The second argument tells whether recorded audio is also waiting: with true the sentence
    // names the audio next to the score. The once-only test further down expects the true form for
    // the spoken-and-listening kind.
    EXPECT_EQ(PendingResultRefusal(QStringLiteral("期中"), false),
              QStringLiteral("您已经完成了\"期中\",但您的考试成绩没有上传成功,可切换至首页进行补传"));
    EXPECT_EQ(PendingResultRefusal(QStringLiteral("期中"), true),
              QStringLiteral("您已经完成了\"期中\",但您的考试成绩和音频没有上传成功,可切换至首页进行补传"));
}

// ---- the home page through the frame ---------------------------------------------------------

TEST(ExamHome, AreaButtonsAskForTheirScopeAndMarkTheChoice)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // The user record gives the area and school; its first list request is not wanted here.
    frame->SetUserInfos(kit.User);
    // Stopped because this timer could send list requests of its own while the loop below counts
    // exactly one request for each click.
    frame->findChild<QTimer*>(QStringLiteral("Timer_AssignmentSkip"))->stop();
    auto* enabler = frame->findChild<QTimer*>(QStringLiteral("Timer_buttonEnabled"));
    struct TScope
    {
        TAreaScope Scope;
        int ObjectType;
        qint64 ObjectId;
    };
    const TScope scopes[] = {
        {asNet, 0, 0},
        {asProvince, 5, TExamFrameKit::AreaId},
        {asCity, 4, TExamFrameKit::AreaId},
        {asCounty, 3, TExamFrameKit::AreaId},
        {asSchool, 2, TExamFrameKit::SchoolId},
        {asClass, 1, TExamFrameKit::Uid}, // the user's own id when the user clicks it
    };
    for (TExamClassify kind : AllKinds)
        for (const TScope& s : scopes) {
            kit.Sent->Clear();
            // Set on purpose before the click, so that the later check for false proves that the
            // click itself clears the flag.
            frame->State().bStop = true;
            QPushButton* button = frame->AreaButton(kind, s.Scope);
            QTest::mouseClick(button, Qt::LeftButton);
            // An assertion and not an expectation, since the next line takes the first request of
            // the list, which must not be empty.
            ASSERT_EQ(kit.Sent->Count(1185), 1) << button->objectName().toStdString();
            const QJsonObject ask = kit.Sent->Json(1185).first();
            EXPECT_EQ(ask.value("objectType").toInt(), s.ObjectType) << button->objectName().toStdString();
            EXPECT_EQ(ask.value("objectId").toVariant().toLongLong(), s.ObjectId) << button->objectName().toStdString();
            EXPECT_EQ(ask.value("isOral").toInt(), IsOralOfKind(kind));
            EXPECT_EQ(frame->State().isOral, IsOralOfKind(kind));
            EXPECT_FALSE(frame->State().bStop);
            for (TAreaScope other : AllScopes) {
                QPushButton* b = frame->AreaButton(kind, other);
                // The tag is the button's own record of being the chosen one: 1 on the clicked
                // button and 0 on the rest of the bar. The style and the enabled state are checked
                // beside it because the three must change together.
                EXPECT_EQ(Tag(b), other == s.Scope ? 1 : 0);
                EXPECT_EQ(StyleLookup(b), other == s.Scope ? ExamLook::Chosen : ExamLook::Released);
                // The bar's other buttons wait for the timer; the clicked one stays usable.
                EXPECT_EQ(b->isEnabled(), other == s.Scope);
            }
            // A second click on the same bar within the second does nothing.
            QTest::mouseClick(frame->AreaButton(kind, s.Scope == asNet ? asClass : asNet), Qt::LeftButton);
            // The second click went to a different button in every round: the class button when
            // the net button was chosen, and the net button otherwise. That button has just been
            // seen disabled, so the count stays at 1.
            EXPECT_EQ(kit.Sent->Count(1185), 1);
            EXPECT_TRUE(enabler->isActive());
            EXPECT_EQ(enabler->interval(), 1000);
            // Setting the interval of a running QTimer restarts it with the new value, so the one
            // second shrinks to about a millisecond. It is put back to 1000 afterwards, because
            // the next round checks that interval again; without this short cut the 24 rounds
            // would take 24 seconds.
            enabler->setInterval(1);
            ASSERT_TRUE(WaitUntil([&] { return !enabler->isActive(); }));
            enabler->setInterval(1000);
            for (TAreaScope other : AllScopes)
                EXPECT_TRUE(frame->AreaButton(kind, other)->isEnabled());
        }

    // While a list reply's tiles are built, area clicks are ignored.
    kit.Sent->Clear();
    // The handler is called directly, past the buttons, which are all enabled again at this point.
    // What is tested is therefore the flag alone and not the one-second lock.
    frame->State().bDisplayingExamIcon = true;
    frame->SelectExamAreaOnClick(ecSpoken, frame->AreaButton(ecSpoken, asNet));
    EXPECT_EQ(kit.Sent->Count(1185), 0);
    frame->State().bDisplayingExamIcon = false;
}

TEST(ExamHome, KindTextsShowTheirListsAndAskForAListNeverLoaded)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // A list reply is filed under the kind of the latest request, so a request has to go out
    // before the reply is handed in. The 0 asks for the spoken-and-listening kind, which leaves
    // the other three kinds without lists.
    frame->QuerySpokenExam(1, 0, 0);
    frame->GetMsg(DemoLists(ecSpokenListen));
    kit.Sent->Clear();

    // The first look at spoken exams asks for their class scope (objectId 0).
    QTest::mouseClick(frame->KindLabel(true, ecSpoken), Qt::LeftButton);
    // The click was on the official frame's text, yet one request serves both columns, since a
    // reply carries the mock and the official list together. The loop below checks accordingly
    // that both frames switch to the kind.
    ASSERT_EQ(kit.Sent->Count(1185), 1);
    QJsonObject ask = kit.Sent->Json(1185).first();
    EXPECT_EQ(ask.value("objectType").toInt(), 1);
    // The default of -1 makes an absent field fail; with the usual default of 0 it would look just
    // like the value expected here.
    EXPECT_EQ(ask.value("objectId").toInt(-1), 0);
    EXPECT_EQ(ask.value("isOral").toInt(), 1);
    for (bool official : {false, true})
        for (TExamClassify kind : AllKinds) {
            EXPECT_EQ(!frame->ListBox(official, kind)->isHidden(), kind == ecSpoken);
            EXPECT_EQ(TextColor(frame->KindLabel(official, kind)),
                      kind == ecSpoken ? QColor(0xFF, 0x96, 0x0D) : QColor(Qt::black));
        }
    for (TExamClassify kind : AllKinds)
        EXPECT_EQ(!Find(frame.get(), QStringLiteral("Rectangle_%1_AreaSelect").arg(KindName(kind)))->isHidden(),
                  kind == ecSpoken);
    EXPECT_TRUE(Find<QPushButton>(frame.get(), QStringLiteral("Button_OfficialTabTitle"))->isChecked());
    EXPECT_FALSE(Find<QPushButton>(frame.get(), QStringLiteral("Button_SimulatedTabTitle"))->isChecked());
    // Each frame's star ends where the kind's text begins.
    EXPECT_EQ(DesignRect(Find(frame.get(), QStringLiteral("Rectangle_OfficialFiveStar"))).right() + 1,
              DesignRect(frame->KindLabel(true, ecSpoken)).x());
    // QRect::right() is x + width - 1, one less than the true edge, so the + 1 here and in the
    // check above gives the place where the text begins.
    EXPECT_EQ(DesignRect(Find(frame.get(), QStringLiteral("Rectangle_SimulateFiveStar"))).right() + 1,
              DesignRect(frame->KindLabel(false, ecSpoken)).x());

    // A kind whose list exists asks nothing; nor does a kind whose class scope is not chosen.
    frame->GetMsg(DemoLists(ecSpoken));
    // Both kinds clicked next have had their replies, so neither may ask again; clearing first
    // makes the expected count a plain 0.
    kit.Sent->Clear();
    QTest::mouseClick(frame->KindLabel(false, ecSpoken), Qt::LeftButton);
    QTest::mouseClick(frame->KindLabel(false, ecSpokenListen), Qt::LeftButton);
    EXPECT_EQ(kit.Sent->Count(1185), 0);
    // The listening kind has no list yet, so a click on its text would normally ask for one, as
    // the first spoken click did. Taking the mark off its class button removes the other condition
    // for asking, and the kind is shown without a request.
    SetTag(frame->AreaButton(ecListen, asClass), 0);
    QTest::mouseClick(frame->KindLabel(false, ecListen), Qt::LeftButton);
    EXPECT_EQ(kit.Sent->Count(1185), 0);
    EXPECT_TRUE(Find<QPushButton>(frame.get(), QStringLiteral("Button_SimulatedTabTitle"))->isChecked());
}

TEST(ExamHome, ThePointerHighlightsFramesAndScrollingRepaints)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // Sends the event straight to the widget, so the real pointer is neither needed nor moved.
    // sendEvent returns after the handlers have run, and the checks can follow without waiting.
    auto hover = [](QWidget* Control, bool In) {
        QEvent event(In ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(Control, &event);
    };
    // Reads a dynamic property. A frame that has not been given it yet yields an invalid variant,
    // which reads as false, so "not lit" and "not set yet" count as the same.
    auto outlined = [&frame](const char* Name) { return Find(frame.get(), QLatin1String(Name))->property("Outline").toBool(); };
    // The gold glow follows the pointer over the kind texts and lights the text's frame.
    QLabel* officialListen = frame->KindLabel(true, ecListen);
    QLabel* mockSpoken = frame->KindLabel(false, ecSpoken);
    hover(officialListen, true);
    auto* glow = frame->findChild<QGraphicsEffect*>(QStringLiteral("GlowEffect_TypeSelect"));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(officialListen->graphicsEffect(), glow);
    EXPECT_TRUE(glow->isEnabled());
    EXPECT_TRUE(outlined("Rectangle_Official_Frame"));
    EXPECT_FALSE(outlined("Rectangle_Simulated_Frame"));
    EXPECT_TRUE(Find<QPushButton>(frame.get(), QStringLiteral("Button_OfficialTabTitle"))->isChecked());
    hover(officialListen, false);
    // Leaving switches the effect off but does not take it from the text. The text keeps it until
    // another one is entered.
    EXPECT_FALSE(glow->isEnabled());
    hover(mockSpoken, true);
    EXPECT_EQ(mockSpoken->graphicsEffect(), glow);
    // There is one glow for all kind texts. A QGraphicsEffect can sit on one widget at a time, and
    // installing it on the next text removes it from the last, so this null needs no step of its
    // own.
    EXPECT_EQ(officialListen->graphicsEffect(), nullptr);
    EXPECT_TRUE(outlined("Rectangle_Simulated_Frame"));
    // The score sheet's label: orange and its frame lit while the pointer is over it.
    QWidget* sheetLabel = Find(frame.get(), QStringLiteral("Label_ExamHomeQueryScore"));
    hover(sheetLabel, true);
    EXPECT_TRUE(sheetLabel->property("Hot").toBool());
    EXPECT_TRUE(outlined("Rectangle_ExamQueryScore_Frame"));
    EXPECT_FALSE(outlined("Rectangle_Simulated_Frame"));
    EXPECT_FALSE(Find<QPushButton>(frame.get(), QStringLiteral("Button_SimulatedTabTitle"))->isChecked());
    hover(sheetLabel, false);
    EXPECT_FALSE(sheetLabel->property("Hot").toBool());
    // The pointer over a list box lights its frame.
    hover(frame->ListBox(true, ecSpoken)->viewport(), true);
    EXPECT_TRUE(outlined("Rectangle_Official_Frame"));

    // Scrolling a list by more than 10 asks the host to repaint.
    frame->QuerySpokenExam(1, 0, 1);
    QList<TListEntry> many;
    // Thirty entries make five rows, 10 + 4 * 133 + 127 + 10 = 679 high, which leaves the bar
    // enough room for the scrolling below.
    for (int i = 0; i < 30; ++i)
        many << TListEntry{8000 + i, QStringLiteral("模拟 %1").arg(i), QStringLiteral("S"), 1};
    frame->GetMsg(ExamListReply(many, {}));
    frame->Text_SimulateSpokenListenClick(frame->KindLabel(false, ecSpoken));
    // Lets the pending layout events run; the scroll bar has no valid maximum before the box is
    // laid out.
    Pump(20);
    QScrollBar* bar = frame->ListBox(false, ecSpoken)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40);
    kit.Jobs->Clear();
    // The bar goes to 8, 30 and 36, that is by steps of 8, 22 and 6. The second alone is above the
    // limit of 10, so the count of job 10007 rises once and then stays.
    bar->setValue(8);
    EXPECT_EQ(kit.Jobs->Count(10007), 0);
    bar->setValue(30);
    EXPECT_EQ(kit.Jobs->Count(10007), 1);
    bar->setValue(36);
    EXPECT_EQ(kit.Jobs->Count(10007), 1);
    frame.reset(); // the glow goes with the text that holds it
}

TEST(ExamHome, ListRepliesFillTheKindLastAskedForAndReplaceItsTiles)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    kit.Jobs->Clear();
    // Request and reply come in pairs through this test, because the reply's kind is taken from
    // the request before it. The third argument is the isOral value: 0 here, then 1 for spoken and
    // 3 for sync training.
    frame->QuerySpokenExam(1, 0, 0);
    frame->GetMsg(DemoLists(ecSpokenListen));
    EXPECT_EQ(TileTitles(*frame, false, ecSpokenListen), QStringList{QStringLiteral("听说综合模拟")});
    EXPECT_EQ(TileTitles(*frame, true, ecSpokenListen),
              (QStringList{QStringLiteral("听说综合考试"), QStringLiteral("青藤实验中学听说考试")}));
    EXPECT_EQ(kit.Jobs->Count(10007), 1) << "the host repaints the new tiles";
    EXPECT_FALSE(frame->State().bDisplayingExamIcon);
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    // The spoken-and-listening reply shows its kind and the mock tab.
    EXPECT_FALSE(frame->ListBox(false, ecSpokenListen)->isHidden());
    EXPECT_TRUE(Find<QPushButton>(frame.get(), QStringLiteral("Button_SimulatedTabTitle"))->isChecked());

    // Seven entries: six on the first row, the seventh at column 0 of the second; the net
    // exam's tile shows the net picture.
    frame->QuerySpokenExam(1, 0, 1);
    frame->GetMsg(DemoLists(ecSpoken));
    const std::vector<TBookIconFrame*>& tiles = frame->Tiles(false, ecSpoken);
    ASSERT_EQ(tiles.size(), 7u);
    const QSize size = tiles[0]->size();
    EXPECT_EQ(size, QSize(120, 127));
    // Position in the vector, tag and place on the page must agree: tile i stands for entry i of
    // the list, and code that gets a tile finds its exam through that index.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(DesignRect(tiles[size_t(i)]).topLeft(), TilePosition(i, size)) << i;
        EXPECT_EQ(tiles[size_t(i)]->Tag(), i);
    }
    EXPECT_EQ(DesignRect(tiles[6]).topLeft(), QPoint(8, 143));
    EXPECT_EQ(tiles[3]->IconImg()->Picture().cacheKey(), tiles[3]->IconImg()->Picture().cacheKey());
    EXPECT_NE(tiles[3]->IconImg()->Picture().toImage(), tiles[0]->IconImg()->Picture().toImage())
        << "全国口语模拟 is a net exam";
    EXPECT_EQ(frame->State().Lists.List(false, ecSpoken)->Count(), 7);
    ASSERT_TRUE(frame->State().Lists.List(true, ecSpoken).has_value());

    // The same kind again replaces its lists: no tile twice, the old ones gone.
    QPointer<TBookIconFrame> old = tiles[0];
    // A QPointer turns null when its object is destroyed. It is checked right after the call, with
    // no event loop in between, so the old tiles have to be deleted at once; a deferred deletion
    // would leave them in the box beside the new ones.
    frame->GetMsg(DemoLists(ecSpoken));
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(frame->Tiles(false, ecSpoken).size(), 7u);
    // Counts the children in the widget tree as well as the frame's own vector, so a tile dropped
    // from the vector but still lying in the box is found.
    EXPECT_EQ(Find(frame.get(), QStringLiteral("VertScrollBox_SimulatedSpoken"))->findChildren<TBookIconFrame*>().size(), 7);

    // A reply is read as the kind of the latest request, whatever it holds; an empty
    // official column empties that list.
    frame->QuerySpokenExam(1, 0, 3);
    // The entry says isOral 1 while the latest request asked for 3. The request wins, and the
    // entry lands in the sync-training list.
    frame->GetMsg(ExamListReply({{7010, QStringLiteral("Unit 3 同步训练"), QStringLiteral("S"), 1}}, {}));
    EXPECT_EQ(TileTitles(*frame, false, ecSyncTraining), QStringList{QStringLiteral("Unit 3 同步训练")});
    EXPECT_TRUE(frame->Tiles(true, ecSyncTraining).empty());
    // The official list exists and is empty, which differs from a list that was never loaded: a
    // look at a kind without any list sends a request, while an empty one counts as answered.
    EXPECT_EQ(frame->State().Lists.List(true, ecSyncTraining)->Count(), 0);
    EXPECT_FALSE(frame->State().bFirstQuery) << "the sync-training reply ends the first series";
    EXPECT_EQ(frame->Tiles(false, ecSpoken).size(), 7u) << "the spoken lists stay";

    // A refused reply changes no list.
    frame->QuerySpokenExam(1, 0, 1);
    // The reply code is the request code plus one, here 1186 for 1185. A request goes out first so
    // that the refused reply is aimed at a kind with seven tiles, which would be lost if the lists
    // were cleared before the error code is read.
    frame->GetMsg(QStringLiteral(R"({"apiCode":1186,"errorCode":403,"errorText":"只能查看自己所在范围的考试"})"));
    EXPECT_EQ(frame->Tiles(false, ecSpoken).size(), 7u);
    EXPECT_TRUE(kit.Log().contains(QStringLiteral("只能查看自己所在范围的考试")));
}

// Tiles are made row by row as the box is scrolled, while the content has its full height from the
// start. The vector therefore holds a gapless beginning of the list, and its size tells how far
// the user has come, not how many exams there are.
TEST(ExamHome, ALongListMakesItsTilesAsTheyComeIntoView)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // The kind is shown before the reply comes, since the number of tiles made at first depends on
    // how many rows the visible box can hold.
    frame->Text_SimulateSpokenListenClick(frame->KindLabel(false, ecSpoken));
    frame->QuerySpokenExam(1, 0, 1);
    QList<TListEntry> many;
    for (int i = 0; i < 300; ++i)
        many << TListEntry{8000 + i, QStringLiteral("模拟 %1").arg(i + 1), QStringLiteral("S"), 1};
    frame->GetMsg(ExamListReply(many, {}));
    Pump(20);
    QScrollArea* box = frame->ListBox(false, ecSpoken);
    // The rows in view and two more are made; the box scrolls over all 50 rows.
    const size_t first = frame->Tiles(false, ecSpoken).size();
    EXPECT_EQ(first, 24u) << "two rows in view, two ahead";
    // 300 entries are 50 rows, so the height is 10 + 49 * 133 + 127 + 10 = 6664 from the first
    // moment. The scroll range would otherwise grow while the user drags the bar.
    EXPECT_EQ(DesignRect(ScrollContent(box)).height(), TileContentHeight(300, QSize(120, 127)));
    // Scrolling makes the rows that come into view, in order and in their places.
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const size_t half = frame->Tiles(false, ecSpoken).size();
    EXPECT_GT(half, first);
    EXPECT_LT(half, 300u);
    // A jump to the end passes over many rows that were never in view. They have to be made too,
    // because the checks below want all 300 tiles in order, with the index equal to the tag.
    bar->setValue(bar->maximum());
    const std::vector<TBookIconFrame*>& tiles = frame->Tiles(false, ecSpoken);
    ASSERT_EQ(tiles.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(tiles[size_t(i)]->Tag(), i);
        EXPECT_EQ(DesignRect(tiles[size_t(i)]).topLeft(), TilePosition(i, QSize(120, 127)));
    }
    EXPECT_EQ(tiles[299]->GoodsName(), QStringLiteral("模拟 300"));

    // A new reply starts from the top with its first rows again.
    frame->GetMsg(ExamListReply(many.mid(0, 100), {}));
    // The bar has to return to 0 with the new list; left at the old bottom, it would call for the
    // rows far down and the count of 24 would not hold.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(frame->Tiles(false, ecSpoken).size(), 24u);
    // An entry's tile is made when it is asked for (the assignment jump opens it so).
    TBookIconFrame* last = frame->Tile(false, ecSpoken, 99);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GoodsName(), QStringLiteral("模拟 100"));
    // Asking for entry 99 made every tile before it as well, from 24 up to 100, which keeps the
    // vector gapless. An index equal to the number of entries is out of range and gives null.
    EXPECT_EQ(frame->Tiles(false, ecSpoken).size(), 100u);
    EXPECT_EQ(frame->Tile(false, ecSpoken, 100), nullptr);
    EXPECT_EQ(Find(frame.get(), QStringLiteral("VertScrollBox_SimulatedSpoken"))->findChildren<TBookIconFrame*>().size(), 100);
}

// The order of the checks shows in the table: a result still waiting on disk refuses the exam
// without any question to the server, otherwise the server is asked how often it was answered, and
// a count above zero refuses it. Each case goes from the click on a tile to either the open exam
// or the message shown.
TEST(ExamHome, AnOfficialExamIsSatOnce)
{
    struct TCase
    {
        const char* Name;
        bool Official;
        TExamClassify Kind;
        TListEntry Entry;
        bool Pending;     // a result of it waits in Fail/Exam
        int Asks;         // 1135, 1137, or 0 (opened at once, or refused)
        int AnswerCount;  // the server's "examAnswerCount"
        QString Refusal;
    };
    TListEntry spoken{7002, QStringLiteral("八年级口语期中考试"), QStringLiteral("O"), 1};
    TListEntry mock{7001, QStringLiteral("口语模拟考试（一）"), QStringLiteral("S"), 1};
    TListEntry notO{7030, QStringLiteral("推荐考试"), QStringLiteral("S"), 1};
    TListEntry hearing{7005, QStringLiteral("听力专项考试"), QStringLiteral("O"), -1};
    TListEntry listening{7007, QStringLiteral("新题型听力测验"), QStringLiteral("O"), 2};
    TListEntry both{7009, QStringLiteral("听说综合考试"), QStringLiteral("O"), 0};
    // Request 1137 needs two things at once: the listening list and an entry whose isOral is -1.
    // The same entry in the spoken list asks with 1135, and so does an entry of isOral 2 in the
    // listening list. An entry that is not of type "O" is opened unasked even from the official
    // list.
    const TCase cases[] = {
        {"sat before", true, ecSpoken, spoken, false, 1135, 1, OnceOnlyRefusal(spoken.Title)},
        {"not sat yet", true, ecSpoken, spoken, false, 1135, 0, QString()},
        {"result waits to be re-sent", true, ecSpoken, spoken, true, 0, 0,
         PendingResultRefusal(spoken.Title, false)},
        {"spoken and listening result waits", true, ecSpokenListen, both, true, 0, 0,
         PendingResultRefusal(both.Title, true)},
        {"official listening paper", true, ecListen, hearing, false, 1137, 1, OnceOnlyRefusal(hearing.Title)},
        {"the listening paper in the spoken list", true, ecSpoken, hearing, false, 1135, 0, QString()},
        {"official listening list, spoken paper", true, ecListen, listening, false, 1135, 0, QString()},
        {"official list, entry not O", true, ecSpoken, notO, false, 0, 0, QString()},
        {"mock", false, ecSpoken, mock, false, 0, 0, QString()},
    };
    for (const TCase& c : cases) {
        // Each case gets its own kit and frame, because the checks rely on an empty message list
        // and on request counts that start from nothing.
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        frame->QuerySpokenExam(1, 0, IsOralOfKind(c.Kind));
        // The column follows the case and not the entry's type, which is how an entry marked "S"
        // gets into the official list.
        frame->GetMsg(c.Official ? ExamListReply({}, {c.Entry}) : ExamListReply({c.Entry}, {}));
        if (c.Pending)
            Touch(kit.Path(QStringLiteral("Fail/Exam/%1-%2_x.spn").arg(TExamFrameKit::Uid).arg(c.Entry.ExamId)));
        kit.Sent->Clear();
        // The server's answer comes a moment after the question; the paper after the opening.
        kit.Sent->OnText = [&frame, &c](const QString& Text) {
            const int code = QJsonDocument::fromJson(Text.toUtf8()).object().value("apiCode").toInt();
            // The answer is put off to the event loop, so it arrives after the sending call has
            // returned, as it would from a network. The frame is the timer's context object, which
            // cancels the answer if the frame is gone by then.
            if (code == 1135 || code == 1137)
                QTimer::singleShot(0, frame.get(), [&frame, &c, code] {
                    frame->GetMsg(QStringLiteral(R"({"apiCode":%1,"errorCode":0,"examAnswerCount":%2})")
                                      .arg(code + 1)
                                      .arg(c.AnswerCount));
                });
        };
        kit.Clock->After(50, [&frame] { frame->GetMsg(SpokenPaperReply({QStringLiteral("一")}, QString(), QString())); });
        frame->ExamTileMouseUp(c.Official, c.Kind, Find(frame.get(), QStringLiteral("ExamTile_%1").arg(c.Entry.ExamId)));
        // Three ways end the wait: a message appeared, the exam opened, or the case expects
        // neither a question nor a refusal. In the last case nothing has to be waited for, and the
        // checks below decide whether the exam did open.
        ASSERT_TRUE(WaitUntil([&] {
            return !kit.Msg->Shown.isEmpty() || frame->ExamPanel() == epExam || (c.Asks == 0 && c.Refusal.isEmpty());
        })) << c.Name;
        Pump(20);
        // The handler holds references to this round's case and frame, so it is taken off as soon
        // as the answers are in.
        kit.Sent->OnText = nullptr;
        EXPECT_EQ(kit.Sent->Count(1135), c.Asks == 1135 ? 1 : 0) << c.Name;
        EXPECT_EQ(kit.Sent->Count(1137), c.Asks == 1137 ? 1 : 0) << c.Name;
        if (c.Asks) {
            const QJsonObject ask = kit.Sent->Json(c.Asks).first();
            EXPECT_EQ(ask.value("userId").toVariant().toLongLong(), TExamFrameKit::Uid) << c.Name;
            EXPECT_EQ(ask.value("examId").toInt(), c.Entry.ExamId) << c.Name;
        }
        if (c.Refusal.isEmpty()) {
            EXPECT_TRUE(kit.Msg->Shown.isEmpty()) << c.Name;
            EXPECT_EQ(frame->ExamPanel(), epExam) << c.Name << ": opened";
        } else {
            EXPECT_EQ(kit.Msg->Shown, QStringList{c.Refusal}) << c.Name;
            EXPECT_EQ(frame->ExamPanel(), epHome) << c.Name;
            // 2079 and 2147 are added up so that one check covers both paper requests; a refused
            // exam must be stopped before either goes out.
            EXPECT_EQ(kit.Sent->Count(2079) + kit.Sent->Count(2147), 0) << c.Name << ": no paper asked for";
        }
        // Whatever happened, the selection and the welcome page know the exam.
        EXPECT_EQ(frame->State().SelectedExamType, ExamTypeOf(c.Kind, c.Official)) << c.Name;
        // Each list was filled with a single entry, so the index is 0 in every case, also in the
        // refused ones.
        EXPECT_EQ(frame->State().SelectedExamIndex, 0);
        EXPECT_EQ(Find<QLabel>(frame.get(), QStringLiteral("Text_ExamName"))->text(), c.Entry.Title);
        EXPECT_EQ(!Find(frame.get(), QStringLiteral("Rectangle_ExamOfficialBackground"))->isHidden(), c.Official);
    }
}

TEST(ExamHome, TheWelcomePageShowsTheOutlineOfAMockPaperOnly)
{
    for (const bool official : {false, true}) {
        TExamFrameKit kit;
        auto frame = kit.MakeFrame(false);
        frame->QuerySpokenExam(1, 0, 1);
        // The entry goes into the mock list in both rounds, and just its own type changes. The
        // outline is therefore withheld because of the entry's "O" and not because of the list it
        // was chosen from.
        TListEntry entry{7030, QStringLiteral("口语考试"), official ? QStringLiteral("O") : QStringLiteral("S"), 1};
        // With two papers the frame draws one of them, so the test accepts either and remembers
        // which it was, to compare it at the second choice.
        entry.Papers = {9001, 9003};
        frame->GetMsg(ExamListReply({entry}, {}));
        kit.Sent->Clear();
        // Scheduled before the tile is chosen: the checks follow ExamTileMouseUp directly, without
        // running the event loop, so the paper has to arrive while that call is still at work.
        kit.Clock->After(100, [&] {
            frame->GetMsg(SpokenPaperReply({QStringLiteral("一、短文朗读"), QStringLiteral("二、情景问答")},
                                           QString(), QString()));
        });
        frame->ExamTileMouseUp(false, ecSpoken, Find(frame.get(), QStringLiteral("ExamTile_7030")));
        const qint64 drawn = kit.Sent->Json(2079).first().value("examPaperId").toVariant().toLongLong();
        EXPECT_TRUE(drawn == 9001 || drawn == 9003) << drawn;
        QWidget* box = Find(frame.get(), QStringLiteral("VertScrollBox_Title"));
        QList<QLabel*> labels = box->findChildren<QLabel*>();
        // findChildren gives the labels in the order of the widget tree, which need not be the
        // order on the page, so they are sorted by height before they are compared.
        std::sort(labels.begin(), labels.end(), [](QLabel* A, QLabel* B) { return DesignRect(A).y() < DesignRect(B).y(); });
        if (official) {
            EXPECT_TRUE(labels.isEmpty());
            continue;
        }
        // Two titles make three labels, since the outline ends with an empty one.
        ASSERT_EQ(labels.size(), 3);
        EXPECT_EQ(labels[0]->text(), QStringLiteral("一、短文朗读"));
        EXPECT_EQ(labels[1]->text(), QStringLiteral("二、情景问答"));
        EXPECT_TRUE(labels[2]->text().isEmpty());
        EXPECT_EQ(DesignRect(labels[0]).y(), 10);
        // bottom() is the last row inside the label, so the + 1 gives its lower edge; the other 10
        // is the gap between two labels.
        EXPECT_EQ(DesignRect(labels[1]).y(), DesignRect(labels[0]).bottom() + 1 + 10);
        EXPECT_EQ(DesignRect(labels[0]).width(), DesignRect(box).width() - 20);
        EXPECT_TRUE(labels[0]->font().bold());
        EXPECT_EQ(TextColor(labels[0]), QColor(Qt::white));
        // Choosing again leaves no label of the earlier outline.
        frame->SetExamPanel(epHome);
        kit.Clock->After(100, [&] {
            frame->GetMsg(SpokenPaperReply({QStringLiteral("一、短文朗读")}, QString(), QString()));
        });
        frame->ExamTileMouseUp(false, ecSpoken, Find(frame.get(), QStringLiteral("ExamTile_7030")));
        // One title and the closing empty label. The count is taken at once and includes hidden
        // children, so the three earlier labels must be really deleted by now.
        EXPECT_EQ(box->findChildren<QLabel*>().size(), 2);
        EXPECT_EQ(kit.Sent->Json(2079).last().value("examPaperId").toVariant().toLongLong(), drawn)
            << "the same exam runs the paper drawn before";
    }
}

TEST(ExamHome, TheAssignmentJumpLoadsEveryKindThenOpensTheAssignedExam)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    // The home module opens an assigned official listening exam; a second command replaces
    // the first.
    frame->GetMsg(QStringLiteral(R"({"apiCode":10000,"content":"{\"assignmentId\":1,\"examType\":\"S\"}"})"));
    // The content is JSON text inside a JSON string, hence the escaped quotes. No list is loaded
    // at this point, so the command cannot be carried out yet: it is kept in LastAssignMent with
    // isAssignmentSkip set until the lists are there.
    frame->GetMsg(QStringLiteral(R"({"apiCode":10000,"content":"{\"assignmentId\":7005,\"examType\":\"O\"}"})"));
    ASSERT_TRUE(frame->State().isAssignmentSkip);
    EXPECT_EQ(frame->State().LastAssignMent->GetassignmentId(), 7005);
    // The server answers each list request a moment later with the demo lists of its kind.
    QList<int> asked;
    kit.Sent->OnText = [&](const QString& Text) {
        const QJsonObject o = QJsonDocument::fromJson(Text.toUtf8()).object();
        if (o.value("apiCode").toInt() != 1185)
            return;
        const int isOral = o.value("isOral").toInt();
        asked << isOral;
        // The cast works because the enumerators have the same numbers as the isOral values. The
        // number is captured by value, as the local variable is gone when the timer fires.
        QTimer::singleShot(0, frame.get(), [&frame, isOral] { frame->GetMsg(DemoLists(TExamClassify(isOral))); });
    };
    // This call starts the whole chain: with the user record the frame asks for the lists kind by
    // kind. The answering handler has to be in place before it, or the first request would get no
    // reply.
    frame->SetServices(kit.Services(), TFrameService::UserInfos);
    // The once-only question is the last link of the chain, so seeing it means that all lists came
    // in and the exam was found. If it does not come, the requests sent so far are printed to show
    // where the chain stopped.
    ASSERT_TRUE(WaitUntil([&] { return kit.Sent->Count(1137) == 1; })) << kit.Sent->Texts.join('\n').toStdString();
    kit.Sent->OnText = nullptr;
    EXPECT_EQ(asked, (QList<int>{0, 1, 2, 3}));
    for (const QJsonObject& ask : kit.Sent->Json(1185)) {
        EXPECT_EQ(ask.value("objectType").toInt(), 1);
        // Here the class scope carries the user's own id, while the first look at a kind through
        // its text sends 0.
        EXPECT_EQ(ask.value("objectId").toVariant().toLongLong(), TExamFrameKit::Uid);
    }
    for (TExamClassify kind : AllKinds)
        EXPECT_EQ(StyleLookup(frame->AreaButton(kind, asClass)), ExamLook::Chosen);
    EXPECT_FALSE(frame->State().bFirstQuery);
    // Found in the official listening list (not in any earlier one), its kind shown and
    // the once-only question asked for its listening paper.
    EXPECT_EQ(kit.Sent->Json(1137).first().value("examId").toInt(), 7005);
    EXPECT_EQ(frame->State().SelectedExamType, etOListen);
    // Exam 7005 is the second entry of the official listening list, after 7007.
    EXPECT_EQ(frame->State().SelectedExamIndex, 1);
    EXPECT_FALSE(frame->ListBox(true, ecListen)->isHidden());
    EXPECT_TRUE(Find<QPushButton>(frame.get(), QStringLiteral("Button_OfficialTabTitle"))->isChecked());
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    // The pauses are measured on the kit's clock and not in real time.
    EXPECT_GE(kit.Clock->Elapsed(), 1000) << "the two pauses of 500 ms";
}

TEST(ExamHome, AJumpToAnExamInNoListChangesNothing)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    frame->GetMsg(QStringLiteral(R"({"apiCode":10000,"content":"{\"assignmentId\":99,\"examType\":\"S\"}"})"));
    for (TExamClassify kind : AllKinds) {
        // The requests are made by hand here, one for each kind, because no services are handed
        // over to start the series. Id 99 is in none of the demo lists, so even the last reply
        // leaves the jump without a target.
        frame->QuerySpokenExam(1, kit.Uid, IsOralOfKind(kind));
        frame->GetMsg(DemoLists(kind));
    }
    // An unknown exam must leave no half-made state: nothing selected, the home panel still shown
    // and the work state idle, so the user can go on as if no command had come.
    EXPECT_EQ(frame->State().SelectedExamPaper, nullptr);
    EXPECT_EQ(frame->ExamPanel(), epHome);
    EXPECT_EQ(frame->State().WorkState, wsIdle);
    EXPECT_TRUE(Find<QPushButton>(frame.get(), QStringLiteral("Button_SimulatedTabTitle"))->isChecked());
}

// ---- the score sheet -------------------------------------------------------------------------

TEST(ExamScoreSheet, QueriesPagesAndNumbersTwentyFiveResults)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    QTest::mouseClick(Find(frame.get(), QStringLiteral("Label_ExamHomeQueryScore")), Qt::LeftButton);
    TExamScoreQueryFrame* sheet = frame->ExamScoreQueryFrame();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), Find(frame.get(), QStringLiteral("Panel_Home")));
    EXPECT_EQ(sheet->LineCount(), 10);
    EXPECT_TRUE(sheet->RadioButton_AllScore->isChecked());
    EXPECT_EQ(sheet->DateEdit_Start->date(), TClock::Today());
    EXPECT_EQ(sheet->CustomHint(), kit.Hint);

    // The period: a start after the end moves the end, an end before the start moves the start.
    sheet->DateEdit_End->setDate(QDate(2024, 11, 30));
    // Both edits began at today's date, so setting the end to 30 November put it before the start
    // and pulled the start back. This holds as long as TClock::Today() is not earlier than that
    // day.
    EXPECT_EQ(sheet->DateEdit_Start->date(), QDate(2024, 11, 30));
    sheet->DateEdit_Start->setDate(QDate(2024, 11, 1));
    sheet->DateEdit_Start->setDate(QDate(2024, 12, 5));
    EXPECT_EQ(sheet->DateEdit_End->date(), QDate(2024, 12, 5));
    // Moving the start back does not touch the end, which stays at 5 December. The queries below
    // therefore expect the period from 1 November to 5 December.
    sheet->DateEdit_Start->setDate(QDate(2024, 11, 1));

    // Before any query the page buttons do nothing.
    kit.Sent->Clear();
    sheet->Button_NextPage->click();
    EXPECT_EQ(kit.Sent->Count(2085), 0);

    // Each query button asks for page 1 of its kind and marks itself.
    const QList<QPair<QPushButton*, int>> buttons = {{sheet->CornerButton_QuerySpoken, 1},
                                                     {sheet->CornerButton_QueryListen, 2},
                                                     {sheet->CornerButton_QuerySpokenListen, 0},
                                                     {sheet->CornerButton_QuerySyncTraining, 3}};
    for (const auto& [button, isOral] : buttons) {
        kit.Sent->Clear();
        // Puts a wrong page in the label first, so that the "1" in the request and in the label is
        // proven to be a reset and not just the starting state.
        sheet->Label_CurrentPage->setText(QStringLiteral("2"));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(kit.Sent->Count(2085), 1);
        const QJsonObject ask = kit.Sent->Json(2085).first();
        EXPECT_EQ(ask.value("isOral").toInt(), isOral);
        EXPECT_EQ(ask.value("pageNum").toInt(), 1);
        EXPECT_EQ(ask.value("pageSize").toInt(), 10);
        EXPECT_EQ(ask.value("queryType").toString(), QStringLiteral("list"));
        EXPECT_EQ(ask.value("userId").toVariant().toLongLong(), TExamFrameKit::Uid);
        EXPECT_EQ(ask.value("startTime").toString(), QStringLiteral("2024-11-01 00:00:00"));
        EXPECT_EQ(ask.value("endTime").toString(), QStringLiteral("2024-12-05 23:59:59"));
        EXPECT_EQ(ask.value("isMax").toInt(), 0);
        EXPECT_EQ(sheet->Label_CurrentPage->text(), QStringLiteral("1"));
        EXPECT_EQ(sheet->MarkedQueryButton(), button);
        for (const auto& [other, unused] : buttons)
            EXPECT_EQ(StyleLookup(other), other == button ? ExamLook::Chosen : ExamLook::Released);
    }

    // 25 results of the spoken kind, best sheets only, and the dates given the wrong way
    // round (past the edits' own rule): every page asks with the earlier day first.
    sheet->RadioButton_MaxScore->setChecked(true);
    // With their signals blocked the edits no longer correct each other, which is the one way here
    // to get a start after the end. The query has to put the two days in order by itself.
    for (QDateEdit* edit : {sheet->DateEdit_Start, sheet->DateEdit_End})
        edit->blockSignals(true);
    sheet->DateEdit_Start->setDate(QDate(2024, 12, 31));
    sheet->DateEdit_End->setDate(QDate(2024, 9, 1));
    kit.Sent->Clear();
    QTest::mouseClick(sheet->CornerButton_QuerySpoken, Qt::LeftButton);
    frame->GetMsg(ScoreReply(25, 10, 1));
    EXPECT_EQ(sheet->Label_TotalPage->text(), QStringLiteral("/3"));
    EXPECT_EQ(sheet->Label_CurrentPage->text(), QStringLiteral("1"));
    for (int expected : {2, 3}) {
        sheet->Button_NextPage->click();
        // Page 3 of 25 results holds 25 - 20 = 5 rows, and the first number on a page is (page -
        // 1) * 10 + 1, so 11 and then 21.
        frame->GetMsg(ScoreReply(25, expected == 3 ? 5 : 10, (expected - 1) * 10 + 1));
        EXPECT_EQ(sheet->Label_CurrentPage->text(), QString::number(expected));
    }
    sheet->Button_NextPage->click(); // beyond the last page: nothing
    // One request from the query button and two from the page button; the click beyond the last
    // page has added none.
    ASSERT_EQ(kit.Sent->Count(2085), 3);
    QList<int> pagesAsked;
    for (const QJsonObject& ask : kit.Sent->Json(2085)) {
        pagesAsked << ask.value("pageNum").toInt();
        EXPECT_EQ(ask.value("startTime").toString(), QStringLiteral("2024-09-01 00:00:00"));
        EXPECT_EQ(ask.value("endTime").toString(), QStringLiteral("2024-12-31 23:59:59"));
        EXPECT_EQ(ask.value("isMax").toInt(), 1);
        EXPECT_EQ(ask.value("isOral").toInt(), 1);
    }
    EXPECT_EQ(pagesAsked, (QList<int>{1, 2, 3}));
    // Page 3 holds rows 21 to 25.
    const auto& lines = sheet->ExamScoreLines();
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[size_t(i)]->Label_Order->text(), QString::number(21 + i));
        // The lines are 40 high and stacked without a gap, with each new page starting at 0 again.
        EXPECT_EQ(DesignRect(lines[size_t(i)]).y(), 40 * i);
    }
    EXPECT_EQ(lines[0]->Label_ExamName->text(), QStringLiteral("考试21"));
    EXPECT_EQ(lines[0]->Label_ExamType->text(), QStringLiteral("模拟考试"));
    EXPECT_EQ(lines[1]->Label_ExamType->text(), QStringLiteral("正式考试"));
    EXPECT_EQ(lines[0]->Label_Score->text(), QStringLiteral("81.5")) << "81.3 rounded to halves";
    EXPECT_EQ(lines[0]->Label_Time->text(), QStringLiteral("2024-11-05 10:20:00"));
    // Back to page 1 and no further.
    kit.Sent->Clear();
    // From page 3 the first click goes to 2 and the second to 1, and the third finds nothing
    // before page 1. No reply is handed in between, so the page label moves with the click and
    // does not wait for the results.
    for (int i = 0; i < 3; ++i)
        sheet->Button_PreviousPage->click();
    EXPECT_EQ(kit.Sent->Count(2085), 2);
    EXPECT_EQ(sheet->Label_CurrentPage->text(), QStringLiteral("1"));

    // The exam name shows whole in the hint bubble for three seconds.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(lines[0]->Label_ExamName, &enter);
    // The lines are still those of page 3, because no reply followed the steps back, so the first
    // one is exam 21.
    EXPECT_EQ(kit.Hint->Shown, QStringList{QStringLiteral("考试21")});
    EXPECT_EQ(kit.Hint->Seconds, QList<int>{3});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(lines[0]->Label_ExamType, &leave);
    // The leave event went to the type label and not to the name that opened the bubble; leaving
    // from there has to hide it too.
    EXPECT_EQ(kit.Hint->Hidden, 1);

    // No results: "0" and "/0"; a refused reply changes nothing.
    frame->GetMsg(ScoreReply(0, 0));
    EXPECT_EQ(sheet->Label_CurrentPage->text(), QStringLiteral("0"));
    EXPECT_EQ(sheet->Label_TotalPage->text(), QStringLiteral("/0"));
    EXPECT_TRUE(sheet->ExamScoreLines().empty());
    frame->GetMsg(QStringLiteral(R"({"apiCode":2086,"errorCode":500,"errorText":"busy"})"));
    EXPECT_EQ(sheet->Label_TotalPage->text(), QStringLiteral("/0"));

    // Return closes it; a reply that comes later is dropped; the label opens a new one.
    QPointer<TExamScoreQueryFrame> closed = sheet;
    QTest::mouseClick(sheet->Button_Return, Qt::LeftButton);
    // The frame forgets the sheet at once, but the widget itself goes later through the event
    // loop, as the wait below shows. The reply sent in between therefore has to find no sheet,
    // though the old one may still exist.
    EXPECT_EQ(frame->ExamScoreQueryFrame(), nullptr);
    frame->GetMsg(ScoreReply(3, 3));
    ASSERT_TRUE(WaitUntil([&closed] { return closed.isNull(); }));
    QTest::mouseClick(Find(frame.get(), QStringLiteral("Label_ExamHomeQueryScore")), Qt::LeftButton);
    ASSERT_NE(frame->ExamScoreQueryFrame(), nullptr);
    // The new sheet starts empty, which shows that the late reply with three results was not kept
    // for it.
    EXPECT_TRUE(frame->ExamScoreQueryFrame()->ExamScoreLines().empty());
}

// ---- renders ---------------------------------------------------------------------------------

TEST(ExamHomeScreens, RenderEveryScreen)
{
    TExamFrameKit kit;
    auto frame = kit.MakeFrame(false);
    frame->resize(1024, 626);
    for (TExamClassify kind : AllKinds) {
        frame->Text_SimulateSpokenListenClick(frame->KindLabel(false, kind));
        // Makes this kind the latest one asked for, whether or not the click above sent a request,
        // so the demo lists are filed under the right kind.
        frame->QuerySpokenExam(1, 0, IsOralOfKind(kind));
        frame->GetMsg(DemoLists(kind));
        frame->Text_SimulateSpokenListenClick(frame->KindLabel(false, kind));
        Pump(30);
        EXPECT_TRUE(SaveShot(frame.get(), QStringLiteral("exam_home_") + KindName(kind)));
    }
    // The welcome page of a mock and of an official exam.
    frame->Text_SimulateSpokenListenClick(frame->KindLabel(false, ecSpoken));
    kit.Clock->After(100, [&] {
        frame->GetMsg(SpokenPaperReply({QStringLiteral("一、短文朗读"), QStringLiteral("二、情景问答"),
                                        QStringLiteral("三、回答问题"), QStringLiteral("四、话题简述"),
                                        QStringLiteral("五、听后转述")},
                                       QStringLiteral("examPaper/9001.7z"), QStringLiteral("AB")));
    });
    frame->ExamTileMouseUp(false, ecSpoken, Find(frame.get(), QStringLiteral("ExamTile_7001")));
    Pump(30);
    EXPECT_TRUE(SaveShot(frame.get(), Shot("exam_welcome_mock")));
    frame->SetExamPanel(epHome);
    kit.Sent->OnText = [&](const QString& Text) {
        // Compares the raw text, so it depends on the request being written as compact JSON
        // without a space after the colon. The other requests pass by unanswered.
        if (Text.contains(QStringLiteral("\"apiCode\":1135")))
            QTimer::singleShot(0, frame.get(), [&] { frame->GetMsg(QStringLiteral(R"({"apiCode":1136,"errorCode":0,"examAnswerCount":0})")); });
    };
    kit.Clock->After(100, [&] {
        frame->GetMsg(SpokenPaperReply({QStringLiteral("一、短文朗读"), QStringLiteral("二、情景问答")},
                                       QStringLiteral("examPaper/9002.7z"), QStringLiteral("AB")));
    });
    frame->ExamTileMouseUp(true, ecSpoken, Find(frame.get(), QStringLiteral("ExamTile_7002")));
    // The panel switches before the page is complete, so the wait also looks for the start button;
    // a picture taken on the panel alone could show the page half prepared.
    ASSERT_TRUE(WaitUntil([&] { return frame->ExamPanel() == epExam && !Find(frame.get(), QStringLiteral("CornerButton_ExamStart"))->isHidden(); }));
    Pump(30);
    EXPECT_TRUE(SaveShot(frame.get(), Shot("exam_welcome_official")));
    kit.Sent->OnText = nullptr;

    // The score sheet with a page of results.
    frame->SetExamPanel(epHome);
    frame->Label_ExamHomeQueryScoreClick();
    TExamScoreQueryFrame* sheet = frame->ExamScoreQueryFrame();
    ASSERT_NE(sheet, nullptr);
    sheet->CornerButton_QuerySpoken->click();
    frame->GetMsg(ScoreReply(14, 10));
    Pump(30);
    EXPECT_TRUE(SaveShot(frame.get(), Shot("exam_score_sheet")));
    sheet->Button_NextPage->click();
    // The second page of 14 results holds the remaining 14 - 10 = 4, numbered from 11.
    frame->GetMsg(ScoreReply(14, 4, 11));
    Pump(30);
    EXPECT_TRUE(SaveShot(frame.get(), Shot("exam_score_sheet_page2")));

}
