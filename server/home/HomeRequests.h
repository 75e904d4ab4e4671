#pragma once
// The home page's requests on the server's request router, its tables and its seed:
//   2001 the home page: page 1 of the two school rank lists, the unread class messages,
//        the current homework and class exams, the system messages, the user's courses;
//   1065 with "classesId" 0: a page of the school's study or gold-medal rank list;
//   2039 a student's current assignments of one kind, with the student's scores;
//   2305 the expired assignments of every kind;
//   1129 the server's time.
// The identity is the session's user: "uid", "userId" and "studentId" must name it,
// else 403. Homework counts by the study server's one homework rule (StudyHomework.h);
// an exam given to classes is an assignment of its own (assignmentId = examId), done
// once an answer of the student is stored (ExamStore.h).

class TRequestRouter;
class TServerContext;

void RegisterHomeRequests(TRequestRouter& Router, TServerContext& Context);
