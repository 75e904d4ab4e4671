#pragma once
// The exam requests of vocendo-server and the exam seed:
//   1185 QueryExamList, 1135 QuerySpokenExamDone, 1137 QueryListenExamDone,
//   2079 QueryExamPaper, 2147 QueryHearPaper, 85 SubmitExamScore, 153 SubmitListenScore,
//   2085 QueryExamScore (its "list" form);
// their teacher's forms, a branch of each handler for a teacher caller: 2079 (a paper of
// an exam given to one of its classes, or of its paper store), 2085 "list" (one row per
// student of one of its classes with its best result of an exam given to that class)
// and "single" (a sheet of such a student with its answer content), and 85 (the marks
// of such a sheet: human score and content taken, true and percentage scores worked
// out here); the download rule of the answer packages ("examAnswer/<uid>/..." for that student and
// the teachers of its classes), the link from an uploaded package to its result, and the
// admin channel's "examAnswers" and "listenAnswers".
// The seed folder "exam/" holds JSON files with "papers" (written by vocendo-content's
// exam section: each paper object, its package key and full marks), "exams" and
// "answers", and "files/" with the packages and listening media they name.

class TRequestRouter;
class TServerContext;

void RegisterExamRequests(TRequestRouter& Router, TServerContext& Context);
