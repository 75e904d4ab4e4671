#pragma once
// The teacher section of vocendo-content: a year of study results of the demo classes,
// so that the class page's score curve, ranking and member details have months to show.
//
// Source (server/seed/teacher/sources/months.json):
//   {"firstId": n, "months": 12, "lessons": [lesson id], "wordUnits": [unit id],
//    "students": [{"uid", "level" (the score the student starts the year at),
//                  "gain" (points a month it gains)}]}
//
// Output (<output> = the program folder's server-seed/study/, which the study seed reads):
//   teacher-months.json   "results" rows in the study seed's form (StudySeed.h): for each
//                         student and month one result, a whole-text reading (point case
//                         5), a retelling (7) or a word unit (3) in turn, dated "today-N" so
//                         the year
//                         is always the one before the data folder was made; ids from
//                         firstId, scores from a fixed pseudo-random sequence (the file is
//                         the same at every build)

#include "StudyContent.h" // TContentRun

bool BuildTeacherContent(const TContentRun& Run, QString* Error);
