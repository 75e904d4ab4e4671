/*
 * Turns study actions into request texts and hands them to the host. The free functions only build
 * text from their arguments, while the class's methods add the user id from the ports or the
 * caller and pass the result to FPorts.SendMsg. No method returns a result, since the answers come
 * back later as messages to the dispatcher. QueryALLBooks is the one sender that touches shared
 * state: it reopens bResponse, which TStudyCourses closes again on the first reply.
 */
#include "StudyCourseRequests.h"

#include "StudyPorts.h"
#include "StudyProtocol.h"
#include "StudyState.h"
#include "tools.h"

QString QueryALLBooksRequest(qint64 Uid, qint64 SchoolUserId)
{
    TJsonText text = ServerRequest(StudyCode::QueryAllBooks, Uid).AddInt(StudyKey::ActionType, 2);
    // QueryALLBooks passes 0 when there is no login record, so the key is then left out rather
    // than sent as 0.
    if (SchoolUserId != 0)
        text.AddInt(StudyKey::SchoolUserId, SchoolUserId);
    return text.Text();
}

QString QueryLessonRequest(qint64 Uid, const QString& QueryType, qint64 Id)
{
    // Only the exact text "list" selects parentId; any other QueryType, an empty one too, sends Id
    // as lessonId. With Id 42, "list" gives parentId 42 and "single" gives lessonId 42.
    return ServerRequest(StudyCode::QueryLessonList, Uid)
        .AddString(StudyKey::QueryType, QueryType)
        .AddInt(QueryType == QLatin1String("list") ? StudyKey::ParentId : StudyKey::LessonId, Id)
        .Text();
}

QString QueryFinishLessonRequest(qint64 Uid, qint64 BookId)
{
    // Uid goes out twice, as the common uid of ServerRequest and as userId.
    return ServerRequest(StudyCode::QueryLessonProgress, Uid)
        .AddInt(StudyKey::UserId, Uid)
        .AddInt(StudyKey::BookId, BookId)
        .Text();
}

QString QueryFreeGoodsRequest(qint64 UserId, qint64 GoodsId)
{
    return ServerRequest(StudyCode::QueryGoodsContent, UserId)
        .AddInt(StudyKey::UserId, UserId)
        .AddInt(StudyKey::GoodsId, GoodsId)
        .Text();
}

QString AddMyCourseRequest(qint64 UserId, qint64 GoodsId)
{
    return ServerRequest(StudyCode::AddMyCourseGoods, UserId)
        .AddInt(StudyKey::UserId, UserId)
        .AddInt(StudyKey::GoodsId, GoodsId)
        .Text();
}

QString QueryAssignmentStatusRequest(qint64 Uid, qint64 LessonId, const QString& AssignType)
{
    return ServerRequest(StudyCode::QueryAssignmentState, Uid)
        .AddInt(StudyKey::Assignment, 1)
        .AddInt(StudyKey::LessonId, LessonId)
        .AddString(StudyKey::AssignType, AssignType)
        .Text();
}

QString QueryAssignmentMaxScoreRequest(qint64 Uid, qint64 AssignmentId, qint64 LessonId)
{
    return ServerRequest(StudyCode::QueryAssignmentBest, Uid)
        .AddInt(StudyKey::UserId, Uid)
        .AddInt(StudyKey::AssignmentId, AssignmentId)
        .AddInt(StudyKey::LessonId, LessonId)
        .Text();
}

QString QueryPackageVersionRequest(qint64 Uid, qint64 Id, const QString& CourseType, bool Unit)
{
    // Unit picks the query type and the id's key together, and the two must stay paired. The
    // course type is compared with case: Id 9 with Unit true and "w" gives "resPackage", unitId 9
    // and courseType "L".
    return ServerRequest(StudyCode::QueryPackageInfo, Uid)
        .AddString(StudyKey::QueryType, Unit ? QStringLiteral("resPackage") : QStringLiteral("single"))
        .AddInt(Unit ? StudyKey::UnitId : StudyKey::LessonId, Id)
        .AddString(StudyKey::CourseType, CourseType == QLatin1String("W") ? QStringLiteral("W") : QStringLiteral("L"))
        .Text();
}

QString QuerySelfMaterialRequest(qint64 Uid, qint64 MaterialId)
{
    return ServerRequest(StudyCode::QuerySelfMaterial, Uid)
        .AddString(StudyKey::QueryType, QStringLiteral("single"))
        .AddInt(StudyKey::MaterialId, MaterialId)
        .Text();
}

QString QueryDownloadUrlRequest(qint64 Uid, const QString& Key)
{
    return ServerRequest(StudyCode::QueryDownloadUrl, Uid).AddString(StudyKey::Key, Key).Text();
}

QString QueryUploadTokenRequest(qint64 Uid, const QString& Key)
{
    return ServerRequest(StudyCode::QueryUploadToken, Uid).AddString(StudyKey::Key, Key).Text();
}

// ---- the senders ----------------------------------------------------------------------

void TStudyCourseRequests::QueryALLBooks()
{
    // Must come before the send: while the flag is true CourseListArrived drops a reply, and
    // clearing it afterwards could wipe out an answer that came during the send.
    FState.bResponse = false;
    CallStrProc(FPorts.SendMsg, QueryALLBooksRequest(FPorts.Uid(), FPorts.Login ? FPorts.Login->GetschoolUserId() : 0));
}

void TStudyCourseRequests::QueryLesson(const QString& QueryType, qint64 Id)
{
    CallStrProc(FPorts.SendMsg, QueryLessonRequest(FPorts.Uid(), QueryType, Id));
}

void TStudyCourseRequests::QueryFinishLesson(qint64 BookId)
{
    CallStrProc(FPorts.SendMsg, QueryFinishLessonRequest(FPorts.Uid(), BookId));
}

void TStudyCourseRequests::QueryFreeGoods(qint64 UserId, qint64 GoodsId)
{
    // The user id is the caller's here and in AddMyCourse, not FPorts.Uid() as in the other
    // senders.
    CallStrProc(FPorts.SendMsg, QueryFreeGoodsRequest(UserId, GoodsId));
}

void TStudyCourseRequests::AddMyCourse(qint64 UserId, qint64 GoodsId)
{
    CallStrProc(FPorts.SendMsg, AddMyCourseRequest(UserId, GoodsId));
}

void TStudyCourseRequests::QueryAssignmentStatus(qint64 LessonId, const QString& AssignType)
{
    // AssignType goes out as given; unlike the course type of a package request, it is not reduced
    // to "W" or "L".
    CallStrProc(FPorts.SendMsg, QueryAssignmentStatusRequest(FPorts.Uid(), LessonId, AssignType));
}

void TStudyCourseRequests::QueryAssignmentMaxScore(qint64 AssignmentId, qint64 LessonId)
{
    CallStrProc(FPorts.SendMsg, QueryAssignmentMaxScoreRequest(FPorts.Uid(), AssignmentId, LessonId));
}
