#pragma once
// The contests' requests on the server's request router, their tables and their seed:
//   47   SubmitContestScore: stores one attempt of the session's user while the contest
//        is open (start <= now <= end) and the user may enter it; the reply carries
//        "raceScoreId", "isMax" (beats the user's own best), "rank" (the user's best
//        among every participant's best), "point" and "eMoneys" (added to the user
//        card). The same attempt sent again (a retry, the home module's re-send of its
//        file) is stored once and answered as the first time, whenever it comes;
//   1109 ShareRaceVoice: attaches "uuid" to the user's own attempt, only a key under
//        raceVoice/<uid>/ of a stored file;
//   2009 QueryAvailableRace: "serverTime" and the contests not yet ended within the
//        user's reach, in "netRaces", "schoolRaces" and "areaRaces";
//   1087 CheckCanRace: "isVaild" 1 when the contest is open now and within reach (47's rule);
//   2043 QueryRaceDetail, 2133 QuerySelfRaceScore (best, its rank, the participants),
//   1089 QueryRaceRank (the best 20 participants' best attempts and their shared
//        recordings): of a contest within the user's reach;
//   1075 QueryJoinedRace: a page of the open contests the user took part in, or with
//        "isValid" 0 of the ended ones within reach with their champions;
//   2047 QueryContestScore: a page of the user's own attempts in a time range.
// The identity is the session's user: "uid" ("userId") must name it, else 403.

class TRequestRouter;
class TServerContext;

void RegisterContestRequests(TRequestRouter& Router, TServerContext& Context);
