// Frame animations: frame order, end event, looping and stopping, stretch, sound calls.

#include "AudioFakes.h"
#include "FakeSound.h"
#include "PNGAni.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Plays small generated animations through TPngAni and checks which frame is showing, when the end
// is reported and what the sound engine is asked to do. Each generated frame has its own red
// value, which is read back from the control to identify the frame. Frames change while the event
// loop runs, so the tests poll with qWaitFor, and the stop callback raises Stops to mark the end
// of a run. Plain playback shows in AniImage, stretched playback in AniRectangle.
class FrameAnimation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Archive = std::make_shared<TFolderArchive>(Dir.path());
        Sound = std::make_shared<TRecordingSound>();
        Parent.resize(200, 200);
    }
    // ani\<name>\ with frames whose red value is 10 * (index + 1), and the last line.
    QString MakeAnimation(const QString& name, int frames, const QString& lastLine)
    {
        QDir().mkpath(Dir.filePath("ani/" + name));
        QStringList lines;
        for (int i = 0; i < frames; ++i) {
            QImage img(40, 30, QImage::Format_ARGB32);
            // Red must stay within 255, which allows at most 25 frames per animation.
            img.fill(QColor(10 * (i + 1), 0, 0));
            const QString frame = QString("%1.png").arg(i, 4, 10, QChar('0'));
            // EXPECT rather than ASSERT, because ASSERT returns without a value and will not
            // compile in a function that returns one.
            EXPECT_TRUE(img.save(Dir.filePath("ani/" + name + "/" + frame)));
            lines << frame;
        }
        // The list ends with the sound's file name or "nosound", and has no trailing line break
        // after it.
        lines << lastLine;
        QFile f(Dir.filePath("ani/" + name + "/filelist.txt"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n").toUtf8());
        return "ani\\" + name + "\\filelist.txt";
    }
    // The frame number a control shows (0 = none).
    static int Shown(QLabel* l)
    {
        // Frames are a single colour, so one corner pixel is enough, stretched or not: red 30
        // means frame 3.
        QPixmap p = l->pixmap();
        return p.isNull() ? 0 : p.toImage().pixelColor(0, 0).red() / 10;
    }
    std::unique_ptr<TPngAni> Make(int speed = 5)
    {
        auto a = std::make_unique<TPngAni>(&Parent);
        a->SetAniArchive(Archive);
        a->SetAniSnd(Sound);
        a->SetAniSpeed(unsigned(speed));
        // Every animation made in a test raises the same counter, so a second one is awaited with
        // Stops == 2.
        a->SetAniStop([this](QObject*) { ++Stops; });
        return a;
    }

    QTemporaryDir Dir;
    std::shared_ptr<TFolderArchive> Archive;
    std::shared_ptr<TRecordingSound> Sound;
    QWidget Parent;
    int Stops = 0;
};

} // namespace

TEST_F(FrameAnimation, PlaysEveryFrameOnceWithItsSoundAndTellsTheEnd)
{
    const QString list = MakeAnimation("ey", 5, "ey.mp3");
    auto a = Make();
    a->LoadAniFile(list);
    ASSERT_EQ(a->FrameCount(), 5);
    QList<int> seen;
    a->PlayAni();
    // PlayAni puts up the first frame itself, before the event loop has run.
    EXPECT_EQ(Shown(a->AniImage()), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Only changes are noted, so a frame seen by several polls is listed once.
            int s = Shown(a->AniImage());
            if (seen.isEmpty() || seen.last() != s)
                seen << s;
            return Stops == 1;
        },
        10000));
    // In order, from the first to the last (a busy machine may show a frame too briefly to see).
    EXPECT_EQ(seen.first(), 1);
    EXPECT_EQ(seen.last(), 5);
    // Gaps are allowed but steps back are not: 1, 3, 5 passes and 1, 3, 2 fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(Shown(a->AniRectangle()), 0);
    EXPECT_FALSE(a->IsPlaying());
    // The sound is stopped before it is started, and its name is the list's folder joined with the
    // list's last line.
    EXPECT_EQ(Sound->Calls, QStringList({"StopSound ani\\ey\\ey.mp3", "PlaySound ani\\ey\\ey.mp3 1 0"}));
    // Leaves time for a second end event, which would be an error, to arrive.
    QTest::qWait(50);
    EXPECT_EQ(Stops, 1);
}

TEST_F(FrameAnimation, NoSoundAndNoFrames)
{
    auto a = Make();
    a->LoadAniFile(MakeAnimation("quiet", 2, "nosound"));
    a->PlayAni(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stops == 1; }, 10000));
    EXPECT_TRUE(Sound->Calls.isEmpty());
    EXPECT_EQ(Shown(a->AniRectangle()), 2);  // stretched: drawn in the rectangle

    // Only the sound line: nothing shows, the thread ends at once.
    auto b = Make();
    b->LoadAniFile(MakeAnimation("empty", 0, "x.mp3"));
    EXPECT_EQ(b->FrameCount(), 0);
    b->PlayAni();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stops == 2; }, 10000));
    EXPECT_EQ(Shown(b->AniImage()), 0);
}

TEST_F(FrameAnimation, LoopingRunsUntilStoppedAndStopChoosesTheFrame)
{
    const QString list = MakeAnimation("loop", 4, "nosound");
    struct Case
    {
        TAnimationFinalAlign align;
        int frame;  // 0: the frame current at the stop
    };
    for (Case c : {Case{faLast, 4}, Case{faFirst, 1}, Case{faCurrent, 0}}) {
        Stops = 0;
        auto a = Make(2);
        a->SetAniLoopPlay(true);
        a->LoadAniFile(list);
        a->PlayAni(false);
        // Round more than once.
        int wraps = 0, last = 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int s = Shown(a->AniImage());
                // A drop in the frame number counts as a new round. This holds even if polling
                // misses a frame, as in 3 to 1.
                wraps += (s < last) ? 1 : 0;
                last = s;
                return wraps >= 2;
            },
            10000));
        EXPECT_TRUE(a->IsPlaying());
        a->StopAni(c.align);
        EXPECT_FALSE(a->IsPlaying());
        // Index counts from 0 and Shown from 1, hence the added one for the case that keeps the
        // current frame.
        const int expected = c.frame ? c.frame : int(a->Index()) + 1;
        EXPECT_EQ(Shown(a->AniImage()), expected);
        // Queued frame changes of the stopped run never move it afterwards.
        QTest::qWait(30);
        EXPECT_EQ(Shown(a->AniImage()), expected);
        // The end event may come after StopAni has returned, so it is awaited before the animation
        // is destroyed and the counter reset.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Stops == 1; }, 5000));
    }
}

TEST_F(FrameAnimation, MissingListAndDisabledDoNothing)
{
    auto a = Make();
    a->LoadAniFile(MakeAnimation("one", 3, "nosound"));
    a->LoadAniFile("ani\\absent\\filelist.txt");
    EXPECT_EQ(a->FrameCount(), 3);  // the old list stays
    a->SetEnabled(false);
    a->PlayAni();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(Shown(a->AniImage()), 0);
}

TEST_F(FrameAnimation, SizeAndPositionApplyToBothControls)
{
    auto a = Make();
    a->SetAniHeight(140);
    a->SetAniWidth(104);
    a->SetAniPosX(-72);
    a->SetAniPosY(200);
    // QRect takes x, y, width, height, so the 104 set second comes before the 140 set first. The
    // negative x must be kept as given.
    EXPECT_EQ(a->AniImage()->geometry(), QRect(-72, 200, 104, 140));
    EXPECT_EQ(a->AniRectangle()->geometry(), QRect(-72, 200, 104, 140));
    a->SetAniVisible(false);
    // The parent is never shown, so isVisible would be false in either case; isHidden is true only
    // once the control itself has been hidden.
    EXPECT_TRUE(a->AniImage()->isHidden());
}
