#pragma once
// What a class representative (a student marked delegate of a class or study group in
// class_members) may ask of the server besides its own records:
//   1051 QueryComboItems "userOwnClass": the classes and groups the caller represents,
//        as {"label", "value"} items, "comboName" echoed;
//   2039 QueryAssignments with "teacherId" 0 and "classesId": the homework given to a
//        class the caller represents, newest first, "pageSize" a page (6 unless asked),
//        with "total".
// The owners' handlers (the teacher module's 1051, the home module's 2039) hand these
// forms here. The represented class is always checked against the session's user, never
// taken from the request. Every statement is bound.

#include <QJsonObject>

class TClassStore;
class TServerContext;
class TServerDatabase;
struct TCaller;

class TAssistRequests
{
public:
    explicit TAssistRequests(TServerContext& Context);

    // The 1051 form; Request's "parameter" must be the caller's uid.
    QJsonObject RepresentedClasses(const TCaller& Caller, const QJsonObject& Request) const;
    // The 2039 form of the class representative.
    QJsonObject ClassAssignments(const TCaller& Caller, const QJsonObject& Request) const;

    // Whether a 2039 request is the class representative's form.
    static bool IsAssistantForm(const TCaller& Caller, const QJsonObject& Request);

private:
    TServerDatabase& FDb;
    TClassStore& FClasses;
};
