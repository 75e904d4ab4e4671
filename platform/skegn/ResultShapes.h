#pragma once
// Results in the shapes other faces answer with (no renaming on their callers' side):
// the common result JSON that the local-library path reads as it comes, and the
// cloud evaluator's "lines" reply.

#include <cstdint>
#include <string>
#include <vector>

namespace scoring {

class TScorer;
class TDecoder;

// {"result": {...}} in the common shapes, by core type: word.eval ->
// {"accuracy","overall","integrity","fluency","details":[{"char","score","phone":[{"char","score"}]}]};
// sent.eval -> {"accuracy","overall","integrity","fluency":{"overall"},"details":[{"char","score"}]};
// para.eval -> {"pron","overall","integrity","fluency","details":[{"text","score","words":[{"phonetic","char","score"}]}]};
// choice.rec -> {"conf","rec"}; open.eval -> {"overall"}.
std::string CommonResultJson(const TScorer& scorer);

// Scores a whole recording (cut at pauses as a live session would be).
void ScoreWhole(TScorer& scorer, const std::vector<int16_t>& audio);

}  // namespace scoring
