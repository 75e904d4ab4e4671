// The animations and score sounds shipped under skin/: every phoneme the scorer names
// has a mouth animation whose frames and sound decode, and the named animations play
// through the real sound engine.

#include "AppPath.h"
#include "AudioFakes.h"
#include "BASSEngine.h"
#include "BassBackend.h"
#include "PNGAni.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Checks the skin folder as shipped instead of generated data. The first test decodes every frame
// and sound that the listed animations name, and the second plays one mouth animation with its
// sound through TBASSEngine over a fake output device. Both rely on the layout of filelist.txt:
// frame names first, then a sound name or "nosound" on the last line.
const QString kSkin = QStringLiteral(VOCENDO_SKIN_DIR);

QStringList Lines(const QString& entry)
{
    // List entries are written with backslashes, as the archive expects, and become a path on disk
    // here.
    QFile f(kSkin + "/" + QString(entry).replace('\\', '/'));
    // An unreadable list comes back empty, so the caller's size check fails and names the
    // animation.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n')) {
        // Trimming removes the carriage return of CRLF files, and dropping blank lines keeps the
        // sound name last.
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    }
    return lines;
}

} // namespace

TEST(SkinSounds, EveryAnimationHasDecodableFramesAndSound)
{
    // The 45 phoneme codes of the scorer, then the animations the pages name.
    const QStringList names = {
        "ey", "ae", "eh", "iy", "ow", "oh", "ah", "ay", "ea", "oy", "ih", "ax", "uh", "er", "axr",
        "ao", "uw", "aa", "aw", "ia", "ua", "b", "d", "f", "g", "k", "l", "m", "n", "p", "r", "s",
        "t", "v", "w", "z", "y", "sh", "ch", "th", "ng", "hh", "dh", "zh", "jh",
        "WelcomeToStudy", "WelcomeToExam", "WelcomeToContest", "cartoon", "cartoonidle", "manRecorder",
        "manRecorderidle", "voicewhite", "voicegray", "ScoreBackGold", "ScoreBackSilver", "ScoreBackCopper",
        "ScoreBackBad"};
    // EngineInit is not called: measuring a sound's length needs no open device.
    TBASSEngine engine;
    for (const QString& name : names) {
        const QStringList lines = Lines("ani\\" + name + "\\filelist.txt");
        // The least a list can hold is one frame and the sound line.
        ASSERT_GE(lines.size(), 2) << name.toStdString();
        // Stops one short of the end, because the last line is not an image.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_FALSE(QImage(kSkin + "/ani/" + name + "/" + lines[i]).isNull()) << name.toStdString();
        }
        if (!lines.last().contains("nosound")) {
            EXPECT_GT(engine.SoundLength(kSkin + "/ani/" + name + "/" + lines.last()), 0.1) << name.toStdString();
        }
    }
    for (const char* score : {"excellent.mp3", "good.mp3", "You can do better.mp3"}) {
        EXPECT_GT(engine.SoundLength(kSkin + "/Audio/" + score), 0.3) << score;
    }
}

TEST(SkinSounds, MouthAnimationPlaysWithItsSoundThroughTheEngine)
{
    QTemporaryDir dir;
    TAppPath::SetProgramFolder(dir.path());
    // Has to come before EngineInit, which opens its devices on the backend chosen by then.
    bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 20.0);
    QFile cfg(dir.filePath("audio.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[Sound Output]\nDevice=-1\n[Sound Input]\nDevice=-1\n");
    cfg.close();
    // Shared by the animation and the engine, so its Requests list can show that the sound was
    // fetched through the archive.
    auto archive = std::make_shared<TFolderArchive>(kSkin);
    auto engine = std::make_shared<TBASSEngine>();
    engine->SetSndArchive(archive);
    engine->EngineInit(7);
    int ends = 0;
    engine->SetSndStopProc([&](QObject*) { ++ends; });

    QWidget page;
    page.resize(240, 200);
    page.setStyleSheet("background: #DDE6EE;");
    int stops = 0;
    {
        // The inner scope destroys the animation before EngineFree, while the engine, the page and
        // the counter it uses still exist.
        TPngAni ani(&page);
        ani.SetAniArchive(archive);
        ani.SetAniSnd(engine);
        ani.SetAniSpeed(31);
        ani.SetAniHeight(140);
        ani.SetAniWidth(104);
        ani.SetAniPosX(60);
        ani.SetAniPosY(30);
        ani.SetAniStop([&](QObject*) { ++stops; });
        ani.LoadAniFile("ani\\ao\\filelist.txt");
        ASSERT_EQ(ani.FrameCount(), 12);
        // Clears the counts so that the audible frames checked below come from this playback
        // alone.
        bass::FakeResetOutputStats();
        ani.PlayAni(true);
        // Frames and sound end independently and in either order, so each end is awaited
        // separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 10000));  // the sound ended too
        // An end event alone could follow silence; counting audible output shows that the sound
        // was really heard.
        EXPECT_GT(bass::FakeOutputAudibleFrames(), 4410u);
        EXPECT_TRUE(archive->Requests.contains("ani\\ao\\ao.mp3"));
        // The screenshot is optional and is written only when the variable names a folder.
        const QString shots = qEnvironmentVariable("VOCENDO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            page.grab().save(shots + "/pngani.png", "PNG");
        EXPECT_FALSE(ani.AniRectangle()->pixmap().isNull());
    }
    engine->EngineFree();
}
