#pragma once
// Sentence and passage scores fitted to human raters: a word's score by itself from what
// the passes measured of it and its phones; a reading's pronunciation, fluency and
// overall from those scores and its time line; then each word's score in its reading
// from its own features and the mean of its reading's words by themselves (raters mark
// a weak reader's words lower throughout). Each is a linear map of a few features with the weights
// scripts/fit-scorer wrote into ScoreFit.h. The script works the same
// features out of the same measures (keep the two in step: its --check compares them).

#include "Scorer.h"

#include <array>
#include <vector>

namespace scoring {

constexpr size_t kWordFeatureCount = 9;
constexpr size_t kReadingFeatureCount = 12;
using TWordFeatures = std::array<double, kWordFeatureCount>;
using TReadingFeatures = std::array<double, kReadingFeatureCount>;

// A read word's features: 1, its base score / 100, the reading and alignment passes'
// goodness / 10 (clipped to -80..20), its phones' goodness against what each phone
// scores in learners' readings (mean / 10, weakest / 10, share below -20; clipped to
// -60..40 each), its length per phone (log of frames per phone / 8, clipped to -2..2)
// and that squared.
TWordFeatures WordFeatures(const TWordMeasure& m);
// A read word's score by itself, 1-100.
double FittedWordScore(const TWordMeasure& m);
// A read word's score in a reading whose read words score `usual` by themselves (their
// mean, 0-100), 1-100.
double FittedWordScore(const TWordMeasure& m, double usual);

// A reading's features, over its read words with their fitted scores: 1, their mean
// score / 100, their lowest / 100, the share of them below 60, their phones' mean
// goodness against the usual (as for words, / 10), the share of the speech span in
// pauses and in garbage, phones per second of speaking / 10, the slowness below 6
// phones a second, the log of the seconds spoken (clipped to -1..4), the words' mean
// length feature, and integrity / 100.
TReadingFeatures ReadingFeatures(const std::vector<TWordScore>& words, const TFlow& flow, double integrity);

struct TFittedReading {
  double Pronunciation = 0, Fluency = 0, Overall = 0;  // overall before integrity and extra speech
};
TFittedReading FittedReading(const TReadingFeatures& f);

}  // namespace scoring
