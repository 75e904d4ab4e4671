#pragma once
// The study seed: every *.json of a seed's study/ folder (in name order) adds the rows it
// names that the database does not hold yet, by id (an existing row stays as the users
// left it). The demo school's study.json is written by vocendo-content from
// server/seed/study/; a test's extra seed may hand-write a small file of the same form:
//
// {
//   "books":     [{"id", "title", "description", "courseType" "L"|"W", "kind" "textbook"|"outside",
//                  "courseCode", "packageKey", "packagePic", "version", "versionNo", "orderId"}],
//   "units":     [{"id", "bookId", "title", "description", "courseCode", "orderId"}],
//   "lessons":   [{"id", "unitId", "title", "description", "courseCode", "orderId"}],
//   "sentences": [{"id", "lessonId", "partId", "orderId", "content", "translate", "roleName"}],
//   "words":     [{"id", "unitId", "content", "phonetic", "translate", "example", "picture", "orderId"}],
//   "owners":    [{"books": [id], "classes": [id], "users": [uid]}],   every member of the
//                                          classes (as the rosters are at seeding) and every user
//   "goods":     [{"id", "name", "description", "picture", "level", "memo", "orderId", "books": [id]}],
//   "materials": [{"id", "teacherUid", "title", "content", "picture", "origiVoice", "isNetMate",
//                  "created", "classes": [id]}],
//   "assignments": [{"id", "teacherUid", "assignType" "L"|"W", "content", "start", "end", "created",
//                    "classes": [id], "details": [{"id", "unitId", "lessonId" (0: word unit),
//                    "assignType"}]}],
//   "results":   [{"id", "uid", "achiveType", "pointCaseType", "objectId", "score", "accuracy",
//                  "fluent", "integrity", "content", "created"}],
//   "wordScores": [{"id", "uid", "wordsId", "score", "content", "created"}]
// }
//
// Ids are JSON numbers, or texts for 64-bit ones. Times are "yyyy-MM-dd HH:mm:ss" or
// relative to the day of seeding, "today-6 08:00:00" / "today+8 23:59:59", so that the
// demo's homework is current and its results recent whenever a data folder is made.
// A result's book, unit and lesson, its point, coins and medal follow from its object
// and score as for request 41.

#include <QString>

class TServerDatabase;

namespace StudySeed
{
// Adds the rows of every *.json in Folder. False with Error on a malformed file or row.
bool AddFolder(TServerDatabase& Database, const QString& Folder, QString* Error);
// The time a seed names; invalid when Text is neither form.
QString SeedTime(const QString& Text);
}
