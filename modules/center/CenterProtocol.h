#pragma once
// The personal centre's request codes, local commands and JSON keys, spelled once.

#include <QLatin1String>

namespace CenterCode {
// Requests (a reply carries the request's code plus one).
inline constexpr int QueryTeacherClasses = 2019;
inline constexpr int TeacherClasses = 2020;
inline constexpr int QueryClassmates = 2307;
inline constexpr int Classmates = 2308;
inline constexpr int QueryDownloadUrl = 13;
inline constexpr int DownloadUrl = 14;
inline constexpr int QueryTimeAxis = 1119;
inline constexpr int TimeAxis = 1120;
inline constexpr int QueryHonorLevels = 2089;
inline constexpr int HonorLevels = 2090;
inline constexpr int UserCard = 2016;
inline constexpr int QueryScoreCurve = 1059;
inline constexpr int ScoreCurve = 1060;
inline constexpr int QueryDiagnosis = 1127;
inline constexpr int Diagnosis = 1128;
inline constexpr int QueryStudyGoodVoice = 1067;
inline constexpr int StudyGoodVoice = 1068;
inline constexpr int QueryContestGoodVoice = 1115;
inline constexpr int ContestGoodVoice = 1116;
inline constexpr int QueryGroupInfo = 1123;
inline constexpr int GroupInfo = 1124;
inline constexpr int ApplyJoinClass = 27;
inline constexpr int JoinClass = 28;
inline constexpr int QueryJoinedGroup = 2027;
inline constexpr int JoinedGroup = 2028;
// The host's notices and the local command.
inline constexpr int ServerLost = 88888;
inline constexpr int ServerNoAnswer = 99999;
inline constexpr int RepaintMain = 10007;
} // namespace CenterCode

namespace CenterKey {
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String QueryType("queryType");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String ClassesId("classesId");
inline constexpr QLatin1String Key("key");
inline constexpr QLatin1String Url("url");
inline constexpr QLatin1String StartTime("startTime");
inline constexpr QLatin1String EndTime("endTime");
inline constexpr QLatin1String QueryTarget("queryTarget");
inline constexpr QLatin1String StudentId("studentId");
inline constexpr QLatin1String UserId("userId");
inline constexpr QLatin1String ClassNameSearch("classname");
// Classes (2020).
inline constexpr QLatin1String AreaId("areaId");
inline constexpr QLatin1String SchoolId("schoolId");
inline constexpr QLatin1String ClassName("className");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String ClassLevel("classLevel");
inline constexpr QLatin1String ClassOrder("classOrder");
inline constexpr QLatin1String ClassType("classType");
inline constexpr QLatin1String SchoolYear("schoolYear");
// Cards (2308).
inline constexpr QLatin1String Avatar("avatar");
inline constexpr QLatin1String NickName("nickname");
inline constexpr QLatin1String TrueName("truename");
inline constexpr QLatin1String GoldMedalCount("goldMedalCount");
inline constexpr QLatin1String LevelName("levelName");
inline constexpr QLatin1String UserLevel("userLevel");
inline constexpr QLatin1String Signature("signature");
// Time line (1120).
inline constexpr QLatin1String AchivementCount("achivementcount");
inline constexpr QLatin1String ExamCount("examcount");
inline constexpr QLatin1String HearCount("hearcount");
inline constexpr QLatin1String HearExamCount("hearexamcount");
inline constexpr QLatin1String SynchroCount("synchrocount");
inline constexpr QLatin1String RaceCount("racecount");
inline constexpr QLatin1String Month("month");
inline constexpr QLatin1String Year("year");
inline constexpr QLatin1String Uid("uid");
// Honour levels (2090).
inline constexpr QLatin1String EMoney("eMoney");
inline constexpr QLatin1String Level("level");
inline constexpr QLatin1String LevelPic("levelPic");
inline constexpr QLatin1String Max("max");
inline constexpr QLatin1String Min("min");
inline constexpr QLatin1String OrderId("orderId");
inline constexpr QLatin1String Status("status");
// Curve (1060).
inline constexpr QLatin1String MyYear("myYear");
inline constexpr QLatin1String MyMonth("myMonth");
inline constexpr QLatin1String MaxScore("maxScore");
inline constexpr QLatin1String AvgScore("avgScore");
// Diagnosis (1128).
inline constexpr QLatin1String AiSpeech("aiSpeech");
inline constexpr QLatin1String TotalScore("totalScore");
inline constexpr QLatin1String TotalNum("totalNum");
inline constexpr QLatin1String Score("score");
inline constexpr QLatin1String Accuracy("accuracy");
inline constexpr QLatin1String Fluent("fluent");
inline constexpr QLatin1String Integrity("integrity");
// Good voices (1068, 1116).
inline constexpr QLatin1String BookId("bookId");
inline constexpr QLatin1String BookName("bookName");
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String LessonId("lessonId");
inline constexpr QLatin1String LessonName("lessonName");
inline constexpr QLatin1String UnitId("unitId");
inline constexpr QLatin1String UnitName("unitName");
inline constexpr QLatin1String Voice("voice");
inline constexpr QLatin1String RaceRank("raceRank");
inline constexpr QLatin1String RaceId("raceid");
inline constexpr QLatin1String Rank("rank");
// Groups (1124).
inline constexpr QLatin1String GroupId("classesid");
inline constexpr QLatin1String GroupName("classname");
inline constexpr QLatin1String Count("count");
} // namespace CenterKey
