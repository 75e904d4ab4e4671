/*
 * Turns measures of a word or a whole reading into scores: a feature vector times a fitted weight
 * vector, summed and clamped. WordFeatures feeds both FittedWordScore overloads; the second also
 * needs the mean of the reading's words scored by themselves. ReadingFeatures works on words that
 * already carry a score, and FittedReading maps its result to three marks. Nothing is kept between
 * calls, so the caller must follow that order.
 */
#include "FittedScores.h"

#include "ScoreFit.h"
#include "ScoreTuning.h"

#include <algorithm>
#include <cmath>

namespace scoring {

// Only lengths are checked: features put in another order would still compile and meet the wrong
// weights.
static_assert(sizeof(fit::kWordWeights) / sizeof(double) == kWordFeatureCount, "ScoreFit.h: word weights");
static_assert(sizeof(fit::kWordInReadingWeights) / sizeof(double) == kWordFeatureCount + 1, "ScoreFit.h: word weights");
static_assert(sizeof(fit::kPronunciationWeights) / sizeof(double) == kReadingFeatureCount, "ScoreFit.h: reading weights");
static_assert(sizeof(fit::kFluencyWeights) / sizeof(double) == kReadingFeatureCount, "ScoreFit.h: reading weights");
static_assert(sizeof(fit::kOverallWeights) / sizeof(double) == kReadingFeatureCount, "ScoreFit.h: reading weights");

namespace {

constexpr double kLowPhone = -20.0;
constexpr size_t kPhoneCount = sizeof(fit::kPhoneGopMean) / sizeof(double);

// An index outside the table gets mean 0, so Relative then just clips the raw goodness.
double PhoneMean(int phone) { return phone >= 0 && size_t(phone) < kPhoneCount ? fit::kPhoneGopMean[phone] : 0.0; }

// Goodness against what the phone usually scores.
double Relative(double gop, int phone) { return std::clamp(gop - PhoneMean(phone), -60.0, 40.0); }

// A word's phones against the usual: their sum, weakest, how many are low, and how
// many phones were counted. Without a phone alignment the word's own goodness stands
// for each of its phones.
struct TPhoneSummary { double Sum = 0, Min = 0; int Low = 0, Count = 0; };
TPhoneSummary Phones(const TWordMeasure& m) {
  TPhoneSummary s;
  if (!m.Phones.empty()) {
    s.Min = 1e9;
    for (const TPhoneMeasure& p : m.Phones) {
      const double r = Relative(p.Gop, p.Phone);
      s.Sum += r;
      s.Min = std::min(s.Min, r);
      // Low is judged after the mean is taken off: a goodness of -30 is low at index 7 (mean
      // -2.52, gives -27.48) but not at index 20 (mean -39.14, gives 9.14).
      s.Low += r < kLowPhone;
    }
    s.Count = static_cast<int>(m.Phones.size());
    return s;
  }
  // With one goodness for the whole word, its phones are all low or none. For ids 0 and 1 (means
  // -7.30 and -3.63) and AlignedGop -30, r is -24.54, Sum -49.07 and Low 2.
  double usual = 0;
  for (int id : m.PhoneIds) usual += PhoneMean(id);
  const int n = std::max<int>(1, static_cast<int>(m.PhoneIds.size()));
  const double r = std::clamp(m.AlignedGop - usual / n, -60.0, 40.0);
  s.Sum = r * n;
  s.Min = r;
  s.Low = r < kLowPhone ? n : 0;
  s.Count = n;
  return s;
}

double LengthFeature(const TWordMeasure& m) {
  const double n = std::max<double>(1.0, double(m.PhoneIds.size()));
  // Zero at 8 frames a phone; 48 frames over 3 phones give log 2 = 0.69. The inner max keeps the
  // log finite when Frames is 0.
  return std::clamp(std::log(std::max(1, m.Frames) / n / 8.0), -2.0, 2.0);
}

template <size_t N>
double Apply(const double (&w)[N], const std::array<double, N>& f) {
  double v = 0;
  for (size_t i = 0; i < N; ++i) v += w[i] * f[i];
  return v;
}

}  // namespace

TWordFeatures WordFeatures(const TWordMeasure& m) {
  const TPhoneSummary p = Phones(m);
  const double length = LengthFeature(m);
  // Count is at least 1 from either branch of Phones, so the divisions hold. The squared length
  // lets the map mark down both hurried and drawn-out words: with kWordWeights the best length is
  // about 6 frames a phone.
  return {1.0,
          m.Base / 100.0,
          std::clamp(m.PlacedGop, -80.0, 20.0) / 10.0,
          std::clamp(m.AlignedGop, -80.0, 20.0) / 10.0,
          p.Sum / p.Count / 10.0,
          p.Min / 10.0,
          double(p.Low) / p.Count,
          length,
          length * length};
}

double FittedWordScore(const TWordMeasure& m) {
  return std::clamp(Apply(fit::kWordWeights, WordFeatures(m)), 1.0, 100.0);
}

double FittedWordScore(const TWordMeasure& m, double usual) {
  const TWordFeatures f = WordFeatures(m);
  std::array<double, kWordFeatureCount + 1> withReading;
  std::copy(f.begin(), f.end(), withReading.begin());
  // Weighs 150 in the map, so 10 points more in usual add about 15 before the clamp.
  withReading[kWordFeatureCount] = usual / 100.0;
  return std::clamp(Apply(fit::kWordInReadingWeights, withReading), 1.0, 100.0);
}

TReadingFeatures ReadingFeatures(const std::vector<TWordScore>& words, const TFlow& flow, double integrity) {
  double sum = 0, low = 0, phoneSum = 0, lengths = 0;
  double lowest = 100;
  int read = 0, phones = 0;
  for (const TWordScore& w : words) {
    if (!w.Read) continue;
    ++read;
    sum += w.Score;
    lowest = std::min(lowest, double(w.Score));
    low += w.Score < 60;
    const TPhoneSummary p = Phones(w.Measure);
    phoneSum += p.Sum;
    phones += p.Count;
    lengths += LengthFeature(w.Measure);
  }
  // Breaks leave the span altogether, while pauses leave only the speaking time and garbage stays
  // in both. Span 500, Breaks 50, Pauses 50 and 20 phones give 4 s of speaking and 5 phones a
  // second. The floor of one frame keeps the rate and the log finite.
  const double span = double(flow.Span - flow.Breaks);
  const double speaking = std::max(1.0, span - double(flow.Pauses)) / kFrameRate;
  const double rate = flow.Phones / speaking;
  const int n = std::max(1, read);
  // With no word read, the word features are all 0 rather than a division by zero.
  return {1.0,
          read ? sum / n / 100.0 : 0.0,
          read ? lowest / 100.0 : 0.0,
          low / n,
          phones ? phoneSum / phones / 10.0 : 0.0,
          span > 0 ? flow.Pauses / span : 0.0,
          span > 0 ? flow.Garbage / span : 0.0,
          rate / 10.0,
          std::max(0.0, kSlowPhonesPerSecond - rate),
          std::clamp(std::log(speaking), -1.0, 4.0),
          lengths / n,
          integrity / 100.0};
}

TFittedReading FittedReading(const TReadingFeatures& f) {
  TFittedReading r;
  r.Pronunciation = std::clamp(Apply(fit::kPronunciationWeights, f), 0.0, 100.0);
  r.Fluency = std::clamp(Apply(fit::kFluencyWeights, f), 0.0, 100.0);
  r.Overall = std::clamp(Apply(fit::kOverallWeights, f), 0.0, 100.0);
  return r;
}

}  // namespace scoring
