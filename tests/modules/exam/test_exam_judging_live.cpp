// The judging of spoken answers on real parts: the real sound engine recording from a
// capture playlist at a microphone's pace, the steps on the real clock, and both real
// grade engines: vocendo-server's cloud evaluator (port 0) and the bridge-backed engine
// over the speech scorer. A learner's reading scores clearly higher against its own
// sentence than against another; open answers (part 3 through its keyword grammar,
// parts 4 and 5 through the retelling reference, or the answer lines for the bridge)
// score flite speech of an accepted answer above 0 and clearly above an off-topic
// sentence; with the evaluator failing (500) a reading stays pending, and the re-judging
// after the fault is lifted scores it.

#include "../../audio/AudioFakes.h"
#include "AppPath.h"
#include "BASSEngine.h"
#include "BassBackend.h"
#include "ChivoxEngine.h"
#include "CommonConst.h"
#include "ExamGrammar.h"
#include "ExamJudging.h"
#include "ExamPaperDecoder.h"
#include "ExamRejudge.h"
#include "ExamSpokenScores.h"
#include "ExamSteps.h"
#include "ProgramSettings.h"
#include "ServerProcess.h"
#include "SkegnEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Learners = QStringLiteral(LEARNER_SPEECH_DIR);
const QString OffTopic = QStringLiteral("The train leaves at nine in the morning.");

// A paper with a reading (part 1), an open question (part 3, machine-scored), a topic
// (part 4, machine-scored) and a retelling (part 5); short steps for flite's answers.
const char* const LivePaper = R"({"apiCode":2080,"errorCode":0,"items":[{"examPaperId":1,"title":"live","paperFile":"",
"md5Code":"","totalScore":50,"content":[
 {"partType":1,"guid":"live-p1","title":"朗读","text":"Bob lives in Cairo now.","origiscore":10,"readTimes":1,"finishTimes":4},
 {"partType":3,"guid":"live-p3","title":"回答问题","yun":1,"eachorigiscore":10,"origiscore":10,"finishTimes":2,"questions":[
   {"content":"What do you like?","oid":1,"orderId":"1","answers":[],"rightAnswer":"I like red apples|I like apples^^^","keyWord":"apples^^^red^^^"}]},
 {"partType":4,"guid":"live-p4","title":"话题简述","yun":1,"origiscore":10,"finishTimes":2,"rightAnswer":"I|We^^^like|love^^^red apples^^^"},
 {"partType":5,"guid":"live-p5","title":"听后转述","origiscore":12,"eachorigiscore":2,"repostscore":10,"repostTimes":2,
  "rightAnswer":"Tom|He^^^plays|likes^^^football^^^",
  "questions":[{"content":"Tom likes ____.","oid":1,"orderId":"1","answers":[{"content":"football","isRight":"True","orderId":""}]}]}
]}]})";

class TNullView : public IExamStepView, public IExamRejudgeView
{
public:
    void ShowCountdown(const QString&, const QString&) override {}
    void HideCountdown() override {}
    void SetBlinking(bool) override {}
    void ClearNotice() override {}
    void SetRecordAnimation(bool) override {}
    void HideListenStartCountdown() override {}
    void ShowPartDescription(const QString&, const QString&) override {}
    void ClearPartDescription() override {}
    void ShowRejudge(int, const std::function<void()>&) override { ++Shown; }
    void StepRejudge() override { ++Steps; }
    void ResetRejudgeTry() override {}
    void HideRejudge() override {}
    int Shown = 0, Steps = 0;
};

double PassageOverall(const QString& Result)
{
    return GetPart1Score(Result);
}

class ExamJudgingLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFile::exists(Learners + "/wav/000010149.wav")) << "the learner recordings are missing from tests/data/learner-speech";
        ASSERT_TRUE(Server.Start({QStringLiteral("--eval"), QStringLiteral("127.0.0.1:0")})) << Server.Error().toStdString();
        ASSERT_NE(Server.EvalPort(), 0);
        const QString bin = QString::fromLocal8Bit(qgetenv("VOCENDO_BIN_DIR"));
        const TProgramSettings shipped = TProgramSettings::LoadFrom(bin + QStringLiteral("/config/Settings.ini"));
        QDir().mkpath(Dir.filePath(QStringLiteral("config")));
        QFile ini(Dir.filePath(QStringLiteral("config/Settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Evaluator]\nHost=127.0.0.1\nPort=%1\nAppKey=%2\n[Skegn]\nModelDir=%3\n"
                                 "[BridgeEngine]\nAppKey=%4\nSecretKey=%5\n")
                      .arg(Server.EvalPort())
                      .arg(shipped.EvaluatorAppKey(), shipped.SpeechModelDir(), shipped.BridgeAppKey(),
                           shipped.BridgeSecretKey())
                      .toUtf8());
        ini.close();
        QFile::copy(bin + QStringLiteral("/config/Phonetic.ini"), Dir.filePath(QStringLiteral("config/Phonetic.ini")));
        for (const char* lib : {"Scorlink.so", "libskegn.so"})
            ASSERT_TRUE(QFile::copy(bin + QLatin1Char('/') + QLatin1String(lib), Dir.filePath(QLatin1String(lib)))) << lib;
        QFile cfg(Dir.filePath("audio.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("[Sound Output]\nDevice=-1\nVolume=1\n[Sound Input]\nDevice=-1\n");
        cfg.close();
        TAppPath::SetProgramFolder(Dir.path());

        // The answers, in the order the test records them (each engine once, then the
        // reading again for the evaluator's fault).
        const QString bob = Dir.filePath(QStringLiteral("bob.wav"));
        ASSERT_TRUE(QFile::copy(Learners + "/wav/000010149.wav", bob));
        const QString p3 = Speak(QStringLiteral("I like red apples."));
        const QString p4 = Speak(QStringLiteral("We love red apples."));
        const QString p5 = Speak(QStringLiteral("He likes football."));
        const QString off = Speak(OffTopic);
        QStringList answers;
        for (int engine = 0; engine < 2; ++engine)
            answers << bob << p3 << off << p4 << off << p5 << off;
        answers << bob;
        QFile list(Dir.filePath(QStringLiteral("answers.lst")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(answers.join(QLatin1Char('\n')).toUtf8());
        list.close();

        bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 20.0);
        bass::SetCaptureFile(list.fileName().toStdString());
        Sound = std::make_shared<TBASSEngine>();
        Sound->SetMyMsg(std::make_shared<TRecordingMessage>());
        Sound->EngineInit(7);
        ASSERT_TRUE(Sound->GetRecorderInit());

        TSpokenPaperResult decoded = DecodeSpokenExamPaper(QString::fromUtf8(LivePaper));
        ASSERT_TRUE(decoded.Paper) << decoded.Error.toStdString();
        State.ExamPaper = std::move(decoded.Paper);
        State.ExamScore = std::make_unique<TeduExamScore>();
        Ports.Sound = Sound;
        Steps = std::make_unique<TExamSteps>(State, Ports, View, &Owner);
        Judging = std::make_unique<TExamJudging>(State, Ports, *Steps);
        Rejudge = std::make_unique<TExamRejudge>(State, Ports, View, &Owner);
    }
    void TearDown() override
    {
        Rejudge.reset();
        Judging.reset();
        Steps.reset();
        if (Sound)
            Sound->EngineFree();
        bass::SetCaptureFile(std::string());
        EngineType = 0;
        TAppPath::SetProgramFolder(QString());
    }

    // flite's speech of Text as the recorder's format.
    QString Speak(const QString& Text)
    {
        static int n = 0;
        const QString raw = Dir.filePath(QStringLiteral("raw%1.wav").arg(n));
        const QString wav = Dir.filePath(QStringLiteral("said%1.wav").arg(n++));
        EXPECT_EQ(QProcess::execute(QStringLiteral("flite"), {QStringLiteral("-t"), Text, QStringLiteral("-o"), raw}), 0);
        EXPECT_EQ(QProcess::execute(QStringLiteral("sox"), {raw, QStringLiteral("-r"), QStringLiteral("16000"),
                                                            QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                            QStringLiteral("16"), wav}),
                  0);
        return wav;
    }
    void Use(const IAudioEnginePtr& Engine, bool Bridge)
    {
        Ports.Grade = Engine;
        Judging->SetUseBridge([Bridge] { return Bridge; });
        Rejudge->SetUseBridge([Bridge] { return Bridge; });
        Judging->BeginRun();
    }
    TeduExamPart1s* Container(int I) { return State.ExamPaper->GetExamPart1s()[I]; }

    // The open answers' lines scores: accepted and off-topic answer of parts 3, 4 and 5.
    struct TOpenScores
    {
        double Accepted[3] = {};
        double OffTopic[3] = {};
    };
    TOpenScores OpenAnswers()
    {
        TOpenScores s;
        TeduExamPart3* p3 = Container(1)->GeteduExamPart3()[0];
        TeduExamPart4* p4 = Container(2)->GeteduExamPart4()[0];
        TeduExamPart5* p5 = Container(3)->GeteduExamPart5()[0];
        for (int k = 0; k < 2; ++k) {
            auto r3 = Judging->BeginPart3(*Container(1), *p3);
            Judging->AnswerPart3Question(*r3, *p3, *p3->GeteduQuestions()[0]);
            (k == 0 ? s.Accepted : s.OffTopic)[0] = DecodeJSGFScore(Ports.Grade->GetScore());
            Judging->FinishPart3(*p3, std::move(r3));
        }
        for (int k = 0; k < 2; ++k) {
            Judging->AnswerPart4(*Container(2), *p4);
            (k == 0 ? s.Accepted : s.OffTopic)[1] = DecodeJSGFScore(Ports.Grade->GetScore());
        }
        for (int k = 0; k < 2; ++k) {
            auto r5 = Judging->JudgePart5Typed(*p5, {QStringLiteral("football")});
            Judging->AnswerPart5Retelling(*r5, *p5);
            (k == 0 ? s.Accepted : s.OffTopic)[2] = DecodeJSGFScore(Ports.Grade->GetScore());
            Judging->FinishPart5(*Container(3), *p5, std::move(r5));
        }
        return s;
    }

    QTemporaryDir Dir;
    TServerProcess Server;
    std::shared_ptr<TBASSEngine> Sound;
    QObject Owner;
    TNullView View;
    TExamState State;
    TExamPorts Ports;
    std::unique_ptr<TExamSteps> Steps;
    std::unique_ptr<TExamJudging> Judging;
    std::unique_ptr<TExamRejudge> Rejudge;
};

} // namespace

TEST_F(ExamJudgingLive, BothEnginesJudgeReadingsAndOpenAnswersAndAnEvaluatorFaultIsJudgedAgain)
{
    const QString other = QStringLiteral("Peter has a beautiful hat.");
    TeduExamPart1* reading = Container(0)->GeteduExamPart1()[0];
    struct TFigures
    {
        double Own = 0, Other = 0;
        TOpenScores Open;
    } figures[2];

    // ---- the bridge-backed engine: scores while the student speaks ----
    {
        auto bridge = std::make_shared<TSkegnEngine>();
        bridge->SetSndEngine(Sound);
        bridge->InitializeEngine();
        ASSERT_TRUE(bridge->GetReady());
        Use(bridge, true);
        Judging->AnswerPart1(*Container(0), *reading);
        const TeduExamScore_Part1* r = State.ExamScore->GetExamScore_Part1s().Last();
        figures[0].Own = r->Getscore();
        // The same recording against another sentence, through the file path.
        figures[0].Other = PassageOverall(bridge->EvaluateFile(stPred, Part1BridgeReference(other), QString(),
                                                               TAppPath::ProgramPath(QStringLiteral("tmp/exam/live-p1.wav"))));
        figures[0].Open = OpenAnswers();
        bridge->FinalizeEngine();
    }

    // ---- the cloud evaluator: scores the saved recording ----
    EngineType = 2;
    auto cloud = std::make_shared<TChivoxEngine>();
    cloud->SetSndEngine(Sound);
    cloud->InitializeEngine();
    ASSERT_TRUE(cloud->GetReady());
    Use(cloud, false);
    Judging->AnswerPart1(*Container(0), *reading);
    const TeduExamScore_Part1* r = State.ExamScore->GetExamScore_Part1s().Last();
    figures[1].Own = r->Getscore();
    ASSERT_TRUE(r->GetRecordVoiceFile().isEmpty()) << "judged at once";
    bool flag = false;
    cloud->SetTempParameter(QJsonObject{{QStringLiteral("HideForm"), 1}});
    cloud->Excute_Second(stPred, Part1CloudContent(other), TAppPath::ProgramPath(QStringLiteral("tmp/exam/live-p1.mp3")), 0,
                         &flag);
    figures[1].Other = PassageOverall(cloud->GetScore());
    figures[1].Open = OpenAnswers();

    for (int e = 0; e < 2; ++e) {
        const TFigures& f = figures[e];
        std::fprintf(stderr,
                     "%s: reading own %.1f other %.1f; open answers accepted/off-topic: part 3 %.1f/%.1f, "
                     "part 4 %.1f/%.1f, part 5 %.1f/%.1f\n",
                     e == 0 ? "bridge" : "cloud", f.Own, f.Other, f.Open.Accepted[0], f.Open.OffTopic[0],
                     f.Open.Accepted[1], f.Open.OffTopic[1], f.Open.Accepted[2], f.Open.OffTopic[2]);
        SCOPED_TRACE(e == 0 ? "bridge" : "cloud");
        // Measured (bridge / cloud): reading 51 / 54 against its own sentence, 5 / 12
        // against another; accepted answers 87, 77-81, 68-70 / 87, 77-81, 68-70,
        // off-topic 21, 39-41, 21-22 / 21-22, 47-48, 10-12 (the live recording varies a
        // little with the machine's load). Part 4's topic lines ("I like red apples")
        // share their first words with any talk, and "the train leaves" takes "I like
        // red" at a fair score: the margins leave room for a slower or noisier machine.
        EXPECT_GT(f.Own, 30);
        EXPECT_GT(f.Own, f.Other + 25);
        for (int p = 0; p < 3; ++p) {
            EXPECT_GT(f.Open.Accepted[p], 40) << "part " << p + 3;
            EXPECT_GT(f.Open.Accepted[p], f.Open.OffTopic[p] + (p == 1 ? 20 : 30)) << "part " << p + 3;
        }
    }

    // ---- the evaluator fails: the reading stays pending; judged again once it is back ----
    ASSERT_TRUE(Server.Admin({{QStringLiteral("cmd"), QStringLiteral("evalFault")}, {QStringLiteral("value"), QStringLiteral("500")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    State.ExamScore = std::make_unique<TeduExamScore>();
    Judging->BeginRun();
    Judging->AnswerPart1(*Container(0), *reading);
    TeduExamScore_Part1* pending = State.ExamScore->GetExamScore_Part1s().Last();
    EXPECT_EQ(pending->Getscore(), 0);
    EXPECT_EQ(pending->GetRecordVoiceFile(), TAppPath::ProgramPath(QStringLiteral("tmp/exam/live-p1.mp3")));
    EXPECT_EQ(GetCountAgainJudge(*State.ExamScore), 1);
    ASSERT_TRUE(Server.Admin({{QStringLiteral("cmd"), QStringLiteral("evalFault")}, {QStringLiteral("value"), QStringLiteral("none")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(Rejudge->AgainJudgeMethod());
    EXPECT_EQ(View.Shown, 1);
    EXPECT_EQ(View.Steps, 1);
    EXPECT_GT(pending->Getscore(), 20);
    EXPECT_TRUE(pending->GetRecordVoiceFile().isEmpty());
    EXPECT_EQ(State.ExamScore->GetPart1TrueTotalScore(), pending->GettrueScore());
    EXPECT_EQ(GetCountAgainJudge(*State.ExamScore), 0);
}
