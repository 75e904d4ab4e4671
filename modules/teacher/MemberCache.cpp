/*
 * Finds a student by scanning one class's cached list; the first match wins.
 */
#include "MemberCache.h"

// The pointer leads into the cached list, so do not keep it across cache changes.
const TStudentInfo* TMemberCache::Member(qint64 ClassId, qint64 StudentId) const
{
    const QList<TStudentInfo>* list = Members(ClassId);
    if (!list)
        return nullptr;
    for (const TStudentInfo& s : *list)
        if (s.ID == StudentId)
            return &s;
    return nullptr;
}
