#pragma once
// The teacher's exam assignment requests of vocendo-server, on the exam service's tables
// (its store):
//   2289 QueryTeacherPapers  "list": one page of the papers of the school's paper store
//                            of a kind (old-format listening papers on the listening list,
//                            "isOral" -1); "single": one such paper whole, spoken format,
//                            or listening format with "content" as the text of {"parts"};
//   1183 AssignExam          one official exam ("O") of the papers sent, for classes the
//                            teacher teaches;
//   1761 AssignMultiExam     one mock exam ("S") per paper, in the order sent.
// An exam given here is its own assignment (assignmentId = examId): the exam lists of the
// students of its classes (1185), the home page and the exam check page (2291) read it.
// The teacher's own record only; the assignments are writes under the re-send guard.

class TRequestRouter;
class TServerContext;

void RegisterTeacherExamAssign(TRequestRouter& Router, TServerContext& Context);
