#pragma once
// The phonemes of a stored engine result, for the pronunciation diagnosis. A study
// result (request 41) holds the engine's results inside its content, a contest attempt
// (47) holds one result; either may be a JSON text holding the object, and the bridge
// engine nests "result" as a text again. Two shapes carry phonemes:
//   word readings:  {"char": word, "score", "phone": [{"char": code, "score"}]}: each
//                   phoneme with its own score;
//   the speech library's word readings: {"word", "phonemes": [{"phoneme": code,
//                   "pronunciation"}]}: each phoneme with its own score;
//   passages:       {"char": word, "score", "phonetic": "k ae t"}: each phoneme of the
//                   word with the word's score (the engine scores passages by word).
// Sentence readings carry words only and add nothing.

#include <QHash>
#include <QString>

struct TPhonemeTotal
{
    double TotalScore = 0; // sum of the phoneme's scores
    int TotalNum = 0;      // number of scored occurrences
};

// Adds every phoneme of Content (a JSON text) to Totals, keyed by its lower-case code.
// A text that is not JSON, or holds no phonemes, adds nothing.
void AddPhonemes(const QString& Content, QHash<QString, TPhonemeTotal>& Totals);
