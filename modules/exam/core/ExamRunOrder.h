#pragma once
// The running order of a paper: which type runner the spoken exam driver calls, for
// which container, with which of its items, in which order.
//
// The paper decoder numbers every item of the paper 0, 1, 2 ... (RunSequence) in the
// order the paper lists them, while a container keeps its items in one list per type.
// A runner runs the items it is given one after another, so the plan walks the running
// positions in order and gives each runner call the items of one container and one type
// that follow each other in that order. A container that lists its items of each type
// together (every paper the content tools make) gets one call per type holding all of
// them; a container that interleaves types gets a call per run, so every item runs
// exactly once and in its place. Positions that no item holds (an empty group, a part of
// an unknown type) are passed over, and the walk always ends.
//
// Pure: nothing but the paper is read.

#include "ExamDataTypeUnit.h"

#include <QList>

// The part types of a paper, and the fixed order of a container's item lists.
namespace ExamPartType {
inline constexpr int ReadAloud = 1;
inline constexpr int Choice = 2;
inline constexpr int Answer = 3;
inline constexpr int Composition = 4;
inline constexpr int Retell = 5;
inline constexpr int Typed = 10005;
inline constexpr int Listen = 10001;
inline constexpr int Matching = 10002;
inline constexpr int Ordering = 10003;
inline constexpr int FillBlank = 10004;
inline constexpr int Reading = 20001;
// A container's lists in the order the runners take them.
inline constexpr int ListOrder[] = {ReadAloud, Choice, Answer, Composition, Retell, Typed,
                                    Listen, Matching, Ordering, FillBlank, Reading};
} // namespace ExamPartType

// The item at ItemIndex of one of container Index's item lists (List, e.g.
// &TeduExamPart1s::GeteduExamSort); null when either index is out of range.
template <class TItem>
TItem* PaperItem(TeduExamPaper* Paper, int Index, int ItemIndex, TOwnedList<TItem>& (TeduExamPart1s::*List)())
{
    if (!Paper || Index < 0 || Index >= Paper->GetExamPart1s().Count())
        return nullptr;
    TOwnedList<TItem>& items = (Paper->GetExamPart1s()[Index]->*List)();
    return ItemIndex >= 0 && ItemIndex < items.Count() ? items[ItemIndex] : nullptr;
}

// One runner call.
struct TRunStep
{
    int Container = 0;  // index into the paper's ExamPart1s
    int PartType = 0;   // an ExamPartType value
    QList<int> Items;   // indices into the container's list of that type, in running order
    int FirstRunSequence = 0;

    bool operator==(const TRunStep& Other) const
    {
        return Container == Other.Container && PartType == Other.PartType && Items == Other.Items &&
               FirstRunSequence == Other.FirstRunSequence;
    }
};

// The runner calls of a whole paper, in running order.
QList<TRunStep> SpokenRunOrder(const TeduExamPaper& Paper);

// The RunSequence of item ItemIndex of a container's list of PartType (-1 when there is
// no such item).
int ItemRunSequence(const TeduExamPart1s& Container, int PartType, int ItemIndex);
// The number of items of a container's list of PartType.
int ItemCount(const TeduExamPart1s& Container, int PartType);
