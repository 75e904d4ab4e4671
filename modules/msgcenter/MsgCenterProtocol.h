#pragma once
// The message centre's request codes, JSON keys and host commands, spelled once.

#include <QLatin1String>

namespace MsgCenterCode {
// Requests (a reply carries the request's code plus one).
inline constexpr int MarkMessagesRead = 293;
inline constexpr int MessagesMarked = 294;
inline constexpr int QueryClassMessages = 2063;
inline constexpr int ClassMessages = 2064;
// The host's repaint request.
inline constexpr int RepaintMain = 10007;
} // namespace MsgCenterCode

namespace MsgCenterKey {
inline constexpr QLatin1String QueryType("queryType");
inline constexpr QLatin1String PageSize("pageSize");
inline constexpr QLatin1String PageNum("pageNum");
inline constexpr QLatin1String Unread("unread");
inline constexpr QLatin1String TeacherId("teacherId");
inline constexpr QLatin1String StudentId("studentId");
inline constexpr QLatin1String Ids("ids");
inline constexpr QLatin1String Id("id");
inline constexpr QLatin1String InfoType("infoType");
// A message of reply 2064.
inline constexpr QLatin1String ClassMessageId("classMessageId");
inline constexpr QLatin1String Created("created");
inline constexpr QLatin1String Content("content");
// The host's unread count.
inline constexpr QLatin1String Name("name");
inline constexpr QLatin1String Total("total");
} // namespace MsgCenterKey
