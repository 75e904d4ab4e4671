/*
 * Turns the per-type item lists of a paper into the ordered list of runner calls. SpokenRunOrder
 * collects each item with its running position, sorts by that position and folds neighbours of one
 * container and one type into a single step. ItemCount and ItemRunSequence each map a part type to
 * its list; both switches must know the same types, or items would be missed or placed at -1.
 */
#include "ExamRunOrder.h"

#include <algorithm>
#include <vector>

namespace {

// An index outside the list gives -1, so a caller may ask for any index.
template <class TItem>
int RunOf(const TOwnedList<TItem>& Items, int Index)
{
    return Index >= 0 && Index < Items.Count() ? Items[Index]->GetRunSequence() : -1;
}

struct TPlaced
{
    int RunSequence;
    int Container;
    int TypeRank; // the list's place in ExamPartType::ListOrder
    int Item;
};

} // namespace

int ItemCount(const TeduExamPart1s& C, int PartType)
{
    switch (PartType) {
    case ExamPartType::ReadAloud: return C.GeteduExamPart1().Count();
    case ExamPartType::Choice: return C.GeteduExamPart2().Count();
    case ExamPartType::Answer: return C.GeteduExamPart3().Count();
    case ExamPartType::Composition: return C.GeteduExamPart4().Count();
    case ExamPartType::Retell: return C.GeteduExamPart5().Count();
    case ExamPartType::Typed: return C.GeteduExamPart6().Count();
    case ExamPartType::Listen: return C.GeteduExamListen().Count();
    case ExamPartType::Matching: return C.GeteduConnectionLine().Count();
    case ExamPartType::Ordering: return C.GeteduExamSort().Count();
    case ExamPartType::FillBlank: return C.GeteduExamFillBlank().Count();
    case ExamPartType::Reading: return C.GeteduReadUnderstand().Count();
    default: return 0;
    }
}

int ItemRunSequence(const TeduExamPart1s& C, int PartType, int I)
{
    switch (PartType) {
    case ExamPartType::ReadAloud: return RunOf(C.GeteduExamPart1(), I);
    case ExamPartType::Choice: return RunOf(C.GeteduExamPart2(), I);
    case ExamPartType::Answer: return RunOf(C.GeteduExamPart3(), I);
    case ExamPartType::Composition: return RunOf(C.GeteduExamPart4(), I);
    case ExamPartType::Retell: return RunOf(C.GeteduExamPart5(), I);
    case ExamPartType::Typed: return RunOf(C.GeteduExamPart6(), I);
    case ExamPartType::Listen: return RunOf(C.GeteduExamListen(), I);
    case ExamPartType::Matching: return RunOf(C.GeteduConnectionLine(), I);
    case ExamPartType::Ordering: return RunOf(C.GeteduExamSort(), I);
    case ExamPartType::FillBlank: return RunOf(C.GeteduExamFillBlank(), I);
    case ExamPartType::Reading: return RunOf(C.GeteduReadUnderstand(), I);
    default: return -1;
    }
}

QList<TRunStep> SpokenRunOrder(const TeduExamPaper& Paper)
{
    std::vector<TPlaced> placed;
    const auto& containers = Paper.GetExamPart1s();
    for (int c = 0; c < containers.Count(); ++c) {
        const TeduExamPart1s& container = *containers[c];
        // Counts along ListOrder even past empty lists, because the rank is used below as an index
        // to get the type back.
        int rank = 0;
        for (const int type : ExamPartType::ListOrder) {
            const int n = ItemCount(container, type);
            for (int i = 0; i < n; ++i)
                placed.push_back({ItemRunSequence(container, type, i), c, rank, i});
            ++rank;
        }
    }
    // Running order; items that claim one position keep the paper's order among them.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const TPlaced& A, const TPlaced& B) { return A.RunSequence < B.RunSequence; });
    QList<TRunStep> steps;
    // Container 0 with Choice items at positions 0, 1 and 3 and an Answer item at 2 gives three
    // steps: Choice {0, 1}, Answer {0}, Choice {2}.
    for (const TPlaced& p : placed) {
        const int type = ExamPartType::ListOrder[p.TypeRank];
        // Only the last step is open for more items; joining an earlier one would run an item
        // ahead of its turn.
        if (!steps.isEmpty() && steps.last().Container == p.Container && steps.last().PartType == type) {
            steps.last().Items << p.Item;
            continue;
        }
        TRunStep step;
        step.Container = p.Container;
        step.PartType = type;
        step.Items << p.Item;
        // Taken from the item that opens the step; items joined later have an equal or higher
        // position.
        step.FirstRunSequence = p.RunSequence;
        steps << step;
    }
    return steps;
}
