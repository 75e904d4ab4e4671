#pragma once
// What the study module and its peers say to each other, spelled once: the codes of its
// requests and the replies it handles, the local commands between host and module, and
// the JSON keys beside the envelope's (ServerRequest.h).

#include "ServerRequest.h"

#include <QLatin1String>

namespace StudyCode {
// Requests; a reply carries the request's code + 1.
inline constexpr int QueryUploadToken = 11;
inline constexpr int QueryDownloadUrl = 13;
inline constexpr int AddMyCourseGoods = 35;
inline constexpr int QueryGoodsContent = 1131;
inline constexpr int QueryAssignmentState = 1145;
inline constexpr int QueryAssignmentBest = 1155;
inline constexpr int QueryAllBooks = 2003;
inline constexpr int QuerySelfMaterial = 2021;
inline constexpr int QueryLessonList = 2029;
inline constexpr int QueryPackageInfo = 2101;
inline constexpr int QueryWordProgress = 2127;
inline constexpr int QueryLessonProgress = 2129;
// Their replies handled by the core.
inline constexpr int UploadToken = QueryUploadToken + 1;
inline constexpr int DownloadUrl = QueryDownloadUrl + 1;
inline constexpr int AssignmentBest = QueryAssignmentBest + 1;
inline constexpr int AllBooks = QueryAllBooks + 1;

// Local commands, host to module.
inline constexpr int OpenAssignment = 10000;
inline constexpr int OpenLesson = 10002;
inline constexpr int AskExit = 10003;
inline constexpr int AskSwitch = 10005;
inline constexpr int EngineJudgeStart = 10010;
inline constexpr int ServerNoAnswer = 99999;
inline constexpr int ServerLost = 88888;

// Local commands, module to host.
inline constexpr int ExitReady = 10004;
inline constexpr int SwitchReady = 10006;
inline constexpr int RepaintMain = 10007;
} // namespace StudyCode

namespace StudyKey {
inline constexpr QLatin1String ActionType("actionType");
inline constexpr QLatin1String SchoolUserId("schoolUserId");
inline constexpr QLatin1String QueryType("queryType");
inline constexpr QLatin1String ParentId("parentId");
inline constexpr QLatin1String UnitId("unitId");
inline constexpr QLatin1String CourseType("courseType");
inline constexpr QLatin1String GoodsId("goodsId");
inline constexpr QLatin1String Assignment("assignment");
inline constexpr QLatin1String AssignType("assignType");
inline constexpr QLatin1String AssignmentId("assignmentId");
inline constexpr QLatin1String MaterialId("materialId");
inline constexpr QLatin1String Key("key");
inline constexpr QLatin1String Url("url");
inline constexpr QLatin1String UploadUrl("uploadurl");
inline constexpr QLatin1String Fields("fields");
inline constexpr QLatin1String Score("score");
inline constexpr QLatin1String UserId("userId");
inline constexpr QLatin1String BookId("bookId");
inline constexpr QLatin1String Content("content");
inline constexpr QLatin1String LessonId("lessonId");
inline constexpr QLatin1String LessonName("lessonName");
} // namespace StudyKey

// The local command {"apiCode":Code}, as the host reads it.
inline QString StudyCommandText(int Code)
{
    return TJsonText().AddInt(ServerKey::ApiCode, Code).Text();
}
