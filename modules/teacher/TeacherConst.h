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
} // namespace TeacherKey

namespace TeacherValue {
inline constexpr QLatin1String ListQuery("list");
// The member list that holds every student of a class or group.
inline constexpr QLatin1String MemberList("CIncS");
// Whole lists are asked in one page of this size.
inline constexpr int WholeList = 9999;
} // namespace TeacherValue
