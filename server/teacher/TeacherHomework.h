#pragma once
// The teacher's homework on vocendo-server:
//   1051 QueryComboItems ("userOwnLesson", "userOwnWord": the caller's own lesson or word
//        books; "Lesson": a book id gives the book's units, a unit id its lessons, for the
//        caller's own books only; "userOwnClass" is the class assistant's, AssistRequests.h;
//        "comboName" goes back with the reply),
//   1017 AssignHomework (lessons of the caller's books to classes it teaches),
//   1019 RemoveHomework (the caller's own assignments),
//   39   ExtendHomework (a later end for an own assignment),
//   1063 QueryHomeworkScores, form "assignment" (one row per member of a class the caller
//        teaches or represents, by the study server's homework rule),
//   and the teacher's forms of 2039 QueryAssignments ("list", "single"), which the home
//   module's 2039 handler hands here.
// The tables are the study server's (StudyTables.h); what a student has done is decided by
// its homework rule alone (StudyHomework.h). Every statement is bound; every id a request
// names is checked against the session's user.

#include <QJsonObject>

#include <memory>

class TRequestRouter;
class TServerContext;
struct TCaller;

class TTeacherHomework
{
public:
    explicit TTeacherHomework(TServerContext& Context);
    ~TTeacherHomework();

    QJsonObject QueryComboItems(const TCaller& Caller, const QJsonObject& Request) const;
    QJsonObject AssignHomework(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject RemoveHomework(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject ExtendHomework(const TCaller& Caller, const QJsonObject& Request);
    QJsonObject QueryHomeworkScores(const TCaller& Caller, const QJsonObject& Request) const;
    // 2039 for a teacher: "list" (classesId 0: every class) and "single".
    QJsonObject QueryAssignments(const TCaller& Caller, const QJsonObject& Request) const;

private:
    struct TData;
    std::unique_ptr<TData> d;
};

// Registers 1051, 1017, 1019, 39 and 1063 (the teacher module's server registration
// calls it).
void RegisterTeacherHomeworkRequests(TRequestRouter& Router, TServerContext& Context);
