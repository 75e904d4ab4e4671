#pragma once
// The exam section of vocendo-content: exam papers, their packages and media.
//
// Sources (server/seed/exam/): papers/<name>.json, one paper each:
//   {"examPaperId", "isOral" (0 spoken and listening, 1 spoken, 2 listening, 3 sync
//    training; -1 an old-format listening paper), "title", "schoolId" (0: every school),
//    "paper": the paper object as the paper replies serve it,
//    "media": {name: {"say": text, or [{"voice", "text"}, ...] lines of a dialogue}
//                  | {"draw": a picture kind, "colour": "#rrggbb"}}}
// exams.json ("exams" and "answers", which the server seeds as they stand; a time may
// be "today" with a day offset, "today-1 08:00:00", which the server reads against the
// day it adds the row), and answers/<name>.json, one submitted answer sheet each: the
// row the server seeds and the "media" of its answer package (recordings spoken by
// flite, named by the content's "voice" values).
//
// Every paper is checked with the exam module's own decoders (ExamCore) before anything
// is written: it decodes, its parts have safe and unique guids, every time is above 0,
// its "totalScore" is the sum of its parts' full marks, every media name it holds is in
// its "media" and every medium is used; the exams name papers that exist. A paper that
// fails stops the build.
//
// Output (server-seed/exam/): a spoken, mixed or objective paper becomes the package
// files/examPaper/<name>.7z (its "paperFile" key), a 7z with encrypted headers and the
// package password holding its media under their flat names; an old-format listening
// paper's media are stored files under their own keys ("examPaper/hear/...") and a
// synchronous-training paper without media has no package. papers.json lists every
// paper with its key and full marks for the server's seed. Each answer sheet becomes
// the package files/examAnswer/<userId>/<name>.dat and a row of answers.json with its
// "paperFile" and the package's "md5Code". Model audio is spoken by flite and encoded by
// lame; pictures are drawn here with Qt, shapes only. The same sources give the same
// entries (only the packages' encryption salt differs).

#include "StudyContent.h" // TContentRun

bool BuildExamContent(const TContentRun& Run, QString* Error);
