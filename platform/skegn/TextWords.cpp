/*
 * Breaks reference texts into words, each with its written form, its lookup key and the words it
 * is spoken as, and breaks separated lists into pieces. SplitWords cuts out tokens, reduces each
 * to a key and passes all-digit keys to NumberWords, which has Below1000 say the thousands and the
 * remainder separately. IsCommonWord looks a key up in a fixed table. Nothing here keeps state
 * between calls.
 */
#include "TextWords.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace scoring {

namespace {

const char* const kOnes[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                             "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                             "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. Entries 0 and 1 only fill the places, since Below1000 looks here for
// 20 and up.
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Appends the words for 0 to 999; larger values would run past kOnes. 342 gives "three",
// "hundred", "forty", "two".
void Below1000(int n, std::vector<std::string>* out) {
  if (n >= 100) {
    out->push_back(kOnes[n / 100]);
    out->push_back("hundred");
    n %= 100;
    // Without this return, 300 would come out as "three hundred zero".
    if (n == 0) return;
  }
  if (n >= 20) {
    out->push_back(kTens[n / 10]);
    if (n % 10) out->push_back(kOnes[n % 10]);
  } else {
    out->push_back(kOnes[n]);
  }
}

// Sorted for binary search.
constexpr std::string_view kCommonWords[] = {
    "a", "about", "above", "after", "again", "all", "also", "am", "an", "and", "any", "are", "as", "at", "be",
    "because", "been", "before", "being", "but", "by", "can", "can't", "could", "did", "didn't", "do", "does",
    "doesn't", "don't", "down", "for", "from", "get", "gets", "go", "goes", "got", "had", "has", "have",
    "having", "he", "he's", "her", "here", "hers", "him", "his", "how", "i", "i'd", "i'll", "i'm", "i've",
    "if", "in", "into", "is", "isn't", "it", "it's", "its", "just", "like", "likes", "me", "more", "most",
    "much", "my", "no", "not", "now", "of", "off", "on", "one", "only", "or", "our", "out", "over", "really",
    "she", "she's", "so", "some", "than", "that", "that's", "the", "their", "them", "then", "there", "there's",
    "these", "they", "they're", "this", "those", "to", "too", "up", "us", "very", "was", "wasn't", "we",
    "we're", "were", "what", "when", "where", "which", "who", "why", "will", "with", "won't", "would", "you",
    "you're", "your"};

// The apostrophe counts as part of a word, so "can't" keeps the spelling used in kCommonWords.
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '\''; }

}  // namespace

std::vector<std::string> NumberWords(const std::string& digits) {
  // Six digits keep std::stoi in range and the thousands part at 999 or less, as Below1000 needs.
  if (digits.empty() || digits.size() > 6) return {};
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return {};
  const int n = std::stoi(digits);
  std::vector<std::string> out;
  if (n == 0) return {"zero"};
  if (n >= 1000) {
    Below1000(n / 1000, &out);
    out.push_back("thousand");
  }
  // Skipped for round thousands, so 2000 is "two thousand" with no "zero" after it. 1005 gives
  // "one", "thousand", "five".
  if (n % 1000) Below1000(n % 1000, &out);
  return out;
}

std::vector<TTextWord> SplitWords(const std::string& source) {
  // Posted texts carry line breaks as the two characters backslash and n (or r).
  std::string text = source;
  // Two blanks replace the two characters, so the length stays the same and p remains a valid
  // position.
  for (size_t p = 0; (p = text.find('\\', p)) != std::string::npos; ++p)
    if (p + 1 < text.size() && (text[p + 1] == 'n' || text[p + 1] == 'r')) text.replace(p, 2, "  ");
  std::vector<TTextWord> words;
  size_t i = 0;
  while (i < text.size()) {
    // A token runs to the next blank, control character or hyphen.
    while (i < text.size() && (static_cast<unsigned char>(text[i]) <= ' ' || text[i] == '-')) ++i;
    size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' && text[end] != '-') ++end;
    if (end == i) break;
    const std::string token = text.substr(i, end - i);
    i = end;
    // Keep the run from the first to the last ASCII letter or digit.
    size_t a = 0, b = token.size();
    while (a < b && !std::isalnum(static_cast<unsigned char>(token[a]))) ++a;
    while (b > a && !std::isalnum(static_cast<unsigned char>(token[b - 1]))) --b;
    // True when the last of . ! ? stands after the kept run. In "apples." it is at 6 and b is 6,
    // so the sentence ends; in "3.5" it is at 1 and b is 3, so it does not.
    const bool ends = token.find_last_of(".!?") != std::string::npos && token.find_last_of(".!?") >= b;
    if (a == b) {
      if (ends && !words.empty()) words.back().SentenceEnd = true;
      continue;
    }
    std::string core;
    for (size_t k = a; k < b; ++k)
      if (IsWordChar(static_cast<unsigned char>(token[k]))) core += token[k];
    if (core.empty()) continue;
    TTextWord w;
    // Display keeps punctuation inside the run while Key drops it: "1,000" is shown as written,
    // but its key is "1000" and it is spoken "one thousand".
    w.Display = token.substr(a, b - a);
    for (char c : core) w.Key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool allDigits = true;
    for (char c : w.Key) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    // Mixed keys such as "4th" are not all digits and are spoken as they stand.
    if (allDigits) {
      w.Spoken = NumberWords(w.Key);
      if (w.Spoken.empty()) {  // too long to say as one number: digit by digit
        for (char c : w.Key) w.Spoken.push_back(kOnes[c - '0']);
      }
    } else {
      w.Spoken = {w.Key};
    }
    w.SentenceEnd = ends;
    words.push_back(w);
  }
  return words;
}

std::vector<std::string> SplitList(const std::string& text, char separator, bool trim) {
  std::vector<std::string> out;
  size_t start = 0;
  // The bound includes text.size(), so a text ending in the separator yields one last empty piece,
  // which is dropped below. After the last piece, start is size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    size_t a = 0, b = piece.size();
    while (a < b && static_cast<unsigned char>(piece[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(piece[b - 1]) <= ' ') --b;
    // The blank test applies whatever trim says: "a| b |" gives "a" and "b", or "a" and " b " with
    // trim off.
    if (b > a) out.push_back(trim ? piece.substr(a, b - a) : piece);
    start = end + 1;
  }
  return out;
}

// The search compares bytes, so upper-case keys are not found. New table entries must go in byte
// order, where an apostrophe sorts before letters: "it's" comes before "its".
bool IsCommonWord(const std::string& key) {
  return std::binary_search(std::begin(kCommonWords), std::end(kCommonWords), std::string_view(key));
}

}  // namespace scoring
