// Browsing contests in the whole program: the real ModPorta.so, ModDomus.so and
// ModAgon.so against vocendo-server on port 0, the real sound engine playing into a null
// device. Before the login student2 takes part in the open net contest through a wire
// client with the contest run's requests as it sends them: 47 with skegn-score's result
// on a learner recording, then 11, the upload of the recording and 1109. Then a student
// logs in and opens the contest module: the sorted grid with its badges fetched through
// 13, a contest starting tomorrow, the open contest's welcome page with student2 in first
// place, the welcome sound, the music and the rank-voice mode, student2's recording
// played from the trumpet, the past contests and one of their pages, and the score query.

#include "Clock.h"
#include "ProgramKit.h"

#include "CommonFunction.h"
#include "RawHttp.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString Learner = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000060081.wav"); // "Does Layla like the jam?"
constexpr qint64 Student2 = 30002, OpenNet = 701, Tomorrow = 704, Spring = 701;
// The welcome page's sound steps (TPlayStep).
constexpr int StepBGM = 1, StepRankVoice = 2;

QString Compact(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

QJsonObject Scored(const QString& Text, const QString& Wav)
{
    QProcess Tool;
    Tool.start(QStringLiteral(SKEGN_SCORE_TOOL), {"--core", "para.eval", "--text", Text, Wav});
    if (!Tool.waitForFinished(60000))
        return {};
    QJsonObject M = QJsonDocument::fromJson(Tool.readAllStandardOutput()).object();
    M.remove("recordId");
    return M;
}

// Request 47 as the contest run builds it from the engine's result text.
QJsonObject Submission(qint64 Uid, const QJsonObject& Engine)
{
    const QJsonValue R = Engine.value("result");
    const QJsonObject Score = R.isString() ? QJsonDocument::fromJson(R.toString().toUtf8()).object() : R.toObject();
    return {{"apiCode", 47},
            {"uid", Uid},
            {"content", Compact(Engine)},
            {"accuracy", Score.value("pron").toDouble()},
            {"fluent", Score.value("fluency").toDouble()},
            {"integrity", Score.value("integrity").toDouble()},
            {"isMax", 0},
            {"raceId", OpenNet},
            {"raceScoreId", 0},
            {"score", PrecisionChange(Score.value("overall").toDouble())}};
}

bool MakeMp3(const QString& Wav, const QString& Mp3)
{
    QProcess Lame;
    Lame.start(QStandardPaths::findExecutable("lame"), {"--quiet", "-m", "m", Wav, Mp3});
    return Lame.waitForFinished(30000) && Lame.exitCode() == 0;
}

// The form post of reply 12: its fields, then the file. The HTTP status.
int Upload(quint16 HttpPort, const QJsonObject& Reply12, const QByteArray& Bytes)
{
    QByteArray Body;
    const QJsonObject Fields = Reply12.value("fields").toObject();
    for (auto It = Fields.begin(); It != Fields.end(); ++It)
        Body += "--B\r\nContent-Disposition: form-data; name=\"" + It.key().toUtf8() + "\"\r\n\r\n" +
                It.value().toString().toUtf8() + "\r\n";
    Body += "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
            "Content-Type: audio/mpeg\r\n\r\n" + Bytes + "\r\n--B--\r\n";
    const QByteArray Answer = Exchange(HttpPort, "POST " + QUrl(Reply12.value("uploadurl").toString()).path().toUtf8() +
                                                     " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                     "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
                                                     QByteArray::number(Body.size()) + "\r\n\r\n" + Body);
    return Answer.mid(9, 3).toInt();
}

// student2's attempt with its shared recording, as the contest run sends it. The score.
double TakePart(TProgramKit& Kit, QString* VoiceKey, const QJsonObject& Engine, bool Share)
{
    TWireClient Client;
    if (!Client.Connect(Kit.Server().Port()))
        return -1;
    const qint64 Uid = Client.Login("student2", "study123", 1).value("uid").toInteger();
    const QJsonObject Sent = Submission(Uid, Engine);
    const QJsonObject Taken = Client.Request(Sent, 10000);
    if (Taken.value("errorCode").toInt() != 0)
        return -1;
    if (!Share)
        return Sent.value("score").toDouble();
    const qint64 Id = Taken.value("raceScoreId").toInteger();
    QTemporaryDir Work;
    const QString Mp3 = Work.filePath("r.mp3");
    if (!MakeMp3(Learner, Mp3))
        return -1;
    *VoiceKey = QStringLiteral("raceVoice/%1/%1-%2_0f8fad5b-d9cb-469f-a165-70867728950e.mp3").arg(Uid).arg(Id);
    const QJsonObject Form = Client.Request({{"apiCode", 11}, {"uid", Uid}, {"key", *VoiceKey}});
    QFile F(Mp3);
    if (Form.value("errorCode").toInt() != 0 || !F.open(QIODevice::ReadOnly) ||
        Upload(Kit.Server().HttpPort(), Form, F.readAll()) != 204)
        return -1;
    const QJsonObject Shared =
        Client.Request({{"apiCode", 1109}, {"uid", Uid}, {"racescoreId", QString::number(Id)}, {"uuid", *VoiceKey}});
    return Shared.value("errorCode").toInt() == 0 ? Sent.value("score").toDouble() : -1;
}

TProgramKitOptions Options()
{
    TProgramKitOptions O;
    O.Modules = {"ModPorta", "ModDomus", "ModAgon"};
    O.MicrophoneWav = Learner;
    return O;
}

QWidget* Frame(TProgramKit& Kit)
{
    return Kit.Find("TContestMod");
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

bool OpenContest(TProgramKit& Kit)
{
    return Kit.OpenModule("Contest") &&
           Kit.WaitFor([&] { return Frame(Kit) && Kit.Find("RaceIcon0") && !Frame(Kit)->property("Building").toBool(); },
                       20000);
}

// The tile of a contest: tiles keep no id a test can read, so by their name label.
QWidget* Tile(TProgramKit& Kit, const QString& Name)
{
    for (int I = 0; I < 10; ++I) {
        QWidget* T = Kit.Find(QStringLiteral("RaceIcon%1").arg(I));
        if (T && T->findChild<QLabel*>("IconName")->text() == Name)
            return T;
    }
    return nullptr;
}

} // namespace

TEST(ContestRoad, AStudentBrowsesTheContestsAndHearsTheWinner)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    const QJsonObject Engine = Scored("Does Layla like the jam?", Learner);
    ASSERT_FALSE(Engine.value("result").isUndefined()) << "skegn-score gave no result";

    TProgramKit Kit(Options());
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    QString VoiceKey;
    const double Score = TakePart(Kit, &VoiceKey, Engine, true);
    ASSERT_GE(Score, 0) << "student2's attempt was not taken";

    // The grid, sorted by end: 703 (in 14 days), 704 (15), 701 (21), 702 (30).
    ASSERT_TRUE(Kit.LogIn("student1", "study123"));
    ASSERT_TRUE(OpenContest(Kit));
    for (const char* Name : {"RaceIcon0", "RaceIcon1", "RaceIcon2", "RaceIcon3"})
        ASSERT_NE(Kit.Find(Name), nullptr) << Name;
    EXPECT_EQ(Kit.Find("RaceIcon0")->findChild<QLabel*>("IconName")->text(), "青藤实验中学英语之星");
    EXPECT_EQ(Kit.Find("RaceIcon3")->findChild<QLabel*>("IconName")->text(), "我的家乡演讲朗读赛");
    EXPECT_EQ(Kit.Find("RaceIcon2")->pos().y(), Kit.Find("RaceIcon3")->pos().y());
    EXPECT_GT(Kit.Find("RaceIcon2")->pos().y(), Kit.Find("RaceIcon0")->pos().y());
    for (int Id : {701, 702, 703, 704})
        EXPECT_TRUE(QFile::exists(Kit.Path(QStringLiteral("tmp/%1-badge.png").arg(Id)))) << Id;
    QStringList Keys;
    for (const QJsonObject& R : Kit.Received(13))
        Keys << R.value("key").toString();
    EXPECT_EQ(Keys.filter("-badge.png").size(), 4);
    Kit.Screenshot("e2e_contest_home");

    // Starting tomorrow: the message and no 1087.
    Kit.ClearMessages();
    ASSERT_TRUE(Kit.Click(Child(Tile(Kit, "区域英语朗读邀请赛"), "IconImg")));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Messages().contains("未到开赛时间，敬请关注"); }, 3000));
    EXPECT_TRUE(Kit.Received(1087).isEmpty());

    // The open contest: 1087, then its welcome page with student2 first.
    ASSERT_TRUE(Kit.Click(Child(Tile(Kit, "春季英语朗读大赛"), "IconImg")));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("RaceRank0") != nullptr; }, 10000));
    ASSERT_EQ(Kit.Received(1087).size(), 1);
    EXPECT_EQ(Kit.Received(1087).first().value("raceId").toInt(), Spring);
    EXPECT_EQ(Text(Kit, "Organizer"), "Vocendo 英语");
    const QString Start = TClock::Today().addDays(-7).toString("yyyy-MM-dd");
    const QString End = TClock::Today().addDays(21).toString("yyyy-MM-dd");
    EXPECT_EQ(Text(Kit, "RaceDate"), Start + " 至 " + End);
    EXPECT_EQ(Text(Kit, "MyRank"), "您未参加过此比赛");
    EXPECT_EQ(Text(Kit, "JoinedMenCount"), "参赛人数： 1");
    EXPECT_EQ(Text(Kit, "Label_PersonCount"), "1人");
    QWidget* Row = Kit.Find("RaceRank0");
    EXPECT_EQ(Row->findChild<QLabel*>("Racer")->text(), "张华");
    EXPECT_EQ(Row->findChild<QLabel*>("Score")->text(), QString::number(Score, 'g', QLocale::FloatingPointShortest));
    EXPECT_TRUE(Child(Row, "Cup")->isVisible()) << "the gold cup";
    EXPECT_TRUE(Kit.Find("StartRace")->isVisible());

    // The welcome sound ends, the music plays once and ends: the rank-voice mode.
    ASSERT_TRUE(Kit.WaitFor([&] { return Frame(Kit)->property("PlayStep").toInt() == StepBGM; }, 15000));
    Kit.Screenshot("e2e_contest_welcome");
    ASSERT_TRUE(Kit.WaitFor([&] { return Frame(Kit)->property("PlayStep").toInt() == StepRankVoice; }, 15000));

    // Row 0's trumpet: the recording into tmp/ and played; a second click stops it.
    auto* Trumpet = Row->findChild<QTimer*>("BitmapListAnimation_Play");
    ASSERT_TRUE(Kit.Click(Child(Row, "Rectangle_Play")));
    const QString Local = Kit.Path("tmp/" + VoiceKey.section('/', -1));
    ASSERT_TRUE(Kit.WaitFor([&] { return QFile::exists(Local); }, 10000));
    EXPECT_EQ(Kit.Received(13).last().value("key").toString(), VoiceKey);
    EXPECT_TRUE(Trumpet->isActive());
    EXPECT_EQ(Frame(Kit)->property("CurVoice").toInt(), 0);
    ASSERT_TRUE(Kit.Click(Child(Row, "Rectangle_Play")));
    EXPECT_FALSE(Trumpet->isActive());
    ASSERT_TRUE(Kit.Click("Button_Return"));

    // The past contests: the champion and the score; "查看" opens a page without the start button.
    ASSERT_TRUE(Kit.Click("CornerButton_PastContest"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("PastRace0") != nullptr; }, 10000));
    const QString Champion = Kit.Find("PastRace0")->findChild<QLabel*>("Score")->text();
    EXPECT_TRUE(Champion.startsWith("冠军：") && Champion.contains(" 得分：92.5")) << Champion.toStdString();
    Kit.Screenshot("e2e_contest_past");
    const int Details = Kit.Received(2043).size();
    ASSERT_TRUE(Kit.Click(Child(Kit.Find("PastRace0"), "More")));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Received(1089).size() >= 2 && Kit.Find("RaceRank0"); }, 10000));
    EXPECT_EQ(Kit.Received(2043).size(), Details + 1);
    EXPECT_TRUE(Kit.Find("StartRace")->isHidden());
    ASSERT_TRUE(Kit.Click("Button_Return"));

    // The score query for today: nothing of student1's.
    ASSERT_TRUE(Kit.Click("Label_ContestHomeQueryScore"));
    ASSERT_TRUE(Kit.Click("CornerButton_Query"));
    // The pager reads 0 / 0 before any query too: the empty period's note says the reply came.
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("Label_EmptyRange") && Kit.Find("Label_EmptyRange")->isVisible(); },
                            10000));
    EXPECT_EQ(Text(Kit, "Label_TotalPage"), "/0");
    EXPECT_EQ(Text(Kit, "Label_CurrentPage"), "0");
}

TEST(ContestRoad, TheScoreQueryListsTheUsersOwnAttempt)
{
    ASSERT_TRUE(QFile::exists(Learner)) << "the learner recordings are missing from tests/data/learner-speech";
    const QJsonObject Engine = Scored("Does Layla like the jam?", Learner);
    TProgramKitOptions O = Options();
    O.MicrophoneWav.clear();
    TProgramKit Kit(O);
    ASSERT_TRUE(Kit.Start()) << Kit.Error().toStdString();
    QString VoiceKey;
    const double Score = TakePart(Kit, &VoiceKey, Engine, false);
    ASSERT_GE(Score, 0);
    ASSERT_TRUE(Kit.LogIn("student2", "study123"));
    ASSERT_TRUE(OpenContest(Kit));
    ASSERT_TRUE(Kit.Click("Label_ContestHomeQueryScore"));
    ASSERT_TRUE(Kit.Click("CornerButton_Query"));
    ASSERT_TRUE(Kit.WaitFor([&] { return Kit.Find("ContestScoreLine0") != nullptr; }, 10000));
    EXPECT_EQ(Text(Kit, "Label_TotalPage"), "/1");
    EXPECT_EQ(Kit.Find("ContestScoreLine1"), nullptr);
    EXPECT_EQ(Kit.Find("ContestScoreLine0")->findChild<QLabel*>("Label_ContestName")->text(), "春季英语朗读大赛");
    EXPECT_EQ(Kit.Find("ContestScoreLine0")->findChild<QLabel*>("Label_Score")->text(),
              QString::number(PrecisionChange(Score), 'g', QLocale::FloatingPointShortest));
    Kit.Screenshot("e2e_contest_score_query");
}
