#pragma once
// The personal centre's requests on the server's request router, its table and its seed:
//   2307 the members of one of the user's classes (a student's own class, a class a
//        teacher teaches) as cards: portrait key, names, signature, level, gold medals;
//   1127 the pronunciation diagnosis: per phoneme code the total and the number of its
//        scores over the user's stored engine results (41, 47), and the averages;
//   1067 the user's shared study recordings of a time range, with book, unit and lesson;
//   1115 the user's shared contest recordings of a range, and the user's place in each
//        of those contests ("raceRank");
//   1119 the time line: per month of a range the user's studies, exam answers by kind
//        and contest attempts;
//   2089 the honour levels (honour_levels, made and seeded here);
//   1123 the study groups of the user's school by name, with their member counts, their
//        teachers and the user's standing (-1 none, 0 asked, 1 member);
//     27 a student asks to join a study group (a row of join_requests, which the teacher
//        grants on the class page);
//   2027 the user's study groups.
// The user is always the session's: "userId" must name it. The score curve a student
// asks for itself (1059, "student") is the class page's handler.

class TRequestRouter;
class TServerContext;

void RegisterCenterRequests(TRequestRouter& Router, TServerContext& Context);
