// Role play (智能对话) in the whole program (the real ModLerna.so against vocendo-server
// with its evaluator and the role-play fixture: one lesson, Tom and Amy, four lines, Amy's
// two being learner recordings' texts; the host tests' recording module as home; the
// audio stand-in's device-free backend, whose microphone plays the playlist's learner
// recordings in turn at the real-time rate). student1 scores with the cloud evaluator.
// The tiles show the cast; Amy ("该角色共 2 句话") and 开 始: Tom's line plays while his
// character talks (the microphone answers "还没到您哦"), then the notice; each of Amy's
// lines is recorded from its learner reading and ended by the second press once the
// reading has played, and its bubble shows; after the last line the result picture of the
// average of the two scores. A second dialogue ends with "结束对话" while Tom speaks after
// one recorded line: the picture of half that line's score. A third is reset by "重置角色"
// while Tom speaks: the sound stops, the tiles return. Role play sends no result (no 41)
// and keeps no result file.

#include "AudioEngine.h"
#include "BassBackend.h"
#include "Rectangle.h"
#include "StudyRoad.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace StudyRoad;

const QString RoleBook = QStringLiteral("Role Play 智能对话");
const QString GoHome = Learner("001030155"); // "SHALL WE GO HOME", Amy's first line
const QString Peter = Learner("001030099"); // "PETER HAS A BEAUTIFUL HAT", Amy's second line
const QString StartText = QStringLiteral("点击话筒 , 开始录音");
const QString StopText = QStringLiteral("点击话筒 , 停止录音");

// The program's own grade engine, with every line's result read off as it is scored: the
// test knows the scores the dialogue averages without a word of the page's.
class TWitnessedEngine : public IAudioEngine
{
public:
    TWitnessedEngine(IAudioEnginePtr Inner, std::shared_ptr<QList<double>> Scores)
        : FInner(std::move(Inner)), FScores(std::move(Scores)) {}

    QString GetScore() override { return FInner->GetScore(); }
    void InitializeEngine() override { FInner->InitializeEngine(); }
    bool FinalizeEngine() override { return FInner->FinalizeEngine(); }
    bool GetReady() override { return FInner->GetReady(); }
    ISoundEnginePtr GetSndEngine() override { return FInner->GetSndEngine(); }
    void SetSndEngine(const ISoundEnginePtr& Engine) override { FInner->SetSndEngine(Engine); }
    QWidget* GetParentForm() override { return FInner->GetParentForm(); }
    void SetParentForm(QWidget* Form) override { FInner->SetParentForm(Form); }
    QJsonObject GetTempParameter() override { return FInner->GetTempParameter(); }
    void SetTempParameter(const QJsonObject& Parameter) override { FInner->SetTempParameter(Parameter); }
    TGetStrProc GetDoJob() override { return FInner->GetDoJob(); }
    void SetDoJob(const TGetStrProc& Proc) override { FInner->SetDoJob(Proc); }
    QProgressBar* GetProgressBarOutside() override { return FInner->GetProgressBarOutside(); }
    void SetProgressBarOutside(QProgressBar* Bar) override { FInner->SetProgressBarOutside(Bar); }
    qint64 GetWorkCount() override { return FInner->GetWorkCount(); }
    TNotifyEvent GetOnWorkEnd() override { return FInner->GetOnWorkEnd(); }
    void SetOnWorkEnd(const TNotifyEvent& Event) override { FInner->SetOnWorkEnd(Event); }
    TGetStrProc GetOnProgressValueChange() override { return FInner->GetOnProgressValueChange(); }
    void SetOnProgressValueChange(const TGetStrProc& Proc) override { FInner->SetOnProgressValueChange(Proc); }
    TGetStrProc GetOnProgressValueMax() override { return FInner->GetOnProgressValueMax(); }
    void SetOnProgressValueMax(const TGetStrProc& Proc) override { FInner->SetOnProgressValueMax(Proc); }
    TGetStrProc GetOnReceiveOutsideOperate() override { return FInner->GetOnReceiveOutsideOperate(); }
    void SetOnReceiveOutsideOperate(const TGetStrProc& Proc) override { FInner->SetOnReceiveOutsideOperate(Proc); }
    QString GetAccount() override { return FInner->GetAccount(); }
    void SetAccount(const QString& Account) override { FInner->SetAccount(Account); }
    int Excute(TScoreType Type, QString Name, QString Content, int MinTime) override
    {
        const int r = FInner->Excute(Type, Name, Content, MinTime);
        Witness();
        return r;
    }
    QString Excute_Second(TScoreType Type, QString Content, QString File, int MinTime, bool* Flag) override
    {
        const QString r = FInner->Excute_Second(Type, Content, File, MinTime, Flag);
        Witness();
        return r;
    }
    QString Excute_Second(TScoreType Type, QString Content, QString File, int MinTime, bool* Flag, bool* Grade) override
    {
        const QString r = FInner->Excute_Second(Type, Content, File, MinTime, Flag, Grade);
        Witness();
        return r;
    }
    void StartExecute(TScoreType Type, QString Content) override { FInner->StartExecute(Type, Content); }
    void StartExecute(TScoreType Type, QString Content, QString Keywords, int QType) override
    {
        FInner->StartExecute(Type, Content, Keywords, QType);
    }
    void FeedExecute() override { FInner->FeedExecute(); }
    void FinishExecute() override { FInner->FinishExecute(); }

private:
    void Witness()
    {
        const QJsonObject reply = QJsonDocument::fromJson(FInner->GetScore().toUtf8()).object();
        FScores->append(reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("overall")).toDouble(-1));
    }

    IAudioEnginePtr FInner;
    std::shared_ptr<QList<double>> FScores;
};

double Seconds(const QString& Wav)
{
    return (QFileInfo(Wav).size() - 44) / 32000.0;
}

QWidget* PageControl(TProgramKit& Kit, const QString& Name)
{
    QWidget* page = Kit.Find(QStringLiteral("StudyPlayFrame"));
    return page ? page->findChild<QWidget*>(Name) : nullptr;
}

bool Showing(TProgramKit& Kit, const QString& Name)
{
    QWidget* w = PageControl(Kit, Name);
    return w && w->isVisible();
}

QString PageText(TProgramKit& Kit, const QString& Name)
{
    auto* label = qobject_cast<QLabel*>(PageControl(Kit, Name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(Name);
}

bool BubbleShown(TProgramKit& Kit, int Index)
{
    return Showing(Kit, QStringLiteral("SentenceObject%1").arg(Index));
}

// The speaker's photo plays a talking animation (its frames on the photo).
bool Talking(TProgramKit& Kit)
{
    QWidget* photo = PageControl(Kit, QStringLiteral("Rectangle_UserPhoto"));
    auto* frame = photo ? photo->findChild<QLabel*>(QStringLiteral("AniRectangle"), Qt::FindDirectChildrenOnly) : nullptr;
    return frame && frame->isVisible() && !frame->pixmap().isNull();
}

bool TomSpeaks(TProgramKit& Kit, int Line)
{
    return Talking(Kit) && PageText(Kit, QStringLiteral("Label_PlayRoleName")) == QLatin1String("Tom") && BubbleShown(Kit, Line);
}

// The result picture shown is the skin's picture for Average (from 85 excellent, from 60
// good, below that "you can do better").
::testing::AssertionResult ResultPictureFor(TProgramKit& Kit, double Average)
{
    const char* name = Average >= 85 ? "RobotExcellent" : Average >= 60 ? "RoBotGood" : "RobotYouCanDoBetter";
    QWidget* result = PageControl(Kit, QStringLiteral("Rectangle_PlayResultPicture"));
    if (!result || !result->isVisible())
        return ::testing::AssertionFailure() << "no result picture shown";
    const QImage shown = GetFillBitmap(result).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = QImage(QStringLiteral(SKIN_SOURCE_DIR "/png/study/play/") + QLatin1String(name) +
                                   QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (expected.isNull() || shown != expected)
        return ::testing::AssertionFailure() << "the picture shown is not " << name << " (average " << Average << ")";
    return ::testing::AssertionSuccess();
}

// Runs Action once, from within whatever the program waits in, when Condition first holds.
class TWhen
{
public:
    TWhen(std::function<bool()> Condition, std::function<void()> Action)
        : FCondition(std::move(Condition)), FAction(std::move(Action))
    {
        FProbe.setInterval(30);
        QObject::connect(&FProbe, &QTimer::timeout, [this] {
            if (!FCondition())
                return;
            FProbe.stop();
            FDone = true;
            FAction();
        });
        FProbe.start();
    }
    bool Done() const { return FDone; }

private:
    std::function<bool()> FCondition;
    std::function<void()> FAction;
    QTimer FProbe;
    bool FDone = false;
};

// Amy's turn: the microphone records the next learner reading (Wav) and is pressed again
// once the reading has played; true when the second press ended the recording.
bool RecordLine(TProgramKit& Kit, const QString& Wav, bool* Stopped)
{
    *Stopped = false;
    QTimer::singleShot(int(Seconds(Wav) * 1000) + 800, [&Kit, Stopped] {
        *Stopped = PageText(Kit, QStringLiteral("Label_Start")) == StopText &&
                   Kit.Click(PageControl(Kit, QStringLiteral("Rectangle_Start")));
    });
    return Kit.Click(PageControl(Kit, QStringLiteral("Rectangle_Start")));
}

bool ChooseAmyAndStart(TProgramKit& Kit)
{
    return Kit.Click(PageControl(Kit, QStringLiteral("Rectangle_Role1"))) &&
           PageText(Kit, QStringLiteral("Text_SelectSentenceCount")) == QStringLiteral("该角色共 2 句话") &&
           Kit.Click(PageControl(Kit, QStringLiteral("CornerButton_Confirm")));
}

TEST(StudyRolePlayRoad, ADialogueToTheEndOneEndedEarlyAndOneReset)
{
    TAudioEnvironment audio({GoHome, Peter});
    TProgramKit kit(Options(QStringLiteral(STUDY_ROLE_SEED), GoHome));
    auto scores = std::make_shared<QList<double>>();
    const auto make = kit.Hooks().MakeGradeEngine;
    ASSERT_TRUE(make);
    kit.Hooks().MakeGradeEngine = [make, scores](bool Bridge) -> IAudioEnginePtr {
        IAudioEnginePtr engine = make(Bridge);
        return engine ? std::make_shared<TWitnessedEngine>(engine, scores) : engine;
    };
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(OpenLessonMode(kit, 0, QStringLiteral("Label_Role"), RoleBook)) << kit.Messages().join('\n').toStdString();

    // The tiles: the cast by first appearance, the other six free.
    ASSERT_TRUE(kit.WaitFor([&kit] { return Showing(kit, QStringLiteral("Rectangle_SelectRoleBack")); }));
    EXPECT_EQ(PageText(kit, QStringLiteral("Text_selectedRoleName0")), QStringLiteral("Tom"));
    EXPECT_EQ(PageText(kit, QStringLiteral("Text_selectedRoleName1")), QStringLiteral("Amy"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetFillBitmap(PageControl(kit, QStringLiteral("Rectangle_Role%1").arg(i))).isNull(), i >= 2) << "tile " << i;
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_role_play_roles")));

    // Amy and 开 始: Tom's line sounds while his character talks; the microphone is not
    // Amy's yet. Then the notice of her turn.
    bass::FakeResetOutputStats();
    kit.ClearMessages();
    uint64_t audibleWhileTomSpoke = 0;
    TWhen early([&kit] { return TomSpeaks(kit, 0); }, [&] {
        audibleWhileTomSpoke = bass::FakeOutputAudibleFrames();
        kit.Click(PageControl(kit, QStringLiteral("Rectangle_Start")));
    });
    ASSERT_TRUE(ChooseAmyAndStart(kit));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Showing(kit, QStringLiteral("Rectangle_NoticeBackground")); }, 20000))
        << LogText(kit).toStdString();
    EXPECT_TRUE(early.Done()) << "Tom's line with his talking character";
    EXPECT_TRUE(kit.Messages().contains(QStringLiteral("还没到您哦"))) << kit.Messages().join('\n').toStdString();
    EXPECT_GT(bass::FakeOutputAudibleFrames(), audibleWhileTomSpoke) << "Tom's line was heard";
    EXPECT_FALSE(Showing(kit, QStringLiteral("Rectangle_SelectRoleBack")));
    EXPECT_FALSE(Talking(kit));
    EXPECT_TRUE(BubbleShown(kit, 0));
    EXPECT_FALSE(BubbleShown(kit, 1));
    EXPECT_TRUE(PageText(kit, QStringLiteral("Label_PlayRoleName")).isEmpty());

    // Amy's first line; her bubble; Tom's second line; her turn again.
    bool stopped = false;
    ASSERT_TRUE(RecordLine(kit, GoHome, &stopped));
    ASSERT_TRUE(kit.WaitFor([&kit] {
        return BubbleShown(kit, 2) && Showing(kit, QStringLiteral("Rectangle_NoticeBackground"));
    }, 45000)) << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    EXPECT_TRUE(stopped) << "ended by the second press";
    EXPECT_TRUE(BubbleShown(kit, 1));
    EXPECT_FALSE(BubbleShown(kit, 3));
    EXPECT_EQ(PageText(kit, QStringLiteral("Label_Start")), StartText);
    const QString firstLine = kit.Path(QStringLiteral("tmp/study/Role/1.wav"));
    EXPECT_GE(Seconds(firstLine), Seconds(GoHome)) << "recorded to the end of the reading";
    ASSERT_EQ(scores->size(), 1);
    EXPECT_GT(scores->at(0), 0) << "a reading of the line, scored";
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_role_play_dialogue")));

    // Amy's last line: the end, with the picture of the average.
    ASSERT_TRUE(RecordLine(kit, Peter, &stopped));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Showing(kit, QStringLiteral("Rectangle_PlayResultPicture")); }, 45000))
        << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    EXPECT_TRUE(stopped);
    ASSERT_EQ(scores->size(), 2);
    EXPECT_GT(scores->at(1), 0);
    EXPECT_TRUE(ResultPictureFor(kit, (scores->at(0) + scores->at(1)) / 2));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(BubbleShown(kit, i)) << "bubble " << i;
    EXPECT_FALSE(Showing(kit, QStringLiteral("Rectangle_NoticeBackground")));
    EXPECT_FALSE(Showing(kit, QStringLiteral("Rectangle_UserPhoto")));
    EXPECT_TRUE(QFileInfo::exists(kit.Path(QStringLiteral("tmp/study/Role/3.wav"))));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_role_play_result")));
    kit.ClearMessages();
    ASSERT_TRUE(kit.Click(PageControl(kit, QStringLiteral("Rectangle_Start"))));
    EXPECT_TRUE(kit.WaitFor([&kit] { return kit.Messages().contains(QStringLiteral("对话已结束，请重选角色")); }));

    // Again, ended by "结束对话" while Tom speaks after Amy's first line: half its score.
    ASSERT_TRUE(kit.Click(PageControl(kit, QStringLiteral("Rectangle_ReselectRole"))));
    ASSERT_TRUE(Showing(kit, QStringLiteral("Rectangle_SelectRoleBack")));
    ASSERT_TRUE(ChooseAmyAndStart(kit));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Showing(kit, QStringLiteral("Rectangle_NoticeBackground")); }, 20000));
    EXPECT_FALSE(Showing(kit, QStringLiteral("Rectangle_PlayResultPicture"))) << "the earlier result is gone";
    TWhen ending([&kit] { return TomSpeaks(kit, 2); },
                 [&kit] { kit.Click(PageControl(kit, QStringLiteral("Rectangle_EndPlay"))); });
    ASSERT_TRUE(RecordLine(kit, GoHome, &stopped)); // the playlist has come round to the first reading
    ASSERT_TRUE(kit.WaitFor([&kit] { return Showing(kit, QStringLiteral("Rectangle_PlayResultPicture")); }, 45000))
        << LogText(kit).toStdString();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(ending.Done()) << "ended while Tom spoke";
    ASSERT_EQ(scores->size(), 3);
    EXPECT_GE(scores->at(2), 60) << "a line good enough that only its half earns the lowest picture";
    EXPECT_TRUE(ResultPictureFor(kit, scores->at(2) / 2)) << "the line not recorded counts 0";
    EXPECT_FALSE(BubbleShown(kit, 3));
    EXPECT_FALSE(Talking(kit));
    EXPECT_FALSE(Showing(kit, QStringLiteral("Rectangle_NoticeBackground")));

    // Again, reset by "重置角色" while Tom speaks: his line stops at once, the tiles return
    // and the dialogue does not go on behind them.
    ASSERT_TRUE(kit.Click(PageControl(kit, QStringLiteral("Rectangle_ReselectRole"))));
    TWhen reset([&kit] { return TomSpeaks(kit, 0); },
                [&kit] { kit.Click(PageControl(kit, QStringLiteral("Rectangle_ReselectRole"))); });
    ASSERT_TRUE(ChooseAmyAndStart(kit));
    ASSERT_TRUE(kit.WaitFor([&] { return reset.Done(); }, 20000));
    EXPECT_TRUE(Showing(kit, QStringLiteral("Rectangle_SelectRoleBack")));
    EXPECT_FALSE(Talking(kit));
    Pump(500); // what the output had mixed before the press drains
    const uint64_t drained = bass::FakeOutputAudibleFrames();
    Pump(1500); // longer than the rest of Tom's line
    EXPECT_EQ(bass::FakeOutputAudibleFrames(), drained) << "the line sounds no more after the press";
    EXPECT_FALSE(Showing(kit, QStringLiteral("Rectangle_NoticeBackground")));
    EXPECT_FALSE(BubbleShown(kit, 1));
    EXPECT_EQ(PageText(kit, QStringLiteral("Text_selectedRoleName1")), QStringLiteral("Amy"));
    EXPECT_EQ(scores->size(), 3);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_role_play_reset")));


    // Role play sends no result and keeps none.
    EXPECT_TRUE(kit.Received(41).isEmpty());
    EXPECT_TRUE(FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty());
    EXPECT_TRUE(FilesIn(kit, QStringLiteral("backups")).isEmpty());
}

} // namespace
