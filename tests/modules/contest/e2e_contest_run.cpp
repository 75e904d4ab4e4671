// The contest run in the whole program: the real ModPorta.so, ModDomus.so and ModAgon.so
// against vocendo-server on port 0 with its evaluator, the real sound engine with a
// learner's one-sentence recording as the microphone. A fixture adds a contest open now
// whose passage is that sentence. A student presses "开始比赛", reads (the recording),
// presses "完成竞赛" and the real scorer scores the passage; the score panel shows the
// server's numbers, the new best is shared without a question, and the server holds the
// attempt and its recording. "再来一次" shows the student first, and the trumpet plays
// the stored recording; the score query lists the attempt. The same with the
// bridge-backed account. And with reply 48 lost: the score file stays for the home
// page's re-send, which delivers the attempt without a recording.

#include "ProgramKit.h"

#include "CommonConst.h"
#include "CommonFunction.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const QString Learner = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav"); // "Bob lives in Cairo now."
constexpr double LearnerSeconds = 3.28;
constexpr qint64 RunContest = 49001;
const QString ContestName = QStringLiteral("课堂朗读快赛");
const QString RetryScore = QStringLiteral("上传比赛成绩失败，是否重新上传？");
const QString ScoreFailed = QStringLiteral("评分失败，是否再来一次？");

TProgramKitOptions Options()
{
    TProgramKitOptions O;
    O.Modules = {"ModPorta", "ModDomus", "ModAgon"};
    // The sound library's own file capture plays the sentence at a speaker's pace, so a
    // recording stopped by "完成竞赛" holds what was said in that time.
    O.CapturePlaylist = Learner;
    O.Evaluator = true;
    O.ServerArguments = {QStringLiteral("--seed-extra"), QStringLiteral(CONTEST_RUN_SEED)};
    return O;
}

QString Text(TProgramKit& Kit, const QString& Name)
{
    auto* L = Kit.Find<QLabel>(Name);
    return L ? L->text() : QString();
}

QWidget* Child(QWidget* Parent, const char* Name)
{
    return Parent ? Parent->findChild<QWidget*>(QLatin1String(Name)) : nullptr;
}

// The program's log lines (for a road that went wrong).
QString LogLines(TProgramKit& Kit)
{
    QString Out;
    for (const QFileInfo& F : QDir(Kit.Path("Log")).entryInfoList({"*.txt"}, QDir::Files)) {
        QFile File(F.filePath());
        if (File.open(QIODevice::ReadOnly))
            Out += QString::fromUtf8(File.readAll());
    }
    return Out.right(4000);
}

QStringList FailFiles(TProgramKit& Kit)
{
    return QDir(Kit.Path("Fail/Contest")).entryList(QDir::Files, QDir::Name);
}

QJsonArray Attempts(TProgramKit& Kit, qint64 Uid)
{
    QJsonArray Out;
    for (const QJsonValue& V : Kit.Server().Admin({{"cmd", "contestAttempts"}, {"uid", Uid}}).value("items").toArray())
        if (V.toObject().value("raceId").toInteger() == RunContest)
            Out.append(V);
    return Out;
}

// A file of the server's storage by its name.
bool Stored(TProgramKit& Kit, const QString& Name)
{
    QDirIterator It(Kit.Server().TempFolder(), {Name}, QDir::Files, QDirIterator::Subdirectories);
    return It.hasNext();
}

// Opens the contest module and the fixture contest's welcome page.
bool OpenRunContest(TProgramKit& Kit)
{
    if (!Kit.OpenModule("Contest") ||
        !Kit.WaitFor([&] {
            QWidget* F = Kit.Find("TContestMod");
            return F && Kit.Find("RaceIcon0") && !F->property("Building").toBool();
        },
                     20000))
        return false;
    for (int I = 0; I < 10; ++I) {
        QWidget* T = Kit.Find(QStringLiteral("RaceIcon%1").arg(I));
        if (T && T->findChild<QLabel*>("IconName")->text() == ContestName) {
            Kit.Click(Child(T, "IconImg"));
            return Kit.WaitFor([&] { return Kit.Find("StartRace")->isVisible() && !Text(Kit, "MyRank").isEmpty(); }, 10000);
        }
    }
    return false;
}

// Presses "开始比赛" (the run goes on inside the click) and "完成竞赛" just after the
// learner's sentence. OnRecording runs while the race panel shows; the time from
// "完成竞赛" to the score shown is printed.
void RunOnce(TProgramKit& Kit, const QString& Shot, const std::function<void()>& OnRecording = {})
{
    QElapsedTimer Finished;
    bool Scored = false;
    QTimer Watch;
    Watch.setInterval(20);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        if (Finished.isValid()) {
            if (!Scored && !Text(Kit, "Label_TotalScore").isEmpty()) {
                Scored = true;
                std::printf("from \"完成竞赛\" to the score: %lld ms\n", Finished.elapsed());
            }
            return;
        }
        QWidget* Race = Kit.Find("Rectangle_Race");
        if (!Race || !Race->isVisible() || Text(Kit, "Text_PartCountdown").isEmpty())
            return;
        // The race panel with its countdown: let the sentence be read, then finish.
        Finished.start();
        if (OnRecording)
            OnRecording();
        QTimer::singleShot(int(LearnerSeconds * 1000) + 400, Kit.Form(), [&Kit, &Finished, Shot] {
            Kit.Screenshot(Shot);
            Finished.restart();
            Kit.Click("CornerButton_ExamEnd");
        });
    });
    Watch.start();
    // A reading the engine could not score is not tried again: the road would go round.
    if (!Kit.FakeMessages()->Answer)
        Kit.FakeMessages()->Answer = [](const QString& Text) { return Text == ScoreFailed ? mrCancel : mrYes; };
    Kit.Click("StartRace");
    Watch.stop();
}

} // namespace

TEST(ContestRunRoad, ANewBestIsScoredSubmittedAndSharedThenPlaysOnTheWelcomePage)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    ASSERT_TRUE(Kit.LogIn("student1", "study123"));
    EXPECT_EQ(EngineType.load(), 2) << "student1 is scored by the cloud evaluator";
    ASSERT_TRUE(OpenRunContest(Kit));
    EXPECT_EQ(Text(Kit, "MyRank"), "您未参加过此比赛");

    bool PassageShown = false;
    RunOnce(Kit, "e2e_contest_race", [&] {
        PassageShown = Text(Kit, "Label_ContestContent").contains("Bob lives in Cairo now.") &&
                       Text(Kit, "Label_ContestNotice") == QStringLiteral("正在录音中... ");
    });
    EXPECT_TRUE(PassageShown);
    ASSERT_EQ(Kit.Received(47).size(), 1) << Kit.Messages().join("; ").toStdString() << LogLines(Kit).toStdString();
    const QJsonObject Sent = Kit.Received(47).first();
    const QJsonObject Engine = QJsonDocument::fromJson(Sent.value("content").toString().toUtf8()).object();
    const double Overall = Engine.value("result").toObject().value("overall").toDouble();
    EXPECT_GT(Overall, 0) << "the reading was scored";
    EXPECT_EQ(Sent.value("score").toDouble(), PrecisionChange(Overall));

    // The score panel: the score, the experience and coins the server granted, rank 1.
    EXPECT_FALSE(Kit.Find("Rectangle_DisplayScore")->isHidden());
    EXPECT_EQ(Text(Kit, "Label_TotalScore"), QString::number(PrecisionChange(Overall), 'g', QLocale::FloatingPointShortest));
    EXPECT_FALSE(Text(Kit, "Label_Exp").isEmpty());
    EXPECT_FALSE(Text(Kit, "Label_VocendoCoin").isEmpty());
    EXPECT_EQ(Text(Kit, "Label_MaxRanking"), "1");
    EXPECT_EQ(Text(Kit, "Label_ScoreNotice1"), "You refreshed the previous grade.");
    Kit.Screenshot("e2e_contest_score");

    // A new best is shared without a question: 11, the upload, 1109, "上传成功".
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Messages().contains("上传成功"); }, 20000)) << Kit.Messages().join("; ").toStdString();
    EXPECT_TRUE(Kit.FakeMessages()->Asked.isEmpty());
    ASSERT_EQ(Kit.Received(11).size(), 1);
    ASSERT_EQ(Kit.Received(1109).size(), 1);
    const QString Key = Kit.Received(11).first().value("key").toString();
    EXPECT_EQ(Kit.Received(1109).first().value("uuid").toString(), Key);

    // The server holds the attempt with the engine's result and its recording.
    const QJsonArray Held = Attempts(Kit, 30001);
    ASSERT_EQ(Held.size(), 1);
    const QJsonObject Attempt = Held.first().toObject();
    EXPECT_EQ(Attempt.value("score").toDouble(), PrecisionChange(Overall));
    EXPECT_EQ(Attempt.value("content").toString(), Sent.value("content").toString());
    EXPECT_EQ(Attempt.value("voiceKey").toString(), Key);
    const QString Name = Key.section('/', -1);
    EXPECT_TRUE(Key.startsWith("raceVoice/30001/30001-" + QString::number(Attempt.value("raceScoreId").toInteger()) + "_"));
    EXPECT_TRUE(Stored(Kit, Name));
    EXPECT_TRUE(FailFiles(Kit).isEmpty()) << FailFiles(Kit).join(", ").toStdString();

    // "再来一次": the best, rank 1 and the student's row, whose trumpet plays the recording.
    ASSERT_TRUE(Kit.Click("CornerButton_Again"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("RaceRank0") != nullptr && Text(Kit, "MyRank") == "您的当前排名:1"; }, 10000));
    EXPECT_EQ(Text(Kit, "MyMaxScore"),
              "最佳成绩：" + QString::number(PrecisionChange(Overall), 'g', QLocale::FloatingPointShortest) + "分");
    QWidget* Row = Kit.Find("RaceRank0");
    EXPECT_EQ(Row->findChild<QLabel*>("Racer")->text(), "李明");
    Kit.Screenshot("e2e_contest_again");
    // The rank-voice mode comes once the welcome sound and music have played.
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("TContestMod")->property("PlayStep").toInt() == 2; }, 30000));
    ASSERT_TRUE(Kit.Click(Child(Row, "Rectangle_Play")));
    ASSERT_TRUE(Kit.WaitFor([&] { return QFile::exists(Kit.Path("tmp/" + Name)); }, 10000));
    EXPECT_EQ(Kit.Received(13).last().value("key").toString(), Key);

    // Back home, the score query lists the attempt.
    ASSERT_TRUE(Kit.Click("Button_Return"));
    ASSERT_TRUE(Kit.Click("Label_ContestHomeQueryScore"));
    ASSERT_TRUE(Kit.Click("CornerButton_Query"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Text(Kit, "Label_TotalPage") == "/1"; }, 10000));
    EXPECT_EQ(Kit.Received(2047).size(), 1);
}

TEST(ContestRunRoad, TheBridgeBackedAccountScoresLive)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    ASSERT_TRUE(Kit.LogIn("student4", "study123"));
    EXPECT_EQ(EngineType.load(), 1) << "student4's logins choose the bridge";
    ASSERT_TRUE(OpenRunContest(Kit));
    RunOnce(Kit, "e2e_contest_race_bridge");
    ASSERT_EQ(Kit.Received(47).size(), 1) << Kit.Messages().join("; ").toStdString();
    const QJsonObject Engine =
        QJsonDocument::fromJson(Kit.Received(47).first().value("content").toString().toUtf8()).object();
    const QJsonValue Result = Engine.value("result");
    const double Overall = (Result.isString() ? QJsonDocument::fromJson(Result.toString().toUtf8()).object() : Result.toObject())
                               .value("overall")
                               .toDouble();
    EXPECT_GT(Overall, 0) << "the bridge scored the reading";
    EXPECT_EQ(Text(Kit, "Label_MaxRanking"), "1");
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Messages().contains("上传成功"); }, 20000)) << Kit.Messages().join("; ").toStdString();
    const QJsonArray Held = Attempts(Kit, 30004);
    ASSERT_EQ(Held.size(), 1);
    EXPECT_EQ(Held.first().toObject().value("score").toDouble(), PrecisionChange(Overall));
    EXPECT_TRUE(Stored(Kit, Held.first().toObject().value("voiceKey").toString().section('/', -1)));
    EXPECT_TRUE(FailFiles(Kit).isEmpty());
}

TEST(ContestRunRoad, ALostReplyLeavesTheScoreForTheHomePagesResend)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    ASSERT_TRUE(Kit.LogIn("student1", "study123"));
    ASSERT_TRUE(OpenRunContest(Kit));
    ASSERT_TRUE(Kit.SetFault(QStringLiteral("47:noreply:0:1")));
    Kit.FakeMessages()->Answer = [](const QString& Text) { return Text == RetryScore || Text == ScoreFailed ? mrCancel : mrYes; };
    RunOnce(Kit, "e2e_contest_race_lost");
    EXPECT_EQ(Kit.FakeMessages()->Asked, QStringList{RetryScore});
    ASSERT_EQ(Kit.Received(47).size(), 1);
    QStringList Left = FailFiles(Kit);
    ASSERT_EQ(Left.size(), 2) << Left.join(", ").toStdString();
    EXPECT_TRUE(Left.filter(".cnts").size() == 1 && Left.filter(QRegularExpression("^30001-0_.*\\.mp3$")).size() == 1)
        << Left.join(", ").toStdString();

    // "返回竞赛场": the recording of an attempt that is no new best goes, the score stays.
    ASSERT_TRUE(Kit.Click("CornerButton_ReturnHome"));
    EXPECT_FALSE(Kit.Find("HomeBackground")->isHidden());
    Left = FailFiles(Kit);
    ASSERT_EQ(Left.size(), 1);
    EXPECT_TRUE(Left.first().endsWith(".cnts"));

    // The next home page re-sends it: the server holds the attempt, without a recording.
    ASSERT_TRUE(Kit.OpenModule("Home"));
    ASSERT_TRUE(Kit.WaitFor([&] { return FailFiles(Kit).isEmpty(); }, 30000)) << FailFiles(Kit).join(", ").toStdString();
    EXPECT_EQ(Kit.Received(47).size(), 2);
    EXPECT_EQ(Kit.Received(47).at(1).value("content").toString(), Kit.Received(47).at(0).value("content").toString());
    const QJsonArray Held = Attempts(Kit, 30001);
    ASSERT_EQ(Held.size(), 1);
    EXPECT_TRUE(Held.first().toObject().value("voiceKey").toString().isEmpty());
    EXPECT_TRUE(Kit.Received(1109).isEmpty());
}

TEST(ContestRunRoad, AnAttemptTakenWithoutItsIdIsAskedForAgainThenShared)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    ASSERT_TRUE(Kit.LogIn("student1", "study123"));
    ASSERT_TRUE(OpenRunContest(Kit));
    // The server takes the attempt but its first two answers leave out the attempt's id.
    ASSERT_TRUE(Kit.SetFault(QStringLiteral("47:strip:raceScoreId:2")));
    RunOnce(Kit, "e2e_contest_race_noid");
    // The recording is kept and the attempt asked for until the id comes; then the new
    // best is shared under it.
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Messages().contains("上传成功"); }, 30000))
        << Kit.Messages().join("; ").toStdString() << LogLines(Kit).toStdString();
    ASSERT_EQ(Kit.Received(47).size(), 3);
    EXPECT_EQ(Kit.Received(47).at(2).value("content").toString(), Kit.Received(47).at(0).value("content").toString());
    EXPECT_TRUE(Kit.FakeMessages()->Asked.isEmpty()) << Kit.FakeMessages()->Asked.join("; ").toStdString();
    const QJsonArray Held = Attempts(Kit, 30001);
    ASSERT_EQ(Held.size(), 1) << "stored once";
    const QString Key = Kit.Received(11).value(0).value("key").toString();
    EXPECT_EQ(Held.first().toObject().value("voiceKey").toString(), Key);
    EXPECT_TRUE(Stored(Kit, Key.section('/', -1)));
    EXPECT_TRUE(FailFiles(Kit).isEmpty()) << FailFiles(Kit).join(", ").toStdString();
}
