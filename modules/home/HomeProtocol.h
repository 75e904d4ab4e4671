/*
 * Gives the numbers and key spellings that both directions of the home page's traffic share.
 * HomeMessages writes them into requests and commands, while THomeResend::GetMsg picks a handler
 * by reply code and the handlers read members by key. Everything is a compile-time constant, so
 * the header can be included anywhere and needs no source file. JSON keys match by exact spelling
 * and case, so a changed letter here changes what is sent and what is found.
 */
#pragma once
// The home page's request codes, local commands and JSON keys, spelled once.

#include <QLatin1String>

namespace HomeCode {
// Requests (a reply carries the request's code plus one).
inline constexpr int QueryUserCard = 2015;
inline constexpr int UserCard = 2016;
inline constexpr int QueryHomePage = 2001;
inline constexpr int HomePage = 2002;
inline constexpr int QueryClassRank = 1065;
inline constexpr int ClassRank = 1066;
inline constexpr int QueryDownloadUrl = 13;
inline constexpr int DownloadUrl = 14;
inline constexpr int QueryAssignments = 2039;
inline constexpr int Assignments = 2040;
// DetailsPage uses this for kind 3 only, and then sends neither "queryType" nor "assignType".
inline constexpr int QueryOldAssignments = 2305;
inline constexpr int OldAssignments = 2306;
inline constexpr int QueryServerTime = 1129;
inline constexpr int ServerTime = 1130;
// Requests and replies of the re-send run.
inline constexpr int QueryUploadToken = 11;
// Brings the result id that study step 1 puts in front of the recording's name; step 2 skips
// recordings without that prefix.
inline constexpr int PartScore = 42;
// Shares the score wait with 42 and 86, so ScoreReply also compares the awaited code before it
// accepts one.
inline constexpr int WordScore = 76;
// Refusal code 8501 counts as accepted here, because the server already holds that result.
inline constexpr int ExamScore = 86;
// Not tied to a timed wait: ListenReply acts only while a listening file name is set, then sends
// the next file.
inline constexpr int ListenScore = 154;
inline constexpr int ContestScore = 48;
inline constexpr int StudyVoice = 1084;
// Handled even after a stop, so a share the server has taken still loses its file; the chain then
// sends no further one.
inline constexpr int RaceVoice = 1110;
// One code serves study recordings, exam packages and contest recordings. UploadReply tells them
// apart by the pending wait, the upload type and the echoed key.
inline constexpr int UploadToken = 12;
// The host's notices and the local commands.
inline constexpr int ServerLost = 88888;
inline constexpr int ServerNoAnswer = 99999;
inline constexpr int OpenAssignment = 10000;
// Carries a lesson id and name to open one course, or neither to open the course list.
inline constexpr int OpenLesson = 10002;
inline constexpr int AskExit = 10003;
inline constexpr int ExitReady = 10004;
inline constexpr int AskSwitch = 10005;
inline constexpr int SwitchReady = 10006;
inline constexpr int RepaintMain = 10007;
} // namespace HomeCode

namespace HomeKey {
inline constexpr QLatin1String UserId("userId");
inline constexpr QLatin1String SchoolUserId("schoolUserId");
inline constexpr QLatin1String ActionType("actionType");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String ClassesId("classesId");
inline constexpr QLatin1String ListType("listType");
// Names a stored file in requests 11 and 13. An upload form that echoes a different key is
// ignored, while one with no key is matched by the pending upload alone.
inline constexpr QLatin1String Key("key");
inline constexpr QLatin1String Url("url");
inline constexpr QLatin1String QueryType("queryType");
// Holds "L", "W" or "E" in a details request, and is read back from an assignment to decide
// whether its command needs a unit.
inline constexpr QLatin1String AssignType("assignType");
inline constexpr QLatin1String StudentId("studentId");
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String NowTime("nowTime");
inline constexpr QLatin1String Total("total");
inline constexpr QLatin1String Name("name");
inline constexpr QLatin1String IsUsually("isUsually");
inline constexpr QLatin1String LessonId("lessonId");
inline constexpr QLatin1String LessonName("lessonName");
inline constexpr QLatin1String UnitId("unitId");
// Written with AddRaw, so the assignment is nested as an object and not as a quoted string.
inline constexpr QLatin1String Content("content");
// Reply 2002's members, each a JSON text.
inline constexpr QLatin1String ScoreRank("scorerank");
inline constexpr QLatin1String GoldRank("supergoldensrank");
// Being text inside JSON, it needs a second parse, which UnreadCount does.
inline constexpr QLatin1String ClassMessage("classmessage");
inline constexpr QLatin1String AssignOfLesson("assignoflesson");
inline constexpr QLatin1String AssignOfWord("assignofword");
inline constexpr QLatin1String AssignOfExam("assignofexam");
inline constexpr QLatin1String SystemMessage("systemmessage");
inline constexpr QLatin1String UserOwnGoods("userowngoods");
// Rank rows.
inline constexpr QLatin1String Truename("truename");
inline constexpr QLatin1String SchoolName("schoolName");
inline constexpr QLatin1String NumCount("numCount");
// Course tiles.
inline constexpr QLatin1String IsRecommend("isRecommend");
inline constexpr QLatin1String PackagePic("packagePic");
inline constexpr QLatin1String Uid("uid");
inline constexpr QLatin1String CourseCode("courseCode");
inline constexpr QLatin1String CourseType("courseType");
inline constexpr QLatin1String Version("version");
inline constexpr QLatin1String VersionNo("versionNo");
// System messages.
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String Status("status");
inline constexpr QLatin1String SysMessPic("sysMessPic");
inline constexpr QLatin1String SystemMessageId("systemMessageId");
inline constexpr QLatin1String Title("title");
// Assignments.
inline constexpr QLatin1String Notice("notice");
inline constexpr QLatin1String StartTime("startTime");
inline constexpr QLatin1String EndTime("endTime");
inline constexpr QLatin1String LessonCount("lessonCount");
inline constexpr QLatin1String CompleteCount("completeCount");
inline constexpr QLatin1String ClassName("className");
// An array; OpenAssignment takes the unit from its first element.
inline constexpr QLatin1String AssignDetails("assignDetails");
inline constexpr QLatin1String BookName("bookName");
inline constexpr QLatin1String UnitName("unitName");
inline constexpr QLatin1String ExamType("examType");
inline constexpr QLatin1String IsOral("isOral");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String AvgScore("avgScore");
inline constexpr QLatin1String MaxScore("maxScore");
inline constexpr QLatin1String HowMuch("howmuch");
inline constexpr QLatin1String FinishTime("finishTime");
// The re-send run's replies.
inline constexpr QLatin1String AchivementId("achivementId");
// Replaces the 0 in a contest recording's name, so "-0_" becomes "-57_" for id 57. Below 1, the
// score file is kept for another run.
inline constexpr QLatin1String RaceScoreId("raceScoreId");
inline constexpr QLatin1String UploadUrl("uploadurl");
inline constexpr QLatin1String Fields("fields");
} // namespace HomeKey
