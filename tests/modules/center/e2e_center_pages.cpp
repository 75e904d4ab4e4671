// The personal centre through the whole program (tests/support/ProgramKit.h): the real
// ModPorta.so, ModDomus.so and ModAtrium.so against vocendo-server with the demo school.
// First, over the wire and in the other modules' own request forms, student1 stores two
// study results (the scorer's results on learner recordings) and shares one, takes part
// in an open contest and shares that recording; teacher1 makes a study group. Then
// student1 opens "我的空间": the classmate cards with their portraits, this month's
// counts on the time line, the honour card, the curve, the diagnosis, the shared
// recordings (one played, fetched into tmp/), and a join request to the new group, which
// the server then holds. The demo teacher's centre shows the class chooser. Every page is
// rendered to build/artefacts/screens/e2e-center-*.png.

#include "Clock.h"
#include "ProgramKit.h"
#include "RawHttp.h"
#include "ServerProcess.h"

#include "CustomClass_Vxk.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Two kinds of client meet at one server here. Bare wire clients prepare data and later ask the
// server for its own view, while the program kit clicks through the real screens, so what a page
// shows is compared with what the server holds. The order matters: the month's counts are read
// first, then the work is stored and shared, and then the program logs in and loads it. The
// fixture carries the kit and the storage keys from the preparing step to the checks, and its
// lookup helpers accept a page that does not exist yet, so waits can poll them.
constexpr qint64 Student1 = 30001, Teacher1 = 20001, Lesson1 = 120111, OpenNet = 701;
const QString GroupName = QStringLiteral("晨读小组");

QJsonObject Req(int ApiCode, qint64 Uid, QJsonObject Keys = {})
{
    // The code and uid go in after the caller's keys and replace any of the same name. Keys is a
    // copy, so the caller's object stays as it was.
    Keys.insert("apiCode", ApiCode);
    Keys.insert("uid", Uid);
    return Keys;
}

int Err(const QJsonObject& R)
{
    // A reply without errorCode, such as an empty object, counts as -1, so a request that got no
    // proper answer cannot pass for success.
    return R.value("errorCode").toInt(-1);
}

QString Today(const char* Time)
{
    return TClock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + QLatin1String(Time);
}

// The scorer's passage result on a learner recording, as the grade engine hands it over.
QJsonObject Score(const QString& Core, const QString& Name, const QString& Text)
{
    // The tool runs as a separate process and prints one JSON document. A missing tool, a run of
    // over a minute or a non-zero exit code gives an empty object, which callers must test for
    // before using the scores. Both macros have to be string literals, because they are joined at
    // compile time.
    QProcess Tool;
    Tool.start(QStringLiteral(SKEGN_SCORE_TOOL),
               {"--core", Core, "--text", Text, QStringLiteral(LEARNER_SPEECH_DIR "/wav/%1.wav").arg(Name)});
    if (!Tool.waitForFinished(60000) || Tool.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(Tool.readAllStandardOutput()).object();
}

class CenterRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramKitOptions Options;
        Options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModDomus"), QStringLiteral("ModAtrium")};
        Kit = std::make_unique<TProgramKit>(Options);
        // After a fatal failure in SetUp() GoogleTest skips the test body, so no test works on a
        // kit that did not start.
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    bool WireLogIn(TWireClient& C, const QString& User, const QString& Password, int Type)
    {
        // Logging in takes two connections: First logs in on one port, then C connects to the
        // other, where later requests go. First lives until the return, so it is still open while
        // C connects. A refused login ends the chain before C is touched.
        TWireClient First;
        return First.Connect(Kit->Server().Port()) && Err(First.Login(User, Password, Type)) == 0 &&
               C.Connect(Kit->Server().Port2());
    }
    // The form post of reply 12, then the file: whether the storage took it.
    bool Upload(TWireClient& C, qint64 Uid, const QString& Key)
    {
        const QJsonObject Form = C.Request(Req(11, Uid, {{"key", Key}}));
        if (Err(Form) != 0)
            return false;
        QByteArray Body;
        const QJsonObject Fields = Form.value("fields").toObject();
        // The server's fields are passed back unchanged, one part each, and the file follows as
        // the last part. The boundary "B" written here has to match the one in the Content-Type
        // header below.
        for (auto It = Fields.begin(); It != Fields.end(); ++It)
            Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                    It.value().toString().toUtf8() + "\r\n";
        Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
                "Content-Type: audio/mpeg\r\n\r\nID3 a shared recording\r\n--B--\r\n";
        // Only the path of uploadurl is used; the request itself goes to the kit's own HTTP port.
        // Content-Length is taken from the finished body, so nothing may be added to Body after
        // this point.
        const QByteArray Answer =
            Exchange(Kit->Server().HttpPort(), "POST " + QUrl(Form.value("uploadurl").toString()).path().toUtf8() +
                                                   " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                   "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                                   QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
        // "HTTP/1.1 " is nine characters long, so the status code is the three that follow. An
        // empty answer gives 0 and therefore false.
        return Answer.mid(9, 3).toInt() == 204;
    }
    QJsonObject ThisMonth(TWireClient& C)
    {
        // The whole year is asked for and the current month picked out. Without an item for this
        // month the result is an empty object, whose counts read as 0, so it still works as a
        // starting point for the comparison later.
        const int Y = TClock::Today().year();
        const QJsonObject R = C.Request(Req(1119, Student1, {{"startTime", QStringLiteral("%1-01-01 00:00:00").arg(Y)},
                                                             {"endTime", QStringLiteral("%1-12-31 23:59:59").arg(Y)}}));
        for (const QJsonValue& V : R.value("items").toArray())
            if (V.toObject().value("month").toInt() == TClock::Today().month())
                return V.toObject();
        return {};
    }

    // Step 1: what the other modules store, in their request forms.
    void StoreTheWeeksWork(TWireClient& Pupil)
    {
        // A sentence and a word reading (the word's phonemes feed the diagnosis).
        const struct
        {
            const char* Core;
            const char* Name;
            const char* Text;
        } Readings[] = {{"sent.eval", "000010149", "BOB LIVES IN CAIRO NOW"}, {"word.eval", "000050024", "BILLY"}};
        // Each round overwrites this, so after the loop it holds the id of the word reading, and
        // that is the result that gets shared.
        qint64 Shared = 0;
        for (const auto& [Core, Name, Text] : Readings) {
            const QJsonObject Result = Score(QLatin1String(Core), QLatin1String(Name), QLatin1String(Text));
            const QJsonObject Scores = Result.value("result").toObject();
            ASSERT_FALSE(Scores.isEmpty()) << "the scorer gave no result for " << Name;
            TeduPartScore Part;
            Part.Setuid(Student1);
            Part.SetachiveType(QStringLiteral("L"));
            Part.SetpointCaseType(5);
            Part.SetobjectId(Lesson1);
            Part.Setscore(Scores.value("overall").toDouble());
            Part.Setaccuracy(Scores.value("pronunciation").toInt());
            Part.Setfluent(Scores.value("fluency").toInt());
            Part.Setintegrity(Scores.value("integrity").toInt());
            // The scorer's complete output becomes the one entry of parts, and partcount has to
            // agree with that. The object then travels as text inside the record, so it is JSON
            // within a string.
            const QJsonObject Content{{"achiveType", "L"}, {"partcount", 1}, {"parts", QJsonArray{Result}}};
            Part.Setcontent(QString::fromUtf8(QJsonDocument(Content).toJson(QJsonDocument::Compact)));
            // The record writes itself out, so the "$_" at its end is added by hand here, unlike
            // the requests that go through Request().
            ASSERT_TRUE(Pupil.SendRaw(Part.AsString().toUtf8() + "$_"));
            const auto Reply = Pupil.Next(10000);
            ASSERT_TRUE(Reply && Err(*Reply) == 0);
            Shared = Reply->value("achivementId").toInteger();
        }
        // The key contains the id from the server's reply, so it cannot be built earlier. For an
        // id of 57 it is goodVoice/30001/57.mp3. The file is uploaded under it before the share
        // request names it.
        StudyKey = QStringLiteral("goodVoice/%1/%2.mp3").arg(Student1).arg(Shared);
        ASSERT_TRUE(Upload(Pupil, Student1, StudyKey));
        ASSERT_EQ(Err(Pupil.Request(Req(1083, Student1, {{"achivementId", QString::number(Shared)}, {"uuid", StudyKey}}))), 0);

        const QJsonObject Race = Score(QStringLiteral("para.eval"), QStringLiteral("000050047"), QStringLiteral("SIX FIVE THREE"));
        const QJsonObject Scores = Race.value("result").toObject();
        ASSERT_FALSE(Scores.isEmpty());
        // The contest attempt sends the scorer's output as it is, without the parts wrapper used
        // above. raceScoreId goes out as 0 and the reply brings the id that the upload key and the
        // share request need.
        const QJsonObject Attempt = Pupil.Request(Req(
            47, Student1,
            {{"content", QString::fromUtf8(QJsonDocument(Race).toJson(QJsonDocument::Compact))},
             {"accuracy", Scores.value("pronunciation").toDouble()}, {"fluent", Scores.value("fluency").toDouble()},
             {"integrity", Scores.value("integrity").toDouble()}, {"isMax", 0}, {"raceId", OpenNet}, {"raceScoreId", 0},
             {"score", Scores.value("overall").toDouble()}}));
        ASSERT_EQ(Err(Attempt), 0);
        const qint64 RaceScore = Attempt.value("raceScoreId").toInteger();
        // The first arg() fills both places marked %1. An attempt with id 9 gives
        // raceVoice/30001/30001-9_e2e.mp3.
        RaceKey = QStringLiteral("raceVoice/%1/%1-%2_e2e.mp3").arg(Student1).arg(RaceScore);
        ASSERT_TRUE(Upload(Pupil, Student1, RaceKey));
        ASSERT_EQ(Err(Pupil.Request(Req(1109, Student1, {{"racescoreId", QString::number(RaceScore)}, {"uuid", RaceKey}}))), 0);
    }

    // A control of the centre's page (the host's windows use some of the same names).
    template <class T = QWidget> T* In(const QString& Name) const
    {
        // The lookup is made anew on each call and gives null while the page or the control does
        // not exist, so a wait can poll it before the centre has opened.
        QWidget* Page = Kit->Find(QStringLiteral("TCenterMod"));
        return Page ? Page->findChild<T*>(Name) : nullptr;
    }
    bool Covered() const
    {
        // A missing page also reads as not covered, so this alone does not prove that loading is
        // over. OpenCentre() therefore asks for the page as well.
        QWidget* Cover = In(QStringLiteral("DisableRect"));
        return Cover && Cover->isVisible();
    }
    bool Shown(const QString& Name) const
    {
        QWidget* W = In(Name);
        return W && W->isVisible();
    }
    QString Text(const QString& Name) const
    {
        auto* L = In<QLabel>(Name);
        // The marker tells a missing label from one that is empty, and a failed comparison then
        // shows which of the two it was.
        return L ? L->text() : QStringLiteral("<none>");
    }
    QString RowText(const QString& Row, const QString& Label) const
    {
        // The rows use the same label names, so the search starts inside one row; a search over
        // the page could return another row's label.
        QWidget* R = In(Row);
        auto* L = R ? R->findChild<QLabel*>(Label) : nullptr;
        return L ? L->text() : QStringLiteral("<none>");
    }
    // Opens the centre and waits for its start-up to end.
    bool OpenCentre()
    {
        // Three things must hold at once: the page exists, its cover is gone and the first
        // progress bar is visible. Either of the first two can be true before the data has been
        // shown.
        return Kit->OpenModule(QStringLiteral("Center")) &&
               Kit->WaitFor([this] { return Kit->Find(QStringLiteral("TCenterMod")) && !Covered() && Shown("ProgressBar1"); },
                            20000);
    }

    std::unique_ptr<TProgramKit> Kit;
    QString StudyKey, RaceKey;
};

} // namespace

TEST_F(CenterRoad, StudentWalksItsCentre)
{
    TWireClient Pupil, Teacher;
    ASSERT_TRUE(WireLogIn(Teacher, "teacher1", "teach123", 2));
    // The group starts with student 30005 as its listed member. Student1 is left out so that it
    // can ask to join in step 6.
    ASSERT_EQ(Err(Teacher.Request(Req(1751, Teacher1, {{"teacherId", Teacher1}, {"className", GroupName},
                                                       {"description", "每天早上一起朗读"},
                                                       {"studentIds", QJsonArray{QJsonObject{{"studentId", 30005}}}}}))),
              0);
    ASSERT_TRUE(WireLogIn(Pupil, "student1", "study123", 1));
    // The server may already count work for this month, so the test keeps the numbers from before
    // and later checks how much they grew.
    const QJsonObject Before = ThisMonth(Pupil);
    StoreTheWeeksWork(Pupil);
    // A failed ASSERT inside the helper leaves the helper but not this test, so the test has to
    // stop itself here.
    if (HasFatalFailure())
        return;
    // The card is read after the work has been stored, so its totalPoint is the value the honour
    // card should show.
    const QJsonObject Card = Pupil.Request(Req(2015, Student1, {{"userId", Student1}})).value("items").toArray().at(0).toObject();
    Pupil.Close();

    // 2. The cards, their portraits fetched into pics/photos/ once.
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    const QStringList Avatars{"30001_demo.jpg", "30002_demo.jpg", "30003_demo.jpg", "30004_demo.jpg"};
    // The classmates' portraits the host never fetches (it fetches the user's own).
    auto Classmates13 = [this] {
        int N = 0;
        for (const QJsonObject& R : Kit->Received(13))
            N += QStringList{"avatar/30002_demo.jpg", "avatar/30003_demo.jpg", "avatar/30004_demo.jpg"}.contains(
                     R.value("key").toString())
                     ? 1
                     : 0;
        return N;
    };
    ASSERT_TRUE(OpenCentre());
    EXPECT_EQ(In<QPushButton>(QStringLiteral("ClassmateButton"))->text(), "我的同学");
    EXPECT_EQ(Text("ClassLabel"), "八年级(2)班");
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(In(QStringLiteral("classmate%1").arg(i)), nullptr) << i;
    EXPECT_EQ(RowText("classmate0", "TrueName"), "姓名：李明");
    for (const QString& A : Avatars)
        EXPECT_TRUE(QFileInfo::exists(Kit->Path("pics/photos/" + A))) << A.toStdString();
    // Four cards need four files, but the user's own portrait comes through the host and its key
    // is not counted, which leaves three. The count is compared again at the end, when the files
    // are already on disk.
    EXPECT_EQ(Classmates13(), 3) << "one address per portrait not yet on disk";

    // 3. This month's dot and the honour card.
    QWidget* Dot = In(QStringLiteral("Circle%1").arg(TClock::Today().month()));
    ASSERT_NE(Dot, nullptr);
    QEnterEvent Enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    // sendEvent() delivers the event before it returns, so the panel can be checked at once
    // without a wait. Sending it directly also spares the test from moving a real pointer.
    QCoreApplication::sendEvent(Dot, &Enter);
    ASSERT_TRUE(Shown("TimeLineInfoPanel"));
    // Two readings were stored and one contest attempt made, so with 5 and 2 before, the panel has
    // to read "7 次" and "3 次".
    EXPECT_EQ(Text("StudyCount"), QStringLiteral("%1 次").arg(Before.value("achivementcount").toInt() + 2));
    EXPECT_EQ(Text("ContestCount"), QStringLiteral("%1 次").arg(Before.value("racecount").toInt() + 1));
    Kit->Screenshot(QStringLiteral("e2e-center-tiles"));
    QEvent Leave(QEvent::Leave);
    QCoreApplication::sendEvent(Dot, &Leave);
    const int Points = Card.value("totalPoint").toInt();
    EXPECT_EQ(Text("HStar"), QString::number(Points));
    EXPECT_TRUE(Shown("ProgressBar1"));
    EXPECT_TRUE(Shown("ProgressIndicator"));
    EXPECT_EQ(Text("ProgressInfo"), QString::number(Points));
    // The level follows from the server's points, so the test accepts either side of the limit:
    // 800 is still the lower name, 801 the next one.
    EXPECT_EQ(Text("CurLevelName"), Points <= 800 ? "口语列兵" : "口语上等兵");

    // 4. The curve of the last 30 days: this month's point with the server's values.
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("ScoreCurveRect"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown("ScoreCurveLayout"); }));
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("ConfirmSearch"))));
    // The message alone is not enough, as it may be recorded before the page has dealt with it.
    // The enabled button shows that the search has ended.
    ASSERT_TRUE(Kit->WaitFor([this] { return !Kit->Received(1059).isEmpty() && In(QStringLiteral("ConfirmSearch"))->isEnabled(); }));
    const QJsonObject Asked = Kit->Received(1059).last();
    // A second client asks the server for the same range, with both times copied from the
    // program's own message. The curve is thus compared with the server's answer and not with
    // fixed numbers.
    TWireClient Check;
    ASSERT_TRUE(WireLogIn(Check, "teacher1", "teach123", 2));
    const QJsonArray Months = Check.Request(Req(1059, Teacher1, {{"queryTarget", "student"}, {"studentId", Student1},
                                                                 {"startTime", Asked.value("startTime")},
                                                                 {"endTime", Asked.value("endTime")}}))
                                  .value("items").toArray();
    ASSERT_FALSE(Months.isEmpty());
    const QJsonObject Last = Months.last().toObject();
    const QStringList Values = In(QStringLiteral("ScoreCurvePanel"))->property("Values").toStringList();
    ASSERT_FALSE(Values.isEmpty());
    // The panel gives each point as text: the first day of the month, then the maximum and the
    // average. March 2026 with 91 and 81.5 reads "2026-03-01 91 81.5"; the month is padded to two
    // digits.
    EXPECT_EQ(Values.last(), QStringLiteral("%1-%2-01 %3 %4")
                                 .arg(Last.value("myYear").toInt())
                                 .arg(Last.value("myMonth").toInt(), 2, 10, QLatin1Char('0'))
                                 .arg(Last.value("maxScore").toDouble())
                                 .arg(Last.value("avgScore").toDouble()));
    Kit->Screenshot(QStringLiteral("e2e-center-curve"));
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("ScoreCurveBackButton"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown("MainLayout"); }));

    // The diagnosis: a letter and phoneme rows from the stored results.
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("AnalyzeRect"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return In(QStringLiteral("VoiceScore0")) != nullptr; }));
    // Which letter appears depends on the scores, so the test does not name it. It demands exactly
    // one of the five, which catches both an empty diagnosis and two letters drawn over each
    // other.
    int Letters = 0;
    for (const char* L : {"PathA", "PathB", "PathC", "PathD", "PathE"})
        Letters += Shown(QLatin1String(L)) ? 1 : 0;
    EXPECT_EQ(Letters, 1);
    Kit->Screenshot(QStringLiteral("e2e-center-diagnosis"));
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("AnalyzeBackButton"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown("MainLayout"); }));

    // 5. The shared recordings; playing one fetches it into tmp/.
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("MyVoiceRect"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown("GoodVoiceLayout"); }));
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("GoodVoiceSearch"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return In(QStringLiteral("SelfStudyGoodVoice0")) != nullptr; }));
    // The one shared above, newest first, then the demo's three of the last week.
    EXPECT_NE(In(QStringLiteral("SelfStudyGoodVoice3")), nullptr);
    EXPECT_EQ(In(QStringLiteral("SelfStudyGoodVoice4")), nullptr);
    // The folders of the key are dropped, so goodVoice/30001/57.mp3 is expected as tmp/57.mp3.
    // Because the name belongs to the recording shared above, its arrival after playing row 0 also
    // proves that this recording is listed first.
    const QString StudyFile = Kit->Path("tmp/" + QFileInfo(StudyKey).fileName());
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("SelfStudyGoodVoice0"))->findChild<QPushButton*>(QStringLiteral("PlayButton"))));
    ASSERT_TRUE(Kit->WaitFor([&] { return QFileInfo::exists(StudyFile); }));
    Kit->Screenshot(QStringLiteral("e2e-center-goodvoice"));
    QTest::mousePress(In(QStringLiteral("ContestGoodVoiceButton")), Qt::LeftButton);
    QTest::mouseRelease(In(QStringLiteral("ContestGoodVoiceButton")), Qt::LeftButton);
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("GoodVoiceSearch"))));
    // Contest rows have names of their own, so the list of study recordings still on the page
    // cannot end this wait by mistake.
    ASSERT_TRUE(Kit->WaitFor([this] { return In(QStringLiteral("SelfContestGoodVoice0")) != nullptr; }));
    EXPECT_EQ(RowText("SelfContestGoodVoice0", "Rank"), "1名");
    EXPECT_EQ(RowText("SelfContestGoodVoice0", "ContestName"), "春季英语朗读大赛");
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("GoodVoiceBackButton"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown("MainLayout"); }));

    // 6. The study groups: the teacher's new group, a join request.
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("MyGroupRect"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return Shown("MyGroupBackgroundRect"); }));
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("Searching"))));
    QString Row;
    ASSERT_TRUE(Kit->WaitFor([&] {
        for (int i = 0; i < 10; ++i)
            if (RowText(QStringLiteral("StudyGroup%1").arg(i), "GroupName") == GroupName)
                Row = QStringLiteral("StudyGroup%1").arg(i);
        return !Row.isEmpty();
    }));
    // The search went out with an empty name, so the group was found in the unfiltered list.
    EXPECT_EQ(Kit->Received(1123).last().value("classname").toString(), "");
    ASSERT_TRUE(Kit->Click(In(Row)->findChild<QPushButton*>(QStringLiteral("JoinButton"))));
    ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Messages().contains("申请成功，等待批准。") && RowText(Row, "JoinLabel") == "审核中"; }));
    Kit->Screenshot(QStringLiteral("e2e-center-groups"));
    bool Held = false;
    // The teacher's side is asked, since it is the one that would approve the request. This reply
    // keeps its list under "item" and not "items"; with the wrong key the loop would run over
    // nothing and Held would stay false.
    for (const QJsonValue& V : Check.Request(Req(1117, Teacher1, {{"teacherId", Teacher1}, {"pageNum", 1}, {"pageSize", 99}}))
                                   .value("item").toArray())
        Held = Held || (V.toObject().value("studentid").toInteger() == Student1 && V.toObject().value("classname").toString() == GroupName);
    EXPECT_TRUE(Held) << "the server holds the request";
    ASSERT_TRUE(Kit->Click(In(QStringLiteral("CloseMyGroup"))));
    ASSERT_TRUE(Kit->WaitFor([this] { return !Shown("MyGroupBackgroundRect"); }));

    // Opening the centre again fetches no portrait.

    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Home")));
    const int Levels = Kit->Received(2089).size();
    ASSERT_TRUE(Kit->OpenModule(QStringLiteral("Center")));
    // The cover can be absent for a moment before loading begins, so its absence alone could end
    // the wait too early. One more 2089 message than before shows that the centre really started
    // up again.
    ASSERT_TRUE(Kit->WaitFor([&] { return !Covered() && Kit->Received(2089).size() > Levels; }, 20000));
    EXPECT_EQ(Classmates13(), 3);
}

TEST_F(CenterRoad, TeacherSeesTheClassChooser)
{
    ASSERT_TRUE(Kit->LogIn(QStringLiteral("teacher1"), QStringLiteral("teach123"), true));
    ASSERT_TRUE(OpenCentre());
    EXPECT_EQ(In<QPushButton>(QStringLiteral("ClassmateButton"))->text(), "我的学生");
    auto* Combo = In<QComboBox>(QStringLiteral("ClassCombo"));
    ASSERT_NE(Combo, nullptr);
    EXPECT_TRUE(Combo->isVisible());
    ASSERT_GE(Combo->count(), 1);
    EXPECT_EQ(Combo->itemText(0), "八年级(2)班");
    // No class was clicked, so this shows that the first one in the chooser is loaded by itself.
    // Its id, 2001, belongs to the class named in the line above.
    EXPECT_EQ(Kit->Received(2307).last().value("classesId").toInteger(), 2001);
    EXPECT_NE(In(QStringLiteral("classmate3")), nullptr);
    Kit->Screenshot(QStringLiteral("e2e-center-teacher"));
}
