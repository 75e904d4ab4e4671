// libskegn through its C contract: reading outcomes as orderings and bands, choice
// and open answers, chunk-size independence, the callback contract and bad inputs.

#include "SkegnTestSpeech.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

namespace {

// Both folders come from macros that the build has to define as strings.
const QString kLearnerDir = LEARNER_SPEECH_DIR;
const QString kSphinxDir = SPHINX_TESTDATA_DIR;

// Loading the model once serves the whole suite, so the tests share one engine. A test must
// therefore leave no session open that could disturb the next one.
class SkegnTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No modelDir is given, so the model has to come from the default folder. The unreachable
    // server address must not keep the engine from being created.
    Engine = skegn_new("{\"appKey\":\"ignored\",\"cloud\":{\"server\":\"ws://nowhere:8080\"}}");
    Dir = new QTemporaryDir;
  }
  static void TearDownTestSuite() {
    skegn_delete(Engine);
    Engine = nullptr;
    delete Dir;
  }
  // A failed ASSERT here skips the test body, so no test runs with a null engine.
  void SetUp() override { ASSERT_NE(Engine, nullptr) << "the speech model must load from the default folder"; }

  // flite speech, made once per text.
  static QByteArray Speech(const QString& text) {
    static std::map<QString, QByteArray> cache;
    auto it = cache.find(text);
    // The empty result of a failed synthesis is cached too, so asking again for the same text does
    // not retry it.
    if (it == cache.end()) it = cache.emplace(text, Synthesize(*Dir, text)).first;
    return it->second;
  }
  static QJsonObject Result(const QJsonObject& message) { return message.value("result").toObject(); }
  // Gives -1 when there is no overall score, so an error message cannot pass for a real score of
  // 0. Lower bounds fail on it, while upper bounds accept it.
  static int Overall(const QJsonObject& message) { return Result(message).value("overall").toInt(-1); }

  static skegn* Engine;
  static QTemporaryDir* Dir;
};
skegn* SkegnTest::Engine = nullptr;
QTemporaryDir* SkegnTest::Dir = nullptr;

// Scores are checked as bands and relative order rather than exact values, which leaves room for
// small changes in the model or the synthesised voice.
TEST_F(SkegnTest, ReadingOutcomesAreOrdered) {
  const QString text = "I LIKE TO EAT APPLES AND ORANGES EVERY MORNING";
  const QByteArray full = Speech("I like to eat apples and oranges every morning.");
  const QByteArray half = Speech("I like to eat apples.");
  ASSERT_FALSE(full.isEmpty());
  ASSERT_FALSE(half.isEmpty());

  const QJsonObject correct = Score(Engine, "sent.eval", text, full);
  const QJsonObject halfRead = Score(Engine, "sent.eval", text, half);
  // The same recording as the correct reading, so the drop in score comes from the text alone.
  const QJsonObject wrong = Score(Engine, "sent.eval", "THE WEATHER WAS COLD AND WINDY YESTERDAY", full);
  const QJsonObject silence = Score(Engine, "sent.eval", text, Generated(*Dir, "silence", 3));
  const QJsonObject noise = Score(Engine, "sent.eval", text, Generated(*Dir, "noise", 3));

  const QJsonObject r = Result(correct);
  EXPECT_GE(r.value("overall").toInt(), 60) << QJsonDocument(correct).toJson().constData();
  EXPECT_EQ(r.value("integrity").toInt(), 100);
  // Every reference word is present, with its own score.
  const QJsonArray words = r.value("words").toArray();
  // The later checks index into this array, so its size is asserted first. The text has nine
  // words, and index 4 is the fifth, APPLES.
  ASSERT_EQ(words.size(), 9);
  EXPECT_EQ(words[4].toObject().value("word").toString(), "APPLES");
  EXPECT_TRUE(words[4].toObject().value("scores").toObject().contains("overall"));
  // Qt's isDouble is true for any JSON number, so this tells a real value from a missing field or
  // a string.
  EXPECT_TRUE(r.value("fluency").isDouble());

  const QJsonObject h = Result(halfRead);
  // The half reading holds 5 of the 9 words, about 56 percent, and the band of 30 to 75 leaves
  // room on both sides.
  EXPECT_GE(h.value("integrity").toInt(), 30) << QJsonDocument(halfRead).toJson().constData();
  EXPECT_LE(h.value("integrity").toInt(), 75);
  // Index 8 is MORNING, which the half reading never reaches, so its score has to be exactly 0.
  EXPECT_EQ(h.value("words").toArray()[8].toObject().value("scores").toObject().value("overall").toInt(), 0);
  EXPECT_LT(Overall(halfRead), Overall(correct));
  // The margin moves with the correct reading: if that scores 85, the wrong text must stay below
  // 55.
  EXPECT_LT(Overall(wrong), Overall(correct) - 30) << QJsonDocument(wrong).toJson().constData();
  EXPECT_LT(Overall(silence), 20) << QJsonDocument(silence).toJson().constData();
  EXPECT_LT(Overall(noise), 20) << QJsonDocument(noise).toJson().constData();
  // An error message would give -1 and pass the upper bound above; the words array shows that the
  // silence was really scored.
  EXPECT_TRUE(Result(silence).contains("words"));
}

TEST_F(SkegnTest, LearnersAndNativeSpeakersScoreHigherOnTheirOwnText) {
  // The learner reads with a strong accent (two of the five words score low), the
  // native speakers do not.
  struct TCase { QString file; QString own; QString other; int ownAtLeast; };
  const TCase cases[] = {
      {kLearnerDir + "/wav/000010149.wav", "BOB LIVES IN CAIRO NOW", "DOES LAYLA LIKE THE JAM", 45},
      {kSphinxDir + "/goforward.raw", "GO FORWARD TEN METERS", "PETER IS GOOD AT SKIN", 80},
      {kSphinxDir + "/librivox/sense_and_sensibility_01_austen_64kb-0880.wav", "HE WAS NOT AN ILL DISPOSED YOUNG MAN",
       "COME AND SEE MY DOWN", 80},
  };
  // Each recording is scored against its own text and a foreign one, so a recording that scores
  // high on everything fails the second comparison.
  for (const TCase& c : cases) {
    // The .raw file has no header; ReadWav adds one, so the three recordings reach the engine as
    // WAV.
    const QByteArray wav = ReadWav(c.file);
    ASSERT_FALSE(wav.isEmpty()) << c.file.toStdString();
    const QJsonObject own = Score(Engine, "sent.eval", c.own, wav);
    const QJsonObject other = Score(Engine, "sent.eval", c.other, wav);
    EXPECT_GE(Overall(own), c.ownAtLeast) << c.file.toStdString() << QJsonDocument(own).toJson().constData();
    EXPECT_GE(Result(own).value("integrity").toInt(), 80) << c.file.toStdString();
    // Relative to the recording's own score: with 45 for its own text, the foreign text must stay
    // below 20.
    EXPECT_LT(Overall(other), Overall(own) - 25) << c.file.toStdString() << QJsonDocument(other).toJson().constData();
  }
}

TEST_F(SkegnTest, SpeechTheTextDoesNotAccountForLowersTheOverall) {
  // The sentence read, then two other sentences: every word of the text is read, but
  // most of the speech is not the text.
  const QByteArray alone = ReadWav(kLearnerDir + "/wav/000010149.wav");
  const QByteArray more1 = ReadWav(kLearnerDir + "/wav/000050024.wav");
  const QByteArray more2 = ReadWav(kLearnerDir + "/wav/000060081.wav");
  ASSERT_FALSE(alone.isEmpty());
  // Pcm drops each header, so the joined samples get a single new one. The zero bytes are 16000
  // samples of two bytes, one second of silence.
  const QByteArray extra = WavFromRaw(Pcm(alone) + QByteArray(16000 * 2, '\0') + Pcm(more1) + Pcm(more2));
  const QString text = "BOB LIVES IN CAIRO NOW";
  const QJsonObject read = Score(Engine, "sent.eval", text, alone);
  const QJsonObject longer = Score(Engine, "sent.eval", text, extra);
  // Integrity stays high because the text was read in full, while the overall must fall. Checking
  // both separates extra speech from missing words.
  EXPECT_GE(Result(longer).value("integrity").toInt(), 80) << QJsonDocument(longer).toJson().constData();
  EXPECT_LT(Overall(longer), Overall(read) - 20) << QJsonDocument(longer).toJson().constData();
}

TEST_F(SkegnTest, WordAndPassageShapes) {
  const QJsonObject word = Score(Engine, "word.eval", "apples", Speech("apples"));
  const QJsonObject w = Result(word);
  EXPECT_GE(w.value("overall").toInt(), 50) << QJsonDocument(word).toJson().constData();
  const QJsonArray phonemes = w.value("words").toArray()[0].toObject().value("phonemes").toArray();
  QStringList codes;
  for (const auto& p : phonemes) {
    codes << p.toObject().value("phoneme").toString();
    // Asks for a number of any size; how well each sound was spoken is not judged here.
    EXPECT_TRUE(p.toObject().value("pronunciation").isDouble());
  }
  // The list comparison fixes the codes as well as their order and count, so a different
  // pronunciation entry for the word would fail it.
  EXPECT_EQ(codes, (QStringList{"ae", "p", "ah", "l", "z"}));
  EXPECT_EQ(w.value("words").toArray()[0].toObject().value("word").toString(), "apples");

  const QJsonObject para = Score(Engine, "para.eval", "I like apples. They are sweet!",
                                 Speech("I like apples. They are sweet!"));
  const QJsonArray sentences = Result(para).value("sentences").toArray();
  ASSERT_EQ(sentences.size(), 2) << QJsonDocument(para).toJson().constData();
  // The sentence comes back without its closing full stop, but with its case kept.
  EXPECT_EQ(sentences[0].toObject().value("sentence").toString(), "I like apples");
  // One entry for each word of "They are sweet".
  EXPECT_EQ(sentences[1].toObject().value("details").toArray().size(), 3);
  EXPECT_GE(Result(para).value("integrity").toInt(), 80);
}

TEST_F(SkegnTest, ChoiceRecognisesTheSpokenOption) {
  // The bar separates the options. The blanks around the middle one are deliberate, since the
  // result is compared with them included.
  const QString options = "I want a cup of tea| She is playing football |We go to school by bus";
  const QJsonObject right = Score(Engine, "choice.rec", options, Speech("She is playing football."));
  // The option exactly as given, blanks and all.
  EXPECT_EQ(Result(right).value("recognition").toString(), " She is playing football ") << QJsonDocument(right).toJson().constData();
  // The value 30 is the dividing line in this test: the spoken option must reach it, and unrelated
  // speech or silence must stay below.
  EXPECT_GE(Result(right).value("confidence").toInt(), 30);
  EXPECT_TRUE(Result(right).value("confidence").isDouble());

  // Only the confidence is checked here, so the engine may still name its nearest option.
  const QJsonObject none = Score(Engine, "choice.rec", options, Speech("The elephant has a long trunk."));
  EXPECT_LT(Result(none).value("confidence").toInt(), 30) << QJsonDocument(none).toJson().constData();
  const QJsonObject silent = Score(Engine, "choice.rec", options, Generated(*Dir, "silence", 2));
  EXPECT_LT(Result(silent).value("confidence").toInt(), 30);
}

TEST_F(SkegnTest, OpenAnswersScoreAgainstAnswersAndKeywords) {
  const QByteArray answer = Speech("I like to play football with my friends after school.");
  const QByteArray offTopic = Speech("The elephant has a long trunk and big ears.");
  // Part 3: accepted answers and keywords (question type 6).
  const QString answers = "I like playing football|I like to play football with my friends";
  // The chunk size is written out because the keywords and question type follow it in the
  // parameter list.
  const QJsonObject withKeywords = Score(Engine, "open.eval", answers, answer, 1024, "football|soccer|friends", 6);
  // Part 4: combined answer lines, no keywords ("6" alone means none).
  const QJsonObject withoutKeywords = Score(Engine, "open.eval", answers, answer, 1024, "6", 6);
  const QJsonObject part4 = Score(Engine, "open.eval", "I like football |We love friends ", answer, 1024, "", 7);
  // Same answers and keywords as the first call, so only the speech differs.
  const QJsonObject off = Score(Engine, "open.eval", answers, offTopic, 1024, "football|soccer|friends", 6);

  EXPECT_GE(Overall(withKeywords), 60) << QJsonDocument(withKeywords).toJson().constData();
  EXPECT_GE(Overall(withoutKeywords), 50) << QJsonDocument(withoutKeywords).toJson().constData();
  EXPECT_GE(Overall(part4), 30) << QJsonDocument(part4).toJson().constData();
  EXPECT_LT(Overall(off), 30) << QJsonDocument(off).toJson().constData();
  // Compares the complete key list, so any additional field in an open.eval result fails here.
  EXPECT_EQ(Result(withKeywords).keys(), QStringList{"overall"});

  // A line of common words only is worth its words as any line is.
  const QByteArray common = Speech("What is this? It is here.");
  // Both lists begin with the same unspoken line, so the gap between the two scores comes from the
  // second line.
  const QJsonObject said = Score(Engine, "open.eval", "WHO ARE YOU|WHAT IS THIS IT IS HERE", common);
  const QJsonObject notSaid = Score(Engine, "open.eval", "WHO ARE YOU|THEY WERE THERE", common);
  EXPECT_GE(Overall(said), 60) << QJsonDocument(said).toJson().constData();
  EXPECT_LT(Overall(notSaid), 30) << QJsonDocument(notSaid).toJson().constData();

  // A learner's one-word answer, said briefly: the line is found (it scored 0 when
  // reading nothing at all cost as little as the word).
  const QByteArray car = ReadWav(kLearnerDir + "/wav/001310148.wav");
  const QJsonObject carSaid = Score(Engine, "open.eval", "CAR|JAYME LOVES POTATO|LUCY LIKES RUNNING", car);
  // The same recording without CAR among the lines, which shows that the high score above came
  // from that word and not from the short audio.
  const QJsonObject carNotSaid = Score(Engine, "open.eval", "JAYME LOVES POTATO|LUCY LIKES RUNNING|BILLY LOVES AMERICA", car);
  EXPECT_GE(Overall(carSaid), 60) << QJsonDocument(carSaid).toJson().constData();
  EXPECT_LT(Overall(carNotSaid), 30) << QJsonDocument(carNotSaid).toJson().constData();
}

TEST_F(SkegnTest, ResultDoesNotDependOnChunkSizes) {
  // Two learner recordings joined with a pause: long enough to be cut into segments
  // while it is fed.
  const QByteArray a = ReadWav(kLearnerDir + "/wav/000010149.wav");
  const QByteArray b = ReadWav(kLearnerDir + "/wav/000060081.wav");
  ASSERT_FALSE(a.isEmpty());
  const QByteArray pause(16000 * 2, '\0');
  // Each pause is one second of zero samples, and the first recording returns at the end to match
  // the third sentence of the text.
  QByteArray pcm = Pcm(a) + pause + Pcm(b) + pause + Pcm(a);
  QByteArray wav = WavFromRaw(pcm);
  // Offsets 4 and 40 hold the RIFF and data sizes that WavFromRaw filled in. With both at zero,
  // the engine cannot learn the length from the header.
  wav.replace(4, 4, QByteArray(4, '\0'));  // sizes unpatched, as while recording
  wav.replace(40, 4, QByteArray(4, '\0'));
  const QString text = "BOB LIVES IN CAIRO NOW. DOES LAYLA LIKE THE JAM? BOB LIVES IN CAIRO NOW.";
  // The recordId belongs to the session and differs between runs, so it is removed before messages
  // are compared byte for byte.
  auto strip = [](QJsonObject m) { m.remove("recordId"); return QJsonDocument(m).toJson(QJsonDocument::Compact); };
  const QByteArray reference = strip(Score(Engine, "para.eval", text, wav, 1024));
  // Without this check, identical error messages from all the runs would pass as equal results.
  ASSERT_TRUE(reference.contains("\"result\"")) << reference.constData();
  // One byte at a time splits the header fields and each 16-bit sample across calls, two bytes
  // keep samples whole, and the last size sends everything in one call.
  for (size_t chunk : {size_t(1), size_t(2), size_t(wav.size())})
    EXPECT_EQ(strip(Score(Engine, "para.eval", text, wav, chunk)), reference) << "chunk " << chunk;
}

TEST_F(SkegnTest, SameResultInAnotherProcess) {
  const QString tool = SKEGN_SCORE_TOOL;
  const QString file = kLearnerDir + "/wav/000050047.wav";
  QStringList outputs;
  // Two separate processes share no memory, so a result that depends on leftover state or on
  // addresses would show up as a difference.
  for (int i = 0; i < 2; ++i) {
    QProcess p;
    p.start(tool, {"--core", "sent.eval", "--text", "SIX FIVE THREE", file});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    QJsonObject m = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    m.remove("recordId");
    outputs << QJsonDocument(m).toJson(QJsonDocument::Compact);
  }
  // Two equal error messages would satisfy the comparison below, so a real result is required
  // first.
  EXPECT_TRUE(outputs[0].contains("\"result\"")) << outputs[0].toStdString();
  EXPECT_EQ(outputs[0], outputs[1]);
  // In this process too.
  QJsonObject here = Score(Engine, "sent.eval", "SIX FIVE THREE", ReadWav(file));
  here.remove("recordId");
  EXPECT_EQ(QString(QJsonDocument(here).toJson(QJsonDocument::Compact)), outputs[0]);
}

TEST_F(SkegnTest, EnginesOnSeveralThreadsAtOnce) {
  // Engines made and used at the same time on several threads (the recogniser keeps
  // some process-wide state) judge a recording as one engine alone does.
  const QByteArray wav = ReadWav(kLearnerDir + "/wav/000010149.wav");
  const QString text = "BOB LIVES IN CAIRO NOW";
  auto strip = [](QJsonObject m) { m.remove("recordId"); return QJsonDocument(m).toJson(QJsonDocument::Compact); };
  // Scored before any thread starts, so the reference comes from an engine working alone.
  const QByteArray alone = strip(Score(Engine, "sent.eval", text, wav));
  ASSERT_TRUE(alone.contains("\"result\"")) << alone.constData();
  // The second round creates engines after those of the first were deleted, so state left behind
  // by deletion is exercised too.
  for (int round = 0; round < 2; ++round) {
    // Sized before the threads start: each one writes its own element, so no lock is needed and
    // the vector never reallocates under them.
    std::vector<QByteArray> results(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (size_t i = 0; i < results.size(); ++i)
      threads.emplace_back([&, i] {
        skegn* engine = skegn_new("{}");
        // Leaves the slot empty, which then fails the comparison with the reference after the
        // join.
        if (!engine) return;
        results[i] = strip(Score(engine, "sent.eval", text, wav));
        skegn_delete(engine);
      });
    // All threads must finish before the results are read and before the captured locals go out of
    // scope.
    for (std::thread& t : threads) t.join();
    for (const QByteArray& r : results) EXPECT_EQ(r, alone);
  }
}

TEST_F(SkegnTest, CallbackContract) {
  const QByteArray wav = ReadWav(kLearnerDir + "/wav/000010149.wav");
  TCallbacks cb;
  char id[SKEGN_ID_SIZE];
  // A session: final marker, request id, JSON type.
  ASSERT_EQ(skegn_start(Engine, Request("sent.eval", "BOB LIVES IN CAIRO NOW").constData(), id, &TCallbacks::Receive, &cb), 0);
  // Copied because the same buffer receives the id of each later session.
  const std::string first = id;
  EXPECT_FALSE(first.empty());
  EXPECT_LT(first.size(), size_t(SKEGN_ID_SIZE));
  EXPECT_EQ(skegn_feed(Engine, wav.constData(), int(wav.size())), 0);
  EXPECT_EQ(skegn_stop(Engine), 0);
  ASSERT_TRUE(cb.WaitFor(1));
  {
    // Held only in this block: Receive takes the same mutex, so keeping it longer would block the
    // later callbacks.
    std::lock_guard<std::mutex> g(cb.M);
    EXPECT_EQ(cb.Messages[0].Id, first);
    EXPECT_EQ(cb.Messages[0].Type, SKEGN_MESSAGE_TYPE_JSON);
    const QJsonObject m = QJsonDocument::fromJson(QByteArray::fromStdString(cb.Messages[0].Text)).object();
    EXPECT_EQ(m.value("eof").toInt(), 1);
    EXPECT_EQ(m.value("recordId").toString().toStdString(), first);
  }
  // Cancelled after stop, while it scores: no callback for it, ever.
  ASSERT_EQ(skegn_start(Engine, Request("sent.eval", "BOB LIVES IN CAIRO NOW").constData(), id, &TCallbacks::Receive, &cb), 0);
  const std::string cancelled = id;
  skegn_feed(Engine, wav.constData(), int(wav.size()));
  skegn_stop(Engine);
  skegn_cancel(Engine);
  // Started while the previous session still scores: that one is dropped, this one answers.
  ASSERT_EQ(skegn_start(Engine, Request("sent.eval", "BOB LIVES IN CAIRO NOW").constData(), id, &TCallbacks::Receive, &cb), 0);
  const std::string overtaken = id;
  skegn_feed(Engine, wav.constData(), int(wav.size()));
  skegn_stop(Engine);
  ASSERT_EQ(skegn_start(Engine, Request("sent.eval", "BOB LIVES IN CAIRO NOW").constData(), id, &TCallbacks::Receive, &cb), 0);
  const std::string last = id;
  skegn_feed(Engine, wav.constData(), int(wav.size()));
  skegn_stop(Engine);
  // The second message has to be the last session's, since the first session has already answered
  // and the two between must stay silent.
  ASSERT_TRUE(cb.WaitFor(2));
  // The worker handles sessions in order, so once the last one answered, nothing
  // of the earlier ones is pending any more.
  std::lock_guard<std::mutex> g(cb.M);
  // The exact count catches a message from the cancelled or the overtaken session, and the id
  // below shows which session answered.
  ASSERT_EQ(cb.Messages.size(), 2u);
  EXPECT_EQ(cb.Messages[1].Id, last);
  EXPECT_NE(cb.Messages[1].Id, cancelled);
  EXPECT_NE(cb.Messages[1].Id, overtaken);
}

TEST_F(SkegnTest, StopWithoutAudioAnswersAtOnceWithAnError) {
  TCallbacks cb;
  char id[SKEGN_ID_SIZE];
  // The request itself is valid, so the missing audio is the only reason for an error.
  ASSERT_EQ(skegn_start(Engine, Request("para.eval", "hello world!").constData(), id, &TCallbacks::Receive, &cb), 0);
  EXPECT_EQ(skegn_stop(Engine), 0);
  // Delivered during stop: no wait needed.
  std::lock_guard<std::mutex> g(cb.M);
  // Checked without WaitFor, so a message that arrived only after skegn_stop returned would fail
  // here.
  ASSERT_EQ(cb.Messages.size(), 1u);
  const QJsonObject m = QJsonDocument::fromJson(QByteArray::fromStdString(cb.Messages[0].Text)).object();
  EXPECT_EQ(m.value("errId").toInt(), SKEGN_ERR_NO_AUDIO);
  EXPECT_FALSE(m.contains("result"));
  EXPECT_EQ(m.value("eof").toInt(), 1);
}

TEST_F(SkegnTest, BadInputsGiveErrorsNotScores) {
  const QByteArray good = ReadWav(kLearnerDir + "/wav/000010149.wav");
  QTemporaryDir dir;
  const QString eightK = dir.filePath("8k.wav");
  QProcess sox;
  // The resampled file keeps a valid WAV header that says 8000 Hz while the request announces
  // 16000, so the mismatch has to be found in the audio.
  sox.start("/usr/bin/sox", {kLearnerDir + "/wav/000010149.wav", "-r", "8000", eightK});
  ASSERT_TRUE(sox.waitForFinished(30000));
  struct TCase { const char* name; QByteArray request; QByteArray audio; int errId; };
  // The oversized inputs sit just past a limit or far beyond it. The sentence with its blank has
  // 24 characters, so 834 copies give 20016, cut to 20001; "CAIRO|" has 6, so 3334 copies give
  // 20004, cut the same way.
  const TCase cases[] = {
      {"8 kHz audio", Request("sent.eval", "BOB LIVES IN CAIRO NOW"), ReadWav(eightK), SKEGN_ERR_AUDIO},
      {"not a WAV stream", Request("sent.eval", "BOB LIVES IN CAIRO NOW"), Pcm(good), SKEGN_ERR_AUDIO},
      {"header only", Request("sent.eval", "BOB LIVES IN CAIRO NOW"), good.left(44), SKEGN_ERR_NO_AUDIO},
      {"text with no words", Request("sent.eval", "... ?!"), good, SKEGN_ERR_TEXT},
      {"Chinese text only", Request("sent.eval", "你好，世界"), good, SKEGN_ERR_TEXT},
      {"choice without options", Request("choice.rec", "|  |"), good, SKEGN_ERR_TEXT},
      // Beyond what a request may hold (what the evaluator server lets through).
      {"a word of 65 letters", Request("sent.eval", "BOB " + QString(65, 'a')), good, SKEGN_ERR_TEXT},
      {"a word of 750,000 letters", Request("sent.eval", QString(750000, 'b')), good, SKEGN_ERR_TEXT},
      {"a text of 20,001 characters", Request("para.eval", QString("BOB LIVES IN CAIRO NOW. ").repeated(834).left(20001)),
       good, SKEGN_ERR_TEXT},
      {"27 options", Request("choice.rec", QStringList(27, "BOB LIVES IN CAIRO NOW").join('|')), good, SKEGN_ERR_TEXT},
      {"150,000 options", Request("choice.rec", QStringList(150000, "A").join('|')), good, SKEGN_ERR_TEXT},
      {"keywords of 20,001 characters", Request("open.eval", "BOB LIVES IN CAIRO", QString("CAIRO|").repeated(3334).left(20001), 6),
       good, SKEGN_ERR_TEXT},
      {"unknown core type", Request("sing.eval", "la la"), good, SKEGN_ERR_REQUEST},
      {"not JSON", QByteArray("{oops"), good, SKEGN_ERR_REQUEST},
      {"8 kHz announced", QByteArray(R"({"audio":{"audioType":"wav","sampleRate":8000,"channel":1,"sampleBytes":2},)"
                                     R"("request":{"coreType":"sent.eval","refText":"hello"}})"), good, SKEGN_ERR_AUDIO},
  };
  for (const TCase& c : cases) {
    // A new collector for each case, so its first message cannot stem from an earlier one.
    TCallbacks cb;
    char id[SKEGN_ID_SIZE];
    const int rc = skegn_start(Engine, c.request.constData(), id, &TCallbacks::Receive, &cb);
    // An error may come from the start itself or later from the audio. Both ways lead to the wait
    // below, because a refused start must send a message as well.
    if (rc == 0) {
      skegn_feed(Engine, c.audio.constData(), int(c.audio.size()));
      skegn_stop(Engine);
    }
    ASSERT_TRUE(cb.WaitFor(1)) << c.name;
    std::lock_guard<std::mutex> g(cb.M);
    const QJsonObject m = QJsonDocument::fromJson(QByteArray::fromStdString(cb.Messages[0].Text)).object();
    EXPECT_EQ(m.value("errId").toInt(), c.errId) << c.name << ": " << cb.Messages[0].Text;
    // An error message must not carry a score beside its code, and it needs a readable text as
    // well.
    EXPECT_FALSE(m.contains("result")) << c.name;
    EXPECT_FALSE(m.value("error").toString().isEmpty()) << c.name;
  }
  // The engine still scores after all of that, and input at the limits is scored.
  EXPECT_GE(Overall(Score(Engine, "sent.eval", "BOB LIVES IN CAIRO NOW", good)), 50);
  // One letter below the rejected 65. The spoken sentence stands in front, so the recording still
  // matches most of the text.
  const QJsonObject word64 = Score(Engine, "sent.eval", "BOB LIVES IN CAIRO NOW " + QString(64, 'a'), good);
  EXPECT_TRUE(word64.contains("result")) << QJsonDocument(word64).toJson().constData();
  TCallbacks cb;
  char id[SKEGN_ID_SIZE];
  // One option fewer than the rejected 27. Acceptance shows in the return code, so no audio is
  // fed.
  EXPECT_EQ(skegn_start(Engine, Request("choice.rec", QStringList(26, "BOB LIVES IN CAIRO NOW").join('|')).constData(), id,
                        &TCallbacks::Receive, &cb), 0) << "26 options";
  // Ends the session before its collector goes out of scope, since the engine holds a pointer to
  // it.
  skegn_cancel(Engine);
}

// A plain TEST without the fixture, since it needs no loaded model.
TEST(SkegnCreate, MissingModelIsRefusedAtCreate) {
  QTemporaryDir dir;
  // The temporary folder exists but has no "none" inside, so the path is sure to be missing.
  const QByteArray config = "{\"modelDir\":\"" + dir.path().toUtf8() + "/none\"}";
  EXPECT_EQ(skegn_new(config.constData()), nullptr);
}

TEST(SkegnScoreTool, ExitCodes) {
  const QString tool = SKEGN_SCORE_TOOL;
  const QString file = kLearnerDir + "/wav/000050047.wav";
  QProcess ok;
  ok.start(tool, {"--core", "choice.rec", "--text", "SIX FIVE THREE|ONE TWO", file});
  ASSERT_TRUE(ok.waitForFinished(60000));
  EXPECT_EQ(ok.exitCode(), 0);
  const QJsonObject m = QJsonDocument::fromJson(ok.readAllStandardOutput()).object();
  // The tool prints the engine's message as JSON on standard output, so the test parses it as it
  // would a callback's text.
  EXPECT_EQ(m.value("result").toObject().value("recognition").toString(), "SIX FIVE THREE");
  QProcess bad;
  bad.start(tool, {"--core", "sent.eval", "--text", "?!", file});
  ASSERT_TRUE(bad.waitForFinished(60000));
  // The text has no words, so the run must fail by its exit code and still print the error message
  // for the caller to read.
  EXPECT_NE(bad.exitCode(), 0);
  EXPECT_TRUE(QJsonDocument::fromJson(bad.readAllStandardOutput()).object().contains("errId"));
}

}  // namespace
