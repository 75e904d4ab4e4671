/*
 * Fixes the wire vocabulary that the request builders, the reply decoders and the frame's
 * dispatcher share, so a code or key cannot differ between them. The codes are plain integer
 * constants, which lets the dispatcher use them as case labels. The keys serve both directions:
 * some are only written into requests, some only read from replies, and a few do both.
 */
#pragma once
// The ranking module's request codes and JSON keys, spelled once.

#include <QLatin1String>

namespace RankCode {
// Requests (a reply carries the request's code plus one).
inline constexpr int QueryDownloadUrl = 13;
inline constexpr int DownloadUrl = 14;
inline constexpr int QueryClassRank = 1065;
inline constexpr int ClassRank = 1066;
inline constexpr int QueryStudentRecord = 2017;
inline constexpr int StudentRecord = 2018;
inline constexpr int QueryTeacherClasses = 2019;
inline constexpr int TeacherClasses = 2020;
} // namespace RankCode

namespace RankKey {
// The stored key of a recording, sent with request 13; the reply is read through "url" below.
inline constexpr QLatin1String Key("key");
inline constexpr QLatin1String Url("url");
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String QueryType("queryType");
// Written as a number into requests 2017 and 1065, and read back from the items of 2020 and 2018.
inline constexpr QLatin1String ClassesId("classesId");
inline constexpr QLatin1String UserId("userId");
// Carries ListTypeOf of the ranking, the enum value plus one: rtVoice is 1 and goes out as 2.
inline constexpr QLatin1String ListType("listType");
inline constexpr QLatin1String TimeType("timeType");
// A class of reply 2020.
inline constexpr QLatin1String AreaId("areaId");
inline constexpr QLatin1String SchoolId("schoolId");
inline constexpr QLatin1String ClassName("className");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String ClassLevel("classLevel");
inline constexpr QLatin1String ClassOrder("classOrder");
inline constexpr QLatin1String ClassType("classType");
inline constexpr QLatin1String SchoolYear("schoolYear");
// A member of reply 2018.
inline constexpr QLatin1String RecognizeCode("recognizeCode");
inline constexpr QLatin1String Avatar("avatar");
inline constexpr QLatin1String NickName("nickname");
inline constexpr QLatin1String TrueName("truename");
inline constexpr QLatin1String Gender("gender");
inline constexpr QLatin1String IsDelegate("isDelegate");
inline constexpr QLatin1String Status("status");
inline constexpr QLatin1String StudentId("studentId");
// A row of reply 1066.
inline constexpr QLatin1String Uid("uid");
inline constexpr QLatin1String Voice("voice");
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String BookName("bookName");
inline constexpr QLatin1String UnitName("unitName");
inline constexpr QLatin1String LessonName("lessonName");
inline constexpr QLatin1String Score("score");
inline constexpr QLatin1String NumCount("numCount");
} // namespace RankKey
