#include "EvalScorer.h"

#include "CloudEvaluator.h"
#include "ProgramSettings.h"

#include <memory>

// The scorer's cloud face over the model folder of the server's settings. It is created
// once; its calls are serialised inside it.
TEvalScorer MakeEvalScorer(QString* Error)
{
    const QString modelDir = TProgramSettings::Load().SpeechModelDir();
    std::string why;
    std::shared_ptr<scoring::TCloudEvaluator> evaluator(
        scoring::TCloudEvaluator::Create(modelDir.toStdString(), &why));
    if (!evaluator) {
        *Error = QStringLiteral("speech scorer: ") + QString::fromStdString(why);
        return {};
    }
    return [evaluator](const std::string& Mode, const std::string& Text, const std::vector<int16_t>& Samples) {
        return evaluator->Evaluate(Mode, Text, Samples);
    };
}
