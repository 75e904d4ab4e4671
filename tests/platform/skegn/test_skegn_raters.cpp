// Sentence scores against human raters: the fitted map keeps a better-said word above a
// worse one, and the scores of rated learner recordings (scores.jsonl beside them) go
// with the raters' marks.

#include "Decoder.h"
#include "Engine.h"
#include "FittedScores.h"
#include "Scorer.h"
#include "SkegnTestSpeech.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

using namespace scoring;

namespace {

const QString kLearnerDir = LEARNER_SPEECH_DIR;

double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = double(x.size());
  double mx = 0, my = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    mx += x[i] / n;
    my += y[i] / n;
  }
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

// A word of the given phones, every pass and phone measured at `gop`.
TWordMeasure Word(const std::vector<std::string>& phones, double gop, int framesPerPhone) {
  TWordMeasure m;
  m.PlacedGop = gop - 10;  // the reading pass places words among garbage: lower
  m.AlignedGop = gop;
  m.Frames = framesPerPhone * int(phones.size());
  // The passes blended and mapped as the scorer maps them.
  m.Base = 100.0 / (1.0 + std::exp(-(0.5 * m.PlacedGop + 0.5 * m.AlignedGop + 20.0) / 4.0));
  for (const std::string& p : phones) {
    m.PhoneIds.push_back(TDecoder::PhoneIndex(p));
    m.Phones.push_back({TDecoder::PhoneIndex(p), gop, framesPerPhone});
  }
  return m;
}

}  // namespace

// A word said better (every pass and phone fitting the speech better) never scores lower:
// a reading of the own text keeps scoring above words forced onto other speech.
TEST(SkegnRaters, BetterSaidWordScoresNoLower) {
  const std::vector<std::vector<std::string>> words = {{"AE", "P", "AH", "L", "Z"}, {"DH", "AH"}, {"K", "AA", "R"}, {"IY"}};
  for (const auto& phones : words)
    for (int frames : {4, 8, 15})
      for (double gop = -70; gop < 10; gop += 5) {
        const double worse = FittedWordScore(Word(phones, gop, frames));
        const double better = FittedWordScore(Word(phones, gop + 5, frames));
        EXPECT_GE(better, worse - 1e-9) << phones[0] << " " << frames << " frames a phone, goodness " << gop;
        EXPECT_GE(worse, 1.0);
        EXPECT_LE(better, 100.0);
      }
  // Far apart, the difference is plain.
  EXPECT_GT(FittedWordScore(Word({"K", "AA", "R"}, 0, 8)), FittedWordScore(Word({"K", "AA", "R"}, -50, 8)) + 30);
}

// Rated learner recordings read against their own texts (every fifth of them, 30 of
// 87 speakers' recordings): their scores follow the raters' mean, for the whole reading
// and for each word. The floors lie under what the fitted map gives them (overall 0.68,
// pronunciation 0.66, fluency 0.82, words 0.54) and above what the passes' goodness
// gives without a map (pronunciation 0.53, words 0.36): a map that is not in force, or
// features worked out unlike the fit's, fall below them.
TEST(SkegnRaters, ScoresGoWithRaters) {
  TDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(DefaultModelDir(nullptr), &error)) << error;
  TScorer scorer(decoder);
  QFile ratings(kLearnerDir + "/scores.jsonl");
  ASSERT_TRUE(ratings.open(QIODevice::ReadOnly)) << "the learner recordings' ratings belong to the checkout";
  auto mean = [](const QJsonValue& v) {
    double s = 0;
    for (const QJsonValue& x : v.toArray()) s += x.toDouble();
    return 10.0 * s / std::max<qsizetype>(1, v.toArray().size());
  };
  std::vector<double> overall, total, pron, accuracy, flu, fluency, word, wordRated;
  for (int n = 0; overall.size() < 30 && !ratings.atEnd(); ++n) {
    const QByteArray line = ratings.readLine();
    if (n % 5) continue;
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    const QByteArray wav = ReadWav(kLearnerDir + "/wav/" + o["id"].toString() + ".wav");
    ASSERT_FALSE(wav.isEmpty()) << o["id"].toString().toStdString();
    const QByteArray pcm = Pcm(wav);
    std::vector<int16_t> audio(size_t(pcm.size() / 2));
    std::memcpy(audio.data(), pcm.constData(), audio.size() * 2);
    TScoreRequest request;
    request.CoreType = "sent.eval";
    request.RefText = o["text"].toString().toStdString();
    ASSERT_TRUE(scorer.Begin(request, &error)) << error;
    scorer.ScoreSegment(audio, true);
    const TReadingScore r = scorer.Reading();
    overall.push_back(r.Overall);
    total.push_back(mean(o["total"]));
    pron.push_back(r.Pronunciation);
    accuracy.push_back(mean(o["accuracy"]));
    flu.push_back(r.Fluency);
    fluency.push_back(mean(o["fluency"]));
    const QJsonArray rated = o["words"].toArray();
    ASSERT_EQ(r.Words.size(), size_t(rated.size())) << request.RefText;
    for (size_t k = 0; k < r.Words.size(); ++k) {
      word.push_back(r.Words[k].Score);
      wordRated.push_back(mean(rated[qsizetype(k)].toObject()["accuracy"]));
    }
  }
  ASSERT_EQ(overall.size(), 30u);
  EXPECT_GT(Pearson(overall, total), 0.6);
  EXPECT_GT(Pearson(pron, accuracy), 0.58);
  EXPECT_GT(Pearson(flu, fluency), 0.7);
  EXPECT_GT(Pearson(word, wordRated), 0.45);
}
