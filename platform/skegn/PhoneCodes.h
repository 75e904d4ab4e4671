#pragma once
// The recogniser's phones as the phoneme codes the rest of the system uses
// (lower-case codes; the diagnosis page, the study pages and config/Phonetic.ini
// know them). The model has no stress marks or r-coloured schwa, so ax, axr, oh, ia,
// ea and ua are never produced.

#include <string>

namespace scoring {

// "AA" -> "aa", "HH" -> "hh"; an unknown phone is returned lower-cased.
std::string PhoneCode(const std::string& phone);

}  // namespace scoring
