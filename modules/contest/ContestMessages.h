#pragma once
// The texts the contest module sends: its requests to the server and its answers to the
// host. Each is one JSON object written by base's JSON writer (members in the order
// given, ids exact).

#include <QString>

namespace ContestMessages {

// 2009: the contests open to the user.
QString AvailableRaces(qint64 Uid, qint64 SchoolId);
// 1087: may the user take part.
QString CanRace(qint64 Uid, int RaceType, qint64 RaceId);
// 1075: a page of the joined contests ("userId") or of the past ones ("isValid" 0).
QString JoinedRaces(qint64 Uid, int PageNum, int PageSize);
QString PastRaces(qint64 Uid, int PageNum, int PageSize);
// 13: the download address of a stored key.
QString DownloadUrl(qint64 Uid, const QString& Key);
// 2043: one contest's details.
QString RaceDetail(qint64 Uid, qint64 RaceId);
// 2133: the user's own best in a contest.
QString SelfRaceScore(qint64 Uid, qint64 RaceId);
// 1089: the best 20 of a contest.
QString RaceRank(qint64 Uid, qint64 RaceId);
// 2047: a page of the user's own contest scores in [StartTime, EndTime].
QString ContestScores(qint64 Uid, const QString& StartTime, const QString& EndTime, int PageNum);
// {"apiCode": Code}: 10004, 10006, 10007.
QString Command(int Code);

} // namespace ContestMessages
