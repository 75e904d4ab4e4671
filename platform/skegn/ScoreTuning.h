#pragma once
// Every number that shapes a score lives here, with the measurement that chose it.
// The benchmark (build/tests/bench_skegn, source tests/bench/skegn) prints the
// figures these were tuned against on the learner recordings: own text vs another
// recording's text (AUC), one word replaced, words scored 0, median overall,
// integrity with an unread clause appended. "24 rec." below = its first 24
// recordings (--limit 24).

#include <cstddef>

namespace scoring {

// Decoder beams. 24 rec.: beam 1e-48 / word beam 1e-48 gave AUC 0.943, 3.9% zeros,
// CPU 0.17 s per audio second; word beam 1e-30 gave 0.931, 5.5%, 0.115 s (chosen
// for speed); beam 1e-20 broke the reading grammar (a word stretched to the end).
constexpr const char* kBeam = "1e-48";
constexpr const char* kWordBeam = "1e-30";
constexpr const char* kPhoneBeam = "1e-48";

// Frames per second of the acoustic front end (10 ms shift).
constexpr int kFrameRate = 100;
constexpr int kSamplesPerFrame = 160;

// Reading grammar. Costs are natural-log probabilities; the decoder converts them.
// Skipping one reference word (and, per word, ending before the text's end).
constexpr double kSkipLogProb = -8.0;
// A segment's reading grammar holds the next kWindowWords + kWindowWordsPerSecond x
// its length words of the text (learners read well under 4 words a second). Without
// the window a 180 s passage cost 0.41 s of CPU per audio second instead of 0.12.
constexpr size_t kWindowWords = 10;
constexpr double kWindowWordsPerSecond = 5.0;
// The longest jump in one transition; longer gaps chain several jumps.
constexpr int kMaxJump = 4;
// Entering a choice option or an answer anywhere but at its first word.
constexpr double kLateEntryLogProb = -4.0;
// Garbage loop: each phone of speech that is not the reference costs this much.
// 24 rec.: -30 left 24% of the words of learners' own readings unread (accented
// words fell into garbage); -45 left 3.9-5.5%; -60 6.2% with a lower AUC.
constexpr double kGarbagePhoneLogProb = -45.0;
// Filler words of the model's noise dictionary ([NOISE], [SPEECH]) and silence.
// The filler probability made no measurable difference (1e-10 to 0.5).
constexpr const char* kFillerProb = "1e-10";
constexpr const char* kSilenceProb = "0.1";

// Goodness of pronunciation: (aligned score - phone-loop score) per frame, in the
// decoder's scaled log units (about 0.1 nat), mapped onto 0-100 by a logistic
// curve. Aligned learner words measured -17 to +4; a word forced onto other speech
// -25 to -40. 24 rec.: mid -25 gave a median overall of 91, -15 gave 78 with the
// same AUC and substitution figures (these depend mostly on the reading pass).
constexpr double kGopMid = -15.0;
constexpr double kGopScale = 8.0;

// Phone scores alone are noisy: each is blended with its word's score.
constexpr double kPhoneOwnWeight = 0.5;

// Fluency: pauses inside the speech span, garbage, and the speaking rate.
constexpr int kPauseMinFrames = 30;            // a gap of 0.3 s counts as a pause
constexpr double kPausePenalty = 60.0;         // times the share of the span in pauses
constexpr double kGarbagePenalty = 40.0;       // times the share of the span in garbage
constexpr double kSlowPhonesPerSecond = 6.0;   // below this the rate costs points
constexpr double kRatePenaltyPerPhone = 8.0;

// Overall = (pronunciation and fluency blended) scaled by integrity.
constexpr double kPronunciationWeight = 0.8;
constexpr double kIntegrityExponent = 1.0;

// Choice: below this the answer counts as none (the exam's rule is 30).
constexpr int kNoAnswerConfidence = 30;

// Open answers with keywords: this many keyword hits give the keyword part full marks,
// and the keyword part weighs this much against the best-matching answer.
constexpr int kKeywordsForFullMarks = 3;
constexpr double kKeywordWeight = 0.4;

// Live segmentation: the buffered audio is split at pauses so finished parts are
// scored while the learner still speaks. A segment is at least kMinSegmentSeconds
// long (batch normalisation needs a few seconds of speech) and is cut at the first
// pause of kCutPauseFrames; with no pause it is cut at kMaxSegmentSeconds.
constexpr double kMinSegmentSeconds = 6.0;
constexpr int kCutPauseFrames = 35;
// The time to score a segment at stop bounds the latency: at about 0.15 s of CPU
// per second of audio, 12 s keep it under 2 s.
constexpr double kMaxSegmentSeconds = 12.0;
// Where a segment reaches its longest, it is cut at the quietest frame of its last
// stretch of this length.
constexpr double kQuietestSearchSeconds = 3.0;
// A frame is quiet when its energy is this many dB below the loudest frame so far.
constexpr double kQuietBelowPeakDb = 30.0;

// Deterministic dither: +-1 LSB from a generator re-seeded for every decoded pass,
// so digital silence does not break the features and results do not depend on
// earlier utterances.
constexpr unsigned kDitherSeed = 0x5eed1234u;

}  // namespace scoring
