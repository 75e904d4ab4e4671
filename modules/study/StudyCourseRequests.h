#pragma once
// The study module's course and assignment requests, and the address requests of its
// file transfers: each builder gives the request's text with exactly its key set (the
// order of keys means nothing to the server), and TStudyCourseRequests sends them for
// the frame with the login record's user id. No builder waits; every send returns at once
// (the waits that need a reply are the runs', StudyCourses.h and StudyFiles.h).
// Main thread.

#include <QString>

struct TStudyPorts;
struct TStudyState;

// 2003 (QueryAllBooks): {apiCode, uid, actionType 2} and "schoolUserId" when it is not 0.
QString QueryALLBooksRequest(qint64 Uid, qint64 SchoolUserId);
// 2029 (QueryLessonList): {apiCode, uid, queryType} and "parentId" = Id for the "list" of a
// word book's units, else "lessonId" = Id.
QString QueryLessonRequest(qint64 Uid, const QString& QueryType, qint64 Id);
// 2129 (QueryLessonProgress): {apiCode, uid, userId, bookId}.
QString QueryFinishLessonRequest(qint64 Uid, qint64 BookId);
// 1131 (QueryGoodsContent): {apiCode, uid, userId, goodsId}; uid and userId both UserId.
QString QueryFreeGoodsRequest(qint64 UserId, qint64 GoodsId);
// 35 (AddMyCourseGoods): {apiCode, uid, userId, goodsId}; uid and userId both UserId.
QString AddMyCourseRequest(qint64 UserId, qint64 GoodsId);
// 1145 (QueryAssignmentState): {apiCode, uid, assignment 1, lessonId, assignType}.
QString QueryAssignmentStatusRequest(qint64 Uid, qint64 LessonId, const QString& AssignType);
// 1155 (QueryAssignmentBest): {apiCode, uid, userId, assignmentId, lessonId}.
QString QueryAssignmentMaxScoreRequest(qint64 Uid, qint64 AssignmentId, qint64 LessonId);
// 2101 (QueryPackageInfo): {apiCode, uid, queryType, lessonId or unitId, courseType}:
// "resPackage" with "unitId" for a unit, else "single" with "lessonId"; "courseType" "W"
// for "W", else "L".
QString QueryPackageVersionRequest(qint64 Uid, qint64 Id, const QString& CourseType, bool Unit);
// 2021 (QuerySelfMaterial) of one material: {apiCode, uid, queryType "single", materialId}.
QString QuerySelfMaterialRequest(qint64 Uid, qint64 MaterialId);
// 13 (QueryDownloadUrl) and 11 (QueryUploadToken): {apiCode, uid, key}.
QString QueryDownloadUrlRequest(qint64 Uid, const QString& Key);
QString QueryUploadTokenRequest(qint64 Uid, const QString& Key);

// The frame's senders of the course and assignment requests.
class TStudyCourseRequests
{
public:
    TStudyCourseRequests(TStudyState& State, TStudyPorts& Ports) : FState(State), FPorts(Ports) {}

    // The course lists; clears bResponse first, so only a reply after this send is taken.
    void QueryALLBooks();
    // The lessons ("single", a book's id) or the word units ("list", a word book's id).
    void QueryLesson(const QString& QueryType, qint64 Id);
    // The unit progress of a text book.
    void QueryFinishLesson(qint64 BookId);
    // A recommended goods' packages, and adding them to My courses.
    void QueryFreeGoods(qint64 UserId, qint64 GoodsId);
    void AddMyCourse(qint64 UserId, qint64 GoodsId);
    // The homework of a book: "W" for a word book, "L" for a text book.
    void QueryAssignmentStatus(qint64 LessonId, const QString& AssignType);
    // The best reading of a homework lesson so far (reply 1156 sets iMaxScore_Assignment).
    void QueryAssignmentMaxScore(qint64 AssignmentId, qint64 LessonId);

private:
    TStudyState& FState;
    TStudyPorts& FPorts;
};
