/*
 * Writes a scorer's results as compact JSON in the shape its core type calls for, and feeds a
 * whole recording to a scorer. CommonResultJson reads what the scorer holds at the time of the
 * call, so the audio has to go through ScoreWhole or ScoreSegment first.
 */
#include "ResultShapes.h"

#include "Scorer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace scoring {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString Phonetic(const TWordScore& w) {
  QStringList codes;
  for (const auto& p : w.Phones) codes << Q(p.first);
  return codes.join(' ');
}

}  // namespace

std::string CommonResultJson(const TScorer& scorer) {
  const std::string& type = scorer.Request().CoreType;
  QJsonObject result;
  if (type == "choice.rec") {
    result["conf"] = scorer.ChoiceConfidence();
    result["rec"] = Q(scorer.ChoiceText());
  } else if (type == "open.eval") {
    result["overall"] = scorer.OpenOverall();
  } else {
    const TReadingScore r = scorer.Reading();
    result["overall"] = r.Overall;
    result["integrity"] = r.Integrity;
    if (type == "word.eval") {
      result["accuracy"] = r.Pronunciation;
      result["fluency"] = r.Fluency;
      QJsonArray details;
      for (const TWordScore& w : r.Words) {
        QJsonArray phone;
        for (const auto& [code, score] : w.Phones) phone.append(QJsonObject{{"char", Q(code)}, {"score", score}});
        // The word's entry repeats the reading's overall, not w.Score, so the two figures in the
        // reply agree.
        details.append(QJsonObject{{"char", Q(w.Text)}, {"score", r.Overall}, {"phone", phone}});
      }
      result["details"] = details;
    } else if (type == "sent.eval") {
      result["accuracy"] = r.Pronunciation;
      // Fluency is an object here but a plain number in the other shapes.
      result["fluency"] = QJsonObject{{"overall", r.Fluency}};
      QJsonArray details;
      for (const TWordScore& w : r.Words) details.append(QJsonObject{{"char", Q(w.Text)}, {"score", w.Score}});
      result["details"] = details;
    } else {
      // Any core type not named above also ends up in this shape.
      result["pron"] = r.Pronunciation;
      result["fluency"] = r.Fluency;
      QJsonArray details;
      for (const auto& [text, indexes] : r.Sentences) {
        QJsonArray words;
        double sum = 0;
        for (int k : indexes) {
          // Indexes point into r.Words, so both must come from the same Reading() result.
          const TWordScore& w = r.Words[size_t(k)];
          words.append(QJsonObject{{"phonetic", Phonetic(w)}, {"char", Q(w.Text)}, {"score", w.Score}});
          sum += w.Score;
        }
        // Every indexed word counts, whether or not it was read: 80, 71 and 0 give 50. A sentence
        // without words scores 0.
        details.append(QJsonObject{{"text", Q(text)}, {"score", qRound(sum / qMax<size_t>(1, indexes.size()))}, {"words", words}});
      }
      result["details"] = details;
    }
  }
  return QJsonDocument(QJsonObject{{"result", result}}).toJson(QJsonDocument::Compact).toStdString();
}

void ScoreWhole(TScorer& scorer, const std::vector<int16_t>& audio) {
  size_t pos = 0;
  // Each piece starts where the last one ended, and 0 from NextSegmentEnd means no further cut. A
  // scorer that does not stream gets the recording in one piece.
  if (scorer.Streams())
    for (size_t end; (end = NextSegmentEnd(audio, pos, audio.size())) != 0; pos = end)
      scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.begin() + long(end)), false);
  // Runs even when nothing is left after the last cut, since only this call passes true.
  scorer.ScoreSegment(std::vector<int16_t>(audio.begin() + long(pos), audio.end()), true);
}

}  // namespace scoring
