#pragma once
// The teacher module's request and reply codes, host commands and JSON keys, spelled once.
// A reply carries its request's code plus one.

#include <QLatin1String>

namespace TeacherCode {
// Requests and their replies.
inline constexpr int QueryTeacherClasses = 2019; // the teacher's classes and study groups
inline constexpr int TeacherClassesReply = 2020;
inline constexpr int QueryClassMembers = 1055; // the students of one class or group
inline constexpr int ClassMembersReply = 1056;
// The deadline extension's reply, the one whose refusal shows the server's text alone.
inline constexpr int ExtendHomeworkReply = 40;
// The exam check pages and marking.
inline constexpr int QueryExamHistory = 2291; // the exams given to a class, of one kind
inline constexpr int ExamHistoryReply = 2292;
inline constexpr int QueryExamScore = 2085; // "list": the results table; "single": one sheet
inline constexpr int ExamScoreReply = 2086;
inline constexpr int TerminateExam = 83; // stops a running exam
inline constexpr int TerminateExamReply = 84;
inline constexpr int TerminateHearExamReply = 152; // the listening exam's stop, handled alike
inline constexpr int SubmitExamScore = 85; // the marks of a sheet
inline constexpr int SubmitExamScoreReply = 86;
inline constexpr int QueryExamPaper = 2079; // one paper
inline constexpr int ExamPaperReply = 2080;
inline constexpr int TeacherPapersReply = 2290; // the teacher's paper list or one of its papers
inline constexpr int QueryDownloadUrl = 13; // the download address of a stored file
inline constexpr int DownloadUrlReply = 14;
// Homework.
inline constexpr int QueryComboItems = 1051; // the teacher's books, a book's units, a unit's lessons
inline constexpr int ComboItemsReply = 1052;
inline constexpr int AssignHomework = 1017;
inline constexpr int AssignHomeworkReply = 1018;
inline constexpr int RemoveHomework = 1019;
inline constexpr int RemoveHomeworkReply = 1020;
inline constexpr int QueryAssignments = 2039; // the teacher's homework: "list" or "single"
inline constexpr int AssignmentsReply = 2040;
inline constexpr int QueryHomeworkScores = 1063; // "assignment": one homework's results
inline constexpr int HomeworkScoresReply = 1064;
inline constexpr int ExtendHomework = 39;
// Replies this module does not ask for but handles as a results table or an exam history.
inline constexpr int ClassExamResultsReply = 2154;
inline constexpr int HearExamHistoryReply = 2152;
inline constexpr int OldExamHistoryReply = 2084;
// Commands of the host.
inline constexpr int ServerLost = 88888;
inline constexpr int ServerNoAnswer = 99999;
inline constexpr int LeaveModule = 10009;
// Commands to the host.
inline constexpr int RepaintMain = 10007;
} // namespace TeacherCode

namespace TeacherKey {
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String ClassesId("classesId");
inline constexpr QLatin1String ClassName("className");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String ClassType("classType");
inline constexpr QLatin1String ClassLevel("classLevel");
inline constexpr QLatin1String ClassOrder("classOrder");
inline constexpr QLatin1String SchoolYear("schoolYear");
inline constexpr QLatin1String SchoolId("schoolId");
inline constexpr QLatin1String AreaId("areaId");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String QueryType("queryType");
inline constexpr QLatin1String ListName("listName");
inline constexpr QLatin1String RecognizeCode("recognizeCode");
inline constexpr QLatin1String Code("code");
inline constexpr QLatin1String TrueName("truename");
inline constexpr QLatin1String StudentId("studentId");
inline constexpr QLatin1String IsDelegate("isDelegate");
inline constexpr QLatin1String DstMod("DstMod");
// Exams and their results.
inline constexpr QLatin1String ExamId("examId");
inline constexpr QLatin1String IsOral("isOral");
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String EndTime("endTime");
inline constexpr QLatin1String StartTime("startTime");
inline constexpr QLatin1String ExamPapers("examPapers");
inline constexpr QLatin1String ExamPaperCount("examPaperCount");
inline constexpr QLatin1String ExamType("examType");
inline constexpr QLatin1String HearPaperId("hearPaperId");
inline constexpr QLatin1String IsNetExam("isNetExam");
inline constexpr QLatin1String IsRecommend("isRecommend");
inline constexpr QLatin1String PapersName("papersName");
inline constexpr QLatin1String Title("title");
inline constexpr QLatin1String IsMax("isMax");
inline constexpr QLatin1String UserId("userId");
inline constexpr QLatin1String Score("score");
inline constexpr QLatin1String TrueScore("trueScore");
inline constexpr QLatin1String MachineScore("machineScore");
inline constexpr QLatin1String HumanScore("humanScore");
inline constexpr QLatin1String ExamPaperId("examPaperId");
inline constexpr QLatin1String ExamAnswerId("examAnswerId");
inline constexpr QLatin1String Level("level");
inline constexpr QLatin1String OrigiScore("origiScore");
inline constexpr QLatin1String PaperFile("paperFile");
inline constexpr QLatin1String Md5Code("md5Code");
inline constexpr QLatin1String Content("content");
inline constexpr QLatin1String Key("key");
inline constexpr QLatin1String Url("url");
} // namespace TeacherKey

namespace TeacherValue {
inline constexpr QLatin1String ListQuery("list");
inline constexpr QLatin1String SingleQuery("single");
// The member list that holds every student of a class or group.
inline constexpr QLatin1String MemberList("CIncS");
// Whole lists are asked in one page of this size.
inline constexpr int WholeList = 9999;
} // namespace TeacherValue
