// Exams with a sound device that fails, through the whole program: the real ModPorta.so
// and ModProva.so, vocendo-server on port 0 with its evaluator and the roads' seed
// (tests/fixtures/exam), the real sound engine on the sound library's own devices with
// the library's device faults laid on, the home module the host tests' recording module.
//
// Roads (one ctest name):
//   ListeningWithoutSpeakers   the old-format listening paper with no playback device:
//                              the audio is not played and the playback question says so
//                              under its title ("结束考试" goes home); nothing is stored;
//   RecordingThatWillNotStart  the mock spoken paper with a microphone that will not
//                              start: the recording question at each answer, "继续考试"
//                              lets the step run on saying "未能录音", "结束考试" goes home;
//                              nothing is stored;
//   RecordingLostInTheMiddle   the same paper with a microphone that stops a second into
//                              the answer: the step ends there with the question, and
//                              "结束考试" goes home; nothing is stored.

#include "ExamRoadKit.h"
#include "ProgramKit.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr qint64 Student1 = 30001;
constexpr qint64 MockExam = 33101;
constexpr qint64 OldFormatExam = 39302;
const QString Passage = QStringLiteral(LEARNER_SPEECH_DIR "/wav/000010149.wav");
const QString Way = QStringLiteral("设置 → 声音设置");
const QString RecordingQuestion = QStringLiteral("录音错误将导致您的音频无法采集");
const QString PlaybackQuestion = QStringLiteral("播放错误将导致题目音频无法被您收听");

class SoundFailuresExamRoad : public ::testing::Test
{
protected:
    void Start(const QString& Faults)
    {
        TProgramKitOptions options = ExamRoadOptions(Passage);
        options.SoundFaults = Faults;
        Kit = std::make_unique<TProgramKit>(options);
        Kit->Hooks().Msg = Messages;
        ASSERT_TRUE(Kit->Start()) << Kit->Error().toStdString();
    }

    // Chooses the exam, and presses its start button once every tick of Drive is set up:
    // the run stands inside the press, so everything it shows is seen from a timer.
    void Sit(const QString& Kind, qint64 ExamId)
    {
        ASSERT_TRUE(OpenExamKind(*Kit, QStringLiteral("student1"), Kind));
        const QString tile = QStringLiteral("ExamTile_%1").arg(ExamId);
        ASSERT_TRUE(Kit->WaitFor([&] { return Kit->Find(tile) != nullptr; }, 15000));
        ASSERT_TRUE(Kit->Click(Kit->Find(tile)->findChild<QWidget*>(QStringLiteral("IconImg"))));
        auto* start = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamStart"));
        ASSERT_TRUE(Kit->WaitFor([start] { return start && start->isVisible(); }, 15000));
        Kit->WaitFor([] { return false; }, 200);
        Messages->Asked.clear();
        Driver.setInterval(50);
        QObject::connect(&Driver, &QTimer::timeout, [this] { Tick(); });
        Driver.start();
        ASSERT_TRUE(Kit->Click(start));
        const bool home = Kit->WaitFor([this] { return Shown(QStringLiteral("Panel_Home")); }, 60000);
        if (!home)
            Kit->Screenshot(QStringLiteral("e2e_sound_failures_exam_not_home"));
        ASSERT_TRUE(home) << "asked: " << Messages->Asked.join('\n').toStdString()
                          << " shown: " << Messages->Shown.join('\n').toStdString()
                          << " notices: " << Notices.join('|').toStdString();
        Driver.stop();
    }

    // The road's eye and hand while the run goes on: the notices seen, "下一步" through
    // browsing, reading and the listening paper's start countdown.
    void Tick()
    {
        auto* notice = Kit->Find<QLabel>(QStringLiteral("Label_ExamNotice"));
        if (notice && notice->isVisible() && !notice->text().isEmpty() &&
            (Notices.isEmpty() || Notices.last() != notice->text()))
            Notices << notice->text();
        if (!Shot.isEmpty() && notice && notice->text().startsWith(QStringLiteral("未能录音"))) {
            Kit->Screenshot(Shot);
            Shot.clear();
        }
        auto* next = Kit->Find<QPushButton>(QStringLiteral("CornerButton_ExamNextStep"));
        if (!next || !next->isVisible() || !notice)
            return;
        const QString text = notice->text();
        auto* count = Kit->Find<QLabel>(QStringLiteral("Text_ListenStartDownCount"));
        const bool counting = count && count->isVisible() && count->text().endsWith(QStringLiteral("秒钟后开始考试"));
        if (counting || text.startsWith(QStringLiteral("浏览考题中")) || text.startsWith(QStringLiteral("学生阅读")))
            Kit->Click(next);
    }

    bool Shown(const QString& Name) const
    {
        QWidget* w = Kit->Find(Name);
        return w && w->isVisible();
    }
    // Nothing of this exam was stored, sent or left for re-sending.
    void NothingStored(qint64 ExamId, const char* Answers)
    {
        for (const QJsonValue& v : Kit->Server().Admin({{"cmd", Answers}, {"uid", Student1}}).value("items").toArray())
            EXPECT_NE(v.toObject().value("examId").toInteger(), ExamId) << "a result of the exam was stored";
        EXPECT_TRUE(QDir(Kit->Path(QStringLiteral("Fail/Exam"))).entryList(QDir::Files).isEmpty());
    }

    std::shared_ptr<TScriptedMessages> Messages = std::make_shared<TScriptedMessages>();
    std::unique_ptr<TProgramKit> Kit;
    QTimer Driver;
    QStringList Notices;
    QString Shot;
};

} // namespace

TEST_F(SoundFailuresExamRoad, ListeningWithoutSpeakers)
{
    Start(QStringLiteral("output=nodevice"));
    Messages->Answers = {mrYes};  // "结束考试"
    Sit(QStringLiteral("Listen"), OldFormatExam);
    ASSERT_EQ(Messages->Asked.size(), 1) << Messages->Asked.join('\n').toStdString();
    EXPECT_TRUE(Messages->Asked[0].startsWith(PlaybackQuestion));
    EXPECT_EQ(Messages->Titles[0], QStringLiteral("播放错误"));
    EXPECT_EQ(Messages->Descriptions[0], QStringLiteral("没有找到可用的播放设备。请接好耳机或音箱，再到 ") + Way +
                                              QStringLiteral(" 中选择播放设备，然后重试。"));
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_sound_failures_exam_listening_home")));
    NothingStored(OldFormatExam, "listenAnswers");
    EXPECT_TRUE(Kit->Leave());
}

TEST_F(SoundFailuresExamRoad, RecordingThatWillNotStart)
{
    Start(QStringLiteral("capture=refuse"));
    Messages->Answers = {mrCancel, mrYes};  // "继续考试" at the first answer, "结束考试" at the next
    Shot = QStringLiteral("e2e_sound_failures_exam_no_recording");
    Sit(QStringLiteral("Spoken"), MockExam);
    ASSERT_EQ(Messages->Asked.size(), 2) << Messages->Asked.join('\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Messages->Asked[i].startsWith(RecordingQuestion));
        EXPECT_EQ(Messages->Titles[i], QStringLiteral("录音错误"));
        EXPECT_EQ(Messages->Descriptions[i],
                  QStringLiteral("录音设备“File input”无法开始录音（设备被占用）。请检查麦克风或耳麦，或到 ") + Way +
                      QStringLiteral(" 中选择其他录音设备，然后重试。"));
    }
    EXPECT_TRUE(Notices.filter(QStringLiteral("未能录音")).size() == 1) << Notices.join('|').toStdString();
    EXPECT_TRUE(Notices.filter(QStringLiteral("正在录音中")).isEmpty()) << "never said to record";
    EXPECT_TRUE(Shot.isEmpty()) << "the step without a recording was seen";
    NothingStored(MockExam, "examAnswers");
    EXPECT_TRUE(Kit->Leave());
}

TEST_F(SoundFailuresExamRoad, RecordingLostInTheMiddle)
{
    Start(QStringLiteral("capture=lose:1.0"));
    Messages->Answers = {mrYes};  // "结束考试"
    Sit(QStringLiteral("Spoken"), MockExam);
    ASSERT_EQ(Messages->Asked.size(), 1) << Messages->Asked.join('\n').toStdString();
    EXPECT_TRUE(Messages->Asked[0].startsWith(RecordingQuestion));
    EXPECT_EQ(Messages->Descriptions[0],
              QStringLiteral("录音设备“File input”在录音中途停止了工作，这次录音没有保存。请检查麦克风或耳麦的连接，或到 ") +
                  Way + QStringLiteral(" 中选择其他录音设备，然后重试。"));
    EXPECT_TRUE(Kit->Screenshot(QStringLiteral("e2e_sound_failures_exam_spoken_home")));
    NothingStored(MockExam, "examAnswers");
    EXPECT_TRUE(Kit->Leave());
}
