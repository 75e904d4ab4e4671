#pragma once
// Written by scripts/fit-scorer: a refit writes it anew (the features: FittedScores.h).
// Fitted on 2500 rated learner recordings of 125 speakers reading sentences. Pearson
// correlation with the raters' mean, each recording scored by a map fitted without its
// speaker (5-fold over speakers), the map before this fit -> this fit:
//   overall ~ raters' total                       0.664 -> 0.728
//   pronunciation ~ raters' accuracy              0.563 -> 0.730
//   fluency ~ raters' fluency                     0.783 -> 0.843
//   each word's overall ~ raters' word accuracy   0.361 -> 0.489
//   AUC overall, own text vs another text         0.981 -> 0.982

namespace scoring::fit {

// The overall (before integrity and extra speech) is this share of the fitted overall,
// the rest the passes' goodness blended as without a map (0.9 x the words' base scores
// + 0.1 x the pauses, garbage and pace): the fitted map alone marks a weak reader's
// reading of the own text as low as a reading of another text.
constexpr double kFittedOverallShare = 0.5;

// What each recogniser phone (TDecoder::PhoneWords order) scores in learners' readings.
constexpr double kPhoneGopMean[39] = {
    -7.29805, -3.63014, -13.5568, -9.85892, -8.65671, -6.64365, -15.2821, -2.52289,
    -19.6742, -13.6244, -13.0129, -18.0063, -4.99467, -10.8907, -14.8516, -11.9226,
    -12.505, -10.5305, -13.1235, -12.1267, -39.1418, -14.6142, -13.6074, -12.2045,
    -6.78023, -4.73793, -15.9664, -26.4309, -6.80295, -5.91297, -14.1576, -13.1187,
    -12.883, -12.1235, -21.7468, -14.5614, -8.6308, -14.2668, -20.2499};
// A read word's score by itself, 1-100: from its features.
constexpr double kWordWeights[9] = {
    80.2099, 21.3596, 2.60681, 4.50999, 1.50307, 1.61114, -4.15067, -2.90954,
    -4.23132};
// A reading's pronunciation, fluency and overall (before integrity and extra speech),
// 0-100: from the reading's features over its words' scores by themselves.
constexpr double kPronunciationWeights[12] = {
    -59.8458, 95.637, -10.9623, -4.43115, 1.46703, -24.1604, -43.4942, 20.2078,
    1.75082, -0.0167951, 16.809, 48.6258};
constexpr double kFluencyWeights[12] = {
    61.4226, 31.2125, -1.70985, -2.09405, 1.00869, -41.7784, -13.7955, 8.42088,
    -0.980187, -9.48215, -1.35547, -1.2057};
constexpr double kOverallWeights[12] = {
    -59.4087, 96.0992, -8.4642, -2.80433, 1.62669, -32.4253, -44.3791, 20.8226,
    2.0809, -1.75364, 15.0093, 46.2902};
// A read word's score in its reading, 1-100: from its features and the reading's
// pronunciation / 100 (raters mark a weak reader's words lower throughout).
constexpr double kWordInReadingWeights[10] = {
    8.61289, -1.51921, 1.53462, 0.20025, -0.894138, 0.651313, -2.34268, 2.03976,
    2.95038, 111.912};

}  // namespace scoring::fit
