#pragma once
// The class member cache: the students of every class and group the module has loaded,
// by class id, each list in reply order. A member reply replaces its class's list whole;
// changes of groups and accepted join requests empty the cache so that pages reload.

#include "TeacherRecords.h"

#include <QHash>
#include <QList>

class TMemberCache
{
public:
    void Replace(qint64 ClassId, const QList<TStudentInfo>& Members) { FLists.insert(ClassId, Members); }
    // Adds a further page of a list loaded in pages.
    void Append(qint64 ClassId, const QList<TStudentInfo>& Members) { FLists[ClassId] += Members; }
    bool Contains(qint64 ClassId) const { return FLists.contains(ClassId); }
    // The list of a class; null when it is not loaded.
    const QList<TStudentInfo>* Members(qint64 ClassId) const
    {
        const auto it = FLists.constFind(ClassId);
        return it == FLists.constEnd() ? nullptr : &it.value();
    }
    // The cached member of a class with a student id; null when absent.
    const TStudentInfo* Member(qint64 ClassId, qint64 StudentId) const;
    void Remove(qint64 ClassId) { FLists.remove(ClassId); }
    void Clear() { FLists.clear(); }
    int ClassCount() const { return int(FLists.size()); }
    QList<qint64> ClassIds() const { return FLists.keys(); }

private:
    QHash<qint64, QList<TStudentInfo>> FLists;
};
