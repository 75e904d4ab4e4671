#pragma once
// The contests' requests on the server's request router, their tables and their seed:
//   47   SubmitContestScore: stores one attempt of the session's user while the contest
//        is open (start <= now <= end) and the user may enter it; the reply carries
//        "raceScoreId", "isMax" (beats the user's own best), "rank" (the user's best
//        among every participant's best), "point" and "eMoneys" (added to the user
//        card). The same attempt sent again (a retry, the home module's re-send of its
//        file) is stored once and answered as the first time, whenever it comes;
//   1109 ShareRaceVoice: attaches "uuid" to the user's own attempt, only a key under
//        raceVoice/<uid>/ of a stored file.
// The identity is the session's user: "uid" must name it, else 403.

class TRequestRouter;
class TServerContext;

void RegisterContestRequests(TRequestRouter& Router, TServerContext& Context);
