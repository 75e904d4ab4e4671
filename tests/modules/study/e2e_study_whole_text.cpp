// Whole-text reading and repeat in the whole program (the real ModLerna.so against
// vocendo-server with its evaluator and the whole-text fixture; the host tests' recording
// module as home; the audio stand-in's device-free backend, whose microphone plays the
// playlist's learner recordings at the real-time rate). student1 scores with the cloud
// evaluator.
// 短文朗读 on the three-sentence lesson: the passage on the page; Listen highlights
// sentence after sentence; the microphone records the three learner readings (joined with
// short silences by the test) until the second press once they have played; the result
// page lists a row per sentence, a sentence opens into its words, the total and the marks
// show; the server stored a result of point case 5 with the attempt, and nothing is left
// in Fail/Study/ or backups/. "上传好声音": the recording is in the store under
// goodVoice/<uid>/, the result is marked shared, the success message shows, no .stymth is
// left. A word clicked on the result page: request 281, and its audio plays. 短文复诵 on
// the one-sentence lesson: a result of point case 7.

#include "JsonText.h"
#include "Rectangle.h"
#include "StudyRoad.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace StudyRoad;

// The words of the passage's flow, and how many of them are highlighted.
QList<QLabel*> FlowWords(TProgramKit& Kit)
{
    QWidget* flow = Kit.Find(QStringLiteral("FMyLabel"));
    return flow ? flow->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : QList<QLabel*>();
}

int Highlighted(TProgramKit& Kit)
{
    int n = 0;
    for (QLabel* word : FlowWords(Kit))
        n += word->property("argb").toUInt() == 0xFFFFA417u;
    return n;
}

// A control of the mode page shown (whole text or repeat).
QWidget* OnPage(TProgramKit& Kit, const QString& Name)
{
    for (const char* page : {"StudyPartFrame", "StudyRepeatFrame"})
        if (QWidget* p = Kit.Find(QLatin1String(page)))
            return p->findChild<QWidget*>(Name);
    return nullptr;
}

bool Pressed(TProgramKit& Kit, const QString& Name)
{
    return Kit.Click(OnPage(Kit, Name));
}

bool Recording(TProgramKit& Kit)
{
    auto* label = qobject_cast<QLabel*>(OnPage(Kit, QStringLiteral("Label_Start")));
    return label && label->text() == QStringLiteral("点击话筒 , 停止录音");
}

TEST(StudyWholeTextRoad, ReadListenRecordShareHearAWordAndRepeat)
{
    QTemporaryDir wavs;
    const QString three = wavs.filePath(QStringLiteral("three.wav"));
    ASSERT_TRUE(JoinedWav({Learner("000010149"), Learner("000050024"), Learner("001030099")}, 0.4, three));
    const double threeSeconds = (QFileInfo(three).size() - 44) / 32000.0;
    TAudioEnvironment audio({three, Learner("001030155")});
    TProgramKit kit(Options(QStringLiteral(STUDY_PART_SEED), Learner("001030155")));
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(QStringLiteral("student1"), QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));
    ASSERT_TRUE(OpenLessonMode(kit, 0, QStringLiteral("Label_Part"))) << kit.Messages().join('\n').toStdString();

    // The passage, as a flow of words.
    ASSERT_TRUE(kit.WaitFor([&kit] { return FlowWords(kit).size() >= 13; }));
    QStringList words;
    for (QLabel* w : FlowWords(kit))
        if (!w->text().trimmed().isEmpty())
            words << w->text().trimmed();
    EXPECT_EQ(words.join(' '), QStringLiteral("Bob lives in Cairo now. Billy loves America. Peter has a beautiful hat."));
    EXPECT_EQ(kit.Find(QStringLiteral("Text_TabPart"))->property("tag").toInt(), 1);
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_whole_text_page")));

    // Listen: the sentences are highlighted one after the other, then cleared.
    QList<int> seen;
    QTimer probe;
    probe.setInterval(40);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const int n = Highlighted(kit);
        if (n > 0 && (seen.isEmpty() || seen.last() != n))
            seen << n;
    });
    probe.start();
    ASSERT_TRUE(Pressed(kit, QStringLiteral("Rectangle_Read")));
    EXPECT_TRUE(kit.WaitFor([&] { return seen.contains(13) && Highlighted(kit) == 0; }, 20000));
    probe.stop();
    EXPECT_EQ(seen, (QList<int>{5, 8, 13})) << "sentence after sentence";

    // The microphone: the three readings, ended by the second press once they have played
    // (the press comes from a timer: the recording waits in the engine with the event
    // loop running).
    const int sentBefore = kit.Received(41).size();
    bool stopped = false;
    QTimer::singleShot(int(threeSeconds * 1000) + 800, [&] { stopped = Recording(kit) && Pressed(kit, QStringLiteral("Rectangle_Start")); });
    ASSERT_TRUE(Pressed(kit, QStringLiteral("Rectangle_Start")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_DisplayScore"); }, 45000))
        << kit.Messages().join('\n').toStdString() << LogText(kit).toStdString();
    EXPECT_TRUE(stopped) << "ended by the second press";

    // The result page: a row per sentence with its score; the total and the marks.
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("Rectangle_Exp")) != nullptr; }, 15000));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(kit.Find(QStringLiteral("FSentenceContent%1").arg(i)), nullptr) << "row " << i;
    EXPECT_EQ(kit.Find(QStringLiteral("FSentenceContent3")), nullptr);
    const QString total = TextOf(kit, QStringLiteral("Text_DisplayTotalScore"));
    bool ok = false;
    const double shown = total.toDouble(&ok);
    ASSERT_TRUE(ok) << total.toStdString();
    EXPECT_GT(shown, 30) << "a good reading of the passage";
    EXPECT_FALSE(TextOf(kit, QStringLiteral("Text_Exp")).isEmpty());
    ASSERT_EQ(kit.Received(41).size(), sentBefore + 1);
    const QJsonObject sent = kit.Received(41).last();
    EXPECT_EQ(sent.value(QStringLiteral("pointCaseType")).toInt(), 5);
    EXPECT_EQ(sent.value(QStringLiteral("achiveType")).toString(), QStringLiteral("L"));
    const QList<QJsonObject> stored = Results(kit, Student1, 5, ThreeLines);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(GeneralNumberText(stored.first().value("score").toDouble()), total) << "the stored score is the one shown";
    const QJsonObject content = QJsonDocument::fromJson(stored.first().value("content").toString().toUtf8()).object();
    EXPECT_EQ(content.value("parts").toArray().size(), 1) << "the attempt as content";
    const QString kept = content.value("audios").toArray().first().toObject().value("audio").toString();
    EXPECT_TRUE(kept.startsWith(QStringLiteral("1931-19311-193111-")) && kept.endsWith(QStringLiteral(".wav")))
        << kept.toStdString();
    EXPECT_TRUE(kit.WaitFor([&kit] { return FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty(); }))
        << FilesIn(kit, QStringLiteral("Fail/Study")).join(' ').toStdString();
    EXPECT_TRUE(FilesIn(kit, QStringLiteral("backups")).isEmpty());
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_whole_text_score")));

    // "上传好声音": uploaded under the learner's goodVoice/, published, the message shown.
    auto* share = kit.Find<QPushButton>(QStringLiteral("CornerButton_SharedAudio"));
    ASSERT_TRUE(share && share->isVisible() && share->isEnabled());
    ASSERT_TRUE(kit.Click(share));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Messages().contains(QStringLiteral("上传成功，可以继续使用")); }, 20000))
        << kit.Messages().join('\n').toStdString();
    const qint64 achievement = stored.first().value("achivementId").toInteger();
    const QStringList voices = GoodVoices(kit, Student1);
    ASSERT_EQ(voices.size(), 1);
    EXPECT_TRUE(voices.first().startsWith(QStringLiteral("%1_%2-").arg(achievement).arg(Student1)));
    EXPECT_TRUE(voices.first().endsWith(QStringLiteral("-193111.mp3")));
    EXPECT_EQ(Results(kit, Student1, 5, ThreeLines).first().value("voiceKey").toString(),
              QStringLiteral("goodVoice/%1/").arg(Student1) + voices.first());
    EXPECT_TRUE(FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty()) << "no .stymth is left";
    EXPECT_FALSE(share->isEnabled()) << "one share of one result";

    // A word of the first sentence: its spoken audio is asked for and plays.
    QWidget* row = kit.Find(QStringLiteral("FSentenceContent0"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(kit.Click(row->findChild<QLabel*>()));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("WordTable0")) != nullptr; }));
    auto* play = Visible(kit, QStringLiteral("WordTable0"))->findChild<QPushButton*>(QStringLiteral("Button_Play1"));
    ASSERT_TRUE(play);
    const int asked = kit.Received(281).size();
    ASSERT_TRUE(kit.Click(play));
    ASSERT_TRUE(kit.WaitFor([&] { return kit.Received(281).size() == asked + 1; }));
    EXPECT_EQ(kit.Received(281).last().value("text").toString().toLower(), QStringLiteral("bob"));
    // The word's button is released when its audio starts playing.
    EXPECT_TRUE(kit.WaitFor([&] { return !play->isDown(); })) << LogText(kit).toStdString();
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_whole_text_words")));

    // 短文复诵 on the one-sentence lesson: a result of point case 7.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_DisplayReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Study"); }));
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Study_LearningReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 10000));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("CornerButton_Unit")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("CornerButton_Unit"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("TextLesson1")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("TextLesson1"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("Label_Repeat")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("Label_Repeat"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return kit.Find(QStringLiteral("StudyRepeatFrame")) != nullptr; }));
    EXPECT_TRUE(kit.Screenshot(QStringLiteral("e2e_study_whole_text_repeat")));
    bool repeatStopped = false;
    QTimer::singleShot(2800, [&] { repeatStopped = Recording(kit) && Pressed(kit, QStringLiteral("Rectangle_Start")); });
    ASSERT_TRUE(Pressed(kit, QStringLiteral("Rectangle_Start")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return !Results(kit, Student1, 7, OneLine).isEmpty(); }, 45000))
        << kit.Messages().join('\n').toStdString();
    EXPECT_TRUE(repeatStopped);
    const QJsonObject repeat = kit.Received(41).last();
    EXPECT_EQ(repeat.value(QStringLiteral("pointCaseType")).toInt(), 7);
    EXPECT_GT(Results(kit, Student1, 7, OneLine).first().value("score").toDouble(), 30);
    EXPECT_TRUE(kit.WaitFor([&kit] { return FilesIn(kit, QStringLiteral("Fail/Study")).isEmpty(); }));
}

} // namespace
