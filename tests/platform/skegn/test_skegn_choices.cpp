// choice.rec through libskegn on learner recordings: each recording's own text among
// three other texts of like length, and four options none of which was read.

#include "SkegnTestSpeech.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <iterator>

namespace {

const QString kLearnerDir = LEARNER_SPEECH_DIR;

class SkegnChoices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Engine = skegn_new("{}"); }
  static void TearDownTestSuite() {
    skegn_delete(Engine);
    Engine = nullptr;
  }
  void SetUp() override { ASSERT_NE(Engine, nullptr); }
  static QJsonObject Result(const QJsonObject& message) { return message.value("result").toObject(); }
  static skegn* Engine;
};
skegn* SkegnChoices::Engine = nullptr;

// The option read is named, as an answer (30 or more), with a confidence above that of
// four options none of which was read, and well above it on average.
TEST_F(SkegnChoices, OwnTextAmongFourIsNamed) {
  struct TChoice { const char* Id; const char* Text; };
  const TChoice read[] = {{"000010149", "BOB LIVES IN CAIRO NOW"},
                          {"000060081", "DOES LAYLA LIKE THE JAM"},
                          {"001030099", "PETER HAS A BEAUTIFUL HAT"},
                          {"012600219", "FEELING A LITTLE TOO SAD"}};
  const QStringList others = {"JOHN LIKES YOUR BLUE JACKET", "BILLY CAN SEE THE VAN", "IT IS A LONG STORY",
                              "I AM GOING TO TRY"};
  double namedSum = 0, noneSum = 0;
  for (size_t i = 0; i < std::size(read); ++i) {
    const QByteArray wav = ReadWav(kLearnerDir + "/wav/" + read[i].Id + ".wav");
    ASSERT_FALSE(wav.isEmpty()) << read[i].Id;
    QStringList options = others.mid(0, 3);
    options.insert(int(i % 4), read[i].Text);
    const QJsonObject named = Result(Score(Engine, "choice.rec", options.join('|'), wav));
    const QJsonObject none = Result(Score(Engine, "choice.rec", others.join('|'), wav));
    EXPECT_EQ(named.value("recognition").toString(), read[i].Text) << read[i].Id;
    EXPECT_GE(named.value("confidence").toInt(), 30) << read[i].Id;
    EXPECT_LT(none.value("confidence").toInt(), named.value("confidence").toInt() - 10) << read[i].Id;
    namedSum += named.value("confidence").toInt();
    noneSum += none.value("confidence").toInt();
  }
  EXPECT_LT(noneSum, namedSum - 20.0 * std::size(read));
}

// Many options: the few whose words fit the speech best are read as sentences; the one
// read is among them.
TEST_F(SkegnChoices, OneOfManyOptions) {
  const QByteArray wav = ReadWav(kLearnerDir + "/wav/000010149.wav");
  ASSERT_FALSE(wav.isEmpty());
  QStringList options = {"JOHN LIKES YOUR BLUE JACKET", "BILLY CAN SEE THE VAN", "IT IS A LONG STORY", "I AM GOING TO TRY",
                         "DOES LAYLA LIKE THE JAM", "PETER HAS A BEAUTIFUL HAT", "FEELING A LITTLE TOO SAD",
                         "THE WEATHER WAS COLD", "WE GO TO SCHOOL BY BUS", "MY SISTER READS A BOOK"};
  options.insert(6, "BOB LIVES IN CAIRO NOW");
  const QJsonObject r = Result(Score(Engine, "choice.rec", options.join('|'), wav));
  EXPECT_EQ(r.value("recognition").toString(), "BOB LIVES IN CAIRO NOW") << QJsonDocument(r).toJson().constData();
  EXPECT_GE(r.value("confidence").toInt(), 30);
}

// A learner who leaves the final r of "car" unsaid has still read the word: as a
// sentence it scores as read, and among other short words it is the option named.
TEST_F(SkegnChoices, FinalRLeftUnsaid) {
  const QByteArray wav = ReadWav(kLearnerDir + "/wav/001310148.wav");
  ASSERT_FALSE(wav.isEmpty());
  const QJsonObject sentence = Result(Score(Engine, "sent.eval", "CAR", wav));
  EXPECT_GE(sentence.value("overall").toInt(), 50) << QJsonDocument(sentence).toJson().constData();
  EXPECT_EQ(sentence.value("integrity").toInt(), 100);
  const QJsonObject choice = Result(Score(Engine, "choice.rec", "CUP|COW|CAR|KEY", wav));
  EXPECT_EQ(choice.value("recognition").toString(), "CAR") << QJsonDocument(choice).toJson().constData();
}

}  // namespace
