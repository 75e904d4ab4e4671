// The scorer's other faces: libaiengine (results in the common shapes) and the cloud
// evaluation function (the "lines" reply per mode), and how closely the three paths
// judge one recording.

#include "CloudEvaluator.h"
#include "SkegnTestSpeech.h"
#include "aiengine.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <map>

using scoring::TCloudEvaluator;

namespace {

// The bytes go through memcpy because a QByteArray gives no promise of int16_t alignment. The
// halved size rounds down, so an odd last byte is dropped: 5 bytes give 2 samples and 4 bytes
// copied.
std::vector<int16_t> Samples(const QByteArray& wav) {
  const QByteArray pcm = Pcm(wav);
  std::vector<int16_t> out(size_t(pcm.size() / 2));
  std::memcpy(out.data(), pcm.constData(), out.size() * 2);
  return out;
}

// Text that is not a JSON object comes back as an empty object, so later lookups yield their
// defaults and the expectations on them report the failure.
QJsonObject Parse(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(); }

// The two engines and the temporary directory are built once and shared by the tests of the suite,
// so a test must leave them usable for the next one. Requests go through AiScore or
// Cloud->Evaluate, and synthesized audio comes from Speech.
class SkegnFaces : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new QTemporaryDir;
    std::string error;
    // release() hands the evaluator over to the raw static pointer, so TearDownTestSuite has to
    // delete it.
    Cloud = TCloudEvaluator::Create("/usr/share/pocketsphinx/model/en-us", &error).release();
    Ai = aiengine_new(R"({"prof":{"enable":0},"vad":{"enable":1,"res":"vad.0.10.bin"},"appKey":"k","native":{}})");
  }
  static void TearDownTestSuite() {
    delete Cloud;
    aiengine_delete(Ai);
    delete Dir;
  }
  // A fatal failure here makes gtest skip the test body, so the tests can use both pointers
  // without checking them again.
  void SetUp() override {
    ASSERT_NE(Cloud, nullptr);
    ASSERT_NE(Ai, nullptr);
  }
  static QByteArray Speech(const QString& text) {
    static std::map<QString, QByteArray> cache;
    auto it = cache.find(text);
    if (it == cache.end()) it = cache.emplace(text, Synthesize(*Dir, text)).first;
    return it->second;
  }
  // One aiengine session; the final message.
  static QJsonObject AiScore(const QByteArray& request, const QByteArray& wav, int* rc = nullptr) {
    // The address of cb is handed to the engine as the callback's user data, so cb has to outlive
    // the session. Keeping start, feed, stop and the wait in this one function ensures that when a
    // message arrives.
    TCallbacks cb;
    char id[AIENGINE_ID_SIZE];
    const int started = aiengine_start(Ai, request.constData(), id, &TCallbacks::Receive, &cb);
    if (rc) *rc = started;
    // A refused start has no session to feed or stop. Control still goes on to the wait, because a
    // refusal is also reported as a message, which is what the empty core type test reads.
    if (started == 0) {
      // The whole WAV, header included, goes in pieces of at most 131072 bytes. For example,
      // 300000 bytes are fed as 131072, 131072 and 37856; an empty array is not fed at all.
      for (qsizetype pos = 0; pos < wav.size(); pos += 131072)
        aiengine_feed(Ai, wav.constData() + pos, int(std::min<qsizetype>(131072, wav.size() - pos)));
      aiengine_stop(Ai);
    }
    // Without a message the caller gets an empty object, and its own expectations then fail on the
    // defaults.
    if (!cb.WaitFor(1)) return {};
    std::lock_guard<std::mutex> g(cb.M);
    // EXPECT is used since gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns an object. Exactly one message is wanted: interim messages would raise
    // the count.
    EXPECT_EQ(cb.Messages.size(), 1u);
    EXPECT_EQ(cb.Messages[0].Type, AIENGINE_MESSAGE_TYPE_JSON);
    return Parse(cb.Messages[0].Text);
  }
  // refText is a QJsonValue so that a caller can pass either a plain string or an object. The
  // audio block has to agree with what AiScore feeds, which is a WAV file and not bare samples.
  static QByteArray AiRequest(const QString& core, const QJsonValue& refText) {
    return QJsonDocument(QJsonObject{{"coreProvideType", "native"},
                                     {"vad", QJsonObject{{"vadEnable", 1}, {"refDuration", 5}}},
                                     {"audio", QJsonObject{{"audioType", "wav"}, {"sampleRate", 16000}, {"channel", 1}, {"sampleBytes", 2}}},
                                     {"request", QJsonObject{{"coreType", core}, {"refText", refText}, {"rank", 100}}}})
        .toJson(QJsonDocument::Compact);
  }

  static QTemporaryDir* Dir;
  static TCloudEvaluator* Cloud;
  static aiengine* Ai;
};
QTemporaryDir* SkegnFaces::Dir = nullptr;
TCloudEvaluator* SkegnFaces::Cloud = nullptr;
aiengine* SkegnFaces::Ai = nullptr;

TEST_F(SkegnFaces, AiengineAnswersInTheCommonShapes) {
  const QByteArray passage = Speech("I like apples. They are sweet.");
  // refText as an object: its "lm" is the text.
  const QJsonObject pred = AiScore(AiRequest("en.pred.exam", QJsonObject{{"qid", "PAPER-000005-QT-000001"},
                                                                         {"lm", "I like apples. They are sweet."}}), passage);
  const QJsonObject r = pred.value("result").toObject();
  // The request turns vadEnable on, yet the final message must hold the result without the voice
  // detection fields.
  EXPECT_FALSE(pred.contains("vad_status"));
  EXPECT_FALSE(pred.contains("sound_intensity"));
  EXPECT_GE(r.value("overall").toInt(), 50) << QJsonDocument(pred).toJson().constData();
  // In this shape fluency is a plain number, whereas en.sent.score below returns it as an object
  // with its own "overall".
  for (const char* key : {"pron", "integrity", "fluency"}) EXPECT_TRUE(r.value(key).isDouble()) << key;
  const QJsonArray details = r.value("details").toArray();
  // One entry per sentence of the passage. The text checked next has lost its closing full stop.
  ASSERT_EQ(details.size(), 2);
  EXPECT_EQ(details[1].toObject().value("text").toString(), "They are sweet");
  EXPECT_EQ(details[0].toObject().value("words").toArray()[2].toObject().value("char").toString(), "apples");

  const QJsonObject sent = AiScore(AiRequest("en.sent.score", "I like apples"), Speech("I like apples."));
  EXPECT_TRUE(sent.value("result").toObject().value("fluency").toObject().contains("overall"));
  // Here the details are one per word: I, like, apples.
  EXPECT_EQ(sent.value("result").toObject().value("details").toArray().size(), 3);

  const QJsonObject word = AiScore(AiRequest("en.word.score", "apples"), Speech("apples"));
  const QJsonObject detail = word.value("result").toObject().value("details").toArray()[0].toObject();
  EXPECT_EQ(detail.value("char").toString(), "apples");
  EXPECT_EQ(detail.value("phone").toArray()[0].toObject().value("char").toString(), "ae");

  const QJsonObject choice = AiScore(AiRequest("en.sent.rec", "I want a cup of tea|She is playing football"),
                                     Speech("She is playing football."));
  EXPECT_EQ(choice.value("result").toObject().value("rec").toString(), "She is playing football");
  EXPECT_GE(choice.value("result").toObject().value("conf").toInt(), 30);
}

// The refusal shows up twice: as a nonzero return from aiengine_start and as a message carrying
// errId but no result.
TEST_F(SkegnFaces, AiengineRefusesAnEmptyCoreTypeAtStart) {
  int rc = 0;
  const QJsonObject m = AiScore(AiRequest("", "hello"), Speech("hello"), &rc);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(m.value("errId").toInt(), AIENGINE_ERR_REQUEST);
  EXPECT_FALSE(m.contains("result"));
}

TEST_F(SkegnFaces, CloudRepliesPerMode) {
  // In the raw strings \n stays as a backslash and an n, which the JSON parser later turns into a
  // line break inside the grammar. The speech matches neither alternative word for word, but it
  // does contain "football" and "friends" from the two keypoints.
  const std::string jsgf =
      R"({"Version":"1","DisplayText":"Jsgf Grammar Tool Generated","GrammarWeight":"{}",)"
      R"("Grammar":"#JSGF V1.0 utf-8 cn;\ngrammar main;\npublic <main> = \"<s>\"(I like football|I like playing football)\"</s>\";\n<keypoint0> = (football|soccer);\n<keypoint1> = (friends);\n"})";
  const std::string retell =
      R"({"Version":1,"EvalType":"en.exam.retell","DisplayText":"OralComposition Grammar Tool Generated","Language":"en",)"
      R"("GrammarWeight":"","Grammar":"","Reference":{"ID":"","answers":[{"type":1,"text":"I like football "},{"type":1,"text":"We love friends "}]}})";
  const QByteArray football = Speech("I like to play football with my friends.");
  // lines is the exact number of reply lines and minScore the least score of the first one. A null
  // sample means the reply's choice of sample text is not checked.
  struct TCase { const char* mode; std::string text; QByteArray audio; int lines; int minScore; const char* sample; };
  // "\\n" in these ordinary literals is the two characters backslash and n, which separate the
  // pieces in E and the options in H. Two pieces therefore give two lines in E, while three
  // options give a single line in H, whose sample is the option read, comma included.
  const TCase cases[] = {
      {"G", "apples", Speech("apples"), 1, 50, "apples"},
      {"A", "I like apples.", Speech("I like apples."), 1, 60, "I like apples."},
      {"A", jsgf, football, 1, 50, nullptr},
      {"A", retell, football, 1, 30, nullptr},
      {"E", "I like apples.\\nThey are sweet.", Speech("I like apples. They are sweet."), 2, 50, "I like apples."},
      {"H", "I want a cup of tea\\nShe is playing football, yes\\nWe go by bus", Speech("She is playing football, yes."), 1, 30,
       "She is playing football, yes"},
  };
  for (const TCase& c : cases) {
    const QJsonObject reply = Parse(Cloud->Evaluate(c.mode, c.text, Samples(c.audio)));
    const QJsonArray lines = reply.value("lines").toArray();
    // This has to be fatal, as the first line is read right after it.
    ASSERT_EQ(lines.size(), c.lines) << c.mode << " " << c.text << QJsonDocument(reply).toJson().constData();
    const QJsonObject line = lines[0].toObject();
    EXPECT_GE(line.value("score").toDouble(), c.minScore) << c.mode << " " << c.text;
    if (c.sample) {
      EXPECT_EQ(line.value("sample").toString(), QString::fromUtf8(c.sample)) << c.mode;
    }
    for (const auto& w : line.value("words").toArray()) {
      // Words are scored up to 10, while the line scores above are compared with limits as high as
      // 60. Pocketsphinx's silence entry "sil" must not appear among the words.
      EXPECT_LE(w.toObject().value("score").toDouble(), 10.0);
      EXPECT_NE(w.toObject().value("text").toString(), "sil");
    }
  }
  // G: the word entry that matches the sample carries the phoneme codes.
  const QJsonObject g = Parse(Cloud->Evaluate("G", "apples", Samples(Speech("apples")))).value("lines").toArray()[0].toObject();
  const QJsonObject entry = g.value("words").toArray()[0].toObject();
  EXPECT_EQ(entry.value("text").toString(), g.value("sample").toString());
  QStringList codes;
  for (const auto& s : entry.value("subwords").toArray()) codes << s.toObject().value("subtext").toString();
  // The list comparison checks order as well as content, so a missing, extra or swapped phoneme
  // fails.
  EXPECT_EQ(codes, (QStringList{"ae", "p", "ah", "l", "z"}));
  // E: the second line holds the second piece's words.
  const QJsonArray e = Parse(Cloud->Evaluate("E", "I like apples.\\nThey are sweet.", Samples(Speech("I like apples. They are sweet."))))
                           .value("lines").toArray();
  // The sample keeps the punctuation of the posted piece, unlike the sentence text in the aiengine
  // details.
  EXPECT_EQ(e[1].toObject().value("sample").toString(), "They are sweet.");
  EXPECT_EQ(e[1].toObject().value("words").toArray().size(), 3);
  // E with words that cannot be said (the letter-to-sound rules make nothing of "gg"):
  // each line still holds its own piece's words, and a piece of only such words is
  // left out as one without words is.
  struct TUnsaid { std::string text; std::vector<std::pair<QString, int>> lines; };  // sample, words
  // The first text posts four words in its first piece but expects three, since "gg" drops out.
  // The second posts three pieces but expects two lines.
  const TUnsaid unsaid[] = {{"I like gg apples.\\nThey are sweet.", {{"I like gg apples.", 3}, {"They are sweet.", 3}}},
                            {"I like apples.\\nGG.\\nThey are sweet.", {{"I like apples.", 3}, {"They are sweet.", 3}}}};
  for (const TUnsaid& c : unsaid) {
    const QJsonArray got = Parse(Cloud->Evaluate("E", c.text, Samples(Speech("I like apples. They are sweet."))))
                               .value("lines").toArray();
    ASSERT_EQ(got.size(), int(c.lines.size())) << c.text;
    for (int i = 0; i < got.size(); ++i) {
      const QJsonObject line = got[i].toObject();
      EXPECT_EQ(line.value("sample").toString(), c.lines[size_t(i)].first) << c.text;
      EXPECT_EQ(line.value("words").toArray().size(), c.lines[size_t(i)].second) << c.text << " line " << i;
      EXPECT_GE(line.value("integrity").toDouble(), 60) << c.text << " line " << i;
    }
    // This catches a split that still counts the unsaid word. Cutting I, like, apples, They, are,
    // sweet after four words instead of three would start the second line at "are".
    EXPECT_EQ(got[1].toObject().value("words").toArray()[0].toObject().value("text").toString(), "They") << c.text;
  }
  // Off-topic choice: no option, score below the exam's 30.
  const QJsonObject none = Parse(Cloud->Evaluate("H", "I want a cup of tea\\nWe go by bus", Samples(Speech("The elephant has a long trunk."))))
                               .value("lines").toArray()[0].toObject();
  // The H case in the table needs at least 30 for an option that was read, so this bound keeps the
  // two outcomes apart.
  EXPECT_LT(none.value("score").toDouble(), 30);
  // Nothing to score, or more than a request may hold: an error, no lines.
  std::string longText;
  while (longText.size() <= 20000) longText += "I like apples. ";
  // One option plus the 26 added by the loop makes 27.
  std::string options27 = "We go by bus";
  for (int i = 1; i < 27; ++i) options27 += "\\nWe go by bus";
  // In turn: a text with no words, one word of 65 letters, a passage of 20010 characters (1334
  // copies of a 15-character sentence, the first total above 20000), and the 27 options.
  const std::pair<const char*, std::string> refused[] = {
      {"A", "?!"}, {"A", "I like " + std::string(65, 'a')}, {"E", longText}, {"H", options27}};
  for (const auto& [mode, text] : refused) {
    const QJsonObject bad = Parse(Cloud->Evaluate(mode, text, Samples(Speech("hello"))));
    EXPECT_FALSE(bad.contains("lines")) << mode << " " << text.substr(0, 40);
    EXPECT_TRUE(bad.contains("errId")) << mode << " " << text.substr(0, 40);
  }
}

// Passage mode on a learner's four recordings joined with pauses (about 20 s, several
// segments): one line per piece, each judged from the whole reading; pieces of the
// posted text the learner did not read score far below those read.
TEST_F(SkegnFaces, CloudPassageOfLearnerRecordings) {
  const char* const ids[] = {"012600219", "012600281", "012600345", "012600357"};
  const std::string own[] = {"Feeling a little too sad.", "Repeat could happen to any of us.",
                             "We profit from the work of the specialists.", "Among Russians there are many such."};
  QList<QByteArray> wavs;
  for (const char* id : ids) {
    wavs << ReadWav(QString(LEARNER_SPEECH_DIR) + "/wav/" + id + ".wav");
    ASSERT_FALSE(wavs.back().isEmpty()) << id;
  }
  const std::vector<int16_t> audio = Samples(Joined(wavs, 0.5));
  // Both texts are scored against the same samples, so differences between the two replies come
  // from the text alone.
  auto lines = [&](const std::string& text) { return Parse(Cloud->Evaluate("E", text, audio)).value("lines").toArray(); };
  const QJsonArray read = lines(own[0] + "\\n" + own[1] + "\\n" + own[2] + "\\n" + own[3]);
  // Pieces 1 and 3 are replaced by sentences not in the recordings, while 0 and 2 stay in place.
  // The loop below relies on this even and odd pattern.
  const QJsonArray half = lines(own[0] + "\\nIt is a long story.\\n" + own[2] + "\\nJohn likes your blue jacket.");
  ASSERT_EQ(read.size(), 4);
  ASSERT_EQ(half.size(), 4);
  for (int i = 0; i < 4; ++i) {
    const QJsonObject r = read[i].toObject(), h = half[i].toObject();
    EXPECT_EQ(r.value("sample").toString().toStdString(), own[i]);
    EXPECT_GE(r.value("integrity").toDouble(), 80) << i;
    EXPECT_GE(r.value("score").toDouble(), 40) << i;
    if (i % 2 == 0) {
      EXPECT_GE(h.value("integrity").toDouble(), 80) << i;
      // A piece that was read must keep its score even when its neighbours were not. With 70 in
      // the full reading, a kept piece may score 55 to 85 and a replaced one must stay below 40.
      EXPECT_NEAR(h.value("score").toDouble(), r.value("score").toDouble(), 15) << i;
    } else {
      EXPECT_LE(h.value("integrity").toDouble(), 40) << i;
      EXPECT_LT(h.value("score").toDouble(), r.value("score").toDouble() - 30) << i;
    }
  }
}

TEST_F(SkegnFaces, ThreePathsJudgeOneRecordingAlike) {
  const QByteArray wav = ReadWav(QString(LEARNER_SPEECH_DIR) + "/wav/000010149.wav");
  const QString text = "BOB LIVES IN CAIRO NOW";
  // The fixture holds only the other two engines, so this test makes its own and deletes it once
  // the score has been read.
  skegn* bridge = skegn_new("{}");
  ASSERT_NE(bridge, nullptr);
  // The default of -1 marks a missing score. It fails the lower bound of 50 here, and for the
  // other two paths it lies far outside the allowed distance of 5.
  const int viaBridge = Score(bridge, "sent.eval", text, wav).value("result").toObject().value("overall").toInt(-1);
  skegn_delete(bridge);
  const int viaLocal = AiScore(AiRequest("en.sent.score", text), wav).value("result").toObject().value("overall").toInt(-1);
  const double viaCloud = Parse(Cloud->Evaluate("A", text.toStdString(), Samples(wav)))
                              .value("lines").toArray()[0].toObject().value("score").toDouble(-1);
  EXPECT_GE(viaBridge, 50);
  // Both other paths are measured against the bridge, so they may differ from each other by up to
  // 10: with 72 from the bridge, 67 and 77 both pass.
  EXPECT_NEAR(viaLocal, viaBridge, 5);
  EXPECT_NEAR(viaCloud, viaBridge, 5);
}

}  // namespace
