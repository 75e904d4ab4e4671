#pragma once
// Homework as the study pages see it: the homework details of the open book (reply
// 1146), the assignment the home module opened the module with (10000), and the lookups
// the course home, the unit pages and the lesson rows make on them. Pure functions over
// the frame's state; ids are 64-bit throughout. No widgets; main thread.
//
// The details may be absent (no reply 1146 yet): every lookup then finds nothing.

#include "CustomClass_Vxk.h"
#include "EduPackage.h"
#include "StudyTypes.h"
#include "StudyWordTree.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

using TAssignDetails = std::optional<QList<TeduAssignDetail>>;

// Reply 1146: the book's homework details ("assignDetails") and, per word assignment, its
// unfinished words ("assignWordss" → "unFinishWords" → "wordsid"). Both lists hold exactly
// this reply's content afterwards (present and empty when the reply has none); a word
// assignment without unfinished words still gets its entry.
void DecodeAssignDetails(const QJsonObject& Reply, TAssignDetails& Details, std::optional<TNoFinishWordLists>& Words);

// The first tile of Tiles whose lessonName equals Name without regard to case and whose
// LessonID is LessonId; -1 when none.
int FindBook(const QList<TStudyTileInfo>& Tiles, const QString& Name, qint64 LessonId);

// Whether the course of a homework is among the user's courses: a word homework ("W")
// matches a tile of My courses with that LessonID and courseType "W", any other homework a
// tile with that LessonID; then any outside book with that LessonID.
bool FindMyCourse(const QList<TStudyTileInfo>& UserBooks, const QList<TStudyTileInfo>& Outside,
                  const QString& AssignType, qint64 LessonId);

// The assignment of the first detail of the unit and lesson; 0 when none.
qint64 GetAssignmentId(const TAssignDetails& Details, qint64 UnitId, qint64 LessonId);
// The assignment of the last detail of the unit; 0 when none.
qint64 GetAssignmentIdBy(const TAssignDetails& Details, qint64 UnitId);

// The units with unfinished homework: their number and the smallest of their ids. The
// _Single form counts only units that the opened assignment names.
TUnFinished GetUnFinishedInfo(const TAssignDetails& Details);
TUnFinished GetUnFinishedInfo_Single(const TAssignDetails& Details, const TeduLastAssignMent* Opened);
// The unfinished homework lessons of one unit that the opened assignment names: their
// number and the smallest of their ids.
TUnFinished GetLessonUnFinishedInfo_Single(const TAssignDetails& Details, const TeduLastAssignMent* Opened,
                                           qint64 UnitId);

// Whether the unit carries homework. Without details: false, and Finished and
// FinishWords stay as they were. Otherwise Finished is true unless some detail of the
// unit is unfinished; FinishWords is that of the last unfinished detail in list order,
// or, when all are finished, that of the first detail of the unit.
bool IsAssignmentUnit(const TAssignDetails& Details, qint64 UnitId, bool* Finished, QString* FinishWords);
// A text book unit's homework as the word book shows its words: the details of the unit
// that are done, "/", all of them ("1/2"); "0/0" without details.
QString UnitHomeworkCount(const TAssignDetails& Details, qint64 UnitId);
// Whether the lesson carries homework; Finished is false when a detail of it is
// unfinished.
bool IsAssignmentLesson(const TAssignDetails& Details, qint64 LessonId, bool* Finished);

// The number of unfinished words of a word assignment; 0 without lists or for an id
// below 1.
int GetUnFinishWordCount(const std::optional<TNoFinishWordLists>& Words, qint64 AssignmentId);

// The position of the unit in the book; 0 when there is no such unit.
int GetUnitLabelIndex(const TeduPack_Book* Book, qint64 UnitId);
// The position of the lesson among the lessons of the unit at UnitIndex; 0 when none.
int GetLessonLabelIndex(const TeduPack_Book* Book, int UnitIndex, qint64 LessonId);
