// Single-sentence practice in the whole program (the real ModLerna.so against
// vocendo-server with its evaluator and the sentence practice fixture; the host tests'
// recording module as home; the audio stand-in's device-free backend, whose microphone
// plays a learner recording at the real-time rate), once per grade engine: student1
// scores with the cloud evaluator, student4 with the bridge-backed engine.
// A student opens Study, the fixture book, its unit and lesson, and 单句练习 in the mode
// popup: the rows with their roles and speakers, counter 1/3. Sentence 2 is chosen and
// its model audio plays with its character reading; the microphone records the learner
// reading that sentence until the sentence's time is up; the score panel shows the four
// scores, the details list the words in their colour bands, and the server stored a
// study result of point case 2 for that sentence with the shown score. Then a second
// recording is cut short by the 单句练习 tab: nothing is shown or sent, the page is built
// again once idle; and the return button brings back the book page.

#include "BookIcon.h"
#include "JsonText.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Home = QStringLiteral("ModDomus.so");
const QString Book = QStringLiteral("Sentence Practice 单句练习");
// Sentence 2 of the fixture's lesson, and the learner reading it.
constexpr qint64 SentenceTwo = 192911102;
const QString LearnerWav = QStringLiteral(LEARNER_SPEECH_DIR "/wav/001030155.wav"); // "SHALL WE GO HOME"

// The environment the audio stand-in reads, for the kit's lifetime.
class TAudioEnvironment
{
public:
    TAudioEnvironment()
    {
        for (const char* name : {"VOCENDO_AUDIO_BACKEND", "VOCENDO_CAPTURE_FILE"})
            FSaved.append({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        qputenv("VOCENDO_AUDIO_BACKEND", "fake");
        qputenv("VOCENDO_CAPTURE_FILE", LearnerWav.toLocal8Bit());
    }
    ~TAudioEnvironment()
    {
        for (const auto& [name, value] : FSaved)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    QList<QPair<const char*, std::optional<QByteArray>>> FSaved;
};

TProgramKitOptions SentenceOptions()
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    options.Evaluator = true;
    options.ServerArguments = {QStringLiteral("--seed-extra"), QStringLiteral(STUDY_SENTENCE_SEED)};
    options.MicrophoneWav = LearnerWav;
    return options;
}

bool StudyShown(TProgramKit& Kit)
{
    QWidget* frame = Kit.Find(QStringLiteral("TStudyMod"));
    return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Study");
}

bool OpenStudyFromHome(TProgramKit& Kit)
{
    Kit.ClearFixtureEvents(Home);
    if (!Kit.Click(QStringLiteral("StudyIcon")))
        return false;
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&Kit] { return StudyShown(Kit); });
}

QString PageShown(TProgramKit& Kit)
{
    auto* tabs = Kit.Find<QStackedWidget>(QStringLiteral("TabControl_Home"));
    return tabs && tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
}

QString TextOf(TProgramKit& Kit, const QString& Name)
{
    auto* label = Kit.Find<QLabel>(Name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(Name);
}

QWidget* Visible(TProgramKit& Kit, const QString& Name)
{
    QWidget* window = Kit.Form();
    for (QWidget* w : window->findChildren<QWidget*>(Name))
        if (w->isVisible())
            return w;
    return nullptr;
}

QWidget* Page(TProgramKit& Kit)
{
    return Kit.Find(QStringLiteral("StudySentenceFrame"));
}

bool ScorePanelShown(TProgramKit& Kit)
{
    QWidget* score = Kit.Find(QStringLiteral("Rectangle_Score"));
    return score && score->isVisible();
}

double Number(const QString& Text, bool* Ok)
{
    return Text.toDouble(Ok);
}

// The user's stored results of sentence practice on sentence 2 of the fixture.
QList<QJsonObject> SentenceResults(TProgramKit& Kit, qint64 Uid)
{
    QList<QJsonObject> rows;
    const QJsonObject reply = Kit.Server().Admin({{"cmd", "studyResults"}, {"uid", Uid}, {"pointCaseType", 2}});
    for (const QJsonValue& item : reply.value(QStringLiteral("items")).toArray())
        if (item.toObject().value(QStringLiteral("objectId")).toInteger() == SentenceTwo)
            rows << item.toObject();
    return rows;
}

// The road for one user, whose logins choose one grade engine.
void SentenceRoad(const QString& User, qint64 Uid, const QString& ShotPrefix)
{
    TAudioEnvironment audio;
    TProgramKit kit(SentenceOptions());
    ASSERT_TRUE(kit.Start()) << kit.Error().toStdString();
    ASSERT_TRUE(kit.LogIn(User, QStringLiteral("study123")));
    ASSERT_TRUE(OpenStudyFromHome(kit));

    // The fixture book, downloaded and opened; its one unit; its lesson; 单句练习.
    TBookIconFrame* tile = nullptr;
    ASSERT_TRUE(kit.WaitFor([&] {
        auto* box = kit.Find<QScrollArea>(QStringLiteral("VertScrollBox_MyBookText"));
        for (TBookIconFrame* t : box ? box->widget()->findChildren<TBookIconFrame*>() : QList<TBookIconFrame*>())
            if (t->lessonName() == Book)
                tile = t;
        return tile != nullptr;
    }, 20000)) << "the fixture book's tile";
    ASSERT_TRUE(kit.Click(tile->IconImg()));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 20000))
        << kit.Messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("CornerButton_Unit")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("CornerButton_Unit"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("TextLesson0")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("TextLesson0"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("Label_Sentence")) != nullptr; }));
    ASSERT_TRUE(kit.Click(Visible(kit, QStringLiteral("Label_Sentence"))));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("SentenceContent2")) != nullptr; }, 5000));
    EXPECT_EQ(PageShown(kit), QStringLiteral("TabItem_Study"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("SentenceRoleName0")), QStringLiteral("Tom :"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("SentenceRoleName1")), QStringLiteral("Amy :"));
    EXPECT_EQ(TextOf(kit, QStringLiteral("SentenceContent1")), QStringLiteral("Shall we go home?"));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(GetFillBitmap(kit.Find(QStringLiteral("SentenceTrumpet%1").arg(i))).isNull()) << "speaker " << i;
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_SelectSentenceIndex")) + TextOf(kit, QStringLiteral("Text3")) +
                  TextOf(kit, QStringLiteral("Text_SentenceTotalCount")),
              QStringLiteral("1/3"));
    EXPECT_FALSE(GetFillBitmap(kit.Find(QStringLiteral("Rectangle_SentencePicture"))).isNull()) << "the lesson's picture";
    EXPECT_TRUE(kit.Screenshot(ShotPrefix + QStringLiteral("_page")));

    // Sentence 2: its model audio plays while its character (Amy: the girl) reads.
    QWidget* figure = kit.Find(QStringLiteral("Rectangle_AnimationBackground_Study"));
    bool readSeen = false;
    QTimer probe;
    probe.setInterval(50);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* frame = figure ? figure->findChild<QLabel*>(QStringLiteral("AniRectangle")) : nullptr;
        if (frame && figure->isVisible() && !frame->pixmap().isNull() && DesignRect(figure).size() == QSize(90, 136))
            readSeen = true;
    });
    probe.start();
    ASSERT_TRUE(kit.Click(QStringLiteral("SentenceContent1")));
    EXPECT_TRUE(kit.WaitFor([&] { return readSeen; }, 5000)) << "the reading figure";
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_SelectSentenceIndex")), QStringLiteral("2"));
    EXPECT_TRUE(QFileInfo::exists(kit.Path(QStringLiteral("tmp/temp.mp3")))) << "the model audio, out of the package";
    probe.stop();
    Pump(2500); // the model audio (about a second and a half) plays out

    // The microphone: the learner's reading, until the sentence's 4 seconds are up; then
    // the score.
    const int sentBefore = kit.Received(41).size();
    ASSERT_TRUE(kit.Click(QStringLiteral("Rectangle_Start")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return ScorePanelShown(kit); }, 45000))
        << kit.Messages().join(QLatin1Char('\n')).toStdString();
    const QString shown = TextOf(kit, QStringLiteral("Text_SentenceScore"));
    bool ok = false;
    const double overall = Number(shown, &ok);
    ASSERT_TRUE(ok) << shown.toStdString();
    EXPECT_GT(overall, 50) << "a good reading of the sentence, well above the send threshold of 30";
    for (const char* name : {"Label_AccuracyScore", "Label_FluencyScore", "Label_IntegrityScore"}) {
        const double value = Number(TextOf(kit, QLatin1String(name)), &ok);
        EXPECT_TRUE(ok && value > 0 && value <= 100) << name << ": " << TextOf(kit, QLatin1String(name)).toStdString();
    }
    QFile wav(kit.Path(QStringLiteral("tmp/temp.wav")));
    ASSERT_TRUE(wav.exists());
    const double seconds = (wav.size() - 44) / 32000.0;
    EXPECT_GE(seconds, 3.5) << "recorded past the reading's end, up to the sentence's time";
    EXPECT_LE(seconds, 6.5);
    EXPECT_TRUE(kit.Screenshot(ShotPrefix + QStringLiteral("_scored")));

    // The details: the words in their colour bands.
    ASSERT_TRUE(kit.Click(QStringLiteral("Label_Detail")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("Rectangle_SentenceScore")) != nullptr; }));
    QStringList words;
    for (int i = 0;; ++i) {
        auto* word = kit.Find<QLabel>(QStringLiteral("DisplayScore_Content%1").arg(i));
        auto* score = kit.Find<QLabel>(QStringLiteral("DisplayScore_Score%1").arg(i));
        if (!word || !score)
            break;
        words << word->text().toLower();
        const double value = score->text().toDouble();
        const char* band = value >= 85 ? "#ff000000" : value >= 70 ? "#ffffb512" : value >= 60 ? "#ffc832fa" : "#ffff0202";
        EXPECT_TRUE(word->styleSheet().contains(QLatin1String(band), Qt::CaseInsensitive))
            << word->text().toStdString() << " " << value;
    }
    EXPECT_EQ(words, (QStringList{"shall", "we", "go", "home"}));
    EXPECT_TRUE(kit.Screenshot(ShotPrefix + QStringLiteral("_details")));
    ASSERT_TRUE(kit.Click(QStringLiteral("Rectangle_SentenceScoreExit")));

    // What the server stored: one study result of point case 2 for sentence 2, with the
    // score shown.
    ASSERT_TRUE(kit.WaitFor([&] { return kit.Received(41).size() == sentBefore + 1; }, 10000));
    const QJsonObject sent = kit.Received(41).last();
    EXPECT_EQ(sent.value(QStringLiteral("pointCaseType")).toInt(), 2);
    EXPECT_EQ(sent.value(QStringLiteral("objectId")).toInteger(), SentenceTwo);
    QList<QJsonObject> stored;
    ASSERT_TRUE(kit.WaitFor([&] {
        stored = SentenceResults(kit, Uid);
        return !stored.isEmpty();
    }, 10000));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject row = stored.first();
    EXPECT_EQ(row.value("objectId").toInteger(), SentenceTwo);
    EXPECT_EQ(row.value("achiveType").toString(), QStringLiteral("L"));
    EXPECT_EQ(row.value("lessonId").toInteger(), 192911);
    EXPECT_GT(row.value("score").toDouble(), 30);
    EXPECT_EQ(GeneralNumberText(row.value("score").toDouble()), shown) << "the stored score is the one shown";

    // Again, and the 单句练习 tab during the recording: it stops at once, nothing is shown
    // or sent, and the page is built again once the recording has ended.
    const QPointer<QWidget> oldPage = Page(kit);
    bool clicked = false;
    QTimer::singleShot(1500, [&] { clicked = kit.Click(QStringLiteral("Text_TabSentence")); });
    ASSERT_TRUE(kit.Click(QStringLiteral("Rectangle_Start")));
    ASSERT_TRUE(kit.WaitFor([&] { return clicked && oldPage.isNull() && Page(kit) && Page(kit)->isVisible(); }, 20000));
    EXPECT_FALSE(ScorePanelShown(kit)) << "nothing shown";
    Pump(1500);
    EXPECT_EQ(kit.Received(41).size(), sentBefore + 1) << "nothing sent";
    EXPECT_EQ(SentenceResults(kit, Uid).size(), 1);
    EXPECT_TRUE(Visible(kit, QStringLiteral("SentenceContent2")));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Text_SelectSentenceIndex")), QStringLiteral("1"));

    // The return: the book page again, on its unit page.
    ASSERT_TRUE(kit.Click(QStringLiteral("Button_Study_LearningReturn")));
    ASSERT_TRUE(kit.WaitFor([&kit] { return PageShown(kit) == QLatin1String("TabItem_Book"); }, 10000));
    EXPECT_EQ(TextOf(kit, QStringLiteral("Label_CurrentUnitPage")), QStringLiteral("1"));
    EXPECT_TRUE(kit.WaitFor([&kit] { return Visible(kit, QStringLiteral("CornerButton_Unit")) != nullptr; }));
    EXPECT_EQ(Page(kit), nullptr) << "the mode page is gone";
    EXPECT_TRUE(kit.Screenshot(ShotPrefix + QStringLiteral("_returned")));
}

TEST(StudySentenceRoad, WithTheCloudEvaluator)
{
    SentenceRoad(QStringLiteral("student1"), 30001, QStringLiteral("e2e_study_sentence_cloud"));
}

TEST(StudySentenceRoad, WithTheBridgeBackedEngine)
{
    SentenceRoad(QStringLiteral("student4"), 30004, QStringLiteral("e2e_study_sentence_bridge"));
}

} // namespace
