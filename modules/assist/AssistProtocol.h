/*
 * Spells the numeric codes and JSON names that the assistant's request builders, reply decoders
 * and dispatcher share, so a request and the reading of its reply can't drift apart. The constants
 * are inline, so several sources can include the header without duplicate definitions. Several
 * keys serve more than one message, so changing a spelling can affect both a request and a
 * decoder.
 */
#pragma once
// The class assistant's request codes and JSON keys, spelled once.

#include <QLatin1String>

namespace AssistCode {
// Requests (a reply carries the request's code plus one).
inline constexpr int QueryComboItems = 1051;
// Classes, books, units and lessons all come back under this one code, so the frame tells them
// apart by "comboName" and by what it asked for.
inline constexpr int ComboItems = 1052;
inline constexpr int QueryStudentRecord = 2017;
inline constexpr int StudentRecord = 2018;
inline constexpr int QueryAssignments = 2039;
inline constexpr int Assignments = 2040;
inline constexpr int QueryHomeworkScores = 1063;
inline constexpr int HomeworkScores = 1064;
} // namespace AssistCode

// The lists of request 1051 the assistant asks for.
namespace AssistCombo {
// Sent as "comboName" and compared with the "comboName" of the reply, so it must match in both
// directions.
inline constexpr QLatin1String OwnClass("userOwnClass");
inline constexpr QLatin1String OwnLesson("userOwnLesson");
inline constexpr QLatin1String Lesson("Lesson");
} // namespace AssistCombo

namespace AssistKey {
inline constexpr QLatin1String ComboName("comboName");
inline constexpr QLatin1String Parameter("parameter");
inline constexpr QLatin1String Label("label");
inline constexpr QLatin1String Value("value");
inline constexpr QLatin1String QueryType("queryType");
inline constexpr QLatin1String ClassesId("classesId");
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String StartTime("startTime");
inline constexpr QLatin1String EndTime("endTime");
inline constexpr QLatin1String Ids("ids");
inline constexpr QLatin1String Id("id");
// Read at two levels: from reply 2040 itself for the number of assignments, and from each item of
// reply 1064 for a student's count.
inline constexpr QLatin1String Total("total");
// An assignment of reply 2040.
inline constexpr QLatin1String AssignmentId("assignmentId");
inline constexpr QLatin1String Content("content");
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String Status("status");
// A member of reply 2018.
inline constexpr QLatin1String RecognizeCode("recognizeCode");
inline constexpr QLatin1String Avatar("avatar");
inline constexpr QLatin1String ClassName("className");
inline constexpr QLatin1String NickName("nickname");
inline constexpr QLatin1String TrueName("truename");
inline constexpr QLatin1String Gender("gender");
inline constexpr QLatin1String IsDelegate("isDelegate");
inline constexpr QLatin1String StudentId("studentId");
// A result of reply 1064.
inline constexpr QLatin1String AvgScore("avgScore");
inline constexpr QLatin1String MaxScore("maxScore");
inline constexpr QLatin1String HowMuch("howmuch");
// Read from the reply itself, not from its items.
inline constexpr QLatin1String TotalLessons("totalLessons");
inline constexpr QLatin1String LastTime("lastTime");
inline constexpr QLatin1String FinishWords("finishWords");
} // namespace AssistKey
