#pragma once
// Every number that shapes a score lives here, with the measurement that chose it.
// The benchmark (build/bench/bench_skegn, source tests/bench/skegn) prints the
// figures these were tuned against on the learner recordings: own text vs another
// recording's text (AUC), one word replaced, words scored 0, median overall,
// integrity with an unread clause appended. "24 rec." below = its first 24
// recordings (--limit 24).

#include <cstddef>
#include <cstdlib>

// The benchmark builds the scorer with SKEGN_TUNABLE so that it can try other values
// (environment SKEGN_<name>, e.g. SKEGN_kGarbagePhoneLogProb=-50); the libraries use
// the constants as written.
#ifdef SKEGN_TUNABLE
#define SKEGN_TUNE(name, value) \
  inline const double name = std::getenv("SKEGN_" #name) ? std::atof(std::getenv("SKEGN_" #name)) : (value);
#else
#define SKEGN_TUNE(name, value) constexpr double name = (value);
#endif

namespace scoring {

// Decoder beams. 24 rec.: beam 1e-48 / word beam 1e-48 gave AUC 0.943, 3.9% zeros,
// CPU 0.17 s per audio second; word beam 1e-30 gave 0.931, 5.5%, 0.115 s (chosen
// for speed); beam 1e-20 broke the reading grammar (a word stretched to the end).
// All 150 rec. (AUC, replaced word caught, zeros): beam and phone beam 1e-48 0.956,
// 87.3%, 4.3%, 0.082 s per audio second; 1e-64 0.961, 87.0%, 4.3%, 0.100 s (chosen);
// 1e-80 no better (0.961). Word beam 1e-48 or 1e-60 instead of 1e-30: no change.
constexpr const char* kBeam = "1e-64";
constexpr const char* kWordBeam = "1e-30";
constexpr const char* kPhoneBeam = "1e-64";
// At most this many HMMs active in a frame (the decoder drops the worst beyond it).
// 180 s of open answer against three lines of 293 words, measured side by side (CPU
// s per audio s, overall): the decoder's default 30000 0.166, 64; 3000 0.151, 64
// (chosen); 1500 0.142, 59. At 3000 every accuracy figure of sentences, passages,
// choices and answers stayed as it was.
constexpr const char* kMaxHmmPerFrame = "3000";

// The speech model is used as installed. Its means adapted to learner speech (one global
// MLLR transform, scripts/learner-mllr) and measured two-fold over speakers, each half
// with the transform built from the other (tests/bench/skegn/cross-validate-mllr; mean
// of the halves, unadapted -> adapted): passages AUC own vs half replaced 0.963 ->
// 0.955; open answers AUC 0.952 -> 0.958 with own below 30 12.0% -> 14.7% and none 30
// or more 4.7% -> 6.0%; sentences AUC 0.982 -> 0.980, words scored 0 4.1% -> 4.7%;
// choices named 98% -> 98%. No gain beyond the noise of a half, so nothing is shipped.

// Frames per second of the acoustic front end (10 ms shift).
constexpr int kFrameRate = 100;
constexpr int kSamplesPerFrame = 160;

// Reading grammar. Costs are natural-log probabilities; the decoder converts them.
// Skipping one reference word inside the text (jumps over more words cost this per
// word), and ending before the text's end, per unread word. Ending is cheaper: a
// learner who stops early has simply not read the rest, and a dearer ending makes
// the decoder squeeze unread words into the trailing silence.
// 50 rec. (skip / stop early -> AUC, replaced word caught, zeros, integrity error):
//   -8 / -8:   0.959, 89%, 7.0%, 4.3       -16 / -16: 0.989, 93%, 3.5%, 28.3
//   -16 / -8:  0.971, 90%, 3.8%, 4.7       -24 / -6:  0.974, 92%, 2.8%, 2.8
//   -32 / -6:  0.974, 90%, 2.8%, 2.1
// All 150 rec. (with the garbage cost below): -24 / -6 with garbage -45: 0.947,
//   87.3%, 6.9%, 3.6; -32 / -6: 0.951, 87.3%, 6.0%; -32 / -4: 0.952, 87.3%, 6.3%;
//   -40 / -6 with garbage -55: 0.952, 86.7%, 4.9%; -48 / -6 with -70: 0.953,
//   86.7%, 4.1%, 2.9 (chosen; with garbage -60 below: 0.956, 87.3%, 4.3%, 2.9;
//   -40 / -6 with -60: 0.953, 86.7%, 4.7%, 3.0).
SKEGN_TUNE(kSkipLogProb, -48.0)
SKEGN_TUNE(kStopEarlyLogProb, -6.0)
// The stop-early cost counts at most this many unread words. The decoder drops a null
// transition that ends further below the best path than its word beam (1e-30, 69
// nats), and a segment of a long text leaves most of its window unread: uncapped, the
// way out of the grammar cost 6 x 40-70 words, no path reached its end, and every
// reading of more than one segment decoded to nothing (all scores 0).
constexpr size_t kStopEarlyMaxWords = 4;
// A segment's reading grammar holds the next kWindowWords + kWindowWordsPerSecond x
// its length words of the text (learners read well under 4 words a second). Without
// the window a 180 s passage cost 0.41 s of CPU per audio second instead of 0.12.
constexpr size_t kWindowWords = 10;
SKEGN_TUNE(kWindowWordsPerSecond, 5.0)
// The longest jump over words inside a sentence.
constexpr int kMaxJump = 4;
// Passages (texts of several sentences), as learners read them. Moves between
// sentences are word transitions, which the decoder keeps within its beam of 147
// nats (null transitions only within the word beam of 69): reading a sentence again
// or beginning it again (also from where the previous segment ended, within its
// first kRestartWords words), and skipping a whole sentence (two cost twice this).
// Learner passages, words placed (of own passages; of every other sentence replaced:
// the sentences read, the others; of one sentence skipped: the sentences read, the
// one skipped): one sentence after another, skips of words only: 95; 80, 58; 70, 72.
// With these moves, skip -80: 96; 91, 54; 87, 33 (chosen); skip -120 (the garbage
// around it then goes beyond the word beam): 96; 80, 55; 73, 57. With a cheaper loop
// for speech between sentences (-35 a phone): 89; 69, 24; 81, 28 (learners' own
// sentences taken for other speech).
SKEGN_TUNE(kRereadLogProb, -100.0)
constexpr size_t kRestartWords = 3;
// Also tried: leaving a sentence after any word for the next sentence's start, at the
// price of a skip: AUC own vs half replaced 0.940 -> 0.946 (the judgement below), but
// a sentence read twice then lowered the overall more (-5.5 -> -6.2 mean, judgement
// off). Of that AUC gap nearly all is in weak readers' own passages (39 passages: 55
// of 1297 words not placed, three sentences with under 30% placed, one judged below
// the usual): with their integrity taken as 100 the AUC would be 0.999; with no
// replaced sentence ever counted read, 0.963.
// With the pronunciation variants below (AUC own vs half replaced; a skipped sentence's
// integrity error; mean overall change of a sentence read twice): as chosen 0.952,
// 9.3, -8.3; sentence skip -100: 0.960, 14.4, -8.1; read again -80: 0.957, 14.4, -4.5.
// With the words said badly below (kMaxWordsSaidBadly): as chosen 0.962, 8.7, -8.4;
// sentence skip -70: 0.965, 7.9; -60: 0.969, 6.6, -11.2; -50: 0.971, 5.7, -11.3; -40:
// 0.973, 6.3, -12.0 (the half-replaced passages' integrity error 8.4 -> 10.6-11.2): a
// learner who reads a sentence again would lose three points more.
SKEGN_TUNE(kSentenceSkipLogProb, -80.0)
// A sentence of a passage counts as read when the reading placed at least this share
// of its words, and its words' mean score is at least this share of the median of
// the passage's sentences that were mostly read; the overall of a passage is scaled
// by integrity to this power (sentences: kIntegrityExponent). Worked out on the
// sentence scores of the learner passages (AUC own vs half replaced, integrity error
// own and half replaced, integrity error with one sentence skipped): no judgement,
// power 1: 0.884, 13.1, 6.3; power 2: 0.901. Share 0.3 of words, 0.6 of the median:
// power 1 0.895, power 2 0.934, 7.0, 10.7 (chosen), power 3 0.945 (a passage read
// four-fifths would keep only half its overall); 0.5 of the median: 0.924, 8.2, 9.5;
// 0.7: 0.917, 8.5, 13.5; share 0 or 0.5 of words: within 0.007.
// With the pronunciation variants below (kFinalRDropped, kFinalStopDropped) the AUC is
// 0.952; other shares, an absolute floor or rescue of the mean, a lower quantile for
// the usual sentence and powers 1.5-3 on the same scores gave at most 0.960 (share
// 0.4, power 3), with the same cost to a passage read four-fifths.
SKEGN_TUNE(kSentenceMinReadShare, 0.3)
SKEGN_TUNE(kSentenceBelowUsual, 0.6)
SKEGN_TUNE(kPassageIntegrityExponent, 2.0)
// Passages: up to this many words the reading left to the garbage loop between two
// words it read one after the other, with speech between those, count as said badly
// (scored where they were said) rather than left out. Learner passages (AUC own vs
// half replaced; integrity error own, half replaced; a skipped sentence's integrity
// error): none 0.952, 4.0, 8.6, 9.3; words of the two words' sentences only 0.962,
// 3.5, 8.4, 8.7 (chosen); 3 words as 2. Counting words before the first word read in a
// segment too (from the word read last in the one before) let a text's words the
// learner never said be aligned over the segment's speech, and the words truly read
// there scored near 0.
// Also tried: a second look, at the end of each stretch the reading had left for good,
// for sentences it did not find, decoding the audio between the words read around them
// against those sentences alone: 0.966, but it found sentences the learner did not read
// ("IT IS A LONG STORY" in a weak reader's "THIS WAS WHAT THEY WERE LOOKING FOR", words
// scored 71-98). Warping the front end's frequency axis for children's voices (1.1,
// 1.2, for all speakers): 0.937, 0.922, the weak readers' own passages no better.
// Also tried, not kept (learner passages, AUC own vs half replaced; integrity error
// own, half replaced; a skipped sentence's integrity error; overall change of a
// sentence read twice; as chosen: 0.962; 3.5, 8.4; 8.7; -8.4): following a passage
// piece by piece, each segment cut again at its pauses of 0.35 s into pieces of at
// least 1.5 s (about a sentence each) decoded one after another: 0.949; 5.0, 9.0;
// 11.2; -12.9 (a piece alone gives the decoder's normalisation and the grammar's moves
// between sentences too little to go on); pieces of at least 3 s: 0.944; 4.4, 9.0;
// 9.9; -10.9. A way back into the sentence before the one read last when under half of
// its words were placed (at the price of a sentence skip, the reading position then
// never moving back): with 1.5 s pieces 0.947; 4.9, 8.0; 10.8; -6.8; without pieces
// 0.963; 3.5, 8.2; 8.7; -6.3 (within a passage's worth of the chosen figures).
SKEGN_TUNE(kMaxWordsSaidBadly, 2.0)
// Open answers. (Choices read each option as a sentence: in one grammar of all
// options with the answer values, learner recordings among three other texts were
// named 90% of the time, and an off-topic sentence could be forced into an option with
// confidence 39 where the exam's "none" is below 30.)
// An answer line is worth the words said in its order, common words ("I", "like",
// "the") weighing kCommonWordWeight against 1 for the others, their mean score scaled
// by the share of the line's weight they hold to the power kAnswerShareExponent; words
// are scored as in sentences (reading and alignment pass blended). All 150 rec., each
// against its own text among two others and against three others of similar length
// (AUC; medians own / none; own below 30; none 30 or more):
//   before (words in any order, each alike, the alignment pass alone, garbage -45):
//   0.908; 70 / 24; 11.3%; 31.3%. Words in order: 0.916; 70 / 22; 12.7%; 24.7%.
//   Common words weighing 0.5 / 0: 0.912 / 0.880 (0: short lines of names and numbers
//   hang on one word). Garbage -30 / -35 (dearer for talk that is no answer): 0.875 /
//   0.886, none 30 or more 11-14% but 17-22% of own answers below 30 (weak readers'
//   words lost to garbage). Garbage -60 / -75 / -90 / -110, words in order, common 0.5:
//   0.927 / 0.940 / 0.939 / 0.941, none 30 or more 25-46%. Share to the power 2 with
//   those: 0.925 / 0.935 / 0.933 / 0.932, none 30 or more 6-13%. Speech far longer than
//   the words said need (a rate factor as in sentences, 3-5 phones a second): lower
//   AUC everywhere (0.91-0.93). Words scored as in sentences, garbage -75: power 1
//   0.952, 67 / 20, 7.3%, 20.7%; power 1.5 0.952, 66 / 13, 12.0%, 8.7% (chosen);
//   power 2 0.949, 65 / 8, 14.7%, 5.3%; garbage -60 / -90 with power 1.5: 0.945 /
//   0.949. Each word of the run by its score where it was placed rather than its best
//   anywhere: 0.952, 66 / 11, 13.3%, 6.7% (kept). Breaking the run where more than
//   1.5 s of other speech lies between two of its words: 0.945. What stays: off-topic
//   talk that shares a content word with a short line ("NILA LOVES NEWS" against
//   "JAYME LOVES POTATO"), words that sound alike forced onto it ("fan" for "van"),
//   weak readers whose line loses most of its words, and common words forced all over
//   long talk against a short line (20 s of other talk against "IT IS A LONG STORY"
//   alone: 44).
//   With the end of the grammar below (kAnswerEndOutsideLogProb), garbage -65 / -75 /
//   -85 / -100: 0.955 / 0.958 / 0.965 / 0.962; medians 66-68 / 11-14; own below 30
//   14.0% / 12.7% / 12.0% / 10.7%; none 30 or more 7.3% / 6.7% / 7.3% / 12.0% (-85
//   chosen; with the line's end left at -20 as before, -85 gave 0.954). Share to the
//   power 1.25 / 1.75: 0.959 / 0.955; common words weighing 0.35: 0.956. Each line
//   decoded in a grammar of its own (three passes, the best line taken): 0.947, own
//   below 30 8.0% but none 30 or more 18.0%, 0.30 s of CPU per audio second (lines
//   competing in one grammar keep off-topic talk off them). The common words as a
//   vocabulary of other talk at the hub (-35 to -100 a word): none 30 or more 0-2%,
//   but own below 30 21-43%, AUC 0.90-0.94 (a line's own common words taken as other
//   talk break its run). Lowering a word's score where it was said in less than 8 /
//   12 frames a phone (words forced onto other talk are squeezed): 0.967 / 0.970 with
//   medians 66 / 58, but it marks down learners who speak at a fluent pace (a native
//   speaker says 10-14 phones a second). Scores mapped with their own curve for
//   answers (reading weight 0.3 / 0.7, mid -25 / -15, scale 3 / 6): 0.958-0.966. A
//   floor taken off each word's score in the run (10 / 20 / 30): 0.962 / 0.959 / 0.957.
SKEGN_TUNE(kAnswerGarbagePhoneLogProb, -85.0)
SKEGN_TUNE(kCommonWordWeight, 0.5)
SKEGN_TUNE(kAnswerShareExponent, 1.5)
// Choices: at most this many options are read as sentences, those whose words fit the
// speech best when aligned to all of it (each option read costs about 0.1 s of CPU per
// second of speech, each alignment a quarter of that). Learner recordings among three
// other texts: the three best of four read, 95.3% named; all four, 96.7%. 26 options
// on 3.3 s of speech: all read 8.3 s of CPU, the four best 3.3 s.
// Naming the option by its overall, and other rules on the same judgements (benchmark
// with BENCH_SKEGN_CHOICE_DUMP): pronunciation x integrity, the mean word score 96.0%;
// overall x integrity, overall + integrity / 2: 97.3%; overall + 0.5 or 1 x the fit
// of each option's words to all of the speech: 95.3%, 96.0% (overall: 96.7%). Of the
// five recordings missed, four are readings whose own option scores below 20, and one
// a learner's "car" said without its r, which scores 0 as a sentence too.
SKEGN_TUNE(kJudgedOptions, 4.0)
// The option named is the one whose reading pass found the best path (its words and
// the garbage between them explain the speech best), with garbage dearer than in
// sentences so that only well-fitting words beat it. Learner recordings among three
// other texts (named; confidence medians read / none; AUC of the confidence read vs
// none), garbage -60: by overall 96.7%, 70 / 26, 0.948; by path 97.3%, 70 / 22, 0.951;
// by path with garbage -45: 97.3%; -80: 98.0%; -100: 98.0%, 74 / 25, 0.959; -130:
// 98.0%, 77 / 30, 0.946. With final-r-less pronunciations (kFinalRDropped): -80
// 98.7%, 73 / 24, 0.959; -100 98.7%, 74 / 25, 0.966 (chosen; read below 30: 2.0%).
SKEGN_TUNE(kChoiceGarbagePhoneLogProb, -100.0)
// Entering an answer anywhere but where it stands, and leaving it after any word
// (words skipped inside an answer, and speech inside it that is no answer, go out and
// in again so). First 30 rec., each against its own text among two others and against
// three others (AUC of the overall, medians own / none): entry -4, exit -1: 0.826,
// 62 / 34; entry -25: 0.878, 68 / 30; -40 or -60: 0.907, 70 / 23-27; -80: 0.906;
// -60 with exit -10: 0.927, 70 / 20; -20: 0.928, 72 / 20 (chosen); -40 with -30:
// 0.929, 72 / 18. Cheap entries let common words of every line be found all over a
// long answer.
// With the answer left freely after its last word and the answer grammar ending outside
// every answer at kAnswerEndOutsideLogProb (all 150 rec., as for kAnswerGarbagePhoneLogProb
// below): entry -45 / -60 / -80 0.964 / 0.965 / 0.956; exit -25 0.961.
SKEGN_TUNE(kLateEntryLogProb, -60.0)
SKEGN_TUNE(kAnswerExitLogProb, -20.0)
// Ending an open answer's grammar in speech that is no answer (or with nothing said).
// All 150 rec. (AUC; medians own / none; own below 30; none 30 or more), garbage -75:
// the exit after a line's last word at -20 and this free, as before: 0.952, 66 / 11,
// 13.3%, 6.7%; the last word left freely and this free: 0.952 (a learner's "car" said
// alone scored 0: the reading of nothing at all beat it by under a nat); this -3 / -6
// / -10 / -20: 0.958 / 0.958 (66 / 12, 12.7%, 6.7%) / 0.958 / 0.957.
SKEGN_TUNE(kAnswerEndOutsideLogProb, -6.0)
// An open answer's grammar holds kWindowWords + kAnswerWordsPerSecond x the segment's
// length words of each answer from where it stands, and half as many before (a
// learner retelling says under 3 words a second). 180 s against three lines of 293
// words: all words, 0.48 s of CPU per audio second; this window, 0.16-0.17, the line
// said followed to its end (2 or 2.5 words a second: 0.156, 0.163, no surer gain than
// the noise of a busy machine; the phone loop, reading and alignment passes of each
// segment alone cost about 0.12; of all the CPU, 58% is the acoustic model's
// evaluation, repeated in each pass). Answers scored from the reading pass alone,
// without the alignment pass: 0.137 -> 0.119 s of CPU per audio second on the 150
// rec., but AUC 0.912 -> 0.900 and medians own / none 69 / 24 -> 26 / 7.
SKEGN_TUNE(kAnswerWordsPerSecond, 3.0)
// Garbage loop: each phone of speech that is not the reference costs this much.
// 24 rec.: -30 left 24% of the words of learners' own readings unread (accented
// words fell into garbage); -45 left 3.9-5.5%; -60 6.2% with a lower AUC.
// 50 rec. with skip -24: -40 gave AUC 0.972 and 3.8% zeros, -45 0.974, 2.8%.
// All 150 rec.: -45 with skip -24 left 6.9% zeros; -70 with skip -48 4.1% (above).
// All 150 rec. with skip -48 (AUC, replaced word caught, zeros, median, integrity
// error): -50: 0.949, 86.7%, 5.6%, 77, 3.4; -55: 0.955, 87.3%, 4.7%, 77, 3.2;
// -60: 0.956, 87.3%, 4.3%, 77, 2.9 (chosen); -65: 0.954, 87.3%, 4.0%, 77, 2.8;
// -70: 0.953, 86.7%, 4.1%, 78, 2.9.
// Tried alongside, no better: GOP mid -10 (0.956 at -60, median 69), GOP scale 5
// or 12 (0.953, 0.952), garbage fluency penalty 120 (0.952), and offline on the
// same scores other overall blends (pronunciation weight 0.6-1.0, integrity
// exponent 0.5-3, power means of the word scores): all within 0.002 or lower.
SKEGN_TUNE(kGarbagePhoneLogProb, -60.0)
// Words that end in r after a vowel ("car", "for", "hair") also get a pronunciation
// without it: learners whose first language has no final r say "ca". All 150 rec.
// (AUC, replaced word caught, zeros, median): without 0.973, 87.0%, 4.2%, 69; with
// 0.984, 86.7%, 4.1%, 70 (kept). Learner passages, AUC own vs half replaced 0.940 ->
// 0.930 (a reader's r-less sentences now score far above the rest, and the others
// fall below the judgement's share of the usual sentence).
SKEGN_TUNE(kFinalRDropped, 1.0)
// Words that end in t or d after a consonant ("just", "looked", "found") also get a
// pronunciation without it. All 150 rec. (AUC, replaced word caught, zeros, median):
// 0.982, 86.3%, 4.1%, 70 (without: 0.984, 86.7%, 4.1%, 70); learner passages, AUC own
// vs half replaced 0.930 -> 0.952, integrity error of own passages 6.1 -> 4.0 (weak
// readers' sentences found). Tried alongside, not kept: th said s and dh said d
// (sentences 0.983, passages 0.918); on top of this one, a final z said s (0.983,
// 0.945), v said w (0.982, 0.937), a final t or d left unsaid after a vowel too
// (0.980 with 84.0% of replaced words caught, 0.925), a final p, b, k or g after a
// consonant (0.982, 0.952: no gain).
SKEGN_TUNE(kFinalStopDropped, 1.0)

// Sentences and passages: the phones of the words read are aligned too (one more pass
// over each segment), so that a word's fitted score (FittedScores.h) sees its phones;
// 0 leaves that pass out, each word's own goodness then standing for its phones.
// Scores fitted to human raters (scripts/fit-scorer on the 2,500 rated recordings of the
// learner corpus's train half; Pearson correlation with the raters' mean of overall,
// pronunciation, fluency and each word's score, held out five-fold over speakers; AUC of
// the overall of own text vs another speaker's text, held out; bench_skegn's sentence
// AUC on the 150 learner recordings):
//   without a map (the goodness curve and blend): 0.664, 0.563, 0.783, 0.361; 0.981; 0.982.
//   Fitted on readings of the own text alone, words by themselves: 0.765, 0.785, 0.842,
//   0.375; bench AUC 0.954 (the map is flat where no own reading lies: a word forced onto
//   other speech still scored 65). Each word with its reading's pronunciation beside its
//   features: words 0.446 (raters' own utterance accuracy alone predicts their word marks
//   at 0.58); with hinges of the goodness and the word's phone count as well, 0.454, and
//   the goodness features through logistic curves, no better (not kept).
//   With readings of another text among them (every third recording against another
//   speaker's text, all marks 0 but fluency): 0.749, 0.730, 0.843, 0.489; AUC 0.979,
//   bench 0.974 (weak readers' own readings now fall as low as other texts: the raters
//   mark them 18-57). Weighing those readings 0.3 / 3: overall 0.752 / 0.745, bench AUC
//   0.970 / 0.976. A gate (a logistic fit of own vs other text) multiplying overall and
//   pronunciation: 0.741, 0.706, AUC 0.985. Integrity left out of the reading's
//   features: pronunciation 0.707. The overall scaled by integrity inside the fit: 0.740.
//   The overall as 0.9 x fitted pronunciation + 0.1 x fitted fluency: 0.737, bench 0.973.
//   The fitted overall blended with the one without a map, share 0.5 (chosen) / 0.6:
//   0.729 / 0.736, bench AUC 0.981 / 0.979 (an own-text-only fit blended at 0.5: 0.748,
//   bench 0.972; scaled by min(1, overall without a map / 45): 0.758, bench 0.977).
//   Words: a word's reading's pronunciation beside its features made a passage's words
//   score half as much when half its sentences were replaced (the reading's pronunciation
//   falls with its integrity), so the mean of the reading's words by themselves stands
//   there; with readings whose middle word was replaced by another text's word (that word
//   marked 0): words 0.474, the replaced word below the word said 90.3% (88.1% without a
//   map), but a word not said still scored about 50 in a good reading (median 53). Its
//   fitted score blended with its base score, share 0.5 (chosen) / 0.3: 0.433 / 0.404,
//   median of a replaced word 28 / 17.
SKEGN_TUNE(kPhoneMeasures, 1.0)

// Filler words of the model's noise dictionary ([NOISE], [SPEECH]) and silence.
// The filler probability made no measurable difference (1e-10 to 0.5).
constexpr const char* kFillerProb = "1e-10";
constexpr const char* kSilenceProb = "0.1";

// Goodness of pronunciation: (aligned score - phone-loop score) per frame, in the
// decoder's scaled log units (about 0.1 nat), mapped onto 0-100 by a logistic
// curve. Aligned learner words measured -17 to +4; a word forced onto other speech
// -25 to -40. 24 rec.: mid -25 gave a median overall of 91, -15 gave 78 with the
// same AUC and substitution figures (these depend mostly on the reading pass);
// 50 rec.: -10 gave a median of 71 and AUC 0.975 (vs 79 and 0.974). Used as it is
// for single words, phones, choices and answers.
SKEGN_TUNE(kGopMid, -15.0)
SKEGN_TUNE(kGopScale, 8.0)

// Sentences and passages: a word's goodness is taken from the reading pass (the word
// placed among garbage and skips) and from the alignment pass (the words read fitted
// to all of the speech), weighted by kReadingGopWeight, then mapped with its own
// curve. All 150 rec., words of learners' own readings vs words forced onto another
// text (5th, 25th, 50th, 75th percentile): reading pass -50, -30, -20, -11 vs -76,
// -50, -38, -27; alignment pass -27, -10, -4, +1 vs -63, -28, -17, -9.
// All 150 rec. (AUC, replaced word caught, median overall), with the extra-speech
// factor and pronunciation weight below: alignment pass alone, mid -15, scale 8:
// 0.961, 87%, 77; weight 0.5, mid -20, scale 4: 0.974, 87%, 69 (chosen); scale 3:
// 0.974, 86%, 70; scale 5: 0.973, 87%, 68; mid -17.5: 0.975, 86%, 62; mid -22.5:
// 0.973, 87%, 75; weight 0.4 or 0.6 within 0.002.
// A single word is not weighted so: the reading pass of a lone word between pads of
// silence can place it late and score a clear "apples" 22 instead of 90.
SKEGN_TUNE(kReadingGopWeight, 0.5)
SKEGN_TUNE(kReadingGopMid, -20.0)
SKEGN_TUNE(kReadingGopScale, 4.0)

// Phone scores alone are noisy: each is blended with its word's score.
SKEGN_TUNE(kPhoneOwnWeight, 0.5)

// Fluency: pauses inside the speech span, garbage, and the speaking rate.
constexpr int kPauseMinFrames = 30;            // a gap of 0.3 s counts as a pause
SKEGN_TUNE(kPausePenalty, 60.0)         // times the share of the span in pauses
SKEGN_TUNE(kGarbagePenalty, 40.0)       // times the share of the span in garbage
SKEGN_TUNE(kSlowPhonesPerSecond, 6.0)   // below this the rate costs points
SKEGN_TUNE(kRatePenaltyPerPhone, 8.0)

// Overall = (pronunciation and fluency blended) scaled by integrity (and, for
// sentences and passages, by the extra-speech factor). Sentences and passages, all
// 150 rec., best AUC with a median of at least 65 for pronunciation weight 0.8:
// 0.973; 0.9: 0.974 (chosen); 0.95: 0.975; 1.0: 0.976 (fluency would not count).
// Single words, choices and answers keep 0.8 (choice confidence is tuned on it).
SKEGN_TUNE(kReadingPronunciationWeight, 0.9)
SKEGN_TUNE(kPronunciationWeight, 0.8)
SKEGN_TUNE(kIntegrityExponent, 1.0)  // 50 rec.: 2 lowered the AUC (0.968 vs 0.974)
// Extra speech (sentences and passages): when the text has fewer than
// kTextPhonesPerSecond phones per second of speech (pauses left out), the overall is
// scaled by (rate / that)^exponent. Learners' own readings measured 4.5 phones a
// second at the 5th percentile and 7.6 at the median; a short text scored against a
// long reading 2.7 to 3.2 at the 5th to 10th. All 150 rec.: AUC 0.971 without the
// factor, 0.974 with 4 and 2 (chosen), 0.974 with 5 and 1.
SKEGN_TUNE(kTextPhonesPerSecond, 4.0)
SKEGN_TUNE(kExtraSpeechExponent, 2.0)

// Open answers with keywords: this many keyword hits give the keyword part full marks,
// and the keyword part weighs this much against the best-matching answer.
constexpr int kKeywordsForFullMarks = 3;
SKEGN_TUNE(kKeywordWeight, 0.4)

// Live segmentation: the buffered audio is split at pauses so finished parts are
// scored while the learner still speaks. A segment is at least kMinSegmentSeconds
// long (batch normalisation needs a few seconds of speech) and is cut at the first
// pause of kCutPauseFrames; with no pause it is cut at kMaxSegmentSeconds.
SKEGN_TUNE(kMinSegmentSeconds, 6.0)
constexpr int kCutPauseFrames = 35;
// The time to score a segment at stop bounds the latency: at about 0.15 s of CPU
// per second of audio, 12 s keep it under 2 s.
SKEGN_TUNE(kMaxSegmentSeconds, 12.0)
// Where a segment reaches its longest, it is cut at the quietest frame of its last
// stretch of this length.
SKEGN_TUNE(kQuietestSearchSeconds, 3.0)
// A segment cut so (not in a pause) leaves its last word and what follows, up to this
// long, to be decoded again with the next segment.
SKEGN_TUNE(kMaxCarrySeconds, 3.0)
// A frame is quiet when its energy is this many dB below the loudest frame so far.
SKEGN_TUNE(kQuietBelowPeakDb, 30.0)

// Silence around the speech of a segment is cut to this margin before decoding: a
// word said between 0.5 s pads of digital silence was decoded as silence (batch
// normalisation over mostly silence). Speech is a frame within kSpeechBelowPeakDb
// of the loudest and above kSpeechFloorDb (dB of the mean square sample value).
// 50 rec. (AUC, replaced word caught, zeros): no trimming 0.974, 92%, 2.8%;
// margin 0.3 s / 35 dB 0.966, 86%, 3.1%; 0.6 s / 35 dB 0.971, 92%, 2.8%;
// 0.6 s / 45 dB 0.974, 92%, 2.8% (chosen).
SKEGN_TUNE(kSilenceMarginSeconds, 0.6)
SKEGN_TUNE(kSpeechBelowPeakDb, 45.0)
SKEGN_TUNE(kSpeechFloorDb, 30.0)

// Deterministic dither: +-1 LSB from a generator re-seeded for every decoded pass,
// so digital silence does not break the features and results do not depend on
// earlier utterances.
constexpr unsigned kDitherSeed = 0x5eed1234u;

}  // namespace scoring
