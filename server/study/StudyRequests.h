#pragma once
// The study module's requests on the server's request router, its tables, its seed and
// the rules of the keys its files live under:
//   2003 course lists, 2101 a book's package, 2021 a material, 1131 and 35 goods,
//   1145 a book's homework, 2029 lessons or word units, 2129 and 2127 progress,
//   1155 a homework lesson's best reading, 41 study results, 75 word scores,
//   1083 sharing a result's recording, 281 a word's spoken audio, 1061 the score report;
//   request 13 for "package/", "goodVoice/" and "material/" keys.
// The identity is the session's user: "uid", "userId" and "studentId" must name it (a
// teacher may name its own students in 1061), else 403.

class TRequestRouter;
class TServerContext;

void RegisterStudyRequests(TRequestRouter& Router, TServerContext& Context);
