#pragma once
// The message centre's request on vocendo-server:
//    293 MarkMessagesRead: "ids" [{"id"}] of class messages ("infoType" "classMessage")
//        marked read for the session's user. Every id must name a live announcement to a
//        class or group the user is in or teaches; a list naming any other is refused
//        whole, so a user can neither probe nor mark messages of other classes. Marking
//        a message again changes nothing.
// The marks are the home server's table (announcement_reads); the home page's count of
// unread class messages and the 2063 "unread" form read them.

class TRequestRouter;
class TServerContext;

void RegisterMsgCenterRequests(TRequestRouter& Router, TServerContext& Context);
