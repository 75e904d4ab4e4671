// The personal centre without widgets (CenterCore): the dispatcher and its two error
// forms, the start-up chain (classes or members, a card per tick with missing portraits
// fetched first, the time line, the honour levels), the overlay return rule, the score
// curve, the diagnosis rules, the good voices and study groups fetched page by page and
// shown in display pages, the honour card and the time line's month panel.

#include "AppPath.h"
#include "CenterCore.h"
#include "CenterRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace CenterRules;

// Text that is no JSON object comes back as an empty object, so a later read of apiCode yields 0
// instead of failing.
QJsonObject Json(const QString& Text)
{
    return QJsonDocument::fromJson(Text.toUtf8()).object();
}

QString Text(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// A reply: the code, errorCode 0 and the members given.
QString Reply(int Code, QJsonObject Members = {})
{
    // The code is written last into the object and so wins over an apiCode among the members,
    // while errorCode is filled in just when the test gave none. That lets the error tests pass
    // their own, even as text.
    Members.insert("apiCode", Code);
    if (!Members.contains("errorCode"))
        Members.insert("errorCode", 0);
    return Text(Members);
}

// Members carries what some replies hold beside the list, such as the score text of 1128 or the
// raceRank array of 1116. An empty array still sends an items member.
QString Items(int Code, const QJsonArray& Items, QJsonObject Members = {})
{
    Members.insert("items", Items);
    return Reply(Code, Members);
}

// The view: what the core did, in order, as short lines ("send 2307", "card 0", "timer",
// "busy 1", "message ...", "download <url>", "play <file>", "stop <file>", "changed N").
class TFakeView : public ICenterView
{
public:
    // Busy, Spinning and the Changed notices leave no line here, so exact comparisons of the log
    // are not upset by how often the core sets them.
    QStringList Log;
    // Each request parsed, in sending order. Take() leaves this list alone, so a test that wants
    // to index from 0 again must clear it itself.
    QList<QJsonObject> Sent;
    QStringList Messages;
    // Stands in for the disk: FileExists looks here and a successful Download adds to it. A test
    // puts a name in to make a file count as cached.
    QSet<QString> Files;
    bool DownloadWorks = true;
    bool Busy = false;
    bool Spinning = false;
    // A fixed clock makes the default ranges predictable: the time line covers 2026, and the
    // month-long searches run from 2026-11-17 to 2026-12-17.
    QDateTime Clock = QDateTime(QDate(2026, 12, 17), QTime(10, 0));

    void Send(const QString& Request) override
    {
        const QJsonObject O = Json(Request);
        Sent.append(O);
        Log << QStringLiteral("send %1").arg(O.value("apiCode").toInt());
    }
    void DoJob(const QString& Command) override { Log << QStringLiteral("job ") + Command; }
    void ShowMessage(const QString& Text) override
    {
        Messages << Text;
        Log << QStringLiteral("message ") + Text;
    }
    void SetBusy(bool On) override { Busy = On; }
    void SetWaitAni(bool Running) override { Spinning = Running; }
    QDateTime Now() const override { return Clock; }
    bool FileExists(const QString& File) const override { return Files.contains(File); }
    bool Download(const QString& Url, const QString& File) override
    {
        // Logged before the outcome is known, so a failed download shows the same line as a good
        // one. The difference lies in the returned value and in Files.
        Log << QStringLiteral("download ") + Url;
        if (DownloadWorks)
            Files.insert(File);
        return DownloadWorks;
    }
    // No real timer runs. The log shows that one was armed, and the test plays the tick by calling
    // ClassmateTimerTimer or ClickTimerTimer itself, which keeps the order of steps fixed.
    void ArmClassmateTimer() override { Log << QStringLiteral("timer"); }
    void ArmClickTimer() override { Log << QStringLiteral("click timer"); }
    void PlaySound(const QString& File) override { Log << QStringLiteral("play ") + File; }
    void StopSound(const QString& File) override
    {
        // A stop with an empty name means nothing was playing. Leaving it out keeps such calls
        // from disturbing tests that compare the whole log.
        if (!File.isEmpty())
            Log << QStringLiteral("stop ") + File;
    }
    void FillUserCard(const QJsonObject&) override { Log << QStringLiteral("user card"); }
    void AddClassmate(int Index, const TStudentInfo&) override { Log << QStringLiteral("card %1").arg(Index); }
    void Changed(TCenterPart) override {}

    QList<int> Codes() const
    {
        QList<int> C;
        for (const QJsonObject& O : Sent)
            C << O.value("apiCode").toInt();
        return C;
    }
    // Hands over the lines since the last call and empties the log, so each step of a test can be
    // compared exactly. Messages is not cleared, which is why tests index it across the whole
    // test.
    QStringList Take()
    {
        const QStringList L = Log;
        Log.clear();
        return L;
    }
};

constexpr qint64 Student = 30001, Teacher = 20001, ClassTwo = 2001;

class CenterCore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is set before the first call on Core but after Core is built, since the
        // fixture's members are constructed before SetUp runs. File paths then fall inside a
        // temporary folder instead of a real installation.
        ASSERT_TRUE(Folder.isValid());
        TAppPath::SetProgramFolder(Folder.path());
    }
    void StartStudent()
    {
        // The second argument picks the start-up request: 1 leads to 2307 for the members of the
        // given class, 2 to 2019 for the list of classes.
        Core.SetUser(Student, 1, ClassTwo, QStringLiteral("八年级(2)班"));
        Core.LoadUI();
    }
    void StartTeacher()
    {
        // A teacher starts with class 0 and no name, because the class is chosen later from the
        // 2020 reply.
        Core.SetUser(Teacher, 2, 0, QString());
        Core.LoadUI();
    }
    // Everything up to the end of the start-up with an empty class.
    void Started()
    {
        StartStudent();
        // With no members there are no cards to wait for, so this one reply takes the core as far
        // as sending 1119. The time line itself is not answered, so no request for the levels
        // follows.
        Core.GetMsg(Items(2308, {}));
        View.Take();
        // Clearing the start-up requests lets the tests that call Started() read their own first
        // request as Sent[0].
        View.Sent.clear();
    }
    // Only the last part of the server key is kept on disk: "avatar/a1.jpg" is looked for as
    // pics/photos/a1.jpg under the program folder.
    QString Avatar(const QString& Key) const { return TAppPath::ProgramPath(QStringLiteral("pics/photos/")) + Key; }

    QTemporaryDir Folder;
    TFakeView View;
    // Core works through View for its whole life, so View must stay declared above it: members are
    // built in order of declaration and destroyed in reverse.
    TCenterCore Core{View};
};

// ---- start-up and dispatcher ------------------------------------------------------------

TEST_F(CenterCore, StartSendsOneRequestByUserType)
{
    EXPECT_FALSE(Core.CanClose());
    StartTeacher();
    ASSERT_EQ(View.Codes(), QList<int>{2019});
    EXPECT_EQ(View.Sent[0].value("teacherId").toInteger(), Teacher);
    EXPECT_EQ(View.Sent[0].value("queryType").toString(), "list");
    EXPECT_EQ(View.Sent[0].value("pageSize").toInt(), 9999);
    EXPECT_TRUE(Core.CanClose());
    EXPECT_TRUE(View.Busy);
    EXPECT_TRUE(View.Spinning);
    // No class is chosen until the 2020 reply arrives, and -1 marks that state.
    EXPECT_EQ(Core.CurClassID, -1);

    // A second core gets a view of its own, so that its requests do not mix with the teacher's.
    TFakeView Other;
    TCenterCore Pupil(Other);
    Pupil.SetUser(Student, 1, ClassTwo, QStringLiteral("八年级(2)班"));
    Pupil.LoadUI();
    ASSERT_EQ(Other.Codes(), QList<int>{2307});
    EXPECT_EQ(Other.Sent[0].value("classesId").toInteger(), ClassTwo);
    EXPECT_EQ(Other.Sent[0].value("pageNum").toInt(), 1);
    EXPECT_EQ(Other.Sent[0].value("pageSize").toInt(), 9999);
    EXPECT_TRUE(Pupil.CanClose());
}

TEST_F(CenterCore, ErrorsHaveTwoFormsAndUnknownTextsDoNothing)
{
    StartStudent();
    View.Take();
    // The wording depends on the code: 2308 and 2016 give "error: ", while 1060, 1128, 2020, 14
    // and 1116 give "Error;". A failed member list must also show the class chooser and lift Busy,
    // or the page would stay blocked.
    Core.GetMsg(Reply(2308, {{"errorCode", 5}, {"errorText", "x"}}));
    EXPECT_EQ(View.Messages.value(0), "2308 error: x");
    EXPECT_TRUE(Core.ClassComboVisible);
    EXPECT_FALSE(View.Busy);

    Core.GetMsg(Reply(1060, {{"errorCode", 5}, {"errorText", "x"}}));
    EXPECT_EQ(View.Messages.value(1), "1060 Error;x");
    // The search button is locked while a query runs, so the error path has to release it just as
    // a good reply does.
    EXPECT_TRUE(Core.ConfirmSearchEnabled);
    Core.GetMsg(Reply(2016, {{"errorCode", 7}, {"errorText", "y"}}));
    EXPECT_EQ(View.Messages.value(2), "2016 error: y");
    // An error code sent as text is read as its number.
    Core.GetMsg(Reply(1128, {{"errorCode", "12"}, {"errorText", "z"}}));
    EXPECT_EQ(View.Messages.value(3), "1128 Error;z");

    View.Take();
    View.Sent.clear();
    // Four kinds of noise: a code the core does not act on, text that is not JSON, an object
    // without apiCode, and an empty text. None may log a line or send a request.
    for (const QString& Noise : {Reply(2064), QStringLiteral("hello"), QStringLiteral("{\"errorCode\":1}"), QString()})
        Core.GetMsg(Noise);
    EXPECT_TRUE(View.Take().isEmpty());
    EXPECT_TRUE(View.Sent.isEmpty());
}

TEST_F(CenterCore, LostServerLeavesTheOverlayAndStopsTheSpinner)
{
    StartStudent();
    // Reply adds errorCode 0 here, so it is the code alone that brings up the message.
    Core.GetMsg(Reply(88888));
    EXPECT_TRUE(Core.CanClose());
    EXPECT_FALSE(View.Spinning);
    EXPECT_TRUE(View.Busy) << "a load under way stays blocked";
    EXPECT_EQ(View.Messages.value(0), "服务器已经断开连接\r\n请点击模块重试或重新登录。");
    Core.GetMsg(Reply(99999));
    EXPECT_EQ(View.Messages.value(1), "服务器长时间没有响应\r\n请点击模块重试或重新登录。");
}

TEST_F(CenterCore, CardsComeOnePerTickWithMissingPortraitsFetchedFirst)
{
    StartStudent();
    // The first portrait is on disk, the second member has no avatar key, and the third has a key
    // but no file. Only the last case needs a fetch.
    View.Files.insert(Avatar("a1.jpg"));
    const QJsonArray Members{QJsonObject{{"studentId", 30001}, {"truename", "李明"}, {"avatar", "avatar/a1.jpg"}},
                             QJsonObject{{"studentId", 30002}, {"truename", "张华"}},
                             QJsonObject{{"studentId", 30003}, {"truename", "王芳"}, {"avatar", "avatar/a3.jpg"}}};
    View.Take();
    View.Sent.clear();
    Core.GetMsg(Items(2308, Members));
    // The first card is built by the reply itself and not by a tick. Each card then arms the timer
    // for the next one.
    EXPECT_EQ(View.Take(), (QStringList{"card 0", "timer"}));
    Core.ClassmateTimerTimer();
    EXPECT_EQ(View.Take(), (QStringList{"card 1", "timer"}));
    Core.ClassmateTimerTimer();
    // No timer is armed while a portrait is being fetched. The reply 14 resumes the build, so a
    // tick cannot pass over the member that is waiting.
    EXPECT_EQ(View.Take(), (QStringList{"send 13"}));
    EXPECT_EQ(View.Sent.last().value("key").toString(), "avatar/a3.jpg");
    EXPECT_TRUE(View.Busy);
    Core.GetMsg(Reply(14, {{"url", "http://h/a3"}}));
    EXPECT_EQ(View.Take(), (QStringList{"download http://h/a3", "card 2", "timer"}));
    EXPECT_TRUE(View.Files.contains(Avatar("a3.jpg")));
    // The tick after the last card finds no member left. It ends the build, asks for the time line
    // and lifts Busy.
    Core.ClassmateTimerTimer();
    EXPECT_EQ(View.Take(), (QStringList{"send 1119"}));
    EXPECT_FALSE(View.Busy);
    EXPECT_EQ(Core.Members().size(), 3);
    EXPECT_EQ(Core.ClassLabel, "八年级(2)班") << "the student's class name comes from the user record";

    // A second opening finds the portrait on disk and asks for none.
    TFakeView Again;
    Again.Files = View.Files;
    TCenterCore Second(Again);
    Second.SetUser(Student, 1, ClassTwo, QStringLiteral("八年级(2)班"));
    Second.LoadUI();
    Second.GetMsg(Items(2308, Members));
    // Card 0 came with the reply, two ticks bring cards 1 and 2, and the third ends the build. By
    // then a request for a portrait would have shown up.
    for (int i = 0; i < 3; ++i)
        Second.ClassmateTimerTimer();
    EXPECT_FALSE(Again.Codes().contains(13));
}

TEST_F(CenterCore, AnUnfetchablePortraitStillGetsItsCard)
{
    StartStudent();
    // Three ways to end up without a portrait: the download fails, the server refuses the address,
    // or the key ends in a name that is not accepted. Each member must still get a card, or the
    // build would stop there.
    const QJsonArray Members{QJsonObject{{"studentId", 1}, {"avatar", "avatar/x.jpg"}},
                             QJsonObject{{"studentId", 2}, {"avatar", "avatar/y.jpg"}},
                             // A key whose file name is refused is never fetched.
                             QJsonObject{{"studentId", 3}, {"avatar", "avatar/.."}}};
    View.DownloadWorks = false;
    View.Take();
    Core.GetMsg(Items(2308, Members));
    EXPECT_EQ(View.Take(), (QStringList{"send 13"}));
    Core.GetMsg(Reply(14, {{"url", "http://h/x"}}));
    EXPECT_EQ(View.Take(), (QStringList{"download http://h/x", "card 0", "timer"}));
    Core.ClassmateTimerTimer();
    EXPECT_EQ(View.Take(), (QStringList{"send 13"}));
    // The server refuses the address: a failed download, the build goes on.
    Core.GetMsg(Reply(14, {{"errorCode", 403}, {"errorText", "no"}}));
    EXPECT_EQ(View.Take(), (QStringList{"message 14 Error;no", "card 1", "timer"}));
    Core.ClassmateTimerTimer();
    EXPECT_EQ(View.Take(), (QStringList{"card 2", "timer"}));
    // A late address after the last card does nothing.
    Core.ClassmateTimerTimer();
    // The tick above ended the build and sent 1119. Those lines are dropped so that what the late
    // reply does stands alone.
    View.Take();
    Core.GetMsg(Reply(14, {{"url", "http://h/late"}}));
    EXPECT_TRUE(View.Take().isEmpty());
}

TEST_F(CenterCore, AnEmptyClassLoadsTheTimeLineAtOnceAndEveryTimeLineAsksForLevels)
{
    StartStudent();
    View.Take();
    View.Sent.clear();
    Core.GetMsg(Items(2308, {}));
    EXPECT_EQ(View.Codes(), QList<int>{1119});
    EXPECT_FALSE(View.Busy);
    // The range is the whole calendar year of the clock's date, to the last second.
    EXPECT_EQ(View.Sent[0].value("startTime").toString(), "2026-01-01 00:00:00");
    EXPECT_EQ(View.Sent[0].value("endTime").toString(), "2026-12-31 23:59:59");
    Core.GetMsg(Items(1120, {}));
    EXPECT_EQ(View.Codes(), (QList<int>{1119, 2089}));
    EXPECT_EQ(View.Sent[1].value("queryType").toString(), "list");
    // The user changes the year: its counts, then the levels again.
    Core.TimeLineDateChange(QDate(2016, 5, 3));
    // Only the year of the given date counts: 3 May 2016 asks for 1 January to 31 December 2016.
    EXPECT_EQ(View.Sent[2].value("startTime").toString(), "2016-01-01 00:00:00");
    EXPECT_EQ(View.Sent[2].value("endTime").toString(), "2016-12-31 23:59:59");
    Core.GetMsg(Items(1120, {}));
    EXPECT_EQ(View.Codes(), (QList<int>{1119, 2089, 1119, 2089}));
    // An error stops the chain.
    Core.GetMsg(Reply(1120, {{"errorCode", 1}, {"errorText", "e"}}));
    // The count stays at 4 because the levels (2089) are asked for after a good 1120 reply and not
    // after an error.
    EXPECT_EQ(View.Codes().size(), 4);
}

TEST_F(CenterCore, TeacherChoosesAmongClassesOnly)
{
    StartTeacher();
    // The entry with classType 2 sits in the middle on purpose. It is left out of the chooser, so
    // index 1 there is class 2002, which is third in the reply.
    const QJsonArray Classes{QJsonObject{{"classesId", 2001}, {"className", "八年级(2)班"}, {"classType", 1}},
                             QJsonObject{{"classesId", 2003}, {"className", "英语角"}, {"classType", 2}},
                             QJsonObject{{"classesId", 2002}, {"className", "八年级(3)班"}, {"classType", 1}}};
    Core.GetMsg(Items(2020, Classes));
    ASSERT_EQ(Core.Chooser.size(), 2);
    EXPECT_EQ(Core.Chooser[1].ClassID, 2002);
    EXPECT_EQ(View.Codes(), (QList<int>{2019, 2307}));
    EXPECT_EQ(View.Sent[1].value("classesId").toInteger(), 2001);
    // Busy stays set between the class list and the end of the cards, because the load is one
    // chain of requests.
    EXPECT_TRUE(View.Busy);
    Core.GetMsg(Items(2308, {QJsonObject{{"studentId", 1}}}));
    EXPECT_TRUE(Core.ClassComboVisible);
    Core.ClassmateTimerTimer();
    EXPECT_EQ(View.Codes().last(), 1119);
    // Another class repeats the load from its members.
    Core.ClassComboChange(1);
    // The argument is an index into Chooser, not a class id: 1 selects 2002, and the member
    // request goes out again for it.
    EXPECT_EQ(View.Codes().last(), 2307);
    EXPECT_EQ(View.Sent.last().value("classesId").toInteger(), 2002);
}

TEST_F(CenterCore, TeacherWithoutAClassIsNotLeftCovered)
{
    StartTeacher();
    Core.GetMsg(Items(2020, {QJsonObject{{"classesId", 2003}, {"classType", 2}}}));
    EXPECT_TRUE(Core.Chooser.isEmpty());
    EXPECT_TRUE(Core.NoClassNote);
    EXPECT_TRUE(Core.ClassComboVisible) << "an empty chooser";
    EXPECT_FALSE(View.Busy);
    // With no class there are no members to ask for, so 2307 is skipped and the time line is
    // requested directly.
    EXPECT_EQ(View.Codes(), (QList<int>{2019, 1119}));
    // An error on the class list leaves the page usable too.
    TFakeView Other;
    TCenterCore Second(Other);
    Second.SetUser(Teacher, 2, 0, QString());
    Second.LoadUI();
    Second.GetMsg(Reply(2020, {{"errorCode", 3}, {"errorText", "e"}}));
    EXPECT_FALSE(Other.Busy);
    EXPECT_EQ(Other.Messages.value(0), "2020 Error;e");
}

// ---- overlay return rule ----------------------------------------------------------------

TEST_F(CenterCore, OverlaySwitchesActOnTheFirstMarkedTagAfterTheClickTimer)
{
    Started();
    Core.OverlayPress(TOverlaySwitch::Details);
    // A press only marks the control with -1 and arms the timer; ClickTimerTimer carries out the
    // switch afterwards.
    EXPECT_EQ(Core.Tag(TOverlaySwitch::Details), -1);
    EXPECT_TRUE(Core.MainVisible) << "nothing changes before the timer";
    EXPECT_EQ(View.Take(), QStringList{"click timer"});
    // Pressing the same control again while marked does nothing.
    Core.OverlayPress(TOverlaySwitch::Details);
    EXPECT_TRUE(View.Take().isEmpty());
    Core.ClickTimerTimer();
    EXPECT_FALSE(Core.MainVisible);
    EXPECT_TRUE(Core.HonorDetailVisible);
    Core.OverlayPress(TOverlaySwitch::DetailsBack);
    // Pressing the way back resets the tag of Details to 0. Otherwise Details would still count as
    // marked and a later press on it would be ignored.
    EXPECT_EQ(Core.Tag(TOverlaySwitch::Details), 0);
    Core.ClickTimerTimer();
    EXPECT_TRUE(Core.MainVisible);
    EXPECT_FALSE(Core.HonorDetailVisible);

    // The group dialog lies over the tile view, which stays.
    Core.ShowMyGroup();
    EXPECT_TRUE(Core.MyGroupVisible);
    EXPECT_TRUE(Core.MainVisible);
    Core.OverlayPress(TOverlaySwitch::CloseMyGroup);
    Core.ClickTimerTimer();
    EXPECT_FALSE(Core.MyGroupVisible);
    EXPECT_TRUE(Core.MainVisible);
}

// ---- score curve ------------------------------------------------------------------------

TEST_F(CenterCore, CurveAsksForTheUsersOwnMonthsAndKeepsArrivalOrder)
{
    Started();
    Core.ShowScoreCurve();
    EXPECT_TRUE(View.Sent.isEmpty()) << "the user starts the query";
    // The default start is one month before the clock's date: 17 December gives 17 November.
    EXPECT_EQ(Core.StartDate, QDate(2026, 11, 17));
    EXPECT_TRUE(Core.CurvePointList.isEmpty()) << "nothing drawn before the query";
    EXPECT_EQ(Core.CurveFrom, QDate(2026, 11, 17));
    // The range never runs backwards.
    Core.StartDateChange(QDate(2026, 12, 20));
    // A start later than the end pulls the end along: 20 December is past the 17th, so both become
    // the 20th. Moving the end back to the 1st then pulls the start the same way, and the query
    // below covers a single day.
    EXPECT_EQ(Core.EndDate, QDate(2026, 12, 20));
    Core.EndDateChange(QDate(2026, 12, 1));
    EXPECT_EQ(Core.StartDate, QDate(2026, 12, 1));
    Core.ConfirmSearchClick();
    EXPECT_FALSE(Core.ConfirmSearchEnabled);
    Core.ConfirmSearchClick();
    ASSERT_EQ(View.Codes(), QList<int>{1059}) << "one request until the reply";
    const QJsonObject Q = View.Sent[0];
    EXPECT_EQ(Q.value("queryTarget").toString(), "student");
    EXPECT_EQ(Q.value("studentId").toInteger(), Student);
    EXPECT_EQ(Q.value("startTime").toString(), "2026-12-01 00:00:00");
    EXPECT_EQ(Q.value("endTime").toString(), "2026-12-01 23:59:59");

    // November comes before March on purpose. The points are not sorted by date, and each is
    // placed on the first day of its month.
    Core.GetMsg(Items(1060, {QJsonObject{{"myYear", 2026}, {"myMonth", 11}, {"maxScore", 91.5}, {"avgScore", 80}},
                             QJsonObject{{"myYear", 2026}, {"myMonth", 3}, {"maxScore", 70}, {"avgScore", 60.5}}}));
    ASSERT_EQ(Core.CurvePointList.size(), 2);
    EXPECT_EQ(Core.CurvePointList[0].At.date(), QDate(2026, 11, 1));
    EXPECT_EQ(Core.CurvePointList[1].At.date(), QDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(Core.CurvePointList[1].Avg, 60.5);
    EXPECT_EQ(Core.CurveFrom, QDate(2026, 12, 1)) << "the range the reply answers";
    EXPECT_EQ(Core.CurveTo, QDate(2026, 12, 1));
    EXPECT_TRUE(Core.ConfirmSearchEnabled);

    Core.ConfirmSearchClick();
    Core.GetMsg(Items(1060, {}));
    // An empty reply clears the earlier curve as well as giving the message, so old points are not
    // left standing for a range without results.
    EXPECT_TRUE(Core.CurvePointList.isEmpty());
    EXPECT_EQ(View.Messages.last(), "搜索时间段内没有查到信息");

    // "查看详情" of a month of the time line: that month of the line's year, asked at once.
    Core.TimeLineDateChange(QDate(2025, 6, 1));
    // Changing the year has just sent a request of its own, so the list is cleared before the
    // month is asked for.
    View.Sent.clear();
    Core.ShowMonthCurve(12);
    EXPECT_EQ(Core.StartDate, QDate(2025, 12, 1));
    EXPECT_EQ(Core.EndDate, QDate(2025, 12, 31));
    ASSERT_FALSE(View.Sent.isEmpty());
    EXPECT_EQ(View.Sent.last().value("startTime").toString(), "2025-12-01 00:00:00");
    EXPECT_EQ(View.Sent.last().value("endTime").toString(), "2025-12-31 23:59:59");
}

// ---- diagnosis rules --------------------------------------------------------------------

TEST(CenterDiagnosis, LevelsAndRoundedPhonemeScores)
{
    // Pairs on both sides of each limit: the lower bound belongs to the better level, so 85 is A
    // and 84.99 is B. Anything under 55 is E.
    const struct
    {
        double Score;
        char Level;
    } Levels[] = {{85, 'A'}, {84.99, 'B'}, {75, 'B'}, {74.99, 'C'}, {65, 'C'}, {55, 'D'}, {54.99, 'E'}, {0, 'E'}};
    for (const auto& L : Levels)
        EXPECT_EQ(DiagnosisLevel(L.Score), QLatin1Char(L.Level)) << L.Score;
    EXPECT_EQ(LevelLook('B').Stars, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(LevelLook('B').StarShift, 15);
    EXPECT_EQ(LevelLook('D').StarShift, 50);
    EXPECT_EQ(LevelLook('E').Stars, QList<int>{3});

    // The average is rounded to the nearest half, with ties going up: 64.7 doubled is 129.4,
    // rounded 129, halved 64.5, while 72.25 gives 144.5, then 145, then 72.5. A count of 0 gives 0
    // without dividing.
    const struct
    {
        double Total;
        int Num;
        double Rounded;
    } Scores[] = {{64.7, 1, 64.5}, {64.8, 1, 65}, {129.4, 2, 64.5}, {72.2, 1, 72}, {72.25, 1, 72.5}, {50, 0, 0}};
    for (const auto& S : Scores) {
        TDiagnosisVoiceInfo I;
        I.TotalScore = S.Total;
        I.TotalNum = S.Num;
        EXPECT_DOUBLE_EQ(PhonemeScore(I), S.Rounded) << S.Total << "/" << S.Num;
    }
    EXPECT_EQ(ShortNumber(72.5), "72.5");
    EXPECT_EQ(ShortNumber(65), "65");
}

TEST(CenterDiagnosis, SymbolTableAndVowels)
{
    EXPECT_EQ(VowelDic().size(), 45);
    EXPECT_EQ(SymbolOf("iy"), QString::fromUtf16(u"i\uFF1A"));
    // Two schwas that look alike are in use: U+04D9 in "ow" and "ea", U+0259 in "ax", "ia" and
    // "ua". Retyping one as the other breaks these comparisons though the text looks the same.
    EXPECT_EQ(SymbolOf("ow"), QString::fromUtf16(u"\u04D9\u028A"));
    EXPECT_EQ(SymbolOf("ea"), QString::fromUtf16(u"\u025B\u04D9"));
    for (const char* Code : {"ax", "ia", "ua"})
        EXPECT_TRUE(SymbolOf(Code).contains(QChar(0x0259))) << Code;
    EXPECT_EQ(SymbolOf("ch"), QString::fromUtf16(u"t\u0283"));
    EXPECT_EQ(SymbolOf("y"), "j");
    EXPECT_EQ(SymbolOf("qq"), "qq") << "a code without an entry shows itself";
    int Vowels = 0;
    // The loop runs over the table's own keys, so the total ties both together: 21 of the 45
    // entries must be vowels.
    for (auto It = VowelDic().begin(); It != VowelDic().end(); ++It)
        Vowels += BeVowel(It.key()) ? 1 : 0;
    EXPECT_EQ(Vowels, 21);
    EXPECT_FALSE(BeVowel("IY")) << "case-sensitive";
    EXPECT_FALSE(BeVowel("qq"));
}

TEST(CenterDiagnosis, WeakPhonemesAreListedByColumn)
{
    auto Info = [](const char* Code, double Total, int Num) {
        TDiagnosisVoiceInfo I;
        I.AISpeech = QLatin1String(Code);
        I.IsVowel = BeVowel(I.AISpeech);
        I.TotalScore = Total;
        I.TotalNum = Num;
        return I;
    };
    // Weakness is judged on the rounded score: 64.7 becomes 64.5 and is weak, 64.8 becomes 65 and
    // is not. The "k" has a total of 10 but no occurrences, so it scores 0 and is listed.
    const TDiagnosisView V = BuildDiagnosis({Info("iy", 64.7, 1), Info("ae", 64.8, 1), Info("k", 10, 0),
                                             Info("ax", 50, 1), Info("t", 90, 1)});
    ASSERT_EQ(V.Rows.size(), 5);
    EXPECT_EQ(V.Rows[0].Name, QString::fromUtf16(u"[i\uFF1A]"));
    EXPECT_EQ(V.Rows[0].ScoreText, "64.5 分");
    EXPECT_FALSE(V.Rows[1].Weak);
    EXPECT_EQ(V.Rows[2].ScoreText, "0 分");
    EXPECT_TRUE(V.Rows[2].Weak) << "no occurrences scores 0";
    // Weak vowels and consonants go to separate lists in the order given, joined by a full-width
    // comma. A list with no weak phoneme stays empty.
    EXPECT_EQ(V.VowelWeak, QString::fromUtf16(u"[i\uFF1A]，[\u0259]"));
    EXPECT_EQ(V.ConsonantWeak, "[k]");
    EXPECT_TRUE(BuildDiagnosis({Info("t", 90, 1)}).VowelWeak.isEmpty());
}

TEST_F(CenterCore, DiagnosisReadsTheScoreText)
{
    Started();
    Core.ShowAnalyze();
    // Opening this page sends its request at once, unlike the score curve, which waits for the
    // user.
    ASSERT_EQ(View.Codes(), QList<int>{1127});
    EXPECT_EQ(View.Sent[0].value("userId").toInteger(), Student);
    // The score member is a JSON text inside the JSON reply, so it has to be parsed a second time.
    // IsVowel is not part of the reply and is worked out from aiSpeech.
    Core.GetMsg(Items(1128, {QJsonObject{{"aiSpeech", "iy"}, {"totalScore", 130}, {"totalNum", 2}}},
                      {{"score", "{\"score\":77.5,\"accuracy\":70,\"fluent\":80,\"integrity\":90}"}}));
    EXPECT_DOUBLE_EQ(Core.DiagnosisScoreInfo.Score, 77.5);
    EXPECT_EQ(Core.DiagnosisScoreInfo.Integrity, 90);
    ASSERT_EQ(Core.DiagnosisVoiceInfoList.size(), 1);
    EXPECT_TRUE(Core.DiagnosisVoiceInfoList[0].IsVowel);
}

// ---- good voices ------------------------------------------------------------------------

QJsonArray StudyVoices(int Count, int From = 0)
{
    // From shifts the file numbers so that several server pages hold distinct voices:
    // StudyVoices(5, 40) gives v40 to v44.
    QJsonArray A;
    for (int i = 0; i < Count; ++i)
        A.append(QJsonObject{{"bookId", 1}, {"bookName", "B"}, {"unitName", "U"}, {"lessonName", "L"}, {"score", 80},
                             {"created", "2026-12-01 10:00:00"}, {"voice", QStringLiteral("goodVoice/30001/v%1.mp3").arg(From + i)}});
    return A;
}

TEST_F(CenterCore, GoodVoicesAreFetchedByServerPagesAndShownByDisplayPages)
{
    Started();
    Core.ShowGoodVoice();
    EXPECT_TRUE(View.Sent.isEmpty());
    Core.GoodVoiceSearchClick();
    ASSERT_EQ(View.Codes(), QList<int>{1067});
    EXPECT_EQ(View.Sent[0].value("pageSize").toInt(), 20);
    EXPECT_EQ(View.Sent[0].value("pageNum").toInt(), 1);
    EXPECT_EQ(View.Sent[0].value("startTime").toString(), "2026-11-17 00:00:00");
    EXPECT_EQ(View.Sent[0].value("endTime").toString(), "2026-12-17 23:59:59");
    EXPECT_TRUE(View.Busy);
    // A full page of 20 makes the core ask for the next one. The page of 5 is short and ends the
    // fetch, so 45 voices take three requests, and Busy holds until the last.
    Core.GetMsg(Items(1068, StudyVoices(20)));
    ASSERT_EQ(View.Codes(), (QList<int>{1067, 1067}));
    EXPECT_EQ(View.Sent[1].value("pageNum").toInt(), 2);
    Core.GetMsg(Items(1068, StudyVoices(20, 20)));
    Core.GetMsg(Items(1068, StudyVoices(5, 40)));
    EXPECT_EQ(View.Codes().size(), 3);
    EXPECT_FALSE(View.Busy);
    EXPECT_TRUE(Core.GoodVoiceSearchEnabled);

    // The display page of 22 is independent of the server page of 20: 45 voices give 22, 22 and 1.
    // CurPageCount is the number of the page shown, counted from 1.
    const struct
    {
        int Page, First, Count;
        bool Next, Pre;
        const char* Label;
    } Pages[] = {{1, 0, 22, true, false, "1/3"}, {2, 22, 22, true, true, "2/3"}, {3, 44, 1, false, true, "3/3"}};
    for (const auto& P : Pages) {
        Core.CurPageCount = P.Page;
        const TDisplayPage D = Core.VoicePage();
        EXPECT_EQ(D.First, P.First);
        EXPECT_EQ(D.Count, P.Count);
        EXPECT_EQ(D.ShowNext, P.Next);
        EXPECT_EQ(D.ShowPre, P.Pre);
        EXPECT_EQ(D.Label, P.Label);
    }
    // With nothing to show, the label reads 0/0 even though page 1 was asked for.
    EXPECT_EQ(DisplayPage(0, 1, 22).Label, "0/0");
}

TEST_F(CenterCore, PlayingFetchesOnlyWhatIsNotCached)
{
    Started();
    Core.ShowGoodVoice();
    Core.GoodVoiceSearchClick();
    Core.GetMsg(Items(1068, StudyVoices(2)));
    View.Take();
    View.Sent.clear();
    const QString Cached = Core.VoiceFile(0);
    EXPECT_EQ(Cached, TAppPath::ProgramPath("tmp/") + "v0.mp3");
    View.Files.insert(Cached);
    Core.VoicePlay(0);
    EXPECT_EQ(View.Take(), QStringList{"play " + Cached});
    EXPECT_TRUE(View.Sent.isEmpty());
    EXPECT_EQ(Core.PlayingVoice, 0);
    Core.VoiceStop();
    EXPECT_EQ(Core.PlayingVoice, -1);

    View.Take();
    Core.VoicePlay(1);
    EXPECT_EQ(View.Take(), QStringList{"send 13"});
    EXPECT_EQ(View.Sent[0].value("key").toString(), "goodVoice/30001/v1.mp3");
    // The reply carries an address but no key. The core must remember what it was fetching, here
    // voice 1 to be played and at start-up a portrait for a card.
    Core.GetMsg(Reply(14, {{"url", "http://h/v1"}}));
    EXPECT_EQ(View.Take(), (QStringList{"download http://h/v1", "play " + Core.VoiceFile(1)}));
    // A failed download gives every row its button back.
    View.Files.clear();
    // The cached files were just cleared, so the next play has to fetch again, and this time the
    // download fails.
    View.DownloadWorks = false;
    Core.VoicePlay(1);
    Core.GetMsg(Reply(14, {{"url", "http://h/v1"}}));
    EXPECT_EQ(Core.PlayingVoice, -1);
}

TEST_F(CenterCore, ContestVoicesShowTheirPlace)
{
    Started();
    Core.ShowGoodVoice();
    // The tab decides which request the same search button sends: 1115 with the contest tab
    // selected, 1067 without it.
    Core.SelectVoiceTab(true);
    Core.GoodVoiceSearchClick();
    ASSERT_EQ(View.Codes(), QList<int>{1115});
    // The places come in a separate raceRank list, matched by its raceid against the bookId of the
    // voices. Book 702 has no entry there and so gets the text for no place.
    Core.GetMsg(Items(1116, {QJsonObject{{"bookId", 701}, {"bookName", "春季"}, {"score", 88}, {"voice", "raceVoice/30001/a.mp3"}},
                             QJsonObject{{"bookId", 702}, {"bookName", "家乡"}, {"score", 70}, {"voice", "raceVoice/30001/b.mp3"}}},
                      {{"raceRank", QJsonArray{QJsonObject{{"raceid", 701}, {"uid", 30001}, {"rank", 1}}}}}));
    EXPECT_EQ(Core.RankText(701), "1名");
    EXPECT_EQ(Core.RankText(702), "无排名");
    // An error keeps what was appended and lets the user ask again.
    Core.GoodVoiceSearchClick();
    Core.GetMsg(Reply(1116, {{"errorCode", 9}, {"errorText", "busy"}}));
    EXPECT_EQ(View.Messages.last(), "1116 Error;busy");
    EXPECT_TRUE(Core.GoodVoiceSearchEnabled);
    EXPECT_FALSE(View.Busy);
}

// ---- study groups -----------------------------------------------------------------------

TEST_F(CenterCore, GroupSearchPagesAndJoining)
{
    Started();
    Core.ShowMyGroup();
    ASSERT_EQ(View.Codes(), QList<int>{2027});
    EXPECT_EQ(View.Sent[0].value("queryType").toString(), "single");
    Core.GetMsg(Items(2028, {QJsonObject{{"className", "英语角"}}}));
    EXPECT_EQ(Core.JoinedGroups, QStringList{"英语角"});
    Core.SearchingClick(QString());
    ASSERT_TRUE(View.Sent.last().contains("classname")) << "an empty text is sent too";
    EXPECT_EQ(View.Sent.last().value("classname").toString(), "");
    EXPECT_FALSE(Core.SearchingEnabled);
    // Both searching and closing are locked until the last page has arrived, so the dialog cannot
    // be left halfway through the fetch.
    EXPECT_FALSE(Core.CloseMyGroupEnabled);
    QJsonArray Page1, Page2;
    // The first 20 groups fill one server page and bring on the request for page 2; the remaining
    // 5 end the search.
    for (int i = 0; i < 25; ++i)
        (i < 20 ? Page1 : Page2).append(QJsonObject{{"classesid", 5000 + i}, {"classname", QStringLiteral("G%1").arg(i)},
                                                    {"truename", "王丽"}, {"count", 3}, {"status", -1}});
    Core.GetMsg(Items(1124, Page1));
    EXPECT_EQ(View.Sent.last().value("pageNum").toInt(), 2);
    Core.GetMsg(Items(1124, Page2));
    EXPECT_TRUE(Core.SearchingEnabled);
    // Groups are shown ten to a page, so 25 of them give 10, 10 and 5.
    const int Counts[] = {10, 10, 5};
    for (int P = 1; P <= 3; ++P) {
        Core.CurPageCount = P;
        EXPECT_EQ(Core.GroupPage().Count, Counts[P - 1]);
    }
    Core.CurPageCount = 1;
    EXPECT_TRUE(Core.GroupPage().ShowNext);
    EXPECT_FALSE(Core.GroupPage().ShowPre);
    // Paging goes to the groups while the dialog is open.
    Core.ListNextClick();
    EXPECT_EQ(Core.CurPageCount, 2);

    View.Sent.clear();
    // The index counts through the whole list and not the page on screen: 21 is the group with id
    // 5000 + 21, although page 2 is showing.
    Core.JoinButtonClick(21);
    ASSERT_EQ(View.Codes(), QList<int>{27});
    EXPECT_EQ(View.Sent[0].value("classesId").toInteger(), 5021);
    EXPECT_EQ(View.Sent[0].value("userId").toInteger(), Student);
    Core.GetMsg(Reply(28));
    EXPECT_EQ(View.Messages.last(), "申请成功，等待批准。");
    // A successful application empties the list and repeats the search from page 1, so the group's
    // new status comes from the server instead of being set locally.
    ASSERT_EQ(View.Codes(), (QList<int>{27, 1123}));
    EXPECT_EQ(View.Sent[1].value("pageNum").toInt(), 1);
    EXPECT_TRUE(Core.StudyGroupInfoList.isEmpty());
    Core.GetMsg(Items(1124, {QJsonObject{{"classesid", 5021}, {"classname", "G21"}, {"status", 0}}}));
    EXPECT_EQ(Core.StudyGroupInfoList[0].Status, 0);
}

// ---- honour card and time line ----------------------------------------------------------

TEST(CenterHonour, LevelsMarkerAndStudyTime)
{
    QList<TMyHonorInfo> Levels;
    // The aggregate takes Max before Min, the reverse of the pairs in the loop. The last level has
    // Min equal to Max, to try a level without a span.
    for (auto [Min, Max] : {std::pair{0, 800}, {801, 1500}, {1501, 1501}})
        Levels.append(TMyHonorInfo{QString(), QString(), QString(), QString(), 0, Max, Min, 0, 1});
    EXPECT_EQ(CurrentLevel(Levels, 800), 0) << "Max is inclusive";
    EXPECT_EQ(CurrentLevel(Levels, 801), 1);
    EXPECT_EQ(CurrentLevel(Levels, 1501), 2);
    EXPECT_EQ(CurrentLevel(Levels, 1502), -1);
    // The result is the marker's left edge, half its width of 10 before its centre. A score of 801
    // lies 0 along the bar, giving 0 - 5, and 1500 lies at its full 200, giving 195.
    EXPECT_DOUBLE_EQ(MarkerX(200, 801, 801, 1500, 10), -5) << "at Min the centre is the bar's start";
    EXPECT_DOUBLE_EQ(MarkerX(200, 1500, 801, 1500, 10), 195);
    EXPECT_DOUBLE_EQ(MarkerX(200, 1501, 1501, 1501, 10), -5) << "no span: the bar's start, no division";
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The seconds are cut off and not rounded,
    // which is why 59 gives 0h0m.
    EXPECT_EQ(GetTimeString(3725), "1h2m");
    EXPECT_EQ(GetTimeString(59), "0h0m");
    EXPECT_EQ(GetTimeString(0), "0h0m");
}

TEST(CenterTimeLine, TheFirstEntryOfAMonthWins)
{
    QList<TTimeLineInfo> L;
    TTimeLineInfo A;
    A.Month = 3;
    A.ArchivementCount = 2;
    TTimeLineInfo B = A;
    B.ArchivementCount = 9;
    // The years differ as well, which shows that the entry is found by its month alone.
    B.Year = 2015;
    L << A << B;
    EXPECT_EQ(MonthCounts(L, 3).ArchivementCount, 2);
    // A month without an entry yields counts of zero, so the caller need not check for a missing
    // one.
    EXPECT_EQ(MonthCounts(L, 4).ArchivementCount, 0);
    EXPECT_EQ(CountText(0), "0 次");
}

TEST(CenterRecords, SignatureAndKeys)
{
    // The input holds backslashes followed by letters, not line breaks. They are turned into a
    // real carriage return and line feed.
    EXPECT_EQ(SignatureText(QStringLiteral("a\\r\\nb")), "a\r\nb");
    // The id arrives as text and is 5 above 2 to the power of 32, so it would be cut to 5 if it
    // passed through a 32-bit number. The level arrives as a number and is kept as text.
    const TStudentInfo S = ReadStudentInfo(QJsonObject{{"studentId", "4294967301"}, {"userLevel", 4}, {"avatar", ""}});
    EXPECT_EQ(S.StudentID, Q_INT64_C(4294967301));
    EXPECT_EQ(S.UserLevel, "4");
    EXPECT_TRUE(S.AvatarFile.isEmpty());
    // A key that ends in ".." gives no local file name at all, so it cannot lead to a path above
    // the cache folder.
    EXPECT_TRUE(ReadStudyGoodVoice(QJsonObject{{"voice", "goodVoice/1/../.."}}).VoiceFile.isEmpty());
}

} // namespace
