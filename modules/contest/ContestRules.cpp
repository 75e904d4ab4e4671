/*
 * Makes the contest module's decisions without touching its controls: tile order, places, the
 * start check, the exit handshake, paging, and the building of tiles one after another. The free
 * functions depend on nothing but their arguments, while TContestExit and TContestTileBuild keep
 * state between calls. In the handshake Ask comes first, and Tick then gives the exit code once
 * WorkState is 2. The tile build enters Next from Start, pauses at a badge that is not on disk,
 * and is resumed through EndWait by a download, a timeout or a stop.
 */
#include "ContestRules.h"

#include "CommonFunction.h"
#include "ContestProtocol.h"
#include "JsonValues.h"
#include "ServerRequest.h"

#include <QFile>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

QString ShortestText(double Value)
{
    return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

// Two columns with gaps of 30, and every cell has the size of the first tile. For tiles of 200 by
// 100, index 3 is column 1, row 1 and lands at (260, 160).
QPoint TileGridPlace(int Index, const QSize& FirstTile)
{
    const int Column = Index % 2;
    const int Row = Index / 2;
    return {(FirstTile.width() + 30) * Column + 30, (FirstTile.height() + 30) * Row + 30};
}

// Returns positions in Keys, not the keys. Ends of none, 5 May and 3 May give 2, 1, 0.
QList<int> SortedTileOrder(const QList<TTileOrderKey>& Keys)
{
    QList<int> Order(Keys.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&Keys](int A, int B) {
        const TTileOrderKey& L = Keys.at(A);
        const TTileOrderKey& R = Keys.at(B);
        // Contests with a readable end come before those without. Two without one fall through to
        // the Id, so invalid dates are never compared with each other.
        if (L.End.isValid() != R.End.isValid())
            return L.End.isValid();
        if (L.End.isValid() && L.End != R.End)
            return L.End < R.End;
        return L.Id < R.Id;
    });
    return Order;
}

// Places count from 0, and equal neighbours share the place of the first of them: 95, 90, 90, 80
// give 0, 1, 1, 3. The scores must arrive sorted, because equal ones that stand apart are not
// brought together.
QList<int> RankPlaces(const QList<double>& Scores)
{
    QList<int> Places;
    int Q = 0;
    for (int P = 0; P < Scores.size(); ++P) {
        if (P > 0 && Scores.at(P) != Scores.at(Q))
            Q = P;
        Places << Q;
    }
    return Places;
}

// Places 0, 1 and 2 give cups 1, 2 and 3; any other place gives 0, no cup.
int CupOfPlace(int Place)
{
    return Place >= 0 && Place <= 2 ? Place + 1 : 0;
}

// Compares days only, so a contest that starts at 18:00 is open from the first minute of that day
// by the server's clock. If either text is unreadable the answer is BadTime.
TStartCheck StartCheck(const QString& StartTime, const QString& ServerTime)
{
    try {
        const TMyDate Start(StartTime);
        const TMyDate Server(ServerTime);
        return Start > Server ? TStartCheck::NotYet : TStartCheck::Open;
    } catch (const EConvertError&) {
        return TStartCheck::BadTime;
    }
}

TPlayFinishAction PlayFinishAction(TPlayStep Step, bool WelcomeShowing)
{
    switch (Step) {
    case WelcomeAni:
        // A welcome sound that ends after the user has left the page must not start the music.
        return WelcomeShowing ? TPlayFinishAction::PlayMusic : TPlayFinishAction::Nothing;
    case BGM:
        return TPlayFinishAction::MusicEnded;
    case RankVoice:
        return TPlayFinishAction::RankVoiceEnded;
    case Idle:
    case contesthome:
        break;
    }
    return TPlayFinishAction::Nothing;
}

// ---- the handshake ----------------------------------------------------------------------

TContestExit::TAsk TContestExit::Ask(bool Close, bool SessionEnded)
{
    // Set before the refusal below, so even a refused request leaves its mode behind, and Tick
    // goes by the latest one.
    ExitMode = Close ? QStringLiteral("close") : QStringLiteral("change");
    // A score being sent holds the exit back until WorkState is 2, unless the session has ended. A
    // refusal returns before the recording is deleted and before bStop is set.
    if (WorkState != 2 && curWorkState == QLatin1String("sendscore") && !SessionEnded)
        return TAsk::Refused;
    // The score file stays: only an accepting reply 48 deletes it, so an attempt the
    // server has not taken is sent again by the home page.
    DeleteNonBestRecording();
    bStop = true;
    return TAsk::Armed;
}

std::optional<int> TContestExit::Tick()
{
    if (WorkState != 2)
        return std::nullopt;
    // Any mode other than "close" counts as a switch, an unset one too, so Ask has to come before
    // this answer is used.
    return ExitMode == QLatin1String("close") ? ContestCode::ExitReady : ContestCode::SwitchReady;
}

void TContestExit::DeleteNonBestRecording()
{
    // A best recording is kept, and so nothing is removed while isMaxScore is set.
    if (!isMaxScore && !UploadFileName.trimmed().isEmpty())
        QFile::remove(UploadFileName);
}

// ---- paging -----------------------------------------------------------------------------

bool MayAskNextRacePage(int OldValue, int NewValue, int Maximum, int Shown, int Total, bool Responded)
{
    // Asks when the bar has moved down onto its very end, more contests exist and the last request
    // was answered. Without Responded, further scrolling could ask for the same page twice.
    return NewValue > OldValue && NewValue == Maximum && Shown < Total && Responded;
}

int NextRacePage(int Shown)
{
    // Counts the full pages shown. With a page size of 10, 20 contests lead to page 3, while 15
    // lead to page 2 again.
    return Shown / RacePageSize + 1;
}

// A label that is no number counts as page 1, which the next and previous buttons then start from.
int PageOfLabel(const QString& Label)
{
    bool Ok = false;
    const int Page = Label.trimmed().toInt(&Ok);
    return Ok ? Page : 1;
}

int ScorePageCount(int Total, int LinesPerPage)
{
    // Rounds up: 21 lines at 10 a page make 3 pages. The tests in front also keep a page size of 0
    // out of the division.
    return Total <= 0 || LinesPerPage <= 0 ? 0 : (Total + LinesPerPage - 1) / LinesPerPage;
}

std::optional<int> NextScorePage(const QString& CurrentLabel, int Total)
{
    const int Next = PageOfLabel(CurrentLabel) + 1;
    // With no lines the page count is 0, so there is no next page even from page 1.
    if (Next > ScorePageCount(Total))
        return std::nullopt;
    return Next;
}

std::optional<int> PreviousScorePage(const QString& CurrentLabel)
{
    const int Previous = PageOfLabel(CurrentLabel) - 1;
    if (Previous <= 0)
        return std::nullopt;
    return Previous;
}

// Cuts the fraction of a second: "2024-05-01 08:00:00.0" becomes "2024-05-01 08:00:00".
QString CreatedText(const QString& Created)
{
    const int Dot = Created.indexOf(QLatin1Char('.'));
    return (Dot < 0 ? Created : Created.left(Dot)).trimmed();
}

// A bad item ends the reading, and the lines before it are still returned. *Error is written only
// on failure, so the caller must pass a valid pointer and clear the text beforehand.
QList<TScoreLine> ScoreLinesOf(const QJsonObject& Reply, int Page, QString* Error)
{
    QList<TScoreLine> Lines;
    const QJsonValue Items = Reply.value(ServerKey::Items);
    if (!Items.isArray()) {
        *Error = QStringLiteral("no \"items\"");
        return Lines;
    }
    const QJsonArray Array = Items.toArray();
    for (int I = 0; I < Array.size(); ++I) {
        if (!Array.at(I).isObject()) {
            *Error = QStringLiteral("item %1 is no object").arg(I);
            return Lines;
        }
        const QJsonObject Item = Array.at(I).toObject();
        TScoreLine L;
        // Numbers run on across pages: with 10 lines a page, the first line of page 3 is (3 - 1) *
        // 10 + 0 + 1 = 21.
        L.Order = QString::number((Page - 1) * ScoreLinesPerPage + I + 1);
        L.ContestName = JsonString(Item, ContestKey::RaceNameLower);
        L.Score = ShortestText(PrecisionChange(JsonDouble(Item, ContestKey::Score)));
        L.Time = CreatedText(JsonString(Item, ContestKey::Created));
        Lines << L;
    }
    return Lines;
}

// Together with QueryEndTime this spans whole days, so the same day given to both covers it from
// 00:00:00 to 23:59:59.
QString QueryStartTime(const QDate& Day)
{
    return Day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString QueryEndTime(const QDate& Day)
{
    return Day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// ---- the tile build ---------------------------------------------------------------------

void TContestTileBuild::Start(const QList<QPair<int, int>>& Lists)
{
    // A build that is still waiting is dropped without its Finished call, and its timeout is
    // disarmed so that it cannot end a wait of the new build.
    if (FWaiting && FPorts.DisarmWait)
        FPorts.DisarmWait();
    FLists = Lists;
    FListPos = 0;
    FList = Lists.isEmpty() ? -1 : Lists.first().first;
    FIndex = 0;
    FRunning = true;
    FWaiting = false;
    FStopped = false;
    Next();
}

void TContestTileBuild::Next()
{
    // A port that answers at once (a badge on disk, a test's download) comes back here
    // through Downloaded: the loop below carries on instead of recursing.
    if (FInNext)
        return;
    FInNext = true;
    while (FRunning && !FWaiting) {
        if (FStopped || FListPos >= FLists.size()) {
            // Finished may start the next build: it runs outside this loop.
            FInNext = false;
            Finish();
            return;
        }
        const auto& [List, Count] = FLists.at(FListPos);
        // The list is used up, or was empty from the start, in which case no tile is made for it.
        if (FIndex >= Count) {
            ++FListPos;
            FIndex = 0;
            continue;
        }
        FList = List;
        FPorts.MakeTile(List, FIndex);
        if (FPorts.BadgeOnDisk(List, FIndex)) {
            FPorts.ShowBadge(List, FIndex);
            ++FIndex;
            continue;
        }
        // Set before AskBadge because the answer may come inside that call. EndWait then finds the
        // wait, shows the badge and moves FIndex on; its own call to Next returns at once, and
        // this loop goes on with the next tile.
        FWaiting = true;
        FPorts.ArmWait();
        FPorts.AskBadge(List, FIndex);
    }
    FInNext = false;
}

// The download and the timeout both end here and the first to come wins: it clears FWaiting, so
// the other returns without moving FIndex a second time. The badge is shown in either case.
void TContestTileBuild::EndWait()
{
    if (!FWaiting)
        return;
    FWaiting = false;
    FPorts.DisarmWait();
    FPorts.ShowBadge(FList, FIndex);
    ++FIndex;
    Next();
}

void TContestTileBuild::Downloaded()
{
    EndWait();
}

void TContestTileBuild::WaitTimedOut()
{
    EndWait();
}

void TContestTileBuild::Stop()
{
    if (!FRunning)
        return;
    // The flag is read at the top of the loop in Next. During a wait, EndWait leads there at once,
    // so Finished has usually been called by the time Stop returns; from inside a port, the
    // current tile is completed first.
    FStopped = true;
    if (FWaiting)
        EndWait(); // the tile keeps what is on disk; the build ends there
}

void TContestTileBuild::Finish()
{
    // The flags are cleared before Finished is called, since it may start a new build whose state
    // would otherwise be overwritten.
    FRunning = false;
    FWaiting = false;
    if (FPorts.Finished)
        FPorts.Finished();
}
