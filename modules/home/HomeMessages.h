#pragma once
// The texts the home page sends: its requests to the server and its local commands to
// the host. Each is one JSON object written by base's JSON writer (members in the order
// given, ids exact).

#include <QJsonObject>
#include <QString>

#include <optional>

namespace HomeMessages {

// 2015: the user card.
QString UserCard(qint64 Uid);
// 2001: the home page; "schoolUserId" only when it is set.
QString HomePage(qint64 Uid, qint64 SchoolUserId);
// 1065 with "classesId" 0: a page (from 1) of the study (listType 1) or gold (3) school list.
QString RankPage(qint64 Uid, bool Study, int Page);
// 13: the download address of a stored key.
QString DownloadUrl(qint64 Uid, const QString& Key);
// 2039 (kind 0 lessons, 1 words, 2 exams) or 2305 (kind 3, the expired ones): a page
// of the details panel; students name themselves "studentId", other users "teacherId".
QString DetailsPage(qint64 Uid, int UserType, int Kind, int PageNum, int PageSize);
// 1129: the server's time.
QString ServerTime(qint64 Uid);
// 11: the upload form of a stored key (the re-send run's recordings and packages).
QString UploadToken(qint64 Uid, const QString& Key);

// {"apiCode": Code}: the answers to the host (10004, 10006) and the repaint (10007).
QString Command(int Code);
// 10002 for a course tile: that course, from the frequently used ones.
QString OpenLesson(qint64 LessonId, const QString& LessonName);
// 10002 for "更多…": the study module's course list.
QString OpenCourses();
// 10000: the assignment, with its type, the first detail's unit (lesson and word
// homework) and the whole assignment object.
QString OpenAssignment(const QJsonObject& Assignment);
// The unread count of reply 2002's "classmessage" text: that object with "name"
// "msgcount", when its "total" is above 0; nothing otherwise (the host keeps its count).
std::optional<QString> UnreadCount(const QString& ClassMessageText);

} // namespace HomeMessages
