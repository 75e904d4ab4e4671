/*
 * Pages through homework that arrives in portions: Append adds rows, Next and Previous only move
 * the page, and Shown works out what to display. After a move, Held tells whether the page's rows
 * are here.
 */
#include "AssistPages.h"

#include "PagerLabel.h"

#include <algorithm>

void THomeworkPages::Reset()
{
    FItems.clear();
    FTotals = UnknownTotal;
    FPage = 1;
}

bool THomeworkPages::Held() const
{
    // The total caps the need: with 25 in total and, say, 10 a page, page 3 needs 25 rows, not 30.
    return FItems.size() >= std::min(FTotals, FPage * PerPage);
}

void THomeworkPages::Append(int Total, const QList<THomeworkInfo>& Items)
{
    FTotals = std::max(0, Total);
    FItems += Items;
}

bool THomeworkPages::Next()
{
    if (FPage * PerPage >= FTotals)
        return false;
    ++FPage;
    return true;
}

bool THomeworkPages::Previous()
{
    if (FPage <= 1)
        return false;
    --FPage;
    return true;
}

THomeworkPages::TShown THomeworkPages::Shown() const
{
    TShown S;
    S.First = (FPage - 1) * PerPage;
    // In that example page 3 starts at 20, so 5 remain and no next page is offered.
    const int Remaining = FTotals - S.First;
    S.NextShown = Remaining > PerPage;
    // Never more rows than held from the page's first one (a page the server cut short).
    S.Count = std::clamp(std::min(Remaining, PerPage), 0, std::max(0, int(FItems.size()) - S.First));
    S.PreviousShown = FPage > 1;
    const int Pages = FTotals == UnknownTotal ? 0 : PageCountOf(FTotals, PerPage);
    S.Label = PagerLabelText(Pages == 0 ? 0 : FPage, Pages);
    return S;
}
