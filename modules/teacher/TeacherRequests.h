#pragma once
// The teacher module's requests, written by base's JSON writer (never joined as text):
// a backslash inside a text goes out as \u005c, so the host's rewrite of three
// backslashes into one never touches what a teacher typed. "uid" and "teacherId" are
// the logged-in user's id.

#include <QDateTime>
#include <QString>

#include <optional>

// 2019: the teacher's classes and groups, all in one page.
QString TeacherClassesRequest(qint64 Uid);
// 1055: one page of the students of a class or group.
QString ClassMembersRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize);
// 2291: one page of the exams of one kind given to a class.
QString ExamHistoryRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize, int IsOral);
// 2085 "list": the results of an exam for the class's members (one page of PageSize).
QString ExamResultRequest(qint64 Uid, qint64 ExamId, qint64 ClassId, int PageSize, int IsOral);
// 83: stops an exam now. With its history entry (Exam may be null: then only the id,
// the kind and the end go) the entry's fields go back with the title noting the stop and
// the description's line breaks written as the four characters \r\n.
struct TExamInfo;
QString ExamStopRequest(qint64 Uid, qint64 ExamId, int IsOral, const TExamInfo* Exam, const QDateTime& Now);
// 2079 "single": one paper; without a paper id the key is left out.
QString PaperDetailRequest(qint64 Uid, std::optional<qint64> PaperId);
// 2085 "single": one sheet.
QString StudentAnswerRequest(qint64 Uid, std::optional<qint64> AnswerId);
// 13: the download address of a stored file.
QString DownloadUrlRequest(qint64 Uid, const QString& Key);
// 85: the marks of a sheet: its ids and package from the sheet, the human score, the
// true and percentage scores worked out from them, and the edited answer content.
struct TPaperInfos;
QString ScoringRequest(qint64 Uid, const TPaperInfos& Sheet, double HumanScore, const QString& Content);
// 10009 back to the host: the module lets go, the host opens menu item DstMod.
QString LeaveAnswer(int DstMod);
// 10007: the host repaints its window.
QString RepaintRequest();
