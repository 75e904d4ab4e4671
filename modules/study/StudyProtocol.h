#pragma once
// What the study module and its peers say to each other, spelled once: the codes of its
// requests and the replies it handles, the local commands between host and module, and
// the JSON keys beside the envelope's (ServerRequest.h).

#include "ServerRequest.h"

#include <QLatin1String>

namespace StudyCode {
// Requests; a reply carries the request's code + 1.
inline constexpr int QueryWordProgress = 2127;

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
