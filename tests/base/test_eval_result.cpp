// The evaluation result reader over both dialects: what it finds and what it reports absent.

#include "EvalResult.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Feeds reply texts to ReadEvalResult and compares each field of the result with a table row. A
// row holds the reply and the expected values, where an empty optional means the reader must
// report the value as absent and not as zero. A second test checks HasScoredLines, which takes the
// raw text directly.
struct TCase
{
    const char* Name;
    const char* Text;
    bool IsObject;
    // Stays false when "result" is a text that does not parse, as with "oops", although the outer
    // object is fine.
    bool HasResult;
    std::optional<double> Overall;
    std::optional<double> Fluency;
    std::optional<double> Fluencyx;
    std::optional<double> Conf;
    std::optional<QString> Rec;
    int Details;                       // -1: absent
    // The score of the first line: scores of 72.5 and 10 give 72.5. An empty array gives no score
    // but still sets HasLines.
    std::optional<double> LinesScore;
    bool HasLines;
};

// Serves the columns of type double. The Rec column holds a QString, to which an optional double
// does not convert, so the rows write std::nullopt there.
const std::optional<double> none;

// In the bridge rows "result" is a text that holds JSON, and "fluency" inside it may be such a
// text again, hence the three backslashes at the inner level. Fluency is read from an object's
// "overall" or from a plain number, and a "conf" given as the text "30" counts as 30.
const TCase Cases[] = {
    {"empty text", "", false, false, none, none, none, none, std::nullopt, -1, none, false},
    {"garbage", "<html>502</html>", false, false, none, none, none, none, std::nullopt, -1, none, false},
    {"empty object", "{}", true, false, none, none, none, none, std::nullopt, -1, none, false},
    {"cloud sentence", R"({"result":{"accuracy":80.5,"overall":84.5,"integrity":100,"fluency":{"overall":70},
        "details":[{"char":"hello","score":85},{"char":"world","score":84.5}]}})",
     true, true, 84.5, 70, none, none, std::nullopt, 2, none, false},
    {"cloud word, fluency a number", R"({"result":{"accuracy":80,"overall":84.5,"integrity":100,"fluency":90,
        "details":[{"char":"password","score":84.5,"phone":[]}]}})",
     true, true, 84.5, 90, none, none, std::nullopt, 1, none, false},
    {"bridge sentence, result and fluency as texts",
     R"({"result":"{\"overall\":77,\"fluency\":\"{\\\"overall\\\":66}\",\"fluencyx\":66,\"details\":[]}"})",
     true, true, 77, 66, 66, none, std::nullopt, 0, none, false},
    {"bridge sentence without details: fluencyx only", R"({"result":"{\"overall\":40,\"fluencyx\":52}"})",
     true, true, 40, none, 52, none, std::nullopt, -1, none, false},
    {"choice as object", R"({"result":{"conf":29,"rec":"B. a red car"}})",
     true, true, none, none, none, 29, QStringLiteral("B. a red car"), -1, none, false},
    {"choice as text", R"({"result":"{\"conf\":\"30\",\"rec\":\"yes\"}"})",
     true, true, none, none, none, 30, QStringLiteral("yes"), -1, none, false},
    {"open answer lines", R"({"lines":[{"score":72.5},{"score":10}]})",
     true, false, none, none, none, none, std::nullopt, -1, 72.5, true},
    {"empty lines", R"({"lines":[]})", true, false, none, none, none, none, std::nullopt, -1, none, true},
    {"result text that is not JSON", R"({"result":"oops"})", true, false, none, none, none, none, std::nullopt, -1,
     none, false},
    {"error reply of the bridge", R"({"errId":20009,"error":"no audio"})", true, false, none, none, none, none,
     std::nullopt, -1, none, false},
};

} // namespace

TEST(EvalResult, ReadsBothDialects)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const TEvalResult r = ReadEvalResult(QString::fromUtf8(c.Text));
        EXPECT_EQ(r.IsObject, c.IsObject);
        EXPECT_EQ(r.HasResult, c.HasResult);
        EXPECT_EQ(r.Overall, c.Overall);
        EXPECT_EQ(r.Fluency, c.Fluency);
        EXPECT_EQ(r.Fluencyx, c.Fluencyx);
        EXPECT_EQ(r.Conf, c.Conf);
        EXPECT_EQ(r.Rec, c.Rec);
        // Folds two facts into one number, so that an empty list (0) stays distinct from a missing
        // one (-1).
        EXPECT_EQ(r.HasDetails ? int(r.Details.size()) : -1, c.Details);
        EXPECT_EQ(r.LinesScore, c.LinesScore);
        EXPECT_EQ(r.HasLines, c.HasLines);
    }
}

TEST(EvalResult, ScoredLinesOnlyForAnObjectWithNonEmptyLines)
{
    EXPECT_TRUE(HasScoredLines(QStringLiteral(R"({"lines":[{"score":1}]})")));
    EXPECT_FALSE(HasScoredLines(QStringLiteral(R"({"lines":[]})")));
    EXPECT_FALSE(HasScoredLines(QStringLiteral("{}")));
    // Valid JSON, but an array at the top and not an object.
    EXPECT_FALSE(HasScoredLines(QStringLiteral("[1]")));
    EXPECT_FALSE(HasScoredLines(QStringLiteral("garbage")));
    EXPECT_FALSE(HasScoredLines(QString()));
}
