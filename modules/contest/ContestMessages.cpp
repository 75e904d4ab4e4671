/*
 * Turns typed arguments into finished request texts. Each function starts a ServerRequest with its
 * code, chains the fields on and ends with Text(); nothing is kept between calls, and sending is
 * left to the caller.
 */
#include "ContestMessages.h"

#include "ContestProtocol.h"
#include "ContestRules.h"
#include "ServerRequest.h"

namespace ContestMessages {

QString AvailableRaces(qint64 Uid, qint64 SchoolId)
{
    return ServerRequest(ContestCode::QueryAvailableRace, Uid).AddInt(ContestKey::SchoolId, SchoolId).Text();
}

QString CanRace(qint64 Uid, int RaceType, qint64 RaceId)
{
    return ServerRequest(ContestCode::CheckCanRace, Uid)
        .AddInt(ContestKey::RaceType, RaceType)
        .AddInt(ContestKey::RaceId, RaceId)
        .Text();
}

// Shares its code with PastRaces; the fields tell the two apart. This one names the user in a
// UserId field.
QString JoinedRaces(qint64 Uid, int PageNum, int PageSize)
{
    return ServerRequest(ContestCode::QueryJoinedRace, Uid)
        .AddInt(ContestKey::UserId, Uid)
        .AddInt(ContestKey::PageSize, PageSize)
        .AddInt(ContestKey::PageNum, PageNum)
        .Text();
}

// Sends IsValid 0 in place of the UserId field; the user appears only through the Uid given to
// ServerRequest.
QString PastRaces(qint64 Uid, int PageNum, int PageSize)
{
    return ServerRequest(ContestCode::QueryJoinedRace, Uid)
        .AddInt(ContestKey::IsValid, 0)
        .AddInt(ContestKey::PageSize, PageSize)
        .AddInt(ContestKey::PageNum, PageNum)
        .Text();
}

QString DownloadUrl(qint64 Uid, const QString& Key)
{
    return ServerRequest(ContestCode::QueryDownloadUrl, Uid).AddString(ContestKey::Key, Key).Text();
}

QString RaceDetail(qint64 Uid, qint64 RaceId)
{
    // The type "single" goes with one RaceId, and page 1 of 9999 lines asks for everything in one
    // reply.
    return ServerRequest(ContestCode::QueryRaceDetail, Uid)
        .AddString(ContestKey::QueryType, QStringLiteral("single"))
        .AddInt(ContestKey::RaceId, RaceId)
        .AddInt(ContestKey::PageSize, 9999)
        .AddInt(ContestKey::PageNum, 1)
        .Text();
}

QString SelfRaceScore(qint64 Uid, qint64 RaceId)
{
    return ServerRequest(ContestCode::QuerySelfRaceScore, Uid).AddInt(ContestKey::RaceId, RaceId).Text();
}

QString RaceRank(qint64 Uid, qint64 RaceId)
{
    return ServerRequest(ContestCode::QueryRaceRank, Uid)
        .AddInt(ContestKey::RaceId, RaceId)
        .AddInt(ContestKey::PageSize, 20)
        .AddInt(ContestKey::PageNum, 1)
        .Text();
}

// The times are passed on as given, so their format is the caller's duty. The page size is fixed
// at ScoreLinesPerPage, and code that works out the number of pages must use the same constant.
QString ContestScores(qint64 Uid, const QString& StartTime, const QString& EndTime, int PageNum)
{
    return ServerRequest(ContestCode::QueryContestScore, Uid)
        .AddString(ContestKey::QueryType, QStringLiteral("list"))
        .AddInt(ContestKey::UserId, Uid)
        .AddString(ContestKey::StartTime, StartTime)
        .AddString(ContestKey::EndTime, EndTime)
        .AddInt(ContestKey::PageSize, ScoreLinesPerPage)
        .AddInt(ContestKey::PageNum, PageNum)
        .Text();
}

// Carries a code alone, with no user id or fields.
QString Command(int Code)
{
    return ServerRequest(Code).Text();
}

} // namespace ContestMessages
