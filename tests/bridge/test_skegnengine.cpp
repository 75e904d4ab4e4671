// The bridge-backed grade engine: loading and binding the bridge from the program
// folder, the self-test, the requests and result renames, and live evaluations fed from
// the sound engine's recording (fake audio backend) through the bridge to the stand-in
// speech library.

#include "../audio/AudioFakes.h"
#include "AppPath.h"
#include "BASSEngine.h"
#include "BassBackend.h"
#include "FakeSkegn.h"
#include "RecordStream.h"
#include "SkegnEngine.h"
#include "SoundFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Both keys are strings that occur nowhere else in the settings, so a plain text search through
// the log files can tell whether one of them was written there.
const char* const AppKey = "app-key-7f3e";
const char* const SecretKey = "secret-key-91ab";

// Text that is no JSON object gives an empty object, so a bad reply shows up as missing members in
// the checks that follow, not as a crash.
QJsonObject Obj(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// "result" as the readers take it: an object, or a string holding one.
QJsonObject ResultOf(const QJsonObject& o)
{
    const QJsonValue r = o.value("result");
    return r.isString() ? Obj(r.toString()) : r.toObject();
}

// A missing file reads as an empty string. Split by line that gives one entry, so a test that
// asserts the number of lines stops there.
QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SkegnEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The program folder is process-wide state, so it has to point at this test's folder
        // before an engine or a sound engine is made.
        TAppPath::SetProgramFolder(Dir.path());
        fake_skegn_reset();
        QDir().mkpath(Dir.filePath("config"));
        QFile ini(Dir.filePath("config/Settings.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file is closed when ini goes out of scope at the end of SetUp, so an engine made in
        // the test body finds the whole text.
        ini.write(QString("[BridgeEngine]\nAppKey=%1\nSecretKey=%2\nCloudHost=scorer.test\n")
                      .arg(AppKey, SecretKey)
                      .toUtf8());
    }
    // Engines are locals of the test bodies and are gone by now, so the sound engine is freed
    // after its user. Tests that never called StartSound have nothing to free.
    void TearDown() override
    {
        if (Sound) {
            Sound->EngineFree();
            Sound.reset();
        }
    }
    // Lays a bridge (Scorlink.so) into the program folder.
    void LayBridge(const QString& from)
    {
        // QFile::copy does not overwrite, so a bridge left from an earlier row of a table has to
        // go first.
        QFile::remove(Dir.filePath("Scorlink.so"));
        ASSERT_TRUE(QFile::copy(from + "/Scorlink.so", Dir.filePath("Scorlink.so"))) << from.toStdString();
    }
    void StartSound()
    {
        // The fake backend has to be chosen before EngineInit, which would otherwise start on
        // whatever backend was selected before.
        bass::SelectFakeBackend({{"Speakers", true}}, {{"Mic", true}}, 20.0);
        QFile cfg(Dir.filePath("audio.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write("[Sound Output]\nDevice=-1\nVolume=1\n[Sound Input]\nDevice=-1\n");
        // Closed by hand, because cfg is still in scope when EngineInit runs below and the text
        // could otherwise still sit in its buffer.
        cfg.close();
        Sound = std::make_shared<TBASSEngine>();
        Sound->SetMyMsg(std::make_shared<TRecordingMessage>());
        Sound->EngineInit(7);
    }
    // A ready engine over the stand-in library, with the sound engine set.
    std::unique_ptr<TSkegnEngine> ReadyEngine()
    {
        LayBridge(FAKE_SKEGN_DIR);
        auto engine = std::make_unique<TSkegnEngine>();
        engine->InitializeEngine();
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns the engine. A test therefore goes on after a failure at this point.
        EXPECT_TRUE(engine->GetReady());
        StartSound();
        engine->SetSndEngine(Sound);
        return engine;
    }
    // Lists only the files directly in Log, without subfolders. A folder that does not exist gives
    // an empty list.
    QStringList LogFiles()
    {
        QStringList files;
        QDirIterator it(Dir.filePath("Log"), QDir::Files);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    // Declared before Sound and so destroyed after it: the folder is deleted only once the sound
    // engine that was set up in it is gone.
    QTemporaryDir Dir;
    std::shared_ptr<TBASSEngine> Sound;
};

} // namespace

// Readiness needs the bridge file and each of its six functions. Every row but the first and last
// lays a bridge lacking one function; the last lays a complete one from the same set, which shows
// that the missing function, not the kind of bridge, makes the others fail.
TEST_F(SkegnEngine, NotReadyForEveryMissingPiece)
{
    struct Case
    {
        const char* name;
        QString bridge;  // empty: no bridge in the program folder
        bool ready;
    };
    const QString partial = PARTIAL_BRIDGE_DIR;
    const Case cases[] = {
        {"no bridge", QString(), false},
        {"no InitEngine", partial + "/InitEngine", false},
        {"no RunEngine", partial + "/RunEngine", false},
        {"no StartEngine", partial + "/StartEngine", false},
        {"no FeedEngine", partial + "/FeedEngine", false},
        {"no StopEngine", partial + "/StopEngine", false},
        {"no ReleaseEngine", partial + "/ReleaseEngine", false},
        {"nothing missing", partial + "/none", true},
    };
    for (const Case& c : cases) {
        // The first row calls no LayBridge, so the folder is cleared here and not left to that
        // helper alone.
        QFile::remove(Dir.filePath("Scorlink.so"));
        if (!c.bridge.isEmpty())
            LayBridge(c.bridge);
        TSkegnEngine engine;
        engine.InitializeEngine();
        EXPECT_EQ(engine.GetReady(), c.ready) << c.name;
        // The result is false for the ready row as well, so it says nothing about whether the
        // engine had been initialised.
        EXPECT_FALSE(engine.FinalizeEngine()) << c.name;
    }
}

TEST_F(SkegnEngine, InitialisationAndSelfTest)
{
    struct Case
    {
        const char* name;
        bool refuseNew;
        int mode;
        bool ready;
    };
    const Case cases[] = {
        {"engine created, self-test answered", false, fsAnswer, true},
        {"engine refused", true, fsAnswer, false},
        {"self-test refused", false, fsRefuseStart, false},
    };
    LayBridge(FAKE_SKEGN_DIR);
    for (const Case& c : cases) {
        fake_skegn_reset();
        fake_skegn_refuse_new(c.refuseNew);
        fake_skegn_set_mode(c.mode, 0);
        TSkegnEngine engine;
        engine.InitializeEngine();
        EXPECT_EQ(engine.GetReady(), c.ready) << c.name;
        const QStringList log = ReadAll(Dir.filePath("Log/EngineInitStep1.txt")).split('\n');
        // Exactly three lines means no line feed at the end, which would give a fourth entry. It
        // also means the file is written anew by every initialisation, as the second and third
        // rows would find more lines if it were appended to.
        ASSERT_EQ(log.size(), 3) << c.name;
        EXPECT_EQ(log[1], "Start Init");
        EXPECT_EQ(log[2], c.ready ? "OK" : "False") << c.name;
        const QJsonObject logged = Obj(log[0]);
        // The settings name only the host; the scheme and the port around it are added by the
        // engine.
        EXPECT_EQ(logged.value("cloud").toObject().value("server").toString(), "ws://scorer.test:8080");
        EXPECT_FALSE(logged.contains("appKey"));
        EXPECT_FALSE(logged.contains("secretKey"));
        // The engine got the keys from the settings.
        char config[2048];
        // The configuration is recorded even when the library refuses the engine, so these checks
        // hold for all three rows.
        fake_skegn_last_config(config, sizeof config);
        const QJsonObject given = Obj(QString::fromUtf8(config));
        EXPECT_EQ(given.value("appKey").toString(), AppKey) << c.name;
        EXPECT_EQ(given.value("secretKey").toString(), SecretKey) << c.name;
        EXPECT_EQ(given.value("provision").toString(), "skegn2.provision");
        EXPECT_EQ(given.value("native").toString(), "native.res");
        // A refused self-test leaves no result behind.
        if (c.mode == fsRefuseStart) {
            EXPECT_TRUE(engine.GetScore().isEmpty());
        }
        // The bridge's engine is released once at the end, and only when there is one.
        const int deletes = fake_skegn_calls("delete");
        // Called twice to show that the second call deletes nothing more. The count is taken as a
        // difference from just before, so a delete made during initialisation would not be
        // mistaken for this one.
        engine.FinalizeEngine();
        engine.FinalizeEngine();
        EXPECT_EQ(fake_skegn_calls("delete") - deletes, c.refuseNew ? 0 : 1) << c.name;
        EXPECT_EQ(fake_skegn_calls("null"), 0) << c.name;
    }
    // No log file ever holds a key.
    for (const QString& file : LogFiles()) {
        const QString text = ReadAll(file);
        EXPECT_FALSE(text.contains(AppKey)) << file.toStdString();
        EXPECT_FALSE(text.contains(SecretKey)) << file.toStdString();
    }
}

// BuildRequest is static and needs no program folder, so this is a plain TEST. It has a suite name
// of its own because googletest does not allow TEST and TEST_F in one suite.
TEST(SkegnEngineRequest, RequestsPerScoreType)
{
    struct Case
    {
        TScoreType type;
        // Matters only together with stNone, where it turns a request without a coreType into an
        // open answer. The two stPred rows differ in this flag and in the keywords, and expect the
        // same request.
        bool keywordForm;
        QString keywords;
        int qtype;
        const char* coreType;  // nullptr: none sent
        int phonemeOutput;
        bool paragraphWords;
        // An absent member and an empty one are different results: question type 7 sends
        // "keywords" as an empty string although "red|blue" was given, while type 6 sends the
        // words as they are.
        const char* sentKeywords;  // nullptr: member absent
    };
    const Case cases[] = {
        {stWord, false, {}, 0, "word.eval", 1, false, nullptr},
        {stSent, false, {}, 0, "sent.eval", 0, false, nullptr},
        {stPred, false, {}, 0, "para.eval", 0, true, nullptr},
        {stPred, true, "kw", 0, "para.eval", 0, true, nullptr},
        {stChoc, false, {}, 0, "choice.rec", 0, false, nullptr},
        {stNone, false, {}, 0, nullptr, 0, false, nullptr},
        {stNone, true, "red|blue", 6, "open.eval", 0, false, "red|blue"},
        {stNone, true, "red|blue", 7, "open.eval", 0, false, ""},
    };
    for (const Case& c : cases) {
        const QJsonObject o = Obj(TSkegnEngine::BuildRequest(c.type, "Hello 世界", c.keywordForm, c.keywords, c.qtype));
        const QJsonObject r = o.value("request").toObject();
        const QString where = QString("type %1 form %2 qtype %3").arg(c.type).arg(c.keywordForm).arg(c.qtype);
        EXPECT_EQ(o.value("coreProvideType").toString(), "cloud");
        EXPECT_EQ(o.value("app").toObject().value("userId").toString(), "xxx");
        EXPECT_EQ(o.value("audio").toObject().value("sampleRate").toInt(), 16000);
        EXPECT_EQ(o.value("audio").toObject().value("audioType").toString(), "wav");
        EXPECT_EQ(r.contains("coreType"), c.coreType != nullptr) << where.toStdString();
        if (c.coreType) {
            EXPECT_EQ(r.value("coreType").toString(), c.coreType) << where.toStdString();
        }
        // The default of -1 makes a missing member fail, since a plain toInt() would read it as 0,
        // the value most rows expect.
        EXPECT_EQ(r.value("phoneme_output").toInt(-1), c.phonemeOutput) << where.toStdString();
        EXPECT_EQ(r.contains("paragraph_need_word_score"), c.paragraphWords) << where.toStdString();
        // "keywords" and "qType" go together: either both are sent or neither. Presence is checked
        // apart from the value, because a missing "keywords" would also read as the empty string
        // of the type 7 row.
        EXPECT_EQ(r.contains("keywords"), c.sentKeywords != nullptr) << where.toStdString();
        EXPECT_EQ(r.contains("qType"), c.sentKeywords != nullptr) << where.toStdString();
        if (c.sentKeywords) {
            EXPECT_EQ(r.value("keywords").toString(), c.sentKeywords) << where.toStdString();
            EXPECT_EQ(r.value("qType").toInt(), c.qtype);
        }
        EXPECT_EQ(r.value("refText").toString(), "Hello 世界");
        EXPECT_EQ(r.value("slack").toDouble(), 0.5);
    }
}

TEST(SkegnEngineRenames, WordSentencePassageChoiceAndOpenAnswers)
{
    // Word: names change at every depth, values never ("password" stays), every detail
    // scores the word's overall (72.5 reads as 72: halves to even).
    QJsonObject word = ResultOf(Obj(TSkegnEngine::RenameResult(
        stWord, R"({"eof":1,"result":{"overall":72.5,"words":[{"word":"password",)"
                R"("phonemes":[{"phoneme":"p","pronunciation":80},{"phoneme":"word","pronunciation":61}]}]}})")));
    ASSERT_TRUE(word.contains("details"));
    QJsonObject detail = word.value("details").toArray().at(0).toObject();
    EXPECT_EQ(detail.value("char").toString(), "password");
    // 72.5 and the 50.5 of the passage below are the values that tell the rounding rule: rounding
    // halves up would give 73 and 51. The others, such as 65.5 to 66, come out the same either
    // way.
    EXPECT_EQ(detail.value("score").toInt(), 72);
    const QJsonArray phones = detail.value("phone").toArray();
    ASSERT_EQ(phones.size(), 2);
    EXPECT_EQ(phones.at(0).toObject().value("char").toString(), "p");
    EXPECT_EQ(phones.at(0).toObject().value("score").toInt(), 80);
    // Here "word" is a phoneme's value and stays, while the member name "word" in the same reply
    // has become "char".
    EXPECT_EQ(phones.at(1).toObject().value("char").toString(), "word");

    // Sentence: "result" and its "fluency" become strings holding objects.
    const QJsonObject sentReply = Obj(TSkegnEngine::RenameResult(
        stSent, R"({"result":{"overall":60,"pronunciation":70,"fluency":65.5,"integrity":90,)"
                R"("words":[{"word":"hi","scores":{"overall":77.5}}]}})"));
    ASSERT_TRUE(sentReply.value("result").isString());
    const QJsonObject sent = ResultOf(sentReply);
    // The new name of "pronunciation" depends on the score type: "score" in a word's phonemes,
    // "accuracy" for a sentence and "pron" for a passage.
    EXPECT_EQ(sent.value("accuracy").toInt(), 70);
    // The fluency is given twice: "fluencyx" keeps the exact 65.5, and the object inside the
    // "fluency" string holds it rounded to 66.
    EXPECT_EQ(sent.value("fluencyx").toDouble(), 65.5);
    EXPECT_EQ(Obj(sent.value("fluency").toString()).value("overall").toInt(), 66);
    detail = sent.value("details").toArray().at(0).toObject();
    EXPECT_EQ(detail.value("char").toString(), "hi");
    EXPECT_EQ(detail.value("score").toInt(), 78);
    // Without words it is only renamed.
    const QJsonObject bare = Obj(TSkegnEngine::RenameResult(stSent, R"({"result":{"overall":60,"fluency":50}})"));
    // With no words the result stays an object and no "fluency" string is built, so a reader has
    // to accept both forms, as ResultOf does.
    ASSERT_TRUE(bare.value("result").isObject());
    EXPECT_EQ(bare.value("result").toObject().value("fluencyx").toInt(), 50);
    EXPECT_FALSE(bare.value("result").toObject().contains("fluency"));

    // Passage: sentences become details with their words.
    const QJsonObject para = ResultOf(Obj(TSkegnEngine::RenameResult(
        stPred, R"({"result":{"overall":80,"pronunciation":75,"fluency":70,"integrity":100,"sentences":)"
                R"([{"sentence":"Hello world.","overall":81.5,"details":[{"word":"hello","overall":90.4},)"
                R"({"word":"world","overall":50.5}]}]}})")));
    EXPECT_EQ(para.value("pron").toInt(), 75);
    detail = para.value("details").toArray().at(0).toObject();
    EXPECT_EQ(detail.value("text").toString(), "Hello world.");
    EXPECT_EQ(detail.value("score").toInt(), 82);
    // The name "details" now belongs to the list of sentences, so the reply's own "details" inside
    // a sentence, its words, moves to "words".
    const QJsonArray words = detail.value("words").toArray();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(0).toObject().value("char").toString(), "hello");
    EXPECT_EQ(words.at(0).toObject().value("score").toInt(), 90);
    EXPECT_EQ(words.at(1).toObject().value("score").toInt(), 50);

    // Choice: an object with short names.
    const QJsonObject choice =
        Obj(TSkegnEngine::RenameResult(stChoc, R"({"result":{"confidence":88,"recognition":"apple"}})"));
    EXPECT_EQ(choice.value("result").toObject().value("conf").toInt(), 88);
    EXPECT_EQ(choice.value("result").toObject().value("rec").toString(), "apple");

    // Open answer: the score in "lines".
    const QJsonObject open = Obj(TSkegnEngine::RenameResult(stNone, R"({"result":{"overall":72.5}})"));
    EXPECT_FALSE(open.contains("result"));
    ASSERT_EQ(open.value("lines").toArray().size(), 1);
    // Unlike the word and sentence scores, this one is not rounded: 72.5 stays 72.5.
    EXPECT_EQ(open.value("lines").toArray().at(0).toObject().value("score").toDouble(), 72.5);

    // Errors and nothing stay what they are.
    const QString error = R"({"eof":1,"errId":60004,"error":"no audio"})";
    for (TScoreType t : {stWord, stSent, stPred, stChoc, stNone}) {
        // Compared as parsed objects, so the order of members and the spacing do not matter.
        EXPECT_EQ(Obj(TSkegnEngine::RenameResult(t, error)), Obj(error)) << t;
        EXPECT_EQ(TSkegnEngine::RenameResult(t, QString()), QString()) << t;
    }
}

TEST_F(SkegnEngine, EverythingRecordedIsFedUpToTheEndOfTheRecording)
{
    auto engine = ReadyEngine();
    // Short answers (under a second) are scored too.
    for (double seconds : {0.3, 2.5}) {
        fake_skegn_reset();
        fake_skegn_set_mode(fsAnswer, 30);
        Sound->StartRecord(QString());
        ASSERT_TRUE(Sound->GetisRecording());
        // The generation names this one recording in the shared stream. It is taken while the
        // recording runs, so that the Read after the evaluation can ask for exactly this one.
        const quint64 gen = TRecordStream::Shared().Generation();
        const QVector<int16_t> voice = SoundFixtures::Tone(16000, seconds, 300, 0.4);
        bass::FakeFeedCapture(voice.constData(), size_t(voice.size()));
        // Excute blocks until the result is there and stops the recording itself; the test never
        // calls StopRecord.
        EXPECT_EQ(engine->Excute(stSent, QString(), "hello there", 1), 0);
        EXPECT_FALSE(Sound->GetisRecording());
        QByteArray recorded;
        ASSERT_EQ(TRecordStream::Shared().Read(gen, 0, &recorded), TRecordStream::rsFinished);
        // The buffer is sized by the number of bytes fed, then cut to the number really copied.
        QByteArray fed(int(fake_skegn_fed()), 0);
        fed.resize(fake_skegn_fed_bytes(fed.data(), fed.size()));
        // 44 bytes are the WAV header alone. Without this check an empty recording would pass the
        // size comparison below.
        EXPECT_GT(recorded.size(), 44) << seconds;
        EXPECT_EQ(fed.size(), recorded.size()) << seconds;
        // From byte 0, header first (its sizes still unpatched while it was fed), in order.
        EXPECT_EQ(fed.left(4), "RIFF");
        EXPECT_TRUE(fed.mid(44) == recorded.mid(44)) << seconds;
        // The audio goes over in small pieces: a recording of 0.3 seconds, 4800 samples or 9644
        // bytes with the header, takes at least ten feeds.
        EXPECT_LE(fake_skegn_largest_feed(), 1024);
        EXPECT_EQ(Obj(engine->GetScore()).value("fed").toInt(), recorded.size()) << seconds;
    }
}

// The shared stream still holds the last recording after it has stopped. An evaluation started
// then must not take that old audio for its own.
TEST_F(SkegnEngine, AnEarlierRecordingIsNeverFed)
{
    auto engine = ReadyEngine();
    Sound->StartRecord(QString());
    const QVector<int16_t> voice = SoundFixtures::Tone(16000, 0.5, 300, 0.4);
    bass::FakeFeedCapture(voice.constData(), size_t(voice.size()));
    // Waits until the whole tone has arrived: 0.5 seconds are 8000 samples of two bytes, so 16000
    // bytes after the 44 of the header. Only then is there an earlier recording that could be fed
    // by mistake.
    ASSERT_TRUE(QTest::qWaitFor([] { return TRecordStream::Shared().Size() >= 44 + 16000; }, 10000));
    Sound->StopRecord();
    // Re-judging: no recording runs, MinTime 0.
    fake_skegn_reset();
    EXPECT_EQ(engine->Excute(stSent, QString(), "hello", 0), 0);
    EXPECT_EQ(fake_skegn_calls("feed"), 0);
    EXPECT_EQ(Obj(engine->GetScore()).value("errId").toInt(), 60004);  // the engine's "no audio"
}

TEST_F(SkegnEngine, RefusedStartLeavesNoResultAndStopsTheRecording)
{
    auto engine = ReadyEngine();
    fake_skegn_reset();
    // Set only after ReadyEngine, because in this mode the self-test would be refused too and the
    // engine would never become ready.
    fake_skegn_set_mode(fsRefuseStart, 0);
    Sound->StartRecord(QString());
    // A refused start returns 0 as well, so 0 does not promise a score; callers have to look at
    // GetScore.
    EXPECT_EQ(engine->Excute(stWord, QString(), "apple", 3), 0);
    EXPECT_FALSE(Sound->GetisRecording());
    EXPECT_TRUE(engine->GetScore().isEmpty());
    EXPECT_EQ(fake_skegn_calls("feed"), 0);
    // No session was opened, so there is none to stop.
    EXPECT_EQ(fake_skegn_calls("stop"), 0);
}

TEST_F(SkegnEngine, ExcuteSecondForms)
{
    auto engine = ReadyEngine();
    // An open answer with keywords: the engine's reply renamed, without line feeds.
    fake_skegn_reset();
    // The line feeds are put in on purpose, to show that they are gone from the returned text.
    fake_skegn_set_result("{\n\"overall\": 64\n}");
    Sound->StartRecord(QString());
    const QVector<int16_t> voice = SoundFixtures::Tone(16000, 0.4, 300, 0.4);
    bass::FakeFeedCapture(voice.constData(), size_t(voice.size()));
    const QString text = engine->Excute_Second(stNone, "I like red", "red|blue", 1, nullptr);
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(Obj(engine->GetScore()).value("lines").toArray().at(0).toObject().value("score").toDouble(), 64);
    char request[2048];
    fake_skegn_last_request(request, sizeof request);
    const QJsonObject r = Obj(QString::fromUtf8(request)).value("request").toObject();
    EXPECT_EQ(r.value("coreType").toString(), "open.eval");
    // This form sends question type 6, for which BuildRequest passes the keywords on unchanged.
    EXPECT_EQ(r.value("qType").toInt(), 6);
    EXPECT_EQ(r.value("keywords").toString(), "red|blue");
    // Kept to tell the next two calls apart: the gradeFlag form leaves this score alone, while the
    // sentence call clears it.
    const QString score = engine->GetScore();

    // The gradeFlag form does nothing; a sentence starts no session.
    bool flag = false;
    EXPECT_EQ(engine->Excute_Second(stSent, "x", "y", 1, &flag, &flag), QString());
    EXPECT_EQ(engine->GetScore(), score);
    const int starts = fake_skegn_calls("start");
    Sound->StartRecord(QString());
    // Even without a session the call ends the recording and drops the old score, so no stale
    // result can be read afterwards.
    EXPECT_EQ(engine->Excute_Second(stSent, "x", "", 1, &flag), QString());
    EXPECT_FALSE(Sound->GetisRecording());
    EXPECT_TRUE(engine->GetScore().isEmpty());
    EXPECT_EQ(fake_skegn_calls("start"), starts);
}

TEST_F(SkegnEngine, EvaluationsDoNotReenterWhileAResultIsAwaited)
{
    auto engine = ReadyEngine();
    fake_skegn_reset();
    fake_skegn_set_mode(fsAnswer, 400);
    Sound->StartRecord(QString());
    const QVector<int16_t> voice = SoundFixtures::Tone(16000, 0.3, 300, 0.4);
    bass::FakeFeedCapture(voice.constData(), size_t(voice.size()));
    // The start values are ones the turned-away calls do not return, so the checks below cannot
    // pass unless the callback really ran.
    int nested = 1;
    QString nestedText = "unset";
    bool timerRan = false;
    // Once the recording has stopped the engine waits for its result: the window is alive
    // then, and a second evaluation is turned away without touching the running one.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (timerRan || Sound->GetisRecording())
            return;
        // Set before the nested calls, so that a tick delivered during one of them returns at once
        // and does not run the block again.
        timerRan = true;
        nested = engine->Excute(stWord, QString(), "apple", 1);
        nestedText = engine->Excute_Second(stPred, "a", "", 1, nullptr);
        engine->StartExecute(stWord, "apple");
        engine->FinishExecute();
        // The program closing meanwhile: the bridge goes once its wait is over.
        engine->FinalizeEngine();
    });
    // Started before Excute, which blocks this thread; the ticks are delivered by the event loop
    // that Excute runs while it waits.
    poll.start(10);
    EXPECT_EQ(engine->Excute(stSent, QString(), "hello", 1), 0);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(nestedText, QString());
    // One start in all: neither the two nested evaluations nor StartExecute opened a session.
    EXPECT_EQ(fake_skegn_calls("start"), 1);
    EXPECT_GT(Obj(engine->GetScore()).value("fed").toInt(), 44);
    // The engine object is still alive here, so this delete comes from the FinalizeEngine call
    // made during the wait and not from the destructor.
    EXPECT_EQ(fake_skegn_calls("delete"), 1);
}

TEST_F(SkegnEngine, InitialisesOnTheHostsEngineThread)
{
    // The host prepares the engine on a thread of its own: the self-test waits there
    // without an event loop, and the engine then serves the main thread.
    LayBridge(FAKE_SKEGN_DIR);
    fake_skegn_set_mode(fsAnswer, 50);
    TSkegnEngine engine;
    std::thread host([&] { engine.InitializeEngine(); });
    // The join comes before anything else touches the engine, so the two threads never use it at
    // the same time.
    host.join();
    ASSERT_TRUE(engine.GetReady());
    StartSound();
    engine.SetSndEngine(Sound);
    Sound->StartRecord(QString());
    const QVector<int16_t> voice = SoundFixtures::Tone(16000, 0.2, 300, 0.4);
    bass::FakeFeedCapture(voice.constData(), size_t(voice.size()));
    EXPECT_EQ(engine.Excute(stChoc, QString(), "yes|no", 1), 0);
    EXPECT_EQ(Obj(engine.GetScore()).value("result").toObject().value("overall").toInt(), 50);
    engine.FinalizeEngine();
}
