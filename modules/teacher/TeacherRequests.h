#pragma once
// The teacher module's requests, written by base's JSON writer (never joined as text):
// a backslash inside a text goes out as \u005c, so the host's rewrite of three
// backslashes into one never touches what a teacher typed. "uid" and "teacherId" are
// the logged-in user's id.

#include <QString>

// 2019: the teacher's classes and groups, all in one page.
QString TeacherClassesRequest(qint64 Uid);
// 1055: one page of the students of a class or group.
QString ClassMembersRequest(qint64 Uid, qint64 ClassId, int PageNum, int PageSize);
// 10009 back to the host: the module lets go, the host opens menu item DstMod.
QString LeaveAnswer(int DstMod);
// 10007: the host repaints its window.
QString RepaintRequest();
