/*
 * Computes menu group sizes, finds the class for an id, picks the step after a new class list and
 * pairs member replies with their requests. These functions depend on their arguments alone, while
 * TMemberRequests keeps a queue that Sent fills and Answered takes from.
 */
#include "TeacherShell.h"

#include <algorithm>

namespace TeacherMenu {

int ClassEntryY(int Index)
{
    return (EntryHeight + EntryGap) * Index + 10;
}

int ClassGroupHeight(int Count)
{
    // A negative count is treated as zero. Three entries give 30 * 3 + 10 + 25 = 125.
    return (EntryHeight + EntryGap) * std::max(0, Count) + 10 + HeaderHeight;
}

int GroupCap(TMenuButtonType Group, int ClassCount)
{
    switch (Group) {
    case mbtComprehensiv:
    case mbtStudy:
        return 160;
    case mbtMaterial:
        return 65;
    case mbtExam:
        return 275;
    case mbtGroup:
        return ClassCount > 0 ? ClassGroupHeight(ClassCount) : -1;
    }
    return -1;
}

} // namespace TeacherMenu

TClassChoice ChooseClass(const QList<TClassInfo>& List, qint64 ClassId)
{
    TClassChoice choice;
    choice.Info.ClassID = ClassMarker::None;
    for (int i = 0; i < List.size(); ++i)
        if (List[i].ClassID == ClassId) {
            choice.Index = i;
            choice.Info = List[i];
            break;
        }
    return choice;
}

TClassListStep AfterClassList(qint64 CurClassId, bool FirstEntering)
{
    if (CurClassId == ClassMarker::KeepPage)
        return TClassListStep::Nothing;
    if (CurClassId == ClassMarker::None)
        return FirstEntering ? TClassListStep::OpenHomework : TClassListStep::Nothing;
    return TClassListStep::UpdateClass;
}

std::optional<TMemberTag> TMemberRequests::Answered(qint64 ReplyClassId)
{
    if (FOut.empty())
        return std::nullopt;
    // A reply class id of 0 means the reply names no class, so the oldest request is taken
    // instead.
    if (ReplyClassId != 0) {
        for (auto it = FOut.begin(); it != FOut.end(); ++it)
            if (it->ClassId == ReplyClassId) {
                TMemberTag tag = *it;
                FOut.erase(it);
                return tag;
            }
        // A second reply to a request the host sent again: its first reply was taken.
        return std::nullopt;
    }
    TMemberTag tag = FOut.front();
    FOut.pop_front();
    return tag;
}
