#include "AttemptLimits.h"

#include <algorithm>
#include <vector>

TAttemptWindow::TAttemptWindow(qint64 WindowMs, int Limit, int MaxKeys)
    : FWindowMs(WindowMs), FLimit(Limit), FMaxKeys(MaxKeys)
{
}

void TAttemptWindow::Forget(std::deque<qint64>& Events, qint64 NowMs) const
{
    while (!Events.empty() && NowMs - Events.front() >= FWindowMs)
        Events.pop_front();
}

bool TAttemptWindow::Full(const QString& Key, qint64 NowMs)
{
    auto It = FEvents.find(Key);
    if (It == FEvents.end())
        return false;
    Forget(*It, NowMs);
    if (It->empty())
    {
        FEvents.erase(It);
        return false;
    }
    return int(It->size()) >= FLimit;
}

void TAttemptWindow::Add(const QString& Key, qint64 NowMs)
{
    if (FEvents.size() >= FMaxKeys && !FEvents.contains(Key))
        Prune(NowMs);
    std::deque<qint64>& Events = FEvents[Key];
    Forget(Events, NowMs);
    Events.push_back(NowMs);
    // Only the last Limit events decide whether the key is full.
    while (int(Events.size()) > FLimit)
        Events.pop_front();
}

void TAttemptWindow::Prune(qint64 NowMs)
{
    for (auto It = FEvents.begin(); It != FEvents.end();)
    {
        Forget(*It, NowMs);
        It = It->empty() ? FEvents.erase(It) : std::next(It);
    }
    // Still full of live keys (a flood of made-up names): the tenth with the oldest last
    // events goes, so the table stays bounded and the keys in use now stay counted.
    if (FEvents.size() >= FMaxKeys)
    {
        std::vector<qint64> Last;
        Last.reserve(size_t(FEvents.size()));
        for (const std::deque<qint64>& Events : FEvents)
            Last.push_back(Events.back());
        const size_t Drop = std::max<size_t>(1, Last.size() / 10);
        std::nth_element(Last.begin(), Last.begin() + ptrdiff_t(Drop - 1), Last.end());
        const qint64 Cut = Last[Drop - 1];
        for (auto It = FEvents.begin(); It != FEvents.end();)
            It = It->back() <= Cut ? FEvents.erase(It) : std::next(It);
    }
}
