#pragma once
// Written by scripts/fit-scorer: a refit writes it anew (the features: FittedScores.h).
// Fitted on 2500 rated learner recordings of 125 speakers reading sentences. Pearson
// correlation with the raters' mean, each recording scored by a map fitted without its
// speaker (5-fold over speakers), the map before this fit -> this fit:
//   overall ~ raters' total                       0.664 -> 0.729
//   pronunciation ~ raters' accuracy              0.563 -> 0.731
//   fluency ~ raters' fluency                     0.783 -> 0.843
//   each word's overall ~ raters' word accuracy   0.361 -> 0.433
//   AUC overall, own text vs another text         0.981 -> 0.982
//   word replaced scored below the word said      0.881 -> 0.902

namespace scoring::fit {

// The overall (before integrity and extra speech) is this share of the fitted overall,
// the rest the passes' goodness blended as without a map (0.9 x the words' base scores
// + 0.1 x the pauses, garbage and pace): the fitted map alone marks a weak reader's
// reading of the own text as low as a reading of another text.
constexpr double kFittedOverallShare = 0.5;
// A read word's score in its reading is this share of its fitted score, the rest its
// base score (the goodness curve): fitted alone, a word the learner did not say where
// the text has it scores about 50 in a good reading (the raters' marks of words, a
// mean of 9.1 of 10, leave a word's own measures little weight).
constexpr double kFittedWordShare = 0.5;

// What each recogniser phone (TDecoder::PhoneWords order) scores in learners' readings.
constexpr double kPhoneGopMean[39] = {
    -7.29805, -3.63014, -13.5568, -9.85892, -8.65671, -6.64365, -15.2821, -2.52289,
    -19.6742, -13.6244, -13.0129, -18.0063, -4.99467, -10.8907, -14.8516, -11.9226,
    -12.505, -10.5305, -13.1235, -12.1267, -39.1418, -14.6142, -13.6074, -12.2045,
    -6.78023, -4.73793, -15.9664, -26.4309, -6.80295, -5.91297, -14.1576, -13.1187,
    -12.883, -12.1235, -21.7468, -14.5614, -8.6308, -14.2668, -20.2499};
// A read word's score by itself, 1-100: from its features.
constexpr double kWordWeights[9] = {
    86.9725, 15.5885, 3.56249, 4.95153, 1.37575, 1.54413, -5.5754, -1.91359,
    -3.56672};
// A reading's pronunciation, fluency and overall (before integrity and extra speech),
// 0-100: from the reading's features over its words' scores by themselves.
constexpr double kPronunciationWeights[12] = {
    -63.1574, 99.5241, -10.467, -4.11212, 1.2991, -24.0535, -43.2596, 19.6415,
    1.65554, -0.0511277, 15.1498, 48.9644};
constexpr double kFluencyWeights[12] = {
    60.926, 32.0454, -1.84416, -2.72842, 0.96963, -41.6914, -13.6281, 8.24787,
    -1.01189, -9.51569, -1.91618, -1.0812};
constexpr double kOverallWeights[12] = {
    -61.7129, 98.7045, -7.91045, -2.94255, 1.48843, -32.3177, -44.127, 20.3506,
    1.9889, -1.78488, 13.3257, 46.6094};
// A read word's score in its reading, 1-100: from its features and the mean score of
// the reading's words by themselves / 100 (raters mark a weak reader's words lower
// throughout).
constexpr double kWordInReadingWeights[10] = {
    -26.1553, -0.225696, 3.08043, 2.6228, 0.112758, 0.687259, -4.21602, 2.16296,
    -0.402568, 150.046};

}  // namespace scoring::fit
