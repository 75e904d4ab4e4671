// The contest run with a sound device that fails, in the whole program: the real
// ModPorta.so, ModDomus.so and ModAgon.so against vocendo-server on port 0 with its
// evaluator and the run fixture's open contest, the real sound engine on the sound
// library's own devices with the library's device faults laid on.
// No device at all, a microphone that will not start, a microphone that stops a second
// into the reading: each time "开始比赛" says once what failed and what to try, the page
// does not go on "recording", no score is shown, asked about, submitted or kept, and the
// contest's page is back to start again or leave.

#include "ProgramKit.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

const QString Learner = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav");
constexpr qint64 RunContest = 49001;
const QString ContestName = QStringLiteral("课堂朗读快赛");
const QString Way = QStringLiteral("设置 → 声音设置");

TProgramKit* Open(std::unique_ptr<TProgramKit>& Kit, const QString& Faults)
{
    TProgramKitOptions O;
    O.Modules = {"ModPorta", "ModDomus", "ModAgon"};
    O.CapturePlaylist = Learner;
    O.Evaluator = true;
    O.ServerArguments = {QStringLiteral("--seed-extra"), QStringLiteral(CONTEST_RUN_SEED)};
    O.SoundFaults = Faults;
    Kit = std::make_unique<TProgramKit>(O);
    if (!Kit->Start() || !Kit->LogIn("student1", "study123") || !Kit->OpenModule("Contest"))
        return nullptr;
    TProgramKit& K = *Kit;
    if (!K.WaitFor([&K] {
            QWidget* F = K.Find("TContestMod");
            return F && K.Find("RaceIcon0") && !F->property("Building").toBool();
        },
                   20000))
        return nullptr;
    for (int I = 0; I < 10; ++I) {
        QWidget* T = K.Find(QStringLiteral("RaceIcon%1").arg(I));
        if (T && T->findChild<QLabel*>("IconName")->text() == ContestName) {
            K.Click(T->findChild<QWidget*>("IconImg"));
            if (!K.WaitFor([&K] { return K.Find("StartRace")->isVisible(); }, 10000))
                return nullptr;
            K.ClearMessages();
            return Kit.get();
        }
    }
    return nullptr;
}

bool Shown(TProgramKit& Kit, const char* Name)
{
    QWidget* W = Kit.Find(QLatin1String(Name));
    return W && W->isVisible();
}

// "开始比赛" (the run goes on inside the press), then what the road checks every time.
void StartAndFail(TProgramKit& Kit, const QString& Told, const QString& Shot)
{
    Kit.Click("StartRace");
    ASSERT_TRUE(Kit.WaitFor([&Kit] { return !Kit.Messages().isEmpty(); }, 10000));
    EXPECT_EQ(Kit.Messages(), QStringList(Told));
    ASSERT_TRUE(Kit.WaitFor([&Kit] { return Shown(Kit, "StartRace"); }, 10000)) << "back on the contest's page";
    EXPECT_FALSE(Shown(Kit, "Rectangle_Race")) << "no page left recording";
    EXPECT_FALSE(Shown(Kit, "Rectangle_DisplayScore")) << "no score overlay without values";
    EXPECT_TRUE(Kit.FakeMessages()->Asked.isEmpty()) << "no question about a scoring that never was";
    EXPECT_TRUE(Kit.Screenshot(Shot));
    Kit.WaitFor([] { return false; }, 500);
    EXPECT_EQ(Kit.Messages().size(), 1) << "told once";
    EXPECT_TRUE(Kit.Received(47).isEmpty()) << "no score submitted";
    EXPECT_TRUE(QDir(Kit.Path("Fail/Contest")).entryList(QDir::Files).isEmpty()) << "nothing kept to re-send";
    for (const QJsonValue& V : Kit.Server().Admin({{"cmd", "contestAttempts"}, {"uid", 30001}}).value("items").toArray())
        EXPECT_NE(V.toObject().value("raceId").toInteger(), RunContest) << "no attempt stored";
    EXPECT_TRUE(Kit.Leave());
}

} // namespace

TEST(SoundFailuresContestRoad, NoDeviceARefusedStartAndALostMicrophone)
{
    const struct
    {
        const char* Faults;
        QString Told;
        const char* Shot;
    } Roads[] = {
        {"output=nodevice;capture=nodevice",
         QStringLiteral("录音错误：没有找到可用的录音设备。请接好麦克风或耳麦，再到 ") + Way +
             QStringLiteral(" 中选择录音设备，然后重试。"),
         "e2e_sound_failures_contest_no_device"},
        {"capture=refuse",
         QStringLiteral("录音错误：录音设备“File input”无法开始录音（设备被占用）。请检查麦克风或耳麦，或到 ") + Way +
             QStringLiteral(" 中选择其他录音设备，然后重试。"),
         "e2e_sound_failures_contest_refused"},
        {"capture=lose:1.0",
         QStringLiteral("录音错误：录音设备“File input”在录音中途停止了工作，这次录音没有保存。请检查麦克风或耳麦的连接，或到 ") +
             Way + QStringLiteral(" 中选择其他录音设备，然后重试。"),
         "e2e_sound_failures_contest_lost"},
    };
    for (const auto& Road : Roads) {
        SCOPED_TRACE(Road.Faults);
        std::unique_ptr<TProgramKit> Kit;
        ASSERT_TRUE(Open(Kit, QLatin1String(Road.Faults)));
        StartAndFail(*Kit, Road.Told, QLatin1String(Road.Shot));
    }
}
