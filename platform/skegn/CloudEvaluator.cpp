/*
 * Scores one finished recording against a posted text and returns the result as JSON with a list
 * of lines. The mode letter, or the shape of the text itself, selects a core type and a reference
 * text; a scorer then runs over all the samples, and the core type decides how its scores are laid
 * out. The decoder is loaded once in Create and shared by later evaluations, which a mutex runs
 * one after another.
 */
#include "CloudEvaluator.h"

#include "Decoder.h"
#include "Engine.h"
#include "ResultShapes.h"
#include "Scorer.h"
#include "TextWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <mutex>

namespace scoring {

namespace {

constexpr const char* kLineBreak = "\\n";  // the two characters the client posts for a line break
constexpr int kWordType = 2;               // "type" of a word entry (7 would mark a non-word)

QString Q(const std::string& s) { return QString::fromStdString(s); }
// Word and phone scores are posted at a tenth of their value, so 87 becomes 8.7; line scores are
// posted unscaled.
double Tenths(int score) { return score / 10.0; }

// Phones appear twice: their codes joined by spaces under "phonetic" and, on request, one by one
// with their scores under "subwords".
QJsonObject WordEntry(const QString& text, const TWordScore& w, bool withSubwords) {
  QStringList codes;
  QJsonArray subwords;
  for (const auto& [code, score] : w.Phones) {
    codes << Q(code);
    subwords.append(QJsonObject{{"subtext", Q(code)}, {"score", Tenths(score)}});
  }
  QJsonObject o{{"text", text}, {"score", Tenths(w.Score)}, {"type", kWordType}, {"phonetic", codes.join(' ')}};
  if (withSubwords) o["subwords"] = subwords;
  return o;
}

QJsonObject Line(const QString& sample, int score, int pronunciation, int integrity, int fluency, const QJsonArray& words) {
  return QJsonObject{{"sample", sample}, {"score", score}, {"pronunciation", pronunciation},
                     {"integrity", integrity}, {"fluency", fluency}, {"words", words}};
}

std::string Reply(const QJsonArray& lines) {
  return QJsonDocument(QJsonObject{{"lines", lines}}).toJson(QJsonDocument::Compact).toStdString();
}

std::string Error(const std::string& text) {
  return QJsonDocument(QJsonObject{{"errId", 1}, {"error", Q(text)}}).toJson(QJsonDocument::Compact).toStdString();
}

// Splits the text at the posted line breaks and drops pieces without words. A break is two
// characters, hence the step of 2: "Hi\nyou" is cut at 2, goes on at 4 and gives "Hi" and "you".
// The last piece ends at the text's size, so the next start lies beyond it and the loop ends.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(kLineBreak, start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    if (!SplitWords(piece).empty()) out.push_back(piece);
    start = end + 2;
  }
  return out;
}

// An open-answer document: the exam's keyword grammar or retelling reference.
bool OpenDocument(const std::string& text, TScoreRequest* request) {
  // Text that is not a JSON object gives an empty document, so the function returns false and the
  // caller treats it as a plain sentence.
  const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  if (doc.contains("Grammar") && !doc.value("Grammar").toString().isEmpty()) {
    const QString grammar = doc.value("Grammar").toString();
    // public <main> = "<s>"(answer|answer)"</s>";   <keypointN> = (alt|alt);
    const QRegularExpression main(R"re(<main>\s*=\s*"<s>"\((.*)\)"</s>")re");
    // The dot does not match a line break, so each keypoint is expected on a line of its own.
    // Keypoints (red|blue) and (car) are joined below to "red|blue|car".
    const QRegularExpression keypoint(R"re(<keypoint\d+>\s*=\s*\((.*)\);)re");
    const QRegularExpressionMatch m = main.match(grammar);
    request->RefText = m.hasMatch() ? m.captured(1).toStdString() : std::string();
    QStringList keywords;
    auto it = keypoint.globalMatch(grammar);
    while (it.hasNext()) keywords << it.next().captured(1);
    request->Keywords = keywords.join('|').toStdString();
    // A grammar without keypoints gets the same question type as a retelling reference.
    request->QType = keywords.isEmpty() ? 7 : 6;
    request->CoreType = "open.eval";
    return true;
  }
  if (doc.contains("Reference")) {
    QStringList answers;
    for (const auto& a : doc.value("Reference").toObject().value("answers").toArray())
      answers << a.toObject().value("text").toString();
    // Alternative answers share one string, parted by "|" as in the grammar form.
    request->RefText = answers.join('|').toStdString();
    request->QType = 7;
    request->CoreType = "open.eval";
    return true;
  }
  return false;
}

}  // namespace

// The mutex guards the decoder, which is the one thing that evaluations have in common.
struct TCloudEvaluator::TImpl {
  std::mutex M;
  TDecoder Decoder;
};

TCloudEvaluator::TCloudEvaluator() : d(new TImpl) {}
TCloudEvaluator::~TCloudEvaluator() = default;

std::unique_ptr<TCloudEvaluator> TCloudEvaluator::Create(const std::string& modelDir, std::string* error) {
  std::unique_ptr<TCloudEvaluator> e(new TCloudEvaluator);
  // On failure the half-built evaluator is freed here, so a caller never holds one without an open
  // decoder.
  if (!e->d->Decoder.Open(modelDir, error)) return nullptr;
  return e;
}

std::string TCloudEvaluator::Evaluate(const std::string& mode, const std::string& text,
                                      const std::vector<int16_t>& samples) {
  // Held for the whole evaluation, because the scorer works on the shared decoder until the last
  // score is read.
  std::lock_guard<std::mutex> g(d->M);
  TScorer scorer(d->Decoder);
  TScoreRequest request;
  std::vector<std::string> pieces;
  if (mode == "G") {
    request.CoreType = "word.eval";
    request.RefText = text;
  } else if (mode == "E") {
    pieces = Pieces(text);
    request.CoreType = "para.eval";
    // Joining with a space keeps the last word of one piece apart from the first of the next, so
    // the words of the whole text can be counted piece by piece below.
    for (const std::string& p : pieces) request.RefText += (request.RefText.empty() ? "" : " ") + p;
  } else if (mode == "H") {
    pieces = Pieces(text);
    request.CoreType = "choice.rec";
    // The pieces are the choices here, parted by "|".
    for (const std::string& p : pieces) request.RefText += (request.RefText.empty() ? "" : "|") + p;
  } else if (!OpenDocument(text, &request)) {
    request.CoreType = "sent.eval";
    request.RefText = text;
  }
  std::string error;
  // HasWords runs first and sets no error text, which is why an empty error is replaced by the
  // message about missing words.
  if (!TEngine::HasWords(request) || !scorer.Begin(request, &error))
    return Error(error.empty() ? "reference text has no words to score" : error);
  ScoreWhole(scorer, samples);

  QJsonArray lines;
  const QString sample = Q(text);
  if (request.CoreType == "choice.rec") {
    const int conf = scorer.ChoiceConfidence();
    const std::string chosen = scorer.ChoiceText();
    // With zero confidence nothing was recognised: the sample stays empty and the integrity is 0
    // instead of 100.
    lines.append(Line(conf > 0 ? Q(chosen) : QString(), conf, conf, conf > 0 ? 100 : 0, conf, {}));
  } else if (request.CoreType == "open.eval") {
    const int score = scorer.OpenOverall();
    lines.append(Line(sample, score, score, score, score, {}));
  } else {
    const TReadingScore r = scorer.Reading();
    if (request.CoreType == "para.eval") {
      // One line per posted piece, its words taken from the whole reading by their place
      // in the text. A word that cannot be said is left out of the reading; a piece of
      // only such words is left out as a piece without words is.
      size_t first = 0, k = 0;
      for (const std::string& piece : pieces) {
        // Counts words up to the end of this piece. For pieces of 2 and 3 words the limits are 2
        // and 5, so tokens 0 and 1 go to the first line and 2 to 4 to the second. The index k
        // carries on from piece to piece, which relies on the words being in text order.
        const size_t after = first + SplitWords(piece).size();
        QJsonArray words;
        double sum = 0;
        int read = 0, count = 0;
        for (; k < r.Words.size() && r.Words[k].Token < after; ++k) {
          words.append(WordEntry(Q(r.Words[k].Text), r.Words[k], false));
          ++count;
          if (r.Words[k].Read) {
            sum += r.Words[k].Score;
            ++read;
          }
        }
        // Has to come before the skip, or the pieces after a skipped one would be matched to the
        // wrong words. The skip also keeps count from being zero in the division below.
        first = after;
        if (count == 0) continue;
        // Unread words lower the integrity but not the pronunciation. With four words of which
        // three were read at 80, 85 and 90, pronunciation is 85 and integrity 75.
        const double pron = read ? sum / read : 0.0;
        const double integrity = 100.0 * read / double(count);
        lines.append(Line(Q(piece), ReadingOverall(pron, r.Fluency, integrity, r.ExtraSpeechFactor), qRound(pron), qRound(integrity),
                          r.Fluency, words));
      }
    } else {
      QJsonArray words;
      const bool word = request.CoreType == "word.eval";
      // A single word is posted under the text exactly as it was sent and with its phones; the
      // words of a sentence go under their own text and without phone scores.
      for (const TWordScore& w : r.Words) words.append(WordEntry(word ? sample : Q(w.Text), w, word));
      lines.append(Line(sample, r.Overall, r.Pronunciation, r.Integrity, r.Fluency, words));
    }
  }
  return Reply(lines);
}

}  // namespace scoring
