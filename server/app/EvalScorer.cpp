#include "EvalScorer.h"

// Until the speech scorer is part of the build, every evaluation answers as the
// evaluator does for a text it cannot score: an error without "lines".
TEvalScorer MakeEvalScorer(QString*)
{
    return [](const std::string&, const std::string&, const std::vector<int16_t>&) {
        return std::string(R"({"errId":1,"error":"no scorer"})");
    };
}
