// Study with a sound device that fails, in the whole program (the real ModLerna.so against
// vocendo-server with its evaluator and the whole-text, role-play and word fixtures; the
// audio stand-in's device-free backend with the sound library's device faults laid on).
// student1 scores with the cloud evaluator.
// No device at all: 单句练习 says once that nothing plays, once that nothing records, shows
// no score and sends none; the replay says nothing was recorded; the page is left.
// A recording device that will not start: 单词学习 reads the word, says so once and waits
// paused (no trap, no score, nothing stored); 结束 shows no result page of zeros. In
// 智能对话 the learner's turn stays the learner's; 结束对话 rates nothing.
// A device lost in the middle: 短文朗读's recording ends with a word, no result page and
// nothing stored; the listening stops at the output's loss with a word; the page is left.

#include "Rectangle.h"
#include "StudyRoad.h"
#include "StudyWordRoad.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;
using namespace WordRoad;

const QString RoleBook = QStringLiteral("Role Play 智能对话");
const QString WordBook = QStringLiteral("Word Study 单词练习");
const QString StartText = QStringLiteral("点击话筒 , 开始录音");
const QString NothingYet = QStringLiteral("还没有录音，请先点击话筒录音");
const QString Way = QStringLiteral("设置 → 声音设置");

TProgramKitOptions FailureOptions(const QString& Faults)
{
    TProgramKitOptions options = Options(QStringLiteral(STUDY_PART_SEED), Learner("001030155"));
    options.ServerArguments << QStringLiteral("--seed-extra") << QStringLiteral(STUDY_ROLE_SEED)
                            << QStringLiteral("--seed-extra") << QStringLiteral(STUDY_WORD_SEED);
    options.SoundFaults = Faults;
    return options;
}

// The program up to the course home, with the messages of the devices' opening cleared.
bool Open(TProgramKit& Kit)
{
    if (!Kit.Start() || !Kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")) || !OpenStudyFromHome(Kit))
        return false;
    Kit.ClearMessages();
    return true;
}

QWidget* On(TProgramKit& Kit, const char* Page, const QString& Name)
{
    QWidget* page = Kit.Find(QLatin1String(Page));
    return page ? page->findChild<QWidget*>(Name) : nullptr;
}

QString LabelText(QWidget* W)
{
    auto* label = qobject_cast<QLabel*>(W);
    return label ? label->text() : QString();
}

bool Shown(QWidget* W)
{
    return W && W->isVisible();
}

// The messages shown that begin with Prefix.
int Told(TProgramKit& Kit, const QString& Prefix)
{
    int n = 0;
    for (const QString& m : Kit.Messages())
        n += m.startsWith(Prefix);
    return n;
}

// Back from a mode page to the book page: the way out works.
bool LeaveMode(TProgramKit& Kit)
{
    return Kit.Click(QStringLiteral("Button_Study_LearningReturn")) &&
           Kit.WaitFor([&Kit] { return PageShown(Kit) == QLatin1String("TabItem_Book"); }, 10000);
}

// Nothing of the learner's was sent, stored or left for re-sending.
void NothingStored(TProgramKit& Kit)
{
    EXPECT_TRUE(Kit.Received(41).isEmpty()) << "no study result";
    EXPECT_TRUE(Kit.Received(75).isEmpty()) << "no word score";
    for (int pointCase : {2, 5})
        EXPECT_TRUE(Results(Kit, Student1, pointCase, ThreeLines).isEmpty()) << "point case " << pointCase;
    EXPECT_TRUE(FilesIn(Kit, QStringLiteral("Fail/Study")).isEmpty());
    EXPECT_TRUE(FilesIn(Kit, QStringLiteral("backups")).isEmpty());
}

} // namespace

TEST(SoundFailuresStudyRoad, NoDeviceAtAll)
{
    TAudioEnvironment audio({Learner("001030155")});
    TProgramKit kit(FailureOptions(QStringLiteral("output=nodevice;capture=nodevice")));
    ASSERT_TRUE(Open(kit)) << kit.Error().toStdString();
    ASSERT_TRUE(OpenLessonMode(kit, 0, QStringLiteral("Label_Sentence"))) << kit.Messages().join('\n').toStdString();
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("SentenceContent1")) != nullptr; }));
    kit.ClearMessages();

    // A sentence: nothing plays, and the program says which way to a device.
    const QString noOutput = QStringLiteral("播放错误：没有找到可用的播放设备。请接好耳机或音箱，再到 ") + Way +
                             QStringLiteral(" 中选择播放设备，然后重试。");
    ASSERT_TRUE(kit.Click(QStringLiteral("SentenceContent1")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return !kit.Messages().isEmpty(); }));
    EXPECT_EQ(kit.Messages(), QStringList(noOutput));

    // The microphone: nothing records, no score is shown or sent, the button is free.
    const QString noInput = QStringLiteral("录音错误：没有找到可用的录音设备。请接好麦克风或耳麦，再到 ") + Way +
                            QStringLiteral(" 中选择录音设备，然后重试。");
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Click(QStringLiteral("Rectangle_Start")); }));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Messages().size() == 2; })) << kit.Messages().join('\n').toStdString();
    EXPECT_EQ(kit.Messages().last(), noInput);
    Pump(800);
    EXPECT_EQ(kit.Messages().size(), 2) << "told once";
    EXPECT_FALSE(Shown(kit.Find(QStringLiteral("Rectangle_Score")))) << "no score for a recording that did not happen";
    EXPECT_EQ(LabelText(On(kit, "StudySentenceFrame", QStringLiteral("Label_Start"))), StartText);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_sound_failures_study_sentence")));

    // The replay: there is nothing to replay, and it says so.
    ASSERT_TRUE(kit.Click(On(kit, "StudySentenceFrame", QStringLiteral("Rectangle_Replay"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Messages().size() == 3; }));
    EXPECT_EQ(kit.Messages().last(), NothingYet);

    // 短文朗读 the same: a word, no result page.
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_TabPart")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Shown(On(kit, "StudyPartFrame", QStringLiteral("Rectangle_Start"))); }));
    Pump(300);
    ASSERT_TRUE(kit.Click(On(kit, "StudyPartFrame", QStringLiteral("Rectangle_Start"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Messages().size() == 4; }, 5000)) << kit.Messages().join('\n').toStdString();
    EXPECT_EQ(kit.Messages().last(), noInput);
    Pump(500);
    EXPECT_EQ(PageShown(kit), QStringLiteral("TabItem_Study")) << "no result page";
    EXPECT_EQ(LabelText(On(kit, "StudyPartFrame", QStringLiteral("Label_Start"))), StartText);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_sound_failures_study_whole_text")));

    ASSERT_TRUE(LeaveMode(kit));
    EXPECT_EQ(Told(kit, QStringLiteral("录音错误")), 2);
    EXPECT_EQ(Told(kit, QStringLiteral("播放错误")), 1);
    NothingStored(kit);
    EXPECT_TRUE(kit.Leave());
}

TEST(SoundFailuresStudyRoad, ARecordingDeviceThatWillNotStart)
{
    QTemporaryDir renderings;
    const QString morning = renderings.filePath(QStringLiteral("morning.wav"));
    ASSERT_TRUE(Render(QStringLiteral("morning"), morning));
    TAudioEnvironment audio({morning});
    TProgramKit kit(FailureOptions(QStringLiteral("capture=refuse")));
    ASSERT_TRUE(Open(kit)) << kit.Error().toStdString();

    // 单词学习 of the word fixture's unit.
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookWord")));
    TBookIconFrame* tile = Tile(kit, "VertScrollBox_MyBookWord", WordBook);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(kit.Click(tile->IconImg()));
    ASSERT_TRUE(kit.WaitFor([&kit] { return OnBookPage(kit, QStringLiteral("CornerButton_Unit")) != nullptr; }, 20000));
    ASSERT_TRUE(kit.Click(OnBookPage(kit, QStringLiteral("CornerButton_Unit"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return OnBookPage(kit, QStringLiteral("Label_Word")) != nullptr; }));
    ASSERT_TRUE(kit.Click(OnBookPage(kit, QStringLiteral("Label_Word"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Shown(OnWordPage(kit, QStringLiteral("CornerButton_StartWord"))); }));
    kit.ClearMessages();

    // 开 始: the word is read, then the recording cannot start: one word of it, and the
    // run waits paused instead of trying again and again.
    const QString refused = QStringLiteral("录音错误：录音设备“File input”无法开始录音（设备被占用）。请检查麦克风或耳麦，或到 ") +
                            Way + QStringLiteral(" 中选择其他录音设备，然后重试。");
    // The run goes on inside the start button's press: the look at it comes from a timer,
    // a while after the word, and ends it with 结束.
    auto* pause = qobject_cast<QPushButton*>(OnWordPage(kit, QStringLiteral("CornerButton_StudyPause")));
    ASSERT_NE(pause, nullptr);
    QStringList toldThen;
    QString pauseThen;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (kit.Messages().isEmpty())
            return;
        look.stop();
        QTimer::singleShot(1500, [&] {
            toldThen = kit.Messages();
            pauseThen = pause->text();
            EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_sound_failures_study_word")));
            kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StudyEnd")));
        });
    });
    look.start();
    ASSERT_TRUE(kit.Click(OnWordPage(kit, QStringLiteral("CornerButton_StartWord"))));  // back when the run is over
    EXPECT_EQ(toldThen, QStringList(refused)) << "once: the run waits instead of trying again";
    EXPECT_EQ(pauseThen, QStringLiteral("继    续")) << "paused";

    // 结束: no result page of zeros, back to the page's home part.
    ASSERT_TRUE(kit.WaitFor([&kit] { return Shown(OnWordPage(kit, QStringLiteral("Rectangle_WordStudyHome"))); }, 10000));
    EXPECT_NE(PageShown(kit), QStringLiteral("TabItem_DisplayScore"));
    ASSERT_TRUE(LeaveMode(kit));

    // 智能对话: Tom's line plays; at Amy's turn the microphone cannot start; her turn stays.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Return")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Home"); }, 10000))
        << PageShown(kit).toStdString();
    ASSERT_TRUE(kit.Click(QStringLiteral("Text_MyBookText")));
    ASSERT_TRUE(OpenLessonMode(kit, 0, QStringLiteral("Label_Role"), RoleBook));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Shown(On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_Role1"))); }));
    ASSERT_TRUE(kit.Click(On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_Role1"))));
    ASSERT_TRUE(kit.Click(On(kit, "StudyPlayFrame", QStringLiteral("CornerButton_Confirm"))));
    QWidget* notice = On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_NoticeBackground"));
    ASSERT_TRUE(kit.WaitFor([notice] { return Shown(notice); }, 20000));
    EXPECT_FALSE(GetFillBitmap(On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_Start"))).isNull())
        << "the microphone is drawn at the first turn";
    ASSERT_TRUE(kit.Click(On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_Start"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Messages().size() == 2; }, 10000));
    EXPECT_EQ(kit.Messages().last(), refused);
    EXPECT_TRUE(kit.WaitFor([notice] { return Shown(notice); })) << "still Amy's turn";
    EXPECT_FALSE(Shown(On(kit, "StudyPlayFrame", QStringLiteral("SentenceObject1")))) << "no empty bubble";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_sound_failures_study_role_play")));

    // 结束对话: nothing was recorded, so nothing is rated.
    ASSERT_TRUE(kit.Click(On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_EndPlay"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Messages().contains(QStringLiteral("这次对话您还没有录音，没有成绩。")); }));
    EXPECT_FALSE(Shown(On(kit, "StudyPlayFrame", QStringLiteral("Rectangle_PlayResultPicture"))));

    ASSERT_TRUE(LeaveMode(kit));
    NothingStored(kit);
    EXPECT_TRUE(kit.Leave());
}

TEST(SoundFailuresStudyRoad, DevicesLostInTheMiddle)
{
    const QString three = Learner("000010149");
    TAudioEnvironment audio({three});
    TProgramKit kit(FailureOptions(QStringLiteral("capture=lose:1.0")));
    ASSERT_TRUE(Open(kit)) << kit.Error().toStdString();
    ASSERT_TRUE(OpenLessonMode(kit, 0, QStringLiteral("Label_Part"))) << kit.Messages().join('\n').toStdString();
    ASSERT_TRUE(kit.WaitFor([&kit] { return On(kit, "StudyPartFrame", QStringLiteral("Rectangle_Start")) != nullptr; }));
    kit.ClearMessages();

    // The microphone stops a second into the reading: a word of it, no result page, and
    // nothing of the attempt kept.
    const QString lost = QStringLiteral("录音错误：录音设备“File input”在录音中途停止了工作，这次录音没有保存。请检查麦克风或耳麦的连接，或到 ") +
                         Way + QStringLiteral(" 中选择其他录音设备，然后重试。");
    ASSERT_TRUE(kit.Click(On(kit, "StudyPartFrame", QStringLiteral("Rectangle_Start"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return !kit.Messages().isEmpty(); }, 15000)) << LogText(kit).toStdString();
    EXPECT_EQ(kit.Messages(), QStringList(lost));
    ASSERT_TRUE(kit.WaitFor([&kit] { return LabelText(On(kit, "StudyPartFrame", QStringLiteral("Label_Start"))) == StartText; }));
    Pump(1000);
    EXPECT_EQ(PageShown(kit), QStringLiteral("TabItem_Study")) << "no result page";
    EXPECT_FALSE(QFileInfo::exists(kit.Path(QStringLiteral("tmp/part/0.wav")))) << "nothing of the cut recording";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_sound_failures_study_lost_recording")));

    // The speakers stop half a second into the model reading: it stops there, with a word.
    kit.SetSoundFaults(QStringLiteral("output=lose:0.5"));
    ASSERT_TRUE(kit.ReopenSoundDevices());
    kit.ClearMessages();
    ASSERT_TRUE(kit.Click(On(kit, "StudyPartFrame", QStringLiteral("Rectangle_Read"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return !kit.Messages().isEmpty(); }, 15000));
    EXPECT_EQ(kit.Messages(), QStringList(QStringLiteral("播放错误：播放设备“Fake output”在播放中途停止了工作。请检查耳机或音箱的连接，或到 ") +
                                          Way + QStringLiteral(" 中选择其他播放设备，然后重试。")));
    Pump(1500);
    EXPECT_EQ(kit.Messages().size(), 1) << "the following sentences are not tried one by one";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_sound_failures_study_lost_playback")));

    ASSERT_TRUE(LeaveMode(kit));
    NothingStored(kit);
    EXPECT_TRUE(kit.Leave());
}
