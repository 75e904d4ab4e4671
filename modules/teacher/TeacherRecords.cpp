/*
 * Turns the objects of a server reply into class and student records. The two list readers walk
 * the reply's items array and hand its objects to the matching single-record reader, so an entry
 * is decoded the same way alone or in a list. Nothing here reports an error: bad input shows up as
 * default values or a shorter list.
 */
#include "TeacherRecords.h"

#include "JsonValues.h"
#include "ServerRequest.h"
#include "TeacherConst.h"

#include <QJsonArray>

TClassInfo ReadClassInfo(const QJsonObject& Item)
{
    TClassInfo c;
    c.AreaID = JsonInt64(Item, TeacherKey::AreaId);
    c.ClassID = JsonInt64(Item, TeacherKey::ClassesId);
    c.SchoolID = JsonInt64(Item, TeacherKey::SchoolId);
    c.ClassName = JsonString(Item, TeacherKey::ClassName);
    c.ClassDescript = JsonString(Item, TeacherKey::Description);
    c.ClassLevel = JsonInt(Item, TeacherKey::ClassLevel);
    c.ClassOrder = JsonInt(Item, TeacherKey::ClassOrder);
    // Without a type the entry counts as a class, like the struct's own default, and not as 0,
    // which is neither class nor group.
    c.ClassType = JsonInt(Item, TeacherKey::ClassType, 1);
    c.SchoolYear = JsonInt(Item, TeacherKey::SchoolYear);
    return c;
}

QList<TClassInfo> ReadClassList(const QJsonObject& Reply)
{
    QList<TClassInfo> list;
    // A missing or non-array value becomes an empty array and so an empty list. Entries that are
    // not objects are dropped, so positions in the result can differ from those in the reply.
    for (const QJsonValue& v : Reply.value(ServerKey::Items).toArray())
        if (v.isObject())
            list.append(ReadClassInfo(v.toObject()));
    return list;
}

TStudentInfo ReadStudentInfo(const QJsonObject& Item)
{
    TStudentInfo s;
    s.Account = JsonString(Item, TeacherKey::RecognizeCode);
    s.Code = JsonString(Item, TeacherKey::Code);
    s.TrueName = JsonString(Item, TeacherKey::TrueName);
    s.ID = JsonInt64(Item, TeacherKey::StudentId);
    // Exactly the integer 1; "1" as text is read as the number it names.
    s.Assistant = Item.contains(TeacherKey::IsDelegate) && JsonInt64(Item, TeacherKey::IsDelegate, 0) == 1 &&
                  !Item.value(TeacherKey::IsDelegate).isBool();
    return s;
}

QList<TStudentInfo> ReadStudentList(const QJsonObject& Reply)
{
    QList<TStudentInfo> list;
    for (const QJsonValue& v : Reply.value(ServerKey::Items).toArray())
        if (v.isObject())
            list.append(ReadStudentInfo(v.toObject()));
    return list;
}
