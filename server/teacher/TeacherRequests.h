#pragma once
// The teacher module's requests of vocendo-server and its seed:
//   2019 QueryTeacherClasses, 1055 QueryClassMembers, 2291 QueryExamHistory,
//   83 TerminateExam (a teacher's own running exam ends now).
// Every row is for teachers only: "teacherId" must be the session's user, and every class
// a request names must be one the caller teaches. The exam rows read and change the exam
// service's tables through its store. The seed folder "teacher/" holds JSON
// files with "classes" (the details the teacher pages show: description, order, school
// year, area) and "teachers" (subject teachers of a class besides its head teacher).

class TRequestRouter;
class TServerContext;

void RegisterTeacherRequests(TRequestRouter& Router, TServerContext& Context);
