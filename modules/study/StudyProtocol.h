#pragma once
// What the study module and its peers say to each other, spelled once: the codes of its
// requests and the replies it handles, the local commands between host and module, and
// the JSON keys beside the envelope's (ServerRequest.h).

#include "ServerRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
inline constexpr int SubmitPartScore = 41;
inline constexpr int ShareStudyVoice = 1083;
inline constexpr int QueryTTSAudio = 281;
// Their replies handled by the core.
inline constexpr int UploadToken = QueryUploadToken + 1;
inline constexpr int DownloadUrl = QueryDownloadUrl + 1;
inline constexpr int AssignmentBest = QueryAssignmentBest + 1;
inline constexpr int AllBooks = QueryAllBooks + 1;
// Their replies handled by the submission and the whole-text page.
inline constexpr int PartScoreTaken = SubmitPartScore + 1;
inline constexpr int VoiceShared = ShareStudyVoice + 1;
inline constexpr int TTSAudio = QueryTTSAudio + 1;
inline constexpr int SelfMaterial = QuerySelfMaterial + 1;
// Their replies handled by the course home, the packages and the book page.
inline constexpr int GoodsContent = QueryGoodsContent + 1;
inline constexpr int MyCourseAdded = AddMyCourseGoods + 1;
inline constexpr int PackageInfo = QueryPackageInfo + 1;
inline constexpr int AssignmentState = QueryAssignmentState + 1;
inline constexpr int LessonList = QueryLessonList + 1;
inline constexpr int WordProgress = QueryWordProgress + 1;
inline constexpr int LessonProgress = QueryLessonProgress + 1;
// The refusal of request 35: the goods are in My courses already.
inline constexpr int GoodsOwned = 3501;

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
// the course list (2004) and its items
inline constexpr QLatin1String UserBooks("userBooks");
inline constexpr QLatin1String OutsideBooks("outsideBooks");
inline constexpr QLatin1String UserBooksRequently("userBooksRequently");
inline constexpr QLatin1String UserMaterials("userMaterials");
inline constexpr QLatin1String UserOwnMaterialsVocendo("userOwnMaterialsVocendo");
inline constexpr QLatin1String UserOwnMaterialsSelf("userOwnMaterialsSelf");
inline constexpr QLatin1String RecommBooks("recommBooks");
inline constexpr QLatin1String Uid("uid");
inline constexpr QLatin1String PackagePic("packagePic");
inline constexpr QLatin1String CourseCode("courseCode");
inline constexpr QLatin1String IsRecommend("isRecommend");
inline constexpr QLatin1String OrderId("orderId");
inline constexpr QLatin1String Version("version");
inline constexpr QLatin1String VersionNo("versionNo");
inline constexpr QLatin1String OrigiVoice("origiVoice");
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String Title("title");
inline constexpr QLatin1String Picture("picture");
inline constexpr QLatin1String IsNetMate("isNetMate");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String GoodsLevel("goodsLevel");
inline constexpr QLatin1String GoodsName("goodsName");
inline constexpr QLatin1String GoodsPic("goodsPic");
inline constexpr QLatin1String IsRecomm("isRecomm");
inline constexpr QLatin1String Memo("memo");
inline constexpr QLatin1String WordCount("wordCount");
// goods (1132) and packages (2102)
inline constexpr QLatin1String HasGoods("hasGoods");
inline constexpr QLatin1String PackageName("packageName");
inline constexpr QLatin1String PackageTitle("packageTitle");
// homework (1146)
inline constexpr QLatin1String AssignDetails("assignDetails");
inline constexpr QLatin1String AssignWordss("assignWordss");
inline constexpr QLatin1String UnFinishWords("unFinishWords");
inline constexpr QLatin1String WordsIdLower("wordsid");
inline constexpr QLatin1String AreaIdLower("areaid");
inline constexpr QLatin1String AssignDetailIdLower("assigndetailid");
inline constexpr QLatin1String AssignmentIdLower("assignmentid");
inline constexpr QLatin1String AssignTypeLower("assigntype");
inline constexpr QLatin1String LessonIdLower("lessonid");
inline constexpr QLatin1String UnitIdLower("unitid");
inline constexpr QLatin1String FinishCount("finishcount");
inline constexpr QLatin1String FinishWords("finishwords");
// progress (2128, 2130)
inline constexpr QLatin1String LessonCount("lessonCount");
inline constexpr QLatin1String WordsCount("wordsCount");
inline constexpr QLatin1String CompleteCount("completeCount");
inline constexpr QLatin1String AvgScore("avgScore");
// the submission (42, 1083, 281) and a teacher's material (2022)
inline constexpr QLatin1String AchivementId("achivementId");
inline constexpr QLatin1String Uuid("uuid");
inline constexpr QLatin1String Point("point");
inline constexpr QLatin1String EMoneys("eMoneys");
inline constexpr QLatin1String MedalName("medalName");
inline constexpr QLatin1String Text("text");
inline constexpr QLatin1String Items("items");
inline constexpr QLatin1String ContentPicture("contentPicture");
} // namespace StudyKey

// A list member of a reply: a JSON array, or the text of one (both come); empty when it
// is missing or neither.
inline QJsonArray StudyList(const QJsonObject& Object, QLatin1String Key)
{
    const QJsonValue value = Object.value(Key);
    if (value.isArray())
        return value.toArray();
    if (value.isString())
        return QJsonDocument::fromJson(value.toString().toUtf8()).array();
    return {};
}

// The local command {"apiCode":Code}, as the host reads it.
inline QString StudyCommandText(int Code)
{
    return TJsonText().AddInt(ServerKey::ApiCode, Code).Text();
}
