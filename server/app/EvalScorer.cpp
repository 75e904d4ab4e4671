/*
 * Keeps a pool of speech evaluators and wraps it as the scoring function the evaluator endpoint
 * calls. MakeEvalScorer builds the pool, has it make its first evaluator at once, and returns a
 * callable that forwards to the pool. A scoring call takes a free evaluator, makes a new one while
 * the pool is below its size, or else waits, and hands the evaluator back when it ends. The mutex
 * guards the free list and the count, while scoring itself runs outside it.
 */
#include "EvalScorer.h"

#include "CloudEvaluator.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// Evaluators of the speech scorer, one per evaluation running at once: one evaluator
// serialises its calls on its decoder, so the evaluator's workers each need their own.
// The first is made at start (so a missing model stops the program then); the others
// when more evaluations run at once than there are evaluators.
class TScorerPool
{
public:
    TScorerPool(std::string ModelDir, int Size) : FModelDir(std::move(ModelDir)), FSize(Size) {}

    // Takes no lock, so it must finish before the pool is shared with other threads.
    bool Start(std::string* Error)
    {
        std::unique_ptr<scoring::TCloudEvaluator> first(scoring::TCloudEvaluator::Create(FModelDir, Error));
        if (!first)
            return false;
        FFree.push_back(std::move(first));
        FMade = 1;
        return true;
    }

    std::string Evaluate(const std::string& Mode, const std::string& Text, const std::vector<int16_t>& Samples)
    {
        std::unique_ptr<scoring::TCloudEvaluator> evaluator = Take();
        // Returns the evaluator on every way out, also when Evaluate throws; a null one is ignored
        // by GiveBack.
        struct TGiveBack
        {
            TScorerPool* Pool;
            std::unique_ptr<scoring::TCloudEvaluator>& E;
            ~TGiveBack() { Pool->GiveBack(std::move(E)); }
        } giveBack{this, evaluator};
        if (!evaluator)
            throw std::runtime_error("the speech scorer cannot start another evaluator");
        return evaluator->Evaluate(Mode, Text, Samples);
    }

private:
    std::unique_ptr<scoring::TCloudEvaluator> Take()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        for (;;) {
            if (!FFree.empty()) {
                auto e = std::move(FFree.back());
                FFree.pop_back();
                return e;
            }
            if (FMade < FSize) {
                // The slot is claimed before unlocking, so callers arriving during the slow
                // creation cannot push the pool past FSize: with FSize 2 and one made, the second
                // of two such callers waits.
                ++FMade;
                lock.unlock();
                std::string why;
                std::unique_ptr<scoring::TCloudEvaluator> made(scoring::TCloudEvaluator::Create(FModelDir, &why));
                if (!made) {
                    lock.lock();
                    // A failed creation frees its slot again, so a later call can retry.
                    --FMade;
                }
                return made;
            }
            // The loop checks again after waking, since another caller may have taken the
            // evaluator first.
            FReturned.wait(lock);
        }
    }

    void GiveBack(std::unique_ptr<scoring::TCloudEvaluator> E)
    {
        if (!E)
            return;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FFree.push_back(std::move(E));
        }
        FReturned.notify_one();
    }

    std::string FModelDir;
    int FSize;
    std::mutex FMutex;
    std::condition_variable FReturned;
    std::vector<std::unique_ptr<scoring::TCloudEvaluator>> FFree;
    // Evaluators free, in use or being made; guarded by FMutex once the pool is shared.
    int FMade = 0;
};

} // namespace

TEvalScorer MakeEvalScorer(int Evaluators, const QString& ModelDir, QString* Error)
{
    auto pool = std::make_shared<TScorerPool>(ModelDir.toStdString(), std::max(1, Evaluators));
    std::string why;
    if (!pool->Start(&why)) {
        *Error = QStringLiteral("speech scorer: ") + QString::fromStdString(why);
        return {};
    }
    // The captured shared pointer keeps the pool alive as long as any copy of the scorer.
    return [pool](const std::string& Mode, const std::string& Text, const std::vector<int16_t>& Samples) {
        return pool->Evaluate(Mode, Text, Samples);
    };
}
