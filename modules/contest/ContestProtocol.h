/*
 * Holds the numbers and key spellings that both sides of the contest module's messages depend on.
 * ContestMessages puts the request codes and keys into its texts; the reply codes and remaining
 * keys serve for reading what comes back. The constants are inline, so each has one definition
 * however many sources include them, and the keys are Latin-1 views of literals that need no
 * allocation. A changed value changes what goes over the wire.
 */
#pragma once
// The contest module's request codes, local commands and JSON keys, spelled once.

#include <QLatin1String>

namespace ContestCode {
// Requests (a reply carries the request's code plus one).
inline constexpr int QueryUploadToken = 11;
inline constexpr int UploadToken = 12;
inline constexpr int QueryDownloadUrl = 13;
inline constexpr int DownloadUrl = 14;
// Not to be mixed up with QueryContestScore: 47 and 48 are one pair, 2047 and 2048 another.
inline constexpr int SubmitContestScore = 47;
inline constexpr int ContestScoreTaken = 48;
// Used for two lists, joined and past contests, so the code JoinedRace alone does not tell which
// of them a reply answers.
inline constexpr int QueryJoinedRace = 1075;
inline constexpr int JoinedRace = 1076;
inline constexpr int CheckCanRace = 1087;
inline constexpr int CanRace = 1088;
inline constexpr int QueryRaceRank = 1089;
inline constexpr int RaceRank = 1090;
inline constexpr int ShareRaceVoice = 1109;
inline constexpr int RaceVoiceShared = 1110;
inline constexpr int QueryAvailableRace = 2009;
inline constexpr int AvailableRace = 2010;
inline constexpr int QueryRaceDetail = 2043;
inline constexpr int RaceDetail = 2044;
inline constexpr int QueryContestScore = 2047;
inline constexpr int ContestScore = 2048;
inline constexpr int QuerySelfRaceScore = 2133;
inline constexpr int SelfRaceScore = 2134;
// The host's questions and the answers to them.
inline constexpr int AskExit = 10003;
// One above its question, as with the server codes: 10003 is answered by 10004, and 10005 by
// 10006.
inline constexpr int ExitReady = 10004;
inline constexpr int AskSwitch = 10005;
inline constexpr int SwitchReady = 10006;
// Has no question paired with it; the module sends it by itself through ContestMessages::Command.
inline constexpr int RepaintMain = 10007;
} // namespace ContestCode

namespace ContestKey {
inline constexpr QLatin1String SchoolId("schoolId");
inline constexpr QLatin1String UserId("userId");
inline constexpr QLatin1String RaceId("raceId");
inline constexpr QLatin1String RaceType("raceType");
inline constexpr QLatin1String PageSize("pageSize");
// Pages count from 1: the requests that want only the first page send 1.
inline constexpr QLatin1String PageNum("pageNum");
// A different key from IsVaild below. PastRaces sends this one, so the two cannot be merged.
inline constexpr QLatin1String IsValid("isValid");
inline constexpr QLatin1String IsVaild("isVaild"); // reply 1088 spells it so
// Takes "single" in RaceDetail and "list" in ContestScores.
inline constexpr QLatin1String QueryType("queryType");
inline constexpr QLatin1String StartTime("startTime");
inline constexpr QLatin1String EndTime("endTime");
inline constexpr QLatin1String Key("key");
inline constexpr QLatin1String Url("url");
inline constexpr QLatin1String Total("total");
inline constexpr QLatin1String ServerTime("serverTime");
inline constexpr QLatin1String NetRaces("netRaces");
inline constexpr QLatin1String SchoolRaces("schoolRaces");
inline constexpr QLatin1String AreaRaces("areaRaces");
// A contest.
inline constexpr QLatin1String Badge("badge");
inline constexpr QLatin1String Banner("banner");
inline constexpr QLatin1String Truename("truename");
inline constexpr QLatin1String Content("content");
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String Credential("credential");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String Holder("holder");
inline constexpr QLatin1String JoinRace("joinRace");
// JSON keys are case-sensitive, so this does not match the "racename" of a score line, which has
// its own constant at the end.
inline constexpr QLatin1String RaceName("raceName");
inline constexpr QLatin1String Reward("reward");
inline constexpr QLatin1String Title("title");
inline constexpr QLatin1String GroupLevel("groupLevel");
inline constexpr QLatin1String Status("status");
inline constexpr QLatin1String TimeLength("timeLength");
inline constexpr QLatin1String Score("score");
inline constexpr QLatin1String OrigiVoice("origiVoice");
// A rank row and the user's own best.
inline constexpr QLatin1String ClassName("classname");
inline constexpr QLatin1String Uuid("uuid");
// Written all in lower case, unlike schoolId; the spelling must stay exact for a lookup to find
// it.
inline constexpr QLatin1String SchoolName("schoolname");
inline constexpr QLatin1String MaxScore("maxScore");
// Separate from UserId, whose key is "userId".
inline constexpr QLatin1String Uid("uid");
inline constexpr QLatin1String Rank("rank");
inline constexpr QLatin1String JoinCount("joinCount");
// A line of the score query.
inline constexpr QLatin1String RaceNameLower("racename");
} // namespace ContestKey
