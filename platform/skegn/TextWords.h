#pragma once
// Turning a reference text into words the recogniser knows.

#include <string>
#include <vector>

namespace scoring {

// One word of a reference text: as written (for results) and as looked up.
struct TTextWord {
  std::string Display;   // the token without surrounding punctuation, e.g. "Apples" or "25"
  std::string Key;       // lower-case dictionary key, e.g. "apples" or "25"
  std::vector<std::string> Spoken;  // words to say it: {"apples"}, {"twenty", "five"}
  bool SentenceEnd = false;         // the token closed a sentence (. ! ?)
};

// Words of a text: split at blanks, hyphens and the two characters backslash-n, punctuation around a word dropped,
// apostrophes inside kept, digit groups spelled out. Tokens with no letter or digit
// (punctuation, characters of other scripts) are left out.
std::vector<TTextWord> SplitWords(const std::string& text);

// "123" -> {"one", "hundred", "twenty", "three"}; empty for numbers it cannot say.
std::vector<std::string> NumberWords(const std::string& digits);

// Splits at a separator; blank pieces are dropped, the others trimmed of blanks
// unless `trim` is false.
std::vector<std::string> SplitList(const std::string& text, char separator, bool trim = true);

// Whether a dictionary key (lower case) is one of the common words any English talk
// is full of: articles, pronouns, auxiliaries, prepositions, conjunctions and the
// commonest verbs and adverbs ("i", "like", "the", "is", "to", "very").
bool IsCommonWord(const std::string& key);

}  // namespace scoring
