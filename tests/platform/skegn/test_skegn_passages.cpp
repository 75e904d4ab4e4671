// Readings longer than one segment: a learner's recordings joined into a passage and
// read as learners read (a sentence replaced, skipped, silence and other speech between
// them), through libskegn as the bridge drives it and through the scorer itself cut
// into segments in every way against one piece; the same speech as a long open answer.

#include "Decoder.h"
#include "Engine.h"
#include "ResultShapes.h"
#include "Scorer.h"
#include "SkegnTestSpeech.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

using scoring::TDecoder;
using scoring::TReadingScore;
using scoring::TScorer;
using scoring::TScoreRequest;

namespace {

const QString kLearnerDir = LEARNER_SPEECH_DIR;

// One speaker's four recordings and other texts of like length.
struct TPiece { const char* Id; const char* Text; };
const TPiece kPieces[] = {{"012600219", "FEELING A LITTLE TOO SAD"},
                          {"012600281", "REPEAT COULD HAPPEN TO ANY OF US"},
                          {"012600345", "WE PROFIT FROM THE WORK OF THE SPECIALISTS"},
                          {"012600357", "AMONG RUSSIANS THERE ARE MANY SUCH"}};
// Texts that sound nothing like the sentences they replace ("PETER HAS" put in place of
// "REPEAT COULD HAPPEN" is half heard in it).
const char* const kOthers[] = {"IT IS A LONG STORY", "JOHN LIKES YOUR BLUE JACKET"};

std::vector<int16_t> Samples(const QByteArray& wav) {
  const QByteArray pcm = Pcm(wav);
  std::vector<int16_t> out(size_t(pcm.size() / 2));
  std::memcpy(out.data(), pcm.constData(), out.size() * 2);
  return out;
}

int WordCount(const QString& text) { return int(text.split(' ', Qt::SkipEmptyParts).size()); }

class SkegnPassages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Engine = skegn_new("{}");
    Decoder = new TDecoder;
    std::string error;
    if (!Decoder->Open(scoring::DefaultModelDir(nullptr), &error)) {
      delete Decoder;
      Decoder = nullptr;
    }
    for (const TPiece& p : kPieces) Wavs << ReadWav(kLearnerDir + "/wav/" + p.Id + ".wav");
  }
  static void TearDownTestSuite() {
    skegn_delete(Engine);
    Engine = nullptr;
    delete Decoder;
    Decoder = nullptr;
    Wavs.clear();
  }
  void SetUp() override {
    ASSERT_NE(Engine, nullptr);
    ASSERT_NE(Decoder, nullptr);
    for (const QByteArray& w : Wavs) ASSERT_FALSE(w.isEmpty()) << "learner recordings in " << kLearnerDir.toStdString();
  }

  // The passage's text of the given sentences ("." after each).
  static QString Text(const QStringList& sentences) { return sentences.join(". ") + "."; }
  static QStringList Own() {
    QStringList s;
    for (const TPiece& p : kPieces) s << p.Text;
    return s;
  }
  // The recordings of the given pieces, with `pause` seconds of silence between them.
  static QByteArray Audio(const QList<int>& order, double pause = 0.5) {
    QList<QByteArray> wavs;
    for (int i : order) wavs << Wavs[i];
    return Joined(wavs, pause);
  }
  static QJsonObject Result(const QJsonObject& message) { return message.value("result").toObject(); }
  // The four recordings against their own text through libskegn, scored once.
  static const QJsonObject& OwnReading() {
    static const QJsonObject own = Score(Engine, "para.eval", Text(Own()), Audio({0, 1, 2, 3}));
    return own;
  }
  // The same through the scorer, cut at pauses as a live session cuts it.
  static const TReadingScore& OwnLive() {
    static const TReadingScore own = Live(Text(Own()), Samples(Audio({0, 1, 2, 3})));
    return own;
  }
  static int Overall(const QJsonObject& m) { return Result(m).value("overall").toInt(-1); }
  static int Integrity(const QJsonObject& m) { return Result(m).value("integrity").toInt(-1); }

  // The scorer itself on a whole recording, its segments given by `cut` (sample
  // positions of the segment ends; none: the recording as one piece).
  static TReadingScore Cut(const QString& text, const std::vector<int16_t>& audio, const std::vector<size_t>& ends) {
    TScorer scorer(*Decoder);
    TScoreRequest r;
    r.CoreType = "para.eval";
    r.RefText = text.toStdString();
    std::string error;
    EXPECT_TRUE(scorer.Begin(r, &error)) << error;
    size_t pos = 0;
    for (size_t end : ends) {
      scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.begin() + long(end)), false);
      pos = end;
    }
    scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.end()), true);
    return scorer.Reading();
  }
  static TReadingScore Live(const QString& text, const std::vector<int16_t>& audio) {
    TScorer scorer(*Decoder);
    TScoreRequest r;
    r.CoreType = "para.eval";
    r.RefText = text.toStdString();
    std::string error;
    EXPECT_TRUE(scorer.Begin(r, &error)) << error;
    scoring::ScoreWhole(scorer, audio);
    return scorer.Reading();
  }

  static skegn* Engine;
  static TDecoder* Decoder;
  static QList<QByteArray> Wavs;
};
skegn* SkegnPassages::Engine = nullptr;
TDecoder* SkegnPassages::Decoder = nullptr;
QList<QByteArray> SkegnPassages::Wavs;

// The passage is cut into several segments while it is fed, yet it scores as its
// sentences do one by one, through para.eval and sent.eval alike.
TEST_F(SkegnPassages, JoinedRecordingsScoreLikeTheirSentences) {
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += Overall(Score(Engine, "sent.eval", kPieces[i].Text, Wavs[i]));
  const double sentences = sum / 4.0;
  for (const char* core : {"para.eval", "sent.eval"}) {
    const QJsonObject m = core == std::string("para.eval") ? OwnReading() : Score(Engine, core, Text(Own()), Audio({0, 1, 2, 3}));
    const QJsonObject r = Result(m);
    EXPECT_NEAR(Overall(m), sentences, 10) << core << QJsonDocument(m).toJson().constData();
    EXPECT_GE(r.value("integrity").toInt(), 90) << core;
    EXPECT_GE(r.value("pronunciation").toInt(), 50) << core;
    EXPECT_GE(r.value("fluency").toInt(), 50) << core;
  }
}

// Sentences the learner did not read lower integrity by about their share, and the
// overall with it, whether the text holds other sentences there or the learner left
// one out.
TEST_F(SkegnPassages, ReplacedOrSkippedSentencesCountAsNotRead) {
  const QJsonObject& own = OwnReading();
  QStringList half = Own();
  half[1] = kOthers[0];
  half[3] = kOthers[1];
  const double halfShare = 100.0 * (WordCount(half[0]) + WordCount(half[2])) / WordCount(half.join(' '));
  const QJsonObject replaced = Score(Engine, "para.eval", Text(half), Audio({0, 1, 2, 3}));
  const double skippedShare = 100.0 * WordCount(kPieces[2].Text) / WordCount(Own().join(' '));
  const QJsonObject skipped = Score(Engine, "para.eval", Text(Own()), Audio({0, 1, 3}));

  EXPECT_GE(Integrity(own), 90) << QJsonDocument(own).toJson().constData();
  EXPECT_NEAR(Integrity(replaced), halfShare, 15) << QJsonDocument(replaced).toJson().constData();
  EXPECT_LT(Overall(replaced), Overall(own) - 25);
  EXPECT_NEAR(100 - Integrity(skipped), skippedShare, 15) << QJsonDocument(skipped).toJson().constData();
  EXPECT_LT(Overall(skipped), Overall(own) - 10);
  // The sentences read keep their words' scores; the one left out has none.
  const QJsonArray sentences = Result(skipped).value("sentences").toArray();
  ASSERT_EQ(sentences.size(), 4);
  EXPECT_EQ(sentences[2].toObject().value("overall").toInt(), 0);
  EXPECT_GE(sentences[3].toObject().value("overall").toInt(), 40);
}

// A word the learner said where the text has another one ("WORK" read where the text
// says "GARDEN") was said, though wrongly: it scores low but is not counted as left
// out, so integrity stays that of the plain reading.
TEST_F(SkegnPassages, AWordSaidWronglyIsReadWithALowScore) {
  QStringList text = Own();
  text[2] = "WE PROFIT FROM THE GARDEN OF THE SPECIALISTS";
  const QJsonObject wrong = Score(Engine, "para.eval", Text(text), Audio({0, 1, 2, 3}));
  const QJsonArray sentences = Result(wrong).value("sentences").toArray();
  ASSERT_EQ(sentences.size(), 4) << QJsonDocument(wrong).toJson().constData();
  const QJsonObject garden = sentences[2].toObject().value("details").toArray()[4].toObject();
  ASSERT_EQ(garden.value("word").toString(), "GARDEN");
  EXPECT_GE(garden.value("overall").toInt(), 1) << QJsonDocument(wrong).toJson().constData();
  EXPECT_LE(garden.value("overall").toInt(), 30);
  EXPECT_GE(Integrity(wrong), Integrity(OwnReading()) - 3);
}

// However the recording is cut into segments (at pauses as a live session cuts it, or
// blindly through words and sentences), it scores as the same recording in one piece.
TEST_F(SkegnPassages, SegmentationDoesNotChangeTheScore) {
  const QString text = Text(Own());
  const std::vector<int16_t> audio = Samples(Audio({0, 1, 2, 3}));
  const TReadingScore whole = Cut(text, audio, {});
  ASSERT_GE(whole.Integrity, 90);
  std::vector<size_t> blind;  // every 2.7 s: through words and sentences alike
  for (size_t end = 43200; end < audio.size(); end += 43200) blind.push_back(end);
  struct TCase { const char* Name; TReadingScore Score; };
  const TCase cases[] = {{"at pauses", OwnLive()}, {"blindly", Cut(text, audio, blind)}};
  for (const TCase& c : cases) {
    EXPECT_NEAR(c.Score.Overall, whole.Overall, 8) << c.Name;
    EXPECT_NEAR(c.Score.Integrity, whole.Integrity, 8) << c.Name;
    EXPECT_NEAR(c.Score.Fluency, whole.Fluency, 15) << c.Name;
  }
}

// Long silence before and after the reading and between two sentences (a segment
// with no word of the text), and a sentence read again: the reading still counts as
// the plain one.
TEST_F(SkegnPassages, SilenceAndRepeatsAroundTheReading) {
  const QString text = Text(Own());
  const TReadingScore& plain = OwnLive();
  auto quiet = [](double seconds) { return std::vector<int16_t>(size_t(16000 * seconds), 0); };
  std::vector<int16_t> padded = quiet(5);
  for (int i = 0; i < 4; ++i) {
    const std::vector<int16_t> s = Samples(Wavs[i]), gap = quiet(i == 1 ? 8 : i == 3 ? 5 : 0.5);
    padded.insert(padded.end(), s.begin(), s.end());
    padded.insert(padded.end(), gap.begin(), gap.end());
  }
  const TReadingScore silent = Live(text, padded);
  const TReadingScore repeated = Live(text, Samples(Audio({0, 1, 1, 2, 3})));
  for (const TReadingScore* r : {&silent, &repeated}) {
    EXPECT_GE(r->Integrity, 90) << (r == &silent ? "silence" : "repeat");
    EXPECT_NEAR(r->Overall, plain.Overall, 12) << (r == &silent ? "silence" : "repeat");
  }
}

// A reading longer than a segment made by flite: ten short sentences, 20 s or so,
// scores as well as its first six do (both read well).
TEST_F(SkegnPassages, SyntheticReadingOfTenSentences) {
  QTemporaryDir dir;
  const QStringList sentences = {"I like apples", "The dog is brown", "We go to school by bus", "My sister reads a book",
                                 "It is cold today", "The sun is bright", "They play in the park",
                                 "He drinks a glass of milk", "The bird sings a song", "We eat rice for dinner"};
  const QByteArray ten = Synthesize(dir, sentences.join(". ") + ".");
  const QByteArray six = Synthesize(dir, sentences.mid(0, 6).join(". ") + ".");
  ASSERT_FALSE(ten.isEmpty());
  ASSERT_GT(Pcm(ten).size(), 2 * 16000 * 14) << "long enough to be cut into segments";
  const QJsonObject whole = Score(Engine, "para.eval", sentences.join(". ") + ".", ten);
  const QJsonObject start = Score(Engine, "para.eval", sentences.mid(0, 6).join(". ") + ".", six);
  EXPECT_GE(Overall(whole), 70) << QJsonDocument(whole).toJson().constData();
  EXPECT_NEAR(Overall(whole), Overall(start), 10);
  EXPECT_EQ(Integrity(whole), 100);
}

// A long open answer (a retelling): the learner's four sentences, over several
// segments, against three answer lines. It finishes, and the line said counts: the
// answer scores well above the same speech against three lines not said.
TEST_F(SkegnPassages, LongOpenAnswerScoresTheLineSaid) {
  const QString said = Own().join(' ');
  const QString other1 = "HE PUT A SMILE ON MY FACE TONIGHT THEY ALL LIVED IN THE SAME STREET WAKE UP AND MAKE IT HAPPEN";
  const QString other2 = "ARE YOU GOING TO HAVE ANOTHER DRINK SO THIS SEEMS LIKE A PRETTY BIG DEAL I HAD HOPED TO DO BETTER";
  const QString other3 = "HE KNOWS BETTER THAN TO TELL ME ABOUT THOSE THINGS WHAT AND HOW DO YOU SING EVERYONE CAN WIN AT HOME";
  const QByteArray audio = Audio({0, 1, 2, 3});
  ASSERT_GT(Pcm(audio).size(), 2 * 16000 * 18) << "long enough for several segments";
  const QJsonObject answered = Score(Engine, "open.eval", QStringList{other1, said, other2}.join('|'), audio);
  const QJsonObject unanswered = Score(Engine, "open.eval", QStringList{other1, other2, other3}.join('|'), audio);
  ASSERT_GE(Overall(answered), 0) << "no result";
  ASSERT_GE(Overall(unanswered), 0) << "no result";
  EXPECT_GE(Overall(answered), 50) << QJsonDocument(answered).toJson().constData();
  EXPECT_LT(Overall(unanswered), Overall(answered) - 25) << QJsonDocument(unanswered).toJson().constData();
}


// An answer line earns marks for its words said in its order, its common words ("we",
// "the", "there") weighing less than the others: the learner's sentences said against a
// line of the same words back to front, or of the common words of what was said among
// content words that were not, score well below the line said (a count of the line's
// words heard, in any order and each alike, gave them 56 and 60 against 69).
TEST_F(SkegnPassages, OpenAnswersCountTheLinesWordsInOrder) {
  const QStringList own = Own();
  auto reversed = [](const QString& line) {
    QStringList w = line.split(' ');
    std::reverse(w.begin(), w.end());
    return w.join(' ');
  };
  const QByteArray audio = Audio({0, 1, 2, 3});
  const QString elsewhere = "IT IS A LONG STORY";
  const int answered = Overall(Score(Engine, "open.eval", QStringList{elsewhere, own.join(' ')}.join('|'), audio));
  ASSERT_GE(answered, 50);
  const struct { const char* Name; QString Line; } cases[] = {
      {"the sentences said back to front", reversed(own[1]) + " " + reversed(own[2]) + " " + reversed(own[3])},
      {"the common words said among others", "WE COULD SWIM TO THE ISLAND FROM THERE ANY OF US ARE TOO SLOW"},
  };
  for (const auto& c : cases) {
    const QJsonObject m = Score(Engine, "open.eval", QStringList{elsewhere, c.Line}.join('|'), audio);
    EXPECT_LT(Overall(m), answered * 2 / 3) << c.Name << ": " << QJsonDocument(m).toJson().constData();
  }
}

}  // namespace
